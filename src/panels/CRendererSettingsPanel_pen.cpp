// The slider slots of the tool panel: each writes one value of the tool's own
// pen and shows it in the slider's legend and preview. No undo snapshot: the
// values only shape the strokes drawn afterwards.
#include "panels/CRendererSettingsPanel.h"

#include <QSignalBlocker>

#include "model/CMathFunctions.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CPropertyExplainWidget.h"
#include "shell/CSlider.h"
#include "shell/CSliderLineEdit.h"

namespace {

// Built from the character's code point, so the text does not depend on the encoding of the
// source.
const QString Degree = QString(QChar(0x00B0));

} // namespace

// Takes the width in the pen's own units, from the slider or the text field, and moves the other
// widths along with it. Going from 2 to 5 turns a minimum of 1 and a maximum of 4 into 4 and 7, so
// their distances from the width stay the same.
void CRendererSettingsPanel::changePenWidthValue(double value)
{
    if (!render || !render->pen)
        return;
    CPen* pen = render->pen;
    const float w = float(value);
    // Must be taken before the width is overwritten, or the difference would be zero.
    const float d = w - pen->width;
    pen->width = w;
    pen->minWidth += d;
    pen->maxWidth += d;
    pen->widthInc += d;

    // The pen keeps unscaled units; the legend, the text field and the preview work from the
    // scaled value.
    const double shown = double(w * correctionScale());
    penWidthSlider->setLegend(QString::asprintf("Size %3.2f px", shown), true);
    penWidthSlider->getLineEdit()->silentSetText(shown);
    penWidthSliderExplain->setCurrentSize(float(shown / 1.5));
    updateSettings();
}

// The slider counts hundredths, so position 250 means a width of 2.5.
void CRendererSettingsPanel::onPenWidthSliderValueChanged(int value)
{
    changePenWidthValue(double(value) / 100);
}

// The typed value is in displayed pixels, so the scale is taken out here and put back for display:
// 10 typed at a scale of 2 stores 5 and shows 10 again.
void CRendererSettingsPanel::onPenWidthValueEntendered(double value)
{
    changePenWidthValue(value / double(correctionScale()));
}

// This slider counts thousandths: 1500 stores 1.5, shown as 3.00 px at a scale of 2. The cast
// comes before the division, which would otherwise drop the fraction.
void CRendererSettingsPanel::onPenIncWidthSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->widthInc = float(value) / 1000;
    const float shown = render->pen->widthInc * correctionScale();
    penIncWidthSlider->setLegend(QString::asprintf("Pen increases %3.2f px", double(shown)), true);
    // The dynamics preview may be absent; the pen and the legend are already up to date by then.
    if (sizeDynamicsExplain)
        sizeDynamicsExplain->setCurrentSizeInc(shown);
}

// Thousandths again: 250 stores 0.25. The stored value is unscaled, and only the legend and
// preview get the scaled one.
void CRendererSettingsPanel::onPenMinWidthSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->minWidth = float(value) / 1000;
    const float shown = render->pen->minWidth * correctionScale();
    penMinWidthSlider->setLegend(QString::asprintf("Pen starts from %3.2f px", double(shown)), false);
    if (sizeDynamicsExplain)
        sizeDynamicsExplain->setMinSizeINc(shown);
}

// Sets the upper width in thousandths; changePenWidthValue later shifts it together with the
// width.
void CRendererSettingsPanel::onPenMaxWidthSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->maxWidth = float(value) / 1000;
    const float shown = render->pen->maxWidth * correctionScale();
    penMaxWidthSlider->setLegend(QString::asprintf("Pen stops at %3.2f px", double(shown)), false);
    if (sizeDynamicsExplain)
        sizeDynamicsExplain->setMaxSizeInc(shown);
}

// Both the slider and the text field end here, so each must be brought in line with the other
// without starting the change again.
void CRendererSettingsPanel::changePenAngleValue(double value)
{
    if (!render || !render->pen)
        return;
    render->pen->angle = float(value);
    // Six significant digits without trailing zeros: 12.5 reads as 12.5 and 90 as 90.
    penAngleSlider->setLegend(tr("Rotation is ") + QString::number(value, 'g', 6) + Degree, true);
    {
        // Blocked so that setting the text does not report a new entry. The braces end the block
        // right after it.
        const QSignalBlocker blocker(penAngleSlider->getLineEdit());
        penAngleSlider->getLineEdit()->setText(double(render->pen->angle));
    }
    // The slider holds whole degrees. After 12.7 is typed it moves to 12 while the pen keeps 12.7;
    // unblocked, it would announce 12 and could overwrite the finer angle.
    if (penAngleSlider->value() != CMathFunctions::truncToInt(value)) {
        const QSignalBlocker blocker(penAngleSlider);
        penAngleSlider->setValue(CMathFunctions::truncToInt(value));
    }
    penAngleSliderExplain->setRotation(float(value));
}

