#include "drawing.h"

#include "core/fpu.h"
#include "plot/plotcanvas.h"
#include "vcl/graphics.h"

namespace {

void DrawBar(PlotCanvas& plot, long long i, double prob, bool red) {
    if (red)
        plot.SetPenColor(vcl::clRed);
    plot.Line(static_cast<double>(i), 0, static_cast<double>(i), prob);
    if (red)
        plot.SetPenColor(vcl::clBlack);
}

// Bars that all have the same probability (not a number) draw the same line in one pixel
// column, so the last bar of each column (red if it is k) leaves the picture all of them
// would. A huge n would otherwise keep the command drawing for hours.
void DrawRun(PlotCanvas& plot, const core::Bar& run, int k) {
    for (long long start = run.first; start <= run.last;) {
        // The column of a bar moves monotonically with i, so each column's bars form one run.
        const long long last = core::FpuValue([&] {
            const int column = plot.PixelX(static_cast<double>(start));
            long long lo = start, hi = run.last;
            while (lo < hi) {
                const long long mid = lo + (hi - lo + 1) / 2;
                if (plot.PixelX(static_cast<double>(mid)) == column)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            return lo;
        });
        DrawBar(plot, last, run.prob, last == k);
        start = last + 1;
    }
}

} // namespace

void Draw(PlotCanvas& plot, core::Result& result) {
    const std::unique_ptr<core::BarWalk> walk = core::Complete(result);
    const core::World& w = result.world;
    plot.SetWorld(w.xmin, w.ymin, w.xmax, w.ymax);
    plot.SetPenColor(vcl::clBlack);
    if (walk == nullptr) {
        const core::Curve& c = result.curve;
        plot.PlotFunction(c.from, c.to, c.density, 100);
        if (c.zeroLine)
            plot.Line(0, 0, 0, c.lineHeight);
        plot.SetPenColor(vcl::clRed);
        plot.Line(result.threshold, 0, result.threshold, c.markerHeight);
        return;
    }
    const int k = walk->Threshold();
    core::Bar bar;
    while (walk->Next(bar)) {
        if (bar.last > bar.first)
            DrawRun(plot, bar, k);
        else
            DrawBar(plot, bar.first, bar.prob, bar.first == k);
    }
    result.figures = walk->Result();
}
