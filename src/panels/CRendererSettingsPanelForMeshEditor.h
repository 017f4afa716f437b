#pragma once

#include <QIcon>
#include <vector>

#include "panels/CRendererSettingsPanel.h"

class C2DVertex;
class CSelectionMeshRender;
class QPushButton;

// The selection tool's panel. It keeps the tool panel's sliders, colour
// pickers and texture strip, but they edit the pens of the selected vertices
// instead of the tool's own pen (one undo step per press or drag). It adds
// the "Mode" section (working modes, selection modes with the circle size,
// bone options) and, beside six sliders, a zero button and an apply-to-all
// button that write one exact value into every selected pen.
//
//   CRendererSettingsPanelForMeshEditor.cpp        construction, modes,
//                                                  exact values
//   CRendererSettingsPanelForMeshEditor_edits.cpp  slider and colour edits
class CRendererSettingsPanelForMeshEditor : public CRendererSettingsPanel
{
    Q_OBJECT

public:
    CRendererSettingsPanelForMeshEditor(C2DMeshRender* tool, QWidget* parent);
    ~CRendererSettingsPanelForMeshEditor() override;

    QPushButton* getBtnSelectionMode() const { return btnSelectionMode; }
    QPushButton* getBtnScissorMode() const { return btnScissorMode; }
    QPushButton* getBtnEraserMode() const { return btnEraserMode; }
    QPushButton* getBtnSelectionKeyFrameMode() const { return btnSelectionKeyFrameMode; }
    QPushButton* getBtnSelectionModePointer() const { return btnSelectionModePointer; }
    QPushButton* getBtnSelectionModeCircleArea() const { return btnSelectionModeCircleArea; }
    QPushButton* getBtnSelectionModeCircleMove() const { return btnSelectionModeCircleMove; }
    CSlider* getSelectionModeCirclarAreaSlider() const { return selectionModeCirclarAreaSlider; }
    QPushButton* getBtnBoneLiveApplierMode() const { return btnBoneLiveApplierMode; }
    QPushButton* getBtnBoneHighlightSkinMode() const { return btnBoneHighlightSkinMode; }
    QPushButton* getBtnBoneIKMode() const { return btnBoneIKMode; }

    void showCircularAreaSlider(bool showNow);
    // Checks the button of the working mode (0..3) or the selection mode
    // (0..2) and unchecks the others of its group.
    void showMode(int mode);
    void showSelectionMode(int mode);
    QPushButton* addMiniButtonsToSlider(CSlider* slider, int isZero, QIcon icon, QString toolTip);

    // Exact values written into the pen of every selected vertex (one undo
    // step each; nothing without a selection).
    void hardSetPenWidthToSelection(float value);
    void hardSetPenRotationToSelection(float value);
    void hardSetPenTransparencyToSelection(float value);
    void hardSetSpacementToSelection(float value);
    void hardSetRotationNoiseToSelection(float value);
    void hardSetPositionNoiseToSelection(float value);

    // The first selected vertex that has a pen, or null.
    C2DVertex* getValidVertexInsideSelection() const;

    // Edits of the selected pens (see the _edits file).
    void onTextureSelectionChanged(CTexture* texture, int index) override;
    void updateSettings() override;
    void changePenWidthValue(double value) override;
    void changePenAngleValue(double value) override;
    void changePenAlphaValue(double value) override;
    void changePenSpacementValue(double value) override;
    void saveAllSelectedPointsAlphaValues();

