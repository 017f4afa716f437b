#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>

class QMimeData;

// Shows an image stretched to the widget; hovering reports the colour under
// the pointer and a left press starts a colour drag.
class CImagePreviewWidget : public QLabel
{
    Q_OBJECT

public:
    explicit CImagePreviewWidget(QWidget* parent = nullptr);

    // Loads the image and shows it; false (and an empty preview) when the
    // file is no image.
    bool loadImage(const QString& fileName);
    void setImage(const QImage& value);
    const QImage& getImage() const { return image; }

    // The image colour under a widget position; invalid with no image or
    // outside it.
    QColor getColorFromPos(QPoint pos) const;
    // The colour drag: "#aarrggbb" as plain text, copy action only.
    void startDrag(QColor color);
    // The drag's data for a colour (owned by the caller).
    static QMimeData* CreateColorMimeData(const QColor& color);

signals:
    void colorPicked(QColor color);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    QImage image;
};
