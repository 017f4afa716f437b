/*
 * Builds a track from its name and markers, bound to no group.
 */
#include "model/CKeyFrameTrack.h"

CKeyFrameTrack::CKeyFrameTrack(QString trackName, QVector<CKeyFrame> markers)
    : name(trackName), keyframes(markers)
{
}
