// Writes the AVI reader's seed corpus with our own writer: small files of
// each layout it produces. Run from the repository:
//   make_seed_avi fuzz/corpus/avi
#include <cstdio>
#include <string>

#include "duraro/writer.h"

namespace {

using duraro::AviWriter;
using duraro::fourcc;

// A 4 x 2 NV12 stream (12-byte frames) and, unless `videoOnly`, 8 kHz
// 16-bit stereo audio with a chunk of odd length.
bool writeFilm(const std::string& path, bool openDml, bool videoOnly, bool segments)
{
    AviWriter writer;
    writer.openDML(openDml);
    writer.setFrameCount(0, 12);
    writer.setVideoProperties(0, 4, 2, fourcc("NV12"), 12, 25.0, true);
    if (!videoOnly)
        writer.setAudioProperties(1, 1, 2, 8000, 32000, 16);
    if (segments)
        writer.setSegmentLimits(700, 200);
    if (!writer.open(path.c_str()))
        return false;
    unsigned char frame[12];
    const unsigned char audio[7] = {1, 2, 3, 4, 5, 6, 7};
    for (int n = 0; n < 4; ++n) {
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_avi <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = writeFilm(folder + "/opendml.avi", true, false, false)
                    && writeFilm(folder + "/legacy_index.avi", false, false, false)
                    && writeFilm(folder + "/video_only.avi", true, true, false)
                    && writeFilm(folder + "/segments.avi", true, false, true);
    return ok ? 0 : 1;
}
