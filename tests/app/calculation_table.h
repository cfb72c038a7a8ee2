// The calculations of the shared table of cases (tests/reference/cases.tsv) through the shown
// main window, as a user types them: the report of each, and each message with the report and
// picture it leaves; the strip holds exactly the pixels of the core's picture of the case at the
// window's device. The continuous and the discrete tests each take their distributions' rows.
#pragma once

#include "app/fatalbox.h"
#include "core/command.h"
#include "core/picture.h"
#include "window_fixture.h"

#include <QImage>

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
                EXPECT_TRUE(form->Canvas()->Image() == Drawn(CorePicture(c)))
                    << "the window draws other pixels than the core's picture";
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
                EXPECT_TRUE(form->Canvas()->Image() == Drawn(CorePicture(c)))
                    << "the window shows other pixels than the core's picture when the fault came";
            else
                EXPECT_EQ(form->Canvas()->Image(), image);
        }
        EXPECT_GT(checked, 0) << "no such row in " << cases::Path();
        // The program goes on after the last of them as well.
        RunFirstReport(table);
    }

    // The strokes the core's drawing leaves for the case at the window's device, in its client
    // coordinates: the picture the window must show, as far as it got once the strip was cleared.
    static std::vector<core::Stroke> CorePicture(const cases::Calculation& c) {
        const core::Distribution& d = *c.fields.distribution;
        core::CommandTexts texts;
        texts.threshold = c.threshold;
        for (size_t i = 0; i < c.fields.parameters.size() && i < texts.parameters.size(); ++i)
            texts.parameters[i] = c.fields.parameters[i];
        texts.correlation = c.fields.correlation;
        core::PictureRecorder recorder;
        try {
            const core::CommandReading reading =
                core::ReadCommand(d, texts, std::string(1, c.fields.separator));
            if (reading.message != nullptr)
                return {};
            core::Result result = core::Begin(d, reading.input);
            core::PixelMapping mapping;
            core::DrawPicture(result, mapping, core::WindowDevice, recorder);
        } catch (const std::exception&) {
            // A fault ends the drawing; what was drawn stays.
        }
        return recorder.Strokes();
    }

    // A picture drawn on a fresh canvas of the form's size with the window's pens: for the
    // core's picture of a case (as far as it got once the strip was cleared) the window's own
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
