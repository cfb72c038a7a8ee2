// The page's picture at several devices: where the marker stands against the axis's own
// numbers, the shaded areas meeting there, the ticks, the bars by side, and the inputs at the
// edges ending with the window's elements. Qt-free, so it runs in the checked build and in
// WebAssembly as well.
#include "core/calculation.h"
#include "core/figure.h"
#include "core/fpu.h"
#include "core/picture.h"
#include "core/report.h"
#include "stats/density.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using core::FigureItem;
using core::FigurePen;

core::Input Make(double threshold, double a, double b = 0, bool correlation = false) {
    core::Input in;
    in.threshold = threshold;
    in.parameters = {a, b};
    in.correlation = correlation;
    return in;
}

// The numeric unit's fatal exit as the front ends take it: a fault met earlier in the same step
// comes first (it is what the window shows), else the exit, which no case here reaches.
struct FatalExit {
    std::string message;
};

void ThrowFatal(const char* message) {
    core::RaiseFpuFault(core::PendingFpuFault());
    throw FatalExit{message};
}

// The window's drawing at its device, then the page's picture at `device`, as the binding runs
// them.
struct Drawn {
    core::Result result;
    std::vector<core::Stroke> strip;
    std::string fault; // of the window's drawing
    core::DrawnElements drawn;
    std::vector<FigureItem> items;
    core::FigureView view;
};

Drawn Draw(const char* key, const core::Input& in, const core::FigureDevice& device,
           const char* separator = ",", const core::Interval* interval = nullptr) {
    SetFatalErrorReporter(ThrowFatal);
    Drawn d;
    d.result = core::Begin(core::DistributionNamed(key), in);
    core::PictureRecorder strip;
    core::PixelMapping mapping;
    try {
        core::DrawPicture(d.result, mapping, core::WindowDevice, strip, core::strip::CurveSteps,
                          &d.drawn);
    } catch (const core::EMathError& e) {
        d.fault = e.what();
    }
    d.strip = strip.Strokes();
    core::FigureRecorder figure;
    d.view = core::DrawFigure(d.result, d.drawn, device, figure, separator, interval);
    d.items = figure.Items();
    return d;
}

const core::FigureDevice Devices[] = {
    {560, 280, 1}, {1120, 560, 2}, {1080, 720, 3}, {360, 240, 1.5}, {2400, 600, 2.5}};

std::string Name(const core::FigureDevice& d) {
    return std::to_string(d.width) + "x" + std::to_string(d.height) + " at " +
           std::to_string(d.ratio);
}

std::vector<const FigureItem*> Strokes(const Drawn& d, FigurePen pen) {
    std::vector<const FigureItem*> found;
    for (const FigureItem& item : d.items)
        if (item.kind == FigureItem::Kind::Stroke && item.pen == pen)
            found.push_back(&item);
    return found;
}

std::vector<const FigureItem*> Texts(const Drawn& d, core::TextRole role) {
    std::vector<const FigureItem*> found;
    for (const FigureItem& item : d.items)
        if (item.kind == FigureItem::Kind::Text && item.text.role == role)
            found.push_back(&item);
    return found;
}

const FigureItem* FillOf(const Drawn& d, core::Tint tint) {
    for (const FigureItem& item : d.items)
        if (item.kind == FigureItem::Kind::Fill && item.tint == tint)
            return &item;
    return nullptr;
}

// A tick's number as the user's separator writes it, read back.
double Read(std::string text, const std::string& separator) {
    const std::size_t at = text.find(separator);
    if (at != std::string::npos)
        text.replace(at, separator.size(), ".");
    return std::stod(text);
}

// The axis as the picture itself labels it: each tick mark (a short vertical stroke of the axis's
// pen hanging below the axis) with the number written under it, in order.
struct Tick {
    double x = 0, value = 0;
    std::string text;
};

