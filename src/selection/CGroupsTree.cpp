/*
 * Shows the document's groups as a tree of rows, carries row selection and locks over to the
 * canvas and the buttons, and converts the nesting to and from its stored list form. Rows come
 * first; their button panels are made at once up to a limit and beyond it only for rows in view,
 * through one delayed call. lockButtons leads from a group to the button in its panel. The view
 * forgets a row's expansion when the row is taken out, so rememberExpansion runs before that and
 * recursivelyExpand after the row is back.
 */
#include "selection/CGroupsTree.h"

#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CGroupItemPanel.h"
#include "selection/CGroupTreeItem.h"

namespace {

// Stored trees come from files; a nesting deeper than this is not a tree
// anybody built and would only exhaust the stack.
constexpr int MaxDepth = 256;

void appendOnce(std::vector<C2DMesh*>& list, C2DMesh* group)
{
    if (group && std::find(list.begin(), list.end(), group) == list.end())
        list.push_back(group);
}

} // namespace

CGroupsTree::CGroupsTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(false);
    // Tab goes through keyPressEvent, and from there to the canvas, instead
    // of moving the focus away.
    setTabKeyNavigation(true);
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setLineWidth(0);
    setMouseTracking(true);
    setColumnCount(2);
    setColumnWidth(0, 170);

    QTreeWidgetItem* header = headerItem();
    header->setText(0, QString());
    header->setIcon(0, QIcon(":images/arrowIcon.png"));
    header->setText(1, tr("Groups"));
    header->setIcon(1, QIcon(":images/groupsIcon.png"));

    contextMenu = new QMenu(this);
    connect(contextMenu->addAction(tr("&Rename")), &QAction::triggered, this,
            &CGroupsTree::onRenameGroupActionTriggered);
    connect(contextMenu->addAction(tr("&Group selected groups")), &QAction::triggered, this,
            &CGroupsTree::onGroupSelectedGroupsActionTriggered);
    connect(contextMenu->addAction(tr("&Join selected groups")), &QAction::triggered, this,
            &CGroupsTree::onJoinSelectedGroupsActionTriggered);
    connect(this, &QTreeWidget::itemExpanded, this, &CGroupsTree::schedulePanelsInView);
}

CGroupsTree::~CGroupsTree()
{
    lockButtons.clear();
    draggedItems.clear();
}

CRenderArea* CGroupsTree::canvas()
{
    return CRenderArea::renderArea;
}

CDrawn* CGroupsTree::document()
{
    return CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
}

// ---------------------------------------------------------------------------
// Rows

void CGroupsTree::addGroup(C2DMesh* group, bool)
{
    if (!group)
        return;
    auto* item = new CGroupTreeItem(group, this);
    // The lock is not asked for here because addItemPanel reads isLocked itself when it makes the
    // button.
    updateGroupUI(group, false, true, item);
    recursivelyAddItemPanel(item);
}

void CGroupsTree::addGroups(const std::vector<C2DMesh*>& groups)
{
    for (C2DMesh* group : groups)
        if (group)
            updateGroupUI(group, false, true, new CGroupTreeItem(group, this));
    schedulePanelsInView();
}

// Pass item for a row that is not in the tree yet, as recursivelyListItemToTreeItem does, since
// findGroupItem could not find it. For rows just added it also saves the search.
void CGroupsTree::updateGroupUI(C2DMesh* group, bool updateLock, bool updateIcon, CGroupTreeItem* item)
{
    if (updateLock && group) {
        // A group without a panel has no entry here; its button gets the right state when
        // addItemPanel makes it.
        if (QPushButton* button = lockButtons.value(group)) {
            const QSignalBlocker blocker(button);
            button->setChecked(group->isLocked);
            button->update();
        }
    }
    if (updateIcon && group) {
        if (!item)
            item = findGroupItem(group);
        if (item) {
            bool boundToTrack = false;
            if (CDrawn* drawn = document())
                for (const CKeyFrameTrack& track : drawn->tracks)
                    if (track.group == group) {
                        boundToTrack = true;
                        break;
                    }
            // Literals: every row shares the text rather than a copy of its own.
            QString icon;
            C2DVertex* first = group->vertices.empty() ? nullptr : group->vertices.front();
            // The owner of the first vertex decides the kind; -1 means no vertex or no owner. Bone
            // and staple icons win over a track: a bone group bound to a track shows groupBone,
            // while an empty group bound to one shows groupTrack.
            const int kind = first && first->owner ? first->owner->kind : -1;
            if (!first)
                icon = boundToTrack ? QStringLiteral(":images/groupTrack.png") : QStringLiteral(":images/groupUnknown.png");
            else if (kind == CBonesMeshRender::Kind)
                icon = QStringLiteral(":images/groupBone.png");
            else if (kind == C2DMeshRender::KindStaple)
                icon = QStringLiteral(":images/groupStaple.png");
            else
                icon = boundToTrack ? QStringLiteral(":images/groupTrack.png") : QStringLiteral(":images/groupVertex.png");
            item->setKindIcon(icon);
        }
    }
    viewport()->update();
}

