// The groups tree's context menu, drag and drop, mouse and keys.
#include "selection/CGroupsTree.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "prompt/CPromptService.h"
#include "selection/CGroupItemPanel.h"
#include "selection/CGroupTreeItem.h"
#include "shell/CRenderWindow.h"

namespace {

// A non-empty style sheet on the tree doubles as the mark that the drag look is on: the handlers
// below test for it and reset it to the empty string, so nothing else may leave a style sheet on
// the tree.
const char* const DragStyleSheet = "QTreeWidget::item:selected:!active{ background-color: transparent; color: yellow;}";

// Reads the window's own key flag rather than the event's modifiers; without a window Ctrl counts
// as up.
bool isCtrlDown()
{
    return CRenderWindow::instance && CRenderWindow::instance->isCtrlDown;
}

// Runs a one-line text question; the empty text when it is cancelled.
QString askForText(QWidget* parent, const QString& title, const QString& label, const QString& preset)
{
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(preset);
    // An accepted but blank answer gives the same empty text as a cancel, and the callers stop on
    // either before anything has changed.
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

} // namespace

// Without a main window the message is dropped.
void CGroupsTree::setStatus(const QString& text) const
{
    if (CRenderWindow::instance)
        CRenderWindow::instance->setStatusMessage(text, 0, false);
}

// ---------------------------------------------------------------------------
// Context menu

void CGroupsTree::onRenameGroupActionTriggered()
{
    // The question presets the name in column 1, but the row itself is not changed here. The
    // signal leads to CGroupsWidget::onTreeGroupRenamed, which names the whole selection, with
    // numbers, when more than one row is selected.
    auto* row = dynamic_cast<CGroupTreeItem*>(currentItem());
    if (!row)
        return;
    const QString name = askForText(this, tr("Rename this group"), tr("New name:"), row->text(1));
    if (!name.isEmpty())
        emit onGroupRenamed(name, row);
}

// Puts the selected rows under a newly created group. The rows are moved as objects, not rebuilt,
// so the list read here stays usable after they leave the tree.
void CGroupsTree::onGroupSelectedGroupsActionTriggered()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    CDrawn* drawn = document();
    if (selected.isEmpty() || !drawn)
        return;
    const QString name = askForText(this, tr("Group selected groups"), tr("New parent group name:"), QString());
    if (name.isEmpty())
        return;

    // The snapshot has to come after the question, so that a cancel leaves none, and before the
    // first removal, since the scope below keeps removals from taking their own.
    drawn->commit();
    const CoveredChange covered;
    removeSelection(false);
    drawn->createGroup(nullptr, name, true);
    // The new group's row is taken to be the last top-level one, so nothing may be added to the
    // top level between createGroup and this line.
    QTreeWidgetItem* parentRow = topLevelItemCount() > 0 ? topLevelItem(topLevelItemCount() - 1) : nullptr;
    if (!parentRow)
        return;
    for (QTreeWidgetItem* item : selected) {
        // A row whose selected ancestor was taken with it stays under that
        // ancestor.
        if (item->parent() || item->treeWidget())
            continue;
        parentRow->addChild(item);
        // A row's panel does not survive being taken out, so the subtree gets panels again in its
        // new place, and then its expansion, which the view forgets on removal.
        recursivelyAddItemPanel(item);
        if (auto* row = dynamic_cast<CGroupTreeItem*>(item))
            recursivelyExpand(row);
    }
    clearSelection();
    setCurrentItem(parentRow);
    parentRow->setExpanded(true);
    setStatus(tr("All selected groups were grouped to ") + name);
}