    // The mini buttons, in slider order (Size, Rotation, Transparency,
    // Spacing, Rotation Noise, Position Noise), zero then apply-to-all.
    std::vector<QPushButton*> miniButtons;
    float alphaBeforeChanges = 1.0f;
    std::vector<float>* selectedPointsAlphaValues = nullptr;

public slots:
    void onPenWidthSliderValueChanged(int value) override;
    void onPenWidthValueEntendered(double value) override;
    void onPenAngleSlider(int value) override;
    void onPenAngleSliderValueEntendered(double value) override;
    void onPenAngleIncSlider(int value) override;
    void onPenNoiseSlider(int value) override;
    void onPenPositionNoiseSlider(int value) override;
    void onPenAlphaSlider(int value) override;
    void onPenAlphaSliderValueEntendered(double value) override;
    void onPenAlphaIncSlider(int value) override;
    void onPenSpacementSlider(int value) override;
    void onPenSpacementValueEntendered(double value) override;
    void onHsvForegroundColorChange(QColor colour) override;
    void onHsvColorChange(QColor colour) override;
    void updateExplainWidgets() override {}

    virtual void onPenSliderBeforeMakingChanges(int value);
    virtual void onBeforeMakingChanges(int value);
    virtual void onStartMakingChanges();

private slots:
    void onSelectionModeButtonClick(bool checked);
    void onScissorModeButtonClick(bool checked);
    void onEraserModeButtonClick(bool checked);
    void onSelectionKeyFrameModeButtonClick(bool checked);
    void onSelectionInterpolatedKeyFrameModeButtonClick(bool checked);
    void onSelectionModePointerButtonClick(bool checked);
    void onSelectionModeCircleAreaButtonClick(bool checked);
    void onSelectionModeCircleAreaMoveButtonClick(bool checked);
    void onSelectionModeCirclarAreaSliderValueChanged(int value);
    void onBtnBoneLiveApplierModeButtonClick(bool checked);
    void onBtnBoneHighlightSkinMode(bool checked);
    void onBtnBoneIKMode(bool checked);
    void onBtnPenWidthZeroButton(bool checked);
    void onBtnPenWidthApplyAllButtonClick(bool checked);
    void onBtnPenRotationZeroButton(bool checked);
    void onBtnPenRotationApplyAllButtonClick(bool checked);
    void onBtnPenTransparencyZeroButton(bool checked);
    void onBtnPenTransparencyApplyAllButtonClick(bool checked);
    void onBtnPenSpacementZeroButton(bool checked);
    void onBtnPenSpacementApplyAllButtonClick(bool checked);
    void onBtnPenRotationNoiseZeroButton(bool checked);
    void onBtnPenRotationNoiseApplyAllButtonClick(bool checked);
    void onBtnPenPositionNoiseZeroButton(bool checked);
    void onBtnPenPositionNoiseApplyAllButtonClick(bool checked);

private:
    void createMainWidgetsUI();
    void createModeWidgetsUI();
    // The selection tool of the panel, or null when its tool is another.
    CSelectionMeshRender* selector() const;
    // The canvas's selected vertices, each once (repeats removed from the
    // store first).
    std::vector<C2DVertex*> cleanSelection() const;
    // Writes one exact value with the shared steps: nothing without a
    // selection; with needsReference, only a repaint without a pen; one
    // undo step; write(v) for each selected vertex with a pen; a repaint.
    template <typename Write>
    void hardSet(bool needsReference, Write write);
    // The transparency a fully selected object shows through its first pen.
    void applyEntireAlphaChange(float value);
    void setSliderToZero(CSlider* slider, CPropertyExplainWidget* preview);
    void repaintCanvas() const;

    QPushButton* btnSelectionMode = nullptr;
    QPushButton* btnScissorMode = nullptr;
    QPushButton* btnEraserMode = nullptr;
    QPushButton* btnSelectionKeyFrameMode = nullptr;
    QPushButton* btnSelectionModePointer = nullptr;
    QPushButton* btnSelectionModeCircleArea = nullptr;
    QPushButton* btnSelectionModeCircleMove = nullptr;
    CSlider* selectionModeCirclarAreaSlider = nullptr;
    QPushButton* btnBoneLiveApplierMode = nullptr;
    QPushButton* btnBoneHighlightSkinMode = nullptr;
    QPushButton* btnBoneIKMode = nullptr;
};
