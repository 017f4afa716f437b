/*
 * Edits the pen values of the selected vertices and switches the working modes of the selection
 * and bones tools. The sliders come from the base panel; this class hooks up their change signals,
 * puts a zero and an apply-to-all button beside six of them, and adds a section of mode buttons.
 * The mini buttons end in hardSet, which cleans the canvas's selection store, commits once and
 * hands each vertex that has a pen to a small writer. The mode buttons forward their choice to the
 * selection tool, the bones tool or the settings.
 */
#include "panels/CRendererSettingsPanelForMeshEditor.h"

#include <QFrame>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "canvas/KeyFrameRange.h"
#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CPropertyExplainWidget.h"
#include "shell/CSlider.h"
#include "shell/CToolBox.h"
#include "shell/CWidgetUtils.h"
#include "shell/ToolItem.h"

// The panel owns the alpha vector and frees it in the destructor. Both builders rely on the base
// constructor having run, because they attach to the sliders and the toolbox it made.
CRendererSettingsPanelForMeshEditor::CRendererSettingsPanelForMeshEditor(C2DMeshRender* tool, QWidget* parent)
    : CRendererSettingsPanel(tool, parent), selectedPointsAlphaValues(new std::vector<float>)
{
    createMainWidgetsUI();
    createModeWidgetsUI();
}

CRendererSettingsPanelForMeshEditor::~CRendererSettingsPanelForMeshEditor()
{
    delete selectedPointsAlphaValues;
}

// ---------------------------------------------------------------------------
// Construction

