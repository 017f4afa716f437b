/*
 * Shows the profile, interface scale and two quality levels held by the shared settings object,
 * and writes them back when apply is called. The constructor fills the boxes first and then
 * selects the stored values, while changes of the quality boxes refresh the explanation texts
 * beside them. Stored values travel as item data, but the explanations go by row number, so the
 * two must be kept in step. Without a settings object the page still opens, and apply does
 * nothing.
 */
#include "shell/CGPUSettingsPanel.h"

#include <QMessageBox>
#include <QSignalBlocker>

#include "document/CVeluminaSettings.h"
#include "prompt/CPromptService.h"
#include "ui_CGPUSettingsPanel.h"

namespace {

// The row order matters: the explanation methods take row 0 as Balanced, row 1 as Performance and
// row 2 as Final Quality. The stored value is the enum number in the item data, which need not
// equal the row.
void fillQualityItems(QComboBox* box)
{
    const QIcon icon(":images/btnFixCurrentFrameToCurrent.png");
    box->addItem(icon, CGPUSettingsPanel::tr("Balanced"), int(CVeluminaSettings::Balanced));
    box->addItem(icon, CGPUSettingsPanel::tr("Performance"), int(CVeluminaSettings::Performance));
    box->addItem(icon, CGPUSettingsPanel::tr("Final Quality"), int(CVeluminaSettings::FinalQuality));
}

// Selects the first row whose data equals the value. When none does, the box is left with no
// selection, which apply has to allow for.
void selectByData(QComboBox* box, const QVariant& value)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i) == value) {
            box->setCurrentIndex(i);
            return;
        }
    box->setCurrentIndex(-1);
}

} // namespace

CGPUSettingsPanel::CGPUSettingsPanel(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CGPUSettingsPanel)
{
    ui->setupUi(this);

    ui->scaleComboBox->clear();
    const std::pair<const char*, double> scales[] = {{"Auto (Recommended)", 0.0}, {"50%", 0.5},  {"75%", 0.75},
                                                     {"100%", 1.0},               {"125%", 1.25}, {"150%", 1.5},
                                                     {"175%", 1.75},              {"200%", 2.0}};
    // The factor is kept as item data, with 0.0 standing for the automatic choice, so the visible
    // text is never parsed.
    for (const auto& scale : scales)
        ui->scaleComboBox->addItem(QString::fromLatin1(scale.first), scale.second);
    // Adding the first item to an empty box makes row 0 current and emits the change signal, so
    // the explanation label has a text even if the selection below stays on that row.
    fillQualityItems(ui->viewPortQualityComboBox);
    fillQualityItems(ui->brushRenderingOptimizationCombobox);

    const CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return;
    // The on-disk profile is shown, so a choice made earlier in the session appears here although
    // it waits for the next start. A value other than HighProfile is shown as low.
    const bool high = settings->getProfileOnDisk() == CVeluminaSettings::HighProfile;
    ui->highProfile->setChecked(high);
    ui->lowProfileRadio->setChecked(!high);
    {
        // Keeps the initial selection from being announced as a change of scale; the inner braces
        // end the blocking at once. The quality boxes are not blocked, because their signal
        // updates the explanation labels.
        const QSignalBlocker blocker(ui->scaleComboBox);
        selectByData(ui->scaleComboBox, settings->getUiScale());
    }
    selectByData(ui->viewPortQualityComboBox, int(settings->getViewPortQuality()));
    selectByData(ui->brushRenderingOptimizationCombobox, int(settings->getViewPortBrushOtimization()));
}

CGPUSettingsPanel::~CGPUSettingsPanel()
{
    delete ui;
}

void CGPUSettingsPanel::on_viewPortQualityComboBox_currentIndexChanged(int index)
{
    updateViewPortQualityExplanation(index);
}

void CGPUSettingsPanel::on_brushRenderingOptimizationCombobox_currentIndexChanged(int index)
{
    updateBrushRenderingOptimizationExplanation(index);
}

