/*
 * Fills a table with one row of buttons and a name for each group it is given, and turns clicks on
 * them into signals, leaving the groups themselves unchanged. A button is tied to its group in
 * buttonGroups, which groupOfSender reads when a click arrives, while lockButtons leads from a
 * group to its lock button. Removal, selection and double clicks go through a group's position in
 * the document's list instead, so the rows and that list must change in step.
 */
#include "selection/CListWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "prompt/CPromptService.h"
#include "selection/CGroupsTree.h"

// Columns 0 to 5 hold the buttons at a fixed 28 pixels and column 6 holds the name. The name's
// width set here lasts until the first resizeEvent computes it anew.
CListWidget::CListWidget(QWidget* parent)
    : QTableWidget(parent)
{
    setObjectName("CListWidget");
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont bold = font();
    bold.setStyleStrategy(QFont::PreferAntialias);
    bold.setWeight(75);
    setFont(bold);
    setRowCount(0);
    setColumnCount(7);
    for (int column = 0; column < 6; ++column)
        setColumnWidth(column, 28);
    setColumnWidth(6, 135);
    setGridStyle(Qt::NoPen);
    connect(this, &QTableWidget::cellClicked, this, &CListWidget::cellClick);

    contextMenu = new QMenu(this);
    connect(contextMenu->addAction(tr("Rename")), &QAction::triggered, this,
            &CListWidget::onRenameGroupActionTriggered);
}

int CListWidget::groupIndex(C2DMesh* group)
{
    CDrawn* drawn = CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
    // A null group and a canvas without a document both give -1, so callers need a single test for
    // a row that cannot be found.
    return drawn && group ? group->getIndexAt(&drawn->groups) : -1;
}

// ---------------------------------------------------------------------------
// Rows

