// The panels that show part of the tool panel: the bucket's (Fill colour and
// palette only), the spatula's (one Size slider) and the importer's (the
// shape library).
#include "panels/PanelFixture.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "colour/CHSVColorWidget.h"
#include "document/CDataFolders.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanelForBucket.h"
#include "panels/CRendererSettingsPanelForImporter.h"
#include "panels/CRendererSettingsPanelForSpatula.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CShapeThumbWidgetItem.h"
#include "shell/CSlider.h"
#include "shell/CToolBox.h"
#include "shell/ToolItem.h"
#include "shell/ToolItemTitleBar.h"

namespace {

// The titles of the tool box items a panel shows, in order.
QStringList shownItems(CRendererSettingsPanel* panel)
{
    QStringList titles;
    QLayout* items = panel->toolBox->layout();
    for (int i = 0; i < items->count(); ++i) {
        // A layout entry without a widget, such as a spacer, gives null here and is skipped, as is
        // any widget that is not a ToolItem.
        auto* item = dynamic_cast<ToolItem*>(items->itemAt(i)->widget());
        // isVisibleTo() tells whether the item would show if the panel did, so the result does not
        // depend on the panel being on screen.
        if (item && item->isVisibleTo(panel))
            titles << item->getTitleBar()->getLabelTitle()->text();
    }
    return titles;
}

QStringList visibleTexts(QWidget* panel)
{
    QStringList texts;
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->isVisibleTo(panel) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

} // namespace

class TrimmedPanels : public PanelFixture
{
};

TEST_F(TrimmedPanels, TheBucketShowsOnlyItsFillColourAndThePalette)
{
    auto* panel = panelOf<CRendererSettingsPanelForBucket>(area->bucketFillMeshRender);
    EXPECT_EQ(shownItems(panel), QStringList({"Colors"}));
    EXPECT_FALSE(visibleTexts(panel).contains("Contour"));
    EXPECT_TRUE(visibleTexts(panel).contains("Fill"));
    // A control may be missing (null) or merely hidden; both count as not shown.
    for (QWidget* hidden : std::initializer_list<QWidget*>{panel->foregroundColorWidget, panel->btnForegroundDialog,
                                                          panel->btnForegroundDropper, panel->btnSendForegroundToFill,
                                                          panel->btnSaveBrush})
        EXPECT_TRUE(!hidden || !hidden->isVisibleTo(panel));
    // No null check here: the bucket's panel must have created all five.
    for (QWidget* shown : std::initializer_list<QWidget*>{panel->fillColorWidget, panel->btnFillDialog,
                                                         panel->btnFillDropper, panel->colorPaletteWidget,
                                                         panel->btnAddTexture})
        EXPECT_TRUE(shown->isVisibleTo(panel));

    // The picker is the bucket's only colour: a change there is its pen colour.
    panel->fillColorWidget->setColor(QColor(0, 80, 160), true);
    EXPECT_EQ(area->bucketFillMeshRender->pen->color, QColor(0, 80, 160));
    EXPECT_EQ(area->bucketFillMeshRender->fillColor, QColor(0, 80, 160));

    // Activations do not reload it.
    area->bucketFillMeshRender->pen->color = QColor(255, 0, 0);
    // The pen colour was changed without the panel's knowledge, so a reload on activation would
    // turn the picker red.
    area->bucketFillMeshRender->onActivated();
    EXPECT_EQ(panel->fillColorWidget->getColor(), QColor(0, 80, 160));
}

TEST_F(TrimmedPanels, TheSpatulaShowsOneSizeSlider)
{
    auto* panel = panelOf<CRendererSettingsPanelForSpatula>(area->spatulaMeshRender);
    EXPECT_EQ(shownItems(panel), QStringList({"Adjustments"}));
    EXPECT_EQ(panel->spatulaWidthSlider->geometry().size(), QSize(185, 10));
    // The pen width slider of the full panel still exists here but stays hidden; the spatula has
    // its own.
    EXPECT_FALSE(panel->penWidthSlider->isVisibleTo(panel));
    // The slider counts hundredths of the pen width: 600 gives 6.0.
    panel->spatulaWidthSlider->setValue(600);
    EXPECT_FLOAT_EQ(area->spatulaMeshRender->pen->width, 6.0f);
    // Now the other direction, from pen to slider: 0.567 x 100 is 56.7, which rounding would turn
    // into 57.
    area->spatulaMeshRender->pen->width = 0.567f;
    panel->updateSettings();
    EXPECT_EQ(panel->spatulaWidthSlider->value(), 56) << "the width x 100, truncated";
}

// Gives the importer's panel two temporary folders, one for the user's shapes and one for the
// shipped ones, so the library lists only what a test puts there. A test writes files, calls
// reloadAllShapes() and compares titles() with the expected cells.
class ImporterPanel : public PanelFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the last line here uses the settings that come with it.
        PanelFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(shipped.isValid());
        CDataFolders::SetShippedPath(shipped.path());
        settings->setShapesFolder(folder.path());
    }

    void TearDown() override
    {
        // The shipped path is set for the whole process, while its temporary folder goes away with
        // this object, so it must not stay set for later tests.
        CDataFolders::SetShippedPath(QString());
        PanelFixture::TearDown();
    }

    void addShape(const QString& name)
    {
        // The temporary QFile closes at once and leaves an empty file; the listing needs no more
        // than its name.
        QFile(folder.path() + "/" + name).open(QIODevice::WriteOnly);
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // Cuts four characters, so names must end in an extension like .vel: "Star.VEL" gets the
        // picture "Star.png".
        picture.save(folder.path() + "/" + name.left(name.size() - 4) + ".png");
    }

    CRendererSettingsPanelForImporter* panel()
    {
        return panelOf<CRendererSettingsPanelForImporter>(area->importerMeshRender);
    }

    // Reads the table row by row, two cells each, with "-" for a cell that holds no thumbnail.
    QStringList titles()
    {
        QStringList found;
        QTableWidget* table = panel()->getTableWidget();
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < 2; ++column) {
                auto* cell = qobject_cast<CShapeThumbWidgetItem*>(table->cellWidget(row, column));
                found << (cell ? cell->getTitle() : QString("-"));
            }
        return found;
    }

    QTemporaryDir folder;
    QTemporaryDir shipped;
};

