// Hostile input for the whole calculation command: one shown, activated main window for the
// process, arbitrary texts in every edit, any distribution, the correlation box either way,
// either decimal separator; then OK (Button1Click called as the button's handler does).
//
// Input format, line by line: the options, then the texts of Edit5 (threshold), of the
// selected distribution's parameter edits in their reading order, and of the remaining edits.
// Options: the first character picks the distribution ('1' normal ... '6' Poisson, any byte
// works); 'c' ticks the correlation box; ',' makes the comma the decimal separator; 'L' reads
// the texts as Latin-1 instead of UTF-8; 'g' runs "Find grænseværdi…" instead of OK, for the
// probability that the threshold line holds and the figure '<' or '2' ("2*") or else ">".
//
// The outcomes the program defines are checked, and anything else aborts: a report in the panels'
// format whose figures hang together; or one of the two input dialogs; or the class library's
// exception of the first conversion that fails, in reading order; or a floating-point error;
// or one of the numeric unit's own fatal messages. Every outcome but a report leaves the panels
// as they were, rejected input leaves the drawing too, and no floating-point flag is left set
// between commands.
#include "app/criticalvaluedialog.h"
#include "app/distributions.h"
#include "app/unit1.h"
#include "check.h"
#include "core/command.h"
#include "core/inverse.h"
#include "stats/density.h"
#include "support/dialog_recorder.h"
#include "support/window.h"
#include "vcl/application.h"
#include "vcl/statusbar.h"
#include "vcl/sysutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fenv.h>

namespace {

// Thrown by the harness's fatal-error reporter in place of ending the process, so that the
// fuzzing goes on; only the harness catches it.
struct FatalHalt {
    const char* message;
};

void HaltOnFatal(const char* message) {
    const bool known =
        std::any_of(std::begin(FatalMessages), std::end(FatalMessages),
                    [message](const char* m) { return std::strcmp(m, message) == 0; });
    if (!known) {
        std::fprintf(stderr, "fuzz_command: unknown fatal message [%s]\n", message);
        std::abort();
    }
    throw FatalHalt{message};
}

support::DialogRecorder* g_dialogs = nullptr;
TForm1* g_form = nullptr;

// The offscreen platform says at every message box that it cannot resize windows to their
// contents; everything else Qt says is worth seeing.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QStringLiteral("does not support propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

void StartWindow(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietOffscreenNotes);
    // The application object and the recorder live as long as the process.
    support::StartApplication(*argc, *argv).release();
    SetFatalErrorReporter(HaltOnFatal);
    g_dialogs = new support::DialogRecorder;
    g_form = support::StartMainForm(Form1);
    if (g_form == nullptr) {
        std::fprintf(stderr, "fuzz_command: the window did not become active\n");
        std::abort();
    }
}

enum class Kind { Real, Integer };
struct Field {
    QLineEdit* edit;
    Kind kind;
};

// The parameter edits of each distribution, in the order the command reads them.
std::vector<Field> ParameterFields(int distribution) {
    const DistributionControls& row = DistributionTable[static_cast<size_t>(distribution)];
    std::vector<Field> fields;
    for (int i = 0; i < row.distribution.parameterCount; ++i)
        fields.push_back({g_form->*row.fields[static_cast<size_t>(i)],
                          row.distribution.parameters[static_cast<size_t>(i)].integer
                              ? Kind::Integer
                              : Kind::Real});
    return fields;
}

struct Expectation {
    // The message of the first conversion that fails, if one does; overflow is the
    // floating-point error a conversion may raise instead.
    std::optional<QString> conversionError;
    bool conversionOverflow = false;
    double threshold = 0;
};

// The reads of the head and of the branch, in their order, through the same conversions.
Expectation Expect(const std::vector<Field>& reads) {
    Expectation e;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        try {
            if (reads[i].kind == Kind::Real) {
                const double value = vcl::StrToFloat(reads[i].edit->text());
                if (i == 0)
                    e.threshold = value;
            } else {
                vcl::StrToInt(reads[i].edit->text());
            }
        } catch (const vcl::EConvertError& error) {
            e.conversionError = error.Message();
            return e;
        } catch (const vcl::EOverflow&) {
            e.conversionOverflow = true;
            return e;
        }
    }
    return e;
}

// One figure of the report as Format writes it with " %7.5f".
bool FigureOk(const QString& field, QChar separator) {
    static const QRegularExpression shape(QStringLiteral("^ *(-?[0-9]+[.,][0-9]{5}|-?INF|NAN)$"));
    if (field.size() < 7 || !shape.match(field).hasMatch())
        return false;
    const QString t = field.trimmed();
    static const QRegularExpression negativeZero(QStringLiteral("^-0+[.,]0+$"));
    if (negativeZero.match(t).hasMatch())
        return false; // a negative zero is written like zero
    if (t.contains(QStringLiteral("INF")) || t.contains(QStringLiteral("NAN")))
        return true;
    return t.count(separator) == 1;
}

