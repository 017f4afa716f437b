// Turning the selected points into a named group of the document, with an
// optional lock and staple.
#include "canvas/CRenderArea.h"

#include <QAbstractButton>
#include <QDialog>
#include <climits>
#include <memory>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CGroupsDialog.h"
#include "selection/CGroupsTree.h"
#include "selection/CGroupsWidget.h"
#include "shell/CRenderWindow.h"

namespace {

// What the group-name dialog answered.
struct GroupChoice
{
    // Stays false unless the dialog was accepted, and the other fields mean nothing without it.
    bool accepted = false;
    QString name;
    bool lock = false;
    bool staple = false;
};

// Runs the dialog through the prompt service and copies its answers before it goes out of scope.
// They are read after a cancel as well, so a caller has to test accepted first.
GroupChoice askForGroup(CRenderArea* area, const QStringList& names, bool startLocked)
{
    CGroupsDialog dialog(CRenderArea::tr("Select or type a name for this group"), names, true, startLocked, area);
    dialog.setWindowTitle(CRenderArea::tr("Groups"));
    const int result = CPromptService::instance().run(&dialog);
    GroupChoice choice;
    choice.accepted = result == QDialog::Accepted;
    choice.name = dialog.getSelectedGroup();
    choice.lock = dialog.willBeGroupsLocked();
    choice.staple = dialog.willBeGroupsHasAStaple();
    return choice;
}

// A group's vertices keep the object they were drawn with as their owner, so a staple is
// recognised by the kind of the owner and not of the group itself.
bool hasStaple(const C2DMesh* group)
{
    for (C2DVertex* v : group->vertices)
        if (v && v->owner && v->owner->kind == C2DMeshRender::KindStaple)
            return true;
    return false;
}

} // namespace

void CRenderArea::createGroupWithSelectedPoints(bool startLocked)
{
    if (!drawn || !selectionStore)
        return;
    const QStringList names = drawn->getGroupNames();
    const GroupChoice choice = askForGroup(this, names, startLocked);
    if (!choice.accepted || choice.name.isEmpty())
        return;

    // The undo step is taken only once a name is settled, so a cancelled dialog or an empty name
    // leaves none behind.
    drawn->commit();
    C2DMesh* group = nullptr;
    // A name already in the document extends that group instead of making a second one with the
    // same name.
    if (names.contains(choice.name)) {
        group = drawn->addSelectionToExistingGroup(selectionStore, choice.name);
        update();
    } else {
        group = drawn->createGroup(selectionStore, choice.name, true);
    }
    if (!group)
        return;

    C2DMesh* staple = nullptr;
    CFrame* frame = getKeyFrame();
    // The test of the group matters when an existing one is extended: it keeps the staple it has
    // and gets no second.
    if (choice.staple && stapleMeshRender && frame && !hasStaple(group)) {
        staple = stapleMeshRender->createMesh();
        const QRect extent = getScreenSizeOfSelectedPoints(true);
        QPoint at(width() / 2, height() / 2);
        // With nothing present at this frame the extent is empty: the
        // staple then goes to the middle of the view.
        if (extent.left() != INT_MIN) {
            // QRect's right and bottom are inclusive, hence the + 1: left 10 and right 20 give 10
            // + 11 / 2 = 15.
            at.setX(extent.left() + (extent.right() - extent.left() + 1) / 2);
            at.setY(extent.top() + (extent.bottom() - extent.top() + 1) / 2);
        }
        const C2DVertex point = stow(float(at.x()), float(at.y()));
        // This pen is freed at the end of the block, so the width is set on the pin's own pen and
        // not on this one.
        const std::unique_ptr<CPen> pen(new CPen());
        C2DVertex* pin = staple->addPoint(point.x, point.y, pen.get(), -1);
        if (pin->pen)
            pin->pen->width = 1;
        frame->add(staple);
        group->addMesh(staple, true);
    }

    if (choice.lock) {
        group->isLocked = true;
        group->refreshVerticesLockState();
        selectionStore->removeAll();
        // The staple was added to the group before the lock, so it is unlocked again here. A
        // locked vertex is passed over by isThereAPointAtMouseCoord, and the locked group could
        // then not be picked up by its staple.
        if (staple) {
            for (C2DVertex* v : staple->vertices)
                v->isLocked = false;
            staple->isLocked = false;
        }
        update();
        // The lock was set from code, so the button in the groups tree is brought in line by hand,
        // where there is one.
        CGroupsWidget* groups = renderWindow ? renderWindow->getGroupsWidget() : nullptr;
        if (groups && groups->getCurrentTree())
            if (QAbstractButton* button = groups->getCurrentTree()->getLockButtonFor(group))
                button->setChecked(true);
    }
    update();
}
