/*
 * Holds the form's caption and figure tables and turns a distribution, caption or command into
 * plain values for a front end to apply. Each function builds its result from its arguments and
 * constants alone, touching no control. StartChange builds on SelectionChange, and OfferedTail on
 * TailOffered, so each rule stands in one place.
 */
#include "form.h"

namespace core {

const Caption ThresholdLabel = {"Grænseværdi  = ", 0, false};
const Caption OkCaption = {"OK", 0, true};
const Caption ExitCaption = {"Exit", 1, true};
const Caption CorrelationCaption = {"Corr.C.", -1, false};
const Caption ProbabilityLabel = {"Sandsynlighed  = ", 0, true};
const Caption FigureCaption = {"Figur i resultatet", 0, true};

const std::array<TailChoice, 3> TailChoices = {{
    {Tail::Lower, "<", "P(X < x), nedre hale"},
    {Tail::TwoSided, "2*", "2 gange den mindste hale, grænseværdien over medianen"},
    {Tail::Upper, ">", "P(X > x), øvre hale"},
}};

std::string Mnemonic(const Caption& caption) {
    std::string text;
    for (int i = 0; caption.text[i] != '\0'; ++i) {
        // The position counts bytes, not characters, so it must be that of a single-byte letter:
        // "Exit" with 1 gives "E&xit".
        if (caption.key && i == caption.at)
            text += '&';
        if (caption.text[i] == '&')
            text += '&';
        text += caption.text[i];
    }
    return text;
}

char KeyOf(const Caption& caption) {
    // The flag is tested first because a caption without a key may hold -1 as its position, as
    // CorrelationCaption does.
    return caption.key ? caption.text[caption.at] : '\0';
}

FieldChange SelectionChange(const Distribution& distribution) {
    FieldChange change;
    change.enabledCount = distribution.parameterCount;
    // The array has room for two indices, so parameterCount must not exceed 2; a count of 2 gives
    // {0, 1}.
    for (int i = 0; i < distribution.parameterCount; ++i)
        change.enabled[static_cast<std::size_t>(i)] = i;
    change.correlation = distribution.correlation;
    change.focus = 0;
    return change;
}

FieldChange ThresholdLabelChange() {
    FieldChange change;
    // The threshold is never disabled; enabling it changes nothing, but it is what the label does.
    change.enabledCount = 1;
    // The correlation flag keeps its default of false, which hides Corr.C.
    change.enabled[0] = ThresholdField;
    change.focus = ThresholdField;
    return change;
}

const Distribution& StartDistribution() {
    return Distributions[0];
}

FieldChange StartChange() {
    FieldChange change = SelectionChange(StartDistribution());
    // Must follow SelectionChange, which puts the focus in field 0.
    change.focus = ThresholdField;
    return change;
}

std::string ShortcutText(const Shortcut& shortcut) {
    std::string text;
    if (shortcut.control)
        text += "Ctrl+";
    if (shortcut.shift)
        text += "Shift+";
    return text + shortcut.key;
}

std::string KeyLegend() {
    std::string legend = std::string(EnterKeyName) + KeyJoiner + OkCaption.text;
    for (const Command* command :
         {&FindThresholdCommand, &CopyReportCommand, &CopyPictureCommand, &SavePictureCommand})
        legend += LegendJoiner + ShortcutText(command->shortcut) + KeyJoiner + command->text;
    return legend;
}

bool TailOffered(Shape shape, Tail tail) {
    return shape == Shape::Curve || tail != Tail::TwoSided;
}

Tail OfferedTail(Shape shape, Tail asked) {
    // The fallback, Tail::Upper, is offered for every shape, so the result always is too: TwoSided
    // asked of bars gives Upper.
    return TailOffered(shape, asked) ? asked : StartTail;
}

} // namespace core
