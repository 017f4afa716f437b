/*
 * Paints a preset as a small page scaled to fit the widget, and emits the preset's size on a
 * double-click. The size and name are fixed at construction, and the drawing is computed afresh
 * from the widget's size at each paint.
 */
#include "shell/CResolutionWidgetItem.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

// Room left beside a landscape page and above and below a portrait one.
constexpr int LandscapeMargin = 70;
constexpr int PortraitMargin = 50;
constexpr int ShadowOffset = 3;
constexpr int NameBaselineBelowPage = 20;

} // namespace

CResolutionWidgetItem::CResolutionWidgetItem(int width, int height, QString name, QWidget* parent)
    : QWidget(parent), resolutionWidth(width), resolutionHeight(height), resolutionName(std::move(name))
{
}

void CResolutionWidgetItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();

    float pageWidth = 0.0f;
    float pageHeight = 0.0f;
    // A preset without area has no proportions to draw; its name still shows.
    if (resolutionWidth > 0 && resolutionHeight > 0) {
        // A square preset takes the portrait branch. In a 200 by 150 widget, 1920 by 1080 becomes
        // 130 wide and 73.125 high, with its corner at (35, 38).
        if (resolutionWidth > resolutionHeight) {
            pageWidth = float(w - LandscapeMargin);
            pageHeight = float(resolutionHeight) * pageWidth / float(resolutionWidth);
        } else {
            pageHeight = float(h - PortraitMargin);
            pageWidth = float(resolutionWidth) * pageHeight / float(resolutionHeight);
        }
    }
    const int x0 = int(float(w / 2) - pageWidth / 2.0f);
    const int y0 = int(float(h / 2) - pageHeight / 2.0f);

    // A widget smaller than the margin gives a negative page size, so only the name is drawn.
    if (pageWidth > 0.0f && pageHeight > 0.0f) {
        painter.fillRect(QRect(x0 + ShadowOffset, y0 + ShadowOffset, int(pageWidth), int(pageHeight)), Qt::black);
        painter.fillRect(QRect(x0, y0, int(pageWidth), int(pageHeight)), Qt::white);
    }

    const int textWidth = int(QFontMetricsF(font()).horizontalAdvance(resolutionName));
    painter.drawText(QPoint(w / 2 - textWidth / 2, int(pageHeight + float(y0) + NameBaselineBelowPage)),
                     resolutionName);
}

void CResolutionWidgetItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepting the event keeps it from travelling on to the parent widget.
    event->accept();
    emit onSelected(resolutionWidth, resolutionHeight);
}