void CGroupsTree::recursivelyAddItemPanel(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // lockButtons gains an entry with each group's panel, so its size serves as the count of
    // panels. A subtree can cross the limit midway: the parent gets its panel at once and later
    // rows wait until they are in view.
    if (lockButtons.size() >= EagerPanelRows) {
        for (int i = 0; i < item->childCount(); ++i)
            recursivelyAddItemPanel(item->child(i));
        schedulePanelsInView();
        return;
    }
    addItemPanel(item);
    for (int i = 0; i < item->childCount(); ++i)
        recursivelyAddItemPanel(item->child(i));
}

// However many new rows, scrolls or resizes ask, one pending call answers them all. The zero timer
// runs it once control is back in the event loop, after the current change to the rows is
// finished.
void CGroupsTree::schedulePanelsInView()
{
    if (panelsScheduled)
        return;
    panelsScheduled = true;
    QTimer::singleShot(0, this, &CGroupsTree::addPanelsInView);
}

void CGroupsTree::addPanelsInView()
{
    // Cleared before the early return: left set, it would stop every later request.
    panelsScheduled = false;
    // A tree on a tab of the shown window that is not open makes none;
    // opening the tab shows it, which calls again.
    if (window()->isVisible() && !isVisible())
        return;
    const int bottom = viewport()->height();
    // itemBelow follows the rows as displayed, so children of collapsed rows are passed over. A
    // row starting exactly at the bottom still counts: with 20-pixel rows from 0 and a height of
    // 100, the six rows at 0 to 100 are visited and the one at 120 ends the loop.
    for (QTreeWidgetItem* item = itemAt(0, 0); item; item = itemBelow(item)) {
        if (visualItemRect(item).top() > bottom)
            break;
        auto* row = dynamic_cast<CGroupTreeItem*>(item);
        if (row && !row->panel)
            addItemPanel(row);
    }
}

void CGroupsTree::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    schedulePanelsInView();
}

void CGroupsTree::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    schedulePanelsInView();
}

void CGroupsTree::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    schedulePanelsInView();
}

void CGroupsTree::addItemPanel(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<CGroupTreeItem*>(item);
    auto* panel = new CGroupItemPanel(row, this);
    if (row) {
        // The panel this one replaces is destroyed by the view; its buttons
        // no longer speak for the row.
        if (row->panel)
            row->panel->item = nullptr;
        row->panel = panel;
    }
    setItemWidget(item, 0, panel);
    if (row && row->group) {
        QPushButton* lock = panel->getLockButton();
        const QSignalBlocker blocker(lock);
        lock->setChecked(row->group->isLocked);
        // Overwrites the entry of a replaced panel, whose button goes away with it.
        lockButtons.insert(row->group, lock);
    }
}

// Expansion is kept by the view, not by the row, so it must be copied while the row is still in
// the tree; once taken out, isExpanded gives false.
void CGroupsTree::rememberExpansion(QTreeWidgetItem* item) const
{
    if (auto* row = dynamic_cast<CGroupTreeItem*>(item))
        row->expanded = item->isExpanded();
    for (int i = 0; i < item->childCount(); ++i)
        rememberExpansion(item->child(i));
}

