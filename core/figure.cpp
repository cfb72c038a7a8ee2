#include "figure.h"

#include "fixedtext.h"
#include "fpu.h"
#include "report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace core {

void FigureRecorder::Fill(Tint tint, const std::vector<Point>& points) {
    FigureItem item;
    item.kind = FigureItem::Kind::Fill;
    item.tint = tint;
    item.points = points;
    items_.push_back(std::move(item));
}

void FigureRecorder::Stroke(FigurePen pen, double width, Cap cap,
                            const std::vector<Point>& points) {
    FigureItem item;
    item.kind = FigureItem::Kind::Stroke;
    item.pen = pen;
    item.width = width;
    item.cap = cap;
    item.points = points;
    items_.push_back(std::move(item));
}

void FigureRecorder::Text(const Label& text) {
    FigureItem item;
    item.kind = FigureItem::Kind::Text;
    item.text = text;
    items_.push_back(std::move(item));
}

std::array<Swatch, 3> PanelTints(const Result& result) {
    if (result.distribution != nullptr && result.distribution->shape == Shape::Bars)
        return {Swatch::Below, Swatch::Marker, Swatch::Above};
    // Begin doubles the upper tail where the two are equal.
    const Figures& f = result.figures;
    return {Swatch::Below, f.lower >= f.upper ? Swatch::Above : Swatch::Below, Swatch::Above};
}

namespace {

// All of this is plain double arithmetic outside any floating-point step: the window's drawing
// has decided the outcome, and nothing here may change it. Every coordinate handed on is finite.

bool Finite(double x) {
    return std::isfinite(x);
}

// Where the plot lies in the device and the sizes of its texts, in device pixels: a band above
// for the threshold's value, one below for the ticks and their numbers, a margin at the sides
// for a number centred on the first or last tick.
struct Frame {
    double width = 0, height = 0;
    double left = 0, right = 0, top = 0, bottom = 0;
    double unit = 1; // a CSS pixel in device pixels, less on a canvas too low for the bands
    double tickSize = 0, labelSize = 0, tickLength = 0;
};

Frame MakeFrame(const FigureDevice& device) {
    Frame f;
    f.width = device.width;
    f.height = device.height;
    double unit = device.ratio;
    // Bands in CSS pixels: the threshold's value (13 px) over a gap, the ticks (12 px numbers).
    const double bands = 6 + 13 * 1.25 + 5 + 3 + 12 * 1.25 + 4;
    if (bands * unit > f.height / 2)
        unit = f.height / 2 / bands;
    f.unit = unit;
    f.labelSize = 13 * unit;
    f.tickSize = 12 * unit;
    f.tickLength = 5 * unit;
    f.top = (6 + 13 * 1.25) * unit;
    f.bottom = f.height - (3 + 12 * 1.25 + 4) * unit - f.tickLength;
    double side = 14 * device.ratio;
    if (side > f.width / 8)
        side = f.width / 8;
    f.left = side;
    f.right = f.width - side;
    return f;
}

// The world shown: [x0, x1] across the plot, [0, yTop] up it.
struct View {
    double x0 = 0, x1 = 1, yTop = 1;
};

// A span the plot can show: finite, increasing, and wide enough for the doubles to tell a few
// points apart in it (far from 0 they may be coarse, as the window's are).
bool Usable(double x0, double x1) {
    if (!Finite(x0) || !Finite(x1) || !(x1 > x0) || !Finite(x1 - x0))
        return false;
    const double quarter = (x1 - x0) / 4;
    return x0 + quarter > x0 && x1 - quarter < x1;
}

class Mapping {
public:
    Mapping(const Frame& frame, const View& view)
        : frame_(frame), view_(view), xScale_((frame.right - frame.left) / (view.x1 - view.x0)),
          yScale_((frame.bottom - frame.top) / view.yTop) {}