double FigureValue(const QString& field, QChar separator) {
    QString t = field.trimmed();
    if (t == QStringLiteral("NAN") || t.endsWith(QStringLiteral("INF")))
        return NAN;
    t.replace(separator, QLatin1Char('.'));
    return std::strtod(t.toLatin1().constData(), nullptr);
}

void CheckReport(const QStringList& panels, bool discrete, QChar separator) {
    const QString all = panels.join(QLatin1Char('|'));
    const QString middleTag = discrete ? QStringLiteral(" = : ") : QStringLiteral(" 2*: ");
    CHECK(panels[0].startsWith(QStringLiteral(" <: ")), all);
    CHECK(panels[1].startsWith(middleTag), all);
    CHECK(panels[2].startsWith(QStringLiteral(" >: ")), all);
    const QString fields[] = {panels[0].mid(4), panels[1].mid(5), panels[2].mid(4)};
    for (const QString& field : fields)
        CHECK(FigureOk(field, separator), all);

    const double lower = FigureValue(fields[0], separator);
    const double middle = FigureValue(fields[1], separator);
    const double upper = FigureValue(fields[2], separator);
    if (!(std::fabs(lower) <= 10 && std::fabs(middle) <= 10 && std::fabs(upper) <= 10))
        return;
    // Each figure is rounded to five decimals once more than the values behind it.
    if (discrete) {
        CHECK(std::fabs(lower + middle + upper - 1) <= 2e-5, all);
    } else {
        CHECK(std::fabs(lower + upper - 1) <= 1.5e-5, all);
        CHECK(std::fabs(middle - 2 * std::min(lower, upper)) <= 4e-5, all);
    }
}

QStringList Panels() {
    return {g_form->StatusBar1->PanelText(0), g_form->StatusBar1->PanelText(1),
            g_form->StatusBar1->PanelText(2)};
}

// "Find grænseværdi…" after its dialog, for the probability the threshold field holds (the
// dialog's refusals are its own tests' concern). Either the field gets a threshold and the
// report is its calculation, giving back the asked figure where the way back says it is exact,
// or a message leaves the field and the report as they were.
void FindThreshold(TForm1& form, const DistributionControls& row, core::Tail tail,
                   QChar separator) {
    double p = 0;
    try {
        p = vcl::StrToFloat(form.Edit5->text());
    } catch (const std::exception&) {
        return;
    }
    if (!(p > 0 && p < 1))
        return;
    const QString typed = form.Edit5->text();
    const QStringList before = Panels();
    g_dialogs->seen.clear();
    QString message;
    bool failed = false;
    try {
        form.FindThreshold(tail, p);
    } catch (const FatalHalt& halt) {
        failed = true;
        message = QString::fromUtf8(halt.message);
    } catch (const std::exception& e) {
        failed = true;
        message = vcl::ExceptionMessage(e);
    }
    const QStringList after = Panels();
    const QString context = typed + QStringLiteral(" -> ") + message + QStringLiteral(" | ") +
                            form.Edit5->text() + QStringLiteral(" | ") +
                            after.join(QLatin1Char('|'));
    CHECK(fegetexcept() == 0, context);
    if (failed || !g_dialogs->seen.empty()) {
        CHECK(failed || g_dialogs->Texts() == std::vector<QString>{QString::fromUtf8(
                                                  core::UnreachableProbabilityMessage)},
              context);
        CHECK(form.Edit5->text() == typed && after == before, context);
        return;
    }
    const bool bars = row.distribution.shape == core::Shape::Bars;
    CheckReport(after, bars, separator);
    // The way back once more, for its verdict on the threshold it wrote.
    const core::Input input = form.ReadParameters(row);
    const core::CriticalValue found = core::FindThreshold(row.distribution, input, tail, p);
    CHECK(found.outcome != core::Outcome::Unreachable, context);
    QString written = QString::fromStdString(core::FixedText(found.threshold, found.decimals));
    CHECK(form.Edit5->text() == written.replace(QLatin1Char('.'), separator), context);
    const int panel = tail == core::Tail::Lower ? 0 : tail == core::Tail::Upper ? 2 : 1;
    const double shown = FigureValue(after[panel].mid(panel == 1 ? 5 : 4), separator);
    if (bars) {
        CHECK(shown <= p + 5e-6, context);
    } else if (found.outcome == core::Outcome::Exact) {
        QString asked = vcl::Format("%7.5f", p);
        CHECK(after[panel].endsWith(asked), context);
    }
}

} // namespace

