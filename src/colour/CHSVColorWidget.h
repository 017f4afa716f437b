#pragma once

#include <QColor>
#include <QWidget>

// A colour picker: holds one colour (all four channels) and reports
// changes made through it.
class CHSVColorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CHSVColorWidget(QWidget* parent = nullptr);

    QColor getColor() const { return color; }
    // Sets the colour; the change signal is emitted only when asked.
    void setColor(QColor value, bool emitSignal);

signals:
    void colorChanged(QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color = QColor(0, 0, 0, 255);
};
