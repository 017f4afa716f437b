/*
 * Edits the post effects of the document in the active canvas through a column of check boxes and
 * sliders. Any change by the user ends in applySettingsToRenderArea, which takes an undo commit
 * and then writes every control's value, not just the changed one. The other direction,
 * reloadEffectSettings, fills the controls with signals blocked so that showing values does not
 * write them back. Sliders hold whole numbers: hundredths for most values, plain units for the
 * blur size.
 */
#include "panels/CEffectsWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <vector>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "shell/CSlider.h"

CEffectsWidget* CEffectsWidget::instance = nullptr;

namespace {

// The number fields show slider steps of a hundredth; the factor is the
// single-precision hundredth widened, as the fields expect.
const double Hundredth = double(0.01f);

// The translated text serves as the printf format, so a translation must keep exactly one
// floating-point placeholder. For example, "Exposure %3.2f" with 1.2 gives "Exposure 1.20".
QString legend(const char* text, double value)
{
    return QString::asprintf(CEffectsWidget::tr(text).toUtf8().constData(), value);
}

} // namespace

CEffectsWidget::CEffectsWidget(QWidget* parent)
    : QWidget(parent)
{
    saturateCheckBox = makeCheckBox(tr("Saturation"));
    // The starting positions agree with resetEffects: 100 stands for 1.0, 80 for 0.8, 50 for 0.5,
    // and the blur's 4 for 4.0. A default changed in one place has to be changed in the other.
    saturateSlider = makeSlider(0, 200, 100, Hundredth);
    exposureCheckBox = makeCheckBox(tr("Exposure"));
    exposureValueLabel = makeLabel(tr("Exposure value"));
    exposureValueSlider = makeSlider(0, 200, 100, Hundredth);
    exposureGammaLabel = makeLabel(tr("Exposure gamma"));
    exposureGammaSlider = makeSlider(0, 200, 100, Hundredth);
    glareCheckBox = makeCheckBox(tr("Glare/Bloom"));
    brightThresholdLabel = makeLabel(tr("Bright Threshold"));
    brightThresholdSlider = makeSlider(0, 100, 80, Hundredth);
    blurLabel = makeLabel(tr("Blur on bright"));
    blurSlider = makeSlider(3, 200, 4, 1.0);
    glareMixLabel = makeLabel(tr("Glare Mix"));
    glareMixSlider = makeSlider(0, 100, 50, Hundredth);

    // The signals are connected after the sliders have their starting values, so building the page
    // neither commits nor overwrites the document's effects.
    connect(saturateCheckBox, &QCheckBox::stateChanged, this, &CEffectsWidget::onSaturateCheckBoxChanged);
    connect(saturateSlider, &QSlider::valueChanged, this, &CEffectsWidget::onSaturateValueChanged);
    connect(exposureCheckBox, &QCheckBox::stateChanged, this, &CEffectsWidget::onExposureCheckBoxChanged);
    connect(exposureValueSlider, &QSlider::valueChanged, this, &CEffectsWidget::onExposureValueChanged);
    connect(exposureGammaSlider, &QSlider::valueChanged, this, &CEffectsWidget::onExposureGammaValueChanged);
    connect(glareCheckBox, &QCheckBox::stateChanged, this, [this](int) { applySettingsToRenderArea(); });
    connect(brightThresholdSlider, &QSlider::valueChanged, this, [this](int value) {
        brightThresholdSlider->setLegend(legend("Bright Threshold %3.2f", double(float(value) / 100.0f)), true);
        applySettingsToRenderArea();
    });
    connect(blurSlider, &QSlider::valueChanged, this, [this](int value) {
        blurSlider->setLegend(legend("Blur Ammount %3.2f", double(value)), true);
        applySettingsToRenderArea();
    });
    connect(glareMixSlider, &QSlider::valueChanged, this, [this](int value) {
        glareMixSlider->setLegend(legend("Glare Mix With Original %3.2f", double(float(value) / 100.0f)), true);
        applySettingsToRenderArea();
    });

    instance = this;
}

CEffectsWidget::~CEffectsWidget()
{
    // Cleared only when it still points here, so destroying an older page does not unregister a
    // newer one.
    if (instance == this)
        instance = nullptr;
}

// Looked up on each call, since the active canvas and its document can change while the page
// exists. Null when either is absent.
CDrawn* CEffectsWidget::document()
{
    return CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
}

CSlider* CEffectsWidget::makeSlider(int minimum, int maximum, int start, double fieldFactor)
{
    auto* slider = new CSlider(Qt::Horizontal, this);
    // The range comes before the value, because a slider clamps a value to the range it has at
    // that moment.
    slider->setRange(minimum, maximum);
    slider->setValue(start);
    slider->setIsIntegratedWithLineEdit(true);
    slider->setLineEditIntegrationFactor(fieldFactor);
    slider->setFocusPolicy(Qt::NoFocus);
    return slider;
}

QLabel* CEffectsWidget::makeLabel(const QString& text)
{
    return new QLabel(text, this);
}

