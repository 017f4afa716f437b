// Keyframe tracks: the tabs, the working markers of the current track and
// the point group bound to each track.
#include "timeline/CTimelinePanel.h"

#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CKeyFrameTrack.h"
#include "prompt/CPromptService.h"
#include "selection/CGroupTreeItem.h"
#include "selection/CGroupsTree.h"
#include "timeline/CTimelineWidget.h"

namespace {

// The two literals stay untranslated here and are only marked for extraction. tr() translates them
// at the point of use, which works because the context named in the macro is the class whose tr()
// is called. Adding and renaming a track share both texts.
const char* const TrackDialogTitle = QT_TRANSLATE_NOOP("CTimelinePanel", "New Keyframe Track");
const char* const TrackDialogLabel = QT_TRANSLATE_NOOP("CTimelinePanel", "Track name:");

// A null document and the -1 that Qt reports for "no tab" both fail here, so callers can pass
// either straight in. With three tracks, 0 to 2 pass and 3 is refused.
bool validIndex(const CDrawn* drawn, int index)
{
    return drawn && index >= 0 && index < drawn->tracks.size();
}

// Runs before a change to tracks or groups, so that the snapshot holds the state before it. A
// CKeyFrameTrack pointer obtained earlier must be fetched again afterwards, because the snapshot
// copies the tracks. Without a canvas nothing is committed and the caller's change still goes
// ahead.
void commitDocument()
{
    if (CRenderArea* area = CTimelinePanel::CurrentCanvas())
        area->commitDrawn();
}

CGroupsTree* groupsTree()
{
    CDrawn* drawn = CTimelinePanel::CurrentDocument();
    return drawn ? drawn->getGroupsTree() : nullptr;
}

// The tree row of a group is selected (after clearing the tree's and the
// canvas's selection when asked) and its points join the canvas selection.
void selectGroup(C2DMesh* group, bool clearFirst)
{
    CRenderArea* area = CTimelinePanel::CurrentCanvas();
    CGroupsTree* tree = groupsTree();
    // Clearing has to come before the group is selected, or it would drop the row and points just
    // added.
    if (clearFirst) {
        if (tree)
            tree->clearSelection();
        if (area)
            area->clearSelection();
    }
    if (tree)
        if (CGroupTreeItem* item = tree->findGroupItem(group))
            item->setSelected(true);
    if (area) {
        for (C2DVertex* v : group->vertices)
            area->addVertexToSelection(v, false);
        area->update();
    }
}

// Takes out only this group's row and points; the rest of the selection stays. As in selectGroup,
// the tree and the canvas are handled independently, so either may be absent.
void unselectGroup(C2DMesh* group)
{
    CRenderArea* area = CTimelinePanel::CurrentCanvas();
    if (CGroupsTree* tree = groupsTree())
        if (CGroupTreeItem* item = tree->findGroupItem(group))
            item->setSelected(false);
    if (area) {
        for (C2DVertex* v : group->vertices)
            area->removeVertexFromSelection(v, false);
        area->update();
    }
}

} // namespace

CKeyFrameTrack* CTimelinePanel::currentTrack() const
{
    CDrawn* drawn = CurrentDocument();
    // The inner test keeps a null document from being dereferenced; the -1 it yields is then
    // refused by validIndex.
    if (!validIndex(drawn, drawn ? drawn->currentTrackIndex : -1))
        return nullptr;
    // This address points into the tracks container. Appending or removing a track, or a commit,
    // can leave it stale, so it must not be held across those steps.
    return &drawn->tracks[drawn->currentTrackIndex];
}

void CTimelinePanel::loadCurrentTrack()
{
    CDrawn* drawn = CurrentDocument();
    // A track can only come from a document, so drawn is not null inside this branch. With no
    // valid track the working markers stay as they are and only the ruler is repainted.
    if (CKeyFrameTrack* track = currentTrack())
        drawn->keyFrames = track->keyframes;
    timeline->update();
}

void CTimelinePanel::saveCurrentTrack()
{
    CDrawn* drawn = CurrentDocument();
    // The target is whatever currentTrackIndex names at this moment, so this must run before the
    // index changes; afterwards the markers would overwrite another track's.
    if (CKeyFrameTrack* track = currentTrack())
        track->keyframes = drawn->keyFrames;
}