// Merges the selected groups, and those in rows below them, into one new group. The dialog offers
// the names of the selected rows alone; the choice supplies a name, not a target, so two equal
// names do no harm.
void CGroupsTree::onJoinSelectedGroupsActionTriggered()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    CDrawn* drawn = document();
    if (selected.isEmpty() || !drawn)
        return;
    QStringList names;
    for (QTreeWidgetItem* item : selected)
        if (auto* row = dynamic_cast<CGroupTreeItem*>(item))
            if (row->group)
                names << row->group->name();

    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(tr("Join selected groups"));
    dialog.setLabelText(tr("Select resulting group:"));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.textValue();
    if (name.isEmpty())
        return;

    drawn->commit();
    const CoveredChange covered;
    C2DMesh* joined = drawn->createGroup(nullptr, name, true);
    // Looked up now and kept as a pointer, because the removal below shifts row positions.
    QTreeWidgetItem* joinedRow = findGroupItem(joined);

    // Collected while the rows are still in place. Selecting A and its child B yields A, B and
    // then B again; the search keeps one B, as a second round would merge and delete a group
    // already gone.
    std::vector<C2DMesh*> gathered;
    for (QTreeWidgetItem* item : selected)
        for (C2DMesh* group : recursivelyGetGroupsFrom(dynamic_cast<CGroupTreeItem*>(item)))
            if (std::find(gathered.begin(), gathered.end(), group) == gathered.end())
                gathered.push_back(group);

    // The rows leave first but stay alive until the groups are merged; their deletion at the end
    // takes the rows below them too.
    const QList<QTreeWidgetItem*> taken = removeSelection(false);
    for (C2DMesh* group : gathered) {
        joined->addMesh(group, false);
        drawn->deleteGroup(group);
    }
    // Source groups may share points, which would otherwise be listed repeatedly in the result.
    joined->removeDuplicatedPoints();
    // The rows taken out named the groups just deleted.
    qDeleteAll(taken);

    clearSelection();
    if (joinedRow) {
        setCurrentItem(joinedRow);
        joinedRow->setExpanded(true);
    }
    setStatus(tr("All selected groups were joined to ") + name);
}

// ---------------------------------------------------------------------------
// Mouse

void CGroupsTree::mousePressEvent(QMouseEvent* event)
{
    // The toolkit goes first, so that the current row and the selection are settled before the
    // menu's actions can read them.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        contextMenu->popup(QPoint(event->globalPos().x(), event->globalPos().y() + 18));
}

void CGroupsTree::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (!styleSheet().isEmpty())
        setStyleSheet(QString());
}

// Treated as another press, without the toolkit's own double-click handling, so a double click
// neither expands the row nor starts an edit.
void CGroupsTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    if (auto* row = dynamic_cast<CGroupTreeItem*>(currentItem()))
        emit onGroupSpotUp(row);
}

void CGroupsTree::mouseMoveEvent(QMouseEvent* event)
{
    // The toolkit may run an entire drag inside this call. The check after it therefore removes
    // the drag look left by a drag that ended without a drop.
    QTreeWidget::mouseMoveEvent(event);
    if (!dragging && !styleSheet().isEmpty())
        setStyleSheet(QString());
}

// ---------------------------------------------------------------------------
// Keys: a second road into the canvas

void CGroupsTree::keyPressEvent(QKeyEvent* event)
{
    CRenderArea* area = canvas();
    const bool ctrl = isCtrlDown();
    // Ctrl+A belongs to the canvas and must not reach the tree, whose own select-all would run
    // instead. Other keys go to the tree and, with Ctrl up, to the canvas as well.
    if (ctrl && event->key() == Qt::Key_A) {
        if (area)
            area->dokeyDown(event);
        return;
    }
    QTreeWidget::keyPressEvent(event);
    if (!ctrl && area)
        area->dokeyDown(event);
}

// Mirrors the key press: Ctrl+A goes to the canvas alone, other Ctrl combinations do not reach it,
// and plain keys go both ways.
void CGroupsTree::keyReleaseEvent(QKeyEvent* event)
{
    CRenderArea* area = canvas();
    const bool ctrl = isCtrlDown();
    if (ctrl && event->key() == Qt::Key_A) {
        if (area)
            area->dokeyUp(event);
    } else {
        QWidget::keyReleaseEvent(event);
    }
    if (!ctrl && area)
        area->dokeyUp(event);
}

// ---------------------------------------------------------------------------
// Drag and drop

void CGroupsTree::startDrag(Qt::DropActions supportedActions)
{
    // Must come before the toolkit's call, which returns after the drag has ended; the drop
    // handler already needs the recorded rows by then.
    beginDrag();
    QTreeWidget::startDrag(supportedActions);
}

void CGroupsTree::beginDrag()
{
    draggedItems = selectedItems();
    // Expansion belongs to the view and is lost when a row is taken out, so it is noted while the
    // rows are still in place.
    for (QTreeWidgetItem* item : draggedItems)
        rememberExpansion(item);
    setStyleSheet(DragStyleSheet);
}

void CGroupsTree::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    dropTarget = itemAt(event->pos());
}