QCheckBox* CEffectsWidget::makeCheckBox(const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// This list drives both the layout and the signal blocking. A control left out would get no
// position in resizeEvent and would still fire its handler during a reload.
QList<QWidget*> CEffectsWidget::controls() const
{
    return {saturateCheckBox,     saturateSlider, exposureCheckBox, exposureValueLabel, exposureValueSlider,
            exposureGammaLabel,   exposureGammaSlider, glareCheckBox, brightThresholdLabel, brightThresholdSlider,
            blurLabel,            blurSlider,     glareMixLabel,    glareMixSlider};
}

// ---------------------------------------------------------------------------
// Change handlers

void CEffectsWidget::onSaturateCheckBoxChanged(int)
{
    applySettingsToRenderArea();
}

void CEffectsWidget::onSaturateValueChanged(int value)
{
    saturateSlider->setLegend(legend("Saturation %3.2f", double(float(value) / 100.0f)), true);
    applySettingsToRenderArea();
}

void CEffectsWidget::onExposureCheckBoxChanged(int)
{
    applySettingsToRenderArea();
}

void CEffectsWidget::onExposureValueChanged(int value)
{
    exposureValueSlider->setLegend(legend("Exposure %3.2f", double(float(value) / 100.0f)), true);
    applySettingsToRenderArea();
}

void CEffectsWidget::onExposureGammaValueChanged(int value)
{
    exposureGammaSlider->setLegend(legend("Exposure Gamma %3.2f", double(float(value) / 100.0f)), true);
    applySettingsToRenderArea();
}

void CEffectsWidget::applySettingsToRenderArea()
{
    CRenderArea* area = CRenderArea::renderArea;
    if (CDrawn* drawn = document()) {
        // The commit comes before the first setter so that undo returns to the old values. The
        // area cannot be null here, because document() found the document through it. Dragging a
        // slider runs this for each value it reports, so each step makes its own commit.
        area->commitDrawn();
        CDrawnPostEffects& effects = drawn->postEffects;
        effects.setIsSaturate(saturateCheckBox->isChecked());
        effects.setSaturation(float(saturateSlider->value()) / 100.0f);
        effects.setIsExposure(exposureCheckBox->isChecked());
        effects.setExposureValue(float(exposureValueSlider->value()) / 100.0f);
        effects.setExposureGamma(float(exposureGammaSlider->value()) / 100.0f);
        effects.setIsGlare(glareCheckBox->isChecked());
        effects.setGlareBrightLevel(float(brightThresholdSlider->value()) / 100.0f);
        effects.setGlareBlurSize(float(blurSlider->value()));
        effects.setGlareMixFactor(float(glareMixSlider->value()) / 100.0f);
    }
    // The canvas is repainted even when it has no document.
    if (area)
        area->update();
}

// ---------------------------------------------------------------------------
// Reload and reset

void CEffectsWidget::reloadEffectSettings()
{
    CDrawn* drawn = document();
    if (!drawn)
        return;
    // This refers to the live settings, not to a copy. If a control's handler ran halfway through,
    // it would write the controls not yet loaded over the values still to be read here, and add an
    // undo commit.
    const CDrawnPostEffects& effects = drawn->postEffects;
    std::vector<QSignalBlocker> blockers;
    const QList<QWidget*> all = controls();
    // The blockers last until the function returns, which keeps all controls silent through every
    // assignment below.
    blockers.reserve(size_t(all.size()));
    for (QWidget* control : all)
        blockers.emplace_back(control);
    saturateCheckBox->setChecked(effects.getIsSaturate());
    exposureCheckBox->setChecked(effects.getIsExposure());
    glareCheckBox->setChecked(effects.getIsGlare());
    // Single precision, cut toward zero: a stored 0.53 shows as 52.
    saturateSlider->setValue(int(effects.getSaturation() * 100.0f));
    exposureValueSlider->setValue(int(effects.getExposureValue() * 100.0f));
    exposureGammaSlider->setValue(int(effects.getExposureGamma() * 100.0f));
    brightThresholdSlider->setValue(int(effects.getGlareBrightLevel() * 100.0f));
    // The blur size is in whole units, so it is not scaled by 100. The slider's range starts at 3,
    // so a smaller stored size shows as 3.
    blurSlider->setValue(int(effects.getGlareBlurSize()));
    glareMixSlider->setValue(int(effects.getGlareMixFactor() * 100.0f));
}

// Changes only the document: it takes no undo commit, repaints nothing and leaves the controls as
// they are. A reload is needed for the page to show the defaults.
void CEffectsWidget::resetEffects()
{
    CDrawn* drawn = document();
    if (!drawn)
        return;
    CDrawnPostEffects& effects = drawn->postEffects;
    effects.setIsSaturate(false);
    effects.setSaturation(1.0f);
    effects.setIsExposure(false);
    effects.setExposureValue(1.0f);
    effects.setExposureGamma(1.0f);
    effects.setIsGlare(false);
    effects.setGlareBrightLevel(0.8f);
    effects.setGlareBlurSize(4.0f);
    effects.setGlareMixFactor(0.5f);
}

// ---------------------------------------------------------------------------
// Layout: one column, 20 px rows, 15 px apart

void CEffectsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int top = 20;
    for (QWidget* control : controls()) {
        const bool isCheckBox = qobject_cast<QCheckBox*>(control) != nullptr;
        control->setGeometry(20, top, isCheckBox ? 120 : width() - 40, 20);
        // QRect's bottom is the last row inside the rectangle, so a control at 20 ends at 39 and
        // the next starts at 54. Each control thus sits 34 pixels below the previous one.
        top = control->geometry().bottom() + 15;
    }
}
