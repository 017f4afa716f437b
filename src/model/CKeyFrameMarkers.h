#pragma once

#include <QVector>

#include "model/CKeyFrame.h"

// What frame insertion and removal do to a document's keyframe markers.
class CKeyFrameMarkers
{
public:
    CKeyFrameMarkers() = delete;

    // Frames first..last were inserted: markers from first on move back by
    // the span's length.
    static void insertFrames(QVector<CKeyFrame>& markers, qint64 first, qint64 last);
    // Frames first..last were removed: their markers go, later ones move
    // forward by the span's length.
    static void removeFrames(QVector<CKeyFrame>& markers, qint64 first, qint64 last);
};
