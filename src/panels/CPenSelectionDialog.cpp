/*
 * Fills a one-column table with a sample widget for each preset the tool lists, and remembers the
 * one double-clicked. The table owns these widgets, so the picked pointer must be read before the
 * dialog is destroyed.
 */
#include "panels/CPenSelectionDialog.h"

#include <QHeaderView>
#include <QTableWidget>

#include "model/CPen.h"
#include "panels/CPenSampleWidget.h"
#include "renderers/C2DMeshRender.h"

CPenSelectionDialog::CPenSelectionDialog(C2DMeshRender* owner, QWidget* parent)
    : CBaseWindow(parent), tool(owner)
{
    setWindowTitle(tr("Brush library"));
    resize(450, 500);

    table = new QTableWidget(this);
    table->setGeometry(2, 27, width() - 4, height() - 27);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setColumnCount(1);
    table->setColumnWidth(0, width() - 20);
    table->setRowCount(0);
    connect(table, &QTableWidget::cellDoubleClicked, this, &CPenSelectionDialog::onCellDoubleClicked);

    // Without a tool the dialog still opens, with an empty table.
    if (!tool)
        return;
    for (const QString& name : tool->getPenNameList()) {
        const QImage sample = CPen::LoadSampleFromFile(tool->getPathToReadPen(name));
        const int row = table->rowCount();
        table->insertRow(row);
        auto* widget = new CPenSampleWidget(width() - 30, 150, name, sample);
        table->setCellWidget(row, 0, widget);
        // The row takes the height of the loaded sample, which the widget knows only once it is
        // built.
        table->setRowHeight(row, widget->getH());
    }
}

CPenSelectionDialog::~CPenSelectionDialog() = default;

void CPenSelectionDialog::onCellDoubleClicked(int row, int column)
{
    // The pick is stored before closing, so the caller finds it afterwards.
    picked = qobject_cast<CPenSampleWidget*>(table->cellWidget(row, column));
    close();
}
