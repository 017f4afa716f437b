/*
 * Lets the user pick a harmonizer algorithm, with an option for two of them, and carries that
 * choice to and from the settings. A button's place in its list is also its id in the button group
 * and its stored number, and for an algorithm the index of its explanation label, so the lists
 * must keep the order of the enums in the header. The constructor fills lists and groups, checks
 * the defaults and then applies the stored choice. Apply saves the choice before closing; Cancel
 * closes without saving.
 */
#include "colour/CColorHarmonizerDialog.h"

#include <QButtonGroup>
#include <QTabBar>

#include "document/CVeluminaSettings.h"
#include "ui_CColorHarmonizerDialog.h"

CColorHarmonizerDialog::CColorHarmonizerDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::CColorHarmonizerDialog)
{
    // Besides making the widgets, setupUi connects the on_..._toggled and on_..._clicked slots by
    // object name. Checking a button further down therefore already runs updateExplanations, which
    // needs the lists filled first.
    ui->setupUi(this);
    // Both tab titles are shown whole: the dialog is as wide as they need
    // instead of scrolling the first one out of sight.
    ui->tabWidget->setUsesScrollButtons(false);
    ui->tabWidget->tabBar()->setElideMode(Qt::ElideNone);
    explanations = {ui->explanation1, ui->explanation2, ui->explanation3, ui->explanation4,
                    ui->explanation5, ui->explanation6, ui->explanation7};
    algorithmButtons = {ui->mapToClosestPaletteColor,
                        ui->harmonizeColors,
                        ui->harmonizeByColorRules,
                        ui->harmonizeColorsWithPalette,
                        ui->harmonizeByColorWithPaletteSemblance,
                        ui->harmonizeByColorWithPaletteSemblanceLumem,
                        ui->harmonizeByColorWithPaletteRGB};
    rulesButtons = {ui->Analogous, ui->Complementary, ui->Triadic};
    lumemButtons = {ui->Lumem1, ui->Lumem2};

    algorithmGroup = new QButtonGroup(this);
    rulesGroup = new QButtonGroup(this);
    lumemGroup = new QButtonGroup(this);
    // With explicit ids checkedId() returns the list index. The group also keeps its buttons
    // exclusive when they have different parents in the form.
    for (int id = 0; id < algorithmButtons.size(); ++id)
        algorithmGroup->addButton(algorithmButtons.at(id), id);
    for (int id = 0; id < rulesButtons.size(); ++id)
        rulesGroup->addButton(rulesButtons.at(id), id);
    for (int id = 0; id < lumemButtons.size(); ++id)
        lumemGroup->addButton(lumemButtons.at(id), id);

    // These stay in force when loadSettings finds no settings or numbers out of range.
    ui->harmonizeByColorWithPaletteSemblance->setChecked(true);
    ui->Analogous->setChecked(true);
    ui->Lumem1->setChecked(true);

    loadSettings();
    // Needed when no check above changed a button's state, since then no toggled slot has run.
    updateExplanations();
}

CColorHarmonizerDialog::~CColorHarmonizerDialog()
{
    delete ui;
}

int CColorHarmonizerDialog::getHarmonizerOption() const
{
    // Gives -1 when no button of the group is checked.
    return algorithmGroup->checkedId();
}

int CColorHarmonizerDialog::getHarmonizerByColorRulesOtion() const
{
    return rulesGroup->checkedId();
}

int CColorHarmonizerDialog::getHarmonizeByColotSemblanceLumemOption() const
{
    return lumemGroup->checkedId();
}

void CColorHarmonizerDialog::loadSettings()
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return;
    const int algorithm = settings->getDefaultHarmonizerOption();
    const int option = settings->getDefaultHarmonizerSubOption();
    // A negative option rejects the algorithm too, but one that is too large only leaves the
    // option button alone: with 5 and 2 stored, the algorithm with id 5 is checked and Lumem1
    // stays, as lumemButtons has two entries.
    if (algorithm < 0 || option < 0 || algorithm >= algorithmButtons.size())
        return;
    QRadioButton* button = algorithmButtons.at(algorithm);
    button->setChecked(true);
    if (algorithm == HarmonizeByColorWithPaletteSemblanceLumem && option < lumemButtons.size())
        lumemButtons.at(option)->setChecked(true);
    else if (algorithm == HarmonizeByColorRules && option < rulesButtons.size())
        rulesButtons.at(option)->setChecked(true);
    button->setFocus();
    for (int tab = 0; tab < ui->tabWidget->count(); ++tab)
        if (ui->tabWidget->widget(tab)->isAncestorOf(button)) {
            ui->tabWidget->setCurrentIndex(tab);
            break;
        }
}

void CColorHarmonizerDialog::saveSettings()
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return;
    const int algorithm = getHarmonizerOption();
    settings->setDefaultHarmonizerOption(algorithm);
    // Both algorithms share one stored option. For the others the old number stays in the
    // settings, and loadSettings ignores it.
    if (algorithm == HarmonizeByColorRules)
        settings->setDefaultHarmonizerSubOption(getHarmonizerByColorRulesOtion());
    else if (algorithm == HarmonizeByColorWithPaletteSemblanceLumem)
        settings->setDefaultHarmonizerSubOption(getHarmonizeByColotSemblanceLumemOption());
    settings->saveToFile();
}

void CColorHarmonizerDialog::updateExplanations()
{
    // An exclusive switch toggles two buttons, so this runs twice; it reads the checked state
    // afresh, and the repeat does no harm.
    for (int id = 0; id < algorithmButtons.size(); ++id) {
        if (!algorithmButtons.at(id)->isChecked())
            continue;
        for (int other = 0; other < explanations.size(); ++other)
            explanations.at(other)->setVisible(other == id);
        adjustSize();
        return;
    }
}

// The slot names must match the object names in the form, or setupUi no longer connects them.
void CColorHarmonizerDialog::on_mapToClosestPaletteColor_toggled(bool)
{
    updateExplanations();
}

void CColorHarmonizerDialog::on_harmonizeColors_toggled(bool)
{
    updateExplanations();
}

void CColorHarmonizerDialog::on_harmonizeByColorRules_toggled(bool)
{
    updateExplanations();
}

void CColorHarmonizerDialog::on_harmonizeColorsWithPalette_toggled(bool)
{
    updateExplanations();
}

void CColorHarmonizerDialog::on_harmonizeByColorWithPaletteSemblance_toggled(bool)
{
    updateExplanations();
}

void CColorHarmonizerDialog::on_harmonizeByColorWithPaletteSemblanceLumem_toggled(bool)
{
    updateExplanations();
}

void CColorHarmonizerDialog::on_harmonizeByColorWithPaletteRGB_toggled(bool)
{
    updateExplanations();
}

void CColorHarmonizerDialog::on_applyButton_clicked()
{
    saveSettings();
    accept();
}

void CColorHarmonizerDialog::on_cancelButton_clicked()
{
    reject();
}
