// The selection tool's keyframe-range modes: moves, rotations and scales of
// the selection written into the keyframes of the ruler's frame range, as
// one offset (keyframe range) or ramped up to the current frame
// (interpolated keyframe range).
#include "SelectionToolFixture.h"

#include <QPushButton>
#include <algorithm>
#include <map>

#include "document/CDrawn.h"
#include "model/CFrame.h"
#include "model/CTexture.h"
#include "panels/CRendererSettingsPanelForMeshEditor.h"
#include "shell/CSlider.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

constexpr int KeyFrameCount = 10;
constexpr double DegreesToRadians = M_PI / 180.0;

class KeyFrameRangeModes : public SelectionToolFixture
{
protected:
    // A pen line from (100, 100) to (200, 100) with ten keyframes, the
    // document's frames; with `step` it moves by that much along both axes
    // every frame. Vertex 1 has no pen (its keyframes hold what a pen-less
    // vertex stores: width 1, angle 0). The line is selected and shows
    // `current`.
    C2DMesh* addLine(long long current, float step = 0)
    {
        line = addPenObject({{100, 100}, {200, 100}});
        delete line->get(1)->pen;
        line->get(1)->pen = nullptr;
        for (C2DVertex* v : line->vertices) {
            const float x = v->x;
            const float y = v->y;
            v->keyframes = QVector<C2DVertexKeyFrame>(KeyFrameCount);
            for (int k = 0; k < KeyFrameCount; ++k) {
                C2DVertexKeyFrame& key = v->keyframes[k];
                key.x = x + step * float(k);
                key.y = y + step * float(k);
                key.penWidth = v->pen ? 2 : 1;
                key.penAngle = v->pen ? 5 : 0;
            }
        }
        drawn()->frameEnd = KeyFrameCount - 1;
        drawn()->currentFrame = current;
        line->loadKeyFrame(current, false);
        area->addMeshToSelection(line, false, false, false);
        original = keys();
        return line;
    }

    void selectFrames(long long start, long long end) { ruler()->setSelection(start, end); }
    CTimelineWidget* ruler() const { return window->getTimelinePanel()->getTimeline(); }
    std::vector<QVector<C2DVertexKeyFrame>> keys() const
    {
        std::vector<QVector<C2DVertexKeyFrame>> all;
        for (C2DVertex* v : frame()->get(0)->vertices)
            all.push_back(v->keyframes);
        return all;
    }
    // Keyframe k of vertex i now and before the gesture.
    const C2DVertexKeyFrame& now(int i, int k) const { return frame()->get(0)->get(i)->keyframes[k]; }
    const C2DVertexKeyFrame& was(int i, int k) const { return original[size_t(i)][k]; }
    QPointF live(int i) const { return {line->get(i)->x, line->get(i)->y}; }

    // Drags vertex 0 of the selection by a screen offset in one event.
    void dragLineBy(QPointF offset)
    {
        const QPointF from = live(0);
        press(from);
        drag(from + offset);
        release(from + offset);
    }

    // Every keyframe not listed keeps its values.
    void expectOthersUnchanged(const std::vector<int>& changed) const
    {
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < KeyFrameCount; ++k) {
                if (std::find(changed.begin(), changed.end(), k) != changed.end())
                    continue;
                SCOPED_TRACE(testing::Message() << "vertex " << i << " keyframe " << k);
                EXPECT_FLOAT_EQ(now(i, k).x, was(i, k).x);
                EXPECT_FLOAT_EQ(now(i, k).y, was(i, k).y);
                EXPECT_FLOAT_EQ(now(i, k).penWidth, was(i, k).penWidth);
                EXPECT_FLOAT_EQ(now(i, k).penAngle, was(i, k).penAngle);
            }
    }

    C2DMesh* line = nullptr;
    std::vector<QVector<C2DVertexKeyFrame>> original;
};

// ---------------------------------------------------------------------------
// Keyframe range: the same change for every keyframe of the range.

struct RangeCase
{
    const char* name;
    long long start;   // ruler selection as dragged; -1 for none
    long long end;
    int first;   // keyframes that move; first > last for none
    int last;
};

class KeyFrameRangeMove : public KeyFrameRangeModes, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(KeyFrameRangeMove, AddsTheOffsetToEveryKeyFrameOfTheRangeAsOneUndoStep)
{
    const RangeCase c = GetParam();
    addLine(4);
    selector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    if (c.start >= 0)
        selectFrames(c.start, c.end);
    dragLineBy({10, 5});

