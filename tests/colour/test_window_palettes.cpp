// The palettes in the real main window, whose tool panels are made when
// their tool is first chosen: every panel, made before or after the
// palettes were read, lists them on the same row and shows the same cells.
#include "shell/ShellFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "canvas/CRenderArea.h"
#include "colour/CColorPaletteUIManager.h"
#include "colour/CColorPaletteWidget.h"
#include "colour/CNewColorPaletteDialog.h"
#include "document/CVeluminaSettings.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/C2DMeshRender.h"

namespace {

class WindowPalettes : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // No palette file: the window starts with the default palette.
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
        MainWindowTest::SetUp();
        window->resize(1200, 800);
        ASSERT_NO_FATAL_FAILURE(showWithCanvasFocus());
        canvas = window->getRenderArea();
        if (!canvas->isValid())
            GTEST_SKIP() << "no OpenGL";
        ASSERT_NE(CRendererSettingsPanel::PaletteManager, nullptr);
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    }

    // Chooses a tool by its key, as the user does, and returns its panel.
    CRendererSettingsPanel* choose(Qt::Key key)
    {
        QTest::keyClick(canvas, key, Qt::ControlModifier);
        C2DMeshRender* tool = canvas->getCurrentMeshRender();
        return tool ? qobject_cast<CRendererSettingsPanel*>(tool->settingsPanel) : nullptr;
    }

    QList<CRendererSettingsPanel*> panels() const { return window->findChildren<CRendererSettingsPanel*>(); }

    const QVector<CColorInPaletteCollection*>& palettes() const
    {
        return CRendererSettingsPanel::PaletteManager->getPalettes();
    }

    // Every panel lists the palettes, shows the same row and shares the
    // cells of the first one, whose colours are those of palette `row`,
    // save the edits given (cell index -> colour).
    void expectEveryPanelShows(int row, const QMap<int, QColor>& edits = {}) const
    {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, palettes().size());
        const QList<CRendererSettingsPanel*> all = panels();
        ASSERT_FALSE(all.isEmpty());
        CColorPaletteWidget* first = all.first()->colorPaletteWidget;
        QVector<QColor> expected;
        const CColorInPaletteCollection* palette = palettes().at(row);
        for (int r = 0; r < palette->getRowCount(); ++r)
            for (int c = 0; c < palette->getColumnCount(); ++c)
                expected.append(palette->getColorAtCell(c, r)->color);
        for (auto edit = edits.begin(); edit != edits.end(); ++edit)
            expected[edit.key()] = edit.value();
        for (CRendererSettingsPanel* panel : all) {
            SCOPED_TRACE(qPrintable(panel->metaObject()->className() + QString(" of ")
                                    + (panel->render ? QString::number(panel->render->kind) : QString())));
            QComboBox* box = panel->colorPaletteCombobox;
            ASSERT_EQ(box->count(), palettes().size());
            for (int i = 0; i < box->count(); ++i)
                EXPECT_EQ(box->itemText(i), palettes().at(i)->name);
            EXPECT_EQ(box->currentIndex(), row);
            EXPECT_EQ(panel->colorPaletteWidget->getColorsAsAVector(), expected);
            EXPECT_EQ(panel->colorPaletteWidget->getColorAtCell(14, 3), first->getColorAtCell(14, 3));
        }
    }

    // Drags cell `from` onto cell `to` of a grid with the left button.
    static void dragCell(CColorPaletteWidget* grid, int from, int to)
    {
        grid->grab();   // the cells get their rectangles
        const QPoint a = grid->getColorAtCell(from % 15, from / 15)->rect.center();
        const QPoint b = grid->getColorAtCell(to % 15, to / 15)->rect.center();
        QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, a);
        QMouseEvent move(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &move);
        QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, b);
    }

    // Adds a palette with the panel's "+" button and the dialog it opens.
    void addPalette(CRendererSettingsPanel* panel, const QString& name, bool fresh)
    {
        prompts.exec = [name, fresh](QDialog* dialog) {
            auto* ask = qobject_cast<CNewColorPaletteDialog*>(dialog);
            if (!ask)
                return int(QDialog::Rejected);
            ask->findChild<QLineEdit*>("paletteNameLineEdit")->setText(name);
            ask->findChild<QRadioButton*>(fresh ? "newFreshRadioButton" : "basedOnCurrentRadioButton")
                ->setChecked(true);
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(panel->btnAddColorPalette, Qt::LeftButton);
        prompts.exec = nullptr;
    }

    CRenderArea* canvas = nullptr;
};

} // namespace

