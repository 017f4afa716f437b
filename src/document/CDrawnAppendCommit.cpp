#include "document/CDrawnAppendCommit.h"

#include <vector>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CObjectReaper.h"
#include "selection/CGroupsTree.h"

CDrawnAppendCommit::CDrawnAppendCommit(CDrawn* document) : CDrawnCommit(document, Empty())
{
    if (!drawn)
        return;
    if (CFrame* frame = drawn->getFrame())
        firstObject = frame->meshes.size();
    firstGroup = drawn->groups.size();
    currentFrame = drawn->currentFrame;
}

namespace {

// The tree without the rows of groups from position `first` on; the rows
// inside a row that goes take its place.
QVector<CGroupTreeListItem> withoutGroupsFrom(const QVector<CGroupTreeListItem>& rows, qint32 first)
{
    QVector<CGroupTreeListItem> kept;
    for (const CGroupTreeListItem& row : rows) {
        const QVector<CGroupTreeListItem> children = withoutGroupsFrom(row.children, first);
        if (row.index >= first) {
            kept += children;
            continue;
        }
        CGroupTreeListItem copy = row;
        copy.children = children;
        kept.append(copy);
    }
    return kept;
}

} // namespace

void CDrawnAppendCommit::prepareRestore()
{
    if (!drawn)
        return;
    // With every group appended, no row stays.
    groupsTree = firstGroup == 0 ? QVector<CGroupTreeListItem>()
                                 : withoutGroupsFrom(drawn->currentGroupsTree(), qint32(firstGroup));
    prepared = true;
}

void CDrawnAppendCommit::restoreToArea()
{
    if (!drawn)
        return;
    if (!prepared)
        prepareRestore();
    prepared = false;
    releaseObjects();

    // The rows of the new groups, the last ones as the import left them,
    // are taken away alone, and with no new group the rows stay as they
    // are; otherwise the tree is built anew below.
    CGroupsTree* tree = drawn->getGroupsTree();
    const bool newGroups = firstGroup < drawn->groups.size();
    const bool rowsKept =
        tree
        && (!newGroups
            || tree->dropTrailingRows(
                std::vector<C2DMesh*>(drawn->groups.begin() + long(firstGroup), drawn->groups.end()), groupsTree));

    // The new groups go first: then no object leaving has a new group to
    // leave, and leaving takes the appended members out of the old ones.
    drawn->deleteGroupsFrom(firstGroup);
    CFrame* frame = drawn->getFrame();
    if (frame && firstObject < frame->meshes.size()) {
        const std::vector<C2DMesh*> appended(frame->meshes.begin() + long(firstObject), frame->meshes.end());
        if (renderArea && renderArea->getDrawn() == drawn) {
            renderArea->deleteObjects(appended);
        } else {
            CObjectReaper::instance().deleteObjects(drawn->takeOutObjects(frame, appended));
        }
    }

    drawn->groupsTree = groupsTree;
    if (tree && !rowsKept) {
        tree->fromList(groupsTree, true);
        for (C2DMesh* group : drawn->groups)
            tree->updateGroupUI(group, true, false, nullptr);
    }
}
