// The form canvas: a pen, a brush and the three drawing calls the program uses, drawn into an
// image the owning widget paints under its child controls.
#pragma once

#include <QImage>

#include <cstdint>

class QFrame;
class QPainter;
class QWidget;

namespace vcl {

// 0x00BBGGRR as the class library stores colours; values with the top bit set name a system
// colour (low byte: the system colour index).
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindowText = 0x80000008;

enum TPenStyle { psSolid };

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

struct TPen {
    int Width = 1;
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clBtnFace;
};

// The Qt colour a TColor stands for (system colours through the application palette).
QColor ColorToQColor(TColor color);
// The TColor of an opaque Qt colour.
TColor QColorToColor(const QColor& color);

// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21).
double RelativeLuminance(const QColor& color);
double ContrastRatio(const QColor& a, const QColor& b);

// wanted itself where it stands out from background by at least minimumRatio; otherwise
// wanted moved towards white (on a dark background) or black (on a light one) just far
// enough to reach the ratio. Themes differ: a colour chosen for a light window may vanish on
// a dark one.
QColor LegibleOn(const QColor& wanted, const QColor& background, double minimumRatio);

// Draws frame's panel bevel (QFrame::Panel, raised or sunken) on whole device pixels. The
// style draws it in logical pixels, which at a fractional scale (1.25, 1.5) can land between
// device rows: an edge is then cut or lost. painter paints on frame.
void DrawPanelBevel(QPainter& painter, const QFrame& frame);
// Has a frame without contents (a QFrame panel) drawn by DrawPanelBevel from now on.
void KeepPanelFrameCrisp(QFrame* frame);

// Keeps widget's text (WindowText) in wanted, made legible on the widget's own background
// and made again whenever the palette or the theme changes.
void KeepTextLegible(QWidget* widget, const QColor& wanted, double minimumRatio);

class TCanvas {
public:
    // owner is repainted after every change of the image; it may be null (tests).
    explicit TCanvas(QWidget* owner = nullptr);

    TPen Pen;
    TBrush Brush;

    // Gives the image the size of the client area (logical pixels) at the device pixel ratio,
    // filled with the brush colour. Called by the form when it is shown or resized.
    void SetSize(int width, int height, qreal devicePixelRatio = 1.0);

    // Fills rect with Brush.Color.
    void FillRect(const TRect& rect);
    // Moves the current position; draws nothing.
    void MoveTo(int x, int y);
    // Draws from the current position to (x, y) with the pen (round ends, no antialiasing, the
    // end point included as the pen's width covers it) and makes (x, y) current. A segment of
    // length zero draws nothing. Coordinates far outside the image are clipped here, so any
    // integer pair is safe.
    void LineTo(int x, int y);

    int PenPosX() const { return penX_; }
    int PenPosY() const { return penY_; }

    // The drawn image (device pixels; devicePixelRatio() tells the scale).
    const QImage& Image() const { return image_; }
    // The colour at a logical pixel, read back from the image (for tests and copying).
    QColor PixelAt(int x, int y) const;

private:
    QWidget* owner_;
    QImage image_;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace vcl