std::vector<Tick> AxisTicks(const Drawn& d, const std::string& separator) {
    std::vector<double> marks;
    double axisY = 0;
    for (const FigureItem* s : Strokes(d, FigurePen::Axis)) {
        const core::Point a = s->points.front(), b = s->points.back();
        if (a.y == b.y) // the axis itself
            axisY = a.y;
    }
    for (const FigureItem* s : Strokes(d, FigurePen::Axis)) {
        const core::Point a = s->points.front(), b = s->points.back();
        if (a.x == b.x && a.y == axisY && b.y > axisY)
            marks.push_back(a.x);
    }
    const auto texts = Texts(d, core::TextRole::Tick);
    EXPECT_EQ(marks.size(), texts.size());
    std::vector<Tick> ticks;
    for (std::size_t i = 0; i < std::min(marks.size(), texts.size()); ++i)
        ticks.push_back({marks[i], Read(texts[i]->text.text, separator), texts[i]->text.text});
    return ticks;
}

// Where the axis puts a value: between its first and last tick, or beyond them, linearly.
double AxisX(const std::vector<Tick>& ticks, double value) {
    const Tick& a = ticks.front();
    const Tick& b = ticks.back();
    return a.x + (value - a.value) * (b.x - a.x) / (b.value - a.value);
}

struct Case {
    const char* key;
    core::Input in;
};

const Case Curves[] = {
    {"normal", Make(1.96, 0, 1)},
    {"t", Make(2.228, 10)},
    {"chi-square", Make(3.84, 1)},
    {"chi-square", Make(130, 100)},
    {"F", Make(2.5, 5, 10)},
    {"normal", Make(6, 0, 1)},
    {"normal", Make(-13.5, 10, 4)},
    {"t", Make(0.6, 10, 0, true)},
    {"normal", Make(1e6 + 0.25, 1e6, 0.1)},
};

TEST(Figure, TheMarkerStandsWhereTheAxisPutsTheThreshold) {
    for (const core::FigureDevice& device : Devices) {
        for (const Case& c : Curves) {
            SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.in.threshold) + ", " +
                         Name(device));
            const Drawn d = Draw(c.key, c.in, device);
            ASSERT_EQ(d.fault, "");
            const std::vector<Tick> ticks = AxisTicks(d, ",");
            ASSERT_GE(ticks.size(), 2u);
            const auto markers = Strokes(d, FigurePen::Marker);
            ASSERT_EQ(markers.size(), 1u);
            const core::Point foot = markers[0]->points.front();
            const core::Point top = markers[0]->points.back();
            EXPECT_EQ(foot.x, top.x);
            EXPECT_NEAR(foot.x, AxisX(ticks, d.result.threshold), 1.0);
            EXPECT_GE(foot.x, 0);
            EXPECT_LE(foot.x, device.width);
            // Its value above it, as the report reads it.
            const auto label = Texts(d, core::TextRole::Threshold);
            ASSERT_EQ(label.size(), 1u);
            EXPECT_EQ(label[0]->text.text, core::ThresholdText(d.result, ","));
            EXPECT_LE(label[0]->text.at.y, top.y);
        }
    }
}

TEST(Figure, TheTwoTintsMeetAtTheMarker) {
    for (const core::FigureDevice& device : Devices) {
        for (const Case& c : Curves) {
            SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.in.threshold) + ", " +
                         Name(device));
            const Drawn d = Draw(c.key, c.in, device);
            const FigureItem* below = FillOf(d, core::Tint::Below);
            const FigureItem* above = FillOf(d, core::Tint::Above);
            ASSERT_NE(below, nullptr);
            const double marker = Strokes(d, FigurePen::Marker)[0]->points.front().x;
            if (above == nullptr) { // all of the curve lies below a threshold beyond it
                EXPECT_LT(below->points.front().x, marker);
                continue;
            }
            // Each area runs along the curve and closes down to the axis: the curve's point at
            // the threshold is the last of the one and the first of the other.
            const auto& b = below->points;
            const auto& a = above->points;
            ASSERT_GE(b.size(), 4u);
            ASSERT_GE(a.size(), 4u);
            const core::Point edgeBelow = b[b.size() - 3];
            EXPECT_DOUBLE_EQ(edgeBelow.x, a.front().x);
            EXPECT_DOUBLE_EQ(edgeBelow.y, a.front().y);
            EXPECT_NEAR(edgeBelow.x, marker, 1e-9);
            EXPECT_DOUBLE_EQ(b[b.size() - 2].x, marker); // down to the axis at the marker
            EXPECT_DOUBLE_EQ(a.back().x, marker);
            EXPECT_LT(b.front().x, marker);
            EXPECT_GT(a[a.size() - 3].x, marker);
        }
    }
}