// Takes out each row showing the group and moves its children up into its place: with rows A, B, C
// and x, y under B, removing B at 1 leaves A, x, y, C. It loops because a group can have more than
// one row.
void CGroupsTree::removeGroup(C2DMesh* group)
{
    if (!group)
        return;
    const QSignalBlocker blocker(this);
    while (CGroupTreeItem* row = findGroupItem(group)) {
        QTreeWidgetItem* parentRow = row->parent();
        const int at = parentRow ? parentRow->indexOfChild(row) : indexOfTopLevelItem(row);
        rememberExpansion(row);
        if (parentRow)
            parentRow->takeChild(at);
        else
            takeTopLevelItem(at);
        // The rows below move up into the removed row's place: their groups
        // stay in the tree and in what is stored of it.
        const QList<QTreeWidgetItem*> children = row->takeChildren();
        if (parentRow)
            parentRow->insertChildren(at, children);
        else
            insertTopLevelItems(at, children);
        // Taking the rows out cost them their panels and their expansion. Restoring either needs
        // the row back in the tree, so this follows the insertion.
        for (QTreeWidgetItem* child : children) {
            recursivelyAddItemPanel(child);
            if (auto* childRow = dynamic_cast<CGroupTreeItem*>(child))
                recursivelyExpand(childRow);
        }
        // Its children have left it by now; deleted any earlier, it would take them along.
        delete row;
    }
    lockButtons.remove(group);
    viewport()->update();
}

void CGroupsTree::clearGroups()
{
    const QSignalBlocker blocker(this);
    clear();
    lockButtons.clear();
}

// ---------------------------------------------------------------------------
// Search

CGroupTreeItem* CGroupsTree::recursivelyFindItemForGroup(CGroupTreeItem* item, C2DMesh* group) const
{
    if (!item)
        return nullptr;
    if (item->group == group)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (auto* found = recursivelyFindItemForGroup(dynamic_cast<CGroupTreeItem*>(item->child(i)), group))
            return found;
    return nullptr;
}

// A null group is refused because it would match a row without one. If a group has several rows,
// the first from the top is returned, a parent before its children.
CGroupTreeItem* CGroupsTree::findGroupItem(C2DMesh* group) const
{
    if (!group)
        return nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* found = recursivelyFindItemForGroup(dynamic_cast<CGroupTreeItem*>(topLevelItem(i)), group))
            return found;
    return nullptr;
}

QAbstractButton* CGroupsTree::getLockButtonFor(C2DMesh* group) const
{
    return lockButtons.value(group);
}

std::vector<C2DMesh*> CGroupsTree::recursivelyGetGroupsFrom(CGroupTreeItem* item) const
{
    std::vector<C2DMesh*> groups;
    if (!item)
        return groups;
    appendOnce(groups, item->group);
    for (int i = 0; i < item->childCount(); ++i)
        for (C2DMesh* group : recursivelyGetGroupsFrom(dynamic_cast<CGroupTreeItem*>(item->child(i))))
            appendOnce(groups, group);
    return groups;
}

// A selected row stands for its whole subtree. With a and b under P, and both P and a selected,
// the result still holds P, a and b once each.
std::vector<C2DMesh*> CGroupsTree::getSelectedGroups() const
{
    std::vector<C2DMesh*> groups;
    for (QTreeWidgetItem* item : selectedItems())
        for (C2DMesh* group : recursivelyGetGroupsFrom(dynamic_cast<CGroupTreeItem*>(item)))
            appendOnce(groups, group);
    return groups;
}

// ---------------------------------------------------------------------------
// Selection

bool CGroupsTree::selectGroup(C2DMesh* group, bool clearFirst)
{
    // Looked up before anything is cleared, so for a group without a row the old selection stays.
    CGroupTreeItem* row = findGroupItem(group);
    if (!row)
        return false;
    if (clearFirst)
        clearSelection();
    CRenderArea* area = canvas();
    {
        // The canvas is told directly below, so the tree's own selection signals are held back;
        // the clearing above still sends them.
        const QSignalBlocker blocker(this);
        row->setSelected(true);
        if (area)
            for (C2DMesh* g : recursivelyGetGroupsFrom(row))
                area->addMeshToSelection(g, false, true, true);
    }
    if (area) {
        if (area->selectionStore)
            area->selectionStore->removeDuplicatedPoints();
        area->update();
    }
    return true;
}

bool CGroupsTree::unselectGroup(C2DMesh* group)
{
    CGroupTreeItem* row = findGroupItem(group);
    if (!row)
        return false;
    CRenderArea* area = canvas();
    {
        const QSignalBlocker blocker(this);
        row->setSelected(false);
        if (area)
            for (C2DMesh* g : recursivelyGetGroupsFrom(row))
                area->removeMeshFromSelection(g, false);
    }
    if (area)
        area->update();
    return true;
}

