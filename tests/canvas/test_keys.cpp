// Canvas keys and drops of colours and files.
#include <QDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "CanvasFixture.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "test_input_tools.h"

namespace {

// Makes a recording tool the current one and hands key events straight to the canvas's key
// handlers, so a test can tell keys the canvas keeps from keys it passes on.
class CanvasKeys : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        tool = new RecordingTool(area);
        area->registerMeshRender(tool);
        area->currentMeshRender = tool;
        // The modifiers belong to the whole application, not to the fixture. They are cleared
        // before and after each test so that a Shift set for one drop cannot change how the next
        // test runs.
        setApplicationModifiers(Qt::NoModifier);
    }

    void TearDown() override
    {
        setApplicationModifiers(Qt::NoModifier);
        CanvasFixture::TearDown();
    }

    void keyDown(int key, bool ctrl = false, bool shift = false)
    {
        // Control and Shift reach the canvas through these window flags, as the event itself
        // carries no modifier. Both are written on every press, so an omitted argument means
        // released; keyUp leaves them as the last press set them.
        window->isCtrlDown = ctrl;
        window->isShiftDown = shift;
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        area->dokeyDown(&event);
    }
    void keyUp(int key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        area->dokeyUp(&event);
    }

    // An object of the renderer whose vertices have pens, at document
    // points (the view is the identity).
    C2DMesh* addPenObject(C2DMeshRender* renderer, std::initializer_list<QPointF> points)
    {
        // Each vertex gets a pen of its own, so a change to one vertex's pen cannot show up in
        // another's and hide a wrong selection.
        C2DMesh* object = addObject(renderer, points);
        for (C2DVertex* v : object->vertices)
            v->pen = new CPen();
        return object;
    }

    // Several commands add a step even when they alter nothing, so a rise in this number does not
    // prove that the drawing changed.
    int undoSteps() const { return drawn()->changes.size(); }
    bool toolSawKey(int key) const
    {
        // Looks at presses only, over everything recorded since the list was last cleared. A test
        // that presses the same key twice has to clear the calls in between.
        for (const RecordingTool::Call& c : tool->calls)
            if (c.name == "keyDown" && c.x == key)
                return true;
        return false;
    }

    RecordingTool* tool = nullptr;
};

TEST_F(CanvasKeys, ControlSSavesAndKeepsTheKeyFromTheTool)
{
    QTemporaryDir dir;
    // The answer has no file ending, while the check below looks for keys.vel: saving adds the
    // ending itself.
    prompts.saveFile = [&](const QString&, const QString&) { return dir.filePath("keys"); };
    keyDown(Qt::Key_S, true);
    EXPECT_TRUE(QFile::exists(dir.filePath("keys.vel")));
    EXPECT_FALSE(toolSawKey(Qt::Key_S));

    // Without Control S is the tool's.
    keyDown(Qt::Key_S);
    EXPECT_TRUE(toolSawKey(Qt::Key_S));
}

TEST_F(CanvasKeys, ControlOOpensAndThenTheToolSeesO)
{
    QStringList asked;
    // The caption is noted to prove that the prompt ran exactly once. Unlike Control S, this key
    // still goes on to the tool after the command.
    prompts.openFile = [&](const QString& caption, const QString&) {
        asked << caption;
        return QString();
    };
    keyDown(Qt::Key_O, true);
    EXPECT_EQ(asked, QStringList{"Open drawn"});
    EXPECT_TRUE(toolSawKey(Qt::Key_O));
}

TEST_F(CanvasKeys, ControlGAsksForTheExportAndKeepsTheKeyFromTheTool)
{
    QStringList opened;
    // Stands in for running the dialog: it notes the class name and returns 0, the value of a
    // rejected dialog, so nothing waits for a user. Both keys must arrive here, hence the two
    // equal entries.
    prompts.exec = [&opened](QDialog* dialog) {
        opened << dialog->metaObject()->className();
        return 0;
    };
    keyDown(Qt::Key_G, true);
    keyDown(Qt::Key_F12, true);
    EXPECT_EQ(opened, (QStringList{"CDrawnExporterDialog", "CDrawnExporterDialog"}));
    EXPECT_FALSE(toolSawKey(Qt::Key_G));
    EXPECT_FALSE(toolSawKey(Qt::Key_F12));
}

