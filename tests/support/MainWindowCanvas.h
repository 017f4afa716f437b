#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QTest>
#include <initializer_list>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"

// Closes the main window's start screen, which is modal and would keep
// input from every other window.
inline void closeStartScreen()
{
    if (CSplashForm::instance)
        CSplashForm::instance->close();
}

// The main window's own canvas taken out of the window's layout: a
// top-level widget that a test sizes and shows on its own. Give it back
// with releaseCanvas before the window goes.
inline CRenderArea* detachCanvas(CRenderWindow* window)
{
    closeStartScreen();
    CRenderArea* area = window->getRenderArea();
    area->setParent(nullptr);
    return area;
}

// Deletes a canvas taken with detachCanvas; the window no longer has one.
inline void releaseCanvas(CRenderWindow* window, CRenderArea* area)
{
    if (window && window->getRenderArea() == area)
        window->setRenderArea(nullptr);
    delete area;
}

// What a test needs of a shown canvas; without it the test is skipped.
enum class CanvasNeeds { Window, OpenGl, Framebuffers };

// Sizes and shows a canvas and waits until the window system exposes it,
// which runs its OpenGL start. Skips the test (callers in a test body then
// return when IsSkipped()) when the canvas lacks what the test needs.
inline void showCanvas(CRenderArea* area, QSize size, CanvasNeeds needs = CanvasNeeds::Framebuffers)
{
    area->resize(size);
    area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area));
    if (needs == CanvasNeeds::OpenGl && !area->isValid())
        GTEST_SKIP() << "no OpenGL";
    if (needs == CanvasNeeds::Framebuffers && (!area->isValid() || !area->isRenderingReady()))
        GTEST_SKIP() << "no OpenGL framebuffers";
}

// A 400 x 300 canvas with framebuffers and the page centred in it: the view
// the drawing tests read pixels from.
inline void showCentredCanvas(CRenderArea* area)
{
    showCanvas(area, QSize(400, 300));
    if (!::testing::Test::IsSkipped() && !::testing::Test::HasFatalFailure())
        area->centerDrawn();
}

// Draws one frame of a shown canvas and reads back what reached the widget.
inline QImage frameImage(CRenderArea* area)
{
    area->draw();
    return area->grabFrameBuffer();
}

// A pen stroke through the document points, in one colour and width,
// appended to the canvas's frame.
inline C2DMesh* addPenStroke(CRenderArea* area, std::initializer_list<QPointF> points, const QColor& color,
                             float width)
{
    C2DMeshRender* pen = area->getMeshRenderByKind(C2DMeshRender::KindPen);
    C2DMesh* object = pen->createMesh();
    CPen look;
    pen->pen->copyTo(&look);
    look.color = color;
    look.width = width;
    for (const QPointF& p : points)
        object->addPoint(float(p.x()), float(p.y()), &look, -1)->color = color;
    area->getKeyFrame()->add(object);
    return object;
}
