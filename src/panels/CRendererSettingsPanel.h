#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

class C2DMeshRender;
class CBrushTextureSelector;
class CColorInPalette;
class CColorPaletteUIManager;
class CColorPaletteWidget;
class CHSVColorWidget;
class CPropertyExplainWidget;
class CRenderArea;
class CSlider;
class CTexture;
class CToolBox;
class QComboBox;
class QCursor;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class ToolItem;

// The property panel of one drawing tool: its pen's size, rotation,
// transparency, spacing, noise and dynamics, its stroke and fill colours,
// the shared palette, its brush texture and its pen presets. Sliders write
// the tool's own pen and take no undo snapshot: they change what the next
// stroke looks like.
//
// The implementation is split by concern:
//   CRendererSettingsPanel.cpp           construction, layout, refresh
//   CRendererSettingsPanel_pen.cpp       the slider slots writing the pen
//   CRendererSettingsPanel_colours.cpp   pickers, droppers, copy buttons,
//                                        dynamics toggles
//   CRendererSettingsPanel_palette.cpp   the palette and the colour drags
//   CRendererSettingsPanel_textures.cpp  texture import and choice, presets
class CRendererSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    CRendererSettingsPanel(C2DMeshRender* render, QWidget* parent);
    ~CRendererSettingsPanel() override;

    // The single manager of the named palettes, shared by every panel; made
    // by the first panel and never deleted by the panels.
    static CColorPaletteUIManager* PaletteManager;

    C2DMeshRender* getTool() const { return render; }
    // Makes the canvas's OpenGL context current when it has one, so that
    // textures can be uploaded and released; false before the first show.
    static bool MakeCanvasContextCurrent(CRenderArea* area);

    CSlider* getPenWidthSlider() const { return penWidthSlider; }
    CSlider* getPenAngleIncSlider() const { return penAngleIncSlider; }
    CSlider* getPenAlphaSlider() const { return penAlphaSlider; }
    CPropertyExplainWidget* getPenAlphaSliderExplain() const { return penAlphaSliderExplain; }

    // The virtual operations, in this order.
    virtual void onTextureSelectionChanged(CTexture* texture, int index);
    // Reloads the controls from the tool, each with its signals blocked.
    virtual void updateSettings();
    virtual void changePenWidthValue(double value);
    virtual void changePenAngleValue(double value);
    virtual void changePenAlphaValue(double value);
    virtual void changePenSpacementValue(double value);