TEST_F(CanvasKeys, TabSwapsEditModeAndLoadsTheSelectionTool)
{
    keyDown(Qt::Key_Tab);
    EXPECT_TRUE(area->editMode);
    EXPECT_EQ(area->currentMeshRender, area->selectionMeshRender);
    // The second Tab has to bring back the tool that was current before the first one, not some
    // default tool.
    keyDown(Qt::Key_Tab);
    EXPECT_FALSE(area->editMode);
    EXPECT_EQ(area->currentMeshRender, tool);
}

TEST_F(CanvasKeys, ControlZUndoesAndThenTheToolSeesZ)
{
    C2DMesh* object = addPenObject(area->cubicMeshRender, {QPointF(1, 1)});
    // The commit records x as 1 and the move to 50 stays uncommitted. Undo therefore returns to 1
    // and uses up the single step. The result is read through the frame, so the check does not
    // rely on the old object pointer surviving the undo.
    area->commitDrawn();
    object->vertices[0]->x = 50;
    keyDown(Qt::Key_Z, true);
    EXPECT_EQ(undoSteps(), 0);
    ASSERT_EQ(frame()->getCount(), 1);
    EXPECT_FLOAT_EQ(frame()->get(0)->vertices[0]->x, 1);
    EXPECT_TRUE(toolSawKey(Qt::Key_Z));
}

// One key press with the spacing before and after it, for a selected vertex's pen and for the
// tool's pen. Left adds 1 and Right takes 1 away. The vertex stays at 5 under Right and at 1400
// under Left, while the tool's pen passes both bounds, from 1400 to 1401 and from 0 to -1.
struct SpacingCase
{
    float vertexSpacing;
    int key;
    float expectedVertex;
    float toolSpacing;
    float expectedTool;
};

class ArrowSpacing : public CanvasKeys, public ::testing::WithParamInterface<SpacingCase>
{
};

TEST_P(ArrowSpacing, StepsTheSelectedPensWithinBoundsAndTheToolPenWithout)
{
    const SpacingCase& c = GetParam();
    C2DMesh* object = addPenObject(area->cubicMeshRender, {QPointF(1, 1), QPointF(2, 2)});
    object->vertices[0]->pen->spacement = c.vertexSpacing;
    // 100 lies well inside the bounds, so a step wrongly applied to this unselected vertex would
    // show instead of being clamped away.
    object->vertices[1]->pen->spacement = 100;
    area->selectionStore->addPoint(object->vertices[0]);
    area->selectionStore->addPoint(object->vertices[0]); // held twice: stepped once
    tool->pen->spacement = c.toolSpacing;

    keyDown(c.key);
    EXPECT_FLOAT_EQ(object->vertices[0]->pen->spacement, c.expectedVertex);
    EXPECT_FLOAT_EQ(object->vertices[1]->pen->spacement, 100); // not selected
    EXPECT_FLOAT_EQ(tool->pen->spacement, c.expectedTool);
    // One step is added even in the cases where the selected pen is already at its bound and keeps
    // its value.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_TRUE(toolSawKey(c.key));
}

INSTANTIATE_TEST_SUITE_P(Keys, ArrowSpacing,
                         ::testing::Values(SpacingCase{5, Qt::Key_Left, 6, 5, 6}, SpacingCase{5, Qt::Key_Right, 5, 5, 4},
                                           SpacingCase{1400, Qt::Key_Left, 1400, 1400, 1401},
                                           SpacingCase{10, Qt::Key_Right, 9, 0, -1}));

