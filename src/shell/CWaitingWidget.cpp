/*
 * Animates a row of dots: the timer advances the step and asks for a repaint, and paintEvent()
 * draws as many dots as the step says. The timer already runs after construction.
 */
#include "shell/CWaitingWidget.h"

#include <QPainter>

CWaitingWidget::CWaitingWidget(QWidget* parent)
    : QWidget(parent), color(Qt::white)
{
    connect(&timer, &QTimer::timeout, this, &CWaitingWidget::onTimer);
    timer.start(StepIntervalMs);
}

void CWaitingWidget::start()
{
    timer.start(StepIntervalMs);
    step = 0;
    update();
}

void CWaitingWidget::stop()
{
    timer.stop();
    step = 0;
    update();
}

void CWaitingWidget::onTimer()
{
    // The step runs 0, 1, 2, 3, 4 and back to 0, where nothing is drawn.
    if (step < dotCount)
        step = step + 1;
    else
        step = 0;
    update();
}

void CWaitingWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (step == 0)
        return;

    const int firstX = width() / 2 - (dotCount * 5) / 2;
    const int centreY = height() / 2 - 2;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < step; ++i) {
        QColor dot = color;
        // Later dots are more opaque: at step 4 the alphas are about 25, 89, 153 and 216.
        dot.setAlpha(int((double(i) / step + 0.1) * 255));
        painter.setBrush(QBrush(dot, Qt::SolidPattern));
        const int centreX = firstX + i * 15;
        painter.drawEllipse(centreX - 5, centreY - 5, 10, 10);
    }
}
