#pragma once

#include <cstddef>

struct C2DVertexKeyFrame;

// One keyframe as the document file stores it from format version 9 on, the
// records inside every compressed keyframe block: byte for byte what a data
// stream writes (each float as a big-endian double, the absent flag as one
// byte), coded by hand because that is many times faster than one stream
// call per field.
class CKeyFrameRecord
{
public:
    CKeyFrameRecord() = delete;

    static constexpr int Size = 9 * 8 + 1;

    // Writes `count` records, Size bytes each, from `keyframes` to `out`.
    static void Encode(const C2DVertexKeyFrame* keyframes, int count, char* out);
    // Reads `count` records from `in` into `keyframes`.
    static void Decode(const char* in, int count, C2DVertexKeyFrame* keyframes);

    // Worker threads for coding the blocks of one document: the processors
    // the process may use, at most 8.
    static int WorkerCount();
};
