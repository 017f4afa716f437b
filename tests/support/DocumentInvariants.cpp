/*
 * Walks a document's objects, groups and tracks and reports each broken link as a test failure,
 * and compares a fresh save with an earlier one byte for byte. A failed ASSERT ends only the
 * helper it stands in, so the calling test runs on unless it checks for that.
 */
#include "support/DocumentInvariants.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <algorithm>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CTexture.h"

void expectDocumentInvariants(CDrawn* drawn)
{
    CFrame* frame = drawn->getFrame();
    ASSERT_NE(frame, nullptr);
    QSet<C2DVertex*> vertices;
    for (C2DMesh* object : frame->meshes) {
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ownerFrame, frame);
        for (C2DVertex* v : object->vertices) {
            EXPECT_EQ(v->owner, object);
            // Gathered over all objects first, because the group check below needs the complete
            // set.
            vertices.insert(v);
        }
        for (C2DMesh* brush : object->brushes())
            EXPECT_NE(std::find(brush->surfaces().begin(), brush->surfaces().end(), object), brush->surfaces().end());
        if (C2DVertex* driven = object->getVertexFollowingMe()) {
            EXPECT_EQ(driven->dummy, object);
        }
    }
    for (C2DMesh* group : drawn->groups)
        for (C2DVertex* v : group->vertices)
            EXPECT_TRUE(vertices.contains(v)) << "group " << qPrintable(group->name()) << " holds a stray vertex";
    QString why;
    EXPECT_TRUE(drawn->groupIndexMatches(&why)) << qPrintable(why);
    // A track without a group is allowed; a bound one must point into the group list.
    for (const CKeyFrameTrack& track : drawn->tracks) {
        if (track.group) {
            EXPECT_NE(std::find(drawn->groups.begin(), drawn->groups.end(), track.group), drawn->groups.end());
        }
    }
    for (CTexture* texture : drawn->textures)
        EXPECT_NE(texture, nullptr);
    EXPECT_FALSE(drawn->tracks.isEmpty());
    // The index must lie in 0 to size - 1: with three tracks, 2 passes and 3 fails.
    EXPECT_GE(drawn->currentTrackIndex, 0);
    EXPECT_LT(drawn->currentTrackIndex, drawn->tracks.size());
}

void expectSavesAsBefore(CDrawn* drawn, const QString& saved, const QString& copy)
{
    ASSERT_TRUE(drawn->saveCopy(copy));
    QFile a(saved), b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
}