QPushButton* CListWidget::createButton(C2DMesh* group, const QString& icon, const QString& tip, int row,
                                       int column, void (CListWidget::*slot)(bool))
{
    auto* button = new QPushButton();
    button->setObjectName("CGroupButton");
    button->setFocusPolicy(Qt::NoFocus);
    button->setContentsMargins(0, 0, 0, 0);
    button->setToolTip(tip);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 3, 0, 0);
    auto* label = new QLabel(button);
    label->setStyleSheet("border-width: 0px;");
    label->setPixmap(QPixmap(icon).scaled(15, 15, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // The entry must be in place before a click can arrive, because the slots learn their group
    // from this map alone.
    buttonGroups.insert(button, group);
    connect(button, &QPushButton::clicked, this, slot);
    // The empty item lies under the button so that the cell can be selected with its row. The
    // table takes ownership of both the item and the button.
    setItem(row, column, new QTableWidgetItem());
    setCellWidget(row, column, button);
    return button;
}

void CListWidget::createGroupItemAtRow(C2DMesh* group, int row)
{
    createButton(group, ":images/btnEraseGroup.png", tr("Remove this group"), row, 0,
                 &CListWidget::onEraseButtonClick);
    createButton(group, ":images/btnAddGroup.png", tr("Add current selected points to this group"), row, 1,
                 &CListWidget::onAddButtonClick);
    createButton(group, ":images/btnRemoveGroup.png", tr("Remove current selected points from this group"), row, 2,
                 &CListWidget::onDeleteButtonClick);
    QPushButton* lock = createButton(group, ":images/btnLockGroup.png", tr("Lock all points from this group"), row, 3,
                                     &CListWidget::onLockButtonClick);
    lock->setCheckable(true);
    // The lock button starts from the group's own state; later changes of isLocked reach it
    // through updateGroupUI.
    lock->setChecked(group->isLocked);
    lockButtons.insert(group, lock);
    createButton(group, ":images/groupsUpIco.png", tr("Move selectd groups to up"), row, 4,
                 &CListWidget::onMoveUpButtonClick);
    createButton(group, ":images/groupsDownIco.png", tr("Move selectd groups to down"), row, 5,
                 &CListWidget::onMoveDownButtonClick);
    auto* name = new QTableWidgetItem(group->name());
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    setItem(row, 6, name);
}

void CListWidget::addGroup(C2DMesh* group)
{
    insertGroup(group, rowCount());
}

void CListWidget::insertGroup(C2DMesh* group, int row)
{
    if (!group)
        return;
    // Positions outside the table are pulled to its ends: with 3 rows, 9 becomes 3 and appends,
    // and -2 becomes 0.
    row = qBound(0, row, rowCount());
    insertRow(row);
    createGroupItemAtRow(group, row);
}

// The row is looked up in the document's group list, so this has to run while the group is still
// in that list.
void CListWidget::removeGroup(C2DMesh* group)
{
    const int row = groupIndex(group);
    if (row < 0)
        return;
    if (row < rowCount()) {
        // The buttons leave the map before removeRow deletes them, otherwise buttonGroups would
        // keep pointers to dead widgets as keys.
        for (int column = 0; column < 6; ++column)
            buttonGroups.remove(qobject_cast<QPushButton*>(cellWidget(row, column)));
        removeRow(row);
    }
    lockButtons.remove(group);
}

void CListWidget::clearGroups()
{
    // Dropping the rows deletes the buttons in them, so both maps have to be emptied along with
    // it.
    setRowCount(0);
    buttonGroups.clear();
    lockButtons.clear();
}

void CListWidget::updateGroupUI(C2DMesh* group)
{
    if (QPushButton* lock = lockButtons.value(group)) {
        // Copying the state into the button must not look like a toggle made by the user, so its
        // signals are held back meanwhile.
        const QSignalBlocker blocker(lock);
        lock->setChecked(group->isLocked);
    }
    viewport()->update();
}

QPushButton* CListWidget::getLockButtonFor(C2DMesh* group) const
{
    return lockButtons.value(group);
}

void CListWidget::ensureGroupIsSelected(C2DMesh* group)
{
    const int row = groupIndex(group);
    if (row < 0 || row >= rowCount())
        return;
    QTableWidgetItem* name = item(row, 6);
    // A row that is already selected leaves the selection as it is, so a click on a button in one
    // of several selected rows keeps them all selected.
    if (name && selectedItems().contains(name))
        return;
    clearSelection();
    selectRow(row);
}

// ---------------------------------------------------------------------------
// Buttons and cells

C2DMesh* CListWidget::groupOfSender()
{
    // sender() is valid only while a slot runs in answer to a signal, so this must be called from
    // the click slots and not directly.
    auto* button = qobject_cast<QPushButton*>(sender());
    C2DMesh* group = button ? buttonGroups.value(button) : nullptr;
    if (group)
        ensureGroupIsSelected(group);
    return group;
}

void CListWidget::onEraseButtonClick(bool)
{
    C2DMesh* group = groupOfSender();
    if (!group)
        return;
    // The signal goes out after a Yes only; the row stays until removeGroup is called.
    if (CPromptService::instance().showMessage(nullptr, QMessageBox::Information, tr("Are you sure?"),
                                               tr("Are you really sure you want to erase this group?"),
                                               QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        emit onItemDeleted(group);
}

void CListWidget::onAddButtonClick(bool)
{
    if (C2DMesh* group = groupOfSender())
        emit onItemAddToGroup(group);
}

void CListWidget::onDeleteButtonClick(bool)
{
    if (C2DMesh* group = groupOfSender())
        emit onItemDeleteFromGroup(group);
}

void CListWidget::onLockButtonClick(bool)
{
    // The button is passed on with the group because the click has already flipped its checked
    // state, while group->isLocked still holds the old value.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (C2DMesh* group = groupOfSender())
        emit onItemLockUnlockGroup(group, button);
}

void CListWidget::onMoveUpButtonClick(bool)
{
    if (C2DMesh* group = groupOfSender())
        emit onGroupMoveUp(group);
}

void CListWidget::onMoveDownButtonClick(bool)
{
    if (C2DMesh* group = groupOfSender())
        emit onGroupMoveDown(group);
}

void CListWidget::cellClick(int row, int col)
{
    // The other columns are covered by buttons that have slots of their own, so a cell click
    // counts on the name alone.
    if (col != 6)
        return;
    if (QTableWidgetItem* name = item(row, 6))
        emit onItemSelected(row, name->text());
}

void CListWidget::onRenameGroupActionTriggered()
{
    // The signal carries the new text without a group, so the row being renamed is known only as
    // the current one. An empty text or a cancelled dialog sends nothing.
    const int row = currentRow();
    QTableWidgetItem* name = row >= 0 ? item(row, 6) : nullptr;
    if (!name)
        return;
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(tr("Rename this group"));
    dialog.setLabelText(tr("New name:"));
    dialog.setTextValue(name->text());
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    if (!text.isEmpty())
        emit onGroupRenamed(text);
}

// ---------------------------------------------------------------------------
// Mouse and layout

void CListWidget::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first and makes the row under the pointer current, which is
    // the row that the Rename action then works on.
    QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        contextMenu->popup(QPoint(event->globalPos().x(), event->globalPos().y() + 18));
}

void CListWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // The base handler is not called, so the table's own double click signals are not sent. The
    // row number serves directly as an index into the group list and is checked against its size
    // first.
    CDrawn* drawn = CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
    const int row = currentRow();
    if (!drawn || row < 0 || size_t(row) >= drawn->groups.size())
        return;
    C2DMesh* group = drawn->groups[size_t(row)];
    ensureGroupIsSelected(group);
    emit onGroupSpotUp(group);
}

void CListWidget::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    // The name takes what the six button columns leave: at a width of 400 with columns of 28, that
    // is 400 - 1 - 168 - 19 = 212.
    setColumnWidth(6, width() - 1 - 6 * columnWidth(0) - 19);
}