    // Far outside the device a coordinate only has to stay finite and on its side.
    double X(double x) const {
        const double px = frame_.left + (x - view_.x0) * xScale_;
        if (std::isnan(px))
            return frame_.left;
        return std::clamp(px, -4 * frame_.width - 1000, 5 * frame_.width + 1000);
    }
    // A density or probability: not a number at the axis; one above the view leaves the device
    // through its top (a density without bound at the curve's end), none rises above the plot.
    double Y(double y) const {
        const double py = frame_.bottom - y * yScale_;
        if (std::isnan(py))
            return frame_.bottom;
        return std::clamp(py, -frame_.height, frame_.bottom);
    }
    double XScale() const { return xScale_; }

private:
    Frame frame_;
    View view_;
    double xScale_, yScale_;
};

struct Sample {
    double x = 0, y = 0; // world
};

// A text's width in device pixels, guessed from its characters (UTF-8 continuation bytes not
// counted): a digit is about 0.6 of the font's size.
double TextWidth(const std::string& text, double size) {
    int characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    return characters * 0.6 * size;
}

// A text centred on x, moved to a side-aligned one where it would cross the device's edge.
Label Placed(TextRole role, std::string text, double x, double y, Baseline baseline, double size,
             double deviceWidth) {
    Label t;
    t.role = role;
    t.at = {x, y};
    t.baseline = baseline;
    t.size = size;
    const double half = TextWidth(text, size) / 2;
    if (x - half < 0) {
        t.align = Align::Left;
        t.at.x = 0;
    } else if (x + half > deviceWidth) {
        t.align = Align::Right;
        t.at.x = deviceWidth;
    } else {
        t.align = Align::Center;
    }
    t.text = std::move(text);
    return t;
}

// Ticks at 1, 2 or 5 times a power of ten over [x0, x1], as d3-scale chooses them: the values,
// and the decimals their step needs.
struct Ticks {
    std::vector<double> values;
    int decimals = 0;
    double step = 0;
};

// A step of factor (1, 2 or 5) times 10^power.
struct Step {
    int factor = 1, power = 0;
    Step Larger() const {
        return factor == 1 ? Step{2, power} : factor == 2 ? Step{5, power} : Step{1, power + 1};
    }
};

// The step that gives about `count` ticks over [x0, x1].
Step NiceStep(double x0, double x1, int count) {
    const double raw = (x1 - x0) / count;
    const int power = static_cast<int>(std::floor(std::log10(raw)));
    const double error = raw / std::pow(10.0, power);
    if (error >= std::sqrt(50.0))
        return {1, power + 1};
    return {error >= std::sqrt(10.0) ? 5 : error >= std::sqrt(2.0) ? 2 : 1, power};
}

// A tick's number with the user's separator: with its step's decimals, or, for a step so fine
// or values so large that fixed point would write dozens of digits, in as many significant
// digits as tell the ticks apart.
std::string TickText(double value, const Ticks& ticks, std::string_view separator) {
    const double magnitude =
        std::max(std::fabs(ticks.values.front()), std::fabs(ticks.values.back()));
    if (ticks.decimals <= 9 && magnitude < 1e15)
        return FigureText(value, ticks.decimals, separator);
    const double digits = std::ceil(std::log10(magnitude / ticks.step)) + 1;
    return NumberText(value, separator, static_cast<int>(std::clamp(digits, 1.0, 17.0)));
}

Ticks TicksAt(double x0, double x1, Step step) {
    Ticks ticks;
    // A step below 1 is written as a division by its inverse, which keeps 0.1 * 3 from giving
    // 0.30000000000000004.
    const bool inverse = step.power < 0;
    const double scale = inverse ? std::pow(10.0, -step.power) / step.factor
                                 : step.factor * std::pow(10.0, step.power);
    const double first = inverse ? std::ceil(x0 * scale) : std::ceil(x0 / scale);
    const double last = inverse ? std::floor(x1 * scale) : std::floor(x1 / scale);
    if (!Finite(first) || !Finite(last) || last - first > 100)
        return ticks;
    // Far from 0 a count may be too large for its next whole number: no tick twice.
    for (int k = 0; k <= static_cast<int>(last - first); ++k) {
        const double value = inverse ? (first + k) / scale : (first + k) * scale;
        if (ticks.values.empty() || value > ticks.values.back())
            ticks.values.push_back(value);
    }
    // 0.5 needs one decimal, 0.25 never comes: a step's decimals are its power's.
    ticks.decimals = inverse ? -step.power : 0;
    ticks.step = inverse ? 1 / scale : scale;
    return ticks;
}

class Drawing {
public:
    Drawing(const Result& result, const DrawnElements& drawn, const FigureDevice& device,
            FigureSink& sink, std::string_view separator, const Interval* interval)
        : result_(result), drawn_(drawn), frame_(MakeFrame(device)), sink_(sink),
          separator_(separator), interval_(interval),
          bars_(result.distribution != nullptr && result.distribution->shape == Shape::Bars) {}

