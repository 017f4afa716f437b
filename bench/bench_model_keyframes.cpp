// Keyframe operations at scale: 1,000 objects of 50 vertices with dense
// keyframe arrays across 1,000 frames (about 2 GB of keyframes).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/C2DMesh.h"
#include "model/CPen.h"

namespace {

constexpr int ObjectCount = 1000;
constexpr int VerticesPerObject = 50;
constexpr int FrameCount = 1000;

struct Scene
{
    std::vector<std::unique_ptr<C2DMesh>> objects;

    Scene()
    {
        CPen pen;
        for (int o = 0; o < ObjectCount; ++o) {
            auto object = std::make_unique<C2DMesh>();
            for (int v = 0; v < VerticesPerObject; ++v)
                object->addPoint(float(v), float(o), &pen, -1);
            object->createNecessaryKeyFramesFor(FrameCount - 1);
            objects.push_back(std::move(object));
        }
        // Key a move on frame 0 and on the last frame.
        for (auto& object : objects) {
            for (C2DVertex* v : object->vertices)
                v->x += 100;
            object->saveKeyFrame(FrameCount - 1);
        }
    }
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

CKeyFrame marker(qint64 frame)
{
    CKeyFrame m;
    m.frame = frame;
    return m;
}

void BM_StoreOneFrame(benchmark::State& state)
{
    Scene& s = scene();
    long long frame = 0;
    for (auto _ : state) {
        for (auto& object : s.objects)
            object->saveKeyFrame(frame);
        frame = (frame + 1) % FrameCount;
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount * VerticesPerObject);
}
BENCHMARK(BM_StoreOneFrame)->Unit(benchmark::kMillisecond);

void BM_LoadOneFrame(benchmark::State& state)
{
    Scene& s = scene();
    long long frame = 0;
    for (auto _ : state) {
        for (auto& object : s.objects)
            object->loadKeyFrame(frame, false);
        frame = (frame + 1) % FrameCount;
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount * VerticesPerObject);
}
BENCHMARK(BM_LoadOneFrame)->Unit(benchmark::kMillisecond);

void BM_StoreEveryFrame(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        for (long long frame = 0; frame < FrameCount; ++frame)
            for (auto& object : s.objects)
                object->saveKeyFrame(frame);
    state.SetItemsProcessed(state.iterations() * ObjectCount * VerticesPerObject * FrameCount);
}
BENCHMARK(BM_StoreEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadEveryFrame(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        for (long long frame = 0; frame < FrameCount; ++frame)
            for (auto& object : s.objects)
                object->loadKeyFrame(frame, false);
    state.SetItemsProcessed(state.iterations() * ObjectCount * VerticesPerObject * FrameCount);
}
BENCHMARK(BM_LoadEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InterpolateKeyedRange(benchmark::State& state)
{
    Scene& s = scene();
    const QVector<CKeyFrame> markers{marker(0), marker(FrameCount - 1)};
    for (auto _ : state)
        for (auto& object : s.objects)
            object->interpolateKeyFrameRangeWithMarkers(0, FrameCount - 1, 0, markers, {}, CMathCommon::EaseInOut);
    state.SetItemsProcessed(state.iterations() * ObjectCount * VerticesPerObject * (FrameCount - 2));
}
BENCHMARK(BM_InterpolateKeyedRange)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InterpolateFreeRange(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        // Hold frame 0 up to the last frame so that each vertex gets one ramp.
        for (auto& object : s.objects)
            for (C2DVertex* v : object->vertices) {
                C2DVertexKeyFrame* data = v->keyframes.data();
                for (int f = 1; f < FrameCount - 1; ++f)
                    data[f] = data[0];
            }
        state.ResumeTiming();
        for (auto& object : s.objects)
            object->interpolateKeyFrameRangeWithMarkers(0, FrameCount - 1, 0, {}, {}, CMathCommon::Linear);
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount * VerticesPerObject * FrameCount);
}
BENCHMARK(BM_InterpolateFreeRange)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyRange(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        for (auto& object : s.objects)
            object->copyKeyFrameRangeTo(0, FrameCount / 2 - 1, FrameCount / 2, false, true);
    state.SetItemsProcessed(state.iterations() * ObjectCount * VerticesPerObject * (FrameCount / 2));
}
BENCHMARK(BM_CopyRange)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StretchRange(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        for (auto& object : s.objects)
            object->stretchKeyFrameRangeTo(0, FrameCount / 2 - 1, 0, 2);
    state.SetItemsProcessed(state.iterations() * ObjectCount * VerticesPerObject * FrameCount);
}
BENCHMARK(BM_StretchRange)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copies of the objects (what an undo snapshot makes) share the keyframe
// arrays: no keyframe is copied until one side writes.
void BM_CopyObjectsSharingKeyframes(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        std::vector<std::unique_ptr<C2DMesh>> copies;
        copies.reserve(s.objects.size());
        for (auto& object : s.objects)
            copies.emplace_back(object->duplicate(0, 0, false, false));
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        const bool shared =
            copies.back()->vertices[0]->keyframes.isSharedWith(s.objects.back()->vertices[0]->keyframes);
        state.counters["shared"] = shared ? 1 : 0;
        copies.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_CopyObjectsSharingKeyframes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
