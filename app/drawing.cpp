#include "drawing.h"

#include "core/picture.h"
#include "plot/plotcanvas.h"
#include "vcl/graphics.h"

namespace {

// The core's pixels onto the plot's canvas, each pen as the plot colours it for the theme.
class PlotSink : public core::PixelSink {
public:
    explicit PlotSink(PlotCanvas& plot) : plot_(plot), canvas_(plot.CanvasSink()) {}
    void SetPen(core::Pen pen) override {
        plot_.SetPenColor(pen == core::Pen::Marker ? vcl::clRed : vcl::clBlack);
    }
    void MoveTo(int x, int y) override { canvas_.MoveTo(x, y); }
    void LineTo(int x, int y) override { canvas_.LineTo(x, y); }

private:
    PlotCanvas& plot_;
    core::PixelSink& canvas_;
};

} // namespace

void Draw(PlotCanvas& plot, core::Result& result) {
    PlotSink sink(plot);
    core::DrawPicture(result, plot.GetMapping(), plot.ClientDevice(), sink);
}
