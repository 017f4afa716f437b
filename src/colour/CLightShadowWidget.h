#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The picker's strip from black through the chosen colour to white; a pick
// gives a shade of the base colour, which itself stays.
class CLightShadowWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CLightShadowWidget(QWidget* parent = nullptr);

    // Stores the colour opaque, puts the marker in the middle and repaints
    // later.
    void setColor(const QColor& value);
    QColor getColor() const { return baseColor; }
    int getMarkerPosition() const { return marker; }

    // Picks the shade at a horizontal position.
    void selectColorAtYCoord(int x);

signals:
    void onLightShadowValueChanged(QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Paints black -> base colour -> white into the cached image; false
    // when the strip has no width.
    bool paintGradient();

    QPixmap arrow;
    QColor baseColor = QColor(Qt::red);
    int marker = 0;
    QImage gradient;
};
