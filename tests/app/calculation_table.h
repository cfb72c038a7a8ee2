// The calculations of the shared table of cases (tests/reference/cases.tsv) through the shown
// main window, as a user types them: the report of each, and each message with the report and
// picture it leaves; the strip holds exactly the pixels of the binding's picture of the case,
// which the web page strokes. The continuous and the discrete tests each take their distributions'
// rows.
#pragma once

#include "app/fatalbox.h"
#include "binding.h"
#include "core/picture.h"
#include "window_fixture.h"

#include <QImage>

#include <regex>
#include <string>
#include <vector>

class CalculationTableTest : public WindowTest {
protected:
    // Every row of a distribution drawn as `shape` but the fatal ones, which end the process.
    void CheckCalculations(core::Shape shape) {
        const cases::Table table = cases::Read();
        int checked = 0;
        for (const cases::Calculation& c : table.calculations) {
            if (c.fields.distribution->shape != shape || c.outcome == cases::Outcome::Fatal)
                continue;
            ++checked;
            SCOPED_TRACE(Where(c));
            if (c.outcome == cases::Outcome::Ok) {
                DialogRecorder dialogs;
                RunCase(c);
                EXPECT_TRUE(dialogs.seen.empty());
                EXPECT_EQ(Panels(), Texts(c.panels));
                EXPECT_TRUE(form->Canvas()->Image() == Drawn(BindingPicture(c)))
                    << "the window draws other pixels than the binding's picture";
                continue;
            }
            RunFirstReport(table);
            const QStringList report = Panels();
            const QImage image = form->Canvas()->Image();
            DialogRecorder dialogs;
            RunCase(c);
            ASSERT_EQ(dialogs.seen.size(), size_t(1));
            const QString message = QString::fromStdString(c.message);
            EXPECT_EQ(dialogs.seen[0].text, message);
            // The window's own refusals are its error boxes; the conversions' and the
            // floating-point faults' come as the class library shows an exception.
            const bool own = message == "Indtast grænseværdi" || message == "Illegal grænseværdi";
            EXPECT_EQ(dialogs.seen[0].caption, own ? QString("Error") : vcl::Application->Title);
            EXPECT_EQ(dialogs.seen[0].icon, QMessageBox::Critical);
            EXPECT_EQ(dialogs.seen[0].buttons, QMessageBox::Ok);
            EXPECT_EQ(Panels(), report);
            if (c.cleared)
                EXPECT_TRUE(form->Canvas()->Image() == Drawn(BindingPicture(c)))
                    << "the window shows other pixels than the binding's picture when the fault "
                       "came";
            else
                EXPECT_EQ(form->Canvas()->Image(), image);
        }
        EXPECT_GT(checked, 0) << "no such row in " << cases::Path();
        // The program goes on after the last of them as well.
        RunFirstReport(table);
    }

    static std::string Quoted(const std::string& text) {
        std::string quoted = "\"";
        for (const char ch : text) {
            if (ch == '"' || ch == '\\')
                quoted += '\\';
            quoted += ch;
        }
        return quoted + '"';
    }

    // The strokes the native binding answers for the case (what the web page strokes), in the
    // window's client coordinates.
    static std::vector<core::Stroke> BindingPicture(const cases::Calculation& c) {
        std::string request = "{\"distribution\":" + Quoted(c.fields.distribution->key);
        request += ",\"fields\":[";
        for (size_t i = 0; i < c.fields.parameters.size(); ++i)
            request += (i == 0 ? "" : ",") + Quoted(c.fields.parameters[i]);
        request += "],\"threshold\":" + Quoted(c.threshold);
        request += ",\"separator\":" + Quoted(std::string(1, c.fields.separator));
        request += std::string(",\"correlation\":") + (c.fields.correlation ? "true" : "false");
        request += ",\"samples\":" + std::to_string(core::strip::CurveSteps) + "}";
        const std::string answer = sandsynlighed_calculate(request.c_str());
        // The binding installs its own fatal exit; the window's is the box.
        InstallFatalErrorBox();
        EXPECT_NE(answer.find("\"picture\":{\"strokes\":["), std::string::npos) << answer;
        const double* numbers = sandsynlighed_numbers();
        static const std::regex stroke(
            R"re(\{"pen":"(curve|marker)","points":\{"at":(\d+),"count":(\d+),"row":2\}\})re");
        std::vector<core::Stroke> strokes;
        for (std::sregex_iterator it(answer.begin(), answer.end(), stroke), end; it != end; ++it) {
            core::Stroke s;
            s.pen = (*it)[1] == "marker" ? core::Pen::Marker : core::Pen::Curve;
            const size_t at = std::stoul((*it)[2]), count = std::stoul((*it)[3]);
            for (size_t k = 0; k < count; ++k)
                s.points.emplace_back(
                    static_cast<int>(static_cast<long long>(numbers[at + 2 * k]) +
                                     core::strip::Left),
                    static_cast<int>(static_cast<long long>(numbers[at + 2 * k + 1]) +
                                     core::strip::Top));
            strokes.push_back(std::move(s));
        }
        return strokes;
    }

    // A picture drawn on a fresh canvas of the form's size with the window's pens: for the
    // binding's picture of a case (as far as it got once the strip was cleared) the window's own
    // canvas must hold exactly these pixels.
    QImage Drawn(const std::vector<core::Stroke>& picture) const {
        vcl::TCanvas canvas;
        canvas.Brush.Color = form->Canvas()->Brush.Color;
        canvas.SetSize(form->width(), form->height(), form->devicePixelRatioF());
        canvas.Pen.Width = core::strip::PenWidth;
        for (const core::Stroke& stroke : picture) {
            canvas.Pen.Color = stroke.pen == core::Pen::Marker ? vcl::clRed : vcl::clBlack;
            canvas.MoveTo(stroke.points[0].first, stroke.points[0].second);
            for (size_t i = 1; i < stroke.points.size(); ++i)
                canvas.LineTo(stroke.points[i].first, stroke.points[i].second);
        }
        return canvas.Image();
    }
};
