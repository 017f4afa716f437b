// The colour harmonizer's driver: gathers the document's distinct fill
// colours and its background, runs one algorithm and writes the colours
// back in one undo step.
#include "colour/CColorPaletteWidget.h"

#include "canvas/CRenderArea.h"
#include "colour/CColorHarmonizer.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "shell/CRenderWindow.h"

namespace {

// Maps the algorithm number to one harmonizer call. The rule matters only to HarmonizeByColorRules
// and lumem only to the Lumem case, where any value but Lumem1 selects the second variant. An
// unknown number yields an empty list, which the caller's size check rejects.
QVector<QColor> runAlgorithm(int algorithm, QVector<QColor>& colors, QVector<QColor>& palette, int rule, int lumem)
{
    switch (algorithm) {
    case CColorHarmonizerDialog::MapToClosestPaletteColor:
        return CColorHarmonizer::mapToClosestPaletteColor(colors, palette);
    case CColorHarmonizerDialog::HarmonizeColors:
        return CColorHarmonizer::harmonizeColors(colors);
    case CColorHarmonizerDialog::HarmonizeByColorRules:
        return CColorHarmonizer::harmonizeByColorRules(colors, CColorHarmonizer::HarmonyType(rule));
    case CColorHarmonizerDialog::HarmonizeColorsWithPalette:
        return CColorHarmonizer::harmonizeColorsWithPalette(colors, palette);
    case CColorHarmonizerDialog::HarmonizeByColorWithPaletteSemblance:
        return CColorHarmonizer::harmonizeByColorWithPaletteSemblance(colors, palette);
    case CColorHarmonizerDialog::HarmonizeByColorWithPaletteSemblanceLumem:
        return lumem == CColorHarmonizerDialog::Lumem1
                   ? CColorHarmonizer::harmonizeByColorWithPaletteSemblanceLumem1(colors, palette)
                   : CColorHarmonizer::harmonizeByColorWithPaletteSemblanceLumem2(colors, palette);
    case CColorHarmonizerDialog::HarmonizeByColorWithPaletteRGB:
        return CColorHarmonizer::harmonizeByColorWithPaletteRGB(colors, palette);
    default:
        return QVector<QColor>();
    }
}

} // namespace

bool CColorPaletteWidget::HarmonizeCurrentDrawn(CColorHarmonizerDialog::HarmonizeAlgorithm algorithm,
                                                CColorHarmonizerDialog::HarmonizeByColorRulesOption rule,
                                                CColorHarmonizerDialog::HarmonizeByColorSemblanceLumemOption lumem)
{
    CRenderArea* area = CRenderArea::renderArea;
    CDrawn* drawn = area ? area->getDrawn() : nullptr;
    // Without a render area or an open document there is nothing to recolour, and the call returns
    // false.
    if (!drawn)
        return false;
    // Committed once, ahead of all colour writes, so that the whole run forms a single undo step.
    area->commitDrawn();

    CFrame* frame = drawn->frameArray ? drawn->frameArray->getCurrentFrame() : nullptr;
    // A named empty list, so the reference below stays valid when there is no current frame; the
    // background can still be recoloured.
    const std::vector<C2DMesh*> noObjects;
    const std::vector<C2DMesh*>& objects = frame ? frame->meshes : noObjects;

    // Distinct fills in order of first appearance, then the background. Fills red, blue, red on
    // white give red, blue, white. QColor equality includes alpha, so one red at two opacities
    // makes two entries.
    QVector<QColor> gathered;
    for (C2DMesh* object : objects)
        if (object && !gathered.contains(object->fillColor()))
            gathered.append(object->fillColor());
    gathered.append(drawn->backgroundColor);

    QVector<QColor> palette;
    // Read from the first grid, with empty cells arriving as invalid colours. With no grid the
    // palette is empty.
    if (!AllColorPaletteWidgets.isEmpty())
        palette = AllColorPaletteWidgets.first()->getColorsAsAVector();

    if (int(algorithm) < CColorHarmonizerDialog::MapToClosestPaletteColor
        || int(algorithm) > CColorHarmonizerDialog::HarmonizeByColorWithPaletteRGB)
        return false;
    const QVector<QColor> computed = runAlgorithm(algorithm, gathered, palette, rule, lumem);
    // Results are matched to inputs by position, so a list of another length cannot be used and no
    // colours are written.
    const bool hasResult = computed.size() == gathered.size();

    // An empty selection means the whole drawing. Otherwise only selected objects change and the
    // background stays, though the algorithm was still fed the colours of all objects.
    const bool wholeDrawing = area->getSelectedObjects(true, false).empty();
    if (hasResult) {
        for (C2DMesh* object : objects) {
            if (!object || (!wholeDrawing && !area->isThisObjectSelected(object, false)))
                continue;
            // Relies on gathered still holding the original colours. If the background equals a
            // fill it is listed twice, but indexOf() finds the first entry for both, so they stay
            // equal.
            const int at = gathered.indexOf(object->fillColor());
            if (at < 0)
                continue;
            // Saved before the fill is replaced and then put back: an object at half opacity keeps
            // it whatever alpha the result has.
            const qreal alpha = object->fillColor().alphaF();
            object->setFillColor(computed.at(at));
            object->setFillAlphaF(alpha);
        }
        if (wholeDrawing) {
            const int at = gathered.indexOf(drawn->backgroundColor);
            if (at >= 0)
                drawn->backgroundColor = computed.at(at);
        }
    }

    area->refresh(true);
    if (CRenderWindow::instance)
        CRenderWindow::instance->setStatusMessage(wholeDrawing ? tr("Color Harmonizer was applyed!")
                                                               : tr("Color Harmonizer was applyed only on selected objects!"),
                                                  0, false);
    return true;
}
