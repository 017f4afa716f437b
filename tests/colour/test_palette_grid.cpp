/*
 * Tests the palette grid widget alone and together with the store that saves palettes to a file.
 * Mouse, drop and menu events go in, and the tests look at cells, signals and the file's text,
 * which tells changes that are written from those that stay in memory. Cells get their rectangles
 * only when the grid is painted, so each grid is grabbed before positions are taken from it. Grids
 * can share the same cell objects, so a change through one may show in another.
 */
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "ColourTestSupport.h"
#include "colour/CImagePreviewWidget.h"

namespace {

// One grid of the panels' size, painted once so that its cells have their
// rectangles.
std::unique_ptr<CColorPaletteWidget> paintedGrid(int width = 310)
{
    auto grid = std::make_unique<CColorPaletteWidget>();
    grid->setRowCount(4);
    grid->setColumnCount(15);
    grid->resize(width, 100);
    grid->grab();
    return grid;
}

// Needs a painted grid and a cell inside it: getColorAtCell() returns null beyond the last column
// or row, and that is not checked here.
QPoint centreOf(const CColorPaletteWidget* grid, int column, int row)
{
    return grid->getColorAtCell(column, row)->rect.center();
}

// Sends the enter event before the drop, as a real drag does, and expects it to be accepted even
// when the text is no colour. The events hold only a pointer to the mime data, so it has to
// outlive both.
void dropText(CColorPaletteWidget* grid, QPoint at, const QString& text)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &drop);
}

} // namespace

TEST(PaletteGrid, CellsAreSquaresOfTheColumnPitchAndPaintTheirColours)
{
    auto grid = paintedGrid();
    EXPECT_EQ(grid->getColorAtCell(0, 0)->rect, QRect(1, 0, 18, 18));
    EXPECT_EQ(grid->getColorAtCell(1, 0)->rect.x(), 21);
    // The pitch is 310 / 15, about 20.67, and is rounded down only after multiplying: column 1
    // starts at 1 + 20.67, so 21, and column 14 at 1 + 289.33, so 290. Row 3 starts at 62. A pitch
    // cut to 20 first would put column 14 at 281.
    EXPECT_EQ(grid->getColorAtCell(14, 3)->rect.topLeft(), QPoint(290, 62));
    EXPECT_EQ(grid->getColorAtCell(15, 0), nullptr);
    EXPECT_EQ(grid->getColorAtCell(0, 4), nullptr);
    // Gaps and the space below the last row belong to no cell.
    EXPECT_EQ(grid->getColorAtXY(QPoint(20, 5)), nullptr);
    // The last row covers y 62 to 79, so 90 is inside the widget but below the cells.
    EXPECT_EQ(grid->getColorAtXY(QPoint(5, 90)), nullptr);
    EXPECT_EQ(grid->getColorAtXY(QPoint(1, 0)), grid->getColorAtCell(0, 0));

    grid->getColorAtCell(2, 1)->color = QColor(10, 200, 30);
    const QImage image = grid->grab().toImage();
    EXPECT_EQ(image.pixelColor(centreOf(grid.get(), 2, 1)), QColor(10, 200, 30));
    EXPECT_EQ(image.pixelColor(QPoint(20, 5)), QColor(48, 48, 48));                     // background
    const QRect empty = grid->getColorAtCell(0, 0)->rect;
    // Offset (3, 1) lies off the diagonal and shows the plain fill, while the equal offsets (4, 4)
    // lie on a stroke of the cross.
    EXPECT_EQ(image.pixelColor(empty.topLeft() + QPoint(3, 1)), QColor(30, 30, 30));    // empty cell
    EXPECT_EQ(image.pixelColor(empty.topLeft() + QPoint(4, 4)), QColor(50, 50, 50));    // its cross
}

TEST(PaletteGrid, ResizingOneGridEmptiesEveryGridAndSharingMakesThemOne)
{
    auto first = paintedGrid();
    // Both grids must exist before the colours are loaded, because paintedGrid() sets the column
    // count, and that empties the other grid as well.
    auto second = paintedGrid();
    first->loadAllColorsFromNamedColors();
    // Compares pointers, not colours: after loading, both grids hold the very same cell object.
    EXPECT_EQ(second->getColorAtCell(5, 1), first->getColorAtCell(5, 1));
    EXPECT_EQ(second->getColorAtCell(0, 0)->color, QColor(QColor::colorNames().first()));

    // The count was already 15, so setting it resets the cells even when the number does not
    // change.
    second->setColumnCount(15);
    for (const auto* grid : {first.get(), second.get()})
        for (const QColor& color : grid->getColorsAsAVector())
            EXPECT_FALSE(color.isValid());
    EXPECT_NE(second->getColorAtCell(5, 1), first->getColorAtCell(5, 1));
}