// The ticks: 1, 2 or 5 times a power of ten apart, whole numbers under bars, written with the
// user's separator (a comma, or a separator of two bytes), never with another.
TEST(Figure, TicksAreRoundAndReadInTheUsersSeparator) {
    struct Axis {
        const char* key;
        core::Input in;
        const char* separator;
        bool fractions; // the ticks need decimals at the smallest device
    };
    const Axis axes[] = {
        {"F", Make(2.5, 5, 10), ",", true},
        {"normal", Make(0.3, 0, 0.2), "\xd9\xab", true}, // U+066B ARABIC DECIMAL SEPARATOR
        {"normal", Make(1.96, 0, 1), ".", false},
        {"binomial", Make(4, 20, 0.3), ",", false},
        {"Poisson", Make(3, 2.5), ",", false},
        {"binomial", Make(400, 1000, 0.4), ",", false},
    };
    for (const core::FigureDevice& device : Devices) {
        for (const Axis& axis : axes) {
            SCOPED_TRACE(std::string(axis.key) + ", " + Name(device));
            const Drawn d = Draw(axis.key, axis.in, device, axis.separator);
            const std::vector<Tick> ticks = AxisTicks(d, axis.separator);
            ASSERT_GE(ticks.size(), 2u);
            const double step = ticks[1].value - ticks[0].value;
            const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            const double mantissa = step / power;
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                        std::fabs(mantissa - 5) < 1e-9)
                << step;
            bool anyFraction = false;
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                const std::string& text = ticks[i].text;
                EXPECT_EQ(text.find(std::string(axis.separator) == "." ? "," : "."),
                          std::string::npos)
                    << text;
                anyFraction = anyFraction || text.find(axis.separator) != std::string::npos;
                if (i > 0) {
                    EXPECT_NEAR(ticks[i].value - ticks[i - 1].value, step, step * 1e-9);
                    EXPECT_GT(ticks[i].x, ticks[i - 1].x);
                }
                if (d.view.bars) {
                    EXPECT_EQ(ticks[i].value, std::floor(ticks[i].value)) << text;
                }
                EXPECT_GE(ticks[i].value, d.view.from);
                EXPECT_LE(ticks[i].value, d.view.to);
            }
            if (axis.fractions && device.width == 560) {
                EXPECT_TRUE(anyFraction);
            }
            // The numbers fit beside each other.
            EXPECT_GE(ticks[1].x - ticks[0].x,
                      Texts(d, core::TextRole::Tick)[0]->text.size * 0.6 *
                          std::max(ticks.front().text.size(), ticks.back().text.size()));
        }
    }
}

