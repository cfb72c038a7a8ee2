// Maps a world window onto the owner form's client area (less a bottom margin) and draws
// segments and function graphs in world coordinates with the form canvas's pen.
#pragma once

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
    double GetXMin() const { return XMin; }
    double GetYMin() const { return YMin; }
    double GetXMax() const { return XMax; }
    double GetYMax() const { return YMax; }
    // The device rectangle and the scales, as the last SetWorld with an owner made them.
    double GetDevLeft() const { return DevLeft; }
    double GetDevTop() const { return DevTop; }
    double GetDevRight() const { return DevRight; }
    double GetDevBottom() const { return DevBottom; }
    double GetXScale() const { return XScale; }
    double GetYScale() const { return YScale; }
    int GetBottomMargin() const { return BottomMargin; }
    vcl::TCanvas* GetFormCanvas() const { return FormCanvas; }
    vcl::TForm* GetOwnerForm() const { return OwnerForm; }

private:
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    double DevLeft = 0, DevTop = 0, DevRight = 0, DevBottom = 0;
    double XScale = 0, YScale = 0;
    int BottomMargin = 0;
    // Neither is owned: the form outlives its plotting object.
    vcl::TCanvas* FormCanvas;
    vcl::TForm* OwnerForm;
};