    FigureView Draw() {
        view_.bars = bars_;
        view_.axis = drawn_.complete;
        ChooseView();
        if (bars_)
            DrawBars();
        else
            DrawCurve();
        return view_;
    }

private:
    double Unit() const { return frame_.unit; }

    // The markers' positions: the threshold (a bar's whole number), or the interval's ends.
    std::vector<double> Markers() const {
        if (interval_ != nullptr)
            return {interval_->from, interval_->to};
        return {bars_ ? static_cast<double>(Trunc(result_.threshold)) : result_.threshold};
    }

    void ChooseView() {
        const World& w = result_.world;
        // Half a bar's spacing beyond the first and last bar, so that a wide bar stays inside.
        double x0 = bars_ ? w.xmin - 0.55 : w.xmin;
        double x1 = bars_ ? w.xmax + 0.55 : w.xmax;
        if (!Usable(x0, x1)) {
            const double t = Markers().front();
            x0 = t - 1;
            x1 = t + 1;
            if (!Usable(x0, x1)) {
                x0 = 0;
                x1 = 1;
            }
        }
        if (drawn_.complete) {
            // A marker outside widens the view up to twice its width; beyond that an arrow at
            // the edge carries its value.
            const double span = x1 - x0;
            double lo = x0, hi = x1;
            for (const double m : Markers()) {
                if (!Finite(m))
                    continue;
                const double pad = span * (bars_ ? 0.02 : 0.05) + (bars_ ? 0.6 : 0);
                if (m < lo && (std::max(hi, m + pad) - (m - pad)) <= 2 * span)
                    lo = m - pad;
                if (m > hi && (m + pad - std::min(lo, m - pad)) <= 2 * span)
                    hi = m + pad;
            }
            if (Usable(lo, hi)) {
                x0 = lo;
                x1 = hi;
            }
        }
        view_.from = x0;
        view_.to = x1;
        viewWorld_.x0 = x0;
        viewWorld_.x1 = x1;
    }

    void SetHeight(double peak) {
        viewWorld_.yTop = peak > 0 && Finite(peak * 1.15) ? peak * 1.15 : 1;
    }

    Mapping Map() const { return Mapping(frame_, viewWorld_); }

    // ---- The axis and its texts ----------------------------------------------------------

    void DrawAxis(const Mapping& map) {
        const double u = Unit();
        sink_.Stroke(FigurePen::Axis, u, Cap::Butt,
                     {{frame_.left, frame_.bottom}, {frame_.right, frame_.bottom}});
        // The finest step whose ticks lie 50 CSS pixels apart at least and whose numbers do
        // not touch, and never fewer than two ticks where the view allows them.
        const double span = viewWorld_.x1 - viewWorld_.x0;
        const double cssWidth = (frame_.right - frame_.left) / frame_.unit;
        Ticks ticks;
        if (span > 0 && Finite(span) && cssWidth > 0) {
            Step step = NiceStep(viewWorld_.x0, viewWorld_.x1,
                                 static_cast<int>(std::clamp(cssWidth / 25, 2.0, 100.0)));
            if (bars_ && step.power < 0)
                step = {1, 0};
            for (int tries = 0; tries < 40; ++tries, step = step.Larger()) {
                Ticks next = TicksAt(viewWorld_.x0, viewWorld_.x1, step);
                if (next.values.size() < 2 && !ticks.values.empty())
                    break;
                ticks = std::move(next);
                double widest = 0;
                for (const double v : ticks.values)
                    widest = std::max(widest,
                                      TextWidth(TickText(v, ticks, separator_), frame_.tickSize));
                const double apart = ticks.step * map.XScale();
                if (apart >= 50 * u && apart >= widest + 10 * u)
                    break;
            }
        }
        view_.decimals = ticks.decimals;
        view_.ticks = ticks.values;
        for (const double v : ticks.values) {
            const double x = map.X(v);
            sink_.Stroke(FigurePen::Axis, u, Cap::Butt,
                         {{x, frame_.bottom}, {x, frame_.bottom + frame_.tickLength}});
        }
        for (const double v : ticks.values)
            sink_.Text(Placed(TextRole::Tick, TickText(v, ticks, separator_), map.X(v),
                              frame_.bottom + frame_.tickLength + 3 * u, Baseline::Top,
                              frame_.tickSize, frame_.width));
    }

