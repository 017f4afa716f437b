#pragma once

#include "duraro/LoggingObject.h"
#include "duraro/writer.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>

// The reading half of duraro: walks the chunks of an AVI file, keeps the
// main header, up to two stream headers, the video and audio formats and an
// index of data chunks per stream, and reads single chunks back by stream
// and number. It reads the files AviWriter writes and the common variants:
// the legacy "idx1" index with offsets absolute or relative to "movi", and
// OpenDML super and standard indexes.
//
// Everything a file declares (sizes, counts, offsets) is bounded by the
// file's own length, so a damaged or hostile file fails cleanly or yields
// fewer entries; it never makes the reader allocate or read beyond it.
namespace duraro {

// The 40-byte bitmap information header of a video stream.
struct duraro_BITMAPINFO
{
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
static_assert(sizeof(duraro_BITMAPINFO) == 40, "the bitmap header is 40 bytes");

// The first 16 bytes of an audio format.
struct duraro_WAVEFORMATEX
{
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
};
static_assert(sizeof(duraro_WAVEFORMATEX) == 16, "the audio format is 16 bytes");

class AviReader : public LoggingObject
{
public:
    // One data chunk. Legacy entries keep the offset stored in "idx1"
    // (pointing at the chunk's header, absolute or relative to "movi");
    // OpenDML entries hold the absolute position of the chunk's data.
    struct _dmlindex
    {
        uint32_t chunkId = 0;
        uint32_t flags = 0;
        int64_t position = 0;
        uint32_t size = 0;
    };

    // The header of a super index chunk ("indx").
    struct _avisuperindex_chunk
    {
        uint32_t fcc = 0;
        uint32_t cb = 0;
        uint16_t wLongsPerEntry = 0;
        uint8_t bIndexSubType = 0;
        uint8_t bIndexType = 0;
        uint32_t nEntriesInUse = 0;
        uint32_t dwChunkId = 0;
        uint32_t dwReserved[3] = {0, 0, 0};
    };

    AviReader();
    ~AviReader() override;

    AviReader(const AviReader&) = delete;
    AviReader& operator=(const AviReader&) = delete;

    // Parses the file (path in UTF-8); true when it parsed and holds at
    // least one "movi" list.
    bool open(const char* path);
    // The same over a stream opened for reading (an in-memory file, for
    // instance), which the reader then owns and closes.
    bool open(std::FILE* stream);
    // False when the stream has a hard error; otherwise closes the file.
    bool close();

    // Reads chunk `frame` of `stream` into `buffer`, which must hold
    // getAllocSize bytes. Answers the bytes read; 0 when the stream has no
    // such chunk; 1, with nothing read, for a chunk of no data.
    unsigned int read_frame(unsigned int frame, unsigned int stream, void* buffer);

