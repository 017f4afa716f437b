// Keyframe operations at scale: 1,000 objects of 50 vertices with dense
// keyframe arrays across 1,000 frames (about 2 GB of keyframes).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

#include "BenchTiming.h"
#include "model/C2DMesh.h"
#include "model/CPen.h"
#include "platform/CPlatform.h"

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

// Visiting frames 1..40 of a still drawing of 100,000 vertices, each visit
// storing the frame left and loading the next as the window does: every
// vertex then holds 41 equal keyframes, one standing for all inside it.
// Counters: the heap the visits leave per vertex, and what the same
// keyframes take held in blocks (as every array held them before one
// keyframe could stand for equal ones). The bare baseline reads each
// vertex's keyframe into it at every frame, without storing or extending.
void BM_VisitFramesOfAStillDrawing(benchmark::State& state)
{
    constexpr int Objects = 2000;
    constexpr int Visited = 40;
    constexpr double Vertices = double(Objects) * VerticesPerObject;
    auto stillDrawing = [] {
        std::vector<std::unique_ptr<C2DMesh>> objects;
        CPen pen;
        for (int o = 0; o < Objects; ++o) {
            auto object = std::make_unique<C2DMesh>();
            for (int v = 0; v < VerticesPerObject; ++v)
                object->addPoint(float(v), float(o), &pen, -1);
            object->saveKeyFrame(0);
            objects.push_back(std::move(object));
        }
        return objects;
    };
    double heapPerVertex = 0;
    double blocksPerVertex = 0;
    auto bare = [&] {
        std::vector<std::unique_ptr<C2DMesh>> objects = stillDrawing();
        QElapsedTimer timer;
        timer.start();
        for (long long f = 1; f <= Visited; ++f)
            for (auto& object : objects)
                for (C2DVertex* v : object->vertices) {
                    const C2DVertexKeyFrame k = v->keyframes.at(v->keyframes.size() - 1);
                    v->x = k.x;
                    v->y = k.y;
                    v->pen->width = k.penWidth;
                    object->isInvalid = k.invalid;
                }
        return elapsedMs(timer);
    };
    auto measured = [&] {
        std::vector<std::unique_ptr<C2DMesh>> objects = stillDrawing();
        const double before = double(mallinfo2().uordblks);
        QElapsedTimer timer;
        timer.start();
        for (long long f = 1; f <= Visited; ++f)
            for (auto& object : objects) {
                object->saveKeyFrame(f - 1);
                object->loadKeyFrame(f, false);
            }
        const double ms = elapsedMs(timer);
        const double visited = double(mallinfo2().uordblks);
        heapPerVertex = (visited - before) / Vertices;
        for (auto& object : objects)
            for (C2DVertex* v : object->vertices)
                v->keyframes.vector();
        blocksPerVertex = (double(mallinfo2().uordblks) - visited) / Vertices;
        return ms;
    };
    timeAgainstBare(state, bare, measured);
    state.counters["heap_bytes_per_vertex"] = heapPerVertex;
    state.counters["in_blocks_bytes_per_vertex"] = blocksPerVertex;
}
BENCHMARK(BM_VisitFramesOfAStillDrawing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

// Steps back and forth between frames 0 and 1 of a still frame of 200,000
// objects of 10 vertices, each step a visit of the whole list as the window
// makes it: in parts on the usable processors, against the same steps in
// order on one thread (the bare baseline, with parts too large to cut).
void BM_VisitLargeStillFrameInParts(benchmark::State& state)
{
    constexpr int Objects = 200000;
    constexpr int Vertices = 10;
    constexpr int Steps = 10;
    static const std::vector<C2DMesh*> frame = [] {
        std::vector<C2DMesh*> objects;
        CPen pen;
        for (int o = 0; o < Objects; ++o) {
            auto* object = new C2DMesh();
            for (int v = 0; v < Vertices; ++v)
                object->addPoint(float(v), float(o), &pen, -1);
            object->saveKeyFrame(0);
            objects.push_back(object);
        }
        C2DMesh::visitKeyFrame(objects, 0, 1);
        C2DMesh::visitKeyFrame(objects, 1, 0);
        return objects;
    }();
    const auto steps = [](size_t objectsPerPart) {
        const size_t kept = C2DMesh::ObjectsPerVisitPart;
        C2DMesh::ObjectsPerVisitPart = objectsPerPart;
        QElapsedTimer timer;
        timer.start();
        for (int s = 0; s < Steps; ++s)
            C2DMesh::visitKeyFrame(frame, s % 2, (s + 1) % 2);
        const double ms = elapsedMs(timer) / Steps;
        C2DMesh::ObjectsPerVisitPart = kept;
        return ms;
    };
    timeAgainstBare(
        state, [&] { return steps(size_t(Objects) + 1); }, [&] { return steps(C2DMesh::ObjectsPerVisitPart); });
    state.counters["in_parts"] = C2DMesh::isVisitedInParts(frame) ? 1 : 0;
    state.counters["processors"] = CPlatform::UsableProcessorCount();
}
BENCHMARK(BM_VisitLargeStillFrameInParts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