TEST_F(CanvasKeys, AsteriskTurnsTheSelectedPensOnlyInEditMode)
{
    C2DMesh* object = addPenObject(area->cubicMeshRender, {QPointF(1, 1)});
    C2DVertex* v = object->vertices[0];
    area->selectionStore->addPoint(v);

    keyDown(Qt::Key_Asterisk);
    EXPECT_FLOAT_EQ(v->pen->angle, 0);
    EXPECT_FLOAT_EQ(tool->pen->angle, 10);
    EXPECT_EQ(undoSteps(), 0);

    area->editMode = true;
    keyDown(Qt::Key_Asterisk);
    EXPECT_FLOAT_EQ(v->pen->angle, 10);
    EXPECT_EQ(undoSteps(), 1);
    // Control turns the other way, taking the selected pen from 10 back to 0. The tool's pen reads
    // 10 as it did before edit mode, so the two presses made there cancel out on it.
    keyDown(Qt::Key_Asterisk, true);
    EXPECT_FLOAT_EQ(v->pen->angle, 0);
    EXPECT_FLOAT_EQ(tool->pen->angle, 10);
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(CanvasKeys, RotationInKeyFrameRangeModeTurnsTheRangesKeyFrames)
{
    C2DMesh* object = addPenObject(area->cubicMeshRender, {QPointF(1, 1)});
    C2DVertex* v = object->vertices[0];
    // Creates the key frames up to 7, which the loop below relies on when it indexes frames 0 to
    // 7. In this mode one press must turn all eight of them.
    v->createNecessaryKeyFramesFor(7, false);
    area->selectionStore->addPoint(v);
    area->editMode = true;
    area->getSelector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);

    keyDown(Qt::Key_Asterisk);
    for (int frame = 0; frame <= 7; ++frame)
        EXPECT_FLOAT_EQ(v->keyframes[frame].penAngle, 10) << frame;
}

TEST_F(CanvasKeys, ControlPlusChangesTransparencyAndStopsOnlyWhenAPenChanged)
{
    C2DMesh* object = addPenObject(area->cubicMeshRender, {QPointF(1, 1)});
    C2DVertex* v = object->vertices[0];
    // Half transparent leaves room for steps both ways. A step is 0.01, about two and a half
    // levels of 255, so the tolerance of one level used below still tells a step from no change.
    v->pen->color.setAlphaF(0.5);

    // Nothing selected: the key still reaches the tool.
    keyDown(Qt::Key_Plus, true);
    EXPECT_TRUE(toolSawKey(Qt::Key_Plus));
    EXPECT_EQ(undoSteps(), 1);

    // Drops the Plus recorded above; otherwise the last check of this test would pass on that
    // earlier press.
    tool->calls.clear();
    area->selectionStore->addPoint(v);
    keyDown(Qt::Key_Equal, true);
    EXPECT_NEAR(v->pen->color.alphaF(), 0.51, 1.0 / 255);
    // The vertex's own colour has to carry the same alpha as its pen.
    EXPECT_NEAR(v->color.alphaF(), 0.51, 1.0 / 255);
    EXPECT_FALSE(toolSawKey(Qt::Key_Equal));
    keyDown(Qt::Key_Minus, true);
    // Two steps down from 0.51 lead to 0.49, which also shows that Minus undoes what Equal did.
    keyDown(Qt::Key_Minus, true);
    EXPECT_NEAR(v->pen->color.alphaF(), 0.49, 1.0 / 255);

    // With Shift the key changes nothing.
    keyDown(Qt::Key_Plus, true, true);
    EXPECT_NEAR(v->pen->color.alphaF(), 0.49, 1.0 / 255);
    EXPECT_TRUE(toolSawKey(Qt::Key_Plus));
}

