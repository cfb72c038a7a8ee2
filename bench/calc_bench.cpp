// Whole calculations through the real command: a shown and activated main window, the
// distribution's radio button selected, the edits filled in, Button1Click run, its drawing
// going into the form's canvas. Each case is timed alone and with the repaint that follows it
// on screen. Headless: QT_QPA_PLATFORM=offscreen unless the environment says otherwise.
#include "app/distributions.h"
#include "app/unit1.h"
#include "plot/plotcanvas.h"
#include "summary.h"
#include "support/dialog_recorder.h"
#include "support/window.h"
#include "vcl/statusbar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace bench;

struct Case {
    const char* name;
    bool heavy;                      // the heaviest valid parameters, against the frame budget
    const char* distribution;        // the key of its row in the distribution table
    std::vector<const char*> fields; // the parameters in the order of their fields
    const char* threshold;
    const char* parameters; // as shown in the summary
    // The figure "Find grænseværdi…" is timed for, at 0.05: P(X > x) unless nothing reaches it.
    core::Tail findTail = core::Tail::Upper;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // What a student types.
        {"normal", false, "normal", {"0", "1"}, "1.96", "mean 0, sd 1, x 1.96"},
        {"t", false, "t", {"10"}, "2.228", "df 10, x 2.228"},
        {"chisq", false, "chi-square", {"5"}, "11.07", "df 5, x 11.07"},
        {"F", false, "F", {"3", "20"}, "3.1", "df 3, 20, x 3.1"},
        {"binomial", false, "binomial", {"20", "0.3"}, "6", "n 20, p 0.3, x 6"},
        {"poisson", false, "Poisson", {"4"}, "3", "mu 4, x 3"},
        // The heaviest that complete: n at the top of the int range, and the largest n, mean
        // or degrees of freedom below the one where a factor overflows.
        {"binomial_1029", true, "binomial", {"1029", "0.5"}, "500", "n 1029, p 0.5, x 500"},
        {"binomial_maxn_p1e-9",
         true,
         "binomial",
         {"2147483647", "1e-9"},
         "2",
         "n 2147483647, p 1e-9, x 2"},
        {"binomial_maxn_p0.999999999",
         true,
         "binomial",
         {"2147483647", "0.999999999"},
         "2147483645",
         "n 2147483647, p 0.999999999, x 2147483645",
         core::Tail::Lower},
        {"poisson_713", true, "Poisson", {"713"}, "700", "mu 713, x 700"},
        {"t_342", true, "t", {"342"}, "2", "df 342, x 2"},
        // The curve runs to df + 3 sqrt(2 df), where the density's power factor overflows from
        // df = 249 on, sooner than at x = df (from 258): 248 is the heaviest that completes.
        {"chisq_248", true, "chi-square", {"248"}, "250", "df 248, x 250"},
        {"F_150_150", true, "F", {"150", "150"}, "1.2", "df 150, 150, x 1.2"},
    };
    return cases;
}

// A message box would wait for a user; close it at once and count the case as failed.
support::DialogRecorder* g_dialogs = nullptr;

void Prepare(TForm1& form, const Case& c) {
    const DistributionControls& row = ControlsNamed(c.distribution);
    (form.*row.button)->setChecked(true);
    for (size_t i = 0; i < c.fields.size(); ++i)
        (form.*row.fields[i])->setText(QString::fromUtf8(c.fields[i]));
    form.Edit5->setText(QString::fromUtf8(c.threshold));
    form.StatusBar1->SetPanelText(0, QString());
}

QString Report(const TForm1& form) {
    return form.StatusBar1->PanelText(0) + " |" + form.StatusBar1->PanelText(1) + " |" +
           form.StatusBar1->PanelText(2);
}

// How a case is run: OK alone, OK with the repaint that shows it, or "Find grænseværdi…" for
// its figure at 0.05 (the command after its dialog) with the repaint.
enum class Mode { Click, Repaint, Find };