// Bars: those counted in P(X < x) with its pen, the threshold's with the marker's, those in
// P(X > x) with theirs; the threshold's value above its bar.
TEST(Figure, BarsTakeTheirSidesPen) {
    for (const core::FigureDevice& device : Devices) {
        SCOPED_TRACE(Name(device));
        const Drawn d = Draw("binomial", Make(4, 20, 0.3), device);
        ASSERT_EQ(d.fault, "");
        std::vector<std::pair<double, FigurePen>> bars;
        for (const FigureItem& item : d.items)
            if (item.kind == FigureItem::Kind::Stroke && item.cap == core::Cap::Butt &&
                item.pen != FigurePen::Axis)
                bars.emplace_back(item.points.front().x, item.pen);
        // Each bar where the axis puts a whole number, 0 .. 12 at least (the rest of the 20 may
        // be lower than a device pixel shows), each with its side's pen.
        const std::vector<Tick> ticks = AxisTicks(d, ",");
        ASSERT_GE(bars.size(), 13u);
        ASSERT_LE(bars.size(), 21u);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(bars[i].first, AxisX(ticks, static_cast<double>(i)), 1.0);
            EXPECT_EQ(bars[i].second, i < 4    ? FigurePen::Below
                                      : i == 4 ? FigurePen::Marker
                                               : FigurePen::Above);
        }
        const auto label = Texts(d, core::TextRole::Threshold);
        ASSERT_EQ(label.size(), 1u);
        EXPECT_EQ(label[0]->text.text, "4");
        EXPECT_NEAR(label[0]->text.at.x, bars[4].first, 1e-9);
        EXPECT_TRUE(d.view.markerBar);
        EXPECT_EQ(core::PanelTints(d.result),
                  (std::array<core::Swatch, 3>{core::Swatch::Below, core::Swatch::Marker,
                                               core::Swatch::Above}));
    }
}

// A threshold beyond every bar: the window draws none (its figures need no walk), the page all of
// them in the side's pen that counts them, and the marker where the threshold is.
TEST(Figure, AThresholdBeyondTheBarsShowsThemAllOnOneSide) {
    for (const core::FigureDevice& device : Devices) {
        for (const double k : {25.0, -3.0}) {
            SCOPED_TRACE(std::to_string(k) + ", " + Name(device));
            const Drawn d = Draw("binomial", Make(k, 20, 0.3), device);
            ASSERT_EQ(d.fault, "");
            EXPECT_TRUE(d.strip.empty());
            std::vector<FigurePen> pens;
            for (const FigureItem& item : d.items)
                if (item.kind == FigureItem::Kind::Stroke && item.cap == core::Cap::Butt &&
                    item.pen != FigurePen::Axis && item.pen != FigurePen::Marker)
                    pens.push_back(item.pen);
            ASSERT_GE(pens.size(), 13u);
            for (const FigurePen pen : pens)
                EXPECT_EQ(pen, k > 0 ? FigurePen::Below : FigurePen::Above);
            const auto marker = Strokes(d, FigurePen::Marker);
            ASSERT_EQ(marker.size(), 1u);
            EXPECT_NEAR(marker[0]->points.front().x, AxisX(AxisTicks(d, ","), k), 1.0);
            EXPECT_FALSE(d.view.markerBar);
            EXPECT_NE(core::PictureDescription(d.result, d.view, ",")
                          .find("Ingen søjle ved grænseværdien: P(X = "),
                      std::string::npos);
        }
    }
}

// Room above the tallest bar and above the curve's peak: the threshold's value fits over them.
TEST(Figure, RoomAboveTheTallestBarAndThePeak) {
    for (const core::FigureDevice& device : Devices) {
        for (const Case& c : {Case{"binomial", Make(6, 20, 0.3)}, Case{"normal", Make(0, 0, 1)}}) {
            SCOPED_TRACE(std::string(c.key) + ", " + Name(device));
            const Drawn d = Draw(c.key, c.in, device);
            double highest = device.height;
            for (const FigureItem& item : d.items)
                if (item.kind == FigureItem::Kind::Stroke && item.pen != FigurePen::Axis &&
                    item.pen != FigurePen::Marker)
                    for (const core::Point& p : item.points)
                        highest = std::min(highest, p.y);
            const auto label = Texts(d, core::TextRole::Threshold);
            ASSERT_EQ(label.size(), 1u);
            // The value's baseline lies over the marker's top, and its letters (about their size
            // high) stay inside the device.
            EXPECT_GE(label[0]->text.at.y - label[0]->text.size * 0.8, 0);
            EXPECT_GT(highest, label[0]->text.at.y - label[0]->text.size);
            EXPECT_GE(highest, device.height * 0.1);
        }
    }
}

