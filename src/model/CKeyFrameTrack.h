#pragma once

#include <QString>
#include <QVector>

#include "model/CKeyFrame.h"

class C2DMesh;

// A named list of keyframe markers, optionally bound to a group object.
class CKeyFrameTrack
{
public:
    CKeyFrameTrack() = default;
    CKeyFrameTrack(QString name, QVector<CKeyFrame> keyframes);

    QString name;
    QVector<CKeyFrame> keyframes;
    C2DMesh* group = nullptr; // not owned; null for an unbound track
    qint64 groupIndex = -1;
};
