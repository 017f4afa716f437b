#pragma once

#include <QColor>
#include <QWidget>

class CToolWindow;

// A plain colour swatch bound to the tool column: a press picks a colour
// and has the tool column re-apply its settings.
class ColorSelector : public QWidget
{
    Q_OBJECT

public:
    ColorSelector(CToolWindow* toolWindow, bool flag);

    QColor getColor() const { return color; }
    void setBackgroundColor(float red, float green, float blue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CToolWindow* toolWindow = nullptr;
    bool flag = false;
    QColor color;
};