void CTimelinePanel::createTabsForTracksOnUI()
{
    CDrawn* drawn = CurrentDocument();
    // Removing and adding tabs changes the current tab. Unblocked, those signals would reach
    // changeToTrack and save markers or move currentTrackIndex in the middle of the rebuild.
    const bool wasBlocked = tracksTabs->blockSignals(true);
    while (tracksTabs->count() > 0) {
        QWidget* page = tracksTabs->widget(0);
        // removeTab only detaches the page without deleting it, hence the separate delete.
        tracksTabs->removeTab(0);
        delete page;
    }
    if (drawn) {
        for (const CKeyFrameTrack& track : drawn->tracks)
            tracksTabs->addTab(new QWidget(), QIcon(":images/groupTrack.png"), track.name);
        if (validIndex(drawn, drawn->currentTrackIndex))
            tracksTabs->setCurrentIndex(drawn->currentTrackIndex);
    }
    tracksTabs->blockSignals(wasBlocked);
    loadCurrentTrack();
}

void CTimelinePanel::changeToTrack(int index)
{
    CDrawn* drawn = CurrentDocument();
    if (!validIndex(drawn, index))
        return;
    // The order matters: commit, save under the old index, then switch. Going from track 0 to
    // track 2 writes the working markers into track 0 before the index becomes 2 and track 2's
    // markers are loaded.
    if (index != drawn->currentTrackIndex) {
        commitDocument();
        saveCurrentTrack();
        drawn->currentTrackIndex = index;
    }
    loadCurrentTrack();
}

void CTimelinePanel::onTabTacksCurrentChanged(int index)
{
    // Qt passes -1 when no tab is left; changeToTrack ignores it.
    changeToTrack(index);
}

void CTimelinePanel::onTabTacksClicked(int index)
{
    // A click on the bar beside the tabs arrives as -1.
    if (index < 0)
        return;
    changeToTrack(index);
    // The document has already switched, so the change signal raised here finds an equal index and
    // does not save a second time.
    if (tracksTabs->currentIndex() != index)
        tracksTabs->setCurrentIndex(index);
    loadCurrentTrack();
}

void CTimelinePanel::onAddTrackButtonClick(bool)
{
    CDrawn* drawn = CurrentDocument();
    if (!drawn)
        return;
    bool accepted = false;
    const QString name =
        CPromptService::instance().askText(this, tr(TrackDialogTitle), tr(TrackDialogLabel), "Default", &accepted);
    if (!accepted || name.isEmpty())
        return;
    commitDocument();
    saveCurrentTrack();
    // Signals stay blocked until the matching track is appended, so no slot sees a tab whose index
    // has no track yet. Tab and track positions must remain equal, since one index serves for
    // both.
    const bool wasBlocked = tracksTabs->blockSignals(true);
    const int index = tracksTabs->addTab(new QWidget(), QIcon(":images/groupTrack.png"), name);
    tracksTabs->blockSignals(wasBlocked);
    drawn->tracks.append(CKeyFrameTrack(name, {}));
    // The change of tab saves the working markers into the previous track,
    // makes the new one current and loads its empty marker list.
    tracksTabs->setCurrentIndex(index);
    // The new track has no group yet; passing true creates an empty one named after it and leaves
    // the selected points out.
    addSelectionToCurrentTrack(true);
}

void CTimelinePanel::onTabCustomContextMenuRequested(const QPoint& pos)
{
    trackMenu->popup(tracksTabs->mapToGlobal(pos));
}

void CTimelinePanel::onTabTrackRenameActionTriggered(bool)
{
    CKeyFrameTrack* track = currentTrack();
    if (!track)
        return;
    bool accepted = false;
    const QString name =
        CPromptService::instance().askText(this, tr(TrackDialogTitle), tr(TrackDialogLabel), track->name, &accepted);
    if (!accepted || name.isEmpty())
        return;
    commitDocument();
    // The snapshot copied the tracks; the current one is still this index.
    track = currentTrack();
    if (!track)
        return;
    track->name = name;
    tracksTabs->setTabText(tracksTabs->currentIndex(), name);
    // A track without a group has no tree row to rename.
    if (track->group)
        if (CGroupsTree* tree = groupsTree())
            if (CGroupTreeItem* item = tree->findGroupItem(track->group))
                item->setData(1, Qt::DisplayRole, name);
}