TEST_F(CanvasKeys, PlusWidensSelectedPensInEditModeBrushesByAQuarter)
{
    C2DMesh* pen = addPenObject(area->cubicMeshRender, {QPointF(1, 1)});
    C2DMesh* brush = addPenObject(area->brushMeshRender, {QPointF(5, 5)});
    pen->vertices[0]->pen->width = 2;
    brush->vertices[0]->pen->width = 2;
    area->selectionStore->addPoint(pen->vertices[0]);
    area->selectionStore->addPoint(brush->vertices[0]);
    // A press adds 0.4 to a pen's width and 0.1 to a brush's. The tool's pen takes both presses
    // below, so its width goes from 1 to 1.8, and its minimum, maximum and increment shift by the
    // same 0.8: 1 to 1.8, 3 to 3.8 and 0.5 to 1.3.
    tool->pen->width = 1;
    tool->pen->minWidth = 1;
    tool->pen->maxWidth = 3;
    tool->pen->widthInc = 0.5f;

    // Outside edit mode only the tool's pen grows.
    keyDown(Qt::Key_Equal);
    EXPECT_FLOAT_EQ(pen->vertices[0]->pen->width, 2);
    EXPECT_FLOAT_EQ(tool->pen->width, 1.4f);
    EXPECT_EQ(undoSteps(), 0);

    area->editMode = true;
    keyDown(Qt::Key_Plus);
    EXPECT_FLOAT_EQ(pen->vertices[0]->pen->width, 2.4f);
    EXPECT_FLOAT_EQ(brush->vertices[0]->pen->width, 2.1f);
    EXPECT_FLOAT_EQ(tool->pen->width, 1.8f);
    EXPECT_FLOAT_EQ(tool->pen->minWidth, 1.8f);
    EXPECT_FLOAT_EQ(tool->pen->maxWidth, 3.8f);
    EXPECT_FLOAT_EQ(tool->pen->widthInc, 1.3f);
    EXPECT_EQ(undoSteps(), 1);

    keyDown(Qt::Key_Minus);
    EXPECT_FLOAT_EQ(pen->vertices[0]->pen->width, 2.0f);
    keyDown(Qt::Key_Minus, false, true); // Shift: nothing
    EXPECT_FLOAT_EQ(pen->vertices[0]->pen->width, 2.0f);
}

TEST_F(CanvasKeys, ControlKSwitchesTheSelectedControlPointsAndEmptiesTheSelection)
{
    C2DMesh* object = addPenObject(area->cubicMeshRender, {QPointF(0, 0), QPointF(50, 0), QPointF(100, 50)});
    C2DVertex* middle = object->vertices[1];
    area->editMode = true;
    area->selectionStore->addPoint(middle);
    keyDown(Qt::Key_K, true);
    EXPECT_TRUE(middle->isControlPointsEditables);
    EXPECT_NE(middle->dummy, nullptr);
    EXPECT_TRUE(object->hasEditableControlPoints);
    EXPECT_EQ(area->selectionStore->getCount(), 0);
    EXPECT_EQ(undoSteps(), 1);

    // The first press emptied the selection, so the vertex must be added again before the key can
    // switch it back. It was the object's only editable vertex, so the object's flag has to fall
    // with it.
    area->selectionStore->addPoint(middle);
    keyDown(Qt::Key_K, true);
    EXPECT_FALSE(middle->isControlPointsEditables);
    EXPECT_FALSE(object->hasEditableControlPoints);
}

TEST_F(CanvasKeys, ModifierKeysMakeADrawingToolRedrawItsGuide)
{
    tool->lastMouseMovePos = QPoint(5, 6);
    keyDown(Qt::Key_Shift);
    EXPECT_EQ(tool->names(), (std::vector<QString>{"keyDown"}));

    tool->calls.clear();
    // At stage 0 the Shift press above brought no move. From stage 1 on, pressing or releasing a
    // modifier is followed by a move at the stored position with button 0, after the key call
    // itself. Releasing A brings the key call alone.
    tool->setStage(1);
    keyDown(Qt::Key_Shift);
    keyUp(Qt::Key_Control);
    keyUp(Qt::Key_A);
    EXPECT_EQ(tool->calls, (std::vector<RecordingTool::Call>{{"keyDown", Qt::Key_Shift, 0, 0},
                                                              {"move", 5, 6, 0},
                                                              {"keyUp", Qt::Key_Control, 0, 0},
                                                              {"move", 5, 6, 0},
                                                              {"keyUp", Qt::Key_A, 0, 0}}));
}

