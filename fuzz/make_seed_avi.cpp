// Writes the AVI reader's seed corpus with our own writer: small files of
// each layout it produces, and films of many chunks in both index kinds (the
// legacy index of the first segment and the OpenDML indexes). Run from the
// repository:
//   make_seed_avi fuzz/corpus/avi
//   make_seed_avi <folder> --large      the larger films scripts/fuzz.sh uses
#include <algorithm>
#include <cstdio>
#include <string>

#include "duraro/writer.h"

namespace {

using duraro::AviWriter;
using duraro::fourcc;

// A 4 x 2 NV12 stream (12-byte frames) and, unless `videoOnly`, 8 kHz
// 16-bit stereo audio with a chunk of odd length.
bool writeFilm(const std::string& path, bool openDml, bool videoOnly, bool segments, int frames = 4,
               unsigned int segmentBytes = 700)
{
    AviWriter writer;
    writer.openDML(openDml);
    // Room for every chunk (the small films keep their one reserve).
    writer.setFrameCount(0, unsigned(std::max(12, 2 * frames)));
    writer.setVideoProperties(0, 4, 2, fourcc("NV12"), 12, 25.0, true);
    if (!videoOnly)
        writer.setAudioProperties(1, 1, 2, 8000, 32000, 16);
    if (segments)
        writer.setSegmentLimits(segmentBytes, segmentBytes / 3);
    if (!writer.open(path.c_str()))
        return false;
    unsigned char frame[12];
    const unsigned char audio[7] = {1, 2, 3, 4, 5, 6, 7};
    for (int n = 0; n < frames; ++n) {
        for (int i = 0; i < 12; ++i)
            frame[i] = static_cast<unsigned char>(16 * n + i);
        if (!writer.write_frame(0, frame))
            return false;
        if (!videoOnly && !writer.write_data(1, audio, n == 1 ? 7 : 4))
            return false;
    }
    return writer.close();
}

} // namespace

int main(int argc, char** argv)
{
    const bool large = argc == 3 && std::string(argv[2]) == "--large";
    if (argc != 2 && !large) {
        std::fprintf(stderr, "usage: make_seed_avi <folder> [--large]\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (large) {
        // About 1.5 MB each: 20,000 frames with their sound, in one segment
        // with both index kinds, and in many segments.
        return writeFilm(folder + "/long_one_segment.avi", true, false, false, 20000) &&
                       writeFilm(folder + "/long_many_segments.avi", true, false, true, 20000, 60000)
                   ? 0
                   : 1;
    }
    // The small films, and 1,800 frames with their sound (some 100 KB): a
    // legacy index over the first segment and OpenDML indexes over all six.
    const bool ok = writeFilm(folder + "/opendml.avi", true, false, false)
                    && writeFilm(folder + "/legacy_index.avi", false, false, false)
                    && writeFilm(folder + "/video_only.avi", true, true, false)
                    && writeFilm(folder + "/segments.avi", true, false, true)
                    && writeFilm(folder + "/many_chunks.avi", true, false, true, 1800, 30000);
    return ok ? 0 : 1;
}
