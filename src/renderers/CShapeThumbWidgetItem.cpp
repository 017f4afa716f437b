/*
 * Paints one picture card and reports clicks on it. The constructor derives the picture's path
 * from the document's, decodes the picture once at display size and keeps it, so painting reads no
 * file. If it is missing, unreadable or too large, the image stays null and the card shows its
 * title alone. Presses and double clicks both emit onSelected with the title and document path.
 */
#include "renderers/CShapeThumbWidgetItem.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "model/CTexture.h"

CShapeThumbWidgetItem::CShapeThumbWidgetItem(QString titleText, QString documentPath, QWidget* parent)
    : QWidget(parent), title(std::move(titleText)), path(std::move(documentPath))
{
    // Replaces the last four characters, so the path must end in a dot and a three-letter
    // extension.
    thumbnailPath = path.left(path.size() - 4) + QStringLiteral(".png");
    // The picture is asked for at the card's size, and one larger than any
    // texture is not decoded at all: the library is read at every start.
    QImageReader reader(thumbnailPath);
    const QSize size = reader.size();
    const QSize shown = ThumbnailSizeFor(size);
    if (!shown.isEmpty() && qint64(size.width()) * size.height() <= CTexture::MaxTexturePixels) {
        reader.setScaledSize(shown);
        thumbnail = reader.read();
    }
    if (!thumbnail.isNull()) {
        qDebug("CShapeThumbWidgetItem::CShapeThumbWidgetItem() - Shape thumb loaded [%s]",
               qPrintable(thumbnailPath));
    } else {
        qDebug("CShapeThumbWidgetItem::CShapeThumbWidgetItem() - Shape thumb loaded [%s] fail",
               qPrintable(thumbnailPath));
    }
}

QSize CShapeThumbWidgetItem::ThumbnailSizeFor(QSize original)
{
    const int w = original.width();
    const int h = original.height();
    if (w <= 0 || h <= 0)
        return QSize(0, 0);
    // Integer division rounds down: 400 x 200 gives 100 x 50 and 200 x 400 gives 45 x 90. A very
    // flat 300 x 2 gives height 0, which the constructor treats as no picture.
    if (w > h)
        return QSize(100, h * 100 / w);
    return QSize(w * 90 / h, 90);
}

void CShapeThumbWidgetItem::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);

    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0.1, QColor(255, 255, 255, 255));
    gradient.setColorAt(0.9, QColor(225, 225, 225, 255));
    // Lies 3 pixels right of and below the card painted over it, so only a right and bottom shadow
    // stays visible.
    painter.fillRect(QRect(QPoint(8, 8), QPoint(w - 3, h - 3)), Qt::black);
    painter.fillRect(QRect(QPoint(5, 5), QPoint(w - 6, h - 6)), gradient);

    if (!thumbnail.isNull())
        painter.drawImage(QPoint(w / 2 - thumbnail.width() / 2, h / 2 - thumbnail.height() / 2), thumbnail);

    const QFontMetricsF metrics(font());
    painter.setPen(Qt::black);
    painter.drawText(QPointF(w / 2 - int(metrics.horizontalAdvance(title)) / 2, int(h - (metrics.height() + 1))),
                     title);
    event->accept();
}

void CShapeThumbWidgetItem::mousePressEvent(QMouseEvent* event)
{
    emit onSelected(title, path);
    QWidget::mousePressEvent(event);
}

// Qt also delivers the first press of a double click to mousePressEvent, so receivers get
// onSelected more than once.
void CShapeThumbWidgetItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit onSelected(title, path);
    QWidget::mouseDoubleClickEvent(event);
}