TEST_F(ImporterPanel, ShippedShapesAreListedWithTheUsersAndAreNotDeleted)
{
    const QString shippedShapes = shipped.path() + "/shapes";
    ASSERT_TRUE(QDir().mkpath(shippedShapes));
    ASSERT_TRUE(QFile(shippedShapes + "/Cloud.vel").open(QIODevice::WriteOnly));
    addShape("arrow.vel");
    panel()->reloadAllShapes();
    // Both sources are merged and sorted without regard to case; by character code the capital C
    // would come before "arrow". Two shapes fill the first row, and an empty row follows.
    EXPECT_EQ(titles(), QStringList({"arrow", "Cloud", "-", "-"}));

    // Deleting acts on the current cell, here Cloud, so it is chosen before the menu is requested.
    panel()->getTableWidget()->setCurrentCell(0, 1);
    // Two answers are ready but only one message is expected: a shipped shape is refused without
    // the question whether to delete it.
    MessageAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    emit panel()->getTableWidget()->customContextMenuRequested(QPoint(10, 10));
    // The newest menu is the last direct child; it is hidden and its action triggered from code,
    // with no mouse involved.
    QMenu* menu = panel()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).last();
    menu->hide();
    menu->actions().first()->trigger();
    EXPECT_EQ(answerer.seen,
              QStringList({"Delete shape: This shape comes with Velumina and cannot be deleted; only your own shapes can."}));
    EXPECT_TRUE(QFile::exists(shippedShapes + "/Cloud.vel"));
    EXPECT_EQ(titles(), QStringList({"arrow", "Cloud", "-", "-"}));
}

