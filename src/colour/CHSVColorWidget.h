#pragma once

#include <QColor>
#include <QWidget>

class CColorAlphaWidget;
class CColorWheelWidget;
class CLightShadowWidget;

// The colour picker of the tool panels: a hue disc, a light/shadow strip and
// an opacity strip kept in step, reporting every change with onColorChange.
class CHSVColorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CHSVColorWidget(QWidget* parent = nullptr, QColor initial = QColor(0, 0, 0, 255));

    // The wheel's colour: the colour the picker reports.
    QColor getColor() const;
    // Gives the colour to the three parts; emits onColorChange only when
    // asked.
    void setColor(QColor value, bool emitSignal);

    CColorWheelWidget* getWheel() const { return wheel; }
    CLightShadowWidget* getLightShadow() const { return lightShadow; }
    CColorAlphaWidget* getAlphaStrip() const { return alphaStrip; }

signals:
    void onColorChange(QColor color);

public slots:
    void onWheelColorValueChanged(QColor color);
    void onLightShadowValueChanged(QColor color);
    void onAlphaColorValueChanged(QColor color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor color;
    CLightShadowWidget* lightShadow = nullptr;
    CColorWheelWidget* wheel = nullptr;
    CColorAlphaWidget* alphaStrip = nullptr;
};
