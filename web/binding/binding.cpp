// The calculation core as the web page calls it: C functions that take a request in JSON and
// give back JSON, read by web/binding/core.mjs. Every figure, text and message comes from the
// core as the window gets it; this file only runs the command in the window's order and writes
// down what came out. The requests are read by request.cpp.
#include "binding.h"
#include "request.h"

#include "core/calculation.h"
#include "core/command.h"
#include "core/fields.h"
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

// The strip at a device-pixel ratio of 1: the picture's strokes lie in its pixels, drawn with
// round ends and joins in a pen of penWidth pixels; a curve is plotted in `steps` steps.
void WriteStrip(Json& json) {
    json.Raw("{\"width\":").Integer(core::strip::Width);
    json.Raw(",\"height\":").Integer(core::strip::Height);
    json.Raw(",\"penWidth\":").Integer(core::strip::PenWidth);
    json.Raw(",\"steps\":").Integer(core::strip::CurveSteps).Raw("}");
}

// The strokes in the strip's own pixels, its top-left pixel (0, 0): whole numbers (a double
// holds every one exactly, also an int's limits moved by the strip's top).
void WritePicture(Json& json, const core::PictureRecorder& picture) {
    json.Raw("{\"strokes\":[");
    bool first = true;
    for (const core::Stroke& stroke : picture.Strokes()) {
        json.Raw(first ? "{\"pen\":" : ",{\"pen\":");
        first = false;
        json.String(stroke.pen == core::Pen::Marker ? "marker" : "curve").Raw(",\"points\":");
        const std::size_t start = g_numbers.size();
        for (const auto& [x, y] : stroke.points)
            g_numbers.insert(g_numbers.end(), {static_cast<double>(x) - core::strip::Left,
                                               static_cast<double>(y) - core::strip::Top});
        Numbers(json, start, 2);
        json.Raw("}");
    }
    json.Raw("]}");
}

std::string Message(const char* message, bool cleared, const core::PictureRecorder* picture) {
    Json json;
    json.Raw("{\"status\":\"message\",\"message\":").String(message);
    json.Raw(",\"cleared\":").Bool(cleared).Raw(",\"picture\":");
    if (picture != nullptr)
        WritePicture(json, *picture);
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

std::string Calculate(const core::Distribution& distribution, const core::CommandTexts& texts,
                      const std::string& separator, int samples) {
    // Before the strip is cleared: the fields, then the figures' first part.
    core::Result result;
    try {
        const core::CommandReading reading = core::ReadCommand(distribution, texts, separator);
        if (reading.message != nullptr)
            return Message(reading.message, false, nullptr);
        result = core::Begin(distribution, reading.input);
    } catch (const FatalExit& exit) {
        return Fatal(exit);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return Message(core::WithFullStop(e.what()).c_str(), false, nullptr);
    }

    // The strip is cleared; a fault from here on leaves what was drawn.
    core::PictureRecorder picture;
    try {
        core::PixelMapping mapping;
        core::DrawPicture(result, mapping, core::WindowDevice, picture, samples);
    } catch (const FatalExit& exit) {
        return Fatal(exit);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return Message(core::WithFullStop(e.what()).c_str(), true, &picture);
    }

    Json json;
    json.Raw("{\"status\":\"ok\",\"report\":[");
    const auto panels = core::ReportPanels(result.figures, separator);
    for (std::size_t i = 0; i < panels.size(); ++i)
        json.Raw(i == 0 ? "" : ",").String(panels[i]);
    json.Raw("],\"announcement\":").String(core::ReportAnnouncement(result.figures, separator));
    json.Raw(",\"copyText\":").String(core::CopyText(result.figures, separator));
    json.Raw(",\"copyHtml\":").String(core::CopyHtml(result.figures, separator));
    json.Raw(",\"name\":").String(core::DrawingName(result, separator));
    json.Raw(",\"description\":").String(core::DrawingDescription(result));
    json.Raw(",\"picture\":");
    WritePicture(json, picture);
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
        .Raw("}}");
}

} // namespace

extern "C" {

// Where the numbers of the last answer's picture begin in the module's memory (a double array;
// the answer gives each part's index into it).
const double* sandsynlighed_numbers() {
    return g_numbers.data();
}

// {rows, strip, texts}: the six distributions in the radio buttons' order, the drawing strip
// (WriteStrip) and the form's words, as WriteRows and WriteTexts describe them.
const char* sandsynlighed_table() try {
    Json json;
    json.Raw("{\"rows\":");
    WriteRows(json);
    json.Raw(",\"strip\":");
    WriteStrip(json);
    json.Raw(",\"texts\":");
    WriteTexts(json);
    json.Raw("}");
    return Keep(json.Text());
} catch (...) {
    return Failure();
}

// OK: {"distribution", "fields", "threshold", "separator", "correlation", "samples"}.
const char* sandsynlighed_calculate(const char* request) try {
    EnsureReporter();
    g_numbers.clear();
    const binding::CalculateRequest r = binding::ReadCalculateRequest(Text(request));
    return Keep(Calculate(*r.distribution, r.texts, r.separator, r.samples));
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
