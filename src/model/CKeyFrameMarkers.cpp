/*
 * Shifts markers in place, counting both ends of the span: inserting 3..5 moves a marker at 3 to
 * 6.
 */
#include "model/CKeyFrameMarkers.h"

#include <algorithm>

void CKeyFrameMarkers::insertFrames(QVector<CKeyFrame>& markers, qint64 first, qint64 last)
{
    const qint64 n = last - first + 1;
    for (CKeyFrame& marker : markers)
        if (marker.frame >= first)
            marker.frame += n;
}

void CKeyFrameMarkers::removeFrames(QVector<CKeyFrame>& markers, qint64 first, qint64 last)
{
    markers.erase(std::remove_if(markers.begin(), markers.end(),
                                 [&](const CKeyFrame& k) { return first <= k.frame && k.frame <= last; }),
                  markers.end());
    // Shifting follows the erasing: with 3..5 removed, a marker at 8 lands on 5 and must survive.
    const qint64 n = last - first + 1;
    for (CKeyFrame& marker : markers)
        if (marker.frame > last)
            marker.frame -= n;
}