void CRendererSettingsPanelForMeshEditor::createMainWidgetsUI()
{
    // The size edit is relative: the slider reaches below zero.
    penWidthSlider->setMinimum(-1500);

    using Panel = CRendererSettingsPanelForMeshEditor;
    connect(penWidthSlider, &CSlider::onStartMakingChanges, this, &Panel::onStartMakingChanges);
    // Width has its own handler for the moment before a change; the alpha slider below uses the
    // general one.
    connect(penWidthSlider, &CSlider::onBeforeMakingChanges, this, &Panel::onPenSliderBeforeMakingChanges);
    // The dynamics sliders are hooked up only for a tool that shows the dynamics menu. Each
    // pointer is tested as well, so a panel lacking one of them can still be built.
    if (render && render->showldShowDynamicsMenu()) {
        for (CSlider* slider :
             {penIncWidthSlider, penMinWidthSlider, penMaxWidthSlider, penAngleIncSlider, penAlphaIncSlider})
            if (slider)
                connect(slider, &CSlider::onStartMakingChanges, this, &Panel::onStartMakingChanges);
    }
    connect(penAlphaSlider, &CSlider::onBeforeMakingChanges, this, &Panel::onBeforeMakingChanges);
    // Every press takes the one undo snapshot of its drag.
    for (CSlider* slider : {penAngleSlider, penNoiseSlider, penPositionNoiseSlider, penAlphaSlider, penSpacementSlider})
        connect(slider, &CSlider::onStartMakingChanges, this, &Panel::onStartMakingChanges);
    for (CHSVColorWidget* picker : {fillColorWidget, foregroundColorWidget})
        if (picker && picker->getWheel())
            connect(picker->getWheel(), &CColorWheelWidget::onStartMakingChanges, this, &Panel::onStartMakingChanges);

    // One row describes one slider, and the member function pointers let a single loop wire all
    // the buttons. The tips are stored untranslated: QT_TR_NOOP only marks them for the
    // translation tools, and tr() looks them up when the loop reads the row.
    struct MiniButtons
    {
        CSlider* slider;
        void (Panel::*zero)(bool);
        void (Panel::*applyAll)(bool);
        const char* zeroTip;
        const char* applyTip;
    };
    const MiniButtons rows[] = {
        {penWidthSlider, &Panel::onBtnPenWidthZeroButton, &Panel::onBtnPenWidthApplyAllButtonClick,
         QT_TR_NOOP("Sets pen or brush size to zero px"), QT_TR_NOOP("Applies exactly same size to all selected points")},
        {penAngleSlider, &Panel::onBtnPenRotationZeroButton, &Panel::onBtnPenRotationApplyAllButtonClick,
         QT_TR_NOOP("Sets pen or brush rotation to zero degrees"),
         QT_TR_NOOP("Applies exactly same rotation to all selected points")},
        {penAlphaSlider, &Panel::onBtnPenTransparencyZeroButton, &Panel::onBtnPenTransparencyApplyAllButtonClick,
         QT_TR_NOOP("Sets pen or brush transparency to zero degrees"),
         QT_TR_NOOP("Applies exactly same transparency to all selected points")},
        {penSpacementSlider, &Panel::onBtnPenSpacementZeroButton, &Panel::onBtnPenSpacementApplyAllButtonClick,
         QT_TR_NOOP("Sets pen or brush spacement to zero px"),
         QT_TR_NOOP("Applies exactly same spacement to all selected points")},
        {penNoiseSlider, &Panel::onBtnPenRotationNoiseZeroButton, &Panel::onBtnPenRotationNoiseApplyAllButtonClick,
         QT_TR_NOOP("Sets pen or brush rotation noise to zero px"),
         QT_TR_NOOP("Applies exactly same rotation noise  to all selected points")},
        {penPositionNoiseSlider, &Panel::onBtnPenPositionNoiseZeroButton,
         &Panel::onBtnPenPositionNoiseApplyAllButtonClick, QT_TR_NOOP("Sets pen or brush position noise to zero px"),
         QT_TR_NOOP("Applies exactly same position noise  to all selected points")},
    };
    for (const MiniButtons& row : rows) {
        // The zero button's call also creates the bar behind the pair. Positions are read from the
        // slider's geometry at this moment, so the slider must already be in place; a later move
        // of it would leave the buttons behind.
        QPushButton* zero = addMiniButtonsToSlider(row.slider, 1, QIcon(":images/cancelIco.png"), tr(row.zeroTip));
        connect(zero, &QPushButton::clicked, this, row.zero);
        QPushButton* all = addMiniButtonsToSlider(row.slider, 0, QIcon(":images/applyIcon.png"), tr(row.applyTip));
        connect(all, &QPushButton::clicked, this, row.applyAll);
        // Kept as pairs in row order, zero before apply-to-all.
        miniButtons.push_back(zero);
        miniButtons.push_back(all);
    }
}

// Places one small button to the left of a slider, in the coordinates of the slider's own parent.
// For a slider at x 200, y 50 and 150 wide, the zero button lands at 200 - 20 - 101 = 79 and the
// apply button at 99, so the two 20-pixel squares touch. An isZero other than 1 skips the bar and
// the rounding.
QPushButton* CRendererSettingsPanelForMeshEditor::addMiniButtonsToSlider(CSlider* slider, int isZero, QIcon icon,
                                                                         QString toolTip)
{
    QWidget* parent = slider->parentWidget();
    const QRect at = slider->geometry();
    if (isZero == 1) {
        auto* bar = new QFrame(parent);
        bar->setObjectName("MiniButtonsBar");
        // With the same slider the bar starts at 75 and is 285 wide, so it ends at 360, 10 pixels
        // past the slider's right edge.
        bar->setGeometry(at.left() - 125, at.top() - 2, at.width() + 135, 26);
        // Sent beneath its siblings; otherwise it would cover the slider, which was created
        // earlier.
        bar->lower();
    }
    auto* button = new QPushButton(parent);
    button->setGeometry(at.left() - 20 * isZero - 101, at.top() + 1, 20, 20);
    button->setObjectName("CSliderButton");
    button->setIcon(icon);
    button->setIconSize(QSize(10, 10));
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    if (isZero == 1)
        CWidgetUtils::makeButtonLeftRounded(button);
    return button;
}

