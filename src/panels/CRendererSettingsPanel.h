#pragma once

#include <QColor>
#include <QCursor>
#include <QWidget>

class C2DMeshRender;
class CColorPaletteUIManager;
class CHSVColorWidget;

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

public slots:
    void onHsvColorChange(QColor colour);
    void onHsvForegroundColorChange(QColor colour);

protected:
    C2DMeshRender* tool = nullptr;
};
