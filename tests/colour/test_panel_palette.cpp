// The tool panel's palette: the shared manager, the combo box and the
// colour drags between the grid and the pickers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "canvas/CanvasFixture.h"
#include "colour/CColorPaletteUIManager.h"
#include "colour/CColorPaletteWidget.h"
#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/CCubicMeshRender.h"

// Two panels on one mesh render, so that a change made in one can be checked in the other.
class PanelPalette : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
        // The manager is static, so one left by an earlier test would still be here. It is null
        // until the panels below are made.
        ASSERT_EQ(CRendererSettingsPanel::PaletteManager, nullptr);
        for (int i = 0; i < 2; ++i) {
            panels.push_back(std::make_unique<CRendererSettingsPanel>(area->cubicMeshRender, nullptr));
            panels.back()->resize(340, 520);
            panels.back()->show();
        }
        ASSERT_NE(CRendererSettingsPanel::PaletteManager, nullptr);
        ASSERT_TRUE(CRendererSettingsPanel::PaletteManager->loadColorPalettes());
        QApplication::processEvents();
        // Painting the grid gives its cells their rectangles, which globalCentreOf needs.
        panels[0]->colorPaletteWidget->grab();
    }

    void TearDown() override
    {
        // The pointer must be null again for the next SetUp, where new panels bring a new manager.
        // The panels go before the base TearDown, since they were built on its mesh render.
        delete CRendererSettingsPanel::PaletteManager;
        CRendererSettingsPanel::PaletteManager = nullptr;
        panels.clear();
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
        CanvasFixture::TearDown();
    }

    QPoint globalCentreOf(int panel, int column, int row) const
    {
        CColorPaletteWidget* grid = panels[size_t(panel)]->colorPaletteWidget;
        return grid->mapToGlobal(grid->getColorAtCell(column, row)->rect.center());
    }

    std::vector<std::unique_ptr<CRendererSettingsPanel>> panels;
};

TEST_F(PanelPalette, EveryPanelListsThePalettesAndShowsTheSameCells)
{
    for (const auto& panel : panels) {
        EXPECT_EQ(panel->colorPaletteCombobox->count(), 1);
        EXPECT_EQ(panel->colorPaletteCombobox->itemText(0), "Default Palette");
        EXPECT_EQ(panel->colorPaletteWidget->getItemCount(), 60);
        EXPECT_GE(panel->fillColorWidget->minimumWidth(), 140);
    }
    // Equal pointers: both grids hold the same cell objects, not equal copies.
    EXPECT_EQ(panels[0]->colorPaletteWidget->getColorAtCell(7, 3), panels[1]->colorPaletteWidget->getColorAtCell(7, 3));
    CRendererSettingsPanel::PaletteManager->addNewColorPalette("Second", true);
    // Adding made row 1 current, so row 0 is a real change, and a box signals only changes. The
    // choice must then reach the other panel.
    panels[1]->colorPaletteCombobox->setCurrentIndex(0);   // the user's choice
    EXPECT_EQ(panels[0]->colorPaletteCombobox->currentIndex(), 0);
    EXPECT_EQ(panels[0]->colorPaletteWidget->getColorAtCell(0, 0)->color, QColor(QColor::colorNames().first()));
}

TEST_F(PanelPalette, ACellDraggedOntoAPickerBecomesItsColourWithAnUndoPoint)
{
    CColorPaletteWidget* grid = panels[0]->colorPaletteWidget;
    CColorInPalette* cell = grid->getColorAtCell(2, 0);
    cell->color = QColor(12, 34, 56);
    CHSVColorWidget* fill = panels[0]->fillColorWidget;
    // Calls the drop handler directly, without mouse events. The x of 70 lies inside the picker,
    // which is at least 140 wide.
    panels[0]->onColorPaletteDragOut(fill->mapToGlobal(QPoint(70, 60)), cell);
    EXPECT_EQ(fill->getColor(), QColor(12, 34, 56));
    EXPECT_EQ(area->cubicMeshRender->fillColor, QColor(12, 34, 56));
    EXPECT_TRUE(area->rollbackDrawn());

    panels[0]->onColorPaletteApplyToContour(QColor(1, 2, 3));
    EXPECT_EQ(panels[0]->foregroundColorWidget->getColor(), QColor(1, 2, 3));
}

TEST_F(PanelPalette, AWheelColourReleasedOverTheGridFillsTheCellAndIsWritten)
{
    CColorWheelWidget* wheel = panels[0]->foregroundColorWidget->getWheel();
    const QPoint target = globalCentreOf(0, 4, 1);
    // During the drag the cell under the pointer is only marked. The release, emitted through the
    // wheel's own signal, clears the mark, fills the cell for both panels and writes the file at
    // once.
    panels[0]->onWheelColorTryingDragOutTo(target, QColor(9, 8, 7));
    EXPECT_EQ(panels[0]->colorPaletteWidget->getDraggingColor(), panels[0]->colorPaletteWidget->getColorAtCell(4, 1));
    emit wheel->onDragOut(target, QColor(9, 8, 7));
    EXPECT_EQ(panels[0]->colorPaletteWidget->getDraggingColor(), nullptr);
    EXPECT_EQ(panels[1]->colorPaletteWidget->getColorAtCell(4, 1)->color, QColor(9, 8, 7));
    QFile file(CVeluminaSettings::GetApplicationColorPaletteFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Column 4 of row 1 is cell 1 * 15 + 4 = 19.
    EXPECT_TRUE(file.readAll().contains("\"19\": \"#090807\""));
}
