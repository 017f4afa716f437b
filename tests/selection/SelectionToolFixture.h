#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <cmath>
#include <initializer_list>

#include "canvas/CanvasFixture.h"
#include "canvas/test_input_tools.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "selection/CSelectionMeshRender.h"

// A tool that writes down the vertex-move notifications the selection tool
// sends to every registered tool.
class NotificationLog : public C2DMeshRender
{
public:
    explicit NotificationLog(CRenderArea* area)
        : C2DMeshRender(area)
    {
        kind = 4343;
    }
    bool onVerticesWillMove() override
    {
        calls.push_back("willMove");
        return answer;
    }
    void onVerticesMoved() override { calls.push_back("moved"); }
    void onVerticesMovedConfirm() override { calls.push_back("movedConfirm"); }
    void onVerticesScaledConfirm() override { calls.push_back("scaledConfirm"); }

    std::vector<QString> calls;
    bool answer = true;
};

// The main window's canvas, shown, in edit mode with the selection tool
// current, the identity view (screen = document) and a pen renderer for
// the objects. Pointer events are synthesized on the canvas widget; keys go
// through the canvas's key handling with the window's modifier flags.
class SelectionToolFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(showCanvas(area, QSize(800, 600), CanvasNeeds::Window));
        area->scale = 1;
        area->offsetX = 0;
        area->offsetY = 0;
        area->swapEditMode();
        ASSERT_EQ(area->currentMeshRender, area->selectionMeshRender);
        setApplicationModifiers(Qt::NoModifier);
        window->isCtrlDown = false;
        window->isShiftDown = false;
    }

    void TearDown() override
    {
        setApplicationModifiers(Qt::NoModifier);
        CanvasFixture::TearDown();
    }

    CSelectionMeshRender* selector() const { return area->getSelector(); }
    C2DMeshRender* pen() const { return area->getMeshRenderByKind(100); }

    // An object of the pen renderer whose vertices have pens of width 2.
    C2DMesh* addPenObject(std::initializer_list<QPointF> points)
    {
        C2DMesh* object = addObject(pen(), points);
        for (C2DVertex* v : object->vertices) {
            v->pen = new CPen();
            v->pen->width = 2;
        }
        return object;
    }

    // The handle object of a vertex's editable control points, its points
    // placed from `at` rightwards, 20 pixels apart.
    C2DMesh* addHandle(C2DVertex* driven, QPointF at)
    {
        driven->setEditableControlPoint(true);
        C2DMesh* handle = driven->dummy;
        if (!handle)
            return nullptr;
        for (int i = 0; i < handle->getCount(); ++i) {
            handle->get(i)->x = float(at.x()) + 20.0f * float(i);
            handle->get(i)->y = float(at.y());
        }
        return handle;
    }

    void modifiers(bool ctrl, bool shift)
    {
        window->isCtrlDown = ctrl;
        window->isShiftDown = shift;
    }

    // Presses are never double presses unless a test asks for one.
    void press(QPointF p)
    {
        area->doubleClickTimer = Timer();
        sendMouse(area, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    }
    void doublePress(QPointF p)
    {
        area->doubleClickTimer.start();
        sendMouse(area, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    }
    void drag(QPointF p) { sendMouse(area, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void hover(QPointF p) { sendMouse(area, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void release(QPointF p) { sendMouse(area, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void click(QPointF p)
    {
        press(p);
        release(p);
    }
    void key(int k, bool ctrl = false, bool shift = false)
    {
        modifiers(ctrl, shift);
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        area->dokeyDown(&event);
        modifiers(false, false);
    }

    std::vector<C2DVertex*> selection() const { return area->selectionStore->vertices; }
    int undoSteps() const { return drawn()->changes.size(); }

    // Every vertex of the frame has finite coordinates and pen widths.
    ::testing::AssertionResult allFinite() const
    {
        for (C2DMesh* object : frame()->meshes)
            for (C2DVertex* v : object->vertices)
                if (!std::isfinite(v->x) || !std::isfinite(v->y) || (v->pen && !std::isfinite(v->pen->width))
                    || (v->pen && !std::isfinite(v->pen->angle)))
                    return ::testing::AssertionFailure() << "vertex at " << v->x << ", " << v->y;
        return ::testing::AssertionSuccess();
    }
};