    // The value of a marker at m: the threshold as the report reads it, or an interval's end.
    std::string MarkerText(double m) const {
        if (interval_ == nullptr)
            return ThresholdText(result_, separator_);
        return NumberText(m, separator_);
    }

    // A marker outside the view: an arrow at that edge, its value beside it. Returns false for
    // a marker in the view.
    bool DrawArrow(double m) {
        const double u = Unit();
        const bool left = m<viewWorld_.x0, right = m> viewWorld_.x1;
        if (!left && !right)
            return false;
        view_.marker = left ? MarkerPlace::Left : MarkerPlace::Right;
        const double y = frame_.top + 10 * u;
        const double edge = left ? frame_.left : frame_.right;
        const double toward = left ? 1 : -1; // into the plot
        sink_.Stroke(FigurePen::Marker, 2 * u, Cap::Round,
                     {{edge + toward * 18 * u, y}, {edge, y}});
        sink_.Stroke(
            FigurePen::Marker, 2 * u, Cap::Round,
            {{edge + toward * 7 * u, y - 6 * u}, {edge, y}, {edge + toward * 7 * u, y + 6 * u}});
        Label t;
        t.role = TextRole::Arrow;
        t.text = MarkerText(m);
        t.at = {edge + toward * 22 * u, y};
        t.align = left ? Align::Left : Align::Right;
        t.baseline = Baseline::Middle;
        t.size = frame_.labelSize;
        sink_.Text(t);
        return true;
    }

    // The marker's line over the whole plot and its value above it.
    void DrawMarkerLine(const Mapping& map, double m, double width) {
        const double x = map.X(m);
        sink_.Stroke(FigurePen::Marker, width, Cap::Butt, {{x, frame_.bottom}, {x, frame_.top}});
        MarkerLabel(x, frame_.top);
    }

    void MarkerLabel(double x, double top) {
        sink_.Text(Placed(TextRole::Threshold, MarkerText(markerAt_), x, top - 4 * Unit(),
                          Baseline::Bottom, frame_.labelSize, frame_.width));
    }

    // ---- A curve --------------------------------------------------------------------------

