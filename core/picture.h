// The picture of a calculation in pixels: where the strip lies in the window, how a world window
// maps onto it, and the drawing of a curve or of bars as moves and lines of a pen. The window
// draws them on its canvas, the web page strokes them as the binding hands them over; neither
// computes a pixel of its own.
//
// The mapping is the plotting object's arithmetic: every point is mapped inside a floating-point
// step (fpu.h), so a division by zero or an overflow ends the drawing where it happens, and
// what was handed to the sink before stays drawn.
#pragma once

#include "calculation.h"

#include <vector>

namespace core {

// The window's layout where the picture lives, stated once; the window's stored layout agrees
// (its tests hold it to these). All in pixels at a device-pixel ratio of 1.
namespace strip {
// The window's client area: the world window spans its width and its height down to the
// status bar.
inline constexpr int ClientWidth = 367;
inline constexpr int ClientHeight = 428;
// The status bar along the bottom: the plot's bottom margin.
inline constexpr int StatusBarHeight = 22;
// The strip is what the controls leave visible of the drawing: from the row below the
// threshold panel down to the status bar's first row (excluded), the whole width.
inline constexpr int Left = 0;
inline constexpr int Top = 288;
inline constexpr int Bottom = ClientHeight - StatusBarHeight;
inline constexpr int Width = ClientWidth;
inline constexpr int Height = Bottom - Top;
// The pen the curve, the marker and the bars are drawn with.
inline constexpr int PenWidth = 2;
// The steps a curve is plotted in.
inline constexpr int CurveSteps = 100;
} // namespace strip

// The pens: the curve and the bars, and the threshold's marker (its bar among the bars).
enum class Pen { Curve, Marker };

// Where the pixels go. Coordinates are the client area's; a line of length zero draws nothing.
class PixelSink {
public:
    virtual ~PixelSink() = default;
    virtual void SetPen(Pen pen) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
};

// The device rectangle a world window is mapped onto (client coordinates).
struct Device {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The window's device: its client area above the status bar.
inline constexpr Device WindowDevice{0, 0, strip::ClientWidth, strip::Bottom};

// What a drawing handed to its sink, element by element, in the world's coordinates: the page's
// picture (figure.h) draws the same elements at its own size, as far as this one got before a
// fault ended it.
struct DrawnElements {
    // The curve's points handed to the sink (0: none) and the world x of the last of them.
    int curvePoints = 0;
    double curveTo = 0;
    bool curveClosed = false; // its end point among them: the whole curve drawn
    bool zeroLine = false;
    bool marker = false;
    // The bars in drawing order; of a run of bars without a figure the span drawn so far.
    std::vector<Bar> bars;
    bool complete = false; // the drawing ran to its end (for the bars: the figures taken)
};

// A world window mapped onto a device rectangle, y growing upward, each point truncated to a
// whole pixel (Trunc).
class PixelMapping {
public:
    using Function = double (*)(double);

    // Stores the world window alone, the scales unchanged.
    void SetWindow(const World& world) { world_ = world; }
    // Stores the window and the device, then the scales, each in a step of its own: a fault
    // leaves the scale it would have replaced.
    void SetWorld(const World& world, const Device& device);

    // The pixel column / row of a world x / y. Bare arithmetic that may overflow: call it
    // inside a numeric step, as the drawing operations do.
    int PixelX(double x) const noexcept;
    int PixelY(double y) const noexcept;

    // Each maps its points in steps of their own and hands the pixels to the sink after each
    // step, so that what the sink does is never part of a step.
    void Line(PixelSink& sink, double x1, double y1, double x2, double y2) const;
    void PlotTo(PixelSink& sink, double x, double y, bool draw) const;
    // f from x1 to x2: x1, then on by (x2 - x1) / steps while below x2 and moving at all, then
    // x2 itself; with steps <= 0 the two ends alone.
    // `drawn`, where given, learns each point handed to the sink.
    void PlotFunction(PixelSink& sink, double x1, double x2, Function f, int steps,
                      DrawnElements* drawn = nullptr) const;

    const World& Window() const { return world_; }
    const Device& DeviceRect() const { return device_; }
    double XScale() const { return xScale_; }
    double YScale() const { return yScale_; }

private:
    World world_;
    Device device_;
    double xScale_ = 0, yScale_ = 0;
};

// Completes the calculation after the strip has been cleared (Complete), sets the world
// window on `device` and draws: a curve with its zero line and the marker, or the bars pulled
// from their walk one at a time (the threshold's with the marker's pen), whose figures it then
// takes into result. A run of bars without a figure (not a number) is drawn as the last bar of
// each pixel column it covers: they would all draw the same line there. A fault ends it where it
// happens. The pen is the marker's after a curve, the curve's after the bars. `drawn`, where
// given, learns each element once the sink has it.
void DrawPicture(Result& result, PixelMapping& mapping, const Device& device, PixelSink& sink,
                 int steps = strip::CurveSteps, DrawnElements* drawn = nullptr);

// What a drawing leaves: polylines in drawing order, each of one pen, no two following points
// equal. Client coordinates.
struct Stroke {
    Pen pen = Pen::Curve;
    std::vector<std::pair<int, int>> points;
};

// A sink that keeps the strokes, joining a line to the one before where it goes on from its
// end with the same pen, and leaving out what draws nothing (a line of length zero).
class PictureRecorder : public PixelSink {
public:
    void SetPen(Pen pen) override { pen_ = pen; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    const std::vector<Stroke>& Strokes() const { return strokes_; }

private:
    std::vector<Stroke> strokes_;
    Pen pen_ = Pen::Curve;
    int x_ = 0, y_ = 0;
    bool open_ = false; // the last stroke ends at (x_, y_) with pen_'s colour so far
};

} // namespace core
