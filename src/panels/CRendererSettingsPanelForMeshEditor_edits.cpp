// The selection tool panel's sliders and pickers edit the selected vertices'
// pens. A press on a slider or a colour wheel takes the one undo snapshot of
// its drag; the edits themselves take none. Size and rotation move every pen
// by the change of the first selected pen; transparency moves every pen from
// the alpha it had at the press.
#include "panels/CRendererSettingsPanelForMeshEditor.h"

#include <QDebug>
#include <QSignalBlocker>
#include <algorithm>

#include "canvas/CRenderArea.h"
#include "canvas/KeyFrameRange.h"
#include "colour/CHSVColorWidget.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "shell/CPropertyExplainWidget.h"
#include "shell/CSlider.h"
#include "shell/CSliderLineEdit.h"

namespace {

// Built from the code point, so the sign does not depend on the encoding of the source file. It is
// appended after asprintf, never passed through the format string.
const QString Degree = QString(QChar(0x00B0));

// Factor between a pen's stored width and the width shown to the user. A null vertex or an object
// without a renderer gives 1, so callers can multiply or divide without checking.
float correctionScaleOf(const C2DVertex* v)
{
    C2DMeshRender* renderer = v ? C2DMeshRender::of(v->owner) : nullptr;
    return renderer ? renderer->getCorrectionScale() : 1.0f;
}

// The size legend, and the typed-in value unless it is being edited, show
// the reference pen's width in canvas pixels; returns that width.
double showPenSize(CSlider* slider, const C2DVertex* reference)
{
    // A stored width of 2.5 with a correction scale of 2 is shown as 5.00; the pen itself keeps
    // 2.5.
    const double shown = double(reference->pen->width * correctionScaleOf(reference));
    slider->setLegend(QString::asprintf("Size %3.2f px", shown), true);
    if (!slider->getLineEdit()->isVisible())
        slider->getLineEdit()->silentSetText(shown);
    return shown;
}

// The renderer decides for each object whether its points may change width; an object without a
// renderer has no such limit.
bool widthChangeAllowed(C2DVertex* v)
{
    C2DMesh* object = v->owner;
    C2DMeshRender* renderer = C2DMeshRender::of(object);
    return !renderer || renderer->canBeIncreasedThisMeshPointsWidth(object);
}

} // namespace

// ---------------------------------------------------------------------------
// The press protocol

void CRendererSettingsPanelForMeshEditor::onStartMakingChanges()
{
    if (CRenderArea* area = render ? render->renderArea : nullptr)
        area->commitDrawn();
}

// The argument is the slider's position in percent, so 80 is kept as 0.8. It is the zero point of
// the drag and must be taken together with the pens' alphas, because changePenAlphaValue adds the
// distance from this point to those saved values.
void CRendererSettingsPanelForMeshEditor::onBeforeMakingChanges(int value)
{
    alphaBeforeChanges = float(value) / 100;
    saveAllSelectedPointsAlphaValues();
}

void CRendererSettingsPanelForMeshEditor::saveAllSelectedPointsAlphaValues()
{
    // Emptied first, so a press without a canvas or a selection leaves no alphas of an earlier
    // selection behind.
    selectedPointsAlphaValues->clear();
    CRenderArea* area = render ? render->renderArea : nullptr;
    if (!area || !area->selectionStore)
        return;
    // Vertices without a pen still get an entry: changePenAlphaValue looks the alphas up by the
    // vertex's index in the store, and a skipped entry would shift all the later ones.
    for (C2DVertex* v : area->selectionStore->vertices)
        selectedPointsAlphaValues->push_back(v && v->pen ? float(v->pen->color.alphaF()) : 0.0f);
}

// Refreshes only the legend and the typed-in value; no pen changes here, and the slider's position
// is ignored because the size is read from the reference pen.
void CRendererSettingsPanelForMeshEditor::onPenSliderBeforeMakingChanges(int)
{
    C2DVertex* reference = getValidVertexInsideSelection();
    if (!reference) {
        penWidthSlider->setLegend(tr("No pen or brush selected"), true);
        return;
    }
    showPenSize(penWidthSlider, reference);
}