    EXPECT_EQ(live(0), QPointF(110, 105));
    std::vector<int> moved;
    for (int k = c.first; k <= c.last; ++k) {
        moved.push_back(k);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(now(i, k).x, was(i, k).x + 10) << k;
            EXPECT_FLOAT_EQ(now(i, k).y, was(i, k).y + 5) << k;
        }
    }
    expectOthersUnchanged(moved);

    EXPECT_EQ(undoSteps(), 1);
    area->rollbackDrawn();
    EXPECT_EQ(keys(), original);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, KeyFrameRangeMove,
    ::testing::Values(RangeCase{"NoRulerSelectionTakesAllKeyFrames", -1, -1, 0, KeyFrameCount - 1},
                      RangeCase{"DraggedBackwards", 6, 2, 2, 6}, RangeCase{"SingleFrame", 7, 7, 7, 7},
                      RangeCase{"PartlyPastTheKeyFrames", 8, 30, 8, 9},
                      RangeCase{"WhollyPastTheKeyFrames", 20, 25, 1, 0}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST_F(KeyFrameRangeModes, SnappingAtTheStartOfAMoveReachesTheRange)
{
    drawn()->isSnapToGridEnabled = true;
    drawn()->gridTileSize = QSize(50, 50);
    drawn()->snapDivisor = 1;
    addLine(0);
    selector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    selectFrames(1, 3);
    // (104, 98) snaps to (100, 100): the vertex at (100, 100) is already
    // there, so nudge the line off the grid first.
    line->get(0)->x = 103;
    line->get(0)->y = 98;
    line->saveKeyFrame(0);
    original = keys();
    press({104, 98});
    release({104, 98});
    EXPECT_EQ(live(0), QPointF(100, 100));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(now(0, k).x, was(0, k).x - 3);
        EXPECT_FLOAT_EQ(now(0, k).y, was(0, k).y + 2);
        EXPECT_FLOAT_EQ(now(1, k).x, was(1, k).x - 3);
    }
    expectOthersUnchanged({1, 2, 3});
}

TEST_F(KeyFrameRangeModes, RotationTurnsTheRangeAndTheTexturedPensAngles)
{
    addLine(4);
    CTexture texture("turning");
    line->get(0)->pen->texture = &texture;
    line->get(0)->pen->angle = 5;
    selector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    selectFrames(2, 5);
    hover({0, 100});
    key(Qt::Key_R);
    hover({10, 100});   // three degrees counter-clockwise about (0, 100)

    const double turn = 3 * DegreesToRadians;
    const float liveChange = 5 - line->get(0)->pen->angle;
    EXPECT_NEAR(liveChange, 3, 1e-2);
    for (int k = 2; k <= 5; ++k)
        for (int i = 0; i < 2; ++i) {
            const double r = was(i, k).x;
            EXPECT_NEAR(now(i, k).x, r * std::cos(turn), 1e-3);
            EXPECT_NEAR(now(i, k).y, 100 - r * std::sin(turn), 1e-3);
            // Only the textured pen turns; the other keeps its angle.
            EXPECT_NEAR(now(i, k).penAngle, was(i, k).penAngle - (i == 0 ? liveChange : 0), 1e-4);
        }
    expectOthersUnchanged({2, 3, 4, 5});
    line->get(0)->pen->texture = nullptr;
}

// The scale of the whole gesture reaches the keyframes when it ends.
class KeyFrameRangeScale : public KeyFrameRangeModes, public ::testing::WithParamInterface<bool>
{
};