// No corner shows: the curve's points lie at most a device pixel apart across, at every ratio;
// the window keeps its own hundred steps.
TEST(Figure, TheCurveTakesAStepPerDevicePixel) {
    for (const core::FigureDevice& device : Devices) {
        SCOPED_TRACE(Name(device));
        const Drawn d = Draw("normal", Make(1.96, 0, 1), device);
        const auto curve = Strokes(d, FigurePen::Curve);
        ASSERT_EQ(curve.size(), 1u);
        const auto& points = curve[0]->points;
        EXPECT_GE(points.back().x - points.front().x, device.width * 0.8);
        for (std::size_t i = 1; i < points.size(); ++i)
            ASSERT_LE(points[i].x - points[i - 1].x, 1.0 + 1e-9) << i;
        EXPECT_GT(points.size(), static_cast<std::size_t>(device.width * 0.8));
        ASSERT_FALSE(d.strip.empty());
        EXPECT_LE(d.strip[0].points.size(), static_cast<std::size_t>(core::strip::CurveSteps + 1));
    }
}

// A threshold just outside the curve's span widens the view; one far beyond it is an arrow at
// that edge carrying its value. A picture never lacks its marker.
TEST(Figure, TheMarkerIsAlwaysInView) {
    for (const core::FigureDevice& device : Devices) {
        SCOPED_TRACE(Name(device));
        const Drawn near = Draw("normal", Make(6, 0, 1), device);
        EXPECT_EQ(near.view.marker, core::MarkerPlace::InView);
        EXPECT_GT(near.view.to, 6);
        const double x = Strokes(near, FigurePen::Marker).at(0)->points.front().x;
        EXPECT_GT(x, 0);
        EXPECT_LT(x, device.width);

        struct Far {
            const char* key;
            core::Input in;
            core::MarkerPlace place;
            const char* text;
        };
        const Far fars[] = {
            {"normal", Make(1e10, 0, 1), core::MarkerPlace::Right, "10000000000"},
            {"t", Make(-1e10, 10), core::MarkerPlace::Left, "-10000000000"},
            {"binomial", Make(-50, 20, 0.3), core::MarkerPlace::Left, "-50"},
            {"Poisson", Make(1000, 3), core::MarkerPlace::Right, "1000"},
        };
        for (const Far& far : fars) {
            SCOPED_TRACE(far.text);
            const Drawn d = Draw(far.key, far.in, device);
            ASSERT_EQ(d.fault, "");
            EXPECT_EQ(d.view.marker, far.place);
            const auto arrow = Texts(d, core::TextRole::Arrow);
            ASSERT_EQ(arrow.size(), 1u);
            EXPECT_EQ(arrow[0]->text.text, far.text);
            EXPECT_GE(arrow[0]->text.at.x, 0);
            EXPECT_LE(arrow[0]->text.at.x, device.width);
            const auto marker = Strokes(d, FigurePen::Marker);
            ASSERT_FALSE(marker.empty());
            for (const FigureItem* s : marker)
                for (const core::Point& p : s->points) {
                    EXPECT_GE(p.x, 0);
                    EXPECT_LE(p.x, device.width);
                }
            EXPECT_NE(core::PictureDescription(d.result, d.view, ",").find("uden for aksen"),
                      std::string::npos);
        }
    }
}

