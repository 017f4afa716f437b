#pragma once

#include "duraro/LoggingObject.h"

#include <QFile>
#include <QtGlobal>
#include <map>
#include <string>
#include <vector>

// duraro: our own small AVI library. The writer produces RIFF AVI files with
// OpenDML extensions (super indexes, standard index chunks, the extended
// header and "AVIX" segments past the first gigabyte) and the legacy "idx1"
// index of the first segment; header fields known only at the end are
// reserved at open and patched at close.
namespace duraro {

enum duraro_streamtype_t : int {
    DURARO_STREAM_UNKNOWN = 0,
    DURARO_STREAM_VIDEO = 1,
    DURARO_STREAM_AUDIO = 2
};

// Greatest common divisor by Euclid's algorithm; b must not be 0.
int gcd(int a, int b);
// Reduces a/b: false when either is 0.
bool cancel(int a, int b, int& outA, int& outB);
// The chunk id of a stream: its number (capped at 99) as two digits followed
// by the first two characters of `suffix` ("00dc", "01wb").
std::string generate_fcc(const std::string& suffix, unsigned char stream);
// Packs four characters into a FOURCC as stored in the file.
quint32 fourcc(const char* text);

class AviWriter : public LoggingObject
{
public:
    AviWriter();
    ~AviWriter() override;

    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Before open: the OpenDML extension (on by default).
    bool openDML(bool on);
    // Before open: how many chunks the file may hold, all streams together
    // (0 with OpenDML: 261632).
    bool setFrameCount(unsigned char stream, unsigned int count);
    // Makes `stream` a video stream. May be repeated after open without
    // resetting the header (a growing Motion JPEG frame size); the values
    // written at close are the latest ones. Frame rates below 1 count as 1.
    bool setVideoProperties(unsigned char stream, int width, int height, unsigned int codec,
                            unsigned int frameSize, double frameRate, bool resetHeader);
    // Makes `stream` a PCM audio stream.
    bool setAudioProperties(unsigned char stream, short formatTag, signed char channels,
                            unsigned int sampleRate, unsigned int averageBytesPerSecond,
                            unsigned short bitsPerSample);

    // Creates the file (path in UTF-8) and writes the header. Refused when no
    // stream is set up, the streams are not numbered 0..n-1, a stream kind
    // is set up twice, OpenDML is off without a chunk limit, a file is open
    // already or the file cannot be created.
    bool open(const char* path);
    // Appends one chunk to `stream`. Refused when the file failed, the chunk
    // limit is reached, the stream was not set up, or its indexes have no
    // room left.
    bool write_data(unsigned char stream, const void* data, unsigned int length);
    // write_data with the video format's frame size.
    bool write_frame(unsigned char stream, const void* data);
    // Writes the indexes, patches the header and closes the file; false when
    // no file is open or a write failed.
    bool close();
    // The system's error number of the first write that failed since the
    // file was opened (0 when none failed, or the system gave none).
    int getSystemError() const { return systemError; }
    // Restores the header records to their defaults.
    void reset();

    // The size at which a segment ends (1,000,000,000 bytes for the first,
    // 4,000,000,000 for later ones); smaller limits exercise the segments in
    // tests.
    void setSegmentLimits(quint64 first, quint64 later);

    // A standard index chunk holds at most this many entries.
    static constexpr int StandardIndexEntries = 2043;

private:
    struct MainHeader
    {
        quint32 microSecPerFrame = 0;
        quint32 maxBytesPerSec = 0;
        quint32 flags = 0x110;
        quint32 streams = 0;
        quint32 suggestedBufferSize = 0;
        quint32 width = 0;
        quint32 height = 0;
    };
    struct StreamHeader
    {
        quint32 type = 0;
        quint32 handler = 0;
        quint32 scale = 0;
        quint32 rate = 0;
        quint32 suggestedBufferSize = 0;
        quint32 quality = 0;
        quint32 sampleSize = 0;
        qint16 right = 0;
        qint16 bottom = 0;
    };
    struct VideoFormat
    {
        qint32 width = 0;
        qint32 height = 0;
        quint32 compression = 0;
        quint32 sizeImage = 0;
    };
    struct AudioFormat
    {
        quint16 formatTag = 0;
        quint16 channels = 0;
        quint32 samplesPerSec = 0;
        quint32 avgBytesPerSec = 0;
        quint16 blockAlign = 0;
        quint16 bitsPerSample = 0;
        quint32 channelMask = 0;
    };
    struct StandardIndex
    {
        quint64 baseOffset = 0;
        std::vector<std::pair<quint32, quint32>> entries; // offset, size
    };
    struct Stream
    {
        duraro_streamtype_t type = DURARO_STREAM_UNKNOWN;
        StreamHeader header;
        VideoFormat video;
        AudioFormat audio;
        qint64 strhPos = 0;
        qint64 strfPos = 0;
        qint64 indxPos = 0;
        std::vector<StandardIndex> indexes;
        quint64 chunks = 0;
        quint64 bytes = 0;
    };
    struct LegacyEntry
    {
        quint32 chunkId;
        quint32 offset;
        quint32 size;
    };

    bool finish_old();
    bool finish_avix();
    bool failed() const;
    void noteWriteFailure();
    QByteArray streamHeaderBytes(const Stream& stream) const;
    QByteArray videoFormatBytes(const Stream& stream) const;
    QByteArray mainHeaderBytes() const;
    void patch32(qint64 position, quint32 value);
    bool startSegment();

    QFile file;
    bool isOpen = false;
    bool writeFailed = false;
    int systemError = 0;
    qint64 riffSizePos = 0;
    qint64 moviSizePos = 0;
    qint64 dmlhPos = 0;
    qint64 firstMoviFccPos = 0;
    qint64 avihPos = 0;
    std::map<int, Stream> streams;
    std::vector<LegacyEntry> legacyIndex;
    MainHeader mainHeader;
    bool isOpenDML = true;
    int videoStream = -1;
    quint32 chunkLimit = 0;
    quint32 superIndexEntries = 0;
    quint32 segment = 0;
    quint64 segmentSize = 0;
    quint64 chunksWritten = 0;
    quint64 videoFrames = 0;
    quint64 firstSegmentLimit = 1000000000ull;
    quint64 laterSegmentLimit = 4000000000ull;
    quint64 segmentLimit = 1000000000ull;
};

} // namespace duraro

// The C interface over an opaque handle.
void* aviwriter_create();
void aviwriter_destroy(void* handle);
bool aviwriter_open(void* handle, const char* path);
bool aviwriter_close(void* handle);
int aviwriter_system_error(void* handle);
bool aviwriter_write_frame(void* handle, unsigned char stream, const void* data);
bool aviwriter_write_chunk(void* handle, unsigned char stream, const void* data, unsigned int length);
bool aviwriter_set_video_props(void* handle, unsigned char stream, int width, int height,
                               unsigned int codec, unsigned int frameSize, double frameRate,
                               bool resetHeader);
bool aviwriter_set_audio_props(void* handle, unsigned char stream, short formatTag,
                               signed char channels, unsigned int sampleRate,
                               unsigned int averageBytesPerSecond, unsigned short bitsPerSample);
bool aviwriter_set_frame_count(void* handle, unsigned char stream, unsigned int count);
bool aviwriter_openDML(void* handle, int on);
void duraro_version(int* major, int* minor, int* patch, const char** text);