    void DrawCurve() {
        const Curve& c = result_.curve;
        const bool any = drawn_.curvePoints > 0 && c.density != nullptr;
        double lo = std::max(viewWorld_.x0, c.lowest);
        double hi = viewWorld_.x1;
        if (any && !drawn_.curveClosed)
            hi = std::min(hi, drawn_.curveTo);
        // Samples at least one device pixel apart, each marker's x among them exactly.
        std::vector<Sample> samples;
        if (any && lo <= hi) {
            const int steps =
                static_cast<int>(std::clamp(std::ceil(frame_.right - frame_.left),
                                            double(strip::CurveSteps), double(MaxFigureSide)));
            std::vector<double> xs;
            xs.reserve(static_cast<std::size_t>(steps) + 3);
            for (int i = 0; i <= steps; ++i)
                xs.push_back(i == steps ? hi : lo + (hi - lo) * i / steps);
            if (drawn_.complete)
                for (const double m : Markers())
                    if (m > lo && m < hi)
                        xs.push_back(m);
            std::sort(xs.begin(), xs.end());
            xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
            samples.reserve(xs.size());
            for (const double x : xs)
                samples.push_back({x, c.density(x)});
        }
        // The view's height from the curve away from its ends, where a density may grow
        // without bound (chi-square and F with few degrees of freedom).
        double peak = 0;
        const std::size_t n = samples.size();
        for (std::size_t i = n / 50; i + n / 50 < n; ++i)
            if (Finite(samples[i].y))
                peak = std::max(peak, samples[i].y);
        SetHeight(peak);
        const Mapping map = Map();

        if (drawn_.complete)
            DrawAreas(map, samples);
        if (view_.axis)
            DrawAxis(map);
        if (n >= 2) {
            std::vector<Point> line;
            line.reserve(n);
            for (const Sample& s : samples)
                line.push_back({map.X(s.x), map.Y(s.y)});
            sink_.Stroke(FigurePen::Curve, 2 * Unit(), Cap::Round, line);
        }
        if (drawn_.zeroLine && 0 >= viewWorld_.x0 && 0 <= viewWorld_.x1) {
            const double x = map.X(0);
            sink_.Stroke(FigurePen::Axis, Unit(), Cap::Butt,
                         {{x, frame_.bottom}, {x, std::max(map.Y(c.lineHeight), frame_.top)}});
        }
        if (!drawn_.complete)
            return;
        for (const double m : Markers()) {
            markerAt_ = m;
            if (!DrawArrow(m))
                DrawMarkerLine(map, m, 2 * Unit());
        }
    }

    // The areas under the curve on either side of the threshold (or inside and outside an
    // interval), each closed down to the axis; neighbours share the point at their border.
    void DrawAreas(const Mapping& map, const std::vector<Sample>& samples) {
        if (samples.size() < 2)
            return;
        const double inf = std::numeric_limits<double>::infinity();
        if (interval_ != nullptr) {
            const double a = std::min(interval_->from, interval_->to);
            const double b = std::max(interval_->from, interval_->to);
            Area(map, samples, -inf, a, Tint::Outside);
            Area(map, samples, a, b, Tint::Between);
            Area(map, samples, b, inf, Tint::Outside);
            return;
        }
        const double t = result_.threshold;
        Area(map, samples, -inf, t, Tint::Below);
        Area(map, samples, t, inf, Tint::Above);
    }

    void Area(const Mapping& map, const std::vector<Sample>& samples, double from, double to,
              Tint tint) {
        std::vector<Point> polygon;
        for (const Sample& s : samples)
            if (s.x >= from && s.x <= to)
                polygon.push_back({map.X(s.x), map.Y(s.y)});
        if (polygon.size() < 2)
            return;
        const double right = polygon.back().x, left = polygon.front().x;
        polygon.push_back({right, frame_.bottom});
        polygon.push_back({left, frame_.bottom});
        sink_.Fill(tint, polygon);
    }

    // ---- Bars -----------------------------------------------------------------------------

    FigurePen BarPen(long long i, long long k) const {
        if (interval_ != nullptr) {
            const double a = std::min(interval_->from, interval_->to);
            const double b = std::max(interval_->from, interval_->to);
            const double x = static_cast<double>(i);
            return x >= a && x <= b ? FigurePen::Between : FigurePen::Outside;
        }
        return i < k ? FigurePen::Below : i > k ? FigurePen::Above : FigurePen::Marker;
    }

    struct Column {
        double x = 0, top = 0; // device
        FigurePen pen = FigurePen::Below;
    };

