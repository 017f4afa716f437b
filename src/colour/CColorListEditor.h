#pragma once

#include <QColor>
#include <QComboBox>

// A combo box of every named colour, each item showing a swatch of its
// colour. A new one shows "transparent".
class CColorListEditor : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor USER true)

public:
    explicit CColorListEditor(QWidget* parent = nullptr);

    // The current item's colour; invalid when no item is current.
    QColor color() const;
    // Makes current the first item of exactly this colour; with none, no
    // item is current.
    void setColor(QColor value);

private:
    void populateList();
};