TEST(PaletteGrid, ToolTipsNameTheColourUnderThePointer)
{
    auto grid = paintedGrid();
    grid->getColorAtCell(0, 0)->color = QColor(255, 0, 0);
    grid->getColorAtCell(1, 0)->color = QColor(135, 206, 235);
    grid->getColorAtCell(1, 0)->name = "Sky";
    // A cell without a name shows its hex value, a named one shows both, and an empty cell or a
    // gap falls back to the hint.
    const struct {
        QPoint at;
        QString tip;
    } cases[] = {
        {centreOf(grid.get(), 0, 0), "#ff0000"},
        {centreOf(grid.get(), 1, 0), "Sky (#87ceeb)"},
        {centreOf(grid.get(), 2, 0), "You can drag and drop colors from Color Wheel to this palette and vice-versa"},
        {QPoint(20, 5), "You can drag and drop colors from Color Wheel to this palette and vice-versa"},
    };
    for (const auto& c : cases) {
        QMouseEvent move(QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &move);
        EXPECT_EQ(grid->toolTip(), c.tip);
    }
}

TEST(PaletteGrid, DraggingACellOntoAnotherCopiesItWithoutWriting)
{
    PaletteStoreFixture store(1);
    ASSERT_TRUE(store.manager->loadColorPalettes());
    // Taken after loading and before the drag, so the final comparison covers the drag alone.
    const QByteArray written = store.fileText();
    CColorPaletteWidget* grid = store.grid();
    grid->grab();
    CColorInPalette* a = grid->getColorAtCell(0, 0);
    // Set directly on the cell, so the file does not learn of it; a write during the drag would
    // show up as a difference in the text.
    a->name = "Alpha";
    // A copy, because the pointer refers to the live cell and could not reveal a change to the
    // source.
    const QColor aColor = a->color;
    QSignalSpy changed(grid, &CColorPaletteWidget::onColorChanged);
    QSignalSpy out(grid, &CColorPaletteWidget::onDragOut);

    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, centreOf(grid, 0, 0));
    QMouseEvent move(QEvent::MouseMove, centreOf(grid, 3, 2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
    // While the button is held this is the cell under the pointer, the target, and not the cell
    // where the drag began. It returns to null on release.
    EXPECT_EQ(grid->getDraggingColor(), grid->getColorAtCell(3, 2));
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, centreOf(grid, 3, 2));

    EXPECT_EQ(grid->getColorAtCell(3, 2)->color, aColor);
    EXPECT_EQ(grid->getColorAtCell(3, 2)->name, "Alpha");
    EXPECT_EQ(a->color, aColor);
    EXPECT_EQ(grid->getSelectedColor(), grid->getColorAtCell(3, 2));
    EXPECT_EQ(grid->getDraggingColor(), nullptr);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(store.fileText(), written);
}

TEST(PaletteGrid, ReleasesOutsideTheWidgetReportADragOutAndGapsNothing)
{
    auto grid = paintedGrid();
    grid->getColorAtCell(1, 0)->color = Qt::blue;
    QSignalSpy out(grid.get(), &CColorPaletteWidget::onDragOut);
    QSignalSpy moving(grid.get(), &CColorPaletteWidget::onDragOutMove);

    // Below the grid but inside the widget: nothing.
    QTest::mousePress(grid.get(), Qt::LeftButton, Qt::NoModifier, centreOf(grid.get(), 1, 0));
    // The widget is 100 high, so y 95 is still inside it, and the release counts as neither a copy
    // nor a drag-out.
    QTest::mouseRelease(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 95));
    EXPECT_EQ(out.count(), 0);

    QTest::mousePress(grid.get(), Qt::LeftButton, Qt::NoModifier, centreOf(grid.get(), 1, 0));
    // The widget is 310 wide, so x 400 is outside it and the move is reported as leaving the grid.
    QMouseEvent move(QEvent::MouseMove, QPoint(400, 30), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.get(), &move);
    EXPECT_EQ(moving.count(), 1);
    QTest::mouseRelease(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 30));
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.at(0).at(0).toPoint(), grid->mapToGlobal(QPoint(400, 30)));
    // The signal carries a pointer to the grid's own cell, not a copy, so it is valid only as long
    // as that cell.
    EXPECT_EQ(out.at(0).at(1).value<CColorInPalette*>(), grid->getColorAtCell(1, 0));

    // A press on a gap clears the selection; its release does nothing.
    QTest::mousePress(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(grid->getSelectedColor(), nullptr);
    QTest::mouseRelease(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 30));
    EXPECT_EQ(out.count(), 1);
}

