// Colour commands of the main window.
#include "shell/CRenderWindow.h"

#include "colour/CColorHarmonizerDialog.h"
#include "colour/CColorPaletteWidget.h"
#include "document/CVeluminaSettings.h"

// Harmonizes the current drawing with the algorithm and sub-option stored in the settings, without
// asking. The sub-option is a bare number whose meaning depends on the algorithm, so the two
// branches that use it check it against their own enum's last value before the cast.
void CRenderWindow::onHarmonizeColors()
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return;
    const int algorithm = settings->getDefaultHarmonizerOption();
    const int option = settings->getDefaultHarmonizerSubOption();
    if (algorithm < 0 || option < 0)
        return;
    using Dialog = CColorHarmonizerDialog;
    // Here the stored option fills the last argument, in the next branch the middle one; the
    // argument not used for it gets a fixed value.
    if (algorithm == Dialog::HarmonizeByColorWithPaletteSemblanceLumem) {
        if (option > Dialog::Lumem2)
            return;
        CColorPaletteWidget::HarmonizeCurrentDrawn(Dialog::HarmonizeAlgorithm(algorithm), Dialog::Complementary,
                                                   Dialog::HarmonizeByColorSemblanceLumemOption(option));
    } else if (algorithm == Dialog::HarmonizeByColorRules) {
        if (option > Dialog::Triadic)
            return;
        CColorPaletteWidget::HarmonizeCurrentDrawn(Dialog::HarmonizeAlgorithm(algorithm),
                                                   Dialog::HarmonizeByColorRulesOption(option), Dialog::Lumem1);
    } else {
        CColorPaletteWidget::HarmonizeCurrentDrawn(Dialog::HarmonizeAlgorithm(algorithm), Dialog::Complementary,
                                                   Dialog::Lumem1);
    }
}
