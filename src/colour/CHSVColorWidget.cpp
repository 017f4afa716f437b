/*
 * Keeps a hue disc and two strips in step on one colour and turns a change in one of them into one
 * onColorChange. The disc holds the reported value, so the strip handlers write into it first and
 * then emit what it returns.
 */
#include "colour/CHSVColorWidget.h"

#include <QResizeEvent>

#include "colour/CColorAlphaWidget.h"
#include "colour/CColorWheelWidget.h"
#include "colour/CLightShadowWidget.h"

CHSVColorWidget::CHSVColorWidget(QWidget* parent, QColor initial)
    : QWidget(parent), color(initial.toHsv())
{
    lightShadow = new CLightShadowWidget(this);
    wheel = new CColorWheelWidget(this);
    wheel->setLightShadowWidget(lightShadow);
    alphaStrip = new CColorAlphaWidget(this);
    // The first colours are set before the connections exist, so construction emits no
    // onColorChange.
    lightShadow->setColor(color);
    wheel->setColor(initial);
    alphaStrip->setColor(initial);
    connect(wheel, &CColorWheelWidget::onWheelColorValueChanged, this, &CHSVColorWidget::onWheelColorValueChanged);
    connect(lightShadow, &CLightShadowWidget::onLightShadowValueChanged, this,
            &CHSVColorWidget::onLightShadowValueChanged);
    connect(alphaStrip, &CColorAlphaWidget::onAlphaColorValueChanged, this,
            &CHSVColorWidget::onAlphaColorValueChanged);
}

QColor CHSVColorWidget::getColor() const
{
    return wheel->getColor();
}

void CHSVColorWidget::setColor(QColor value, bool emitSignal)
{
    color = value;
    wheel->setColor(value);
    alphaStrip->setColor(value);
    lightShadow->setColor(value);
    if (emitSignal)
        emit onColorChange(value);
}

void CHSVColorWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The two corner points are both inside the rectangle: with a 200 by 200 widget the disc
    // covers x 18 to 187 and y 0 to 159.
    wheel->setGeometry(QRect(QPoint(18, 0), QPoint(w - 13, h - 41)));
    lightShadow->setGeometry(QRect(QPoint(0, h - 36), QPoint(w - 1, h - 17)));
    alphaStrip->setGeometry(QRect(0, h - 18, w, 18));
}

void CHSVColorWidget::onWheelColorValueChanged(QColor value)
{
    lightShadow->setColor(value);
    alphaStrip->setColor(value);
    alphaStrip->repaint();
    emit onColorChange(wheel->getColor());
}

void CHSVColorWidget::onLightShadowValueChanged(QColor value)
{
    // The strip delivers opaque shades, so the opacity is taken back from the disc before its
    // colour is overwritten. The strip itself is not given the shade, since its setColor would
    // make that the new base and recentre the marker.
    QColor shade = value;
    shade.setAlpha(wheel->getColor().alpha());
    wheel->setColor(shade);
    wheel->repaint();
    alphaStrip->setColor(shade);
    alphaStrip->update();
    emit onColorChange(wheel->getColor());
}

void CHSVColorWidget::onAlphaColorValueChanged(QColor value)
{
    wheel->setColor(value);
    wheel->repaint();
    emit onColorChange(wheel->getColor());
}