// The inputs at the edges of the arithmetic: the window's drawing ends where it ends, and the
// page's picture at every device holds its elements, with finite coordinates, nothing more
// where a fault cut it short.
TEST(Figure, TheEdgeInputsEndAsInTheWindow) {
    struct Edge {
        const char* key;
        core::Input in;
        const char* fault;
    };
    const Edge edges[] = {
        {"chi-square", Make(250, 249), "Floating point overflow"},
        {"normal", Make(1e300, 1e300, 1), "Floating point division by zero"},
        {"normal", Make(5, 5, 1e-200), "Floating point division by zero"},
        {"normal", Make(1e308, 1e308, 1e307), "Floating point overflow"},
        {"F", Make(1e307, 2, 10), "Floating point overflow"}, // at the marker
        {"chi-square", Make(-1, -1), ""},
        {"binomial", Make(2500, 5000, 1), ""},
        {"binomial", Make(5, 0, 0.5), ""},
        {"normal", Make(1, 0, 1e300), ""},
        {"normal", Make(0, 0, 1e-300), ""},
        {"normal", Make(1e15, 1e15, 1), ""},
        {"normal", Make(1e20, 1e20, 1e5), ""},
        {"Poisson", Make(700, 719), "Floating point overflow"},
        {"F", Make(1e-300, 2, 10), ""},
        {"t", Make(0.999999, 10, 0, true), ""},
    };
    const core::FigureDevice small[] = {{1, 1, 0.25}, {7, 7, 1}, {16384, 16384, 8}};
    for (const Edge& e : edges) {
        for (const core::FigureDevice& device : Devices) {
            SCOPED_TRACE(std::string(e.key) + " at " + core::NumberText(e.in.threshold, ".") +
                         ", " + Name(device));
            Drawn d;
            ASSERT_NO_THROW(d = Draw(e.key, e.in, device));
            EXPECT_EQ(d.fault, e.fault);
            EXPECT_EQ(d.drawn.complete, d.fault.empty());
            for (const FigureItem& item : d.items) {
                for (const core::Point& p : item.points)
                    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
                ASSERT_TRUE(std::isfinite(item.text.at.x) && std::isfinite(item.text.at.y));
                if (!d.fault.empty()) {
                    ASSERT_EQ(item.kind, FigureItem::Kind::Stroke);
                }
            }
            // The page draws a curve only where the window drew one, and the window's curve (a
            // stroke of more than the two points of its zero line) always.
            const bool pageCurve = !Strokes(d, FigurePen::Curve).empty();
            if (pageCurve) {
                EXPECT_GT(d.drawn.curvePoints, 0);
            }
            if (!d.strip.empty() && d.strip[0].pen == core::Pen::Curve &&
                d.strip[0].points.size() > 2) {
                EXPECT_TRUE(pageCurve || d.view.bars);
            }
            // The bars the window drew, each once, a run of them about once a device pixel (where
            // it drew none for a threshold beyond them all, the page shows them all).
            if (d.view.bars) {
                std::size_t bars = 0;
                for (const FigureItem& item : d.items)
                    bars += item.kind == FigureItem::Kind::Stroke && item.cap == core::Cap::Butt &&
                            item.pen != FigurePen::Axis;
                const bool runs = std::any_of(d.drawn.bars.begin(), d.drawn.bars.end(),
                                              [](const core::Bar& b) { return b.last > b.first; });
                if (runs) {
                    EXPECT_LE(bars, static_cast<std::size_t>(device.width) + 2);
                } else if (!d.drawn.bars.empty() && d.strip.size() < 100) {
                    EXPECT_EQ(bars, d.strip.size());
                }
            }
            // No two ticks read alike, however fine the step or large the numbers.
            std::vector<std::string> ticks;
            for (const FigureItem* t : Texts(d, core::TextRole::Tick))
                ticks.push_back(t->text.text);
            std::sort(ticks.begin(), ticks.end());
            EXPECT_EQ(std::adjacent_find(ticks.begin(), ticks.end()), ticks.end());
            // A finished picture has its marker, one cut short none.
            EXPECT_EQ(Strokes(d, FigurePen::Marker).empty(), !d.fault.empty());
        }
        for (const core::FigureDevice& device : small) {
            SCOPED_TRACE(Name(device));
            ASSERT_NO_THROW(Draw(e.key, e.in, device));
        }
    }
}