// fontconfig keeps its configuration until the process ends and Qt never releases it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartWindow(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QList<QByteArray> lines = input.split('\n');
    const QByteArray options = lines.value(0);
    const int distribution =
        options.isEmpty() ? 0
                          : (static_cast<unsigned char>(options[0]) + core::DistributionCount - 1) %
                                core::DistributionCount;
    const bool correlation = options.contains('c');
    const QChar separator = options.contains(',') ? QLatin1Char(',') : QLatin1Char('.');
    const bool latin1 = options.contains('L');

    TForm1& form = *g_form;
    const DistributionControls& row = DistributionTable[static_cast<size_t>(distribution)];
    vcl::SetDecimalSeparator(separator);
    (form.*row.button)->setChecked(true);
    form.CheckBox1->setChecked(correlation);

    const std::vector<Field> parameters = ParameterFields(distribution);
    std::vector<QLineEdit*> order{form.Edit5};
    for (const Field& p : parameters)
        order.push_back(p.edit);
    for (int d = 0; d < core::DistributionCount; ++d) {
        for (const Field& f : ParameterFields(d))
            if (std::find(order.begin(), order.end(), f.edit) == order.end())
                order.push_back(f.edit);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const QByteArray text = lines.value(static_cast<int>(i) + 1);
        order[i]->setText(latin1 ? QString::fromLatin1(text) : QString::fromUtf8(text));
    }

    if (options.contains('g')) {
        const core::Tail tail = options.contains('<')   ? core::Tail::Lower
                                : options.contains('2') ? core::Tail::TwoSided
                                                        : core::Tail::Upper;
        FindThreshold(form, row, tail, separator);
        QCoreApplication::processEvents();
        return 0;
    }

    const bool emptyThreshold = form.Edit5->text().isEmpty();
    std::vector<Field> reads{{form.Edit5, Kind::Real}};
    reads.insert(reads.end(), parameters.begin(), parameters.end());
    const Expectation expected = Expect(reads);
    const bool expectIllegal = !emptyThreshold && !expected.conversionError &&
                               !expected.conversionOverflow && row.distribution.correlation &&
                               correlation && std::fabs(expected.threshold) >= 1;

    const QStringList before = Panels();
    // Shares the pixels until the command draws; compared only where nothing may be drawn.
    const QImage pictureBefore = form.Canvas()->Image();
    g_dialogs->seen.clear();
    enum class Outcome { Report, Conversion, Math, Fatal } outcome = Outcome::Report;
    QString message;
    try {
        form.Button1Click(form.Button1);
    } catch (const FatalHalt& halt) {
        outcome = Outcome::Fatal;
        message = QString::fromUtf8(halt.message);
    } catch (const vcl::EConvertError& e) {
        outcome = Outcome::Conversion;
        message = e.Message();
    } catch (const vcl::EMathError& e) {
        outcome = Outcome::Math;
        message = QString::fromUtf8(e.what());
    }
    const QStringList after = Panels();
    const bool pictureKept = form.Canvas()->Image() == pictureBefore;
    const QString context = QString::fromLatin1(input.toPercentEncoding(" .,-+eE")) +
                            QStringLiteral(" -> ") + message + QStringLiteral(" | ") +
                            after.join(QLatin1Char('|'));

    CHECK(fegetexcept() == 0, context);
    if (emptyThreshold) {
        CHECK(outcome == Outcome::Report, context);
        CHECK(g_dialogs->Texts() == std::vector<QString>{QStringLiteral("Indtast grænseværdi")},
              context);
        CHECK(after == before && pictureKept, context);
    } else if (expected.conversionError) {
        CHECK(outcome == Outcome::Conversion && message == *expected.conversionError, context);
        CHECK(g_dialogs->seen.empty(), context);
        CHECK(after == before && pictureKept, context);
    } else if (expected.conversionOverflow) {
        CHECK(outcome == Outcome::Math && message == QStringLiteral("Floating point overflow"),
              context);
        CHECK(g_dialogs->seen.empty(), context);
        CHECK(after == before && pictureKept, context);
    } else if (expectIllegal) {
        CHECK(outcome == Outcome::Report, context);
        CHECK(g_dialogs->Texts() == std::vector<QString>{QStringLiteral("Illegal grænseværdi")},
              context);
        CHECK(after == before && pictureKept, context);
    } else {
        CHECK(g_dialogs->seen.empty(), context);
        switch (outcome) {
        case Outcome::Report:
            CheckReport(after, row.distribution.shape == core::Shape::Bars, separator);
            break;
        case Outcome::Conversion:
            Fail("a conversion error after every conversion succeeded", context);
        case Outcome::Math:
            CHECK(message == QStringLiteral("Floating point overflow") ||
                      message == QStringLiteral("Floating point division by zero"),
                  context);
            CHECK(after == before, context);
            break;
        case Outcome::Fatal:
            // Only the curves reach the numeric unit's iterations.
            CHECK(row.distribution.shape == core::Shape::Curve, context);
            CHECK(after == before, context);
            break;
        }
    }
    // Let the window repaint what the command drew, as it would between two clicks.
    QCoreApplication::processEvents();
    return 0;
}