TEST_P(KeyFrameRangeScale, ScalesTheRangeAboutTheStartCentreWhenTheScaleEnds)
{
    const bool penWidths = GetParam();
    addLine(4);
    selector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    selectFrames(2, 5);
    hover({300, 300});
    key(Qt::Key_S, false, !penWidths);
    hover({320, 300});
    // Nothing reaches the keyframes during the gesture.
    EXPECT_EQ(keys(), original);
    press({320, 300});
    release({320, 300});

    const float f = 1.02f * 1.02f;
    EXPECT_FALSE(selector()->isSelectionBoundsAnimated);
    EXPECT_FLOAT_EQ(CSelectionMeshRender::getFinalScaleFactor(), 1);
    for (int k = 2; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(now(0, k).x, 150 - 50 * f, 1e-3);
        EXPECT_NEAR(now(1, k).x, 150 + 50 * f, 1e-3);
        EXPECT_FLOAT_EQ(now(0, k).y, 100);
        // A scale that keeps the pen size keeps the keyframes' widths too;
        // a vertex without pen always stores width 1.
        EXPECT_NEAR(now(0, k).penWidth, penWidths ? 2 * f : 2, 1e-5);
        EXPECT_FLOAT_EQ(now(1, k).penWidth, 1);
    }
    expectOthersUnchanged({2, 3, 4, 5});
    // The current frame's keyframe shows what the live vertex shows.
    EXPECT_FLOAT_EQ(now(0, 4).x, live(0).x());

    // The press took the last undo point, before the keyframes changed.
    area->rollbackDrawn();
    EXPECT_NEAR(frame()->get(0)->get(0)->keyframes[2].x, 100, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(PenWidths, KeyFrameRangeScale, ::testing::Bool());

TEST_F(KeyFrameRangeModes, ScaleOfAMovingDrawingTurnsAboutEachFramesSelection)
{
    // The line moves 10 along both axes every frame, so each keyframe is
    // scaled about the middle of the line at its own frame.
    addLine(4, 10);
    selector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    selectFrames(2, 5);
    hover({300, 300});
    key(Qt::Key_X);
    EXPECT_TRUE(selector()->isSelectionBoundsAnimated);
    EXPECT_EQ(drawn()->currentFrame, 4);
    hover({320, 300});
    press({320, 300});
    release({320, 300});

    const float f = 1.02f * 1.02f;
    for (int k = 2; k <= 5; ++k) {
        const float middle = 150 + 10 * float(k);
        EXPECT_NEAR(now(0, k).x, middle - 50 * f, 1e-3) << k;
        EXPECT_NEAR(now(1, k).x, middle + 50 * f, 1e-3) << k;
        EXPECT_FLOAT_EQ(now(0, k).y, was(0, k).y) << k;
    }
    expectOthersUnchanged({2, 3, 4, 5});
    EXPECT_EQ(drawn()->currentFrame, 4);
    EXPECT_EQ(live(0), QPointF(now(0, 4).x, now(0, 4).y));
}

TEST_F(KeyFrameRangeModes, AScaleOfFactorOneWritesNothing)
{
    addLine(4);
    selector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    hover({300, 300});
    key(Qt::Key_S);
    hover({309, 300});
    EXPECT_FALSE(selector()->applyKeyframesScalingOnSelectiedPoints());
    selector()->cancel();
    EXPECT_EQ(keys(), original);

    // The other modes leave the deferred scaling alone.
    selector()->setMode(CSelectionMeshRender::ModeSelection);
    key(Qt::Key_S);
    hover({340, 300});
    EXPECT_FALSE(selector()->applyKeyframesScalingOnSelectiedPoints());
    selector()->confirm();
    EXPECT_EQ(keys(), original);
}

// ---------------------------------------------------------------------------
// Interpolated keyframe range: steps ramped from the range's first frame up
// to the current frame.

struct RampCase
{
    const char* name;
    long long current;
    std::map<int, double> share;   // keyframe -> share of the travel it takes
};

class InterpolatedRangeMove : public KeyFrameRangeModes, public ::testing::WithParamInterface<RampCase>
{
};

TEST_P(InterpolatedRangeMove, RampsThePointerTravelUpToTheCurrentFrame)
{
    const RampCase c = GetParam();
    addLine(c.current);
    selector()->setMode(CSelectionMeshRender::ModeInterpolatedKeyFrameRange);
    selectFrames(2, 6);
    dragLineBy({20, 10});

    std::vector<int> moved;
    for (const auto& [k, share] : c.share) {
        moved.push_back(k);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(now(i, k).x, was(i, k).x + 20 * share, 1e-4) << k;
            EXPECT_NEAR(now(i, k).y, was(i, k).y + 10 * share, 1e-4) << k;
        }
    }
    expectOthersUnchanged(moved);
}

INSTANTIATE_TEST_SUITE_P(
    CurrentFrames, InterpolatedRangeMove,
    ::testing::Values(RampCase{"AtTheRangeStart", 2, {}},
                      RampCase{"InsideTheRange", 4, {{2, 0.0}, {3, 0.5}, {4, 1.0}}},
                      RampCase{"OneFramePastTheEnd", 7, {{2, 0.0}, {3, 0.25}, {4, 0.5}, {5, 0.75}, {6, 1.0}}},
                      RampCase{"TwoFramesPastTheEnd", 8, {}}),
    [](const ::testing::TestParamInfo<RampCase>& info) { return std::string(info.param.name); });

TEST_F(KeyFrameRangeModes, InterpolatedRotationLeavesTheCurrentFrameToTheLiveVertex)
{
    addLine(4);
    CTexture texture("turning");
    line->get(0)->pen->texture = &texture;
    selector()->setMode(CSelectionMeshRender::ModeInterpolatedKeyFrameRange);
    selectFrames(2, 6);
    hover({0, 100});
    key(Qt::Key_R);
    hover({10, 100});   // three degrees: keyframe 3 turns half of it

    const double half = 1.5 * DegreesToRadians;
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(now(i, 3).x, was(i, 3).x * std::cos(half), 1e-3);
        EXPECT_NEAR(now(i, 3).y, 100 - was(i, 3).x * std::sin(half), 1e-3);
        EXPECT_FLOAT_EQ(now(i, 3).penAngle, was(i, 3).penAngle);
    }
    expectOthersUnchanged({3});
    line->get(0)->pen->texture = nullptr;
}

