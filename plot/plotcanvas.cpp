#include "plotcanvas.h"

#include "vcl/sysutils.h"

// The arithmetic is the core's: every operation maps its points in numeric steps there and
// hands the pixels to the canvas outside them, so that the arithmetic raises the class
// library's floating-point errors and what Qt does while it paints is none of the command's
// business.

PlotCanvas::PlotCanvas(vcl::TForm* owner)
    : FormCanvas(owner != nullptr ? owner->Canvas() : nullptr), OwnerForm(owner) {
    BottomMargin = 0;
    if (FormCanvas != nullptr) {
        FormCanvas->Pen.Width = 1;
        FormCanvas->Pen.Color = vcl::clBlack;
        FormCanvas->Pen.Style = vcl::psSolid;
    }
}

void PlotCanvas::SetBottomMargin(int pixels) {
    BottomMargin = pixels;
}

int PlotCanvas::SetPenWidth(int width) {
    if (FormCanvas == nullptr)
        return 0;
    const int previous = FormCanvas->Pen.Width;
    FormCanvas->Pen.Width = width;
    return previous;
}

void PlotCanvas::SetPenColor(vcl::TColor colour) {
    if (OwnerForm == nullptr)
        return;
    vcl::TCanvas* canvas = OwnerForm->Canvas();
    // The strip's background follows the theme, so a colour chosen for a light window can
    // vanish on a dark one. The curve and the bars carry the figure and must stand out by
    // 4.5:1, the red marker only points at the threshold and needs 3:1. In a light theme both
    // already do and are drawn exactly as asked.
    const QColor background = vcl::ColorToQColor(canvas->Brush.Color);
    const QColor wanted = vcl::ColorToQColor(colour);
    const double minimum = colour == vcl::clRed ? 3.0 : 4.5;
    QColor drawn = vcl::LegibleOn(wanted, background, minimum);
    // Black stands for the text colour: a dark theme's own text colour is the natural stand-in
    // where it is legible.
    const QColor text = vcl::ColorToQColor(vcl::clWindowText);
    if (drawn != wanted && colour == vcl::clBlack &&
        vcl::ContrastRatio(text, background) >= minimum)
        drawn = text;
    canvas->Pen.Color = drawn == wanted ? colour : vcl::QColorToColor(drawn);
}

core::Device PlotCanvas::ClientDevice() const {
    if (OwnerForm == nullptr)
        return {};
    const vcl::TRect client = OwnerForm->ClientRect();
    // The margin is subtracted as integers; a hostile margin must not overflow an int.
    const long long bottom = static_cast<long long>(client.Bottom) - BottomMargin;
    return {static_cast<double>(client.Left), static_cast<double>(client.Top),
            static_cast<double>(client.Right), static_cast<double>(bottom)};
}

void PlotCanvas::SetWorld(double xmin, double ymin, double xmax, double ymax) {
    const core::World world{xmin, ymin, xmax, ymax};
    if (OwnerForm == nullptr)
        Mapping.SetWindow(world);
    else
        Mapping.SetWorld(world, ClientDevice());
}

int PlotCanvas::PixelX(double x) const noexcept {
    return Mapping.PixelX(x);
}

int PlotCanvas::PixelY(double y) const noexcept {
    return Mapping.PixelY(y);
}

void PlotCanvas::Line(double x1, double y1, double x2, double y2) {
    Mapping.Line(Sink, x1, y1, x2, y2);
}

void PlotCanvas::PlotTo(double x, double y, bool draw) {
    Mapping.PlotTo(Sink, x, y, draw);
}

void PlotCanvas::PlotFunction(double x1, double x2, Function f, int steps) {
    Mapping.PlotFunction(Sink, x1, x2, f, steps);
}

void PlotCanvas::FormSink::MoveTo(int x, int y) {
    if (Canvas != nullptr)
        Canvas->MoveTo(x, y);
}

void PlotCanvas::FormSink::LineTo(int x, int y) {
    if (Canvas != nullptr)
        Canvas->LineTo(x, y);
}
