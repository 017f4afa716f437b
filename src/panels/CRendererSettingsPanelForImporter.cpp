#include "panels/CRendererSettingsPanelForImporter.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTableWidget>

#include "colour/CHSVColorWidget.h"
#include "document/CVeluminaSettings.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CShapeThumbWidgetItem.h"

namespace {

QString shapesFolder()
{
    if (CVeluminaSettings::Instance)
        return CVeluminaSettings::Instance->getShapesFolder();
    return CVeluminaSettings::GetApplicationDataPath() + QStringLiteral("/shapes");
}

} // namespace

CRendererSettingsPanelForImporter::CRendererSettingsPanelForImporter(C2DMeshRender* tool, QWidget* parent)
    : CRendererSettingsPanel(tool, parent)
{
    if (foregroundColorPicker)
        foregroundColorPicker->hide();
    if (fillColorPicker)
        fillColorPicker->hide();

    shapesPanel = new QWidget(this);
    shapesPanel->setMinimumHeight(500);
    auto* box = new QVBoxLayout(shapesPanel);
    box->setContentsMargins(2, 5, 2, 0);
    tableWidget = new QTableWidget(shapesPanel);
    box->addWidget(tableWidget);
    tableWidget->horizontalHeader()->hide();
    tableWidget->verticalHeader()->hide();
    tableWidget->setIconSize(QSize(20, 20));
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    tableWidget->setShowGrid(false);
    tableWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    tableWidget->setObjectName(QStringLiteral("CNewProjecDialogTable"));
    connect(tableWidget, &QTableWidget::customContextMenuRequested, this,
            &CRendererSettingsPanelForImporter::onTableCustomContextMenuRequested);
    if (auto* panelBox = qobject_cast<QBoxLayout*>(layout()))
        panelBox->addWidget(shapesPanel);

    reloadAllShapes();
}

void CRendererSettingsPanelForImporter::reloadAllShapes()
{
    tableWidget->clear();
    tableWidget->setRowCount(0);
    const QString folder = shapesFolder();
    const QStringList entries = QDir(folder).entryList(QStringList() << QStringLiteral("*.vel"));
    const int n = entries.size();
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
            const QString& entry = entries.at(placed);
            auto* cell = new CShapeThumbWidgetItem(entry.left(entry.size() - 4), folder + "/" + entry);
            connect(cell, &CShapeThumbWidgetItem::onSelected, this, &CRendererSettingsPanelForImporter::onItemSelected);
            tableWidget->setCellWidget(row, column, cell);
            if (placed == 0)
                tableWidget->setCurrentCell(0, 0);
            ++placed;
        }
    }
}

void CRendererSettingsPanelForImporter::resizeEvent(QResizeEvent* event)
{
    CRendererSettingsPanel::resizeEvent(event);
    if (!tableWidget || !shapesPanel)
        return;
    const int height = tableWidget->rowCount() * CellSize;
    shapesPanel->setMinimumHeight(height);
    tableWidget->setMinimumHeight(height);
}

void CRendererSettingsPanelForImporter::onItemSelected(QString, QString)
{
    if (tool)
        tool->onActivated();
}

void CRendererSettingsPanelForImporter::onTableCustomContextMenuRequested(QPoint pos)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(tr("Delete"));
    connect(remove, &QAction::triggered, this, &CRendererSettingsPanelForImporter::onDeleteItem);
    menu->popup(tableWidget->viewport()->mapToGlobal(pos));
}

void CRendererSettingsPanelForImporter::onDeleteItem(bool)
{
    if (QMessageBox::question(this, tr("Delete shape"), tr("Are you really sure you want to delete this shape?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    auto* cell = qobject_cast<CShapeThumbWidgetItem*>(
        tableWidget->cellWidget(tableWidget->currentRow(), tableWidget->currentColumn()));
    if (!cell)
        return;
    const QString path = cell->getPath();
    if (!path.toLower().endsWith(QStringLiteral(".vel")))
        return;
    QFile::remove(path);
    QFile::remove(path.left(path.size() - 4) + QStringLiteral(".png"));
    reloadAllShapes();
}
