#include "graphics.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

// The system colour indexes (low byte of a system TColor) and the palette roles that play
// their part here.
QPalette::ColorRole roleOfSystemColor(unsigned index) {
    switch (index) {
    case 5: // window background
        return QPalette::Base;
    case 8: // window text
        return QPalette::WindowText;
    case 13: // highlight
        return QPalette::Highlight;
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 18: // button text
        return QPalette::ButtonText;
    case 15: // button face
    default:
        return QPalette::Window;
    }
}

// Liang-Barsky: shortens the segment to the part inside [xmin, xmax] x [ymin, ymax].
// Returns false when nothing of it is inside.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin,
                 double xmax, double ymax) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
    }
    const double sx = x0;
    const double sy = y0;
    x0 = sx + t0 * dx;
    y0 = sy + t0 * dy;
    x1 = sx + t1 * dx;
    y1 = sy + t1 * dy;
    return true;
}

} // namespace

QColor ColorToQColor(TColor color) {
    if (color & 0x80000000u) {
        const QPalette palette = qGuiApp != nullptr ? QGuiApplication::palette() : QPalette();
        return palette.color(QPalette::Active, roleOfSystemColor(color & 0xFFu));
    }
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

TCanvas::TCanvas(QWidget* owner) : owner_(owner) {}

void TCanvas::SetSize(int width, int height, qreal devicePixelRatio) {
    if (!(devicePixelRatio > 0.0))
        devicePixelRatio = 1.0;
    const int deviceWidth = static_cast<int>(std::ceil(std::max(width, 0) * devicePixelRatio));
    const int deviceHeight = static_cast<int>(std::ceil(std::max(height, 0) * devicePixelRatio));
    image_ = QImage(deviceWidth, deviceHeight, QImage::Format_RGB32);
    image_.setDevicePixelRatio(devicePixelRatio);
    image_.fill(ColorToQColor(Brush.Color));
    if (owner_ != nullptr)
        owner_->update();
}

void TCanvas::FillRect(const TRect& rect) {
    if (image_.isNull())
        return;
    const QSize size = image_.deviceIndependentSize().toSize();
    // Right and bottom are exclusive, as with the class library's rectangles.
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, size.width());
    const int bottom = std::min(rect.Bottom, size.height());
    if (right <= left || bottom <= top)
        return;
    {
        QPainter painter(&image_);
        painter.fillRect(QRect(left, top, right - left, bottom - top), ColorToQColor(Brush.Color));
    }
    if (owner_ != nullptr)
        owner_->update();
}

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
    double x0 = penX_;
    double y0 = penY_;
    double x1 = x;
    double y1 = y;
    penX_ = x;
    penY_ = y;
    if (image_.isNull() || (x0 == x1 && y0 == y1))
        return;

    // Qt's rasteriser goes wrong with coordinates far outside the device, so only the part
    // near the image is handed over; the margin keeps the pen's round ends at a cut out of
    // sight.
    const QSizeF size = image_.deviceIndependentSize();
    const double margin = std::max(Pen.Width, 1) + 4.0;
    if (!clipSegment(x0, y0, x1, y1, -margin, -margin, size.width() + margin,
                     size.height() + margin))
        return;

    {
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(ColorToQColor(Pen.Color), std::max(Pen.Width, 0), Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QLineF(x0, y0, x1, y1));
    }
    if (owner_ != nullptr)
        owner_->update();
}

QColor TCanvas::PixelAt(int x, int y) const {
    const qreal ratio = image_.devicePixelRatio();
    // The centre of the logical pixel, in device pixels.
    const double dx = std::floor((x + 0.5) * ratio);
    const double dy = std::floor((y + 0.5) * ratio);
    if (dx < 0 || dy < 0 || dx >= image_.width() || dy >= image_.height())
        return QColor();
    return image_.pixelColor(static_cast<int>(dx), static_cast<int>(dy));
}

} // namespace vcl
