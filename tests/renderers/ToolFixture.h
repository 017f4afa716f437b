#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <initializer_list>
#include <functional>
#include <memory>

#include "document/CVeluminaSettings.h"
#include "support/FakePromptService.h"

class C2DMesh;
class C2DMeshRender;
class CDrawn;
class CFrame;
class CPainter;
class CRenderArea;
class CRenderWindow;
struct TestPainter;
enum class Profile;

// A shown canvas with its document and every renderer, a main window for the
// modifier flags, and settings of the test's own. Input goes through the
// canvas's real mouse handlers and key entry.
class ToolFixture : public ::testing::Test
{
public:
    ToolFixture();
    ~ToolFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the tool current (as its button does).
    void activate(C2DMeshRender* tool);

    // Pointer events sent to the canvas widget.
    void press(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void move(int x, int y, Qt::MouseButtons held = Qt::LeftButton);
    void release(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton);
    void key(int qtKey);

    void setShift(bool down);
    void setCtrl(bool down);

    int snapshots() const;
    CFrame* frame() const;
    int objectCount() const;
    C2DMesh* lastObject() const;

    // Draws objects with their renderers into a painter of the test's own
    // (and a scratch painter for erasers), in the canvas's context, and
    // returns the picture. The canvas view is 1:1.
    QImage renderObjects(const std::vector<C2DMesh*>& objects, QColor clearTo = QColor(0, 0, 0, 0));
    // The same around any drawing code.
    QImage paint(const std::function<void()>& draw, QColor clearTo = QColor(0, 0, 0, 0));
    QImage paintInto(Profile profile, const std::function<void()>& draw, QColor clearTo);

    // A new object of the renderer's kind in the current frame, one vertex
    // with a copy of `pen` per point (the renderer's own pen when null).
    C2DMesh* makeObject(C2DMeshRender* renderer, std::initializer_list<QPointF> points, class CPen* pen = nullptr,
                        bool closed = false);

    static constexpr int PictureSize = 200;

    FakePromptService prompts;
    std::unique_ptr<CRenderWindow> window;
    std::unique_ptr<CRenderArea> area;
    CVeluminaSettings settings;
    CVeluminaSettings* savedSettings = nullptr;
};