// Takes each selected row out together with its subtree. After a removal i stays put because the
// next row moves into that place: with A, B, C and the first two selected, both are taken at 0 and
// C is then passed over. With deleteItems false the caller owns the returned rows; with true they
// are deleted and the list is empty.
QList<QTreeWidgetItem*> CGroupsTree::removeSelection(bool deleteItems)
{
    QList<QTreeWidgetItem*> taken;
    {
        const QSignalBlocker blocker(this);
        int i = 0;
        while (i < topLevelItemCount()) {
            QTreeWidgetItem* item = topLevelItem(i);
            if (item->isSelected()) {
                rememberExpansion(item);
                takeTopLevelItem(i);
                taken.append(item);
                continue;
            }
            recursivelyDeleteItem(item, false, &taken);
            ++i;
        }
    }
    if (deleteItems) {
        qDeleteAll(taken);
        taken.clear();
    }
    return taken;
}

// With deleteItems false a list is needed, as the rows taken out then have no other holder.
void CGroupsTree::recursivelyDeleteItem(QTreeWidgetItem* item, bool deleteItems, QList<QTreeWidgetItem*>* taken)
{
    if (!item)
        return;
    int i = 0;
    while (i < item->childCount()) {
        QTreeWidgetItem* child = item->child(i);
        if (child->isSelected()) {
            rememberExpansion(child);
            item->takeChild(i);
            if (deleteItems)
                delete child;
            else if (taken)
                taken->append(child);
            continue;
        }
        recursivelyDeleteItem(child, deleteItems, taken);
        ++i;
    }
}

// ---------------------------------------------------------------------------
// Stored form

namespace {

// Each group's first position in the document's list.
QHash<const C2DMesh*, int> groupPositions(const CDrawn* drawn)
{
    // Built once for a pass over the tree, so that each row costs a lookup and not a scan of the
    // groups. A group listed twice keeps its first position: g, h, g gives 0 for g and 1 for h.
    QHash<const C2DMesh*, int> positions;
    if (!drawn)
        return positions;
    positions.reserve(int(drawn->groups.size()));
    for (size_t i = 0; i < drawn->groups.size(); ++i)
        if (!positions.contains(drawn->groups[i]))
            positions.insert(drawn->groups[i], int(i));
    return positions;
}

} // namespace

CGroupTreeListItem CGroupsTree::recursivelyTreeItemToListItem(CGroupTreeItem* item) const
{
    return recursivelyTreeItemToListItem(item, groupPositions(document()));
}

CGroupTreeListItem CGroupsTree::recursivelyTreeItemToListItem(CGroupTreeItem* item,
                                                              const QHash<const C2DMesh*, int>& positions) const
{
    CGroupTreeListItem entry;
    if (!item)
        return entry;
    entry.expanded = item->isExpanded();
    // -1 marks a group the document does not list. recursivelyListItemToTreeItem refuses such an
    // entry, together with the entries under it.
    entry.index = item->group ? positions.value(item->group, -1) : -1;
    for (int i = 0; i < item->childCount(); ++i)
        entry.children.append(
            recursivelyTreeItemToListItem(dynamic_cast<CGroupTreeItem*>(item->child(i)), positions));
    return entry;
}

QVector<CGroupTreeListItem> CGroupsTree::toList() const
{
    const QHash<const C2DMesh*, int> positions = groupPositions(document());
    QVector<CGroupTreeListItem> list;
    for (int i = 0; i < topLevelItemCount(); ++i)
        list.append(recursivelyTreeItemToListItem(dynamic_cast<CGroupTreeItem*>(topLevelItem(i)), positions));
    return list;
}

