/*
 * Checks PlotCanvas against a real, shown form: a test sets a world window, plots through the
 * object, then reads the pen position and pixels back from the form's canvas. Expected numbers
 * follow from the 400 x 300 client area that the fixture asserts before a test body runs. For
 * function plots, a static recorder stands in for the plotted function and counts its calls, so it
 * has to be reset before a plot whose calls are examined. Arithmetic failures are expected as vcl
 * exceptions, with the floating-point traps disarmed again afterwards.
 */
#include "core/fpu.h"
#include "plot/plotcanvas.h"
#include "vcl/sysutils.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include <fenv.h>

namespace {

// A form with a client area of 400 x 300, shown so that its canvas has an image.
class PlotCanvasTest : public ::testing::Test {
protected:
    // The pending events are handled before the canvas is looked at. A failed assertion here keeps
    // the test body from running, so no test computes pixels from a different client size.
    void SetUp() override {
        form.resize(400, 300);
        form.show();
        QApplication::processEvents();
        const vcl::TRect client = form.ClientRect();
        ASSERT_EQ(client.Width(), 400);
        ASSERT_EQ(client.Height(), 300);
        ASSERT_FALSE(form.Canvas()->Image().isNull());
    }

    // The pixel a world point lands on, as PlotTo hands it to the canvas.
    std::pair<int, int> PixelOf(PlotCanvas& plot, double x, double y) {
        // This moves the canvas pen, so a later check of the pen position sees this point.
        plot.PlotTo(x, y, false);
        return {form.Canvas()->PenPosX(), form.Canvas()->PenPosY()};
    }

    // Compares with the brush colour of the moment, so the answer is only meaningful while the
    // brush keeps the colour the form was filled with.
    bool IsBackground(int x, int y) {
        return form.Canvas()->PixelAt(x, y) == vcl::ColorToQColor(form.Canvas()->Brush.Color);
    }

