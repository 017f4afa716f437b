// The tool panel's colours: the colour dialogs, the copy buttons, the
// droppers, and colours dragged from the pickers and the palette onto the
// canvas and the grid.
#include "panels/PanelFixture.h"

#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>

#include "colour/CColorPaletteWidget.h"
#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "document/CDrawn.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"

// Drives the tool panel's colour controls by clicks, direct calls and emitted signals, then reads
// back the pickers, the renderer's own colours and the drawing. Each test works on the panel that
// belongs to one renderer of the drawing area, so a colour set in a picker is expected in that
// renderer's fields. Undo steps are counted as the growth of the drawing's change list since a
// count taken earlier in the same test, so whatever the preparation added does not matter.
class PanelColours : public PanelFixture
{
protected:
    C2DMeshRender* pen() const { return area->cubicMeshRender; }
    C2DMeshRender* brush() const { return area->brushMeshRender; }
    int snapshots() const { return drawn()->getChanges().size(); }
};

TEST_F(PanelColours, AColourChosenInTheDialogIsOneUndoStep)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    // Start from a colour other than the one the dialog will give, since accepting an unchanged
    // colour adds no undo step.
    panel->foregroundColorWidget->setColor(QColor(0, 0, 0), false);
    const int before = snapshots();

    // The answer is set up before the click, because the checks right after click() expect the
    // dialog to be closed already.
    onModal<QColorDialog>([](QColorDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select foreground color");
        EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
        // Alpha 128 of 255 makes the comparisons below fail if the transparency gets lost between
        // dialog, picker, renderer and pen.
        dialog->setCurrentColor(QColor(10, 200, 30, 128));
        dialog->accept();
    });
    panel->btnForegroundDialog->click();
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(panel->foregroundColorWidget->getColor(), QColor(10, 200, 30, 128));
    EXPECT_EQ(pen()->foregroundColor, QColor(10, 200, 30, 128));
    EXPECT_EQ(pen()->pen->color, QColor(10, 200, 30, 128));

    // Cancelled, or the same colour again: nothing changes.
    onModal<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    panel->btnForegroundDialog->click();
    onModal<QColorDialog>([](QColorDialog* dialog) { dialog->accept(); });
    panel->btnForegroundDialog->click();
    EXPECT_EQ(snapshots(), before + 1);

    onModal<QColorDialog>([](QColorDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select background color");
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    panel->btnFillDialog->click();
    EXPECT_EQ(pen()->fillColor, QColor(1, 2, 3));
    // One step for the contour and one for the fill; the two dialogs between them added none.
    EXPECT_EQ(snapshots(), before + 2);
}

TEST_F(PanelColours, CopyButtonsCarryOneColourToTheOtherPickerWithAnUndoStep)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    panel->foregroundColorWidget->setColor(QColor(200, 0, 0), true);
    panel->fillColorWidget->setColor(QColor(0, 0, 200), true);
    const int before = snapshots();

    panel->btnSendForegroundToFill->click();
    EXPECT_EQ(panel->fillColorWidget->getColor(), QColor(200, 0, 0));
    EXPECT_EQ(pen()->fillColor, QColor(200, 0, 0));
    EXPECT_EQ(snapshots(), before + 1);

    panel->fillColorWidget->setColor(QColor(0, 90, 0), true);
    panel->btnSendFillToForeground->click();
    EXPECT_EQ(pen()->foregroundColor, QColor(0, 90, 0));
    // Three colours changed since the count, but only the two copies add a step; the setColor()
    // call between them does not.
    EXPECT_EQ(snapshots(), before + 2);
}

TEST_F(PanelColours, TheFillOfAToolWithoutStrokeTintsItsPenAndMakesObjectsOpaqueAgain)
{
    CRendererSettingsPanel* penPanel = panelOf(pen());
    // Both values are put where a fill change could visibly alter them: the flag is expected to
    // flip back, the pen colour to stay black.
    pen()->setShouldCreateObjectAsOpaque(false);
    pen()->pen->color = QColor(0, 0, 0);
    penPanel->fillColorWidget->setColor(QColor(0, 120, 0), true);
    EXPECT_EQ(pen()->fillColor, QColor(0, 120, 0));
    EXPECT_EQ(pen()->pen->color, QColor(0, 0, 0)) << "the pen keeps its stroke colour";
    EXPECT_TRUE(pen()->getShouldCreateObjectAsOpaque());

    // The same picker call on the brush, which has no stroke colour of its own, does reach the
    // pen.
    CRendererSettingsPanel* brushPanel = panelOf(brush());
    brushPanel->fillColorWidget->setColor(QColor(0, 120, 0), true);
    EXPECT_EQ(brush()->pen->color, QColor(0, 120, 0));
}