TEST_F(WindowPalettes, EveryToolChosenAfterStartUpShowsThePalettes)
{
    ASSERT_EQ(palettes().size(), 1);
    EXPECT_EQ(palettes().first()->name, "Default Palette");
    expectEveryPanelShows(0);
    const int before = panels().size();
    for (Qt::Key key : {Qt::Key_2, Qt::Key_4, Qt::Key_6, Qt::Key_1, Qt::Key_5, Qt::Key_7, Qt::Key_8, Qt::Key_9,
                        Qt::Key_0, Qt::Key_3}) {
        SCOPED_TRACE(QKeySequence(Qt::ControlModifier | key).toString().toStdString());
        choose(key);
        expectEveryPanelShows(0);
    }
    // The selection tool's panel, by Tab.
    QTest::keyClick(canvas, Qt::Key_Tab);
    ASSERT_TRUE(canvas->isEditMode);
    expectEveryPanelShows(0);
    EXPECT_GE(panels().size(), before + 3) << "the brush, free-hand pen and eraser panels were made";
    // The default palette's first colour, in the pen's panel made at start.
    EXPECT_EQ(panels().first()->colorPaletteWidget->getColorAtCell(0, 0)->color, QColor(QColor::colorNames().first()));
}

TEST_F(WindowPalettes, AddingSwitchingAndDeletingReachPanelsMadeBeforeAndAfter)
{
    CRendererSettingsPanel* brush = choose(Qt::Key_2);
    ASSERT_NE(brush, nullptr);

    // An edit of the grid not yet written survives a panel made later.
    dragCell(brush->colorPaletteWidget, 0, 1);
    const QColor first(QColor::colorNames().first());
    expectEveryPanelShows(0, {{1, first}});
    choose(Qt::Key_4);
    expectEveryPanelShows(0, {{1, first}});

    // Added in one panel: listed, chosen and shown in all, and in the
    // panels made afterwards.
    addPalette(brush, "Dusk", true);
    ASSERT_EQ(palettes().size(), 2);
    expectEveryPanelShows(1);
    for (const QColor& colour : brush->colorPaletteWidget->getColorsAsAVector())
        EXPECT_FALSE(colour.isValid());
    CRendererSettingsPanel* eraser = choose(Qt::Key_6);
    ASSERT_NE(eraser, nullptr);
    expectEveryPanelShows(1);

    // Chosen in the newest panel's box: every panel follows.
    eraser->colorPaletteCombobox->setCurrentIndex(0);
    expectEveryPanelShows(0);

    // Deleted with "-" and Yes: the other palette is shown everywhere; the
    // last one left is emptied and named "Default Palette" again.
    int asked = 0;
    prompts.message = [&asked](int, const QString& title, const QString&, int) {
        asked += title == "Delete Color Palette";
        return int(QMessageBox::Yes);
    };
    QTest::mouseClick(eraser->btnRemoveColorPalette, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(palettes().size(), 1);
    EXPECT_EQ(palettes().first()->name, "Dusk");
    expectEveryPanelShows(0);
    QTest::mouseClick(brush->btnRemoveColorPalette, Qt::LeftButton);
    ASSERT_EQ(palettes().size(), 1);
    EXPECT_EQ(palettes().first()->name, "Default Palette");
    expectEveryPanelShows(0);
    choose(Qt::Key_1);
    choose(Qt::Key_5);
    expectEveryPanelShows(0);
}
