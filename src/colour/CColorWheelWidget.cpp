/*
 * Shows a hue wheel with a small swatch of the current colour, and lets the user pick a hue, drag
 * the colour out or edit it in a dialog. Presses and moves turn into a point, the point is clamped
 * to the disc, and the pixel of the cached wheel image there becomes the colour. Only the angle
 * decides that colour; the distance from the centre just places the marker. Picking and the dialog
 * announce a new colour by signal, while setColor() changes it silently.
 */
#include "colour/CColorWheelWidget.h"

#include <QColorDialog>
#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "colour/CLightShadowWidget.h"
#include "model/CMathCommon.h"
#include "prompt/CPromptService.h"
#include "shell/CWidgetUtils.h"

namespace {

// Points farther than this from the centre are brought back onto the disc.
constexpr float PickMargin = 5.1f;

} // namespace

CColorWheelWidget::CColorWheelWidget(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setToolTip(tr("You can click on corners and drag and drop current color to Color Palette and vice-versa"));
}

void CColorWheelWidget::setColor(const QColor& value)
{
    color = value;
    update();
}

// Both images are caches rebuilt only when the size no longer fits. The wheel is square with the
// widget's width as its side, so a change of height alone leaves it as it is.
void CColorWheelWidget::rebuildImages()
{
    if (background.size() != size())
        background = CWidgetUtils::createBackgroundForTransparentImages(qMax(1, width()), qMax(1, height()), 4, 4,
                                                                        Qt::black, QColor(100, 100, 100));
    const int w = width();
    if (w <= 0 || wheel.size() == QSize(w, w))
        return;
    wheel = QImage(w, w, QImage::Format_ARGB32_Premultiplied);
    wheel.fill(Qt::transparent);
    const int g = w / 2;
    QPainter painter(&wheel);
    painter.setRenderHint(QPainter::Antialiasing);
    QConicalGradient gradient(g, g, 0);
    // A conical gradient runs counter-clockwise from the right-hand side, so these stops put each
    // hue at its own HSV degree, green at 120 for instance. Red stands at both ends to close the
    // circle without a seam.
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1.0 / 6, Qt::yellow);
    gradient.setColorAt(2.0 / 6, Qt::green);
    gradient.setColorAt(0.5, Qt::cyan);
    gradient.setColorAt(4.0 / 6, Qt::blue);
    gradient.setColorAt(5.0 / 6, Qt::magenta);
    gradient.setColorAt(1, Qt::red);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    // Leaves a margin of about 5 pixels: at width 200 the rectangle runs from 5 to 194.
    painter.drawEllipse(QRect(QPoint(5 - g, 5 - g), QPoint(g - 6, g - 6)).translated(g, g));
}

float CColorWheelWidget::distanceFromCentre(QPoint point) const
{
    const float c = centre();
    return std::hypot(float(point.x()) - c, float(point.y()) - c);
}

void CColorWheelWidget::selectColorAtMouseCoord(QPoint point)
{
    const float c = centre();
    const float d = std::fabs(distanceFromCentre(point));
    markerRadius = d;
    // The margin is slightly wider than the painted one, so that a clamped point lands on the disc
    // and not on its transparent surroundings.
    if (d > c - PickMargin) {
        markerRadius = c - PickMargin;
        const double dx = double(point.x()) - c;
        const double dy = double(point.y()) - c;
        double angle = std::acos(dx / std::sqrt(dx * dx + dy * dy)) * CMathCommon::RadiansToDegrees;
        // acos gives only 0 to 180 degrees, and y grows downwards, so points below the centre are
        // mirrored. Straight down gives 90, then 270; with a centre of 100 the clamped y is
        // int(100 + 94.9) = 194.
        if (point.y() > c)
            angle = 360 - angle;
        // A point exactly at the centre divides 0 by 0. It reaches this branch only when the wheel
        // is smaller than the margin.
        if (std::isnan(angle))
            angle = 0;
        const float radians = float(angle * CMathCommon::DegreesToRadians);
        point = QPoint(int(c + std::cos(radians) * (c - PickMargin)), int(c - std::sin(radians) * (c - PickMargin)));
    }
    // The wheel carries hue only, so the current opacity is kept across a pick.
    const int alpha = color.isValid() ? color.alpha() : 255;
    // A pick may come before the first paint or after a resize, when the cached wheel is absent or
    // has the wrong size.
    rebuildImages();
    if (!wheel.valid(point))
        return;
    QColor picked = wheel.pixelColor(point).toHsv();
    picked.setAlpha(alpha);
    color = picked;
    update();
    emit onWheelColorValueChanged(color);
}

