// Save, open, undo snapshot and undo restore of a generated document of
// 10,000 objects of 20 vertices animated over 100 frames (20 million
// keyframes).
//
// Save and open report their time against what the file's keyframe blocks
// cost bare, measured in the same run on the same number of threads: save
// against level-1 compression of the blocks' records plus writing and
// syncing a file of the same size, open against reading the file plus
// decompressing its blocks (`ratio`). BM_OpenPeakMemory opens the file into
// an empty document and reports how far the resident set peaked above
// where it started, against the bytes of the keyframes it read. Snapshots
// share the keyframe arrays with the document; BM_HundredSnapshots reports
// the memory that 100 of them take (resident set growth and peak).
// BM_ReopenPeakMemory opens the file again over the document it gave and
// compares that peak with the first open's. BM_CraftedFilePeak opens small
// files that unpack to far more (textures of all-zero pictures, a text
// document of one long array) with the budget of a machine of 8 GB and
// with no budget, as before the budget weighed them, and reports the peak
// of the resident set against the file's size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QGLFormat>
#include <QImage>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "BenchMemory.h"
#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CKeyFrameRecord.h"
#include "document/CMemoryBudget.h"
#include "document/CParkedKeyFrames.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kVertices = 20;
constexpr int kFrames = 100;

// Forgets the highest resident set size so far (VmHWM), so the next peak
// read is the peak from now on.
bool resetPeak()
{
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Runs f(0) .. f(count - 1) on `threads` threads.
template <typename F>
void onThreads(int threads, size_t count, F f)
{
    std::atomic<size_t> next{0};
    auto work = [&](int thread) {
        for (size_t i; (i = next.fetch_add(1)) < count;)
            f(thread, i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    work(0);
    for (std::thread& thread : pool)
        thread.join();
}

class Workspace
{
public:
    explicit Workspace(bool generate = true)
    {
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat(), window.get());
        window->setRenderArea(area);
        drawn = new CDrawn(area);
        area->setDrawn(drawn);
        if (generate)
            build();
        file = dir.path() + "/big.vel";
    }
    ~Workspace()
    {
        delete area;
        window.reset();
    }

    void build()
    {
        C2DMeshRender* penTool = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        CFrame* frame = drawn->getFrame();
        CPen pen;
        pen.texture = drawn->findTexture("brush");
        pen.textureName = "brush";
        for (int o = 0; o < kObjects; ++o) {
            C2DMesh* object = penTool->createMesh();
            frame->add(object);
            object->isClosed = true;
            object->setFillColor(QColor(o % 255, 100, 200));
            float baseX = float(o % 100) * 19.0f;
            float baseY = float(o / 100) * 10.0f;
            for (int v = 0; v < kVertices; ++v) {
                C2DVertex* vertex = object->addPoint(baseX + float(v), baseY + float(v % 5), &pen, -1);
                vertex->keyframes.resize(kFrames);
                for (int f = 0; f < kFrames; ++f) {
                    C2DVertexKeyFrame& k = vertex->keyframes[f];
                    k.x = vertex->x + float(f) * 0.5f;
                    k.y = vertex->y + float((f * 7 + v) % 13);
                    k.cp1x = k.x - 1;
                    k.cp1y = k.y;
                    k.cp2x = k.x + 1;
                    k.cp2y = k.y;
                    k.penWidth = 1.0f + float(f % 4);
                    k.penAngle = float(f);
                    k.alpha = 1;
                }
            }
        }
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
    CDrawn* drawn = nullptr;
};

Workspace* sharedWorkspace = nullptr;

// Widgets must go while the application object still exists, so the shared
// workspace is released by the application's own clean-up, not at exit.
void releaseWorkspace()
{
    delete sharedWorkspace;
    sharedWorkspace = nullptr;
}

Workspace& workspace()
{
    if (!sharedWorkspace) {
        sharedWorkspace = new Workspace();
        qAddPostRoutine(releaseWorkspace);
    }
    return *sharedWorkspace;
}

// The records of every vertex's keyframe block, as the file codes them.
std::vector<std::vector<char>> encodedBlocks(CDrawn* drawn)
{
    std::vector<std::vector<char>> blocks;
    for (C2DMesh* object : drawn->getFrame()->meshes)
        for (C2DVertex* v : object->vertices) {
            std::vector<char> raw(size_t(v->keyframes.size()) * CKeyFrameRecord::Size);
            const QVector<C2DVertexKeyFrame> all = v->keyframes.toVector();
            CKeyFrameRecord::Encode(all.constData(), all.size(), raw.data());
            blocks.push_back(std::move(raw));
        }
    return blocks;
}

// Level-1 compression of the blocks on the coders' threads, then writing
// the compressed bytes to a file and syncing it.
double bareSaveMs(const std::vector<std::vector<char>>& raw, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<std::vector<char>> packed(raw.size());
    const int threads = CKeyFrameRecord::WorkerCount();
    std::vector<std::vector<char>> scratch(static_cast<size_t>(threads));
    onThreads(threads, raw.size(), [&](int thread, size_t i) {
        std::vector<char>& out = scratch[size_t(thread)];
        uLongf length = compressBound(uLong(raw[i].size()));
        out.resize(length);
        compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw[i].data()),
                  uLong(raw[i].size()), 1);
        packed[i].assign(out.data(), out.data() + length);
    });
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (const std::vector<char>& block : packed)
        file.write(block.data(), qint64(block.size()));
    file.flush();
    fsync(file.handle());
    file.close();
    return elapsedMs(timer);
}

// Reading the whole file, then decompressing every block on the coders'
// threads into a buffer per thread.
double bareOpenMs(const std::vector<std::vector<char>>& packed, const std::vector<size_t>& rawSizes,
                  const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    std::vector<char> chunk(1 << 20);
    while (file.read(chunk.data(), qint64(chunk.size())) > 0) {
    }
    const int threads = CKeyFrameRecord::WorkerCount();
    std::vector<std::vector<char>> scratch(static_cast<size_t>(threads));
    onThreads(threads, packed.size(), [&](int thread, size_t i) {
        std::vector<char>& out = scratch[size_t(thread)];
        out.resize(rawSizes[i]);
        uLongf length = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(packed[i].data()),
                   uLong(packed[i].size()));
    });
    return elapsedMs(timer);
}

