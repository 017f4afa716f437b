#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The picker's opacity strip: transparent at the left edge, opaque at the
// right; a pick sets the colour's alpha from the position.
class CColorAlphaWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CColorAlphaWidget(QWidget* parent = nullptr);

    QColor getColor() const { return color; }
    // Stores the colour and repaints later; no signal.
    void setColor(const QColor& value);

    void selectColorAtXCoord(int x);

signals:
    void onAlphaColorValueChanged(QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QColor color = QColor(Qt::red);
    QPixmap arrow;
    QImage background;
};