    // The bars of a threshold beyond them all, which the window does not draw (the figures are
    // 0 and 1 without a walk): walked here, so that the picture shows what P(X < x) = 1 or
    // P(X > x) = 1 counts. A long walk is left out rather than made to wait for; a fault of its
    // own arithmetic, which the window never met, leaves the bars out too.
    std::vector<Bar> BarsBeyond() const {
        std::vector<Bar> bars;
        if (!drawn_.complete || !drawn_.bars.empty())
            return bars;
        constexpr std::size_t most = 100000;
        try {
            Input in = result_.input;
            in.threshold = 0;
            Result r = Begin(*result_.distribution, in);
            const std::unique_ptr<BarWalk> walk = Complete(r);
            Bar bar;
            while (walk != nullptr && walk->Next(bar)) {
                if (bars.size() == most || bar.last > bar.first)
                    return {};
                bars.push_back(bar);
            }
        } catch (const EMathError&) {
            return {};
        }
        return bars;
    }

    void DrawBars() {
        const long long k = Trunc(result_.threshold);
        const std::vector<Bar> beyond = BarsBeyond();
        const std::vector<Bar>& drawnBars = beyond.empty() ? drawn_.bars : beyond;
        double peak = 0;
        for (const Bar& b : drawnBars)
            if (Finite(b.prob))
                peak = std::max(peak, b.prob);
        SetHeight(peak);
        const Mapping map = Map();
        if (view_.axis)
            DrawAxis(map);

        const double spacing = map.XScale();
        const double width = std::clamp(spacing * 0.6, 1.0, 28 * Unit());
        // Bars closer than a device pixel share one: the tallest of a pen stands for them all,
        // so that a long walk gives at most a few bars a pixel.
        std::vector<Column> columns;
        double markerTop = frame_.bottom;
        const auto add = [&](long long i, double prob) {
            const FigurePen pen = BarPen(i, k);
            const double x = map.X(static_cast<double>(i));
            const double top = std::isnan(prob) ? frame_.top : std::max(map.Y(prob), frame_.top);
            if (interval_ == nullptr && i == k) {
                view_.markerBar = true;
                markerTop = top;
            }
            if (!columns.empty() && columns.back().pen == pen &&
                std::floor(columns.back().x) == std::floor(x)) {
                columns.back().top = std::min(columns.back().top, top);
                return;
            }
            columns.push_back({x, top, pen});
        };
        for (const Bar& b : drawnBars) {
            if (b.last == b.first) {
                add(b.first, b.prob);
                continue;
            }
            // A run of bars without a figure: about one a device pixel, its last and the
            // threshold's among them.
            const double span = static_cast<double>(b.last - b.first);
            const double pixels = std::clamp(std::ceil(span * spacing), 1.0, 1e6);
            const auto every = std::max(1LL, static_cast<long long>(std::ceil(span / pixels)));
            std::vector<long long> values;
            for (long long i = b.first; i <= b.last; i += every)
                values.push_back(i);
            values.push_back(b.last);
            if (k >= b.first && k <= b.last)
                values.push_back(k);
            std::sort(values.begin(), values.end());
            values.erase(std::unique(values.begin(), values.end()), values.end());
            for (const long long i : values)
                add(i, b.prob);
        }
        // A bar lower than a twentieth of a device pixel shows nothing: the long tails of a
        // large n would only fill the answer.
        for (const Column& c : columns)
            if (frame_.bottom - c.top >= 0.05 || c.pen == FigurePen::Marker)
                sink_.Stroke(c.pen, width, Cap::Butt, {{c.x, frame_.bottom}, {c.x, c.top}});
        if (!drawn_.complete)
            return;
        for (const double m : Markers()) {
            markerAt_ = m;
            if (DrawArrow(m))
                continue;
            if (interval_ == nullptr && view_.markerBar)
                MarkerLabel(map.X(m), markerTop);
            else
                DrawMarkerLine(map, m, std::min(width, 2 * Unit()));
        }
    }

    const Result& result_;
    const DrawnElements& drawn_;
    Frame frame_;
    FigureSink& sink_;
    std::string_view separator_;
    const Interval* interval_;
    bool bars_;
    View viewWorld_;
    FigureView view_;
    double markerAt_ = 0;
};

} // namespace

FigureView DrawFigure(const Result& result, const DrawnElements& drawn, const FigureDevice& device,
                      FigureSink& sink, std::string_view separator, const Interval* interval) {
    return Drawing(result, drawn, device, sink, separator, interval).Draw();
}

} // namespace core