TEST(PaletteGrid, DropsReadAnyColourTextAndAreWritten)
{
    PaletteStoreFixture store(1);
    ASSERT_TRUE(store.manager->loadColorPalettes());
    CColorPaletteWidget* grid = store.grid();
    grid->grab();
    const QColor before = grid->getColorAtCell(2, 0)->color;
    // Text that QColor cannot read leaves the cell as it was.
    dropText(grid, centreOf(grid, 2, 0), "not a colour");
    EXPECT_EQ(grid->getColorAtCell(2, 0)->color, before);

    dropText(grid, centreOf(grid, 2, 0), "red");
    EXPECT_EQ(grid->getColorAtCell(2, 0)->color, QColor(Qt::red));
    // The image picker's drag text keeps its alpha in the grid.
    const QColor half(10, 20, 30, 128);
    std::unique_ptr<QMimeData> drag(CImagePreviewWidget::CreateColorMimeData(half));
    EXPECT_EQ(drag->text(), "#800a141e");
    dropText(grid, centreOf(grid, 4, 1), drag->text());
    EXPECT_EQ(grid->getColorAtCell(4, 1)->color, half);
    // The cell's key is row times 15 plus column: 1 * 15 + 4 = 19. The grid keeps the alpha of
    // 128, but this entry holds only the red, green and blue parts.
    EXPECT_TRUE(store.fileText().contains("\"19\": \"#0a141e\""));
}

TEST(PaletteGrid, ContextMenuRenamesRemovesAndAppliesTheSelectedCell)
{
    auto grid = paintedGrid();
    grid->show();
    grid->getColorAtCell(0, 0)->color = QColor(255, 0, 0);
    QSignalSpy changed(grid.get(), &CColorPaletteWidget::onColorChanged);
    QSignalSpy contour(grid.get(), &CColorPaletteWidget::onApplyToContourColor);
    QSignalSpy fill(grid.get(), &CColorPaletteWidget::onApplyToBackgroundColor);

    // Opens the menu with nothing selected, so the remove and contour actions triggered below must
    // have no effect.
    QTest::mousePress(grid.get(), Qt::RightButton, Qt::NoModifier, QPoint(20, 5));   // on no cell
    ASSERT_NE(grid->getContextMenu(), nullptr);
    // These pointers are used again after the second right press, so the test relies on the menu
    // and its actions being reused rather than rebuilt.
    const QList<QAction*> actions = grid->getContextMenu()->actions();
    QStringList texts;
    for (QAction* a : actions)
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"R&ename Color", "&Remove Color", "Apply To &Contour Color", "Apply To &Fill Color",
                                  "Load Colors From Image", "Select Colors From Image"}));
    actions[1]->trigger();
    actions[2]->trigger();
    EXPECT_EQ(changed.count() + contour.count(), 0);
    grid->getContextMenu()->hide();

    QTest::mousePress(grid.get(), Qt::RightButton, Qt::NoModifier, centreOf(grid.get(), 0, 0));
    grid->getContextMenu()->hide();
    // Registered before the trigger, since the action waits for the modal input dialog. An unnamed
    // cell offers its hex value as the initial text.
    onNextModal([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), "Rename this color");
        EXPECT_EQ(input->textValue(), "#ff0000");
        input->setTextValue("Poppy");
        input->accept();
    });
    actions[0]->trigger();
    EXPECT_EQ(grid->getColorAtCell(0, 0)->name, "Poppy");
    onNextModal([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        // An accepted but empty name is ignored: the cell stays Poppy and the change count stays
        // at 1.
        input->setTextValue("");
        input->accept();
    });
    actions[0]->trigger();
    EXPECT_EQ(grid->getColorAtCell(0, 0)->name, "Poppy");
    EXPECT_EQ(changed.count(), 1);

    actions[3]->trigger();
    ASSERT_EQ(fill.count(), 1);
    EXPECT_EQ(fill.at(0).at(0).value<QColor>(), QColor(255, 0, 0));
    actions[1]->trigger();
    EXPECT_FALSE(grid->getColorAtCell(0, 0)->color.isValid());
    // Removing clears the colour only; the name stays with the cell.
    EXPECT_EQ(grid->getColorAtCell(0, 0)->name, "Poppy");
    EXPECT_EQ(changed.count(), 2);
}

TEST(PaletteGrid, AnImportReplacesTheCellsAndNamesThemAfterTheirColours)
{
    PaletteStoreFixture store(2);
    ASSERT_TRUE(store.manager->loadColorPalettes());
    store.grid()->getColorAtCell(5, 0)->name = "kept";
    // Imported through the second grid and checked through the first, which shows that the import
    // reaches both.
    store.grid(1)->loadColorsFromList({QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9)});
    const QVector<QColor> colors = store.grid(0)->getColorsAsAVector();
    EXPECT_EQ(colors[2], QColor(7, 8, 9));
    EXPECT_EQ(store.grid(0)->getColorAtCell(2, 0)->name, "#070809");
    // The grid has 15 * 4 = 60 cells; those after the three imported colours are emptied.
    for (int k = 3; k < 60; ++k)
        EXPECT_FALSE(colors[k].isValid()) << k;
    // Only cells that receive a colour are renamed, so the name set on cell 5 survives although
    // its colour was cleared.
    EXPECT_EQ(store.grid(0)->getColorAtCell(5, 0)->name, "kept");
    // The import is saved at once; index 1 is the second colour, named after its hex value.
    EXPECT_TRUE(store.fileText().contains("\"1_name\": \"#040506\""));
}