// Builds the section in three groups of buttons plus the radius slider, sets each control to its
// starting state, and only at the end lets showMode and showSelectionMode light the buttons that
// match the tool.
void CRendererSettingsPanelForMeshEditor::createModeWidgetsUI()
{
    using Panel = CRendererSettingsPanelForMeshEditor;
    QWidget* section = createNewToolPanel(240);
    toolBox->addItem(new ToolItem(tr("Mode"), section, QPixmap(":images/textureIcon.png")));

    auto makeFrame = [section]() {
        auto* frame = new QFrame(section);
        frame->setObjectName("CToolBoxOptions");
        return frame;
    };
    // Buttons are 30 pixels wide and are placed at x 5, 35, 65 and 95, so they meet edge to edge.
    // The rounding calls after each group shape the outer ends only, which makes the group look
    // like one strip.
    auto makeButton = [](QFrame* frame, int x, const char* icon, int iconSize, const QString& tip) {
        auto* button = new QPushButton(frame);
        button->setGeometry(x, 5, 30, 30);
        button->setIcon(QIcon(icon));
        // Zero keeps the style's default icon size.
        if (iconSize)
            button->setIconSize(QSize(iconSize, iconSize));
        button->setCheckable(true);
        // Without focus, a click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(tip);
        return button;
    };

    QFrame* working = makeFrame();
    addWidget(working, tr("Working modes"), 131, 40, 60, 0, false, 0);
    btnSelectionMode = makeButton(working, 5, ":images/arrowIcon.png", 0,
                                  tr("Enable selection working mode(default to select points and objects)"));
    btnScissorMode = makeButton(working, 35, ":images/scissorIcon.png", 0,
                                tr("Enable scissor working mode(default to add and divide objects lines)"));
    btnEraserMode = makeButton(working, 65, ":images/eraserIcon.png", 0,
                               tr("Enable eraser working mode(default to delete object points"));
    btnSelectionKeyFrameMode = makeButton(
        working, 95, ":images/arrowKeyFrameIcon.png", 0,
        tr("Enable keyframe range selection working mode(default to select points and objects in a range of time)"));
    CWidgetUtils::makeButtonLeftRounded(btnSelectionMode);
    CWidgetUtils::makeButtonNoRounded(btnScissorMode);
    CWidgetUtils::makeButtonNoRounded(btnEraserMode);
    CWidgetUtils::makeButtonRightRounded(btnSelectionKeyFrameMode);
    connect(btnSelectionMode, &QPushButton::clicked, this, &Panel::onSelectionModeButtonClick);
    connect(btnScissorMode, &QPushButton::clicked, this, &Panel::onScissorModeButtonClick);
    connect(btnEraserMode, &QPushButton::clicked, this, &Panel::onEraserModeButtonClick);
    connect(btnSelectionKeyFrameMode, &QPushButton::clicked, this, &Panel::onSelectionKeyFrameModeButtonClick);

    QFrame* selection = makeFrame();
    addWidget(selection, tr("Selection modes"), 100, 40, 60, 0, false, 0);
    btnSelectionModePointer = makeButton(selection, 5, ":images/selectionModeCursorIco.png", 20,
                                         tr("Sets selection mode to pointer\tShitf+1"));
    btnSelectionModeCircleArea = makeButton(selection, 35, ":images/selectionModeCircleIco.png", 20,
                                            tr("Sets selection mode to circular area\tShitf+2"));
    btnSelectionModeCircleMove = makeButton(selection, 65, ":images/selectionModeCircleMoveIco.png", 20,
                                            tr("Sets selection mode to circular area with move\tShitf+3"));
    CWidgetUtils::makeButtonLeftRounded(btnSelectionModePointer);
    CWidgetUtils::makeButtonNoRounded(btnSelectionModeCircleArea);
    CWidgetUtils::makeButtonRightRounded(btnSelectionModeCircleMove);
    connect(btnSelectionModePointer, &QPushButton::clicked, this, &Panel::onSelectionModePointerButtonClick);
    connect(btnSelectionModeCircleArea, &QPushButton::clicked, this, &Panel::onSelectionModeCircleAreaButtonClick);
    connect(btnSelectionModeCircleMove, &QPushButton::clicked, this, &Panel::onSelectionModeCircleAreaMoveButtonClick);

    selectionModeCirclarAreaSlider = new CSlider(Qt::Horizontal, section);
    // The range must be set before the value, because setValue clamps to it: a radius of 30 would
    // show as 40.
    selectionModeCirclarAreaSlider->setRange(40, 400);
    if (CSelectionMeshRender* tool = selector())
        selectionModeCirclarAreaSlider->setValue(int(tool->getSelectionModeCircularRadius()));
    selectionModeCirclarAreaSlider->setToolTip(tr("Sets circular selection size"));
    addWidget(selectionModeCirclarAreaSlider, QString(), 200, 10, 60, 0, false, 0);
    // Starts hidden; showSelectionMode at the end of this method decides whether it appears.
    selectionModeCirclarAreaSlider->hide();
    // Connected after the initial setValue, so that filling the slider does not write the radius
    // back to the tool.
    connect(selectionModeCirclarAreaSlider, &QSlider::valueChanged, this,
            &Panel::onSelectionModeCirclarAreaSliderValueChanged);

    QFrame* bones = makeFrame();
    addWidget(bones, tr("Bones working mode"), 100, 40, 60, 0, false, 0);
    btnBoneLiveApplierMode = makeButton(
        bones, 5, ":images/boneLiveApplierIcon.png", 20,
        tr("Enables bones live transformation applier between keyframes during bones edition"));
    btnBoneHighlightSkinMode = makeButton(bones, 35, ":images/boneHighlightSkinIcon.png", 20,
                                          tr("Enables bone skin highlight when mouse cursor is over a bone"));
    btnBoneIKMode = makeButton(bones, 65, ":images/bonesIKIcon.png", 20, tr("Enables bones Inverse Kinematics mode"));
    CWidgetUtils::makeButtonLeftRounded(btnBoneLiveApplierMode);
    CWidgetUtils::makeButtonNoRounded(btnBoneHighlightSkinMode);
    CWidgetUtils::makeButtonRightRounded(btnBoneIKMode);
    // The bone buttons show the inverse of what they switch.
    btnBoneLiveApplierMode->setChecked(true);
    // With skin highlighting enabled its button is unchecked, and the same goes for the IK button.
    // Without a settings object both keep the unchecked default.
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        btnBoneHighlightSkinMode->setChecked(!settings->getHighlightBonesSkin());
        btnBoneIKMode->setChecked(!settings->getEnableBoneIK());
    }
    // The signal used is clicked, which setChecked does not emit, so the starting states above
    // neither switch anything nor save the settings.
    connect(btnBoneLiveApplierMode, &QPushButton::clicked, this, &Panel::onBtnBoneLiveApplierModeButtonClick);
    connect(btnBoneHighlightSkinMode, &QPushButton::clicked, this, &Panel::onBtnBoneHighlightSkinMode);
    connect(btnBoneIKMode, &QPushButton::clicked, this, &Panel::onBtnBoneIKMode);

    CSelectionMeshRender* tool = selector();
    // If the tool is not a selection tool, the first button of each group is lit.
    showMode(tool ? int(tool->getMode()) : 0);
    showSelectionMode(tool ? int(tool->getSelectionMode()) : 0);
}

