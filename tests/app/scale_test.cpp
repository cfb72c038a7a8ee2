// The window drawn at the scale factor the test runs under (QT_SCALE_FACTOR): the bevels of
// the threshold panel and of the three status-bar panels keep all their edges, also where a
// logical pixel edge falls between two device pixels.
#include "window_fixture.h"

#include <cmath>

namespace {

class ScaleTest : public WindowTest {};

TEST_F(ScaleTest, PanelEdgesSurviveTheScale) {
    const qreal ratio = form->devicePixelRatioF();
    const qreal wanted = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    ASSERT_DOUBLE_EQ(ratio, wanted);
    Type(form->Edit5, "1.96");
    Enter();
    ASSERT_EQ(Panel(0), " <: 0.97500");
    const QImage image = form->grab().toImage();
    const QPalette palette = form->palette();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    const QRgb light = palette.color(QPalette::Light).rgb();
    ASSERT_NE(dark, light);
    // First and last device rows wholly inside logical rows top .. bottom - 1.
    auto firstRow = [&](int top) { return int(std::ceil(top * ratio - 1e-6)); };
    auto lastRow = [&](int bottom) { return int(std::floor(bottom * ratio + 1e-6)) - 1; };
    auto at = [&](double x, int row) { return image.pixel(int(x * ratio), row); };

    // The sunken status-bar panels: dark above, light below, at the middle of each.
    for (double x : {60.0, 180.0, 300.0}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(at(x, firstRow(406)), dark);
        EXPECT_EQ(at(x, lastRow(428)), light) << "the bottom edge of the status bar's panels";
    }
    // Their sides: the right edge of the first and the left edge of the second panel.
    const int row = int(417 * ratio);
    EXPECT_EQ(image.pixel(lastRow(120), row), light);
    EXPECT_EQ(image.pixel(firstRow(120), row), dark);
    // The raised threshold panel: light above, dark below.
    EXPECT_EQ(at(190, firstRow(238)), light);
    EXPECT_EQ(at(190, lastRow(288)), dark) << "the bottom edge of the threshold panel";
}

} // namespace