void RunCase(benchmark::State& state, const Case& c, Mode mode) {
    TForm1& form = *Form1;
    Prepare(form, c);
    g_dialogs->seen.clear();
    try {
        form.Button1Click(form.Button1);
        if (!g_dialogs->seen.empty() || !form.StatusBar1->PanelText(0).startsWith(" <:")) {
            const QString dialog = g_dialogs->seen.empty() ? QString() : g_dialogs->seen[0].text;
            state.SkipWithError(("no report: " + dialog).toStdString().c_str());
            return;
        }
        for (auto _ : state) {
            if (mode == Mode::Find)
                form.FindThreshold(c.findTail, 0.05);
            else
                form.Button1Click(form.Button1);
            if (mode != Mode::Click)
                form.repaint();
        }
        if (!g_dialogs->seen.empty()) {
            state.SkipWithError(g_dialogs->seen[0].text.toStdString().c_str());
            return;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetLabel(Report(form).toStdString());
}

std::string Name(const Case& c, Mode mode) {
    static const char* const suffix[] = {"", "/with_repaint", "/find_with_repaint"};
    return std::string("calc/") + c.name + suffix[static_cast<int>(mode)];
}

void Register() {
    for (const Case& c : Cases()) {
        for (const Mode mode : {Mode::Click, Mode::Repaint, Mode::Find}) {
            benchmark::RegisterBenchmark(Name(c, mode).c_str(),
                                         [&c, mode](benchmark::State& s) { RunCase(s, c, mode); })
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

void PrintSummary(const CollectingReporter& reporter) {
    std::printf("\nWhole calculations through Button1Click, drawing into the window's canvas: "
                "real time per calculation,\nmedian of the repetitions; 'click' is the command "
                "alone, '+repaint' adds the window's repaint that shows it.\nTargets: typical "
                "under 1 ms, heaviest under 16 ms (one 60 Hz frame), judged on '+repaint'.\n\n");
    std::printf("%-28s %-42s %10s %10s  %-8s %s\n", "case", "parameters", "click", "+repaint",
                "target", "report");
    for (const Case& c : Cases()) {
        const std::optional<Timing> click = reporter.Find(Name(c, Mode::Click));
        const std::optional<Timing> painted = reporter.Find(Name(c, Mode::Repaint));
        if (!click || !painted)
            continue;
        const double limit = c.heavy ? 16e6 : 1e6;
        std::string verdict;
        if (!click->error.empty() || !painted->error.empty())
            verdict = "FAILED: " + (click->error.empty() ? painted->error : click->error);
        else
            verdict = std::string(painted->medianNs < limit ? "met" : "MISSED") +
                      (c.heavy ? " (<16ms)" : " (<1ms)");
        std::printf("%-28s %-42s %10s %10s  %-13s %s\n", c.name, c.parameters,
                    FormatNs(click->medianNs).c_str(), FormatNs(painted->medianNs).c_str(),
                    verdict.c_str(), click->label.c_str());
    }
    std::printf("\n\"Find grænseværdi…\" for P(X > x) = 0.05 (P(X < x) where no x reaches it), the "
                "command after its dialog to the "
                "repainted report,\nagainst OK with its repaint. Target: at most 1 ms more.\n\n");
    std::printf("%-28s %10s %10s %10s  %s\n", "case", "OK", "find", "extra", "target");
    for (const Case& c : Cases()) {
        const std::optional<Timing> painted = reporter.Find(Name(c, Mode::Repaint));
        const std::optional<Timing> find = reporter.Find(Name(c, Mode::Find));
        if (!painted || !find)
            continue;
        std::string verdict;
        if (!find->error.empty() || !painted->error.empty())
            verdict = "FAILED: " + (find->error.empty() ? painted->error : find->error);
        else
            verdict = find->medianNs <= painted->medianNs + 1e6 ? "met" : "MISSED";
        std::printf("%-28s %10s %10s %10s  %s\n", c.name, FormatNs(painted->medianNs).c_str(),
                    FormatNs(find->medianNs).c_str(),
                    find->medianNs > painted->medianNs
                        ? FormatNs(find->medianNs - painted->medianNs).c_str()
                        : "none",
                    verdict.c_str());
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Arguments args(argc, argv, RepeatedRuns(5));
    if (!Initialize(args))
        return 1;

    const auto application = support::StartApplication(args.argc(), args.argv());
    support::DialogRecorder dialogs;
    g_dialogs = &dialogs;
    if (support::StartMainForm(Form1) == nullptr) {
        std::fprintf(stderr, "bench_calc: the window was not activated\n");
        return 1;
    }

    Register();
    RunAll(PrintSummary);
    return 0;
}