// ---------------------------------------------------------------------------
// Modes

CSelectionMeshRender* CRendererSettingsPanelForMeshEditor::selector() const
{
    // Null when there is no tool or it is of another class, so callers test the result before
    // using it.
    return qobject_cast<CSelectionMeshRender*>(render);
}

void CRendererSettingsPanelForMeshEditor::showCircularAreaSlider(bool showNow)
{
    selectionModeCirclarAreaSlider->setVisible(showNow);
}

// Lights the button whose position equals the mode and clears the others, which makes the group
// exclusive although the buttons are independently checkable. Mode 2 lights the eraser; mode 4,
// which has a slot but no place in this array, lights none.
void CRendererSettingsPanelForMeshEditor::showMode(int mode)
{
    QPushButton* const buttons[] = {btnSelectionMode, btnScissorMode, btnEraserMode, btnSelectionKeyFrameMode};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setChecked(i == mode);
}

// Works like showMode, and also shows the radius slider for both circular modes, 1 and 2, while
// the pointer mode, 0, hides it.
void CRendererSettingsPanelForMeshEditor::showSelectionMode(int mode)
{
    QPushButton* const buttons[] = {btnSelectionModePointer, btnSelectionModeCircleArea, btnSelectionModeCircleMove};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setChecked(i == mode);
    showCircularAreaSlider(mode != 0);
}