// ---------------------------------------------------------------------------
// Reload from the selection

void CRendererSettingsPanelForMeshEditor::updateSettings()
{
    CRenderArea* area = render ? render->renderArea : nullptr;
    const bool selected = area && area->selectionStore && !area->selectionStore->vertices.empty();
    // The flag is raised only while the base class reloads, since the width comes from the
    // selection's reference pen further down. It is lowered before the early return below, so it
    // cannot stay set when no selected vertex has a pen.
    skipPenWidthUpdate = selected;
    CRendererSettingsPanel::updateSettings();
    skipPenWidthUpdate = false;

    C2DVertex* reference = selected ? getValidVertexInsideSelection() : nullptr;
    if (!reference)
        return;
    const CPen* pen = reference->pen;
    const float scale = correctionScaleOf(reference);

    penAngleSlider->silentSetValue(double(pen->angle), true);
    penAngleSlider->setLegend(QString::asprintf("Rotation %3.2f ", double(pen->angle)) + Degree, false);
    penAngleSliderExplain->setRotation(pen->angle);

    // The slider holds the stored width in hundredths, so 2.5 becomes position 250, while the
    // preview and the typed-in value show the width multiplied by the correction scale. Mixing the
    // two would make the next drag start from a wrong size.
    penWidthSlider->silentSetValue(double(pen->width) * 100, false);
    penWidthSliderExplain->setCurrentSize(pen->width * scale);
    penWidthSlider->getLineEdit()->silentSetText(double(pen->width * scale));

    {
        // Transparency edits are relative, so the slider does not show the pen's own alpha but
        // returns to its maximum. Signals are blocked because setValue would otherwise emit
        // valueChanged as if the user had moved the handle.
        const QSignalBlocker blocker(penAlphaSlider);
        penAlphaSlider->setValue(penAlphaSlider->maximum());
    }
    penAlphaSlider->getLineEdit()->silentSetText(100);
    penAlphaSliderExplain->setAlpha(100);

    penSpacementSlider->silentSetValue(double(pen->spacement), true);
    penSpacementSlider->setLegend(QString::asprintf("Spacement %3.2f px", double(pen->spacement)), false);
    penSpacementSliderExplain->setSpacement(pen->spacement);

    // The slider drops the fraction, so a noise of 12.7 puts it at 12, while the preview below
    // gets the full value.
    penNoiseSlider->silentSetValue(double(int(pen->noise)), false);
    penNoiseSliderExplain->setRotationNoise(pen->noise);

    penPositionNoiseSlider->silentSetValue(double(pen->positionNoise), true);
    penPositionNoiseSliderExplain->setPositionNoise(pen->positionNoise);
}

// ---------------------------------------------------------------------------
// Size

void CRendererSettingsPanelForMeshEditor::changePenWidthValue(double value)
{
    // The value is a stored width in hundredths, as on the slider. The selection is cleaned first
    // because a vertex listed twice would get the relative change twice.
    const std::vector<C2DVertex*> selection = cleanSelection();
    if (selection.empty()) {
        penWidthSlider->setLegend(tr("No point selected"), true);
        repaintCanvas();
        return;
    }
    C2DVertex* reference = getValidVertexInsideSelection();
    if (!reference) {
        penWidthSlider->setLegend(tr("No pen or brush selected"), true);
        repaintCanvas();
        return;
    }
    // The step is measured on the reference pen and added to the others, so their differences
    // survive: value 300 with a reference of 2.5 gives 0.5, and a pen of 4 becomes 4.5.
    const float d = (float(value) - reference->pen->width * 100) / 100;
    CRenderArea* area = render->renderArea;
    for (C2DVertex* v : selection) {
        if (!v->pen || !widthChangeAllowed(v))
            continue;
        v->pen->width += d;
        // The keyframes get the same step rather than the new width, so the differences between
        // keys are kept as well.
        changeKeyFramesInSelectedRange(area, v, [d](C2DVertexKeyFrame& key) { key.penWidth += d; });
    }
    // showPenSize returns the scaled width it has just shown, so legend and preview agree.
    penWidthSliderExplain->setCurrentSize(float(showPenSize(penWidthSlider, reference)));
    repaintCanvas();
}

