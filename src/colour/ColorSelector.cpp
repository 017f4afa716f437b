/*
 * Holds one colour with two ways in: setBackgroundColor only redraws the swatch, while a press
 * that yields a valid colour also has the tool window apply its settings, once the new colour is
 * stored.
 */
#include "colour/ColorSelector.h"

#include <QPainter>

#include "prompt/CPromptService.h"
#include "shell/CRenderWindow.h"
#include "shell/CToolWindow.h"

ColorSelector::ColorSelector(CToolWindow* toolWindow, bool flag)
    : QWidget(toolWindow), toolWindow(toolWindow), flag(flag)
{
}

void ColorSelector::setBackgroundColor(float red, float green, float blue)
{
    // Parts outside 0 to 1 are clamped, so 1.2 counts as 1.0.
    color = QColor::fromRgbF(qBound(0.0f, red, 1.0f), qBound(0.0f, green, 1.0f), qBound(0.0f, blue, 1.0f), 1.0);
    repaint();
}

void ColorSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color);
}

void ColorSelector::mousePressEvent(QMouseEvent*)
{
    const QColor picked = CPromptService::instance().askColour(CRenderWindow::instance, color, QString());
    if (!picked.isValid())
        return;
    color = picked;
    repaint();
    if (toolWindow)
        toolWindow->applyDefaultSettings();
}
