// The canvas's entry to the colour harmonizer.
#include "canvas/CRenderArea.h"

#include "colour/CColorHarmonizerDialog.h"
#include "colour/CColorPaletteWidget.h"
#include "prompt/CPromptService.h"
#include "shell/CRenderWindow.h"

// Nothing is changed unless the dialog was accepted. Its three choices are read while it still
// exists and cast to the dialog's own enums, in the order in which HarmonizeCurrentDrawn takes
// them.
void CRenderArea::onColorHarmoizeActionTriggered()
{
    CColorHarmonizerDialog dialog(CRenderWindow::instance);
    const int result = CPromptService::instance().run(&dialog);
    if (result != QDialog::Accepted)
        return;
    CColorPaletteWidget::HarmonizeCurrentDrawn(
        CColorHarmonizerDialog::HarmonizeAlgorithm(dialog.getHarmonizerOption()),
        CColorHarmonizerDialog::HarmonizeByColorRulesOption(dialog.getHarmonizerByColorRulesOtion()),
        CColorHarmonizerDialog::HarmonizeByColorSemblanceLumemOption(dialog.getHarmonizeByColotSemblanceLumemOption()));
}
