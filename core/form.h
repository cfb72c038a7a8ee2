// The form as every front end shows it: its words, the keyboard letters of its captions, what
// its fields hold at start, what a click on a radio button or on the threshold's label does to
// the fields, and the figures "Find grænseværdi…" offers. The window and the web page both build
// from these, so that they say and do the same; neither holds a word or a rule of its own.
// UTF-8 throughout.
#pragma once

#include "calculation.h"
#include "inverse.h"

#include <array>
#include <string>

namespace core {

// The window's title and the caption of the frame around the six distributions.
inline constexpr char WindowCaption[] = "Beregning af sandsynlighed";
inline constexpr char DistributionsCaption[] = "Fordeling";

// What the status bar carries from the start until the first report, panel by panel: a licence
// word, a year and where to reach the author.
inline constexpr std::array<const char*, 3> StartNotice = {"MIT-licens", "2026", "Kontakt: README"};

// The threshold's field: its name to a screen reader and its label. The label's G is underlined
// but is no key: no control is attached to the label, so Alt+G does nothing.
inline constexpr char ThresholdName[] = "Grænseværdi";
extern const Caption ThresholdLabel;
// The buttons and the check box that lets Student t take the threshold as a correlation
// coefficient.
extern const Caption OkCaption;
extern const Caption ExitCaption;
extern const Caption CorrelationCaption;

// The box every refusal and fatal fault is told in: its caption and its one button.
inline constexpr char MessageCaption[] = "Error";
inline constexpr char MessageButton[] = "OK";

// The report's three panels as one region: its name to a screen reader.
inline constexpr char ReportName[] = "Resultat";

// The text of a caption as a toolkit that marks its accelerator with "&" takes it: "&" before
// the key letter, a literal "&" doubled. A letter that is underlined but no key gets no "&".
std::string Mnemonic(const Caption& caption);
// The key letter of a caption, or 0 where it has none.
char KeyOf(const Caption& caption);

// ---- The rules of the fields ---------------------------------------------------------------

// A field a rule names: one of the selected row's parameter fields by its index, or the
// threshold.
inline constexpr int ThresholdField = -1;

// What a click does to the fields. First every parameter field of every row is disabled and
// Corr.C. hidden (texts and tick stay as they are); then the listed fields are enabled in
// order, Corr.C. is shown where `correlation` says so, and the focus goes into `focus`.
struct FieldChange {
    int enabledCount = 0;
    std::array<int, 2> enabled{};
    bool correlation = false;
    int focus = ThresholdField;
};

// A distribution's radio button becoming selected (not a click on the selected one): exactly
// its own fields enabled, Corr.C. where it takes a correlation, the focus in its first field.
FieldChange SelectionChange(const Distribution& distribution);
// A click on the threshold's label: every parameter field off, the threshold on and focused;
// the selection stays.
FieldChange ThresholdLabelChange();
// At start the first row is selected with its fields, and the threshold has the focus.
const Distribution& StartDistribution();
FieldChange StartChange();

// ---- Find grænseværdi… ---------------------------------------------------------------------

// A command beside OK, with its shortcut: Ctrl, Shift, or both, with a letter.
struct Shortcut {
    bool control = false;
    bool shift = false;
    char key = 0;
};
struct Command {
    const char* text;
    Shortcut shortcut;
};
// The shortcut as the toolkits' portable text writes it: "Ctrl+Shift+G".
std::string ShortcutText(const Shortcut& shortcut);

inline constexpr Command FindThresholdCommand = {"Find grænseværdi…", {true, true, 'G'}};
inline constexpr Command CopyReportCommand = {"Kopiér resultat", {true, true, 'C'}};
inline constexpr Command CopyPictureCommand = {"Kopiér billede", {true, true, 'B'}};
// The page's own: the picture saved as a file, for a worksheet. The window copies it only.
inline constexpr Command SavePictureCommand = {"Gem billede…", {true, true, 'S'}};
// Its dialog: a title, a button for each kind of file, the button that saves nothing, and the
// file's name without its ending.
struct SavePictureTexts {
    const char* caption;
    const char* png;
    const char* svg;
    const char* cancel;
    const char* file;
};
inline constexpr SavePictureTexts SavePicture = {"Gem billede", "Som PNG-billede",
                                                 "Som SVG-tegning", "Annuller", "sandsynlighed"};

// The legend of the keys, for a front end that shows no menu to carry them: Enter's name, the
// joiner between a key and what it does, the one between two entries.
inline constexpr char EnterKeyName[] = "Enter";
inline constexpr char KeyJoiner[] = ": ";
inline constexpr char LegendJoiner[] = " · ";
// "Enter: OK · Ctrl+Shift+G: Find grænseværdi… · Ctrl+Shift+C: Kopiér resultat · …", in the
// order of the buttons.
std::string KeyLegend();

// The dialog's title, its field (label and name to a screen reader, with the hint a screen
// reader gives after the name), the frame around the figures and the note under them.
inline constexpr char FindCaption[] = "Find grænseværdi";
extern const Caption ProbabilityLabel;
inline constexpr char ProbabilityName[] = "Sandsynlighed";
inline constexpr char ProbabilityHint[] = "Et tal mellem 0 og 1";
extern const Caption FigureCaption;
inline constexpr char TwoSidedNote[] = "2*: grænseværdien over medianen";
// The dialog's buttons.
inline constexpr char FindOkText[] = "OK";
inline constexpr char FindCancelText[] = "Annuller";

// How long the dialog keeps the question asked last (its probability as typed and its figure)
// to open with next time: not at all, or for the front end's session (the window's run, a
// page's tab: a reload keeps it, a new tab or window starts afresh).
enum class Keeping { Never, Session };
inline constexpr Keeping FindQuestionKept = Keeping::Session;

// One of the report's figures as the dialog offers it: its tag as the report shows it, and
// what it is to a screen reader.
struct TailChoice {
    Tail tail;
    const char* tag;
    const char* name;
};
// In the dialog's order: <, 2*, >.
extern const std::array<TailChoice, 3> TailChoices;
// The bars report P(X = x) in the middle: they offer no 2*. The note on 2* shows where 2* does.
bool TailOffered(Shape shape, Tail tail);
// The figure checked when the dialog first opens, and in place of one the distribution does not
// offer.
inline constexpr Tail StartTail = Tail::Upper;
Tail OfferedTail(Shape shape, Tail asked);

} // namespace core