void CRendererSettingsPanelForMeshEditor::onPenWidthSliderValueChanged(int value)
{
    changePenWidthValue(double(value));
}

void CRendererSettingsPanelForMeshEditor::onPenWidthValueEntendered(double value)
{
    if (cleanSelection().empty())
        return;
    // The typed number is in canvas pixels. It is divided by the correction scale and brought to
    // hundredths: 5 px at a scale of 2 becomes 250, a stored width of 2.5.
    if (C2DVertex* reference = getValidVertexInsideSelection())
        changePenWidthValue(value / double(correctionScaleOf(reference)) * 100);
}

// ---------------------------------------------------------------------------
// Rotation

void CRendererSettingsPanelForMeshEditor::changePenAngleValue(double value)
{
    const std::vector<C2DVertex*> selection = cleanSelection();
    if (selection.empty()) {
        penAngleSlider->setLegend(tr("No point selected"), true);
        repaintCanvas();
        return;
    }
    C2DVertex* reference = getValidVertexInsideSelection();
    if (!reference) {
        penAngleSlider->setLegend(tr("No pen or brush selected"), true);
        repaintCanvas();
        return;
    }
    const float x = float(value);
    // Taken before the reference pen is overwritten; afterwards the difference would be zero.
    // Turning the reference from 10 to 40 gives 30, and a pen at 20 goes to 50.
    const float d = x - reference->pen->angle;
    reference->pen->angle = x;
    penAngleSlider->setLegend(QString::asprintf("Rotation %3.2f ", value) + Degree, true);
    penAngleSliderExplain->setRotation(x);
    CRenderArea* area = render->renderArea;
    for (C2DVertex* v : selection) {
        if (!v->pen)
            continue;
        // The reference pen already has its final angle, and adding the step would turn it twice.
        // Its keyframes have not moved yet, so the call below runs for it too.
        if (v != reference)
            v->pen->angle += d;
        changeKeyFramesInSelectedRange(area, v, [d](C2DVertexKeyFrame& key) { key.penAngle += d; });
    }
    repaintCanvas();
}

void CRendererSettingsPanelForMeshEditor::onPenAngleSlider(int value)
{
    changePenAngleValue(double(value));
}

void CRendererSettingsPanelForMeshEditor::onPenAngleSliderValueEntendered(double value)
{
    // Checked here so that a number typed without a usable pen leaves the legend alone instead of
    // replacing it with a message.
    if (!cleanSelection().empty() && getValidVertexInsideSelection())
        changePenAngleValue(value);
}

void CRendererSettingsPanelForMeshEditor::onPenAngleIncSlider(int value)
{
    // The reference here is the first selected vertex itself, not the first one with a pen: if it
    // has no pen, nothing changes.
    const std::vector<C2DVertex*> selection = cleanSelection();
    if (selection.empty() || !selection.front()->pen)
        return;
    // Read before the write, because the other pens move by the difference. Going from 5 to 8
    // takes another pen from 2 to 5.
    const float old = selection.front()->pen->angleInc;
    selection.front()->pen->angleInc = float(value);
    for (size_t i = 1; i < selection.size(); ++i)
        if (selection[i]->pen)
            selection[i]->pen->angleInc += float(value) - old;
    repaintCanvas();
}

// ---------------------------------------------------------------------------
// Transparency

