// Skeletons: one pointer-move event while a joint of a 50-joint skeleton
// with a 20,000-vertex skin is dragged (a bone turned with everything it
// carries, the same with inverse kinematics, the root moving it all), and
// the bone pass of the in-betweening over 1,000 frames.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "BenchCanvas.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

constexpr int JointCount = 50;
constexpr float JointSpacing = 20.0f;

// A skeleton along y = 360 from x = 100, with the bone groups the bones tool
// makes (the group of joint i holds joints i and on) and `skinVertices`
// pen vertices (objects of 20) shared out over the bones' skins.
class SkeletonScene : public ShownCanvas
{
public:
    explicit SkeletonScene(int skinVertices)
        : ShownCanvas(1280, 720)
    {
        CBonesMeshRender* bones = area->getBonesSelector();
        CFrame* frame = area->getKeyFrame();
        skeleton = bones->createMesh();
        for (int i = 0; i < JointCount; ++i)
            skeleton->addPoint(100 + JointSpacing * float(i), 360, nullptr, -1);
        frame->add(skeleton);
        std::vector<C2DMesh*> groups;
        for (int i = 0; i < JointCount; ++i) {
            C2DMesh* group = area->getDrawn()->createGroup(nullptr, "Bone_" + QString::number(i), false);
            for (int k = i; k < JointCount; ++k)
                group->addPoint(skeleton->get(k));
            groups.push_back(group);
        }
        C2DMeshRender* pen = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        const int objects = skinVertices / 20;
        for (int o = 0; o < objects; ++o) {
            const int bone = 1 + o % (JointCount - 1);
            C2DMesh* object = pen->createMesh();
            for (int k = 0; k < 20; ++k) {
                C2DVertex* v = object->addPoint(100 + JointSpacing * (float(bone) - 1.0f) + float(k),
                                                370 + float(o % 7), pen->pen, -1);
                groups[size_t(bone)]->addPoint(v);
            }
            frame->add(object);
        }
        area->swapEditMode();
        selector = area->getSelector();
    }

    void pointerMove(int x, int y)
    {
        const QPointF at(x, y);
        QMouseEvent event(QEvent::MouseMove, at, area->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    }

    // Starts a move of one joint with the pointer on it.
    void grab(int joint)
    {
        selector->confirm();
        area->clearSelection();
        area->addVertexToSelection(skeleton->get(joint), false);
        const int x = int(skeleton->get(joint)->x);
        const int y = int(skeleton->get(joint)->y);
        pointerMove(x, y);
        selector->setMove(false);
    }

    C2DMesh* skeleton = nullptr;
    CSelectionMeshRender* selector = nullptr;
};

struct PosingScene : SkeletonScene
{
    PosingScene() : SkeletonScene(20000) {}
};

// Drag steps back and forth about the joint's place.
void dragSteps(benchmark::State& state, int joint, bool ik)
{
    SkeletonScene& s = sharedBenchFixture<PosingScene>();
    s.settings->setEnableBoneIK(ik);
    s.grab(joint);
    const int x = int(s.skeleton->get(joint)->x);
    const int y = int(s.skeleton->get(joint)->y);
    bool up = false;
    for (auto _ : state) {
        up = !up;
        s.pointerMove(x, up ? y - 15 : y);
    }
    s.selector->confirm();
    s.settings->setEnableBoneIK(false);
    state.counters["carried"] = double(s.area->getBonesSelector()->getFullSkin().size());
}

void BM_DragJointTurnsBoneAndSkin(benchmark::State& state)
{
    dragSteps(state, 1, false);
}

void BM_DragLastJointWithInverseKinematics(benchmark::State& state)
{
    dragSteps(state, JointCount - 1, true);
}

void BM_DragRootMovesEverything(benchmark::State& state)
{
    dragSteps(state, 0, false);
}

struct PassScene : SkeletonScene
{
    PassScene() : SkeletonScene(5000)
    {
        CDrawn* drawn = area->getDrawn();
        drawn->frameEnd = 1000;
        // The skeleton curls up by frame 1000; markers at 0, 500 and 1000.
        for (C2DMesh* object : area->getKeyFrame()->meshes)
            for (C2DVertex* v : object->vertices) {
                v->saveToKeyFrame(0);
                v->createNecessaryKeyFramesFor(1000, false);
            }
        for (int i = 1; i < JointCount; ++i) {
            C2DVertexKeyFrame& key = skeleton->get(i)->keyframes[1000];
            key.y = 360 - JointSpacing * float(i) * 0.5f;
        }
        for (qint64 f : {0, 500, 1000}) {
            CKeyFrame marker;
            marker.frame = f;
            marker.interpolationType = CMathCommon::EaseInOut;
            drawn->keyFrames.append(marker);
        }
    }
};

void BM_BonePassOver1000Frames(benchmark::State& state)
{
    PassScene& s = sharedBenchFixture<PassScene>();
    s.area->clearSelection();
    s.area->addVertexToSelection(s.skeleton->get(1), false);
    for (auto _ : state)
        s.window->interpolateBones({}, CMathCommon::Linear);
    state.counters["frames"] = 1000;
}

} // namespace

BENCHMARK(BM_DragJointTurnsBoneAndSkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragLastJointWithInverseKinematics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragRootMovesEverything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BonePassOver1000Frames)->Unit(benchmark::kMillisecond)->Iterations(5);
