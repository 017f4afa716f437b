#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class CLightShadowWidget;

// The hue disc of the colour picker: a click picks the pure hue under the
// pointer, its corners start a colour drag toward the palette or the
// canvas, and a double click on the small swatch in its top-left corner
// opens the colour dialog.
class CColorWheelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CColorWheelWidget(QWidget* parent = nullptr);

    QColor getColor() const { return color; }
    // Stores the colour and repaints later; no signal.
    void setColor(const QColor& value);

    void selectColorAtMouseCoord(QPoint point);
    void highLightCorner(int corner);
    int getHighlightedCorner() const { return highlightedCorner; }
    bool getAcceptDragOut() const { return acceptDragOut; }
    void setAcceptDragOut(bool accept) { acceptDragOut = accept; }
    bool isDragging() const { return dragging; }
    float getMarkerRadius() const { return markerRadius; }
    void setLightShadowWidget(CLightShadowWidget* widget) { lightShadow = widget; }
    CLightShadowWidget* getLightShadowWidget() const { return lightShadow; }

signals:
    void onWheelColorValueChanged(QColor color);
    void onStartMakingChanges();
    void onDragOut(QPoint pos, QColor color);
    void onTryingDragOutTo(QPoint pos, QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rebuildImages();
    float centre() const { return float(width()) * 0.5f; }
    float distanceFromCentre(QPoint point) const;
    void startDragOut();

    QImage background;
    QImage wheel;
    QColor color;
    int highlightedCorner = -1;
    bool acceptDragOut = true;
    bool dragging = false;
    CLightShadowWidget* lightShadow = nullptr;
    float markerRadius = 0;
};