public slots:
    virtual void onPenWidthSliderValueChanged(int value);
    virtual void onPenWidthValueEntendered(double value);
    virtual void onPenIncWidthSlider(int value);
    virtual void onPenMinWidthSlider(int value);
    virtual void onPenMaxWidthSlider(int value);
    virtual void onPenAngleSlider(int value);
    virtual void onPenAngleSliderValueEntendered(double value);
    virtual void onPenAngleIncSlider(int value);
    virtual void onPenNoiseSlider(int value);
    virtual void onPenPositionNoiseSlider(int value);
    virtual void onPenAlphaSlider(int value);
    virtual void onPenAlphaSliderValueEntendered(double value);
    virtual void onPenAlphaIncSlider(int value);
    virtual void onPenAlphaMinSlider(int value);
    virtual void onPenAlphaMaxSlider(int value);
    virtual void onPenSpacementSlider(int value);
    virtual void onPenSpacementValueEntendered(double value);

    virtual void onHsvForegroundColorChange(QColor colour);
    virtual void onHsvColorChange(QColor colour);
    virtual void onAddBrushTextureButtonClick(bool checked);
    virtual void onForegregoundDialogButtonClick(bool checked);
    virtual void onFillDialogButtonClick(bool checked);
    virtual void onForegregoundDropperButtonClick(bool checked);
    virtual void onFillDropperButtonClick(bool checked);
    virtual void onSizeDynamicsButtonClick(bool checked);
    virtual void onAlphaDynamicsButtonClick(bool checked);
    virtual void onLoopingAlphaDynamicsButtonClick(bool checked);
    virtual void onLoopingSizeDynamicsButtonClick(bool checked);
    virtual void onBtnEnableRotationDynamicsClick(bool checked);
    virtual void onBtnEnableRotationAutomaticDynamicsClick(bool checked);
    virtual void onWheelColorTryingDragOutTo(QPoint globalPos, QColor colour);
    virtual void onWheelColorDraggedOut(QPoint globalPos, QColor colour);
    virtual void onColorPaletteDragOut(QPoint globalPos, CColorInPalette* cell);
    virtual void onColorPaletteMouseMoveDragOut(QPoint globalPos);
    virtual void onColorPaletteApplyToBackground(QColor colour);
    virtual void onColorPaletteApplyToContour(QColor colour);
    virtual void onAddColorPaletteButtonClick(bool checked);
    virtual void onColorPaletteComboboxChanged(int index);
    virtual void onRemoveColorPaletteButtonClick(bool checked);
    virtual void onPaletteColorChanged(CColorInPalette* cell);
    virtual void onSendForegroundToFillButtonClick(bool checked);
    virtual void onSendFillToForegroundButtonClick(bool checked);

    // Refreshes the property previews from the pen and the toggles.
    virtual void updateExplainWidgets();

    void onSaveBrushToFileButtonClick(bool checked);
    void onLoadBrushToFileButtonClick(bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;

    // A new section widget (no parent, the given minimum height); the layout
    // cursor starts again at its top.
    QWidget* createNewToolPanel(int minimumHeight);
    // Places a widget, and the label before it, in the section being built
    // (see the .cpp for the rule); returns the widget.
    QWidget* addWidget(QWidget* widget, QString label, int width, int height, int x, int dy, bool labelLeft,
                       int labelDy);

private:
    void createTopStrip();
    void createTexturesSection();
    void createColorsSection();
    void createColorPalette();
    void createAdjustmentsSection(QWidget* section);
    void createDynamicsSection(QWidget* section);
    // One slider of the panel with its range, suffix, tool tip and value
    // slot (see the slider table in the .cpp).
    CSlider* makeSlider(QWidget* section, int minimum, int maximum, const QString& suffix, const QString& toolTip);
    // The legend, the slider and its preview: one row of the Adjustments
    // section.
    CSlider* addAdjustmentRow(QWidget* section, const QString& legend, int sliderDy, CSlider* slider,
                              CPropertyExplainWidget** explain, int type, const QString& hint);
    // A "CToolBoxOptions" frame with two toggles (left and right rounded)
    // placed under its legend.
    QFrame* addDynamicsToggles(const QString& legend, int dy, QPushButton** first, QPushButton** second,
                               const QString& firstTip, const QString& secondTip);
    // A preview of the Dynamics item, placed beside a toggles frame.
    CPropertyExplainWidget* addDynamicsExplain(QFrame* frame, int type, const QString& unusable,
                                               const QString& hint);
    QPushButton* makeColourButton(QWidget* parent, const QString& icon, const QString& toolTip);
    void connectWheelDrags(CHSVColorWidget* picker);
    // The correction scale of the tool (1 without one).
    float correctionScale() const;
    // Repaints the canvas of the panel's tool.
    void repaintCanvas() const;
    // Takes an undo snapshot of the canvas's document.
    void commitCanvas() const;

public:
    // The controls, public for the tools, the texture strip, the canvas's
    // keyboard commands and the tests.
    QScrollArea* scrollArea = nullptr;
    CToolBox* toolBox = nullptr;
    QPushButton* btnSaveBrush = nullptr;
    QPushButton* btnLoadBrush = nullptr;
    QPushButton* btnAddTexture = nullptr;
    QLabel* toolIconLabel = nullptr;
    CSlider* penWidthSlider = nullptr;
    CSlider* penIncWidthSlider = nullptr;
    CSlider* penMinWidthSlider = nullptr;
    CSlider* penMaxWidthSlider = nullptr;
    CSlider* penAngleSlider = nullptr;
    CSlider* penAngleIncSlider = nullptr;
    CSlider* penNoiseSlider = nullptr;
    CSlider* penPositionNoiseSlider = nullptr;
    CSlider* penAlphaSlider = nullptr;
    CSlider* penSpacementSlider = nullptr;
    CSlider* penAlphaIncSlider = nullptr;
    CSlider* penAlphaMinSlider = nullptr;
    CSlider* penAlphaMaxSlider = nullptr;
    C2DMeshRender* render = nullptr;
    CBrushTextureSelector* brushTextureSelector = nullptr;
    QWidget* colorsPanel = nullptr;
    QPushButton* btnForegroundDropper = nullptr;
    QPushButton* btnForegroundDialog = nullptr;
    QPushButton* btnFillDropper = nullptr;
    QPushButton* btnFillDialog = nullptr;
    CHSVColorWidget* fillColorWidget = nullptr;
    CHSVColorWidget* foregroundColorWidget = nullptr;
    QComboBox* colorPaletteCombobox = nullptr;
    QPushButton* btnAddColorPalette = nullptr;
    QPushButton* btnRemoveColorPalette = nullptr;
    CColorPaletteWidget* colorPaletteWidget = nullptr;
    bool isSelectingForegroundColor = false;
    bool isSelectingFillColor = false;
    QCursor* dropperCursor = nullptr;
    QPushButton* btnSizeDynamics = nullptr;
    QPushButton* btnLoopingSizeDynamics = nullptr;
    QPushButton* btnEnableRotationDynamics = nullptr;
    QPushButton* btnEnableRotationAutomaticDynamics = nullptr;
    QPushButton* btnAlphaDynamics = nullptr;
    QPushButton* btnLoopingAlphaDynamics = nullptr;
    bool skipPenWidthUpdate = false;
    QPushButton* btnSendForegroundToFill = nullptr;
    QPushButton* btnSendFillToForeground = nullptr;
    ToolItem* colorsItem = nullptr;
    ToolItem* texturesItem = nullptr;
    ToolItem* adjustmentsItem = nullptr;
    ToolItem* dynamicsItem = nullptr;
    CPropertyExplainWidget* penWidthSliderExplain = nullptr;
    CPropertyExplainWidget* penAngleSliderExplain = nullptr;
    CPropertyExplainWidget* penAlphaSliderExplain = nullptr;
    CPropertyExplainWidget* penSpacementSliderExplain = nullptr;
    CPropertyExplainWidget* penNoiseSliderExplain = nullptr;
    CPropertyExplainWidget* penPositionNoiseSliderExplain = nullptr;
    CPropertyExplainWidget* sizeDynamicsExplain = nullptr;
    CPropertyExplainWidget* alphaDynamicsExplain = nullptr;
    int nextWidgetY = 5;

protected:
    // The section addWidget places into, and the label it made last.
    QWidget* currentSection = nullptr;
    QLabel* lastLabel = nullptr;

private:
    QLabel* contourLabel = nullptr;
    QLabel* fillLabel = nullptr;
};
