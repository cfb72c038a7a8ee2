// Maps a world window onto the owner form's client area (less a bottom margin) and draws
// segments and function graphs in world coordinates with the form canvas's pen. The mapping and
// its steps are the core's (core/picture.h); this object gives it the form's client area and
// hands the pixels to the form's canvas.
#pragma once

#include "core/picture.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"

class PlotCanvas {
public:
    using Function = double (*)(double);

    explicit PlotCanvas(vcl::TForm* owner);
    PlotCanvas(const PlotCanvas&) = delete;
    PlotCanvas& operator=(const PlotCanvas&) = delete;

    void SetBottomMargin(int pixels);
    int SetPenWidth(int width);
    void SetPenColor(vcl::TColor colour);
    void SetWorld(double xmin, double ymin, double xmax, double ymax);
    void Line(double x1, double y1, double x2, double y2);
    void PlotTo(double x, double y, bool draw);
    void PlotFunction(double x1, double x2, Function f, int steps);

    // The pixel column / row a world x / y maps to. Bare arithmetic that may overflow: call
    // it inside a numeric step (core::FpuStep), as the drawing operations do.
    int PixelX(double x) const noexcept;
    int PixelY(double y) const noexcept;

    // The world window as last given to SetWorld.
    double GetXMin() const { return Mapping.Window().xmin; }
    double GetYMin() const { return Mapping.Window().ymin; }
    double GetXMax() const { return Mapping.Window().xmax; }
    double GetYMax() const { return Mapping.Window().ymax; }
    // The device rectangle and the scales, as the last SetWorld with an owner made them.
    double GetDevLeft() const { return Mapping.DeviceRect().left; }
    double GetDevTop() const { return Mapping.DeviceRect().top; }
    double GetDevRight() const { return Mapping.DeviceRect().right; }
    double GetDevBottom() const { return Mapping.DeviceRect().bottom; }
    double GetXScale() const { return Mapping.XScale(); }
    double GetYScale() const { return Mapping.YScale(); }
    int GetBottomMargin() const { return BottomMargin; }
    vcl::TCanvas* GetFormCanvas() const { return FormCanvas; }
    vcl::TForm* GetOwnerForm() const { return OwnerForm; }

    // The owner's client area less the bottom margin, where SetWorld maps the world window.
    core::Device ClientDevice() const;
    // The mapping itself, for a drawing the core makes (core::DrawPicture).
    core::PixelMapping& GetMapping() { return Mapping; }
    // The form's canvas as the sink of the core's pixels; draws nothing without an owner.
    core::PixelSink& CanvasSink() { return Sink; }

private:
    // Hands the pixels to the form's canvas, if there is one; the pens' colours are the
    // drawing's own (SetPenColor), so it keeps the canvas's.
    class FormSink : public core::PixelSink {
    public:
        explicit FormSink(vcl::TCanvas* canvas) : Canvas(canvas) {}
        void SetPen(core::Pen) override {}
        void MoveTo(int x, int y) override;
        void LineTo(int x, int y) override;

    private:
        vcl::TCanvas* Canvas;
    };

    core::PixelMapping Mapping;
    int BottomMargin = 0;
    // Neither is owned: the form outlives its plotting object.
    vcl::TCanvas* FormCanvas;
    vcl::TForm* OwnerForm;
    FormSink Sink{FormCanvas};
};
