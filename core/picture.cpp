#include "picture.h"

#include "fpu.h"
#include "stats/real.h"

namespace core {

namespace {

// The arithmetic inside the steps is written on Real, which sees its own faults where the
// processor has no flags to show them (stats/real.h).
using stats::Real;
using stats::Value;

} // namespace

void PixelMapping::SetWorld(const World& world, const Device& device) {
    world_ = world;
    device_ = device;
    xScale_ = FpuValue([&] {
        return Value((Real(device_.right) - device_.left) / (Real(world_.xmax) - world_.xmin));
    });
    yScale_ = FpuValue([&] {
        return Value((Real(device_.bottom) - device_.top) / (Real(world_.ymax) - world_.ymin));
    });
}

int PixelMapping::PixelX(double x) const noexcept {
    return Trunc(Value((Real(x) - world_.xmin) * xScale_ + device_.left));
}

int PixelMapping::PixelY(double y) const noexcept {
    return Trunc(Value(Real(device_.bottom) - (Real(y) - world_.ymin) * yScale_));
}

void PixelMapping::Line(PixelSink& sink, double x1, double y1, double x2, double y2) const {
    int px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    FpuStep([&] {
        px1 = PixelX(x1);
        py1 = PixelY(y1);
        px2 = PixelX(x2);
        py2 = PixelY(y2);
    });
    sink.MoveTo(px1, py1);
    sink.LineTo(px2, py2);
}

void PixelMapping::PlotTo(PixelSink& sink, double x, double y, bool draw) const {
    int px = 0, py = 0;
    FpuStep([&] {
        px = PixelX(x);
        py = PixelY(y);
    });
    if (draw)
        sink.LineTo(px, py);
    else
        sink.MoveTo(px, py);
}

void PixelMapping::PlotFunction(PixelSink& sink, double x1, double x2, Function f, int steps,
                                DrawnElements* drawn) const {
    const auto handed = [drawn](double x) {
        if (drawn != nullptr) {
            ++drawn->curvePoints;
            drawn->curveTo = x;
        }
    };
    // A count of 0 or less has no step width: only the two end points are drawn.
    const bool stepping = steps > 0;
    Real dx = 0;
    Real x = x1;
    int px = 0, py = 0;
    FpuStep([&] {
        if (stepping)
            dx = (Real(x2) - x1) / steps;
        const double y = f(Value(x));
        px = PixelX(Value(x));
        py = PixelY(y);
    });
    sink.MoveTo(px, py);
    handed(Value(x));

    bool inside = stepping;
    while (inside) {
        FpuStep([&] {
            const Real next = x + dx;
            // x must move forward to ever reach x2: a step too small to change it (a tiny
            // width far from 0) or one that goes backward ends the graph with the closing
            // point instead of looping without end.
            inside = next < x2 && next > x;
            if (!inside)
                return;
            x = next;
            const double y = f(Value(x));
            px = PixelX(Value(x));
            py = PixelY(y);
        });
        if (inside) {
            sink.LineTo(px, py);
            handed(Value(x));
        }
    }

    FpuStep([&] {
        const double y = f(x2);
        px = PixelX(x2);
        py = PixelY(y);
    });
    sink.LineTo(px, py);
    handed(x2);
    if (drawn != nullptr)
        drawn->curveClosed = true;
}

namespace {

void DrawBar(const PixelMapping& mapping, PixelSink& sink, long long i, double prob, bool red,
             DrawnElements* drawn) {
    if (red)
        sink.SetPen(Pen::Marker);
    mapping.Line(sink, static_cast<double>(i), 0, static_cast<double>(i), prob);
    if (red)
        sink.SetPen(Pen::Curve);
    if (drawn != nullptr)
        drawn->bars.push_back(Bar{i, i, prob});
}

// Bars that all have the same probability (not a number) draw the same line in one pixel
// column, so the last bar of each column (the marker's if it is k) leaves the picture all of
// them would. A huge n would otherwise keep the command drawing for hours.
void DrawRun(const PixelMapping& mapping, PixelSink& sink, const Bar& run, int k,
             DrawnElements* drawn) {
    for (long long start = run.first; start <= run.last;) {
        // The column of a bar moves monotonically with i, so each column's bars form one run.
        const long long last = FpuValue([&] {
            const int column = mapping.PixelX(static_cast<double>(start));
            long long lo = start, hi = run.last;
            while (lo < hi) {
                const long long mid = lo + (hi - lo + 1) / 2;
                if (mapping.PixelX(static_cast<double>(mid)) == column)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            return lo;
        });
        DrawBar(mapping, sink, last, run.prob, last == k, nullptr);
        if (drawn != nullptr) {
            if (start == run.first)
                drawn->bars.push_back(Bar{run.first, last, run.prob});
            else
                drawn->bars.back().last = last;
        }
        start = last + 1;
    }
}

} // namespace

void DrawPicture(Result& result, PixelMapping& mapping, const Device& device, PixelSink& sink,
                 int steps, DrawnElements* drawn) {
    const std::unique_ptr<BarWalk> walk = Complete(result);
    mapping.SetWorld(result.world, device);
    sink.SetPen(Pen::Curve);
    if (walk == nullptr) {
        const Curve& c = result.curve;
        mapping.PlotFunction(sink, c.from, c.to, c.density, steps, drawn);
        if (c.zeroLine) {
            mapping.Line(sink, 0, 0, 0, c.lineHeight);
            if (drawn != nullptr)
                drawn->zeroLine = true;
        }
        sink.SetPen(Pen::Marker);
        mapping.Line(sink, result.threshold, 0, result.threshold, c.markerHeight);
        if (drawn != nullptr)
            drawn->marker = drawn->complete = true;
        return;
    }
    const int k = walk->Threshold();
    Bar bar;
    while (walk->Next(bar)) {
        if (bar.last > bar.first)
            DrawRun(mapping, sink, bar, k, drawn);
        else
            DrawBar(mapping, sink, bar.first, bar.prob, bar.first == k, drawn);
    }
    result.figures = walk->Result();
    if (drawn != nullptr)
        drawn->complete = true;
}

void PictureRecorder::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
    open_ = false;
}

void PictureRecorder::LineTo(int x, int y) {
    if (x == x_ && y == y_)
        return;
    if (!open_ || strokes_.back().pen != pen_) {
        strokes_.push_back(Stroke{pen_, {{x_, y_}}});
        open_ = true;
    }
    strokes_.back().points.emplace_back(x, y);
    x_ = x;
    y_ = y;
}

} // namespace core