void BM_SaveAgainstBareCompression(benchmark::State& state)
{
    Workspace& w = workspace();
    w.drawn->filePath = w.file;
    std::vector<std::vector<char>> raw = encodedBlocks(w.drawn);
    const QString barePath = w.dir.path() + "/bare.bin";
    timeAgainstBare(
        state, [&] { return bareSaveMs(raw, barePath); },
        [&] {
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(w.drawn->save());
            return elapsedMs(timer);
        });
    QFile::remove(barePath);
    state.counters["threads"] = CKeyFrameRecord::WorkerCount();
    state.counters["file_MiB"] = double(QFile(w.file).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveAgainstBareCompression)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenAgainstBareDecompression(benchmark::State& state)
{
    Workspace& w = workspace();
    w.drawn->filePath = w.file;
    w.drawn->save();
    // The blocks the bare side decompresses, compressed ahead on the
    // coders' threads (one by one this takes half a minute).
    std::vector<std::vector<char>> packed;
    std::vector<size_t> rawSizes;
    {
        const std::vector<std::vector<char>> raw = encodedBlocks(w.drawn);
        packed.resize(raw.size());
        rawSizes.resize(raw.size());
        onThreads(CKeyFrameRecord::WorkerCount(), raw.size(), [&](int, size_t i) {
            uLongf length = compressBound(uLong(raw[i].size()));
            std::vector<char> out(length);
            compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw[i].data()),
                      uLong(raw[i].size()), 1);
            packed[i].assign(out.data(), out.data() + length);
            rawSizes[i] = raw[i].size();
        });
    }
    timeAgainstBare(
        state, [&] { return bareOpenMs(packed, rawSizes, w.file); },
        [&] {
            QElapsedTimer timer;
            timer.start();
            if (!w.drawn->load(w.file, true))
                state.SkipWithError("open failed");
            return elapsedMs(timer);
        });
    state.counters["threads"] = CKeyFrameRecord::WorkerCount();
}
BENCHMARK(BM_OpenAgainstBareDecompression)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Puts an empty document in place of the shared one, hands the heap's free
// memory back and forgets the peak; returns the resident set then, in MiB.
double emptyWorkspaceResident(benchmark::State& state)
{
    releaseWorkspace();
    sharedWorkspace = new Workspace(false);
    // The released document is freed on the freeing thread: it must be gone
    // before the resident set is read, or the open's peak would be measured
    // from a level that still holds it.
    CObjectReaper::instance().waitUntilIdle();
    malloc_trim(0);
    if (!resetPeak())
        state.SkipWithError("cannot reset the peak resident set size");
    return statusMiB("VmRSS:");
}