void CRendererSettingsPanelForMeshEditor::changePenAlphaValue(double value)
{
    // Works on the store itself instead of a cleaned copy, since the index of each vertex must
    // match its entry in the saved alphas.
    CRenderArea* area = render ? render->renderArea : nullptr;
    C2DMesh* store = area ? area->selectionStore : nullptr;
    if (store)
        store->removeDuplicatedPoints();
    // The alphas saved at the press must still be those of the selection.
    if (!store || store->vertices.empty() || store->vertices.size() != selectedPointsAlphaValues->size()) {
        qDebug() << "Transparency edit refused: the selection is not the one of the slider's press";
        penAlphaSlider->setLegend(tr("No points selected"), true);
        repaintCanvas();
        return;
    }
    penAlphaSlider->setLegend(QString::asprintf("Transparency %3.2f %%", value), true);
    penAlphaSliderExplain->setAlpha(float(value));

    const float f = float(value) / 100;
    // Distance from the press, not from the last slider move. A press at 100 dragged to 70 gives
    // -0.3: a pen saved at 0.9 goes to 0.6, and one saved at 0.2 stops at 0. As each move starts
    // again from the saved alphas, dragging back to 100 restores 0.9 and 0.2.
    const float d = f - alphaBeforeChanges;
    for (size_t i = 0; i < store->vertices.size(); ++i) {
        C2DVertex* v = store->vertices[i];
        if (!v || !v->pen)
            continue;
        const float old = float(v->pen->color.alphaF());
        const float alpha = std::max(0.0f, std::min(1.0f, (*selectedPointsAlphaValues)[i] + d));
        v->pen->color.setAlphaF(double(alpha));
        // Read back because QColor may round the alpha it stores; the fill and the keyframes then
        // follow the value the pen really has.
        const float now = float(v->pen->color.alphaF());
        if (v->owner)
            v->owner->setFillAlphaF(double(now));
        // Keyframes have no saved start values, so they get only the change of this one move.
        // Adding the distance from the press each time would pile it up over the drag.
        const float change = now - old;
        changeKeyFramesInSelectedRange(area, v, [change](C2DVertexKeyFrame& key) { key.alpha += change; });
    }
    // Gets the slider's absolute value as a fraction, not the distance from the press.
    applyEntireAlphaChange(f);
    repaintCanvas();
}

void CRendererSettingsPanelForMeshEditor::onPenAlphaSlider(int value)
{
    changePenAlphaValue(double(value));
}

void CRendererSettingsPanelForMeshEditor::onPenAlphaSliderValueEntendered(double value)
{
    changePenAlphaValue(value);
}

void CRendererSettingsPanelForMeshEditor::onPenAlphaIncSlider(int)
{
}

// ---------------------------------------------------------------------------
// Spacing and noise (no keyframe fields)

void CRendererSettingsPanelForMeshEditor::changePenSpacementValue(double value)
{
    // Spacing is absolute: all selected pens take the same value, unlike size and rotation, which
    // keep the differences between pens.
    const std::vector<C2DVertex*> selection = cleanSelection();
    if (selection.empty()) {
        penSpacementSlider->setLegend(tr("No point selected"), true);
        repaintCanvas();
        return;
    }
    bool first = true;
    for (C2DVertex* v : selection) {
        if (!v->pen)
            continue;
        // Spacing has a floor of 5: a value of 3 is stored as 5, while 12 stays 12.
        v->pen->spacement = std::max(float(value), 5.0f);
        if (first) {
            penSpacementSlider->setLegend(QString::asprintf("Spacement %3.2f px", value), true);
            penSpacementSliderExplain->setSpacement(float(value));
            first = false;
        }
    }
    repaintCanvas();
}

void CRendererSettingsPanelForMeshEditor::onPenSpacementSlider(int value)
{
    changePenSpacementValue(double(value));
}

void CRendererSettingsPanelForMeshEditor::onPenSpacementValueEntendered(double value)
{
    changePenSpacementValue(value);
}

void CRendererSettingsPanelForMeshEditor::onPenNoiseSlider(int value)
{
    // Tells whether a pen has been found yet: the first one updates legend and preview once, and
    // if the flag is still false after the loop, the legend says that nothing was edited.
    bool changed = false;
    for (C2DVertex* v : cleanSelection()) {
        if (!v->pen)
            continue;
        v->pen->noise = float(value);
        if (!changed) {
            penNoiseSlider->setLegend(QString::asprintf("Rotation Noise %3.2f ", double(value)) + Degree, true);
            penNoiseSliderExplain->setRotationNoise(float(value));
            changed = true;
        }
    }
    if (!changed)
        penNoiseSlider->setLegend(tr("No point selected"), true);
    repaintCanvas();
}

