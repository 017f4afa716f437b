#pragma once

#include <QtGlobal>

#include "model/CMathCommon.h"

// A keyframe marker on the timeline: a frame number and the easing of the
// span that starts there.
struct CKeyFrame
{
    qint64 frame = 0;
    qint32 interpolationType = CMathCommon::Linear;
};