void CGroupsTree::dropEvent(QDropEvent* event)
{
    // Drags from elsewhere, the panel's other tree included, are refused.
    if (event->source() != this || draggedItems.isEmpty()) {
        event->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(event->pos());
    const DropIndicatorPosition at = dropIndicatorPosition();
    // Over empty space the target is null and the place falls through to OnRow, which
    // dropDraggedRows takes as the end of the top level.
    dropDraggedRows(target, at == AboveItem ? AboveRow : at == BelowItem ? BelowRow : OnRow);
    // The rows are in their new places already: the drag must not take
    // them out again.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Counts the row itself as well as its ancestors.
bool CGroupsTree::isInDraggedSubtree(const QTreeWidgetItem* item) const
{
    for (; item; item = item->parent())
        if (draggedItems.contains(const_cast<QTreeWidgetItem*>(item)))
            return true;
    return false;
}

void CGroupsTree::dropDraggedRows(QTreeWidgetItem* target, DropPlace where)
{
    // The outermost dragged rows move, with their subtrees; no row is
    // dropped into its own subtree.
    QList<QTreeWidgetItem*> moving;
    for (QTreeWidgetItem* item : draggedItems)
        if (item->treeWidget() == this && !(item->parent() && isInDraggedSubtree(item->parent())))
            moving << item;
    // Nothing can move, so the drag state is reset before any row is touched and no snapshot is
    // taken.
    if (moving.isEmpty() || (target && isInDraggedSubtree(target))) {
        dropTarget = nullptr;
        draggedItems.clear();
        if (!styleSheet().isEmpty())
            setStyleSheet(QString());
        return;
    }
    // Stays null for a drop above or below a row; the expanding and the lock pass further down
    // depend on it.
    dropTarget = where == OnRow ? target : nullptr;

    // Where the rows go: the parent row (null for the top level) and the
    // row they are put before (null for the end).
    QTreeWidgetItem* parentRow = nullptr;
    QTreeWidgetItem* before = nullptr;
    if (target && where == OnRow) {
        parentRow = target;
    } else if (target) {
        parentRow = target->parent();
        QTreeWidgetItem* owner = parentRow ? parentRow : invisibleRootItem();
        // Rows about to move cannot serve as the anchor. With children A B C D, moving B and C
        // below A starts at 1, skips to 3 and anchors on D; once B and C are out, D is at 1 and
        // they go in there.
        int at = owner->indexOfChild(target) + (where == BelowRow ? 1 : 0);
        while (at < owner->childCount() && moving.contains(owner->child(at)))
            ++at;
        // Kept as a row, not a number, because taking rows out shifts the indexes.
        before = at < owner->childCount() ? owner->child(at) : nullptr;
    }

    // The first row taken out takes the undo snapshot (rowsAboutToBeRemoved),
    // even when an earlier removal left the move flag set: every drop can be
    // undone by itself.
    dragging = false;
    for (QTreeWidgetItem* item : moving) {
        QTreeWidgetItem* owner = item->parent() ? item->parent() : invisibleRootItem();
        owner->takeChild(owner->indexOfChild(item));
    }
    // The first removal set the flag; clearing it lets later selection changes and removals take
    // snapshots again.
    dragging = false;
    QTreeWidgetItem* owner = parentRow ? parentRow : invisibleRootItem();
    owner->insertChildren(before ? owner->indexOfChild(before) : owner->childCount(), moving);

    if (dropTarget)
        dropTarget->setExpanded(true);
    // Moved rows lost their panels with their old places.
    for (QTreeWidgetItem* item : moving) {
        auto* row = dynamic_cast<CGroupTreeItem*>(item);
        if (!row)
            continue;
        recursivelyAddItemPanel(row);
        recursivelyExpand(row);
    }
    auto* targetRow = dynamic_cast<CGroupTreeItem*>(dropTarget);
    // A row that has not come into view may have no panel, and then no lock state is passed on.
    // Otherwise the pass covers the target's old children along with the new ones.
    if (targetRow && targetRow->panel) {
        const bool lock = targetRow->panel->getLockButton()->isChecked();
        for (int i = 0; i < targetRow->childCount(); ++i)
            recursivelyApplyLockFor(targetRow->child(i), lock);
    }
    dropTarget = nullptr;
    draggedItems.clear();
    if (!styleSheet().isEmpty())
        setStyleSheet(QString());
}