void CColorWheelWidget::highLightCorner(int corner)
{
    highlightedCorner = corner;
    update();
}

void CColorWheelWidget::startDragOut()
{
    dragging = true;
    setCursor(Qt::DragMoveCursor);
    update();
}

void CColorWheelWidget::mousePressEvent(QMouseEvent* event)
{
    dragging = false;
    const QPoint p = event->pos();
    // With drag-out enabled, the bottom 10 pixels ignore presses and a press beyond the disc
    // starts a drag. Otherwise such a press is clamped and picks a colour.
    if (acceptDragOut) {
        if (p.y() > height() - 10)
            return;
        if (distanceFromCentre(p) > centre() - PickMargin) {
            startDragOut();
            return;
        }
    }
    if (event->button() != Qt::RightButton) {
        selectColorAtMouseCoord(p);
        emit onStartMakingChanges();
    } else {
        startDragOut();
    }
}

void CColorWheelWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->pos();
    if (!(event->buttons() & Qt::LeftButton)) {
        int corner = -1;
        if (distanceFromCentre(p) > centre()) {
            const bool left = p.x() < width() / 2;
            const bool upper = p.y() < height() / 2;
            // Corners count clockwise from the upper left, 1 to 4, and -1 means none; paintEvent()
            // uses the number less one as an index into its corner array.
            corner = left ? (upper ? 1 : 4) : (upper ? 2 : 3);
        }
        highLightCorner(corner);
        return;
    }
    if (dragging) {
        setCursor(Qt::DragMoveCursor);
        if (!rect().contains(p))
            emit onTryingDragOutTo(event->globalPos(), color);
    } else {
        selectColorAtMouseCoord(p);
    }
}

void CColorWheelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::ArrowCursor);
    if (!rect().contains(event->pos()))
        emit onDragOut(event->globalPos(), color);
}

void CColorWheelWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the swatch in the upper left corner opens the dialog; the same 20 by 15 area is drawn
    // at the end of paintEvent().
    if (!QRect(0, 0, 20, 15).contains(event->pos()))
        return;
    QColorDialog dialog(this);
    dialog.setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(color);
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;
    color = dialog.currentColor();
    update();
    emit onWheelColorValueChanged(color);
}

void CColorWheelWidget::leaveEvent(QEvent*)
{
    highLightCorner(-1);
}

void CColorWheelWidget::paintEvent(QPaintEvent*)
{
    rebuildImages();
    const int w = width();
    const int h = height();
    const int g = w / 2;
    QPainter painter(this);
    painter.drawImage(0, 0, wheel);

    painter.save();
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(Qt::NoBrush);
    painter.translate(g, g);
    int hue = color.hue();
    // Greys have no hue and report -1, so the marker takes its angle from the linked light and
    // shadow widget if there is one.
    if (hue == -1 && lightShadow)
        hue = lightShadow->getColor().hue();
    // Painter rotation is clockwise and hue runs counter-clockwise, hence the minus sign: hue 120
    // turns the marker to the upper left, over green.
    painter.rotate(-hue);
    // Until a point has been picked, a default radius applies: 100 - 5 - 50 = 45 for a widget of
    // 200 by 200.
    const float radius = markerRadius != 0.0f ? markerRadius : float(qMin(w, h)) * 0.5f - 5 - w / 4;
    painter.drawEllipse(QPointF(radius, 0), 5, 5);
    painter.restore();

    if (highlightedCorner >= 1 && highlightedCorner <= 4) {
        const QPoint corners[] = {QPoint(10, 10), QPoint(w - 10, 10), QPoint(w - 10, h - 15), QPoint(10, h - 15)};
        const QPoint at = corners[highlightedCorner - 1];
        painter.setPen(QPen(QColor(120, 120, 120, 120), 1));
        painter.setBrush(Qt::yellow);
        painter.drawEllipse(QRect(QPoint(at.x() - 5, at.y() - 5), QPoint(at.x() + 4, at.y() + 4)));
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath swatch;
    swatch.addRoundedRect(QRectF(0, 0, 20, 15), 55, 99, Qt::RelativeSize);
    // The clip gives the swatch its rounded shape and cuts the full-size background to it. The
    // pattern goes down first so that it shows through a translucent colour.
    painter.setClipPath(swatch);
    painter.drawImage(0, 0, background);
    painter.fillRect(QRect(0, 0, 20, 15), color);
}