// ---------------------------------------------------------------------------
// Drops

class CanvasDrops : public CanvasKeys
{
protected:
    void drop(QPointF at, QMimeData* data)
    {
        // The event only borrows the data, so the caller keeps ownership and may hold it on the
        // stack. The cast is needed because the event handler is public in QObject but protected
        // in QWidget.
        QDropEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // The application hands drops only to the target of a running drag:
        // the widget's own event handler takes this one directly.
        static_cast<QObject*>(area)->event(&event);
    }
    void dropText(QPointF at, const QString& text)
    {
        QMimeData data;
        data.setText(text);
        drop(at, &data);
    }
};

TEST_F(CanvasDrops, DragsAreAcceptedOnlyWithText)
{
    QMimeData text;
    text.setText("red");
    QDragEnterEvent withText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted event can only be the canvas's doing.
    withText.setAccepted(false);
    QApplication::sendEvent(area, &withText);
    EXPECT_TRUE(withText.isAccepted());

    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_ARGB32));
    QDragEnterEvent withoutText(QPoint(5, 5), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    withoutText.setAccepted(false);
    QApplication::sendEvent(area, &withoutText);
    EXPECT_FALSE(withoutText.isAccepted());
}

TEST_F(CanvasDrops, DragMovesUpdateThePaintingInstructionsOnlyWhenTheToolWantsThem)
{
    QMimeData text;
    text.setText("red");
    auto dragMove = [&](QPointF at) {
        QDragMoveEvent event(at.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(area)->event(&event);
        return event.isAccepted();
    };
    // A marker position that neither drag point rounds to, so an untouched value is recognisable.
    // With the selection tool (40.6, 50.2) is rounded to (41, 50).
    area->mousePos = QPoint(1, 1);
    area->currentMeshRender = area->cubicMeshRender;
    EXPECT_TRUE(dragMove({40.6, 50.2}));
    EXPECT_EQ(area->mousePos, QPoint(1, 1));
    EXPECT_FALSE(area->paintingInstructionsRequested);

    area->currentMeshRender = area->selectionMeshRender;
    EXPECT_TRUE(dragMove({40.6, 50.2}));
    EXPECT_EQ(area->mousePos, QPoint(41, 50));
    EXPECT_TRUE(area->paintingInstructionsRequested);
}

TEST_F(CanvasDrops, AColourOnEmptyPageSetsTheBackgroundExceptInStrokeMode)
{
    dropText({300, 300}, "#ff0000");
    EXPECT_EQ(drawn()->backgroundColor, QColor(255, 0, 0));
    EXPECT_EQ(undoSteps(), 1);

    // The drop event itself says no modifier, so the Shift that selects stroke mode has to come
    // from the application's state. The refused colour still adds an undo step, which makes two.
    setApplicationModifiers(Qt::ShiftModifier);
    dropText({300, 300}, "blue");
    EXPECT_EQ(drawn()->backgroundColor, QColor(255, 0, 0));
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(CanvasDrops, AColourOnABrushStrokeRecoloursItsPensOnAPenObjectItsFill)
{
    C2DMesh* brush = addPenObject(area->brushMeshRender, {QPointF(100, 100), QPointF(120, 100)});
    C2DMesh* pen = addPenObject(area->cubicMeshRender, {QPointF(300, 100), QPointF(320, 100), QPointF(310, 130)});
    // Starts without a fill so that the drop is seen to switch it on.
    pen->isOpaque = false;

    dropText({100, 100}, "#ff00ff00");
    for (C2DVertex* v : brush->vertices)
        EXPECT_EQ(v->pen->color, QColor(0, 255, 0));
    // The forced index is that of the object hit: the brush stroke was added first and has 0, the
    // pen object has 1 further down.
    EXPECT_EQ(area->getMeshForcedRenderingIndex(), 0);
    EXPECT_EQ(area->selectionStore->getCount(), 0); // the selection ends as it was

    dropText({300, 100}, "#0000ff");
    EXPECT_EQ(pen->fillColor(), QColor(0, 0, 255));
    EXPECT_TRUE(pen->isOpaque);
    EXPECT_NE(pen->vertices[0]->pen->color, QColor(0, 0, 255));
    EXPECT_EQ(area->getMeshForcedRenderingIndex(), 1);

    // The contour wheel recolours the outline: a pen object's vertex colours.
    area->dropColorAtMousePos(QPoint(300, 100), QColor(Qt::yellow), true);
    for (C2DVertex* v : pen->vertices)
        EXPECT_EQ(v->color, QColor(Qt::yellow));
    EXPECT_EQ(pen->fillColor(), QColor(0, 0, 255));
}

TEST_F(CanvasDrops, AColourOnASelectedObjectRecoloursEverySelectedObject)
{
    std::vector<C2DMesh*> objects;
    // The objects start at x 100, 200, 300 and 400 with two vertices each. The first three are
    // selected, which makes the six selected points expected at the end.
    for (int i = 0; i < 4; ++i)
        objects.push_back(addPenObject(area->cubicMeshRender, {QPointF(100 + 100 * i, 100), QPointF(150 + 100 * i, 150)}));
    for (int i = 0; i < 3; ++i)
        area->addMeshToSelection(objects[size_t(i)], false, false, false);

    // On the unselected one: nothing changes (but the undo point).
    dropText({400, 100}, "red");
    for (C2DMesh* object : objects)
        EXPECT_NE(object->fillColor(), QColor(Qt::red));
    EXPECT_EQ(undoSteps(), 1);

    // Hits the second object, yet the first and third must change too, because all three are
    // selected.
    dropText({200, 100}, "red");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(objects[size_t(i)]->fillColor(), QColor(Qt::red)) << i;
    EXPECT_NE(objects[3]->fillColor(), QColor(Qt::red));
    EXPECT_EQ(area->selectionStore->getCount(), 6);
}

TEST_F(CanvasDrops, InKeyFrameRangeModeARecolouredVertexTakesTheAlphaInEveryKeyFrame)
{
    C2DMesh* brush = addPenObject(area->brushMeshRender, {QPointF(100, 100)});
    brush->vertices[0]->createNecessaryKeyFramesFor(3, false);
    area->getSelector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    // The alpha comes first in this notation: hexadecimal 80 is 128, and 128 / 255 is about 0.502.
    // Key frames 0 to 3 must all receive it, not just the current one.
    dropText({100, 100}, "#80112233");
    for (const C2DVertexKeyFrame& key : brush->vertices[0]->keyframes)
        EXPECT_NEAR(key.alpha, 128.0 / 255.0, 1e-3);
}

TEST_F(CanvasDrops, AFileOrAnyOtherTextChangesNothing)
{
    C2DMesh* pen = addPenObject(area->cubicMeshRender, {QPointF(100, 100), QPointF(150, 150)});
    const QColor fill = pen->fillColor();
    const QColor background = drawn()->backgroundColor;

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile("/tmp/drawing.vel")});
    // With the address set as text too, the drop cannot be passed over merely for lacking text;
    // the text itself has to be recognised as no colour.
    file.setText(QUrl::fromLocalFile("/tmp/drawing.vel").toString());
    drop({100, 100}, &file);
    dropText({100, 100}, "not a colour");
    QMimeData nothing;
    drop({100, 100}, &nothing);

    EXPECT_EQ(pen->fillColor(), fill);
    EXPECT_EQ(drawn()->backgroundColor, background);
    // Not even an undo step is left, unlike a valid colour that finds nothing to change.
    EXPECT_EQ(undoSteps(), 0);
}

} // namespace
