/*
 * Maps a widget position back to a pixel of the loaded image and offers its colour as a text drag.
 * The image is kept beside the label's pixmap, so colours are read from the source and not from
 * the stretched picture.
 */
#include "colour/CImagePreviewWidget.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

CImagePreviewWidget::CImagePreviewWidget(QWidget* parent)
    : QLabel(parent)
{
    setScaledContents(true);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // report nothing.
    setMouseTracking(true);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
}

bool CImagePreviewWidget::loadImage(const QString& fileName)
{
    QImage loaded;
    if (!loaded.load(fileName)) {
        qDebug("CImagePreviewWidget::loadImage() - cannot read image [%s]", qPrintable(fileName));
        setImage(QImage());
        return false;
    }
    setImage(loaded);
    return true;
}

void CImagePreviewWidget::setImage(const QImage& value)
{
    image = value;
    if (image.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(image));
}

QColor CImagePreviewWidget::getColorFromPos(QPoint pos) const
{
    if (image.isNull() || width() <= 0 || height() <= 0)
        return QColor();
    // A 400 pixel wide image in a 100 pixel wide widget has a ratio of 4, so position 25 reads
    // column 100. Position 100 gives column 400, which valid() turns down.
    const int x = int(float(image.width()) / float(width()) * float(pos.x()));
    const int y = int(float(pos.y()) * (float(image.height()) / float(height())));
    if (!image.valid(x, y))
        return QColor();
    return image.pixelColor(x, y);
}

QMimeData* CImagePreviewWidget::CreateColorMimeData(const QColor& color)
{
    auto* data = new QMimeData;
    data->setText(color.name(QColor::HexArgb));
    return data;
}

void CImagePreviewWidget::startDrag(QColor color)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(CreateColorMimeData(color));
    drag->exec(Qt::CopyAction);
}

void CImagePreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (image.isNull())
        return;
    emit colorPicked(getColorFromPos(event->pos()));
}

void CImagePreviewWidget::mousePressEvent(QMouseEvent* event)
{
    if (image.isNull() || event->button() != Qt::LeftButton)
        return;
    const QColor color = getColorFromPos(event->pos());
    // Reported before the drag, because exec in startDrag returns only when the drag has ended.
    emit colorPicked(color);
    if (color.isValid())
        startDrag(color);
}

void CImagePreviewWidget::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}