// Works like the rotation noise: one absolute value for all selected pens, with legend and preview
// set at the first pen found.
void CRendererSettingsPanelForMeshEditor::onPenPositionNoiseSlider(int value)
{
    bool changed = false;
    for (C2DVertex* v : cleanSelection()) {
        if (!v->pen)
            continue;
        v->pen->positionNoise = float(value);
        if (!changed) {
            penPositionNoiseSlider->setLegend(QString::asprintf("Position Noise %3.2f px", double(value)), true);
            penPositionNoiseSliderExplain->setPositionNoise(float(value));
            changed = true;
        }
    }
    if (!changed)
        penPositionNoiseSlider->setLegend(tr("No point selected"), true);
    repaintCanvas();
}

// ---------------------------------------------------------------------------
// Colours and texture

void CRendererSettingsPanelForMeshEditor::onHsvForegroundColorChange(QColor colour)
{
    for (C2DVertex* v : cleanSelection()) {
        v->color = colour;
        C2DMeshRender* renderer = C2DMeshRender::of(v->owner);
        // With this renderer the pen draws in the contour colour, so the pen and its texture are
        // recoloured here. For other kinds the pen takes the fill colour in onHsvColorChange, and
        // only the vertex colour changes here.
        if (renderer && renderer->kind == CCubicMeshRender::Kind && v->pen && v->pen->texture) {
            v->pen->color = colour;
            v->pen->applyColorToTexture(colour);
        }
    }
    repaintCanvas();
}

void CRendererSettingsPanelForMeshEditor::onHsvColorChange(QColor colour)
{
    CRenderArea* area = render ? render->renderArea : nullptr;
    const float alpha = float(colour.alphaF());
    for (C2DVertex* v : cleanSelection()) {
        C2DMesh* object = v->owner;
        C2DMeshRender* renderer = C2DMeshRender::of(object);
        // The counterpart of the test in onHsvForegroundColorChange: a pen follows either the
        // contour or the fill picker, never both.
        if ((!renderer || renderer->kind != CCubicMeshRender::Kind) && v->pen) {
            v->pen->color = colour;
            v->pen->applyColorToTexture(colour);
        }
        // The pen has been coloured by now; what follows needs the object that owns the vertex.
        if (!object)
            continue;
        if (renderer && renderer->isAutoOpaque())
            object->isOpaque = true;
        object->setFillColor(colour);
        // The keys take the chosen alpha itself, not a difference, so the keys reached here end up
        // equally transparent.
        changeKeyFramesInSelectedRange(area, v, [alpha](C2DVertexKeyFrame& key) { key.alpha = alpha; });
    }
    repaintCanvas();
}

void CRendererSettingsPanelForMeshEditor::onTextureSelectionChanged(CTexture* texture, int index)
{
    // The base class handles the choice first; the selected objects follow.
    CRendererSettingsPanel::onTextureSelectionChanged(texture, index);
    CRenderArea* area = render ? render->renderArea : nullptr;
    if (!area)
        return;
    for (C2DMesh* object : area->getSelectedObjects(true, false)) {
        C2DMeshRender* renderer = C2DMeshRender::of(object);
        if (!object || (renderer && renderer->hasDummyNature()))
            continue;
        // Goes through all vertices of the object, not just the selected ones, so a brush is
        // applied to whole objects.
        for (C2DVertex* v : object->vertices) {
            if (v->pen && texture) {
                v->pen->texture = texture;
                v->pen->textureName = texture->name;
            } else if (v->pen && renderer && renderer->isNoBrushTextureModeSupported()) {
                // A null texture means no brush. Pens lose theirs only if the renderer can draw
                // without one; otherwise they keep the texture they have.
                v->pen->texture = nullptr;
                v->pen->textureName.clear();
            }
            if (v->dummy)
                for (C2DVertex* handle : v->dummy->vertices)
                    if (handle && handle->pen)
                        handle->pen->texture = texture;
        }
        // Colours the pens again after the texture change, from the same source as the pickers
        // use: the contour colour for the cubic kind, the fill colour for the rest.
        if (renderer && renderer->kind == CCubicMeshRender::Kind)
            object->applyForegroundCollorToAllPenColor();
        else
            object->applyFillCollorToAllPenColor();
    }
    repaintCanvas();
}
