/*
 * Checks how imported content is folded into a drawing, first through the two option dialogs and
 * then on a real canvas. The canvas tests build the existing objects and groups first and the
 * imported ones after them, because the merge is told only how many of each came before and takes
 * the rest as imported. Skins are fitted from the imported bone to the existing one, while
 * ordinary groups fold by name with their coordinates kept. The last test goes through saving and
 * importing a file, so it also covers the snapshots taken around the merge.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cmath>

#include "canvas/CanvasFixture.h"
#include "document/CResolution.h"
#include "model/CPen.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CMergeTargetSelectionDialog.h"
#include "selection/CMergedImportingDialog.h"

TEST(MergeDialogs, HideAndMorphChangeOnlyTheBoxTextsAndTheFrameSpansTheRange)
{
    CMergedImportingDialog dialog(0, 2147483647, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Import and Merge Content");
    EXPECT_TRUE(dialog.shouldMorph());
    EXPECT_TRUE(dialog.getShouldInvalidateOldSkins());
    EXPECT_TRUE(dialog.getShouldInvalidateOldObjects());
    auto* skins = dialog.findChild<QCheckBox*>("invalidateOldSkinCheckBox");
    auto* objects = dialog.findChild<QCheckBox*>("invalidateOldGroupsCheckBox");
    auto* spin = dialog.findChild<QSpinBox*>("frameSpinBox");
    // The widgets are looked up by object name, and findChild gives null when a name does not
    // match, so this stops the test before any of them is used.
    ASSERT_TRUE(skins && objects && spin);
    EXPECT_EQ(skins->text(), "Morph bones skins into new ones");
    EXPECT_EQ(objects->text(), "Morph current objects into new ones");
    // A QSpinBox stops at 99 unless told otherwise and clamps larger values, so the maximum has to
    // be checked before setValue can show that the last frame is reachable.
    EXPECT_EQ(spin->maximum(), 2147483647);
    spin->setValue(2147483647);
    EXPECT_EQ(dialog.getFrame(), 2147483647);

    // Unchecked before the mode changes, so that the later checks can tell a rewritten label from
    // a reset box: the box stays unchecked through Hide and back to Morph.
    skins->setChecked(false);
    dialog.findChild<QRadioButton*>("radioHide")->setChecked(true);
    EXPECT_FALSE(dialog.shouldMorph());
    EXPECT_EQ(skins->text(), "Hide current bones skins");
    EXPECT_EQ(objects->text(), "Hide current objects that share same groups");
    EXPECT_FALSE(dialog.getShouldInvalidateOldSkins());
    EXPECT_TRUE(dialog.getShouldInvalidateOldObjects());
    dialog.findChild<QRadioButton*>("radioMorph")->setChecked(true);
    EXPECT_EQ(skins->text(), "Morph bones skins into new ones");
    EXPECT_FALSE(skins->isChecked());

    CMergeTargetSelectionDialog target(nullptr);
    EXPECT_EQ(target.windowTitle(), "Merge Target Selection");
    EXPECT_FALSE(target.isOnlySelection());
    target.findChild<QRadioButton*>("selectionRadio")->setChecked(true);
    EXPECT_TRUE(target.isOnlySelection());
}

// A drawing with an existing skeleton and skin, and imported content after
// it: the merge is run on the fixture's canvas as the import runs it.
class MergeImport : public CanvasFixture
{
protected:
    C2DMeshRender* pen() const { return area->getMeshRenderByKind(100); }
    CBonesMeshRender* bones() const { return area->getBonesSelector(); }

    C2DMesh* skeleton(std::initializer_list<QPointF> joints) { return addObject(bones(), joints); }

    // A group whose first member is the bone and then the object's vertices.
    C2DMesh* skin(const QString& name, C2DVertex* bone, C2DMesh* object)
    {
        // The last argument is false here; the import test passes true because it needs rows in
        // the groups panel.
        C2DMesh* group = drawn()->createGroup(nullptr, name, false);
        group->addPoint(bone);
        for (C2DVertex* v : object->vertices)
            group->addPoint(v);
        return group;
    }

    // Stores every object's state as frame 0, as a document read from a
    // file has it.
    void keyAll()
    {
        for (int i = 0; i < frame()->getCount(); ++i)
            frame()->get(i)->saveKeyFrame(0);
    }

    // The two counts are the objects and groups that existed before the import, so they also serve
    // as the indices of the first imported ones. A caller that creates old content after imported
    // content, or miscounts, would have the wrong items merged. Keyframes are stored first, after
    // all the objects have been built.
    void merge(unsigned objects, unsigned groups, bool invalidateOldSkins, bool invalidateOldObjects, bool morph)
    {
        keyAll();
        area->mergeImportedContent(objects, groups, 0, invalidateOldSkins, {}, {}, invalidateOldObjects, morph);
    }

    static double dist(const C2DVertex* v, QPointF p) { return std::hypot(double(v->x) - p.x(), double(v->y) - p.y()); }
};

TEST_F(MergeImport, ImportedSkinsFitOntoTheExistingBoneByLengthAndTurn)
{
    // The expected points follow from the member's offset to the imported parent joint, scaled by
    // old length over new length, turned onto the old bone and laid off from (0, 0). In the first
    // case the offset is 40 and the scale 10 / 20, giving x = 20, and the pen width goes from 4 to
    // 2. In the last case there is no length to divide by, so the offset of 5 stays 5.
    struct Case
    {
        const char* what;
        QPointF parent, bone, member;
        QPointF expected;
        float width;
    };
    // The existing bone runs from (0, 0) to (10, 0).
    const Case cases[] = {
        {"twice as long, same direction", {100, 100}, {120, 100}, {140, 100}, {20, 0}, 2},
        {"twice as long, turned upright", {100, 100}, {100, 80}, {100, 70}, {15, 0}, 2},
        {"equal length, turned the other way", {100, 100}, {90, 100}, {90, 110}, {10, -10}, 4},
        {"bone on its parent (no length): scale 1", {100, 100}, {100, 100}, {105, 100}, {5, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty canvas, since the counts given to the merge are fixed. Object
        // pointers from the previous case must not be used after this.
        TearDown();
        SetUp();
        C2DMesh* oldSkeleton = skeleton({{0, 0}, {10, 0}});
        C2DMesh* oldBody = addObject(pen(), {{12, 0}, {14, 2}});
        C2DMesh* oldSkin = skin("arm", oldSkeleton->get(1), oldBody);
        C2DMesh* newSkeleton = skeleton({c.parent, c.bone});
        C2DMesh* newBody = addObject(pen(), {c.member});
        newBody->get(0)->pen = new CPen();
        newBody->get(0)->pen->width = 4;
        skin("arm", newSkeleton->get(1), newBody);

        merge(2, 1, false, false, false);

        EXPECT_LT(dist(newBody->get(0), c.expected), 1e-3) << newBody->get(0)->x << ", " << newBody->get(0)->y;
        EXPECT_FLOAT_EQ(newBody->get(0)->pen->width, c.width);
        // The new shape joins the old skin; the imported skin and skeleton go.
        ASSERT_EQ(drawn()->groups.size(), 1u);
        EXPECT_EQ(oldSkin->vertices.back(), newBody->get(0));
        // One bone vertex, two vertices of the old body and the single new one.
        EXPECT_EQ(oldSkin->vertices.size(), 4u);
        EXPECT_FALSE(frame()->contain(newSkeleton));
        EXPECT_TRUE(frame()->contain(newBody));
        EXPECT_FALSE(oldBody->isInvalid);
    }
}

TEST_F(MergeImport, SkinsMorphOnlyWithEqualCountsAndHideOtherwise)
{
    // Equal counts with morphing: the old skin takes the new shape and the
    // imported skin's objects are gone.
    C2DMesh* oldSkeleton = skeleton({{0, 0}, {10, 0}});
    C2DMesh* oldBody = addObject(pen(), {{12, 0}, {14, 2}});
    skin("arm", oldSkeleton->get(1), oldBody);
    C2DMesh* newSkeleton = skeleton({{100, 100}, {110, 100}});
    C2DMesh* newBody = addObject(pen(), {{113, 100}, {116, 104}});
    skin("arm", newSkeleton->get(1), newBody);
    // Both bones are 10 long and point the same way, so fitting only shifts by (-100, -100): (113,
    // 100) becomes (13, 0) and (116, 104) becomes (16, 4). The old body object survives with these
    // coordinates, which keeps pointers to it valid.
    merge(2, 1, true, false, true);
    EXPECT_FLOAT_EQ(oldBody->get(0)->x, 13);
    EXPECT_FLOAT_EQ(oldBody->get(1)->x, 16);
    EXPECT_FLOAT_EQ(oldBody->get(1)->y, 4);
    EXPECT_EQ(frame()->getCount(), 2);
    EXPECT_TRUE(frame()->contain(oldBody));
    EXPECT_EQ(drawn()->groups.size(), 1u);

    // Different counts: the new shape joins the skin and the old one hides
    // at the current frame.
    TearDown();
    SetUp();
    oldSkeleton = skeleton({{0, 0}, {10, 0}});
    oldBody = addObject(pen(), {{12, 0}, {14, 2}});
    C2DMesh* oldSkin = skin("arm", oldSkeleton->get(1), oldBody);
    newSkeleton = skeleton({{100, 100}, {110, 100}});
    newBody = addObject(pen(), {{113, 100}});
    skin("arm", newSkeleton->get(1), newBody);
    merge(2, 1, true, false, true);
    EXPECT_TRUE(oldBody->isInvalid);
    EXPECT_TRUE(oldBody->isInvalidAtFrame(0));
    EXPECT_TRUE(frame()->contain(newBody));
    EXPECT_FALSE(newBody->isInvalid);
    // Hiding does not take the old vertices out of the skin: the bone, two hidden vertices and one
    // new vertex make 4.
    EXPECT_EQ(oldSkin->vertices.size(), 4u);
}

TEST_F(MergeImport, ImportedGroupsFoldIntoGroupsOfTheirNames)
{
    // membersAfter counts vertices in "hat": a morph keeps the 2 old ones, while appending 3 gives
    // 5. firstX is 50 only where the old object took over the imported shape.
    struct Case
    {
        const char* what;
        int importedCount;
        bool hide, morph;
        int objectsAfter, membersAfter;
        bool oldHidden;
        float firstX;
    };
    const Case cases[] = {
        {"morph with equal counts", 2, false, true, 1, 2, false, 50},
        {"morph with other counts appends", 3, false, true, 2, 5, false, 0},
        {"hide appends and hides the old objects", 2, true, false, 2, 4, true, 0},
        {"plain append", 2, false, false, 2, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        C2DMesh* old = addObject(pen(), {{0, 0}, {10, 0}});
        C2DMesh* hat = drawn()->createGroup(nullptr, "hat", false);
        hat->addMesh(old, false);
        C2DMesh* imported = addObject(pen(), {{50, 5}, {60, 5}, {70, 5}});
        if (c.importedCount == 2)
            imported->removeAndDelete(imported->get(2), true);
        // The same imported object sits in two groups: "hat" clashes with the existing name and
        // must fold into it, while "other" has no counterpart and must remain.
        drawn()->createGroup(nullptr, "hat", false)->addMesh(imported, false);
        drawn()->createGroup(nullptr, "other", false)->addMesh(imported, false);
        // Read after the setup, so that only snapshots taken by the merge are counted.
        const int before = drawn()->getChanges().size();

        merge(1, 1, false, c.hide, c.morph);

        EXPECT_EQ(frame()->getCount(), c.objectsAfter);
        EXPECT_EQ(drawn()->getAllGroupByName("hat").size(), 1);
        EXPECT_EQ(drawn()->getAllGroupByName("other").size(), 1);
        EXPECT_EQ(int(hat->vertices.size()), c.membersAfter);
        EXPECT_FLOAT_EQ(old->get(0)->x, c.firstX);
        EXPECT_EQ(old->isInvalidAtFrame(0), c.oldHidden);
        EXPECT_EQ(drawn()->getChanges().size(), before + 1);
        // The imported objects left are selected whole.
        if (c.objectsAfter == 2) {
            // After a morph the imported object has left the frame, so its pointer is used only
            // when two objects remain.
            EXPECT_TRUE(area->isThisObjectSelected(imported, true));
        }
    }
}

TEST_F(MergeImport, ImportingADocumentMergesItWithThreeSnapshots)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hat.vel");
    C2DMesh* saved = addObject(pen(), {{50, 5}, {60, 5}});
    // With rows in the groups panel: the merge deletes the imported group's
    // row, which takes no snapshot of the half-merged document.
    drawn()->createGroup(nullptr, "hat", true)->addMesh(saved, false);
    // Stands in for the file dialog, so it must be set before saveAsDrawn asks for a path.
    prompts.saveFile = [&](const QString&, const QString&) { return path; };
    ASSERT_TRUE(area->saveAsDrawn());

    area->newDrawn(CResolution("NewResolution", 640, 480, 0), QColor(Qt::white));
    C2DMesh* old = addObject(pen(), {{0, 0}, {10, 0}});
    drawn()->createGroup(nullptr, "hat", true)->addMesh(old, false);
    ASSERT_EQ(drawn()->currentGroupsTree().size(), 1);
    // Taken after the new drawing is filled, so the three snapshots belong to the import alone.
    // The merge by itself adds one, as the test above shows; a row deletion adding its own would
    // make the difference 4.
    const int before = drawn()->getChanges().size();
    area->importDrawn(path, true, 0, true, true, true);

    EXPECT_EQ(drawn()->getChanges().size(), before + 3);
    ASSERT_EQ(drawn()->groups.size(), 1u);
    // Both objects have two vertices, so the existing one is morphed to the saved shape and stays
    // the only object.
    EXPECT_FLOAT_EQ(old->get(0)->x, 50);
    EXPECT_EQ(frame()->getCount(), 1);
    EXPECT_EQ(drawn()->currentGroupsTree().size(), 1);
}
