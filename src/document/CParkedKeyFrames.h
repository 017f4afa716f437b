#pragma once

#include <QVector>

#include <cstddef>
#include <vector>

#include "model/C2DVertexKeyFrameArray.h"

class C2DMesh;

// The keyframe arrays of an open document put aside, compressed in memory,
// while a file is read to replace it: the document keeps every object and
// vertex, but its largest part no longer needs room beside the document
// being read, so reopening a large document costs no more memory than
// opening it. restore() puts the arrays back as they were (the read
// failed); otherwise they are dropped with the objects.
//
// Arrays shared by several holders (the document and its undo snapshots)
// are parked once and shared again when restored.
class CParkedKeyFrames
{
public:
    // Documents whose keyframes take less than this are left alone: the
    // room they need beside the new document is not worth the time.
    static constexpr std::size_t MinimumBytes = std::size_t(64) << 20;
    // Parking takes about as long as compressing the keyframes, which is
    // more than reading the new file; it is worth it only when holding the
    // keyframes twice could run the computer short: when they take more than
    // a quarter of the memory available now (never less than MinimumBytes).
    // A value set here is used instead (tests); 0 decides by the memory.
    static std::size_t ThresholdOverride;
    static std::size_t ThresholdBytes();

    // Parks the keyframes of the vertices of these objects (the document's
    // and its snapshots'), when they take at least MinimumBytes. Nothing is
    // parked when memory runs out for the compressed copies.
    explicit CParkedKeyFrames(const std::vector<C2DMesh*>& objects, std::size_t minimumBytes = MinimumBytes);
    ~CParkedKeyFrames();

    CParkedKeyFrames(const CParkedKeyFrames&) = delete;
    CParkedKeyFrames& operator=(const CParkedKeyFrames&) = delete;

    // Gives every parked holder its keyframes back, unchanged.
    void restore();
    // The keyframes parked (each shared array counted once).
    qint64 parkedKeyFrames() const;

private:
    struct Parked {
        std::vector<C2DVertexKeyFrameArray*> holders;
        int count = 0;
        std::vector<unsigned char> packed;
    };
    std::vector<Parked> parked;
};
