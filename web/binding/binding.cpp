// The calculation core as the web page calls it: C functions that take a request in JSON and
// give back JSON, read by web/binding/core.mjs. Every figure, text and message comes from the
// core as the window gets it; this file only runs the command in the window's order and writes
// down what came out. The requests are read by request.cpp.
#include "binding.h"
#include "request.h"

#include "core/answers.h"
#include "core/calculation.h"
#include "core/command.h"
#include "core/fields.h"
#include "core/figure.h"
#include "core/fixedtext.h"
#include "core/form.h"
#include "core/fpu.h"
#include "core/picture.h"
#include "core/report.h"
#include "stats/density.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The numeric unit's fatal exit. The program would show the message and end; the page decides
// what an exit means, so the command ends with it instead and the module stays usable.
struct FatalExit {
    std::string message;
};

void ReportFatal(const char* message) {
    // A division by zero or an overflow earlier in the same step came first and ends the
    // command instead, as in the window.
    core::RaiseFpuFault(core::PendingFpuFault());
    throw FatalExit{message};
}

class Json {
public:
    Json& Raw(const char* text) {
        out_ += text;
        return *this;
    }
    Json& String(const std::string& text) {
        out_ += '"';
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out_ += escaped;
            } else {
                out_ += c;
            }
        }
        out_ += '"';
        return *this;
    }
    Json& Integer(long long value) { return Raw(std::to_string(value).c_str()); }
    Json& Bool(bool value) { return Raw(value ? "true" : "false"); }
    const std::string& Text() const { return out_; }

private:
    std::string out_;
};

// The numbers of a picture go to the page as they are, not as text: a hundred points written and
// read back as decimals would cost more than the whole calculation, and the bars can be many.
// They stay in the module's memory until the next call; the JSON says where, and core.mjs reads
// them from there in rows of `row` numbers.
std::vector<double> g_numbers;

// The numbers from `start` to the end of g_numbers, as rows of `row`.
void Numbers(Json& json, std::size_t start, int row) {
    json.Raw("{\"at\":").Integer(static_cast<long long>(start));
    json.Raw(",\"count\":").Integer(static_cast<long long>((g_numbers.size() - start) / row));
    json.Raw(",\"row\":").Integer(row).Raw("}");
}

// A real of the picture's texts and widths, to a thousandth of a device pixel (finer than any
// screen shows), without the zeros that would end its fraction: short, quick to write, and the
// same text natively and in the module.
void Real(Json& json, double value) {
    std::string text = core::FixedText(value, 3);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    json.Raw(text == "-0" ? "0" : text.c_str());
}

// The roles' names, in the order of their enumerations (core/figure.h).
constexpr const char* TintNames[] = {"below", "above", "between", "outside"};
constexpr const char* PenNames[] = {"curve",   "marker",  "below", "above",
                                    "between", "outside", "axis"};
constexpr const char* SwatchNames[] = {"below", "above", "marker", "between", "outside"};
constexpr const char* RoleNames[] = {"tick", "threshold", "arrow"};
constexpr const char* AlignNames[] = {"left", "center", "right"};
constexpr const char* BaselineNames[] = {"top", "middle", "bottom"};

template <std::size_t N, class Enum> const char* NameOf(const char* const (&names)[N], Enum value) {
    return names[static_cast<std::size_t>(value)];
}