// Opens the saved file into an empty document, with nothing else of size in
// memory, and compares the peak growth of the resident set with the bytes
// of the keyframes read. The opened document is the shared one afterwards.
void BM_OpenPeakMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/peak.vel";
    {
        Workspace& w = workspace();
        w.drawn->filePath = file;
        w.drawn->save();
    }
    releaseWorkspace();
    double growth = 0;
    double keyframeMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = emptyWorkspaceResident(state);
        state.ResumeTiming();
        if (!sharedWorkspace->drawn->load(file, true))
            state.SkipWithError("open failed");
        growth = statusMiB("VmHWM:") - before;
        qint64 keyframes = 0;
        for (C2DMesh* object : sharedWorkspace->drawn->getFrame()->meshes)
            for (C2DVertex* v : object->vertices)
                keyframes += v->keyframes.size();
        keyframeMiB = double(keyframes) * sizeof(C2DVertexKeyFrame) / (1024.0 * 1024.0);
    }
    state.counters["keyframes_MiB"] = keyframeMiB;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["ratio"] = growth / keyframeMiB;
}
BENCHMARK(BM_OpenPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opens the saved file into an empty document (the baseline), then opens it
// again over the document it gave, as after a save; reports the peak of the
// resident set during each, above where it stood before the first open
// (`ratio` is the reopen's peak against the open's), and the time of the
// reopen against the open's (`time_ratio`). With argument 1 the reopen
// parks the replaced keyframes as on a computer short of memory; with 0 it
// decides by the memory available here.
void BM_ReopenPeakMemory(benchmark::State& state)
{
    struct Threshold {
        explicit Threshold(bool tight)
        {
            CParkedKeyFrames::ThresholdOverride = tight ? CParkedKeyFrames::MinimumBytes : 0;
        }
        ~Threshold() { CParkedKeyFrames::ThresholdOverride = 0; }
    } threshold(state.range(0) != 0);
    QTemporaryDir dir;
    const QString file = dir.path() + "/reopen.vel";
    {
        Workspace& w = workspace();
        w.drawn->filePath = file;
        w.drawn->save();
    }
    double openPeak = 0, reopenPeak = 0, openMs = 0, reopenMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = emptyWorkspaceResident(state);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!sharedWorkspace->drawn->load(file, true))
            state.SkipWithError("open failed");
        openMs = elapsedMs(timer);
        openPeak = statusMiB("VmHWM:") - before;
        resetPeak();
        timer.restart();
        if (!sharedWorkspace->drawn->load(file, true))
            state.SkipWithError("reopen failed");
        reopenMs = elapsedMs(timer);
        reopenPeak = statusMiB("VmHWM:") - before;
    }
    state.counters["open_peak_MiB"] = openPeak;
    state.counters["reopen_peak_MiB"] = reopenPeak;
    state.counters["ratio"] = reopenPeak / openPeak;
    state.counters["open_ms"] = openMs;
    state.counters["time_ratio"] = reopenMs / openMs;
}
BENCHMARK(BM_ReopenPeakMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UndoSnapshot(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        w.drawn->commit();
        state.PauseTiming();
        w.drawn->clearChanges();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoRestore(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        state.PauseTiming();
        w.drawn->commit();
        state.ResumeTiming();
        w.drawn->rollback();
    }
}
BENCHMARK(BM_UndoRestore)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HundredSnapshots(benchmark::State& state)
{
    Workspace& w = workspace();
    w.drawn->clearChanges();
    double before = statusMiB("VmRSS:");
    double added = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            w.drawn->commit();
        added = statusMiB("VmRSS:") - before;
        state.PauseTiming();
        w.drawn->clearChanges();
        state.ResumeTiming();
    }
    state.counters["document_MiB"] = before;
    state.counters["snapshots_MiB"] = added;
    state.counters["peak_MiB"] = statusMiB("VmHWM:");
}
BENCHMARK(BM_HundredSnapshots)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// A document of `count` textures of an all-zero picture of 8192 x 8192
// (about 1 MB a texture), as the writer stores them.
QByteArray texturesDocument(int count)
{
    QImage picture(8192, 8192, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    picture = QImage();
    Workspace empty(false);
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    empty.drawn->writeBinary(saved);
    QDataStream in(saved.data().mid(5));
    qint64 textures = 0;
    in >> textures;
    const int texturesAt = 5 + 8;
    for (qint64 i = 0; i < textures; ++i) {
        QString name, image;
        bool regular = false;
        in >> name >> image >> regular;
    }
    const int texturesEnd = 5 + int(in.device()->pos());
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << qint64(textures + count);
    out.writeRawData(saved.data().constData() + texturesAt, texturesEnd - texturesAt);
    for (int i = 0; i < count; ++i)
        out << QString("zero%1").arg(i) << QString::fromLatin1(png.toHex()) << false;
    return saved.data().left(5) + block + saved.data().mid(texturesEnd);
}

// A text document of 250 MB: one array of zeros.
QByteArray zerosTextDocument()
{
    QByteArray text(250 << 20, ',');
    for (int i = 0; i < text.size(); i += 2)
        text[i] = '0';
    text.replace(0, 6, "{\"a\":[");
    text.replace(text.size() - 3, 3, "0]}");
    return text;
}

} // namespace

// Argument 0: the file (one texture, ten textures, the text); argument 1:
// the budget (0 that of a machine with 8 GB, 1 none).
void BM_CraftedFilePeak(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const bool budgeted = state.range(1) == 0;
    QTemporaryDir dir;
    const QString file = dir.path() + "/crafted.vel";
    {
        const QByteArray bytes = kind == 2 ? zerosTextDocument() : texturesDocument(kind == 0 ? 1 : 10);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            state.SkipWithError("cannot write the file");
    }
    CMemoryBudget::TestBytes = budgeted ? qint64(4) << 30 : qint64(1) << 50;
    double growth = 0;
    bool opened = false;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = emptyWorkspaceResident(state);
        state.ResumeTiming();
        opened = sharedWorkspace->drawn->load(file, true);
        growth = statusMiB("VmHWM:") - before;
    }
    CMemoryBudget::TestBytes = 0;
    releaseWorkspace();
    const double fileMiB = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["ratio"] = growth / fileMiB;
}
BENCHMARK(BM_CraftedFilePeak)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