// Each use defines one slot that passes a fixed mode number to the tool, or does nothing without a
// selection tool. For 0 to 3 the numbers must agree with the array order in showMode. A click
// flips only the clicked button's own check mark; the slot does not update the rest of the group.
#define MESH_EDITOR_MODE_SLOT(slot, value)                                                                             \
    void CRendererSettingsPanelForMeshEditor::slot(bool)                                                               \
    {                                                                                                                  \
        if (CSelectionMeshRender* tool = selector())                                                                   \
            tool->setMode(CSelectionMeshRender::Mode(value));                                                          \
    }
MESH_EDITOR_MODE_SLOT(onSelectionModeButtonClick, 0)
MESH_EDITOR_MODE_SLOT(onScissorModeButtonClick, 1)
MESH_EDITOR_MODE_SLOT(onEraserModeButtonClick, 2)
MESH_EDITOR_MODE_SLOT(onSelectionKeyFrameModeButtonClick, 3)
MESH_EDITOR_MODE_SLOT(onSelectionInterpolatedKeyFrameModeButtonClick, 4)
#undef MESH_EDITOR_MODE_SLOT

#define MESH_EDITOR_SELECTION_MODE_SLOT(slot, value)                                                                   \
    void CRendererSettingsPanelForMeshEditor::slot(bool)                                                               \
    {                                                                                                                  \
        if (CSelectionMeshRender* tool = selector())                                                                   \
            tool->setSelectionMode(CSelectionMeshRender::SelectionMode(value));                                        \
    }
MESH_EDITOR_SELECTION_MODE_SLOT(onSelectionModePointerButtonClick, 0)
MESH_EDITOR_SELECTION_MODE_SLOT(onSelectionModeCircleAreaButtonClick, 1)
MESH_EDITOR_SELECTION_MODE_SLOT(onSelectionModeCircleAreaMoveButtonClick, 2)
#undef MESH_EDITOR_SELECTION_MODE_SLOT

void CRendererSettingsPanelForMeshEditor::onSelectionModeCirclarAreaSliderValueChanged(int value)
{
    CSelectionMeshRender* tool = selector();
    if (!tool)
        return;
    // The slider value is the radius itself, unscaled. The tool receives it before the canvas is
    // refreshed, so the refresh already works with the new size.
    tool->setSelectionModeCircularRadius(float(value), false);
    // The tool is the render pointer after a cast, so render cannot be null here.
    if (CRenderArea* area = render->renderArea)
        area->refresh(false);
}

void CRendererSettingsPanelForMeshEditor::onBtnBoneLiveApplierModeButtonClick(bool checked)
{
    // The button shows the inverse of the bones tool's live applier.
    if (CBonesMeshRender* bones = render && render->renderArea ? render->renderArea->getBonesSelector() : nullptr)
        bones->setIsLiveApplierEnabled(!checked);
}

void CRendererSettingsPanelForMeshEditor::onBtnBoneHighlightSkinMode(bool checked)
{
    // A checked button stores false. The settings are written to file on every click, whereas the
    // live applier above is switched only on the bones tool.
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        settings->setHighlightBonesSkin(!checked);
        settings->saveToFile();
    }
}