// Works on the row number, not on the item data. With no selection the index is -1, which reaches
// the default case and leaves the previous text standing.
void CGPUSettingsPanel::updateViewPortQualityExplanation(int index)
{
    switch (index) {
    case 0:
        ui->viewPortQualityExplanationLabel->setText(
            tr("Balances performance and brush quality by processing additional texture information when needed. "
               "Reduces visible gaps between brush texture stamps with a moderate performance cost."));
        break;
    case 1:
        ui->viewPortQualityExplanationLabel->setText(
            tr("Optimizes brush rendering for maximum responsiveness by skipping unnecessary texture processing "
               "whenever possible. This provides the best editing performance, but small gaps may occasionally "
               "appear between brush texture stamps while editing."));
        break;
    case 2:
        ui->viewPortQualityExplanationLabel->setText(
            tr("Uses the same brush rendering and texture processing as the final exported image, ensuring the "
               "viewport matches the final result as closely as possible. Eliminates visible gaps between brush "
               "texture stamps but may reduce performance on slower systems."));
        break;
    default:
        break;
    }
}

// Uses the same row order as the viewport quality texts, since one function fills both boxes; a
// reordered or added quality level needs changes in both switches.
void CGPUSettingsPanel::updateBrushRenderingOptimizationExplanation(int index)
{
    switch (index) {
    case 0:
        ui->brushRenderingOptimizationExplanationLabel->setText(
            tr("Balances performance and visual accuracy by avoiding unnecessary rendering while still processing "
               "additional stroke information. Provides a more faithful preview with a moderate performance "
               "cost."));
        break;
    case 1:
        ui->brushRenderingOptimizationExplanationLabel->setText(
            tr("Optimizes viewport rendering for maximum responsiveness by skipping unnecessary brush processing "
               "whenever possible. This provides the best editing performance, but stroke endings may "
               "occasionally appear slightly shorter than the final rendered result."));
        break;
    case 2:
        ui->brushRenderingOptimizationExplanationLabel->setText(
            tr("Uses the same rendering quality and processing as the final exported image, ensuring the viewport "
               "matches the final result as closely as possible. This option may reduce performance on slower "
               "systems."));
        break;
    default:
        break;
    }
}

// Works directly on the shared settings object, so values set here take hold there at once. Only a
// changed scale causes a save to the file within this call.
void CGPUSettingsPanel::apply()
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return;
    bool restart = false;

    // The scale takes effect at the next start.
    const double scale = ui->scaleComboBox->currentIndex() >= 0 ? ui->scaleComboBox->currentData().toDouble() : 0.0;
    // The listed factors are multiples of 0.25, which binary floating point holds exactly, so an
    // unchanged scale such as 1.25 compares equal and raises no warning.
    if (scale != settings->getUiScale()) {
        settings->setUiScale(scale);
        settings->saveToFile();
        restart = true;
    }

    // So does the profile; it reaches the file at shut-down.
    if (settings->getProfile() == CVeluminaSettings::HighProfile && ui->lowProfileRadio->isChecked()) {
        settings->setProfileOnDisk(CVeluminaSettings::LowProfile);
        restart = true;
    } else if (settings->getProfile() == CVeluminaSettings::LowProfile && ui->highProfile->isChecked()) {
        settings->setProfileOnDisk(CVeluminaSettings::HighProfile);
        restart = true;
    }

    // These three values have no control on the page: each apply turns the forced buffer size off
    // and resets the size to 1920 by 1080, whatever was stored before.
    settings->setUseForceInternalRenderBufferSize(false);
    settings->setInternalBufferSizeWidth(1920);
    settings->setInternalBufferSizeHeight(1080);
    // An empty selection has no item data, and converting that would give 0; the check keeps the
    // stored level instead.
    if (ui->viewPortQualityComboBox->currentIndex() >= 0)
        settings->setViewPortQuality(
            CVeluminaSettings::ERenderOptimizationQuality(ui->viewPortQualityComboBox->currentData().toInt()));
    if (ui->brushRenderingOptimizationCombobox->currentIndex() >= 0)
        settings->setViewPortBrushOtimization(CVeluminaSettings::ERenderOptimizationQuality(
            ui->brushRenderingOptimizationCombobox->currentData().toInt()));

    // One flag serves both the scale and the profile, so changing both still shows a single
    // message. The box lives on the stack and must not be used after run returns.
    if (restart) {
        QMessageBox box(QMessageBox::Warning, tr("Wait!"),
                        tr("You modified Velumina rendering profile. This kind of change will have effect only next "
                           "time you open Velumina application. So, i'm afraid you have to close Velumina now and "
                           "open it again. Don't forget to save your project before close Velumina."),
                        QMessageBox::Ok, nullptr);
        CPromptService::instance().run(&box);
    }
}