TEST_F(ImporterPanel, ShapesFillTwoCellsARowAndTheLastRowKeepsAnEmptyCell)
{
    EXPECT_EQ(shownItems(panel()), QStringList({"Shapes"}));
    EXPECT_FALSE(panel()->btnAddTexture->isVisibleTo(panel()));
    EXPECT_EQ(titles(), QStringList({"-", "-"})) << "an empty folder gives one empty row";

    for (const char* name : {"a.vel", "B.vel", "c.vel", "d.vel"})
        addShape(name);
    panel()->reloadAllShapes();
    // The table has count / 2 + 1 rows: four shapes give three rows, the last one empty.
    EXPECT_EQ(titles(), QStringList({"a", "B", "c", "d", "-", "-"}));
    addShape("E.vel");
    panel()->reloadAllShapes();
    // Five shapes also give 5 / 2 + 1 = 3 rows, with one cell left over.
    EXPECT_EQ(titles(), QStringList({"a", "B", "c", "d", "E", "-"}));
    QTableWidget* table = panel()->getTableWidget();
    EXPECT_EQ(table->rowHeight(2), 150);
    EXPECT_EQ(table->columnWidth(1), 150);
    // After a reload the first cell is the current one.
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(table->currentColumn(), 0);
}

TEST_F(ImporterPanel, PressingAThumbnailMakesTheImporterCurrent)
{
    // The capital extension checks that it is recognised and cut from the title in any case.
    addShape("Star.VEL");
    panel()->reloadAllShapes();
    // Another tool is made current first, so that only the press can bring the importer back.
    area->cubicMeshRender->onActivated();
    auto* cell = qobject_cast<CShapeThumbWidgetItem*>(panel()->getTableWidget()->cellWidget(0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getTitle(), "Star");
    QTest::mousePress(cell, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(area->getCurrentMeshRender(), area->importerMeshRender);
}

TEST_F(ImporterPanel, DeleteRemovesTheShapeAndItsThumbnailAfterAYes)
{
    addShape("Star.VEL");
    addShape("Moon.vel");
    panel()->reloadAllShapes();
    QTableWidget* table = panel()->getTableWidget();
    // Sorting by name puts Moon at (0, 0), although Star was added first.
    table->setCurrentCell(0, 1);   // Star

    // Opens the menu for the current cell, triggers Delete, gives the one question the chosen
    // answer and returns the messages seen.
    auto runDelete = [&](QMessageBox::StandardButton answer) {
        MessageAnswerer answerer({answer});
        emit panel()->getTableWidget()->customContextMenuRequested(QPoint(10, 10));
        QPointer<QMenu> menu = panel()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).last();
        EXPECT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), "Delete");
        menu->hide();
        menu->actions().first()->trigger();
        return answerer.seen;
    };
    EXPECT_EQ(runDelete(QMessageBox::No),
              QStringList({"Delete shape: Are you really sure you want to delete this shape?"}));
    EXPECT_TRUE(QFile::exists(folder.path() + "/Star.VEL"));

    runDelete(QMessageBox::Yes);
    EXPECT_FALSE(QFile::exists(folder.path() + "/Star.VEL"));
    // The thumbnail picture beside the shape has to go with it, or it would be left behind without
    // an owner.
    EXPECT_FALSE(QFile::exists(folder.path() + "/Star.png"));
    EXPECT_TRUE(QFile::exists(folder.path() + "/Moon.vel"));
    EXPECT_EQ(titles(), QStringList({"Moon", "-"}));

    // An empty cell: nothing happens after the question.
    table->setCurrentCell(0, 1);
    // The answer is Yes, so the unchanged list is due to the empty cell and not to a refusal.
    runDelete(QMessageBox::Yes);
    EXPECT_EQ(titles(), QStringList({"Moon", "-"}));
}