void CRendererSettingsPanelForMeshEditor::onBtnBoneIKMode(bool checked)
{
    // Same inversion as for the skin highlight: unchecking the button enables IK.
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        settings->setEnableBoneIK(!checked);
        settings->saveToFile();
    }
}

// ---------------------------------------------------------------------------
// Exact values

std::vector<C2DVertex*> CRendererSettingsPanelForMeshEditor::cleanSelection() const
{
    // Returns the selected vertices without nulls or repeats, in store order; the result is empty
    // when there is no tool, canvas or store.
    std::vector<C2DVertex*> result;
    CRenderArea* area = render ? render->renderArea : nullptr;
    C2DMesh* store = area ? area->selectionStore : nullptr;
    if (!store)
        return result;
    // This changes the shared store itself, although the method is const. The set below then drops
    // any pointer that still occurs twice, so that a writer runs once per vertex.
    store->removeDuplicatedPoints();
    std::unordered_set<C2DVertex*> seen;
    for (C2DVertex* v : store->vertices)
        if (v && seen.insert(v).second)
            result.push_back(v);
    return result;
}

// Finds the first selected vertex that has a pen, in store order. It does not clean the store, and
// null means there is no pen value to read or replace.
C2DVertex* CRendererSettingsPanelForMeshEditor::getValidVertexInsideSelection() const
{
    CRenderArea* area = render ? render->renderArea : nullptr;
    C2DMesh* store = area ? area->selectionStore : nullptr;
    if (!store)
        return nullptr;
    for (C2DVertex* v : store->vertices)
        if (v && v->pen)
            return v;
    return nullptr;
}

void CRendererSettingsPanelForMeshEditor::repaintCanvas() const
{
    if (CRenderArea* area = render ? render->renderArea : nullptr)
        area->update();
}

// Common path of the exact-value edits. The writer is called only for vertices with a pen, so it
// may use v->pen without a test. It runs before this method returns, which is why writers may
// capture local variables by reference.
template <typename Write>
void CRendererSettingsPanelForMeshEditor::hardSet(bool needsReference, Write write)
{
    const std::vector<C2DVertex*> selection = cleanSelection();
    if (selection.empty())
        return;
    // When a reference is required and no selected vertex has a pen, the canvas is repainted but
    // nothing is committed. Callers passing false skip this test and commit for any non-empty
    // selection.
    if (needsReference && !getValidVertexInsideSelection()) {
        repaintCanvas();
        return;
    }
    // A non-empty selection proves that the tool and its canvas exist, so neither is tested again.
    // The commit stands before the loop so that it happens once, ahead of the first write, and not
    // once per vertex.
    render->renderArea->commitDrawn();
    for (C2DVertex* v : selection)
        if (v->pen)
            write(v);
    repaintCanvas();
}

void CRendererSettingsPanelForMeshEditor::hardSetPenWidthToSelection(float value)
{
    // May be null here, but then the selection is empty and the writer that captures it does not
    // run.
    CRenderArea* area = render ? render->renderArea : nullptr;
    hardSet(true, [area, value](C2DVertex* v) {
        C2DMesh* object = v->owner;
        C2DMeshRender* renderer = C2DMeshRender::of(object);
        // The object's renderer can refuse width changes, and its vertices are then skipped while
        // those of other objects are still written. An object without a renderer is not held back.
        if (renderer && !renderer->canBeIncreasedThisMeshPointsWidth(object))
            return;
        v->pen->width = value;
        // The same width goes to the vertex's key frames in the selected range as well as to the
        // live pen.
        changeKeyFramesInSelectedRange(area, v, [value](C2DVertexKeyFrame& key) { key.penWidth = value; });
    });
}

