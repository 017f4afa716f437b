/*
 * Drives the drawing tools on a real canvas: SetUp() builds a window, takes its canvas out and
 * shows it, and the input helpers send mouse and key events to that canvas. Tests then inspect the
 * objects of the key frame or render them to a picture, for which the canvas's painters are
 * swapped for temporary ones. The settings instance is shared by the whole process, so it is
 * replaced for the test and restored afterwards.
 */
#include "renderers/ToolFixture.h"

#include <QApplication>
#include <QGLFormat>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CPainter.h"
#include "renderers/PainterTestSupport.h"
#include "shell/CRenderWindow.h"
#include "support/MainWindowCanvas.h"

ToolFixture::ToolFixture() = default;
ToolFixture::~ToolFixture() = default;

void ToolFixture::SetUp()
{
    savedSettings = CVeluminaSettings::Instance;
    // Replaced before the window is built, so that the window and its canvas find the test's
    // settings from the start.
    CVeluminaSettings::Instance = &settings;
    settings.setUseAutoCloseWhileDrawing(true);
    settings.setUseAutoSimplifyAfterFreeHandTools(false);
    settings.setMinSpacementWhileDrawing(2.0f);
    settings.setUseAutoFreezeRendering(false);

    window = std::make_unique<CRenderWindow>();
    area.reset(detachCanvas(window.get()));
    ASSERT_NO_FATAL_FAILURE(showCanvas(area.get(), QSize(400, 300), CanvasNeeds::Window));
    ASSERT_NE(area->drawn, nullptr);
    ASSERT_NE(area->currentPainter, nullptr);
    area->offsetX = 0;
    area->offsetY = 0;
    area->scale = 1;
}

void ToolFixture::TearDown()
{
    // area gives up the canvas as it is handed back, so the smart pointer will not delete it as
    // well. The settings are restored last, because the window may still read them while it is
    // destroyed.
    releaseCanvas(window.get(), area.release());
    window.reset();
    CVeluminaSettings::Instance = savedSettings;
}

void ToolFixture::activate(C2DMeshRender* tool)
{
    ASSERT_NE(tool, nullptr);
    tool->onActivated();
    ASSERT_EQ(area->currentMeshRender, tool);
}

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // Qt defines buttons as the state after the event, so a press includes its own button and a
    // release passes none. sendEvent() delivers the event before it returns, and a test can check
    // the effect on its next line.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void ToolFixture::press(int x, int y, Qt::MouseButton button)
{
    sendMouse(area.get(), QEvent::MouseButtonPress, QPoint(x, y), button, button);
}

void ToolFixture::move(int x, int y, Qt::MouseButtons held)
{
    sendMouse(area.get(), QEvent::MouseMove, QPoint(x, y), Qt::NoButton, held);
}

void ToolFixture::release(int x, int y, Qt::MouseButton button)
{
    sendMouse(area.get(), QEvent::MouseButtonRelease, QPoint(x, y), button, Qt::NoButton);
}

void ToolFixture::click(int x, int y, Qt::MouseButton button)
{
    press(x, y, button);
    release(x, y, button);
}

void ToolFixture::key(int qtKey)
{
    QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
    area->dokeyDown(&down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    area->dokeyUp(&up);
}

void ToolFixture::setShift(bool down)
{
    // key() sends its events without modifiers, so Shift and Ctrl are set through flags of the
    // window, which a test has to clear itself.
    window->isShiftDown = down;
}

void ToolFixture::setCtrl(bool down)
{
    window->isCtrlDown = down;
}

int ToolFixture::snapshots() const
{
    return area->drawn->changes.size();
}

CFrame* ToolFixture::frame() const
{
    return area->getKeyFrame();
}

int ToolFixture::objectCount() const
{
    // Objects without a renderer or of dummy nature are left out. lastObject() skips the same ones
    // and returns null when no other is left.
    int count = 0;
    for (C2DMesh* object : frame()->meshes)
        if (object->renderer && !object->renderer->hasDummyNature())
            ++count;
    return count;
}

C2DMesh* ToolFixture::lastObject() const
{
    for (auto it = frame()->meshes.rbegin(); it != frame()->meshes.rend(); ++it)
        if ((*it)->renderer && !(*it)->renderer->hasDummyNature())
            return *it;
    return nullptr;
}

QImage ToolFixture::renderObjects(const std::vector<C2DMesh*>& objects, QColor clearTo)
{
    return paint(
        [&] {
            for (C2DMesh* object : objects)
                if (object->renderer)
                    C2DMeshRender::of(object)->render(object);
        },
        clearTo);
}

// The draw function can run twice, once for each profile, so it has to give the same picture when
// repeated. Only the low profile's picture is returned.
QImage ToolFixture::paint(const std::function<void()>& draw, QColor clearTo)
{
    // The same drawing in the high profile first, for the recorded pictures
    // only: the stamp position the pens carry from one draw to the next is
    // put back, so the picture the test reads is drawn as without it. A
    // texture-freezing draw records its stamp counts once, in the test's own
    // drawing.
    if (!area->isRecordingFrozenTextures) {
        const QPointF lastStamp = CPen::lastStampPosition;
        paintInto(Profile::High, draw, clearTo);
        CPen::lastStampPosition = lastStamp;
    }
    return paintInto(Profile::Low, draw, clearTo);
}

QImage ToolFixture::paintInto(Profile profile, const std::function<void()>& draw, QColor clearTo)
{
    area->makeCurrent();
    TestPainter target(PictureSize, PictureSize, profile);
    TestPainter scratch(PictureSize, PictureSize, profile);
    target.recordingVariant = profile == Profile::High ? QStringLiteral("High") : QString();
    EXPECT_TRUE(target.painter->isValid());
    CPainter* savedCurrent = area->currentPainter;
    CPainter* savedSecondary = area->secondaryPainter;
    area->currentPainter = target.painter.get();
    area->secondaryPainter = scratch.painter.get();

    target.painter->begin(true, true);
    glClearColor(float(clearTo.redF()), float(clearTo.greenF()), float(clearTo.blueF()), float(clearTo.alphaF()));
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    target.painter->end(true, QRect());

    // target and scratch end with this function, so the canvas must not keep pointers to their
    // painters.
    area->currentPainter = savedCurrent;
    area->secondaryPainter = savedSecondary;
    return target.pixels();
}

C2DMesh* ToolFixture::makeObject(C2DMeshRender* renderer, std::initializer_list<QPointF> points, CPen* pen,
                                 bool closed)
{
    C2DMesh* mesh = renderer->createMesh();
    for (const QPointF& p : points) {
        // Without a pen passed in, the renderer's own pen serves for both the point and its
        // colour.
        C2DVertex* v = mesh->addPoint(float(p.x()), float(p.y()), pen ? pen : renderer->pen, -1);
        v->color = (pen ? pen : renderer->pen)->color;
    }
    mesh->isClosed = closed;
    frame()->add(mesh);
    return mesh;
}
