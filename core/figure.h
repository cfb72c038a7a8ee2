// The page's picture of a calculation: the drawing at the device the caller names (its size in
// device pixels and its pixel ratio), with an x axis and its ticks, the threshold's value at the
// marker and the report's areas shaded. Its elements are the window's (picture.h) as far as the
// window's drawing got: the window's mapping decides the outcome, this one only draws it again
// at another size, and never faults itself.
//
// Coordinates are the device's pixels from its top-left corner, with fractions. Colours are
// roles (a tint for an area, a pen for a line) that the front end colours; texts come with their
// anchor, alignment and size, in the front end's own font.
#pragma once

#include "calculation.h"
#include "picture.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A canvas in device pixels and its device-pixel ratio (device pixels per CSS pixel).
struct FigureDevice {
    int width = 0, height = 0;
    double ratio = 1;
};

// The devices a picture may be asked for: no screen is larger, no ratio beyond these.
inline constexpr int MaxFigureSide = 16384;
inline constexpr double MinFigureRatio = 0.25;
inline constexpr double MaxFigureRatio = 8;

// The areas' tints: the report's P(X < x) and P(X > x), or an interval's inside and outside.
enum class Tint { Below, Above, Between, Outside };
// The lines' pens: the bars take their area's, the threshold's bar the marker's.
enum class FigurePen { Curve, Marker, Below, Above, Between, Outside, Axis };
// How a stroke ends: round (lines of the curve and the axis) or square-cut (bars).
enum class Cap { Round, Butt };
enum class TextRole { Tick, Threshold, Arrow };
enum class Align { Left, Center, Right };
enum class Baseline { Top, Middle, Bottom };

struct Point {
    double x = 0, y = 0;
};

struct Label {
    TextRole role = TextRole::Tick;
    std::string text; // UTF-8, the user's separator
    Point at;         // the anchor: the alignment's side of the text, on its baseline
    Align align = Align::Center;
    Baseline baseline = Baseline::Top;
    double size = 0; // the font's size in device pixels
};

// Where the picture goes, in drawing order.
class FigureSink {
public:
    virtual ~FigureSink() = default;
    // A closed polygon.
    virtual void Fill(Tint tint, const std::vector<Point>& points) = 0;
    // A polyline of at least two points, `width` device pixels wide, round joins.
    virtual void Stroke(FigurePen pen, double width, Cap cap, const std::vector<Point>& points) = 0;
    virtual void Text(const Label& text) = 0;
};

struct FigureItem {
    enum class Kind { Fill, Stroke, Text };
    Kind kind = Kind::Fill;
    Tint tint = Tint::Below;
    FigurePen pen = FigurePen::Curve;
    double width = 0;
    Cap cap = Cap::Round;
    std::vector<Point> points;
    Label text;
};

// A sink that keeps what it is handed.
class FigureRecorder : public FigureSink {
public:
    void Fill(Tint tint, const std::vector<Point>& points) override;
    void Stroke(FigurePen pen, double width, Cap cap, const std::vector<Point>& points) override;
    void Text(const Label& text) override;
    const std::vector<FigureItem>& Items() const { return items_; }

private:
    std::vector<FigureItem> items_;
};

// An interval [from, to] shaded as one area (Tint::Between, its bars Between) with the rest
// lighter (Outside), a marker at each end, in place of the threshold's two areas.
struct Interval {
    double from = 0, to = 0;
};

// Where the threshold's marker stands: in the view, or beyond its left or right edge, where an
// arrow carries its value.
enum class MarkerPlace { InView, Left, Right };

// What the picture shows, for its description (report.h): the axis's range with the ticks'
// decimals, where the marker stands, and what is shaded.
struct FigureView {
    bool axis = false; // false: a picture cut short by a fault, without axis or shading
    double from = 0, to = 0;
    int decimals = 0;
    std::vector<double> ticks;
    MarkerPlace marker = MarkerPlace::InView;
    bool bars = false;
    bool markerBar = false; // the threshold's bar is among the bars drawn
};

// Draws the page's picture of `result` after the window's drawing at the reference device
// (DrawPicture on WindowDevice), whose elements are `drawn`: complete, with the axis, the texts
// and the shading (and, for a threshold beyond all the bars, the bars the window leaves out);
// cut short by a fault, the same elements as the window had drawn, nothing more. Throws nothing
// but std::bad_alloc.
FigureView DrawFigure(const Result& result, const DrawnElements& drawn, const FigureDevice& device,
                      FigureSink& sink, std::string_view separator,
                      const Interval* interval = nullptr);

// The swatch of each report panel: the role whose colour its figure's area or bar has. The
// curves' "2*" is twice the smaller tail, so it takes that tail's tint; the bars' "=" is the
// threshold's bar, the marker's.
enum class Swatch { Below, Above, Marker, Between, Outside };
std::array<Swatch, 3> PanelTints(const Result& result);

} // namespace core
