#pragma once

#include <QColor>
#include <QWidget>

class QColorDialog;

// A colour swatch: it shows its colour and, when pressed, opens the colour
// dialog (with an extra button for the fully transparent colour). Only a
// colour the user picked in that dialog is reported.
class CSimpleColorSelector : public QWidget
{
    Q_OBJECT

public:
    explicit CSimpleColorSelector(QWidget* parent = nullptr);
    CSimpleColorSelector(QColor color, QWidget* parent);

    QColor getColor() const { return color; }
    // Shows the colour at once; reports nothing.
    void setColor(QColor value);

    static const char* TransparentButtonName;

signals:
    void onColorChange(QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Runs the colour dialog; a valid accepted colour becomes the swatch's
    // and is reported.
    void pickColor();

    QColor color = Qt::white;
};
