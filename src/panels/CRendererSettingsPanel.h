#pragma once

#include <QColor>
#include <QCursor>
#include <QWidget>

class C2DMeshRender;
class CColorInPalette;
class CColorPaletteUIManager;
class CColorPaletteWidget;
class CHSVColorWidget;
class QComboBox;
class QPushButton;

// The property panel of one drawing tool: its colours and the two colour
// droppers that the tool's next press on the canvas serves.
class CRendererSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    CRendererSettingsPanel(C2DMeshRender* tool, QWidget* parent);

    // The single manager of the named palettes, shared by every panel.
    static CColorPaletteUIManager* PaletteManager;

    C2DMeshRender* getTool() const { return tool; }

    // Reloads every widget of the panel from its tool.
    virtual void updateSettings();

    bool isForegroundColorDropperArmed = false;
    bool isFillColorDropperArmed = false;
    QCursor dropperCursor = QCursor(Qt::CrossCursor);
    CHSVColorWidget* foregroundColorPicker = nullptr;
    CHSVColorWidget* fillColorPicker = nullptr;

    // The shared palette: its combo box, add and remove buttons and grid
    // (CRendererSettingsPanel_palette.cpp).
    QComboBox* colorPaletteComboBox = nullptr;
    QPushButton* addColorPaletteButton = nullptr;
    QPushButton* removeColorPaletteButton = nullptr;
    CColorPaletteWidget* colorPaletteWidget = nullptr;

public slots:
    void onHsvColorChange(QColor colour);
    void onHsvForegroundColorChange(QColor colour);

    void onColorPaletteComboboxChanged(int index);
    void onAddColorPaletteButtonClick(bool checked);
    void onRemoveColorPaletteButtonClick(bool checked);
    void onPaletteColorChanged(CColorInPalette* cell);
    void onColorPaletteDragOut(QPoint globalPos, CColorInPalette* cell);
    void onColorPaletteMouseMoveDragOut(QPoint globalPos);
    void onColorPaletteApplyToContour(QColor colour);
    void onColorPaletteApplyToBackground(QColor colour);
    void onWheelColorTryingDragOutTo(QPoint globalPos, QColor colour);
    void onWheelColorDraggedOut(QPoint globalPos, QColor colour);

protected:
    // Builds the palette section and registers it with the palette manager,
    // which the first panel creates.
    void createColorPalette(QWidget* parent);
    // Connects a picker's wheel drags to the palette and the canvas.
    void connectWheelDrags(CHSVColorWidget* picker);

    C2DMeshRender* tool = nullptr;
};
