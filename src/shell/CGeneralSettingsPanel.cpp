/*
 * Copies the general preferences from the shared settings object into the controls, and back again
 * on apply. Loading happens once, in the constructor, so later changes to the settings do not show
 * on an open page. Applying works on a full copy of the settings, which is saved and then assigned
 * back, so fields without a control here keep their values. Another page's values reach the saved
 * file only if that page was applied first.
 */
#include "shell/CGeneralSettingsPanel.h"

#include "document/CVeluminaSettings.h"
#include "ui_CGeneralSettingsPanel.h"

namespace {

// The renderer kinds of the two pens a session may start with.
constexpr int PointClickPenKind = 100;
// Both numbers are compared with the stored initial tool when loading and written back by apply,
// so changing one would stop settings saved earlier from matching.
constexpr int FreeHandPenKind = 3847;

} // namespace

CGeneralSettingsPanel::CGeneralSettingsPanel(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CGeneralSettingsPanel)
{
    ui->setupUi(this);
    const CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return;
    // A stored tool of some third kind matches neither comparison.
    ui->initWithFreeHandPenRadio->setChecked(settings->getInitialRenderTool() == FreeHandPenKind);
    ui->initWithPointClickPenRadio->setChecked(settings->getInitialRenderTool() == PointClickPenKind);
    ui->initWithAutoCloseRadio->setChecked(settings->getUseAutoCloseWhileDrawing());
    ui->initWithAutoSimplifly->setChecked(settings->getUseAutoSimplifyAfterFreeHandTools());
    ui->smoothBeforeSimplifyCheckbox->setChecked(settings->getShouldSmoothBeforeSimplify());
    ui->minSpacementSpinBox->setValue(int(settings->getMinSpacementWhileDrawing()));
    ui->simplifyFactorCountSpinEdit->setValue(settings->getSimplifyFactorCount());
    // The enum value is used directly as the row number, so the rows in the form must follow the
    // order of ESimplificationMethod. The zoom box depends on EZoomMethod in the same way.
    ui->simplificationMethodComboBox->setCurrentIndex(int(settings->getSimplificationMethod()));
    ui->alsoCopyCheckbox->setChecked(settings->getAlsoCopyDrawnKeyFramesWhenCopyFrames());
    ui->alsoMoveCheckBox->setChecked(settings->getAlsoMoveDrawnKeyFramesWhenMoveFrames());
    ui->hideObjectsAtSourceWhenMoveCheckBox->setChecked(
        settings->getHideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline());
    ui->clearKeyframesCheckBox->setChecked(settings->getClearDrawnKeyFramesAfterTimelineOperations());
    ui->drawPageDottedContoursCheckBox->setChecked(settings->getDrawPageDottedContour());
    ui->zoomComboBox->setCurrentIndex(int(settings->getZoomMethod()));
    ui->undoHistorySpin->setValue(settings->getUndoHistorySize());
}

CGeneralSettingsPanel::~CGeneralSettingsPanel()
{
    delete ui;
}

void CGeneralSettingsPanel::apply()
{
    CVeluminaSettings* instance = CVeluminaSettings::Instance;
    if (!instance)
        return;
    // The copy carries what the Table/Pen and Audio pages just set.
    CVeluminaSettings settings(*instance);
    // If neither radio button is checked, the copy keeps the initial tool it already had.
    if (ui->initWithFreeHandPenRadio->isChecked())
        settings.setInitialRenderTool(FreeHandPenKind);
    else if (ui->initWithPointClickPenRadio->isChecked())
        settings.setInitialRenderTool(PointClickPenKind);
    settings.setUseAutoCloseWhileDrawing(ui->initWithAutoCloseRadio->isChecked());
    settings.setUseAutoSimplifyAfterFreeHandTools(ui->initWithAutoSimplifly->isChecked());
    settings.setShouldSmoothBeforeSimplify(ui->smoothBeforeSimplifyCheckbox->isChecked());
    settings.setMinSpacementWhileDrawing(float(ui->minSpacementSpinBox->value()));
    settings.setSimplifyFactorCount(ui->simplifyFactorCountSpinEdit->value());
    // With no row selected the index is -1, which must not be cast to the enum; the stored method
    // then stays.
    if (ui->simplificationMethodComboBox->currentIndex() >= 0)
        settings.setSimplificationMethod(
            CVeluminaSettings::ESimplificationMethod(ui->simplificationMethodComboBox->currentIndex()));
    settings.setAlsoCopyDrawnKeyFramesWhenCopyFrames(ui->alsoCopyCheckbox->isChecked());
    settings.setAlsoMoveDrawnKeyFramesWhenMoveFrames(ui->alsoMoveCheckBox->isChecked());
    settings.setHideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline(
        ui->hideObjectsAtSourceWhenMoveCheckBox->isChecked());
    settings.setClearDrawnKeyFramesAfterTimelineOperations(ui->clearKeyframesCheckBox->isChecked());
    settings.setDrawPageDottedContour(ui->drawPageDottedContoursCheckBox->isChecked());
    if (ui->zoomComboBox->currentIndex() >= 0)
        settings.setZoomMethod(CVeluminaSettings::EZoomMethod(ui->zoomComboBox->currentIndex()));
    settings.setUndoHistorySize(ui->undoHistorySpin->value());

    settings.saveToFile();
    *instance = settings;
}
