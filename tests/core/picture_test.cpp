// The picture in pixels: the strokes a calculation leaves, where its faults come, and how the
// recorder joins what a sink is handed. Qt-free, so it runs in the checked build and in
// WebAssembly as well.
#include "core/calculation.h"
#include "core/fpu.h"
#include "core/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

core::Input Make(double threshold, double a, double b = 0) {
    core::Input in;
    in.threshold = threshold;
    in.parameters = {a, b};
    return in;
}

struct Drawn {
    std::vector<core::Stroke> strokes;
    std::string fault; // the message of a fault after the strip was cleared
};

Drawn Draw(const char* key, const core::Input& in, int steps = core::strip::CurveSteps) {
    core::Result r = core::Begin(core::DistributionNamed(key), in);
    core::PictureRecorder recorder;
    core::PixelMapping mapping;
    Drawn drawn;
    try {
        core::DrawPicture(r, mapping, core::WindowDevice, recorder, steps);
    } catch (const core::EMathError& e) {
        drawn.fault = e.what();
    }
    drawn.strokes = recorder.Strokes();
    return drawn;
}

TEST(Picture, TheStripLiesBetweenThePanelAndTheStatusBar) {
    EXPECT_EQ(core::strip::Bottom, 406);
    EXPECT_EQ(core::strip::Height, 118);
    EXPECT_EQ(core::WindowDevice.bottom, 406);
    EXPECT_EQ(core::WindowDevice.right, 367);
}

// Normal 0, 1 at 1.96: the window [-3, 3] x [0, 2.5] on 367 x 406 pixels. The marker stands in
// column trunc(4.96 * 367 / 6) = 303 from the bottom up to trunc(406 - 0.5 * 162.4) = 324, the
// zero line in column trunc(183.5) = 183 up to trunc(406 - 16.24) = 389.
TEST(Picture, ANormalCurveItsZeroLineAndItsMarker) {
    const Drawn d = Draw("normal", Make(1.96, 0, 1));
    ASSERT_EQ(d.fault, "");
    ASSERT_EQ(d.strokes.size(), 3u);
    const core::Stroke& curve = d.strokes[0];
    EXPECT_EQ(curve.pen, core::Pen::Curve);
    EXPECT_EQ(curve.points.front(), std::make_pair(0, 405)); // 406 - 162.4 * 0.0044318...
    EXPECT_EQ(curve.points.back(), std::make_pair(367, 405));
    // The top of the density, 0.39894 * 162.4 = 64.79 above the bottom: row trunc(341.21).
    int top = INT_MAX;
    for (const auto& [x, y] : curve.points)
        top = std::min(top, y);
    EXPECT_EQ(top, 341);
    EXPECT_EQ(d.strokes[1].pen, core::Pen::Curve);
    EXPECT_EQ(d.strokes[1].points, (Points{{183, 406}, {183, 389}}));
    EXPECT_EQ(d.strokes[2].pen, core::Pen::Marker);
    EXPECT_EQ(d.strokes[2].points, (Points{{303, 406}, {303, 324}}));
}

// Binomial 5, 1/2 at 2: bars at 0 .. 5 on [-0.05, 5.05] x [0, 3.8 * 10/32]; the second is red.
TEST(Picture, BarsOneStrokeEachTheThresholdsWithTheMarker) {
    const Drawn d = Draw("binomial", Make(2, 5, 0.5));
    ASSERT_EQ(d.fault, "");
    ASSERT_EQ(d.strokes.size(), 6u);
    const double xScale = 367 / 5.1, yScale = 406 / (3.8 * 10 / 32);
    const int counts[] = {1, 5, 10, 10, 5, 1};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int x = static_cast<int>((i + 0.05) * xScale);
        const int top = static_cast<int>(406 - counts[i] / 32.0 * yScale);
        EXPECT_EQ(d.strokes[i].pen, i == 2 ? core::Pen::Marker : core::Pen::Curve);
        EXPECT_EQ(d.strokes[i].points, (Points{{x, 406}, {x, top}}));
    }
}

// The three faults of the mapping itself, all once the strip is cleared and before anything
// is drawn: an extent the doubles cannot tell from zero, and a scale beyond them.
TEST(Picture, TheMappingFaultsBeforeItDraws) {
    struct Case {
        double mean, sd, threshold;
        const char* fault;
    };
    const Case cases[] = {
        {1e300, 1, 1e300, "Floating point division by zero"},
        {5, 1e-200, 5, "Floating point division by zero"},
        {1e308, 1e307, 1e308, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mean);
        const Drawn d = Draw("normal", Make(c.threshold, c.mean, c.sd));
        EXPECT_EQ(d.fault, c.fault);
        EXPECT_TRUE(d.strokes.empty());
    }
}

