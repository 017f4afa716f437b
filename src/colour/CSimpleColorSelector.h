#pragma once

#include <QColor>
#include <QPushButton>

// A colour swatch button: it shows its colour and, when clicked, lets the
// user pick another one (with transparency) and reports it.
class CSimpleColorSelector : public QPushButton
{
    Q_OBJECT

public:
    explicit CSimpleColorSelector(QWidget* parent = nullptr);

    QColor getColor() const { return color; }
    // Shows the colour; emits onColorChange unless signals are blocked.
    void setColor(const QColor& value);

signals:
    void onColorChange(QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void pickColor();

private:
    QColor color = Qt::white;
};
