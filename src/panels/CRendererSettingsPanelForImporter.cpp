/*
 * Lists the shape files of two folders as clickable thumbnails and lets the user delete their own.
 * The constructor strips the base panel down, builds an empty table and fills it through
 * reloadAllShapes, which is also the last step of a deletion, so the table follows the disk.
 * Selecting a thumbnail makes the panel's tool the current one. Deletion works on the table's
 * current cell, the only record of the choice kept here.
 */
#include "panels/CRendererSettingsPanelForImporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "canvas/CRenderArea.h"
#include "colour/CHSVColorWidget.h"
#include "prompt/CPromptService.h"
#include "shell/CToolBox.h"
#include "shell/ToolItem.h"
#include "document/CDataFolders.h"
#include "document/CVeluminaSettings.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CShapeThumbWidgetItem.h"

namespace {

// The settings decide the folder; the default user folder serves when no settings object exists
// yet.
QString shapesFolder()
{
    if (CVeluminaSettings::Instance)
        return CVeluminaSettings::Instance->getShapesFolder();
    return CDataFolders::User(QStringLiteral("shapes"));
}

} // namespace

CRendererSettingsPanelForImporter::CRendererSettingsPanelForImporter(C2DMeshRender* tool, QWidget* parent)
    : CRendererSettingsPanel(tool, parent)
{
    for (ToolItem* item : {texturesItem, adjustmentsItem, dynamicsItem, colorsItem})
        if (item)
            item->hide();
    for (QWidget* widget : std::initializer_list<QWidget*>{foregroundColorWidget, btnForegroundDialog,
                                                          btnForegroundDropper, btnAddTexture})
        if (widget)
            widget->hide();

    shapesPanel = createNewToolPanel(500);
    tableWidget = new QTableWidget(shapesPanel);
    // The table fills the section below a 5-pixel strip, 2 pixels in from
    // each side.
    auto* box = new QVBoxLayout(shapesPanel);
    box->setContentsMargins(2, 5, 2, 0);
    box->addWidget(tableWidget);
    tableWidget->horizontalHeader()->hide();
    tableWidget->verticalHeader()->hide();
    tableWidget->setIconSize(QSize(20, 20));
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    tableWidget->setShowGrid(false);
    // This policy makes the table emit the request signal instead of handling the menu event
    // itself.
    tableWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    tableWidget->setObjectName(QStringLiteral("CNewProjecDialogTable"));
    connect(tableWidget, &QTableWidget::customContextMenuRequested, this,
            &CRendererSettingsPanelForImporter::onTableCustomContextMenuRequested);
    shapesItem = toolBox->addItem(new ToolItem(tr("Shapes"), shapesPanel, QPixmap(":images/penSettings.png")));

    // Comes last because it needs both the table and its section.
    reloadAllShapes();
}

void CRendererSettingsPanelForImporter::reloadAllShapes()
{
    tableWidget->clear();
    // Dropping to no rows removes the thumbnails of the previous fill together with their rows.
    tableWidget->setRowCount(0);
    // The shipped shapes and the user's own, in one name order.
    const QStringList entries = CDataFolders::ListFiles(CDataFolders::Shipped(QStringLiteral("shapes")), shapesFolder(),
                                                        QStringList() << QStringLiteral("*.vel"));
    const int n = entries.size();
    // Five shapes give 5 / 2 + 1 = 3 rows; four also give 3, the last one blank, and an empty
    // library gives one blank row. The loop below runs over the same count.
    tableWidget->setRowCount(n / 2 + 1);
    tableWidget->setColumnCount(2);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);

    int placed = 0;
    for (int row = 0; row <= n / 2; ++row) {
        tableWidget->setRowHeight(row, CellSize);
        for (int column = 0; column < 2; ++column) {
            tableWidget->setColumnWidth(column, CellSize);
            if (placed >= n)
                continue;
            const QString& path = entries.at(placed);
            const QString entry = QFileInfo(path).fileName();
            // The name loses its four-character suffix: "star.vel" becomes "star".
            auto* cell = new CShapeThumbWidgetItem(entry.left(entry.size() - 4), path);
            connect(cell, &CShapeThumbWidgetItem::onSelected, this, &CRendererSettingsPanelForImporter::onItemSelected);
            tableWidget->setCellWidget(row, column, cell);
            // The first shape becomes current, so a filled table has a choice from the start; a
            // reload returns to it too.
            if (placed == 0)
                tableWidget->setCurrentCell(0, 0);
            ++placed;
        }
    }
    fitShapesSection();
}

void CRendererSettingsPanelForImporter::resizeEvent(QResizeEvent* event)
{
    CRendererSettingsPanel::resizeEvent(event);
    fitShapesSection();
}

// Three rows need 3 * 150 + 5 = 455 pixels, the 5 being the layout's top margin. Nothing happens
// until both widgets exist.
void CRendererSettingsPanelForImporter::fitShapesSection()
{
    if (tableWidget && shapesPanel)
        shapesPanel->setMinimumHeight(tableWidget->rowCount() * CellSize + 5);
}

// The arguments are ignored: this only brings the panel's tool into use.
void CRendererSettingsPanelForImporter::onItemSelected(QString, QString)
{
    if (render && render->getRenderArea())
        render->getRenderArea()->setCurrentMeshRender(render);
}

void CRendererSettingsPanelForImporter::onTableCustomContextMenuRequested(QPoint pos)
{
    auto* menu = new QMenu(this);
    // Each request builds a new menu and popup() returns at once, so the menu must outlive this
    // call and delete itself on closing; otherwise menus would pile up under the panel.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(tr("Delete"));
    connect(remove, &QAction::triggered, this, &CRendererSettingsPanelForImporter::onDeleteItem);
    // For a scrolling view the position is relative to the viewport, not to the table's frame.
    menu->popup(tableWidget->viewport()->mapToGlobal(pos));
}

void CRendererSettingsPanelForImporter::onDeleteItem(bool)
{
    // The cast gives null for a blank cell or when there is no current cell, and nothing is
    // deleted then.
    auto* cell = qobject_cast<CShapeThumbWidgetItem*>(
        tableWidget->cellWidget(tableWidget->currentRow(), tableWidget->currentColumn()));
    if (!cell)
        return;
    // Taken as a copy, since the reload below destroys the cell.
    const QString path = cell->getPath();
    if (!path.toLower().endsWith(QStringLiteral(".vel")))
        return;
    // The shapes that ship with the program are read only.
    if (CDataFolders::IsShipped(path)) {
        CPromptService::instance().showMessage(
            this, QMessageBox::Information, tr("Delete shape"),
            tr("This shape comes with Velumina and cannot be deleted; only your own shapes can."));
        return;
    }
    if (CPromptService::instance().showMessage(this, QMessageBox::Question, tr("Delete shape"),
                                               tr("Are you really sure you want to delete this shape?"),
                                               QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QFile::remove(path);
    // The thumbnail shares the base name: "star.vel" goes with "star.png". The suffix test above
    // makes cutting four characters valid.
    QFile::remove(path.left(path.size() - 4) + QStringLiteral(".png"));
    reloadAllShapes();
}
