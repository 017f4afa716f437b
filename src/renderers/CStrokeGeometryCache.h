#pragma once

#include <QPointF>
#include <QSize>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/CRenderedPolygon.h"
#include "renderers/CPainterRecording.h"

class C2DMesh;
class C2DVertex;

// The tessellated geometry of pen objects (their fill polygon, the lines,
// joints and soft discs of their outline, their stamps) as the painter
// received it, kept per object with everything it was made from, so that a
// repaint of an unchanged object sends the same geometry again instead of
// evaluating its curve and its pens.
//
// An entry is made from a description of the object: every value its
// drawing reads (vertex positions, control points, colours, each vertex's
// pen and texture, the object's flags) and the rendering profile. When the
// description differs, the entry is made again, so any edit, frame change,
// undo or pen change is seen without being announced. The view is kept
// apart: an entry made at one zoom and pan serves the others, moved and
// scaled, as long as the pen draws the same pieces there (see
// `Entry::servesView`). Stamped outlines skip stamps that fall on the
// pixel of the one before, so their entries serve only the view (and the
// stamp before them) they were made for.
//
// The entries together hold at most ByteBudget() bytes. An object that
// finds no room is drawn directly; entries not used in the last two
// repaints make room when it runs out, so the cache follows what the canvas
// draws. Entries leave through the object reaper (CObjectReaper), never
// freed in bulk on the canvas's thread.
class CStrokeGeometryCache
{
public:
    CStrokeGeometryCache() = default;
    ~CStrokeGeometryCache();
    CStrokeGeometryCache(const CStrokeGeometryCache&) = delete;
    CStrokeGeometryCache& operator=(const CStrokeGeometryCache&) = delete;

    struct View {
        float scale = 0;
        float offsetX = 0;
        float offsetY = 0;
        bool operator==(const View& o) const
        {
            return scale == o.scale && offsetX == o.offsetX && offsetY == o.offsetY;
        }
    };

    // What decides whether an entry serves another view.
    struct Traits {
        bool stamped = false;
        float narrowestPen = 0;
    };

    struct Entry {
        Entry() = default;
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        std::vector<quint32> description;
        CPainterRecording recording;
        CRenderedPolygon renderedPolygon;
        View view;
        Traits traits;
        QSize canvasSize;
        QSize backSize;
        QPointF stampBefore;
        QPointF stampAfter;
        bool seedsRandom = false;
        bool valid = false;
        // Bytes counted for it (its estimate until it is made), and the
        // repaint that used it last.
        size_t bytes = 0;
        long long lastPass = 0;

        // Bytes it holds; on the thread that made it, or the canvas's.
        size_t heldBytes() const;
        // Gives back the room its parts grew beyond what they hold.
        void squeeze();

        // The mapping from the entry's view to `view`, or false when the
        // pen would draw other pieces there than it drew at the entry's.
        bool servesView(const View& view, const QSize& canvas, const QSize& back, const QPointF& stamp,
                        CPainterRecording::Mapping* mapping) const;
    };

    // Writes the description of `mesh` as the pen renderer draws it;
    // false when the object's drawing takes random numbers (pens with
    // noise) and so is never kept.
    static bool describe(const C2DMesh* mesh, bool highProfile, std::vector<quint32>& description,
                         Traits& traits);

    // Whether repaints use kept geometry (on by default); tests and
    // benchmarks turn it off to draw every object afresh.
    static bool isEnabled();
    static void setEnabled(bool on);

    // Bytes the entries may hold together: a sixteenth of the memory a
    // document may take on this machine (CPlatform::DocumentMemoryBudgetBytes),
    // at most 256 MiB. Tests set another (0 or less brings the default back).
    static qint64 ByteBudget();
    static void setByteBudget(qint64 bytes);

    // Each repaint of the canvas starts a pass; the entries used in it are
    // the last to make room.
    void beginPass();
    // The object's entry, made empty when it has none and there is room
    // for one; null when there is none (the object is drawn directly).
    Entry* entryFor(const C2DMesh* mesh);
    const Entry* find(const C2DMesh* mesh) const;
    // Counts the entry as used by this pass.
    void noteUse(Entry& entry) { entry.lastPass = pass; }
    // Counts the bytes of an entry just made (canvas's thread); an entry
    // that leaves the cache over its budget goes.
    void noteBuilt(const C2DMesh* mesh, Entry& entry);
    void remove(const C2DMesh* mesh);
    // Drops the entries of every object not in `kept`.
    void retainOnly(const std::vector<C2DMesh*>& kept);
    void clear();
    size_t size() const { return entries.size(); }
    // Bytes the entries hold (with the estimates of those being made).
    qint64 bytes() const { return heldTotal; }

    // Entries destroyed off the object reaper's thread (each one a freeing
    // the canvas's thread did itself), over the whole run.
    static long long entriesFreedInPlace() { return freedInPlace.load(); }

    // Entries made so far (each first use and each remake counts).
    long long builds() const { return buildCount; }
    void countBuild() { ++buildCount; }

private:
    using Entries = std::unordered_map<const C2DMesh*, std::unique_ptr<Entry>>;
    // Frees the entries that left through the reaper.
    void handOver(std::vector<std::unique_ptr<Entry>>&& gone);
    void handOverRetired();
    // Drops the entries no pass used since the one before this.
    void dropUnused();

    Entries entries;
    std::vector<std::unique_ptr<Entry>> retired;
    long long buildCount = 0;
    qint64 heldTotal = 0;
    long long pass = 1;
    bool droppedThisPass = false;
    // An entry was refused, or went for outgrowing the budget: none is
    // made until some make room.
    bool full = false;
    static std::atomic<long long> freedInPlace;
};
