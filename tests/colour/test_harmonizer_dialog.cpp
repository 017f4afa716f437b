/*
 * Checks that the harmonizer dialog and the stored settings agree in both directions. Stored
 * values decide which radio buttons a new dialog opens with, and the apply button writes the
 * choice back for the next dialog. The tests drive the widgets through their object names and read
 * the outcome from the dialog's getters or from the settings.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

#include "ColourTestSupport.h"
#include "colour/CColorHarmonizerDialog.h"
#include "document/CVeluminaSettings.h"

class HarmonizerDialog : public FreshSettings
{
protected:
    // Tests isHidden() rather than isVisible(), because these dialogs are never shown and
    // isVisible() would be false for each child.
    static QList<int> visibleExplanations(const CColorHarmonizerDialog& dialog)
    {
        QList<int> shown;
        for (int i = 0; i < dialog.getExplanations().size(); ++i)
            if (!dialog.getExplanations()[i]->isHidden())
                shown << i;
        return shown;
    }
};

TEST_F(HarmonizerDialog, FirstUseOpensOnThePaletteTabWithItsDefaults)
{
    CColorHarmonizerDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Color Harmonizer");
    EXPECT_EQ(dialog.getHarmonizerOption(), 4);
    EXPECT_EQ(dialog.getHarmonizerByColorRulesOtion(), 0);
    EXPECT_EQ(dialog.getHarmonizeByColotSemblanceLumemOption(), 0);
    EXPECT_EQ(dialog.findChild<QTabWidget*>("tabWidget")->currentWidget()->objectName(), "tabWithPallete");
    // The explanation's index equals the algorithm number, so option 4 shows entry 4 alone.
    EXPECT_EQ(visibleExplanations(dialog), QList<int>{4});
    EXPECT_EQ(dialog.findChild<QRadioButton*>("harmonizeByColorWithPaletteRGB")->text(),
              "Harmonize colors based on similarity to the current palette \nusing RGB interpolation");

    // Switching shows exactly the chosen explanation.
    dialog.findChild<QRadioButton*>("harmonizeColors")->setChecked(true);
    EXPECT_EQ(visibleExplanations(dialog), QList<int>{1});
}

TEST_F(HarmonizerDialog, ApplyStoresTheChoiceAndTheNextDialogRestoresIt)
{
    {
        // The inner scope destroys this dialog before its successor is built, so the choice can
        // only travel through the settings.
        CColorHarmonizerDialog dialog;
        dialog.findChild<QRadioButton*>("harmonizeByColorRules")->setChecked(true);
        dialog.findChild<QRadioButton*>("Triadic")->setChecked(true);
        dialog.findChild<QPushButton*>("applyButton")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // A separate settings object reads the file, which proves that apply saved the choice and did
    // not just change the shared object in memory.
    CVeluminaSettings fromFile;
    fromFile.loadFromFile();
    EXPECT_EQ(fromFile.getDefaultHarmonizerOption(), 2);
    EXPECT_EQ(fromFile.getDefaultHarmonizerSubOption(), 2);

    CColorHarmonizerDialog next;
    EXPECT_EQ(next.getHarmonizerOption(), 2);
    EXPECT_EQ(next.getHarmonizerByColorRulesOtion(), 2);
    EXPECT_EQ(next.findChild<QTabWidget*>("tabWidget")->currentWidget()->objectName(), "tabCurrentDrawn");

    // Algorithm 4 after 5 with Lumem2 keeps the sub-option; Cancel stores nothing.
    next.findChild<QRadioButton*>("harmonizeByColorWithPaletteSemblanceLumem")->setChecked(true);
    next.findChild<QRadioButton*>("Lumem2")->setChecked(true);
    next.findChild<QPushButton*>("applyButton")->click();
    CColorHarmonizerDialog third;
    third.findChild<QRadioButton*>("harmonizeByColorWithPaletteSemblance")->setChecked(true);
    third.findChild<QPushButton*>("applyButton")->click();
    EXPECT_EQ(settings->getDefaultHarmonizerOption(), 4);
    // The third dialog touches no sub-option button, so this 1 is the Lumem2 choice restored from
    // the settings and stored again under algorithm 4.
    EXPECT_EQ(settings->getDefaultHarmonizerSubOption(), 1);
    CColorHarmonizerDialog cancelled;
    cancelled.findChild<QRadioButton*>("harmonizeColors")->setChecked(true);
    cancelled.findChild<QPushButton*>("cancelButton")->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(settings->getDefaultHarmonizerOption(), 4);
}

TEST_F(HarmonizerDialog, StoredValuesOutOfRangeLeaveTheDefaults)
{
    const struct {
        // The two numbers are checked separately: {2, 7} keeps algorithm 2 and drops only the
        // rule. In {-1, 2} the algorithm falls back to 4, and the 2 is not taken as a rule. In {5,
        // 1} the 1 belongs to the other sub-option group, so the rule stays 0.
        int algorithm, option, expectAlgorithm, expectRule;
    } cases[] = {{9, 0, 4, 0}, {2, 7, 2, 0}, {-1, 2, 4, 0}, {5, 1, 5, 0}};
    for (const auto& c : cases) {
        settings->setDefaultHarmonizerOption(c.algorithm);
        settings->setDefaultHarmonizerSubOption(c.option);
        CColorHarmonizerDialog dialog;
        EXPECT_EQ(dialog.getHarmonizerOption(), c.expectAlgorithm) << c.algorithm;
        EXPECT_EQ(dialog.getHarmonizerByColorRulesOtion(), c.expectRule) << c.algorithm;
    }
    // The same pair as the last case, now read through the getter of the group that algorithm 5
    // uses.
    settings->setDefaultHarmonizerOption(5);
    settings->setDefaultHarmonizerSubOption(1);
    CColorHarmonizerDialog dialog;
    EXPECT_EQ(dialog.getHarmonizeByColotSemblanceLumemOption(), 1);
}