// Removes the last rows in place of rebuilding the tree, if they are childless, belong to the
// given groups and leave exactly rest. With five rows and two groups, rest must hold three
// entries; rows 3 and 4 are checked as leaving and rows 0 to 2 are compared, expansion included.
// The checks all come before the first change, so false means the tree is as it was.
bool CGroupsTree::dropTrailingRows(const std::vector<C2DMesh*>& groups, const QVector<CGroupTreeListItem>& rest)
{
    const int count = topLevelItemCount();
    const int dropped = int(groups.size());
    if (dropped == 0 || dropped > count || count - dropped != rest.size())
        return false;
    const std::unordered_set<const C2DMesh*> leaving(groups.begin(), groups.end());
    for (int i = count - dropped; i < count; ++i) {
        auto* row = dynamic_cast<CGroupTreeItem*>(topLevelItem(i));
        if (!row || row->childCount() > 0 || !leaving.count(row->group))
            return false;
    }
    // The rows that stay must be the tree the caller expects, row for row;
    // the positions are read while the leaving groups are still counted.
    const QHash<const C2DMesh*, int> positions = groupPositions(document());
    for (int i = 0; i < count - dropped; ++i)
        if (!(recursivelyTreeItemToListItem(dynamic_cast<CGroupTreeItem*>(topLevelItem(i)), positions) == rest[i]))
            return false;
    // The undo under way is the change: taking the rows out is no move of
    // the user's to take a snapshot of.
    const CoveredChange covered;
    // Taking rows out sets dragging in rowsAboutToBeRemoved, which the signal blocker does not
    // prevent because the call comes from the model. Left set, it would keep the user's next move
    // from getting its snapshot.
    const bool wasDragging = dragging;
    const QSignalBlocker blocker(this);
    for (int i = count - 1; i >= count - dropped; --i) {
        auto* row = static_cast<CGroupTreeItem*>(takeTopLevelItem(i));
        lockButtons.remove(row->group);
        delete row;
    }
    dragging = wasDragging;
    viewport()->update();
    return true;
}

// Gives null, dropping the entries underneath as well, when the stored position is outside the
// document's list or the nesting is too deep. fromList starts at depth 0, so depth 256 still
// passes and 257 is refused.
CGroupTreeItem* CGroupsTree::recursivelyListItemToTreeItem(const CGroupTreeListItem& entry, int depth)
{
    CDrawn* drawn = document();
    if (!drawn || depth > MaxDepth || entry.index < 0 || size_t(entry.index) >= drawn->groups.size())
        return nullptr;
    C2DMesh* group = drawn->groups[size_t(entry.index)];
    auto* item = new CGroupTreeItem(group);
    updateGroupUI(group, false, true, item);
    for (const CGroupTreeListItem& child : entry.children)
        if (CGroupTreeItem* childItem = recursivelyListItemToTreeItem(child, depth + 1))
            item->addChild(childItem);
    // Only noted for now: the row is in no view yet, so recursivelyExpand applies it after
    // fromList has added the rows.
    item->expanded = entry.expanded;
    return item;
}

// Opens rows but does not close any. The rows must be in the tree already, as setExpanded has no
// effect without a view.
void CGroupsTree::recursivelyExpand(CGroupTreeItem* item)
{
    if (!item)
        return;
    if (item->expanded)
        item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        recursivelyExpand(dynamic_cast<CGroupTreeItem*>(item->child(i)));
}

void CGroupsTree::fromList(QVector<CGroupTreeListItem> list, bool clearFirst)
{
    {
        const QSignalBlocker blocker(this);
        if (clearFirst) {
            clear();
            lockButtons.clear();
        }
        // The rows go in together: one by one, each would tell the view of
        // its insertion (a large drawing has thousands).
        QList<QTreeWidgetItem*> items;
        items.reserve(list.size());
        for (const CGroupTreeListItem& entry : list)
            if (CGroupTreeItem* item = recursivelyListItemToTreeItem(entry, 0))
                items.append(item);
        addTopLevelItems(items);
        for (QTreeWidgetItem* item : items) {
            recursivelyAddItemPanel(item);
            recursivelyExpand(static_cast<CGroupTreeItem*>(item));
        }
    }
    viewport()->update();
}

// ---------------------------------------------------------------------------
// Locks and the undo snapshot of row removals

int CGroupsTree::coveredChanges = 0;

// Works on this row alone. setChecked sends no clicked signal, so the panel's slot does not run
// and the tree's signal is sent by hand. A button already in the wanted state sends nothing.
void CGroupsTree::recursivelyApplyLockFor(QTreeWidgetItem* item, bool lock)
{
    auto* row = dynamic_cast<CGroupTreeItem*>(item);
    if (!row || !row->panel)
        return;
    QPushButton* button = row->panel->getLockButton();
    if (button->isChecked() == lock)
        return;
    button->setChecked(lock);
    emit onLockButtonClick(row, false);
}

// Called while the rows are still in place, so commitDrawn runs before the nesting changes.
// dragging limits this to one commit: if a move takes rows out in three steps, the first commits
// and the other two pass straight through.
void CGroupsTree::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    if (!dragging) {
        dragging = true;
        if (coveredChanges == 0)
            if (CRenderArea* area = canvas())
                area->commitDrawn();
    }
    QTreeWidget::rowsAboutToBeRemoved(parent, start, end);
}