    // GoogleTest builds a new fixture for each test, so pen changes in one test don't reach the
    // next. Declared in the fixture, the form also outlives the PlotCanvas locals that point to
    // it.
    vcl::TForm form;
};

TEST_F(PlotCanvasTest, MapsTheWorldWindowAboveTheBottomMargin) {
    PlotCanvas plot(&form);
    plot.SetBottomMargin(22);
    plot.SetWorld(0, 0, 10, 1);
    // 400 pixels over 10 units give 40 per unit; the height left is 300 - 22 = 278 rows over 1
    // unit.
    EXPECT_EQ(plot.GetXScale(), 40);
    EXPECT_EQ(plot.GetDevBottom(), 278);
    EXPECT_EQ(plot.GetYScale(), 278);
    EXPECT_EQ(plot.GetDevLeft(), 0);
    EXPECT_EQ(plot.GetDevTop(), 0);
    EXPECT_EQ(plot.GetDevRight(), 400);

    struct Case {
        double x, y;
        int px, py;
    };
    // Column is trunc(x * 40) and row is trunc(278 - y * 278): (5, 0.5) gives 200 and 278 - 139 =
    // 139. Not a number becomes column 0.
    const Case cases[] = {
        {0, 0, 0, 278},           {10, 1, 400, 0},
        {5, 0.5, 200, 139},       {-0.0125, 0, 0, 278},    // -0.5 truncates toward zero, to 0
        {-0.0375, 0, -1, 278},                             // -1.5 to -1, not -2
        {12.9 / 40, 0, 12, 278},  {0, -0.5 / 278, 0, 278}, // 278.5
        {1e12, 0, INT_MAX, 278},                           // far outside: clamped by the conversion
        {-1e12, 0, INT_MIN, 278}, {std::nan(""), 0, 0, 278},
    };
    for (const Case& c : cases) {
        const auto [px, py] = PixelOf(plot, c.x, c.y);
        EXPECT_EQ(px, c.px) << "x = " << c.x;
        EXPECT_EQ(py, c.py) << "y = " << c.y;
    }
}

TEST_F(PlotCanvasTest, LineDrawsBetweenTheMappedPoints) {
    PlotCanvas plot(&form);
    plot.SetBottomMargin(22);
    plot.SetWorld(0, 0, 10, 1);
    plot.Line(0, 0.5, 10, 0.5);
    EXPECT_EQ(form.Canvas()->PixelAt(200, 139), QColor(Qt::black));
    EXPECT_EQ(form.Canvas()->PixelAt(5, 139), QColor(Qt::black));
    EXPECT_TRUE(IsBackground(200, 145));
    EXPECT_TRUE(IsBackground(200, 133));
    EXPECT_EQ(form.Canvas()->PenPosX(), 400);
    EXPECT_EQ(form.Canvas()->PenPosY(), 139);

    plot.SetPenColor(vcl::clRed);
    plot.Line(5, 0, 5, 1);
    EXPECT_EQ(form.Canvas()->PixelAt(200, 50), QColor(Qt::red));
    EXPECT_EQ(form.Canvas()->PixelAt(200, 270), QColor(Qt::red));
    EXPECT_TRUE(IsBackground(200, 285)); // below the margin line
}

TEST_F(PlotCanvasTest, BottomMarginTakesEffectAtTheNextSetWorld) {
    PlotCanvas plot(&form);
    plot.SetBottomMargin(22);
    plot.SetWorld(0, 0, 10, 1);
    plot.SetBottomMargin(50);
    // The old bottom still holds, 300 - 22 = 278; only the second SetWorld moves it to 300 - 50 =
    // 250.
    EXPECT_EQ(PixelOf(plot, 0, 0).second, 278);
    EXPECT_EQ(plot.GetDevBottom(), 278);
    plot.SetWorld(0, 0, 10, 1);
    EXPECT_EQ(PixelOf(plot, 0, 0).second, 250);
    EXPECT_EQ(plot.GetYScale(), 250);
}

TEST_F(PlotCanvasTest, WithoutAnOwnerSetWorldOnlyStoresTheWindow) {
    PlotCanvas plot(nullptr);
    EXPECT_EQ(plot.GetFormCanvas(), nullptr);
    plot.SetWorld(-5, 2, 20, 3);
    EXPECT_EQ(plot.GetXMin(), -5);
    EXPECT_EQ(plot.GetYMin(), 2);
    EXPECT_EQ(plot.GetXMax(), 20);
    EXPECT_EQ(plot.GetYMax(), 3);
    EXPECT_EQ(plot.GetXScale(), 0);
    EXPECT_EQ(plot.GetYScale(), 0);
    EXPECT_EQ(plot.GetDevBottom(), 0);
    // Nothing to draw on: the drawing operations do nothing.
    plot.SetPenColor(vcl::clRed);
    plot.Line(0, 0, 1, 1);
    EXPECT_EQ(plot.SetPenWidth(3), 0);
}

TEST_F(PlotCanvasTest, ConstructionResetsThePenAndThePenOutlivesTheObject) {
    vcl::TCanvas& canvas = *form.Canvas();
    canvas.Pen.Width = 7;
    canvas.Pen.Color = vcl::clRed;
    {
        // The inner scope destroys the object before the pen is checked again.
        PlotCanvas plot(&form);
        EXPECT_EQ(plot.GetFormCanvas(), &canvas);
        EXPECT_EQ(plot.GetOwnerForm(), &form);
        EXPECT_EQ(plot.GetBottomMargin(), 0);
        EXPECT_EQ(canvas.Pen.Width, 1);
        EXPECT_EQ(canvas.Pen.Color, vcl::clBlack);
        EXPECT_EQ(canvas.Pen.Style, vcl::psSolid);
        // The return value is the width being replaced: first the 1 set by construction, then this
        // 2.
        EXPECT_EQ(plot.SetPenWidth(2), 1);
        EXPECT_EQ(plot.SetPenWidth(3), 2);
        plot.SetPenColor(vcl::clRed);
    }
    EXPECT_EQ(canvas.Pen.Width, 3);
    EXPECT_EQ(canvas.Pen.Color, vcl::clRed);
}

TEST_F(PlotCanvasTest, MirroredWindowsAreAccepted) {
    PlotCanvas plot(&form);
    plot.SetBottomMargin(22);
    plot.SetWorld(10, 1, 0, 0);
    // The extents are negative, 0 - 10 and 0 - 1, so both scales are too. For (7.5, 0.25) the
    // column is -2.5 * -40 = 100 and the row trunc(278 - 208.5) = 69.
    EXPECT_EQ(plot.GetXScale(), -40);
    EXPECT_EQ(plot.GetYScale(), -278);
    EXPECT_EQ(PixelOf(plot, 10, 1), std::make_pair(0, 278));
    EXPECT_EQ(PixelOf(plot, 0, 0), std::make_pair(400, 0));
    EXPECT_EQ(PixelOf(plot, 7.5, 0.25), std::make_pair(100, 69));
}

TEST_F(PlotCanvasTest, AnEmptyExtentIsADivisionByZero) {
    PlotCanvas plot(&form);
    // The first window has no height, the second no width.
    for (const auto& window : {std::vector<double>{0, 0, 10, 0}, {3, 0, 3, 1}}) {
        try {
            plot.SetWorld(window[0], window[1], window[2], window[3]);
            ADD_FAILURE() << "no error";
        } catch (const vcl::EZeroDivide& e) {
            EXPECT_STREQ(e.what(), "Floating point division by zero");
        }
        // No trap is left armed for Qt.
        EXPECT_EQ(fegetexcept(), 0);
    }
}

// f for PlotFunction: records where it is called (it runs inside a numeric step).
struct Recorder {
    static constexpr int kCapacity = 1000;
    static inline double xs[kCapacity];
    static inline int count = 0;
    static inline double value = 0.5;
    static double f(double x) {
        if (count < kCapacity)
            xs[count] = x;
        // Counts calls beyond the capacity too, so count can exceed the number of stored values;
        // check it before indexing xs.
        ++count;
        return value;
    }
    // Old entries stay in xs; only those below count belong to the current plot.
    static void Reset(double y = 0.5) {
        count = 0;
        value = y;
    }
};

// Gives 0 at 0 and passes the largest double, about 1.8e308, once x exceeds roughly 0.18.
double Huge(double x) {
    return x * 1e308 * 10;
}

TEST_F(PlotCanvasTest, PlotFunctionDrawsAPolylineOfStepsOrStepsPlusOneSegments) {
    PlotCanvas plot(&form);
    plot.SetBottomMargin(22);
    plot.SetWorld(-3, 0, 3, 1);
    struct Case {
        double x1, x2;
        int steps;
        int segments;
    };
    // The single segments come from a reversed or empty interval, a step count of zero or less, a
    // start that is no number, and a step of 0.64 at 1e17, where neighbouring doubles lie 16
    // apart.
    const Case cases[] = {
        {0, 1, 4, 4},
        {0, 1, 10, 11},
        {0, 1, 100, 100},
        {-3, 3, 100, 100},
        {1, 0, 10, 1},
        {1, 0, 1, 1},
        {0, 1, 0, 1},
        {0, 1, -5, 1},
        {1, 1, 10, 1},
        {1e17, 1e17 + 64, 100, 1}, // a step too small to move x
        {std::nan(""), 1, 10, 1},
    };
    for (const Case& c : cases) {
        Recorder::Reset();
        plot.PlotFunction(c.x1, c.x2, Recorder::f, c.steps);
        const int points = Recorder::count;
        // One call per vertex, hence one more than the segments. It must be fatal, since the count
        // indexes xs below.
        ASSERT_EQ(points, c.segments + 1)
            << "[" << c.x1 << ", " << c.x2 << "] in " << c.steps << " steps";
        if (!std::isnan(c.x1)) {
            EXPECT_EQ(Recorder::xs[0], c.x1);
        }
        EXPECT_EQ(Recorder::xs[points - 1], c.x2);
        // Leaves out the last point, which need not lie above its predecessor: from 1 to 0 it lies
        // below.
        for (int i = 1; i + 1 < points; ++i)
            EXPECT_LT(Recorder::xs[i - 1], Recorder::xs[i]);
    }

    // The points of four steps, and the extra one ten steps leave just below 1.
    Recorder::Reset();
    plot.PlotFunction(0, 1, Recorder::f, 4);
    EXPECT_EQ(std::vector<double>(Recorder::xs, Recorder::xs + 5),
              (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    Recorder::Reset();
    plot.PlotFunction(0, 1, Recorder::f, 10);
    // Adding 0.1 ten times falls just short of 1, so the end point follows as a twelfth call.
    EXPECT_EQ(Recorder::xs[10], 0.9999999999999999);
    EXPECT_EQ(Recorder::xs[11], 1);
}

TEST_F(PlotCanvasTest, PlotFunctionDrawsTheGraph) {
    PlotCanvas plot(&form);
    plot.SetBottomMargin(22);
    plot.SetWorld(0, 0, 10, 1);
    Recorder::Reset(0.5);
    plot.PlotFunction(2, 8, Recorder::f, 100);
    // The graph spans columns 2 * 40 = 80 to 8 * 40 = 320; these samples lie just inside both ends
    // and in the middle.
    for (int x : {81, 200, 319}) {
        EXPECT_EQ(form.Canvas()->PixelAt(x, 139), QColor(Qt::black)) << x;
    }
    EXPECT_TRUE(IsBackground(60, 139));
    EXPECT_TRUE(IsBackground(340, 139));
    EXPECT_EQ(form.Canvas()->PenPosX(), 320);
    EXPECT_EQ(form.Canvas()->PenPosY(), 139);
}

TEST_F(PlotCanvasTest, OverflowInTheFunctionOrTheMappingRaises) {
    PlotCanvas plot(&form);
    plot.SetWorld(0, 0, 10, 1);
    EXPECT_THROW(plot.PlotFunction(0, 1, Huge, 10), vcl::EOverflow);
    EXPECT_EQ(fegetexcept(), 0);
    // The value itself is finite; multiplied by the vertical scale of 300, without a bottom
    // margin, it would be 3e309. The line below overflows the same way.
    Recorder::Reset(1e307);
    EXPECT_THROW(plot.PlotFunction(0, 1, Recorder::f, 10), vcl::EOverflow);
    EXPECT_THROW(plot.Line(0, 0, 0, 1e307), vcl::EOverflow);
    EXPECT_EQ(fegetexcept(), 0);
}

} // namespace
