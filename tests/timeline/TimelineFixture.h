#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QResizeEvent>
#include <functional>

#include "canvas/CanvasFixture.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

// The canvas fixture (the main window with its canvas taken out, not shown,
// and a fresh document) with the window's own timeline panel laid out at
// 1090 x 100, which makes the ruler 1000 x 50 px.
class TimelineTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        panel = window->getTimelinePanel();
        ruler = panel->getTimeline();
        // The window lays its panels out when its pending resize reaches
        // it (a grab delivers it); the panel is sized after that.
        window->resize(1474, 700);
        window->grab();
        layOut(panel, QSize(1090, 100));
    }

    // Hidden widgets get their resize event only when shown: send it.
    static void layOut(QWidget* widget, QSize size)
    {
        const QSize old = widget->size();
        widget->resize(size);
        QResizeEvent event(size, old);
        QApplication::sendEvent(widget, &event);
    }

    // An object of pen-less vertices with one keyframe per frame
    // 0..frames-1; vertex i sits at (x(f) + i, 10 * i) on frame f.
    C2DMesh* addAnimated(int vertices, int frames, const std::function<float(int)>& x)
    {
        auto* object = new C2DMesh(nullptr);
        for (int i = 0; i < vertices; ++i) {
            C2DVertex* v = object->addPoint(x(0) + float(i), 10.0f * float(i), nullptr, -1);
            v->createNecessaryKeyFramesFor(frames - 1, false);
            for (int f = 0; f < frames; ++f) {
                v->keyframes[f].x = x(f) + float(i);
                v->keyframes[f].y = 10.0f * float(i);
                v->keyframes[f].penWidth = 1;   // as stored for a point without pen
                v->keyframes[f].invalid = false;
            }
        }
        frame()->add(object);
        object->loadKeyFrame(drawn()->currentFrame, false);
        return object;
    }

    // The x of the first vertex stored at a frame.
    static float storedX(const C2DMesh* object, int frame) { return object->vertices[0]->keyframes.at(frame).x; }

    void selectAll(C2DMesh* object) { area->addMeshToSelection(object, false, false, false); }

    void addMarker(qint64 frame, int easing = 0)
    {
        CKeyFrame marker;
        marker.frame = frame;
        marker.interpolationType = easing;
        drawn()->keyFrames.append(marker);
    }

    QVector<qint64> markerFrames() const
    {
        QVector<qint64> frames;
        for (const CKeyFrame& marker : drawn()->keyFrames)
            frames.append(marker.frame);
        return frames;
    }

    CTimelinePanel* panel = nullptr;
    CTimelineWidget* ruler = nullptr;
};