void CRendererSettingsPanelForMeshEditor::hardSetPenRotationToSelection(float value)
{
    CRenderArea* area = render ? render->renderArea : nullptr;
    // Unlike width, the angle is written without asking the object's renderer.
    hardSet(true, [area, value](C2DVertex* v) {
        v->pen->angle = value;
        changeKeyFramesInSelectedRange(area, v, [value](C2DVertexKeyFrame& key) { key.penAngle = value; });
    });
}

void CRendererSettingsPanelForMeshEditor::hardSetPenTransparencyToSelection(float value)
{
    CRenderArea* area = render ? render->renderArea : nullptr;
    // Held to 0 to 1: 1.7 becomes 1 and -0.2 becomes 0. The pen, the fill and the key frames all
    // receive this clamped value.
    const float alpha = std::max(0.0f, std::min(1.0f, value));
    bool written = false;
    hardSet(false, [area, alpha, &written](C2DVertex* v) {
        v->pen->color.setAlphaF(double(alpha));
        // The fill belongs to the whole object, so it is set again for each of its vertices;
        // repeating the same value changes nothing.
        if (v->owner)
            v->owner->setFillAlphaF(double(alpha));
        changeKeyFramesInSelectedRange(area, v, [alpha](C2DVertexKeyFrame& key) { key.alpha = alpha; });
        written = true;
    });
    // The flag is set only if a vertex with a pen was reached, so a selection without pens leaves
    // whole-object alpha alone.
    if (written)
        applyEntireAlphaChange(alpha);
}

// Second half of the transparency edit, for renderers that take alpha for an object as a whole. It
// works on the selected objects rather than on single vertices.
void CRendererSettingsPanelForMeshEditor::applyEntireAlphaChange(float value)
{
    CRenderArea* area = render ? render->renderArea : nullptr;
    if (!area)
        return;
    const auto kind = C2DMeshRender::EntireSelectionChangeKind(1);
    for (C2DMesh* object : area->getSelectedObjects(true, false)) {
        C2DMeshRender* renderer = C2DMeshRender::of(object);
        // The count is tested before get(0), so the first point exists when its pen is examined.
        // Objects with fewer than two points, or whose first point has no pen, are passed over.
        if (!renderer || !renderer->isEntireChangeSupportedFor(kind) || object->getCount() < 2 || !object->get(0)->pen)
            continue;
        // The value is stored in the first point's pen before the renderer is asked to apply the
        // change to the object.
        object->get(0)->pen->alphaV = value;
        renderer->applyEntireChange(object, kind);
    }
}

void CRendererSettingsPanelForMeshEditor::hardSetSpacementToSelection(float value)
{
    // Spacement has a floor of 5: a request for 0 stores 5, while 12 stays 12. Only the pen is
    // written here, with no key frames.
    hardSet(false, [value](C2DVertex* v) { v->pen->spacement = std::max(value, 5.0f); });
}

void CRendererSettingsPanelForMeshEditor::hardSetRotationNoiseToSelection(float value)
{
    // Noise is stored as given, without limits, and like spacement it goes to the pen alone.
    hardSet(false, [value](C2DVertex* v) { v->pen->noise = value; });
}

void CRendererSettingsPanelForMeshEditor::hardSetPositionNoiseToSelection(float value)
{
    hardSet(false, [value](C2DVertex* v) { v->pen->positionNoise = value; });
}

// ---------------------------------------------------------------------------
// Mini buttons

void CRendererSettingsPanelForMeshEditor::setSliderToZero(CSlider* slider, CPropertyExplainWidget* preview)
{
    {
        // The slider's signals are held back, so its listeners do not take this reset for another
        // edit of the selection. The inner braces end the block before the preview gets its own.
        const QSignalBlocker blocker(slider);
        slider->setValue(0);
    }
    if (!preview)
        return;
    const QSignalBlocker blocker(preview);
    // A preview shows one kind of property, so its type selects the one setter to call; other
    // types are left as they are.
    switch (preview->getType()) {
    case CPropertyExplainWidget::ExplainSize: preview->setCurrentSize(0); break;
    case CPropertyExplainWidget::ExplainRotation: preview->setRotation(0); break;
    case CPropertyExplainWidget::ExplainAlpha: preview->setAlpha(0); break;
    case CPropertyExplainWidget::ExplainSpacement: preview->setSpacement(0); break;
    case CPropertyExplainWidget::ExplainRotationNoise: preview->setRotationNoise(0); break;
    case CPropertyExplainWidget::ExplainPositionNoise: preview->setPositionNoise(0); break;
    default: break;
    }
}

