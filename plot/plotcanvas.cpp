#include "plotcanvas.h"

#include "core/fpu.h"
#include "vcl/sysutils.h"

// Every operation splits into numeric steps and canvas calls made outside them: the arithmetic
// must raise the class library's floating-point errors, and what Qt does while it paints is
// none of the command's business.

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

void PlotCanvas::SetWorld(double xmin, double ymin, double xmax, double ymax) {
    XMin = xmin;
    YMin = ymin;
    XMax = xmax;
    YMax = ymax;
    if (OwnerForm == nullptr)
        return;
    const vcl::TRect client = OwnerForm->ClientRect();
    // The margin is subtracted as integers; a hostile margin must not overflow an int.
    const long long bottom = static_cast<long long>(client.Bottom) - BottomMargin;
    DevLeft = client.Left;
    DevTop = client.Top;
    DevRight = client.Right;
    DevBottom = static_cast<double>(bottom);
    // A scale is stored only once it is sound: a fault leaves the previous one.
    XScale = core::FpuValue([&] { return (DevRight - DevLeft) / (XMax - XMin); });
    YScale = core::FpuValue([&] { return (DevBottom - DevTop) / (YMax - YMin); });
}

int PlotCanvas::PixelX(double x) const noexcept {
    return core::Trunc((x - XMin) * XScale + DevLeft);
}

int PlotCanvas::PixelY(double y) const noexcept {
    return core::Trunc(DevBottom - (y - YMin) * YScale);
}

void PlotCanvas::Line(double x1, double y1, double x2, double y2) {
    int px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    core::FpuStep([&] {
        px1 = PixelX(x1);
        py1 = PixelY(y1);
        px2 = PixelX(x2);
        py2 = PixelY(y2);
    });
    if (FormCanvas == nullptr)
        return;
    FormCanvas->MoveTo(px1, py1);
    FormCanvas->LineTo(px2, py2);
}

void PlotCanvas::PlotTo(double x, double y, bool draw) {
    int px = 0, py = 0;
    core::FpuStep([&] {
        px = PixelX(x);
        py = PixelY(y);
    });
    if (FormCanvas == nullptr)
        return;
    if (draw)
        FormCanvas->LineTo(px, py);
    else
        FormCanvas->MoveTo(px, py);
}

void PlotCanvas::PlotFunction(double x1, double x2, Function f, int steps) {
    // A count of 0 or less has no step width: only the two end points are drawn.
    const bool stepping = steps > 0;
    double dx = 0;
    double x = x1;
    int px = 0, py = 0;
    core::FpuStep([&] {
        if (stepping)
            dx = (x2 - x1) / steps;
        const double y = f(x);
        px = PixelX(x);
        py = PixelY(y);
    });
    if (FormCanvas != nullptr)
        FormCanvas->MoveTo(px, py);

    bool inside = stepping;
    while (inside) {
        core::FpuStep([&] {
            const double next = x + dx;
            // x must move forward to ever reach x2: a step too small to change it (a tiny
            // width far from 0) or one that goes backward ends the graph with the closing
            // point instead of looping without end.
            inside = next < x2 && next > x;
            if (!inside)
                return;
            x = next;
            const double y = f(x);
            px = PixelX(x);
            py = PixelY(y);
        });
        if (inside && FormCanvas != nullptr)
            FormCanvas->LineTo(px, py);
    }

    core::FpuStep([&] {
        const double y = f(x2);
        px = PixelX(x2);
        py = PixelY(y);
    });
    if (FormCanvas != nullptr)
        FormCanvas->LineTo(px, py);
}
