// The form's words and rules as every front end takes them: captions whose keys are the letters
// they underline, keys that do not collide within one form, rules that never send the focus into
// a field they leave disabled, and figures offered for the way back that include the one a front
// end falls back to.
#include "core/command.h"
#include "core/form.h"
#include "core/report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Named {
    const char* what;
    const core::Caption& caption;
};

std::vector<Named> MainFormCaptions() {
    std::vector<Named> captions;
    for (const core::Distribution& d : core::Distributions)
        captions.push_back({d.key, d.label});
    captions.push_back({"OK", core::OkCaption});
    captions.push_back({"Exit", core::ExitCaption});
    captions.push_back({"Corr.C.", core::CorrelationCaption});
    captions.push_back({"threshold", core::ThresholdLabel});
    return captions;
}

std::vector<Named> FindDialogCaptions() {
    return {{"probability", core::ProbabilityLabel}, {"figure", core::FigureCaption}};
}

TEST(FormTest, EachKeyIsTheLetterItUnderlines) {
    std::vector<Named> captions = MainFormCaptions();
    for (const Named& n : FindDialogCaptions())
        captions.push_back(n);
    for (const Named& n : captions) {
        SCOPED_TRACE(n.what);
        const core::Caption& c = n.caption;
        const std::string text = c.text;
        EXPECT_EQ(text.find('&'), std::string::npos) << "no front end reads \"&\"";
        if (c.key) {
            ASSERT_GE(c.at, 0);
            ASSERT_LT(static_cast<std::size_t>(c.at), text.size());
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[c.at])));
            EXPECT_EQ(core::KeyOf(c), text[c.at]);
            // The toolkit's form: "&" right before that letter, and otherwise the text.
            std::string mnemonic = core::Mnemonic(c);
            ASSERT_EQ(mnemonic.find('&'), static_cast<std::size_t>(c.at));
            EXPECT_EQ(mnemonic.erase(static_cast<std::size_t>(c.at), 1), text);
        } else {
            EXPECT_EQ(core::KeyOf(c), '\0');
            EXPECT_EQ(core::Mnemonic(c), text);
        }
    }
    // The threshold's label underlines a letter that is no key: Alt+G must do nothing.
    EXPECT_EQ(core::ThresholdLabel.at, 0);
    EXPECT_FALSE(core::ThresholdLabel.key);
}

TEST(FormTest, ALiteralAmpersandIsDoubledForTheToolkit) {
    EXPECT_EQ(core::Mnemonic({"R&D", 0, true}), "&R&&D");
    EXPECT_EQ(core::Mnemonic({"R&D", 2, true}), "R&&&D");
    EXPECT_EQ(core::Mnemonic({"R&D", 0, false}), "R&&D");
}

TEST(FormTest, TheKeysOfOneFormAreDistinct) {
    for (const std::vector<Named>& form : {MainFormCaptions(), FindDialogCaptions()}) {
        std::set<char> keys;
        for (const Named& n : form) {
            if (!n.caption.key)
                continue;
            const auto key = static_cast<unsigned char>(core::KeyOf(n.caption));
            EXPECT_TRUE(keys.insert(static_cast<char>(std::tolower(key))).second) << n.what;
        }
        EXPECT_GE(keys.size(), 2u);
    }
    std::set<std::string> shortcuts;
    for (const core::Command& c : {core::FindThresholdCommand, core::CopyReportCommand,
                                   core::CopyPictureCommand, core::SavePictureCommand})
        EXPECT_TRUE(shortcuts.insert(core::ShortcutText(c.shortcut)).second) << c.text;
    EXPECT_EQ(core::ShortcutText(core::FindThresholdCommand.shortcut), "Ctrl+Shift+G");
}

TEST(FormTest, TheLegendNamesEveryKeyInTheButtonsOrder) {
    EXPECT_EQ(core::KeyLegend(), "Enter: OK · Ctrl+Shift+G: Find grænseværdi… · "
                                 "Ctrl+Shift+C: Kopiér resultat · Ctrl+Shift+B: Kopiér billede · "
                                 "Ctrl+Shift+S: Gem billede…");
}