void CRendererSettingsPanelForMeshEditor::onBtnPenWidthZeroButton(bool)
{
    // The exact write comes first and the controls are reset afterwards. The reset happens even if
    // the selection was empty and nothing was written.
    hardSetPenWidthToSelection(0);
    setSliderToZero(penWidthSlider, penWidthSliderExplain);
}

void CRendererSettingsPanelForMeshEditor::onBtnPenWidthApplyAllButtonClick(bool)
{
    // The slider holds hundredths: a position of 250 writes a width of 2.5.
    hardSetPenWidthToSelection(float(penWidthSlider->value()) / 100);
}

void CRendererSettingsPanelForMeshEditor::onBtnPenRotationZeroButton(bool)
{
    hardSetPenRotationToSelection(0);
    setSliderToZero(penAngleSlider, penAngleSliderExplain);
}

void CRendererSettingsPanelForMeshEditor::onBtnPenRotationApplyAllButtonClick(bool)
{
    // Passed on unscaled, so a slider position of 45 writes an angle of 45.
    hardSetPenRotationToSelection(float(penAngleSlider->value()));
}

void CRendererSettingsPanelForMeshEditor::onBtnPenTransparencyZeroButton(bool)
{
    // Leaves before the reset, so the alpha slider and its preview keep their values when no
    // selected vertex has a pen.
    if (!getValidVertexInsideSelection())
        return;
    hardSetPenTransparencyToSelection(0);
    setSliderToZero(penAlphaSlider, penAlphaSliderExplain);
}

void CRendererSettingsPanelForMeshEditor::onBtnPenTransparencyApplyAllButtonClick(bool)
{
    // The value comes from the first selected vertex with a pen, not from the slider: if that
    // pen's alpha is 0.5, the other selected pens get 0.5 too.
    if (C2DVertex* reference = getValidVertexInsideSelection())
        hardSetPenTransparencyToSelection(float(reference->pen->color.alphaF()));
}

void CRendererSettingsPanelForMeshEditor::onBtnPenSpacementZeroButton(bool)
{
    // The write applies the floor of 5, while the slider and its preview are set to 0.
    hardSetSpacementToSelection(0);
    setSliderToZero(penSpacementSlider, penSpacementSliderExplain);
}

void CRendererSettingsPanelForMeshEditor::onBtnPenSpacementApplyAllButtonClick(bool)
{
    // Slider positions below 5 are also raised to 5 by the write.
    hardSetSpacementToSelection(float(penSpacementSlider->value()));
}

void CRendererSettingsPanelForMeshEditor::onBtnPenRotationNoiseZeroButton(bool)
{
    hardSetRotationNoiseToSelection(0);
    setSliderToZero(penNoiseSlider, penNoiseSliderExplain);
}

void CRendererSettingsPanelForMeshEditor::onBtnPenRotationNoiseApplyAllButtonClick(bool)
{
    // The slider position is the noise value itself, with no scaling.
    hardSetRotationNoiseToSelection(float(penNoiseSlider->value()));
}

void CRendererSettingsPanelForMeshEditor::onBtnPenPositionNoiseZeroButton(bool)
{
    hardSetPositionNoiseToSelection(0);
    setSliderToZero(penPositionNoiseSlider, penPositionNoiseSliderExplain);
}

void CRendererSettingsPanelForMeshEditor::onBtnPenPositionNoiseApplyAllButtonClick(bool)
{
    // Also unscaled, and written to the pens only.
    hardSetPositionNoiseToSelection(float(penPositionNoiseSlider->value()));
}