// An interval shaded as one area, the rest lighter, a marker at each end; its bars by whether
// they lie inside.
TEST(Figure, AnIntervalIsOneAreaWithTheRestLighter) {
    const core::Interval between{-1, 1.5};
    for (const core::FigureDevice& device : Devices) {
        SCOPED_TRACE(Name(device));
        const Drawn d = Draw("normal", Make(1.96, 0, 1), device, ",", &between);
        std::vector<core::Tint> tints;
        for (const FigureItem& item : d.items)
            if (item.kind == FigureItem::Kind::Fill)
                tints.push_back(item.tint);
        EXPECT_EQ(tints, (std::vector<core::Tint>{core::Tint::Outside, core::Tint::Between,
                                                  core::Tint::Outside}));
        const auto markers = Strokes(d, FigurePen::Marker);
        ASSERT_EQ(markers.size(), 2u);
        const std::vector<Tick> ticks = AxisTicks(d, ",");
        EXPECT_NEAR(markers[0]->points.front().x, AxisX(ticks, -1), 1.0);
        EXPECT_NEAR(markers[1]->points.front().x, AxisX(ticks, 1.5), 1.0);
        const FigureItem* inside = FillOf(d, core::Tint::Between);
        EXPECT_DOUBLE_EQ(inside->points.back().x, markers[0]->points.front().x);
        EXPECT_DOUBLE_EQ(inside->points[inside->points.size() - 2].x, markers[1]->points.front().x);
        std::vector<std::string> labels;
        for (const FigureItem* t : Texts(d, core::TextRole::Threshold))
            labels.push_back(t->text.text);
        EXPECT_EQ(labels, (std::vector<std::string>{"-1", "1,5"}));

        const core::Interval bars{3, 6};
        const Drawn b = Draw("binomial", Make(4, 10, 0.5), device, ",", &bars);
        std::vector<FigurePen> pens;
        for (const FigureItem& item : b.items)
            if (item.kind == FigureItem::Kind::Stroke && item.cap == core::Cap::Butt &&
                item.pen != FigurePen::Axis && item.pen != FigurePen::Marker)
                pens.push_back(item.pen);
        ASSERT_EQ(pens.size(), 11u);
        for (std::size_t k = 0; k < pens.size(); ++k)
            EXPECT_EQ(pens[k], k >= 3 && k <= 6 ? FigurePen::Between : FigurePen::Outside) << k;
        EXPECT_NE(core::PictureDescription(b.result, b.view, ",", &bars).find("fra 3 til 6"),
                  std::string::npos);
    }
}

// The words: the axis's range, the threshold and the shaded areas with the report's figures, in
// the user's separator.
TEST(Figure, TheDescriptionNamesRangeThresholdAndAreas) {
    const core::FigureDevice device{560, 280, 1};
    const Drawn normal = Draw("normal", Make(1.96, 0, 1), device);
    EXPECT_EQ(core::PictureDescription(normal.result, normal.view, ","),
              "Aksen går fra -3 til 3. Grænseværdien 1,96 er markeret med en rød streg. Arealet "
              "under kurven til venstre for grænseværdien er farvet: P(X < 1,96) = 0,97500. "
              "Arealet til højre har en anden farve: P(X > 1,96) = 0,02500.");
    const Drawn coefficient = Draw("t", Make(0.6, 10, 0, true), device);
    EXPECT_EQ(core::ThresholdText(coefficient.result, ","), "2,37171 (r = 0,6)");
    EXPECT_NE(core::PictureDescription(coefficient.result, coefficient.view, ",")
                  .find("P(X < 2,37171) = "),
              std::string::npos);
    const Drawn bars = Draw("Poisson", Make(3, 2.5), device);
    const std::string words = core::PictureDescription(bars.result, bars.view, ",");
    EXPECT_EQ(words.find("Aksen går fra 0 til 10. Grænseværdien 3 er markeret med en rød søjle."),
              0u)
        << words;
    EXPECT_NE(words.find("P(X = 3) = 0,21376"), std::string::npos) << words;
}

TEST(Figure, PanelTintsFollowTheSmallerTail) {
    const core::FigureDevice device{560, 280, 1};
    using S = std::array<core::Swatch, 3>;
    EXPECT_EQ(core::PanelTints(Draw("normal", Make(1.96, 0, 1), device).result),
              (S{core::Swatch::Below, core::Swatch::Above, core::Swatch::Above}));
    EXPECT_EQ(core::PanelTints(Draw("normal", Make(-1.96, 0, 1), device).result),
              (S{core::Swatch::Below, core::Swatch::Below, core::Swatch::Above}));
}

} // namespace