class InterpolatedRangeScale : public KeyFrameRangeModes, public ::testing::WithParamInterface<bool>
{
};

TEST_P(InterpolatedRangeScale, RampsAtMostOnePercentPerEvent)
{
    const bool penWidths = GetParam();
    addLine(4);
    for (C2DVertexKeyFrame& key : line->get(1)->keyframes)
        key.penWidth = 3;
    selector()->setMode(CSelectionMeshRender::ModeInterpolatedKeyFrameRange);
    selectFrames(2, 6);
    hover({300, 300});
    key(Qt::Key_S, false, !penWidths);
    // The key's undo point stored the current frame.
    original = keys();
    // Less than one step of travel changes nothing.
    hover({309, 300});
    EXPECT_EQ(keys(), original);
    // Two steps in one event: keyframe 3 of the ramp 2..4 scales by 1.005
    // about the line's middle, whatever the step's factor.
    hover({329, 300});
    EXPECT_NEAR(now(0, 3).x, 150 - 50 * 1.005, 1e-3);
    EXPECT_NEAR(now(1, 3).x, 150 + 50 * 1.005, 1e-3);
    EXPECT_FLOAT_EQ(now(0, 3).y, 100);
    EXPECT_NEAR(now(0, 3).penWidth, penWidths ? 2 * 1.005 : 2, 1e-5);
    // The range's first keyframe keeps its place; pen-less vertices store
    // width 1.
    EXPECT_FLOAT_EQ(now(0, 2).x, 100);
    EXPECT_FLOAT_EQ(now(1, 2).penWidth, 1);
    EXPECT_FLOAT_EQ(now(1, 3).penWidth, 1);
    EXPECT_FLOAT_EQ(now(1, 5).penWidth, 3);
    for (int k : {0, 1, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(now(0, k), was(0, k)) << k;
}

INSTANTIATE_TEST_SUITE_P(PenWidths, InterpolatedRangeScale, ::testing::Bool());

// ---------------------------------------------------------------------------
// Wiring

TEST_F(KeyFrameRangeModes, EveryToolHearsOfTheTransformsInBothModes)
{
    auto* log = new NotificationLog(area);
    area->registerMeshRender(log);
    addLine(4);
    selectFrames(2, 6);
    for (auto mode : {CSelectionMeshRender::ModeKeyFrameRange, CSelectionMeshRender::ModeInterpolatedKeyFrameRange}) {
        SCOPED_TRACE(mode);
        selector()->setMode(mode);
        log->calls.clear();
        dragLineBy({10, 0});
        EXPECT_EQ(log->calls, (std::vector<QString>{"willMove", "moved", "movedConfirm"}));
        log->calls.clear();
        hover({300, 300});
        key(Qt::Key_S);
        hover({330, 300});
        press({330, 300});
        release({330, 300});
        EXPECT_EQ(log->calls, (std::vector<QString>{"willMove", "scaledConfirm"}));
    }
}

TEST_F(KeyFrameRangeModes, TheEditMenuCommandAndTheModeSettersShowOnThePanel)
{
    auto* panel = qobject_cast<CRendererSettingsPanelForMeshEditor*>(selector()->getSettingsPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onSwitchToEditDrawingKeyFrameRangeActionTriggered"));
    EXPECT_EQ(selector()->getMode(), CSelectionMeshRender::ModeKeyFrameRange);
    EXPECT_TRUE(panel->getBtnSelectionKeyFrameMode()->isChecked());
    EXPECT_FALSE(panel->getBtnSelectionMode()->isChecked());

    // The interpolated range has no button: the panel stays as it was.
    selector()->setMode(CSelectionMeshRender::ModeInterpolatedKeyFrameRange);
    EXPECT_TRUE(panel->getBtnSelectionKeyFrameMode()->isChecked());
    selector()->setMode(CSelectionMeshRender::ModeEraser);
    EXPECT_TRUE(panel->getBtnEraserMode()->isChecked());
    EXPECT_FALSE(panel->getBtnSelectionKeyFrameMode()->isChecked());

    selector()->setSelectionMode(CSelectionMeshRender::SelectionModeCircularMove);
    EXPECT_TRUE(panel->getBtnSelectionModeCircleMove()->isChecked());
    EXPECT_FALSE(panel->getBtnSelectionModePointer()->isChecked());
    selector()->setSelectionModeCircularRadius(150, true);
    EXPECT_EQ(panel->getSelectionModeCirclarAreaSlider()->value(), 150);
}

} // namespace
