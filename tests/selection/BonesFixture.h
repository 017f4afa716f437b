#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QtMath>
#include <cmath>

#include "SelectionToolFixture.h"
#include "model/CMathFunctions.h"
#include "selection/CBonesMeshRender.h"

// The selection tool's fixture with skeletons: objects of the bones tool
// whose joints carry the bone groups the bones tool makes (the group of
// joint i holds joints i and on), and skins added to those groups.
class BonesFixture : public SelectionToolFixture
{
protected:
    CBonesMeshRender* bones() const { return area->getBonesSelector(); }

    C2DMesh* addSkeleton(std::initializer_list<QPointF> joints, const QString& name = QString())
    {
        C2DMesh* skeleton = addObject(bones(), joints);
        if (name.isEmpty())
            return skeleton;
        for (int i = 0; i < skeleton->getCount(); ++i) {
            C2DMesh* group = drawn()->createGroup(nullptr, i == 0 ? name : name + "_" + QString::number(i), false);
            for (int k = i; k < skeleton->getCount(); ++k)
                group->addPoint(skeleton->get(k));
        }
        return skeleton;
    }

    // The skin group of a joint made by addSkeleton.
    C2DMesh* skinOf(C2DVertex* joint) const { return bones()->getSkinFromThisBone(joint); }

    static double distance(const C2DVertex* a, const C2DVertex* b)
    {
        return std::hypot(double(b->x) - double(a->x), double(b->y) - double(a->y));
    }
    static double angle(const C2DVertex* a, const C2DVertex* b)
    {
        return CMathFunctions::segmentAngle(a->x, a->y, b->x, b->y);
    }
    // Angle difference in (-180, 180].
    static double turn(double from, double to)
    {
        double d = std::fmod(to - from, 360.0);
        if (d > 180)
            d -= 360;
        if (d <= -180)
            d += 360;
        return d;
    }
    static double keyDistance(const C2DVertexKeyFrame& a, const C2DVertexKeyFrame& b)
    {
        return std::hypot(double(b.x) - double(a.x), double(b.y) - double(a.y));
    }
    static double keyAngle(const C2DVertexKeyFrame& a, const C2DVertexKeyFrame& b)
    {
        return CMathFunctions::segmentAngle(a.x, a.y, b.x, b.y);
    }

    // Every vertex of the frame's objects and every keyframe is finite.
    ::testing::AssertionResult allKeyframesFinite() const
    {
        for (C2DMesh* object : frame()->meshes)
            for (C2DVertex* v : object->vertices)
                for (const C2DVertexKeyFrame& k : v->keyframes)
                    if (!std::isfinite(k.x) || !std::isfinite(k.y) || !std::isfinite(k.penWidth))
                        return ::testing::AssertionFailure() << "keyframe at " << k.x << ", " << k.y;
        return allFinite();
    }
};