TEST_F(PanelColours, OneDropperAtATimeAndActivationDisarmsIt)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    panel->btnForegroundDropper->click();
    EXPECT_TRUE(panel->isSelectingForegroundColor);
    EXPECT_TRUE(pen()->isSelectingColorWithColorDropper());
    panel->btnFillDropper->click();
    // The two flags exclude each other: arming the fill dropper clears the contour one.
    EXPECT_FALSE(panel->isSelectingForegroundColor);
    EXPECT_TRUE(panel->isSelectingFillColor);
    pen()->onActivated();
    EXPECT_FALSE(pen()->isSelectingColorWithColorDropper());
}

TEST_F(PanelColours, DropsOnTheEmptyPageRecolourItOnlyForFills)
{
    showCanvas();
    CRendererSettingsPanel* panel = panelOf(pen());
    // Drops are reported in global coordinates, so the canvas is shown before a point on it is
    // mapped.
    const QPoint onPage = area->mapToGlobal(QPoint(150, 100));
    drawn()->backgroundColor = QColor(255, 255, 255);

    // A Contour wheel drop recolours outlines: the empty page keeps its colour.
    emit panel->foregroundColorWidget->getWheel()->onDragOut(onPage, QColor(9, 9, 9));
    EXPECT_EQ(drawn()->backgroundColor, QColor(255, 255, 255));
    emit panel->fillColorWidget->getWheel()->onDragOut(onPage, QColor(20, 30, 40));
    EXPECT_EQ(drawn()->backgroundColor, QColor(20, 30, 40));

    ASSERT_TRUE(CRendererSettingsPanel::PaletteManager->loadColorPalettes());
    CColorInPalette* cell = panel->colorPaletteWidget->getColorAtCell(0, 0);
    ASSERT_NE(cell, nullptr);
    panel->onColorPaletteDragOut(onPage, cell);
    EXPECT_EQ(drawn()->backgroundColor, cell->color);

    // Invalid colours and empty cells are ignored.
    emit panel->fillColorWidget->getWheel()->onDragOut(onPage, QColor());
    panel->onColorPaletteDragOut(onPage, nullptr);
    // The cell's colour came from the last valid drop, so a change by either ignored drop would
    // show here.
    EXPECT_EQ(drawn()->backgroundColor, cell->color);
}

TEST_F(PanelColours, AWheelColourDroppedBesideEveryCellStillWritesThePalettes)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    ASSERT_TRUE(CRendererSettingsPanel::PaletteManager->loadColorPalettes());
    CColorPaletteWidget* grid = panel->colorPaletteWidget;
    // With the old file gone, its existence at the end proves that the drop wrote it.
    QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    std::vector<QColor> before;
    // The 60 cells lie in rows of 15: i = 17 is column 2, row 1.
    for (int i = 0; i < 60; ++i)
        before.push_back(grid->getColorAtCell(i % 15, i / 15)->color);

    // The grid's lower part holds no cell.
    const QPoint beside = grid->mapToGlobal(QPoint(grid->width() / 2, grid->height() - 3));
    // getColorAtXY() takes the grid's own coordinates, so the global point is mapped back. A cell
    // found here would defeat the test.
    ASSERT_EQ(grid->getColorAtXY(grid->mapFromGlobal(beside)), nullptr);
    emit panel->foregroundColorWidget->getWheel()->onDragOut(beside, QColor(1, 1, 1));
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(grid->getColorAtCell(i % 15, i / 15)->color, before[size_t(i)]);
    EXPECT_TRUE(QFile::exists(CVeluminaSettings::GetApplicationColorPaletteFileName()));
}

TEST_F(PanelColours, RemovingAPaletteAsksFirst)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    ASSERT_TRUE(CRendererSettingsPanel::PaletteManager->loadColorPalettes());
    CRendererSettingsPanel::PaletteManager->addNewColorPalette("Second", true);
    ASSERT_EQ(panel->colorPaletteCombobox->count(), 2);
    {
        // The inner block ends this answerer before the one that says Yes is made.
        MessageAnswerer answerer({QMessageBox::No});
        panel->btnRemoveColorPalette->click();
        EXPECT_EQ(answerer.seen,
                  QStringList({"Delete Color Palette: Are you really sure you want to delete color palette 'Second'?"}));
    }
    EXPECT_EQ(panel->colorPaletteCombobox->count(), 2);
    MessageAnswerer answerer({QMessageBox::Yes});
    panel->btnRemoveColorPalette->click();
    EXPECT_EQ(panel->colorPaletteCombobox->count(), 1);
}