// Every change enables fields the row has, and the focus goes into one it enables.
TEST(FormTest, EveryRuleFocusesAFieldItEnables) {
    struct Case {
        std::string what;
        const core::Distribution& row;
        core::FieldChange change;
    };
    std::vector<Case> cases = {
        {"start", core::StartDistribution(), core::StartChange()},
        {"label", core::StartDistribution(), core::ThresholdLabelChange()},
    };
    for (const core::Distribution& d : core::Distributions)
        cases.push_back({d.key, d, core::SelectionChange(d)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<int> enabled;
        for (int i = 0; i < c.change.enabledCount; ++i) {
            const int field = c.change.enabled[static_cast<std::size_t>(i)];
            EXPECT_TRUE(field == core::ThresholdField ||
                        (field >= 0 && field < c.row.parameterCount));
            EXPECT_TRUE(enabled.insert(field).second);
        }
        EXPECT_TRUE(enabled.count(c.change.focus) == 1 || c.change.focus == core::ThresholdField);
        EXPECT_TRUE(!c.change.correlation || c.row.correlation);
    }
    // A selection enables exactly its row's fields, into the first; the label none of them.
    for (const core::Distribution& d : core::Distributions) {
        const core::FieldChange change = core::SelectionChange(d);
        EXPECT_EQ(change.enabledCount, d.parameterCount) << d.key;
        EXPECT_EQ(change.focus, 0) << d.key;
        EXPECT_EQ(change.correlation, d.correlation) << d.key;
    }
    const core::FieldChange label = core::ThresholdLabelChange();
    EXPECT_EQ(label.enabledCount, 1);
    EXPECT_EQ(label.enabled[0], core::ThresholdField);
    EXPECT_EQ(label.focus, core::ThresholdField);
    EXPECT_FALSE(label.correlation);
}

// The fields' start texts are input the calculation takes: a threshold is all OK needs.
TEST(FormTest, TheStartValuesCalculate) {
    for (const core::Distribution& d : core::Distributions)
        for (int i = 0; i < d.parameterCount; ++i)
            ASSERT_NE(d.parameters[static_cast<std::size_t>(i)].start, nullptr) << d.key;
    const core::Distribution& start = core::StartDistribution();
    core::CommandTexts texts;
    texts.threshold = "1";
    for (int i = 0; i < start.parameterCount; ++i)
        texts.parameters[static_cast<std::size_t>(i)] =
            start.parameters[static_cast<std::size_t>(i)].start;
    EXPECT_EQ(core::ReadCommand(start, texts, ".").message, nullptr);
    // The notice fills every panel until the first report.
    for (const char* panel : core::StartNotice)
        EXPECT_GT(std::strlen(panel), 0u);
}

TEST(FormTest, TheBarsOfferNoTwoSidedFigure) {
    for (const core::Shape shape : {core::Shape::Curve, core::Shape::Bars}) {
        const bool bars = shape == core::Shape::Bars;
        SCOPED_TRACE(bars ? "bars" : "curve");
        EXPECT_TRUE(core::TailOffered(shape, core::Tail::Lower));
        EXPECT_TRUE(core::TailOffered(shape, core::Tail::Upper));
        EXPECT_EQ(core::TailOffered(shape, core::Tail::TwoSided), !bars);
        // What a front end falls back to is always offered.
        EXPECT_TRUE(core::TailOffered(shape, core::StartTail));
        EXPECT_EQ(core::OfferedTail(shape, core::Tail::TwoSided),
                  bars ? core::StartTail : core::Tail::TwoSided);
        EXPECT_EQ(core::OfferedTail(shape, core::Tail::Lower), core::Tail::Lower);
    }
    // The choices come in the dialog's order, each figure once, tagged as the report tags it.
    EXPECT_EQ(core::TailChoices[0].tail, core::Tail::Lower);
    EXPECT_EQ(core::TailChoices[1].tail, core::Tail::TwoSided);
    EXPECT_EQ(core::TailChoices[2].tail, core::Tail::Upper);
    core::Figures figures;
    const auto panels = core::ReportPanels(figures, ".");
    for (std::size_t i = 0; i < core::TailChoices.size(); ++i)
        EXPECT_EQ(panels[i].rfind(std::string(" ") + core::TailChoices[i].tag + ":", 0), 0u) << i;
}

} // namespace
