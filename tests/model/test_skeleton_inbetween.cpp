// Skeleton in-betweening on the model alone: joints turn about their
// parents between markers and the chain turns with them.
#include <gtest/gtest.h>

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <memory>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CSkeletonInbetween.h"

namespace {

// The angle between two directions, in degrees (0..180).
double turnBetween(QPointF a, QPointF b)
{
    const double dot = a.x() * b.x() + a.y() * b.y();
    const double cross = a.x() * b.y() - a.y() * b.x();
    return std::abs(std::atan2(cross, dot)) * 180.0 / M_PI;
}

// A three-joint chain along x (0, 10, 20) at frames 0..3 that points down
// the y axis at frame 4; markers at 0 and 4.
class SkeletonInbetween : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int j = 0; j < 3; ++j) {
            C2DVertex* joint = skeleton->addPoint(float(10 * j), 0, nullptr, -1);
            joint->keyframes.resize(5);
            for (int f = 0; f <= 4; ++f) {
                joint->keyframes[f].x = f < 4 ? float(10 * j) : 0;
                joint->keyframes[f].y = f < 4 ? 0 : float(10 * j);
            }
        }
    }

    QPointF at(int joint, int frame) const
    {
        const C2DVertexKeyFrame& key = skeleton->get(joint)->keyframes.at(frame);
        return QPointF(key.x, key.y);
    }

    CSkeletonInbetween inbetween(long long first = 0, long long last = 100)
    {
        CSkeletonInbetween made(markers, first, last);
        made.followSkin = [this](C2DVertex* joint, long frame, long from, long to, bool own,
                                 CMathCommon::ENonLinearInterpolationTypes) {
            followed.push_back({joint->getIndex(), int(frame), own});
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, 4);
        };
        return made;
    }

    struct Followed
    {
        int joint;
        int frame;
        bool own;
        bool operator==(const Followed& o) const { return joint == o.joint && frame == o.frame && own == o.own; }
    };

    std::unique_ptr<C2DMesh> skeleton = std::make_unique<C2DMesh>(nullptr);
    QVector<CKeyFrame> markers{CKeyFrame{0, CMathCommon::Linear}, CKeyFrame{4, CMathCommon::Linear}};
    std::vector<Followed> followed;
};

} // namespace

TEST_F(SkeletonInbetween, JointsTurnAboutTheirParentsAndTheChainFollows)
{
    inbetween().apply(skeleton.get(), 0, {});
    for (int f = 1; f <= 3; ++f) {
        // The bone keeps its length; its direction blends on the unit
        // circle, the shorter way, by the frame's share of the span.
        const double u = f / 4.0;
        const double turned = std::atan2(u, 1 - u) * 180.0 / M_PI;
        EXPECT_NEAR(QLineF(at(0, f), at(1, f)).length(), 10.0, 1e-3) << f;
        EXPECT_NEAR(turnBetween(at(1, 0) - at(0, 0), at(1, f) - at(0, f)), turned, 1e-2) << f;
        // The chain stays straight: the last joint twice as far along.
        EXPECT_NEAR(at(2, f).x(), 2 * at(1, f).x(), 1e-3) << f;
        EXPECT_NEAR(at(2, f).y(), 2 * at(1, f).y(), 1e-3) << f;
    }
    // The markers' own frames are kept.
    EXPECT_EQ(at(1, 0), QPointF(10, 0));
    EXPECT_EQ(at(2, 4), QPointF(0, 20));
    // Every joint's skin follows on every in-between frame.
    EXPECT_EQ(followed.size(), 9u);
}

TEST_F(SkeletonInbetween, JointsKeptAsTheyAreOnlyCarryTheirSkins)
{
    C2DVertex* kept = skeleton->get(1);
    inbetween().apply(skeleton.get(), 0, {kept});
    for (int f = 1; f <= 3; ++f)
        EXPECT_EQ(at(1, f), QPointF(10, 0)) << f;
    // The last joint still turns about the kept one.
    EXPECT_NEAR(QLineF(at(1, 2), at(2, 2)).length(), 10.0, 1e-3);
    EXPECT_NE(at(2, 2), QPointF(20, 0));
    const std::vector<Followed> forKept = {{1, 1, true}, {1, 2, true}, {1, 3, true}};
    EXPECT_TRUE(std::search(followed.begin(), followed.end(), forKept.begin(), forKept.end()) != followed.end());
}

TEST_F(SkeletonInbetween, OnlyFramesWithinTheMarksAndFromTheFirstJointAreWritten)
{
    inbetween(2, 2).apply(skeleton.get(), 2, {});
    for (int f : {1, 3})
        EXPECT_EQ(at(2, f), QPointF(20, 0)) << f;
    EXPECT_NE(at(2, 2), QPointF(20, 0));
    // Joints before the first one are left alone.
    EXPECT_EQ(at(1, 2), QPointF(10, 0));
    EXPECT_EQ(followed, (std::vector<Followed>{{2, 2, false}}));
}

TEST(SkeletonInbetweenSpans, NeedTwoMarkers)
{
    EXPECT_FALSE(CSkeletonInbetween({}, 0, 10).hasSpans());
    EXPECT_FALSE(CSkeletonInbetween({CKeyFrame{3, CMathCommon::Linear}}, 0, 10).hasSpans());
    EXPECT_TRUE(CSkeletonInbetween({CKeyFrame{3, CMathCommon::Linear}, CKeyFrame{9, CMathCommon::Linear}}, 0, 10)
                    .hasSpans());
}