// A whole number already matches the slider's position, so the shared method leaves the slider
// alone.
void CRendererSettingsPanel::onPenAngleSlider(int value)
{
    changePenAngleValue(value);
}

void CRendererSettingsPanel::onPenAngleSliderValueEntendered(double value)
{
    changePenAngleValue(value);
}

// Whole degrees go to the pen unchanged; the fraction-free format relies on the value still being
// an int.
void CRendererSettingsPanel::onPenAngleIncSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->angleInc = float(value);
    penAngleIncSlider->setLegend(QString::asprintf("Rotation Increment %d ", value) + Degree, true);
}

void CRendererSettingsPanel::onPenNoiseSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->noise = float(value);
    penNoiseSlider->setLegend(QString::asprintf("Rotation Noise %d ", value) + Degree, true);
    penNoiseSliderExplain->setRotationNoise(float(value));
}

// The value is stored and shown as it is, without the correction scale that the widths use.
void CRendererSettingsPanel::onPenPositionNoiseSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->positionNoise = float(value);
    penPositionNoiseSlider->setLegend(QString::asprintf("Position Noise %d px", value), true);
    penPositionNoiseSliderExplain->setPositionNoise(float(value));
}

// Works in percent, while the colour stores a fraction.
void CRendererSettingsPanel::changePenAlphaValue(double value)
{
    if (!render || !render->pen)
        return;
    // setAlphaF accepts only 0 to 1, so the fraction is bounded: 40 gives 0.4 and 120 gives 1.0.
    // Only the alpha changes; the pen's colour stays.
    render->pen->color.setAlphaF(qBound(0.0, value / 100, 1.0));
    penAlphaSlider->setLegend(QString::asprintf("Transparency %3.2f %%", value), true);
    penAlphaSlider->silentSetValue(value, false);
    {
        // Blocked so that showing the value is not taken for a new entry in the field.
        const QSignalBlocker blocker(penAlphaSlider->getLineEdit());
        penAlphaSlider->getLineEdit()->setText(value);
    }
    penAlphaSliderExplain->setAlpha(float(value));
}

void CRendererSettingsPanel::onPenAlphaSlider(int value)
{
    changePenAlphaValue(value);
}

void CRendererSettingsPanel::onPenAlphaSliderValueEntendered(double value)
{
    changePenAlphaValue(value);
}

// Percent in, fraction stored: 5 becomes 0.05. The legend is worked out from the stored fraction
// and shows 5.00 again.
void CRendererSettingsPanel::onPenAlphaIncSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->alphaInc = float(value) / 100;
    const double shown = double(render->pen->alphaInc) * 100;
    penAlphaIncSlider->setLegend(QString::asprintf("Alpha Increment %3.2f %%", shown), true);
    if (alphaDynamicsExplain)
        alphaDynamicsExplain->setCurrentAlphaInc(float(shown));
}

// Stores the starting alpha as a fraction, so 20 becomes 0.2; the preview gets percent.
void CRendererSettingsPanel::onPenAlphaMinSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->alphaMin = float(value) / 100;
    const double shown = double(render->pen->alphaMin) * 100;
    penAlphaMinSlider->setLegend(QString::asprintf("Alpha start from %3.2f %%", shown), false);
    if (alphaDynamicsExplain)
        alphaDynamicsExplain->setMinAlphaInc(float(shown));
}

// Stores the final alpha in the same way, so 80 becomes 0.8.
void CRendererSettingsPanel::onPenAlphaMaxSlider(int value)
{
    if (!render || !render->pen)
        return;
    render->pen->alphaMax = float(value) / 100;
    const double shown = double(render->pen->alphaMax) * 100;
    penAlphaMaxSlider->setLegend(QString::asprintf("Alpha stop at %3.2f %%", shown), false);
    if (alphaDynamicsExplain)
        alphaDynamicsExplain->setMaxAlphaInc(float(shown));
}

// Shared by the slider and the text field. The spacing is stored in the units it is shown in, with
// no correction scale.
void CRendererSettingsPanel::changePenSpacementValue(double value)
{
    if (!render || !render->pen)
        return;
    render->pen->spacement = float(value);
    penSpacementSlider->setLegend(QString::asprintf("Spacement %3.2f px", value), true);
    penSpacementSlider->silentSetValue(value, true);
    penSpacementSliderExplain->setSpacement(float(value));
}

void CRendererSettingsPanel::onPenSpacementSlider(int value)
{
    changePenSpacementValue(value);
}

// Unlike the slider, typed values can carry a fraction, such as 2.5.
void CRendererSettingsPanel::onPenSpacementValueEntendered(double value)
{
    changePenSpacementValue(value);
}