// The page's picture at its device: the items in drawing order, their points in device pixels
// with fractions.
void WritePicture(Json& json, const core::FigureDevice& device,
                  const core::FigureRecorder& picture) {
    json.Raw("{\"width\":").Integer(device.width).Raw(",\"height\":").Integer(device.height);
    // The ratio as asked, to its last bit (17 significant digits read back to the same double).
    json.Raw(",\"ratio\":").Raw(core::SignificantText(device.ratio, 17).c_str());
    json.Raw(",\"items\":[");
    bool first = true;
    for (const core::FigureItem& item : picture.Items()) {
        json.Raw(first ? "{\"kind\":" : ",{\"kind\":");
        first = false;
        if (item.kind == core::FigureItem::Kind::Text) {
            const core::Label& t = item.text;
            json.Raw("\"text\",\"role\":").String(NameOf(RoleNames, t.role));
            json.Raw(",\"text\":").String(t.text).Raw(",\"x\":");
            Real(json, t.at.x);
            json.Raw(",\"y\":");
            Real(json, t.at.y);
            json.Raw(",\"align\":").String(NameOf(AlignNames, t.align));
            json.Raw(",\"baseline\":").String(NameOf(BaselineNames, t.baseline));
            json.Raw(",\"size\":");
            Real(json, t.size);
            json.Raw("}");
            continue;
        }
        if (item.kind == core::FigureItem::Kind::Fill) {
            json.Raw("\"fill\",\"tint\":").String(NameOf(TintNames, item.tint));
        } else {
            json.Raw("\"stroke\",\"pen\":").String(NameOf(PenNames, item.pen)).Raw(",\"width\":");
            Real(json, item.width);
            json.Raw(",\"cap\":").String(item.cap == core::Cap::Butt ? "butt" : "round");
        }
        json.Raw(",\"points\":");
        const std::size_t start = g_numbers.size();
        for (const core::Point& p : item.points)
            g_numbers.insert(g_numbers.end(), {p.x, p.y});
        Numbers(json, start, 2);
        json.Raw("}");
    }
    json.Raw("]}");
}

std::string Message(const char* message, const core::FigureDevice& device,
                    const core::FigureRecorder* picture) {
    Json json;
    json.Raw("{\"status\":\"message\",\"message\":").String(message);
    json.Raw(",\"cleared\":").Bool(picture != nullptr).Raw(",\"picture\":");
    if (picture != nullptr)
        WritePicture(json, device, *picture);
    else
        json.Raw("null");
    json.Raw("}");
    return json.Text();
}

// A message after which nothing changes: the find command's.
std::string PlainMessage(const std::string& message) {
    Json json;
    json.Raw("{\"status\":\"message\",\"message\":").String(message).Raw("}");
    return json.Text();
}

std::string Fatal(const FatalExit& exit) {
    Json json;
    json.Raw("{\"status\":\"fatal\",\"message\":").String(exit.message).Raw("}");
    return json.Text();
}

