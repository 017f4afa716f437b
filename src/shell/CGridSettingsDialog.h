#pragma once

#include <QColor>
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

// Edits the document's background grid (visibility, cell size, line width,
// colour) and the snap step, a fraction of a cell.
class CGridSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    CGridSettingsDialog(QColor const& color, int tileWidth, int tileHeight, bool enabled, double lineThickness,
                        float snapDivisor, QWidget* parent);

    QColor gridColor() const { return color; }
    int tileWidth() const;
    int tileHeight() const;
    bool isGridEnabled() const;
    double lineThickness() const;
    // The checked snap scale's divisor; 1 when none is checked.
    float getSnapDivisor() const;

    QButtonGroup* getSnapScaleGroup() const { return snapScaleGroup; }
    QLabel* getColorPreview() const { return colorPreview; }
    QPushButton* getColorButton() const { return colorButton; }

    void updateColorPreview();

private slots:
    void onChooseColor();

private:
    QColor color;
    QButtonGroup* snapScaleGroup = nullptr;
    QLabel* iconLabel = nullptr;
    QSpinBox* widthSpinBox = nullptr;
    QSpinBox* heightSpinBox = nullptr;
    QDoubleSpinBox* lineWidthSpinBox = nullptr;
    QCheckBox* enableCheckBox = nullptr;
    QLabel* colorPreview = nullptr;
    QPushButton* colorButton = nullptr;
};