    // Getters answer false, leaving their outputs alone, once the stream
    // has a hard error.
    bool getSize(int& width, int& height);
    // 1,000,000 / dwMicroSecPerFrame; a rate below 1 (or none) reads as 1.
    bool getFrameRate(double& rate);
    bool getFormat(unsigned int stream, duraro_BITMAPINFO& format);
    bool getFormat(unsigned int stream, duraro_WAVEFORMATEX& format);
    bool getFrameCount(unsigned int stream, unsigned int& count);
    // biCompression for the video stream, the format tag for another.
    bool getCodec(unsigned int stream, unsigned int& codec);
    // The streams that have an index entry list.
    bool getStreamCount(unsigned int& count);
    // The largest chunk of the stream, raised to the video frame size or
    // the stream's suggested buffer size, and never beyond the file's size.
    bool getAllocSize(unsigned int stream, unsigned int& size);
    bool getStreamType(unsigned int stream, duraro_streamtype_t& type);

private:
    struct MainHeader
    {
        uint32_t fcc = 0;
        uint32_t cb = 0;
        uint32_t dwMicroSecPerFrame = 0;
        uint32_t dwMaxBytesPerSec = 0;
        uint32_t dwPaddingGranularity = 0;
        uint32_t dwFlags = 0;
        uint32_t dwTotalFrames = 0;
        uint32_t dwInitialFrames = 0;
        uint32_t dwStreams = 0;
        uint32_t dwSuggestedBufferSize = 0;
        uint32_t dwWidth = 0;
        uint32_t dwHeight = 0;
        uint32_t dwReserved[4] = {0, 0, 0, 0};
    };
    struct StreamHeader
    {
        uint32_t fcc = 0;
        uint32_t cb = 0;
        uint32_t fccType = 0;
        uint32_t fccHandler = 0;
        uint32_t dwFlags = 0;
        uint16_t wPriority = 0;
        uint16_t wLanguage = 0;
        uint32_t dwInitialFrames = 0;
        uint32_t dwScale = 0;
        uint32_t dwRate = 0;
        uint32_t dwStart = 0;
        uint32_t dwLength = 0;
        uint32_t dwSuggestedBufferSize = 0;
        uint32_t dwQuality = 0;
        uint32_t dwSampleSize = 0;
        int16_t rcFrame[4] = {0, 0, 0, 0};
    };
    // The first 20 bytes of an audio "strf", and the longer records read
    // only when the format tag asks for them (kept as stored).
    struct AudioFormat
    {
        duraro_WAVEFORMATEX format;
        uint16_t cbSize = 0;
        uint16_t extra = 0;
        unsigned char extensible[44] = {};
        unsigned char mpeg1[44] = {};
        unsigned char mpegLayer3[36] = {};
    };
    using ChunkIndex = std::map<unsigned int, std::deque<_dmlindex>>;

    void reset();
    bool parse();
    bool failed() const;
    bool readBytes(void* into, size_t count);
    bool readU32(uint32_t& value);
    bool seekTo(int64_t position);
    int64_t position() const;
    // Moves past a chunk of `size` bytes that starts at `dataStart`; false
    // at the end of the file.
    bool skipChunk(int64_t dataStart, uint32_t size);
    bool readMainHeader();
    bool readStreamHeader();
    void readStreamFormat();
    void readVideoProperties();
    void readLegacyIndex();
    void readSuperIndex(int64_t chunkStart);
    // Adds an entry unless the indexes already hold as many as the file
    // could have chunks.
    bool addEntry(ChunkIndex& index, unsigned int stream, const _dmlindex& entry);
    static int streamNumberOf(uint32_t chunkId);

    std::FILE* _f = nullptr;
    MainHeader mainHeader;
    StreamHeader streamHeaders[2];
    std::map<unsigned int, _avisuperindex_chunk> superIndexes;
    duraro_BITMAPINFO videoFormat;
    AudioFormat audioFormat;
    uint32_t totalFrames = 0;
    ChunkIndex activeIndex;
    ChunkIndex openDmlIndex;
    std::deque<int64_t> moviPositions;
    int videoStream = 0;
    bool offsetMode = false;

    // Parse state.
    int64_t fileSize = 0;
    int streamHeadersRead = 0;
    int currentStream = -1;
    bool currentIsAudio = false;
    int64_t lastListPosition = -1;
    uint32_t lastListSize = 0;
    uint64_t entriesRead = 0;
};

} // namespace duraro

// The C interface over an opaque handle.
void* avireader_create();
void avireader_destroy(void* handle);
bool avireader_open(void* handle, const char* path);
bool avireader_close(void* handle);
unsigned int avireader_read_frame(void* handle, unsigned int frame, unsigned int stream, void* buffer);
bool avireader_get_size(void* handle, int* width, int* height);
bool avireader_get_vrate(void* handle, double* rate);
bool avireader_get_frame_count(void* handle, unsigned int stream, unsigned int* count);
bool avireader_get_codec(void* handle, unsigned int stream, unsigned int* codec);
bool avireader_get_alloc_size(void* handle, unsigned int stream, unsigned int* size);
bool avireader_get_vformat(void* handle, unsigned int stream, duraro::duraro_BITMAPINFO* format);
bool avireader_get_aformat(void* handle, unsigned int stream, duraro::duraro_WAVEFORMATEX* format);
bool avireader_get_stream_type(void* handle, unsigned int stream, duraro::duraro_streamtype_t* type);
bool avireader_get_stream_count(void* handle, unsigned int* count);