void CTimelinePanel::onTabTacksCloseRequested(int index)
{
    CDrawn* drawn = CurrentDocument();
    if (!validIndex(drawn, index))
        return;
    // At least one track always remains, so the index chosen below has a track to name.
    if (drawn->tracks.size() == 1) {
        CPromptService::instance().showMessage(this, QMessageBox::Warning, tr("Wait a minute!"),
                                               tr("You can't delete your only track."), QMessageBox::Ok);
        return;
    }
    if (CPromptService::instance().showMessage(this, QMessageBox::Question, tr("Hold on!"),
                                               tr("Are you really sure you want to delete this track?"),
                                               QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    commitDocument();
    // When another track is closed, the current one survives and its working markers must be
    // stored before the reload below. When the current track itself is closed, its markers go with
    // it.
    if (index != drawn->currentTrackIndex)
        saveCurrentTrack();
    // The tab goes first, quietly: the final current tab names the track
    // that stays current.
    const bool wasBlocked = tracksTabs->blockSignals(true);
    QWidget* page = tracksTabs->widget(index);
    tracksTabs->removeTab(index);
    delete page;
    tracksTabs->blockSignals(wasBlocked);
    drawn->tracks.remove(index);
    // The tab widget has already adjusted its index. With tracks A, B, C and C current at 2,
    // closing A leaves tab 1 current, and C is now track 1 as well. The lower bound of 0 covers
    // the -1 of an empty widget.
    drawn->currentTrackIndex = std::max(0, tracksTabs->currentIndex());
    loadCurrentTrack();
}

void CTimelinePanel::onTabBarDoubleClicked(int)
{
    spotlightCurrentTrack();
}

// ---------------------------------------------------------------------------
// Track groups

void CTimelinePanel::addSelectionToCurrentTrack(bool onlyCreateGroup)
{
    CDrawn* drawn = CurrentDocument();
    if (!currentTrack())
        return;
    // The group is made on first need. The track is fetched after the commit, not before, because
    // the commit can invalidate the pointer.
    if (!currentTrack()->group) {
        commitDocument();
        CKeyFrameTrack* track = currentTrack();
        C2DMesh* group = drawn->createGroup(nullptr, track->name, false);
        track->group = group;
        // The new group is taken to be the last in the list: with five groups the index is 4.
        track->groupIndex = qint64(drawn->groups.size()) - 1;
        if (CGroupsTree* tree = groupsTree())
            tree->addGroup(group, true);
    }
    if (onlyCreateGroup)
        return;
    // When the group was created just above, this is a second commit, and its snapshot already
    // contains the still empty group.
    commitDocument();
    C2DMesh* group = currentTrack()->group;
    if (CRenderArea* area = CurrentCanvas()) {
        group->addMesh(area->selectionStore, true);
        // Selected points that were already in the group would otherwise be listed twice.
        group->removeDuplicatedPoints();
    }
}

void CTimelinePanel::removeSelectionFromCurrentTrack()
{
    CKeyFrameTrack* track = currentTrack();
    CRenderArea* area = CurrentCanvas();
    if (!track || !track->group || !area)
        return;
    commitDocument();
    // The group is read again through currentTrack(), since track dates from before the commit.
    C2DMesh* group = currentTrack()->group;
    // The loop walks the selection's list while removing from the group's, so the removal does not
    // disturb the iteration. Selected points outside the group are skipped.
    for (C2DVertex* v : area->selectionStore->vertices)
        if (group->contains(v))
            group->remove(v);
}

void CTimelinePanel::selectCurrentTrackVertices()
{
    // Passing false adds the group to what is already selected instead of replacing it.
    if (CKeyFrameTrack* track = currentTrack())
        if (track->group)
            selectGroup(track->group, false);
}

void CTimelinePanel::unselectCurrentTrackVertices()
{
    if (CKeyFrameTrack* track = currentTrack())
        if (track->group)
            unselectGroup(track->group);
}

void CTimelinePanel::spotlightCurrentTrack()
{
    CKeyFrameTrack* track = currentTrack();
    CRenderArea* area = CurrentCanvas();
    if (!track || !track->group || !area)
        return;
    C2DMesh* group = track->group;
    // A spotlight already on is ended first, so the new one starts from this track's group and not
    // from the earlier one.
    if (area->isInSpotlightMode())
        area->swapSpotlightState(false);
    selectGroup(group, true);
    area->swapSpotlightState(true);
    // Selecting again after the switch makes the group the whole selection, whatever the switch
    // did to it.
    selectGroup(group, true);
    // The mode is swapped only when it is off, so repeating the command leaves edit mode on.
    if (!area->isInEditMode())
        area->swapEditMode();
}

void CTimelinePanel::onAddToTrackGroupButtonClick(bool)
{
    addSelectionToCurrentTrack(false);
}

void CTimelinePanel::onRemoveFromTrackGroupButtonClick(bool)
{
    removeSelectionFromCurrentTrack();
}

void CTimelinePanel::onSelectFromTrackButtonClick(bool)
{
    selectCurrentTrackVertices();
}

void CTimelinePanel::onUnselectFromTrackButtonClick(bool)
{
    unselectCurrentTrackVertices();
}
