#include "graphics.h"

#include <QEvent>
#include <QFrame>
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

TColor QColorToColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
           static_cast<TColor>(color.blue()) << 16;
}

double RelativeLuminance(const QColor& color) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LegibleOn(const QColor& wanted, const QColor& background, double minimumRatio) {
    const QColor from = wanted.toRgb();
    if (ContrastRatio(from, background) >= minimumRatio)
        return from;
    // Towards whichever pole gets there with less mixing, which keeps most of the hue; in
    // 1/255 steps, so the result is the first colour on the way that reaches the ratio.
    // Where neither gets there, the pole that stands out more.
    auto firstReaching = [&](const QColor& pole) {
        for (int step = 1; step <= 255; ++step) {
            const double t = step / 255.0;
            auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
            const QColor candidate(mix(from.red(), pole.red()), mix(from.green(), pole.green()),
                                   mix(from.blue(), pole.blue()));
            if (ContrastRatio(candidate, background) >= minimumRatio)
                return std::pair{step, candidate};
        }
        return std::pair{256, pole};
    };
    const auto [lighter, light] = firstReaching(QColor(Qt::white));
    const auto [darker, dark] = firstReaching(QColor(Qt::black));
    if (lighter == darker)
        return ContrastRatio(light, background) >= ContrastRatio(dark, background) ? light : dark;
    return lighter < darker ? light : dark;
}

namespace {

// Watches one widget's palette; lives as the widget's child.
class TextColorKeeper : public QObject {
public:
    TextColorKeeper(QWidget* widget, const QColor& wanted, double minimumRatio)
        : QObject(widget), widget_(widget), wanted_(wanted), minimum_(minimumRatio) {
        widget->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == widget_ &&
            (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange ||
             e->type() == QEvent::StyleChange))
            apply();
        return false;
    }

private:
    void apply() {
        // The background is what the widget would show without our colour: its own Window
        // role (inherited from the parent, as the text colour is the only one set here).
        QPalette palette = widget_->palette();
        const QColor text =
            LegibleOn(wanted_, palette.color(QPalette::Active, QPalette::Window), minimum_);
        if (palette.color(QPalette::Active, QPalette::WindowText) == text &&
            palette.color(QPalette::Inactive, QPalette::WindowText) == text)
            return; // also ends the PaletteChange our own setPalette raises
        palette.setColor(QPalette::Active, QPalette::WindowText, text);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
        widget_->setPalette(palette);
    }

    QWidget* widget_;
    QColor wanted_;
    double minimum_;
};

} // namespace

void DrawPanelBevel(QPainter& painter, const QFrame& frame) {
    const qreal ratio = frame.devicePixelRatioF();
    // The painter's device is the window's backing store: our logical origin sits at
    // offset * ratio there, which need not be a whole device pixel. Painting in the
    // window's device pixels puts every edge on a row of its own.
    const QPointF offset = frame.mapTo(frame.window(), QPoint(0, 0));
    const QRectF logical = QRectF(frame.rect()).translated(offset);
    constexpr double slack = 1e-6;
    // The device rows and columns wholly inside the frame.
    const int left = static_cast<int>(std::ceil(logical.left() * ratio - slack));
    const int top = static_cast<int>(std::ceil(logical.top() * ratio - slack));
    const int right = static_cast<int>(std::floor(logical.right() * ratio + slack));
    const int bottom = static_cast<int>(std::floor(logical.bottom() * ratio + slack));
    const int line = std::max(1, static_cast<int>(std::lround(frame.lineWidth() * ratio)));
    if (right - left < 2 * line || bottom - top < 2 * line)
        return;
    const bool sunken = frame.frameShadow() == QFrame::Sunken;
    const QColor topLeft = frame.palette().color(sunken ? QPalette::Dark : QPalette::Light);
    const QColor bottomRight = frame.palette().color(sunken ? QPalette::Light : QPalette::Dark);

    painter.save();
    QTransform toLogical;
    toLogical.translate(-offset.x(), -offset.y());
    toLogical.scale(1.0 / ratio, 1.0 / ratio);
    painter.setWorldTransform(toLogical);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = right - left;
    const int height = bottom - top;
    painter.fillRect(QRect(left, top, width, line), topLeft);
    painter.fillRect(QRect(left, top, line, height), topLeft);
    painter.fillRect(QRect(left + 1, bottom - line, width - 1, line), bottomRight);
    painter.fillRect(QRect(right - line, top + 1, line, height - 1), bottomRight);
    painter.restore();
}

namespace {

// Paints a content-free panel frame in place of the style.
class PanelFramePainter : public QObject {
public:
    explicit PanelFramePainter(QFrame* frame) : QObject(frame), frame_(frame) {
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != frame_ || e->type() != QEvent::Paint)
            return false;
        QPainter painter(frame_);
        DrawPanelBevel(painter, *frame_);
        return true;
    }

private:
    QFrame* frame_;
};

} // namespace

void KeepPanelFrameCrisp(QFrame* frame) {
    if (frame != nullptr)
        new PanelFramePainter(frame);
}

void KeepTextLegible(QWidget* widget, const QColor& wanted, double minimumRatio) {
    if (widget != nullptr)
        new TextColorKeeper(widget, wanted, minimumRatio);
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
