#pragma once

// One input through the AVI reader: the parse, every getter of both streams
// and a read of the first chunks of each, into a buffer of the size the
// reader asks for. Shared by the libFuzzer target and the test that replays
// the corpus; nothing may crash, hang, read past a buffer or allocate
// hugely.

#include <cstddef>
#include <cstdio>
#include <vector>

#include "duraro/reader.h"

// True when the input opened as an AVI file; `entries` (when given) gets
// the number of index entries of its streams.
inline bool exerciseAviInput(const void* data, size_t size, unsigned int* entries = nullptr)
{
    // fmemopen refuses an empty buffer; an empty file is no AVI file either.
    std::FILE* stream = size > 0 ? fmemopen(const_cast<void*>(data), size, "rb") : nullptr;
    duraro::AviReader reader;
    const bool opened = reader.open(stream);
    int width = 0;
    int height = 0;
    double rate = 0;
    unsigned int streams = 0;
    reader.getSize(width, height);
    reader.getFrameRate(rate);
    reader.getStreamCount(streams);
    unsigned int total = 0;
    for (unsigned int s = 0; s < 2; ++s) {
        unsigned int count = 0;
        unsigned int codec = 0;
        unsigned int alloc = 0;
        duraro::duraro_streamtype_t type = duraro::DURARO_STREAM_UNKNOWN;
        duraro::duraro_BITMAPINFO video;
        duraro::duraro_WAVEFORMATEX audio;
        reader.getFrameCount(s, count);
        reader.getCodec(s, codec);
        reader.getAllocSize(s, alloc);
        reader.getStreamType(s, type);
        reader.getFormat(s, video);
        reader.getFormat(s, audio);
        total += count;
        std::vector<unsigned char> buffer(size_t(alloc) + 1);
        // A few chunks of each stream, and one past the end.
        for (unsigned int frame = 0; frame < count && frame < 16; ++frame)
            reader.read_frame(frame, s, buffer.data());
        reader.read_frame(count, s, buffer.data());
    }
    std::string message;
    while (reader.getNextMessage(message)) {
    }
    reader.close();
    if (entries)
        *entries = total;
    return opened;
}