// The returned text lives until the next call.
const char* Keep(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

struct ReporterInstalled {
    ReporterInstalled() { SetFatalErrorReporter(ReportFatal); }
};

void EnsureReporter() {
    static ReporterInstalled installed;
}

// The answers beyond the panels (core/answers.h): "small" the significant figures after each
// panel ("" for none), "interval" its line or null, "moments" [mean, spread] or null, "table"
// the discrete table or null.
void WriteAnswers(Json& json, const core::Answers& answers) {
    json.Raw(",\"small\":[");
    for (std::size_t i = 0; i < answers.small.size(); ++i)
        json.Raw(i == 0 ? "" : ",").String(answers.small[i]);
    json.Raw("],\"interval\":");
    if (answers.hasInterval)
        json.String(answers.intervalLine);
    else
        json.Raw("null");
    json.Raw(",\"moments\":");
    if (answers.hasMoments) {
        json.Raw("[");
        bool first = true;
        for (const core::Moment* moment : {&answers.mean, &answers.spread}) {
            json.Raw(first ? "{\"label\":" : ",{\"label\":").String(moment->label);
            first = false;
            json.Raw(",\"text\":").String(moment->text).Raw("}");
        }
        json.Raw("]");
    } else {
        json.Raw("null");
    }
    json.Raw(",\"table\":");
    if (answers.table.empty()) {
        json.Raw("null");
        return;
    }
    json.Raw("{\"caption\":").String(core::TableCaption).Raw(",\"header\":[");
    for (std::size_t i = 0; i < core::TableHeader.size(); ++i)
        json.Raw(i == 0 ? "" : ",").String(core::TableHeader[i]);
    json.Raw("],\"thresholdNote\":").String(core::TableThresholdNote).Raw(",\"rows\":[");
    bool firstRow = true;
    for (const core::TableRow& row : answers.table) {
        json.Raw(firstRow ? "{\"cells\":[" : ",{\"cells\":[");
        firstRow = false;
        for (std::size_t i = 0; i < row.cells.size(); ++i)
            json.Raw(i == 0 ? "" : ",").String(row.cells[i]);
        json.Raw("],\"threshold\":").Bool(row.threshold).Raw("}");
    }
    json.Raw("],\"text\":").String(core::TableText(answers));
    json.Raw(",\"html\":").String(core::TableHtml(answers)).Raw("}");
}

std::string Calculate(const core::Distribution& distribution, const core::CommandTexts& texts,
                      const std::string& upperText, const std::string& separator,
                      const core::FigureDevice& device) {
    // Before the strip is cleared: the fields, then the figures' first part.
    core::Result result;
    core::UpperReading upper;
    try {
        const core::CommandReading reading = core::ReadCommand(distribution, texts, separator);
        if (reading.message != nullptr)
            return Message(reading.message, device, nullptr);
        upper = core::ReadUpper(distribution, reading.input, upperText, separator);
        if (upper.message != nullptr)
            return Message(upper.message, device, nullptr);
        result = core::Begin(distribution, reading.input);
    } catch (const FatalExit& exit) {
        return Fatal(exit);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return Message(core::WithFullStop(e.what()).c_str(), device, nullptr);
    }

    // The strip is cleared. The window's drawing decides how it ends; a fault from here on
    // leaves what was drawn, and the page's picture holds the same elements.
    core::DrawnElements drawn;
    core::FigureRecorder picture;
    // With an upper threshold the picture shades the interval between the two markers.
    const core::Interval between{result.threshold, upper.marker};
    const core::Interval* interval = upper.present ? &between : nullptr;
    try {
        core::PictureRecorder strip;
        core::PixelMapping mapping;
        core::DrawPicture(result, mapping, core::WindowDevice, strip, core::strip::CurveSteps,
                          &drawn);
    } catch (const FatalExit& exit) {
        return Fatal(exit);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        core::DrawFigure(result, drawn, device, picture, separator, interval);
        return Message(core::WithFullStop(e.what()).c_str(), device, &picture);
    }
    const core::FigureView view =
        core::DrawFigure(result, drawn, device, picture, separator, interval);

    // The answers beyond the panels walk the bars once more; a fault there ends the command
    // with the picture drawn, as one in the drawing would.
    core::Answers answers;
    try {
        answers = core::MoreAnswers(result, upper, texts.threshold, upperText, separator);
    } catch (const FatalExit& exit) {
        return Fatal(exit);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return Message(core::WithFullStop(e.what()).c_str(), device, &picture);
    }

    Json json;
    json.Raw("{\"status\":\"ok\",\"report\":[");
    const auto panels = core::ReportPanels(result.figures, separator);
    for (std::size_t i = 0; i < panels.size(); ++i)
        json.Raw(i == 0 ? "" : ",").String(panels[i]);
    // With an interval the picture shades it and the rest, not the panels' areas: no swatches.
    json.Raw("],\"panelTints\":[");
    const auto tints = core::PanelTints(result);
    for (std::size_t i = 0; i < tints.size(); ++i) {
        json.Raw(i == 0 ? "" : ",");
        if (interval != nullptr)
            json.Raw("null");
        else
            json.String(NameOf(SwatchNames, tints[i]));
    }
    json.Raw("],\"announcement\":")
        .String(core::AnswersAnnouncement(result.figures, answers, separator));
    json.Raw(",\"copyText\":").String(core::CopyText(answers.copyCells));
    json.Raw(",\"copyHtml\":").String(core::CopyHtml(result.figures, answers.copyCells));
    WriteAnswers(json, answers);
    json.Raw(",\"name\":").String(core::DrawingName(result, separator));
    json.Raw(",\"description\":")
        .String(core::PictureDescription(result, view, separator, interval));
    json.Raw(",\"picture\":");
    WritePicture(json, device, picture);
    json.Raw("}");
    return json.Text();
}

std::string Find(const core::Distribution& distribution, const core::CommandTexts& texts,
                 const std::string& separator, core::Tail tail, const std::string& probability) {
    // The dialog's own reading first: a refusal keeps it open.
    const core::ProbabilityReading reading = core::ReadProbability(probability, separator);
    if (reading.message != nullptr) {
        Json json;
        json.Raw("{\"status\":\"refused\",\"message\":").String(reading.message).Raw("}");
        return json.Text();
    }
    try {
        const core::ThresholdFound found =
            core::FindThresholdText(distribution, texts, tail, reading.probability, separator);
        if (found.message != nullptr)
            return PlainMessage(found.message);
        Json json;
        json.Raw("{\"status\":\"ok\",\"threshold\":").String(found.text).Raw("}");
        return json.Text();
    } catch (const FatalExit& exit) {
        return Fatal(exit);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return PlainMessage(core::WithFullStop(e.what()));
    }
}

// The answer when not even an error can be written; it lives as long as the module.
constexpr char OutOfMemory[] = "{\"status\":\"error\",\"message\":\"out of memory\"}";

std::string Error(const std::string& message) {
    Json json;
    json.Raw("{\"status\":\"error\",\"message\":").String(message).Raw("}");
    return json.Text();
}

// The C boundary, called in a handler: the exception being handled becomes an error answer, so
// nothing unwinds into the caller, which may be JavaScript.
const char* Failure() noexcept {
    try {
        try {
            throw;
        } catch (const binding::BadRequest& bad) {
            return Keep(Error(bad.Message()));
        } catch (const std::bad_alloc&) {
            return OutOfMemory;
        } catch (const std::exception& e) {
            return Keep(Error(std::string("unexpected exception: ") + e.what()));
        } catch (...) {
            return Keep(Error("unexpected exception"));
        }
    } catch (...) {
        // Writing the error needed memory too.
        return OutOfMemory;
    }
}

// A request from C, where a null pointer is no text at all.
std::string_view Text(const char* request) {
    if (request == nullptr)
        throw binding::BadRequest("no request: a null pointer");
    return request;
}

// ---- The table: the form's rows, words and rules -------------------------------------------

// JavaScript counts a string in UTF-16 units: the byte `at` of a UTF-8 text as such an index.
long long Utf16Index(const char* text, int at) {
    long long units = 0;
    for (int i = 0; i < at; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1; // a lead byte; four bytes make a surrogate pair
    }
    return units;
}

// {text, key, at}: the caption as shown, its key letter (null for none) and the index of the
// underlined letter in text (null for none; with a null key the letter is only drawn).
void WriteCaption(Json& json, const core::Caption& caption) {
    json.Raw("{\"text\":").String(caption.text).Raw(",\"key\":");
    if (caption.key)
        json.String(std::string(1, core::KeyOf(caption)));
    else
        json.Raw("null");
    json.Raw(",\"at\":");
    if (caption.at >= 0)
        json.Integer(Utf16Index(caption.text, caption.at));
    else
        json.Raw("null");
    json.Raw("}");
}

// A field as a rule names it: by its name to a screen reader, which is unique in the form.
const char* FieldName(const core::Distribution& row, int field) {
    return field == core::ThresholdField ? core::ThresholdName
                                         : row.parameters[static_cast<std::size_t>(field)].field;
}

// {enable: [field names], correlation, focus: field name}: every parameter field off and Corr.C.
// hidden, then these.
void WriteChange(Json& json, const core::FieldChange& change, const core::Distribution& row) {
    json.Raw("{\"enable\":[");
    for (int i = 0; i < change.enabledCount; ++i)
        json.Raw(i == 0 ? "" : ",")
            .String(FieldName(row, change.enabled[static_cast<std::size_t>(i)]));
    json.Raw("],\"correlation\":").Bool(change.correlation);
    json.Raw(",\"focus\":").String(FieldName(row, change.focus)).Raw("}");
}

const char* TailTag(core::Tail tail) {
    for (const core::TailChoice& choice : core::TailChoices)
        if (choice.tail == tail)
            return choice.tag;
    return "";
}

// [{key, label, fields: [{name, integer, start}], shape, correlation, select, tails,
// offeredTail, twoSidedNote}]: `select` what a selection of the row does to the fields, `tails`
// the figures "Find grænseværdi…" offers for it, in the dialog's order: {tail, label, name};
// `offeredTail` the figure checked for each one asked, `twoSidedNote` whether the note on 2*
// shows.
void WriteRows(Json& json) {
    json.Raw("[");
    bool first = true;
    for (const core::Distribution& d : core::Distributions) {
        json.Raw(first ? "{\"key\":" : ",{\"key\":").String(d.key);
        first = false;
        json.Raw(",\"label\":");
        WriteCaption(json, d.label);
        json.Raw(",\"fields\":[");
        for (int i = 0; i < d.parameterCount; ++i) {
            const core::Parameter& parameter = d.parameters[static_cast<std::size_t>(i)];
            json.Raw(i == 0 ? "{\"name\":" : ",{\"name\":").String(parameter.field);
            json.Raw(",\"integer\":").Bool(parameter.integer);
            json.Raw(",\"start\":").String(parameter.start).Raw("}");
        }
        json.Raw("],\"shape\":").String(d.shape == core::Shape::Curve ? "curve" : "bars");
        json.Raw(",\"correlation\":").Bool(d.correlation).Raw(",\"select\":");
        WriteChange(json, core::SelectionChange(d), d);
        json.Raw(",\"tails\":[");
        bool firstTail = true;
        for (const core::TailChoice& choice : core::TailChoices) {
            if (!core::TailOffered(d.shape, choice.tail))
                continue;
            json.Raw(firstTail ? "{\"tail\":" : ",{\"tail\":").String(choice.tag);
            firstTail = false;
            json.Raw(",\"label\":").String(choice.tag).Raw(",\"name\":").String(choice.name);
            json.Raw("}");
        }
        json.Raw("],\"offeredTail\":{");
        bool firstAsked = true;
        for (const core::TailChoice& asked : core::TailChoices) {
            json.Raw(firstAsked ? "" : ",").String(asked.tag).Raw(":");
            json.String(TailTag(core::OfferedTail(d.shape, asked.tail)));
            firstAsked = false;
        }
        json.Raw("},\"twoSidedNote\":").Bool(core::TailOffered(d.shape, core::Tail::TwoSided));
        json.Raw("}");
    }
    json.Raw("]");
}

// {text, shortcut: {text, control, shift, key}}
void WriteCommand(Json& json, const core::Command& command) {
    const core::Shortcut& s = command.shortcut;
    json.Raw("{\"text\":").String(command.text).Raw(",\"shortcut\":{\"text\":");
    json.String(core::ShortcutText(s)).Raw(",\"control\":").Bool(s.control);
    json.Raw(",\"shift\":").Bool(s.shift).Raw(",\"key\":").String(std::string(1, s.key));
    json.Raw("}}");
}

// The form's words beside the rows, and the rules that belong to no row: the start and the
// threshold label's click.
void WriteTexts(Json& json) {
    const core::Distribution& start = core::StartDistribution();
    json.Raw("{\"window\":").String(core::WindowCaption);
    json.Raw(",\"distributions\":").String(core::DistributionsCaption);
    json.Raw(",\"notice\":[");
    for (std::size_t i = 0; i < core::StartNotice.size(); ++i)
        json.Raw(i == 0 ? "" : ",").String(core::StartNotice[i]);
    json.Raw("],\"noticeAnnouncement\":")
        .String(core::PanelsAnnouncement(
            {core::StartNotice[0], core::StartNotice[1], core::StartNotice[2]}));
    json.Raw(",\"noDrawing\":").String(core::NoDrawingName);
    json.Raw(",\"start\":{\"distribution\":").String(start.key).Raw(",\"change\":");
    WriteChange(json, core::StartChange(), start);
    json.Raw("},\"threshold\":{\"name\":").String(core::ThresholdName).Raw(",\"label\":");
    WriteCaption(json, core::ThresholdLabel);
    json.Raw(",\"click\":");
    WriteChange(json, core::ThresholdLabelChange(), start);
    json.Raw("},\"ok\":");
    WriteCaption(json, core::OkCaption);
    json.Raw(",\"exit\":");
    WriteCaption(json, core::ExitCaption);
    json.Raw(",\"correlation\":");
    WriteCaption(json, core::CorrelationCaption);
    json.Raw(",\"commands\":{\"find\":");
    WriteCommand(json, core::FindThresholdCommand);
    json.Raw(",\"copyReport\":");
    WriteCommand(json, core::CopyReportCommand);
    json.Raw(",\"copyPicture\":");
    WriteCommand(json, core::CopyPictureCommand);
    json.Raw(",\"savePicture\":");
    WriteCommand(json, core::SavePictureCommand);
    json.Raw("},\"keys\":").String(core::KeyLegend());
    json.Raw(",\"report\":").String(core::ReportName);
    json.Raw(",\"message\":{\"caption\":").String(core::MessageCaption);
    json.Raw(",\"ok\":").String(core::MessageButton);
    json.Raw("},\"find\":{\"caption\":").String(core::FindCaption);
    json.Raw(",\"probability\":{\"label\":");
    WriteCaption(json, core::ProbabilityLabel);
    json.Raw(",\"name\":").String(core::ProbabilityName);
    json.Raw(",\"hint\":").String(core::ProbabilityHint).Raw("},\"figure\":");
    WriteCaption(json, core::FigureCaption);
    json.Raw(",\"twoSidedNote\":").String(core::TwoSidedNote);
    json.Raw(",\"start\":").String(TailTag(core::StartTail));
    json.Raw(",\"ok\":").String(core::FindOkText).Raw(",\"cancel\":").String(core::FindCancelText);
    json.Raw(",\"kept\":")
        .String(core::FindQuestionKept == core::Keeping::Session ? "session" : "never")
        .Raw("}");
    const core::SavePictureTexts& save = core::SavePicture;
    json.Raw(",\"save\":{\"caption\":").String(save.caption);
    json.Raw(",\"png\":").String(save.png).Raw(",\"svg\":").String(save.svg);
    json.Raw(",\"cancel\":").String(save.cancel);
    json.Raw(",\"file\":").String(save.file).Raw("}}");
}

// The words of the answers beyond the panels that the form shows before any calculation: the
// upper threshold's field (its label and its name to a screen reader) and the table's copy
// command.
void WriteAnswerTexts(Json& json) {
    json.Raw("{\"upper\":{\"name\":").String(core::UpperThresholdName);
    json.Raw(",\"label\":").String(core::UpperThresholdName);
    json.Raw("},\"copyTable\":").String(core::TableCopyCaption).Raw("}");
}

} // namespace