// A threshold far outside the window puts the marker at the int's limit, as the conversion
// clamps it; a threshold of not a number (chi-square df -1) in column 0.
TEST(Picture, MarkersFarOutsideAndOfNoNumber) {
    const Drawn far = Draw("normal", Make(1e10, 0, 1));
    ASSERT_EQ(far.fault, "");
    EXPECT_EQ(far.strokes.back().pen, core::Pen::Marker);
    EXPECT_EQ(far.strokes.back().points, (Points{{INT_MAX, 406}, {INT_MAX, 324}}));
    const Drawn nan = Draw("chi-square", Make(-1, -1));
    ASSERT_EQ(nan.fault, "");
    ASSERT_FALSE(nan.strokes.empty());
    EXPECT_EQ(nan.strokes.back().pen, core::Pen::Marker);
    EXPECT_EQ(nan.strokes.back().points.front().first, 0);
}

// What the drawing tells of its elements, as far as it got: the page's picture draws the same.
TEST(Picture, TheDrawnElementsAreWhatTheSinkGot) {
    struct Case {
        const char* key;
        core::Input in;
        int curvePoints; // -1: any number, fewer than a whole curve's
        bool closed, zeroLine, marker, complete;
        std::size_t bars;
    };
    const Case cases[] = {
        // x1, the 99 steps below x2, x2.
        {"normal", Make(1.96, 0, 1), 101, true, true, true, true, 0},
        {"chi-square", Make(250, 249), -1, false, false, false, false, 0},
        {"normal", Make(1e300, 1e300, 1), 0, false, false, false, false, 0},
        {"binomial", Make(2, 5, 0.5), 0, false, false, false, true, 6},
        // One run without a figure after the first bar.
        {"binomial", Make(2500, 5000, 1), 0, false, false, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        core::Result r = core::Begin(core::DistributionNamed(c.key), c.in);
        core::PictureRecorder recorder;
        core::PixelMapping mapping;
        core::DrawnElements drawn;
        try {
            core::DrawPicture(r, mapping, core::WindowDevice, recorder, core::strip::CurveSteps,
                              &drawn);
        } catch (const core::EMathError&) {
        }
        if (c.curvePoints >= 0) {
            EXPECT_EQ(drawn.curvePoints, c.curvePoints);
        } else {
            EXPECT_GT(drawn.curvePoints, 1);
            EXPECT_LT(drawn.curvePoints, 101);
            EXPECT_LT(drawn.curveTo, r.curve.to);
            EXPECT_GT(drawn.curveTo, r.curve.from);
        }
        EXPECT_EQ(drawn.curveClosed, c.closed);
        EXPECT_EQ(drawn.zeroLine, c.zeroLine);
        EXPECT_EQ(drawn.marker, c.marker);
        EXPECT_EQ(drawn.complete, c.complete);
        ASSERT_EQ(drawn.bars.size(), c.bars);
    }
    // The run is told as the span of its bars drawn: all of them, up to n.
    core::Result r = core::Begin(core::DistributionNamed("binomial"), Make(2500, 5000, 1));
    core::PictureRecorder recorder;
    core::PixelMapping mapping;
    core::DrawnElements drawn;
    core::DrawPicture(r, mapping, core::WindowDevice, recorder, core::strip::CurveSteps, &drawn);
    EXPECT_EQ(drawn.bars.back().last, 5000);
    EXPECT_EQ(drawn.bars.back().first, drawn.bars.front().last + 1);
}

// The recorder keeps what the window's canvas would draw: a line of length zero is nothing, a
// line going on from the last one's end with the same pen extends it, a pen change or a move
// begins a new stroke.
TEST(PictureRecorder, JoinsLinesAndLeavesOutWhatDrawsNothing) {
    core::PictureRecorder r;
    r.MoveTo(1, 1);
    r.LineTo(1, 1);
    r.LineTo(2, 3);
    r.LineTo(4, 3);
    r.LineTo(4, 3);
    r.SetPen(core::Pen::Marker);
    r.LineTo(5, 5);
    r.MoveTo(7, 7);
    r.LineTo(7, 7);
    r.SetPen(core::Pen::Curve);
    r.MoveTo(8, 0);
    r.LineTo(8, 9);
    r.MoveTo(8, 9);
    r.LineTo(9, 9);
    const std::vector<core::Stroke>& s = r.Strokes();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].pen, core::Pen::Curve);
    EXPECT_EQ(s[0].points, (Points{{1, 1}, {2, 3}, {4, 3}}));
    EXPECT_EQ(s[1].pen, core::Pen::Marker);
    EXPECT_EQ(s[1].points, (Points{{4, 3}, {5, 5}}));
    EXPECT_EQ(s[2].points, (Points{{8, 0}, {8, 9}}));
    EXPECT_EQ(s[3].points, (Points{{8, 9}, {9, 9}}));
}

} // namespace
