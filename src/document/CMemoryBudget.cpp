#include "document/CMemoryBudget.h"

#include <QCoreApplication>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DMeshAttributes.h"
#include "model/C2DMeshLinks.h"
#include "model/C2DVertex.h"
#include "model/C2DVertexKeyFrame.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "platform/CMemoryWeights.h"
#include "platform/CPlatform.h"

namespace {

// What the heap gives for one block of `bytes`: the allocator adds a header
// and rounds up to 16 bytes.
qint64 blockBytes(size_t bytes)
{
    return qint64((bytes + 8 + 15) / 16 * 16);
}

// What a record from its pool costs (objects, vertices, pens): its size.
template <class Record>
qint64 recordBytes()
{
    return qint64(Record::recordPool().blockSize());
}

} // namespace

qint64 CMemoryBudget::TestBytes = 0;

qint64 CMemoryBudget::Bytes()
{
    return TestBytes > 0 ? TestBytes : CPlatform::DocumentMemoryBudgetBytes(qint64(2) << 30);
}

qint64 CMemoryBudget::UndoHistoryShare(qint64 budget)
{
    // A document at its largest then keeps its history within a quarter
    // more memory, and a drawing of a tenth of the budget still keeps two
    // or three full steps.
    return budget / 4;
}

qint64 CMemoryBudget::CanvasDrawingShare(qint64 budget)
{
    // The geometry of some twenty thousand strokes of a few segments at most:
    // enough for what a view shows, while a drawing of a million objects
    // keeps the rest of its geometry out and draws it directly.
    return std::min(budget / 16, qint64(256) << 20);
}

qint64 CMemoryBudget::WindowShare(qint64 budget)
{
    return std::min(budget / 8, qint64(512) << 20);
}

qint64 CMemoryBudget::ContentShare(qint64 budget)
{
    return std::max<qint64>(0, budget - UndoHistoryShare(budget) - CanvasDrawingShare(budget) - WindowShare(budget));
}

qint64 CMemoryBudget::ObjectBytes(const std::vector<C2DMesh*>& objects, const std::vector<C2DMesh*>& groups)
{
    const qint64 pointerList = qint64(sizeof(void*));
    qint64 bytes = blockBytes(sizeof(C2DMesh*) * objects.capacity()) + blockBytes(sizeof(C2DMesh*) * groups.capacity());
    for (const C2DMesh* object : objects) {
        if (!object)
            continue;
        bytes += recordBytes<C2DMesh>() + blockBytes(size_t(pointerList) * object->vertices.capacity());
        // Its settings block: objects of the renderers and the readers
        // take their own colours.
        bytes += recordBytes<C2DMeshAttributes>();
        // Handles and brushes live in the object's links block, made only
        // for objects that have some.
        const std::vector<C2DMesh*>& handles = object->dummies();
        const std::vector<C2DMesh*>& brushes = object->brushes();
        if (!handles.empty() || !brushes.empty())
            bytes += recordBytes<C2DMeshLinks>();
        if (!handles.empty())
            bytes += blockBytes(size_t(pointerList) * handles.capacity());
        if (!brushes.empty())
            bytes += blockBytes(size_t(pointerList) * brushes.capacity());
        // The vertices of an object have each a pen or none (handle
        // objects): the first says which, without visiting every vertex.
        const C2DVertex* first = object->vertices.empty() ? nullptr : object->vertices.front();
        const qint64 vertex = recordBytes<C2DVertex>() + (first && first->pen ? recordBytes<CPen>() : 0);
        bytes += vertex * qint64(object->vertices.size());
    }
    for (const C2DMesh* group : groups)
        if (group)
            bytes += recordBytes<C2DMesh>() + blockBytes(size_t(pointerList) * group->vertices.capacity());
    return bytes;
}

static_assert(CMemoryWeights::bytes(CMemoryWeights::KeyFrame) >= qint64(sizeof(C2DVertexKeyFrame)),
              "a keyframe in a block weighs at least its record");

qint64 CMemoryBudget::KeyFrameBytes(qint64 keyFrames)
{
    return CMemoryWeights::of(CMemoryWeights::KeyFrame, keyFrames);
}

qint64 CMemoryBudget::TextureBytes(qint64 width, qint64 height)
{
    return width > 0 && height > 0 ? CMemoryWeights::of(CMemoryWeights::TexturePixel, width * height) : 0;
}

qint64 CMemoryBudget::ObjectsWithKeyFramesBytes(const std::vector<C2DMesh*>& objects,
                                                const std::vector<C2DMesh*>& groups)
{
    qint64 keyFrames = 0;
    for (const C2DMesh* object : objects)
        if (object)
            for (const C2DVertex* v : object->vertices)
                if (v->keyframes.hasBlock()) // the other forms live inside the vertex
                    keyFrames += v->keyframes.size();
    return ObjectBytes(objects, groups) + KeyFrameBytes(keyFrames);
}

qint64 CMemoryBudget::DocumentBytes(const CDrawn& drawn)
{
    const CFrame* frame = drawn.getFrame();
    qint64 bytes = ObjectsWithKeyFramesBytes(frame ? frame->meshes : std::vector<C2DMesh*>(), drawn.groups);
    for (const CTexture* texture : drawn.textures)
        if (texture)
            bytes += TextureBytes(texture->width(), texture->height());
    return bytes;
}

CMemoryBudget::CMemoryBudget(const CDrawn* drawn, bool replacing)
    : budget(Bytes()), heldBytes(drawn && !replacing ? DocumentBytes(*drawn) : 0)
{
}

QString CMemoryBudget::refusal(const QString& what, qint64 bytes) const
{
    // The figures add up: what the budget holds is what is kept for the
    // undo history and the screen, what the open document takes (rounded
    // up) and what is left.
    const qint64 mib = qint64(1) << 20;
    const qint64 needed = (bytes + mib - 1) / mib;
    const qint64 total = budget / mib;
    const qint64 kept = (budget - ContentShare(budget)) / mib;
    const qint64 taken = std::min((heldBytes + mib - 1) / mib, total - kept);
    const qint64 left = total - kept - taken;
    QString why = QCoreApplication::translate("CMemoryBudget",
                                              "%1 would need about %L2 MB of memory; this computer's memory holds "
                                              "%L3 MB for one document, of which ")
                      .arg(what)
                      .arg(needed)
                      .arg(total);
    if (heldBytes > 0)
        why += QCoreApplication::translate("CMemoryBudget", "the open document already takes %L1 MB and ").arg(taken);
    why += QCoreApplication::translate("CMemoryBudget", "%L1 MB are kept for the undo history and for drawing it on "
                                                        "screen: %L2 MB are left for it.")
               .arg(kept)
               .arg(left);
    return why;
}