extern "C" {

// Where the numbers of the last answer's picture begin in the module's memory (a double array;
// the answer gives each part's index into it).
const double* sandsynlighed_numbers() {
    return g_numbers.data();
}

// {rows, texts, answers}: the six distributions in the radio buttons' order and the form's words,
// as WriteRows, WriteTexts and WriteAnswerTexts describe them.
const char* sandsynlighed_table() try {
    Json json;
    json.Raw("{\"rows\":");
    WriteRows(json);
    json.Raw(",\"texts\":");
    WriteTexts(json);
    json.Raw(",\"answers\":");
    WriteAnswerTexts(json);
    json.Raw("}");
    return Keep(json.Text());
} catch (...) {
    return Failure();
}

// OK: {"distribution", "fields", "threshold", "upper", "separator", "correlation", "device"}.
const char* sandsynlighed_calculate(const char* request) try {
    EnsureReporter();
    g_numbers.clear();
    const binding::CalculateRequest r = binding::ReadCalculateRequest(Text(request));
    return Keep(Calculate(*r.distribution, r.texts, r.upper, r.separator, r.device));
} catch (...) {
    return Failure();
}

// Find grænseværdi…: {"distribution", "fields", "correlation", "separator", "tail",
// "probability"}.
const char* sandsynlighed_find(const char* request) try {
    EnsureReporter();
    g_numbers.clear();
    const binding::FindRequest r = binding::ReadFindRequest(Text(request));
    return Keep(Find(*r.distribution, r.texts, r.separator, r.tail, r.probability));
} catch (...) {
    return Failure();
}

} // extern "C"
