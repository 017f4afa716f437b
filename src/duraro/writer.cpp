/*
 * Writes an AVI file in one forward pass and goes back to fill in what is known only at the end.
 * Streams are described first with the property setters, then open lays down all headers with
 * placeholder sizes and remembers their offsets. write_data appends chunks, indexes each one in
 * memory and begins a new RIFF segment when the current one nears its limit. close writes the
 * collected indexes and patches the counts and sizes. A write failure is sticky: later writes are
 * refused and close leaves the headers unpatched. The free functions at the end expose the same
 * calls over an opaque handle.
 */
#include "duraro/writer.h"

#include <QtEndian>
#include <cerrno>
#include <cstdio>

namespace duraro {

namespace {

// Counts the payload bytes in front of the entries: 2+1+1+4+4 and then 12 more. Super and standard
// index chunks share this size, so both use the constant.
constexpr quint32 RiffSizeOfStandardIndexHeader = 24;
// Equals 128 super index entries times 2044 chunks, so the two defaults must change together.
constexpr quint32 DefaultChunkLimit = 261632;
constexpr quint32 DefaultSuperIndexEntries = 128;

// Little-endian record builder.
class Bytes
{
public:
    Bytes& u8(quint8 v) { data.append(char(v)); return *this; }
    Bytes& u16(quint16 v) { char b[2]; qToLittleEndian(v, b); data.append(b, 2); return *this; }
    Bytes& u32(quint32 v) { char b[4]; qToLittleEndian(v, b); data.append(b, 4); return *this; }
    Bytes& u64(quint64 v) { char b[8]; qToLittleEndian(v, b); data.append(b, 8); return *this; }
    // Copies exactly four bytes, so the text must have at least four characters.
    Bytes& fcc(const char* text) { data.append(text, 4); return *this; }
    Bytes& zeros(int count) { data.append(QByteArray(count, '\0')); return *this; }
    QByteArray data;
};

quint32 fccOf(const std::string& text)
{
    return fourcc(text.c_str());
}

} // namespace

// Euclid's algorithm. When one argument is zero the other is returned, which is why cancel rejects
// zeros before dividing.
int gcd(int a, int b)
{
    if (a < b)
        std::swap(a, b);
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Reduces a/b to lowest terms: 29970 and 1000 share 10 and give 2997/100. With a zero on either
// side it answers false and leaves the outputs alone.
bool cancel(int a, int b, int& outA, int& outB)
{
    if (a == 0 || b == 0)
        return false;
    const int g = gcd(a, b);
    outA = a / g;
    outB = b / g;
    return true;
}

// Builds the chunk id from a two-digit stream number and two suffix characters: stream 3 with "dc"
// gives "03dc". Numbers above 99 are written as 99 to keep the id at four characters, and a short
// suffix is padded with blanks.
std::string generate_fcc(const std::string& suffix, unsigned char stream)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02i", stream > 99 ? 99 : int(stream));
    std::string id(text);
    id += suffix.substr(0, 2);
    id.resize(4, ' ');
    return id;
}

quint32 fourcc(const char* text)
{
    // The first character lands in the lowest byte, so writing the value little-endian restores
    // the text order. The quint8 casts stop characters above 127 from sign-extending into the
    // other bytes.
    return quint32(quint8(text[0])) | quint32(quint8(text[1])) << 8 | quint32(quint8(text[2])) << 16
           | quint32(quint8(text[3])) << 24;
}

AviWriter::AviWriter() = default;

// An open file is finalised here too; after an explicit close the call finds nothing open and does
// nothing.
AviWriter::~AviWriter()
{
    close();
}

// The mode decides what open reserves in the header, so a change while a file is open is ignored,
// although the answer is still true.
bool AviWriter::openDML(bool on)
{
    if (!isOpen)
        isOpenDML = on;
    return true;
}

// The stream argument is not used: the count limits the chunks of all streams together. Without
// OpenDML it must be set before open, which refuses a limit of zero.
bool AviWriter::setFrameCount(unsigned char, unsigned int count)
{
    if (!isOpen)
        chunkLimit = count;
    return true;
}

void AviWriter::setSegmentLimits(quint64 first, quint64 later)
{
    firstSegmentLimit = first;
    laterSegmentLimit = later;
    // The limit in force changes at once, so the call also works in the middle of a file.
    segmentLimit = segment == 0 ? first : later;
}

bool AviWriter::setVideoProperties(unsigned char stream, int width, int height, unsigned int codec,
                                   unsigned int frameSize, double frameRate, bool resetHeader)
{
    // Written as a negation so that NaN, which fails every comparison, also becomes 1.
    if (!(frameRate >= 1.0))
        frameRate = 1.0;
    Stream& s = streams[stream];
    if (resetHeader)
        s.header = StreamHeader();
    s.type = DURARO_STREAM_VIDEO;
    s.header.type = fourcc("vids");
    s.header.handler = codec;
    s.header.quality = 0xFFFFFFFFu;
    // The rate is kept to three decimals as a fraction: 23.976 becomes 23976/1000, which cancel
    // reduces to rate 2997 over scale 125.
    const int n = int(frameRate * 1000.0 + 0.5);
    int rate = 0;
    int scale = 0;
    if (cancel(n, 1000, rate, scale)) {
        s.header.rate = quint32(rate);
        s.header.scale = quint32(scale);
    } else {
        s.header.scale = 1;
        s.header.rate = quint32(frameRate + 0.5);
    }
    s.header.suggestedBufferSize = frameSize;
    s.header.right = qint16(width);
    s.header.bottom = qint16(height);
    s.video.width = width;
    s.video.height = height;
    s.video.compression = codec;
    s.video.sizeImage = frameSize;

    // Rounded to whole microseconds: 25 frames per second gives 40000.
    mainHeader.microSecPerFrame = quint32(1000000.0 / frameRate + 0.5);
    mainHeader.maxBytesPerSec = frameSize * quint32(frameRate + 0.5);
    mainHeader.suggestedBufferSize = frameSize;
    mainHeader.width = quint32(width);
    mainHeader.height = quint32(height);
    videoStream = stream;
    return true;
}

bool AviWriter::setAudioProperties(unsigned char stream, short formatTag, signed char channels,
                                   unsigned int sampleRate, unsigned int averageBytesPerSecond,
                                   unsigned short bitsPerSample)
{
    Stream& s = streams[stream];
    s.type = DURARO_STREAM_AUDIO;
    const int channelCount = channels > 0 ? channels : 0;
    s.audio.formatTag = quint16(formatTag);
    s.audio.channels = quint16(channelCount);
    s.audio.samplesPerSec = sampleRate;
    s.audio.avgBytesPerSec = averageBytesPerSecond;
    // Bits are rounded up to whole bytes per sample: two channels of 12 bits take 2 * 2 = 4 bytes.
    // streamHeaderBytes divides by this value to get the audio length.
    s.audio.blockAlign = quint16(channelCount * ((bitsPerSample + 7) / 8));
    s.audio.bitsPerSample = bitsPerSample;
    // Sets one bit per channel from the lowest up: 2 channels give 3, 6 give 63. From 32 channels
    // on the shift would exceed the 32-bit type, so the mask is 0.
    s.audio.channelMask = channelCount > 0 && channelCount < 32 ? (1u << channelCount) - 1 : 0;
    s.header = StreamHeader();
    s.header.type = fourcc("auds");
    s.header.scale = 1;
    s.header.rate = sampleRate;
    s.header.sampleSize = s.audio.blockAlign;
    s.header.suggestedBufferSize = averageBytesPerSecond * quint32(channelCount);
    return true;
}

// Clears the main header and the formats but keeps each stream's entry, type and stream header.
// close calls it last, after these values have gone to the file.
void AviWriter::reset()
{
    mainHeader = MainHeader();
    for (auto& entry : streams) {
        entry.second.video = VideoFormat();
        entry.second.audio = AudioFormat();
    }
}

void AviWriter::noteWriteFailure()
{
    // Only the first failure stores errno, so follow-up errors do not hide the original cause.
    if (!writeFailed && systemError == 0)
        systemError = errno;
    writeFailed = true;
}

// Joins the writer's own sticky flag with the file's error state, since a short write or failed
// seek is recorded through the flag.
bool AviWriter::failed() const
{
    return writeFailed || file.error() != QFileDevice::NoError;
}

// Produces 64 bytes whatever the values are: 8 of chunk header and 56 of payload. close depends on
// this to overwrite the block written by open.
QByteArray AviWriter::mainHeaderBytes() const
{
    Bytes b;
    b.fcc("avih").u32(56);
    b.u32(mainHeader.microSecPerFrame).u32(mainHeader.maxBytesPerSec).u32(0).u32(mainHeader.flags);
    b.u32(quint32(qMin<quint64>(videoFrames, 0xFFFFFFFFu))).u32(0).u32(mainHeader.streams);
    b.u32(mainHeader.suggestedBufferSize).u32(mainHeader.width).u32(mainHeader.height).zeros(16);
    return b.data;
}

QByteArray AviWriter::streamHeaderBytes(const Stream& s) const
{
    // Video length counts chunks, audio length counts sample blocks: 17640 bytes at a block size
    // of 4 give 4410. A block size of zero yields 0 instead of a division by zero.
    quint64 length = s.chunks;
    if (s.type == DURARO_STREAM_AUDIO)
        length = s.audio.blockAlign ? s.bytes / s.audio.blockAlign : 0;
    Bytes b;
    b.fcc("strh").u32(56);
    b.u32(s.header.type).u32(s.header.handler).u32(0).u16(0).u16(0).u32(0);
    b.u32(s.header.scale).u32(s.header.rate).u32(0).u32(quint32(qMin<quint64>(length, 0xFFFFFFFFu)));
    b.u32(s.header.suggestedBufferSize).u32(s.header.quality).u32(s.header.sampleSize);
    b.u16(0).u16(0).u16(quint16(s.header.right)).u16(quint16(s.header.bottom));
    return b.data;
}

// Like the stream header, this has a constant size so that close can rewrite it in place.
QByteArray AviWriter::videoFormatBytes(const Stream& s) const
{
    Bytes b;
    b.fcc("strf").u32(40);
    b.u32(40).u32(quint32(s.video.width)).u32(quint32(s.video.height)).u16(1).u16(24);
    b.u32(s.video.compression).u32(s.video.sizeImage).zeros(16);
    return b.data;
}

void AviWriter::patch32(qint64 position, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    // The write position is restored afterwards because callers go on appending; finish_old writes
    // its index right after a patch.
    const qint64 end = file.pos();
    if (!file.seek(position) || file.write(bytes, 4) != 4)
        noteWriteFailure();
    if (!file.seek(end))
        noteWriteFailure();
}

bool AviWriter::open(const char* path)
{
    if (isOpen || streams.empty() || !path)
        return false;
    // A plain AVI needs an explicit chunk limit; OpenDML falls back to a default below.
    if (!isOpenDML && chunkLimit == 0)
        return false;
    int expected = 0;
    int videoStreams = 0;
    for (const auto& entry : streams) {
        // Stream numbers must run from 0 without gaps, because the position of a stream's header
        // in the file is its number. Streams 0 and 2 alone are refused.
        if (entry.first != expected++ || entry.second.type == DURARO_STREAM_UNKNOWN)
            return false;
        if (entry.second.type == DURARO_STREAM_VIDEO)
            ++videoStreams;
    }
    if (videoStreams > 1)
        return false;

    if (isOpenDML) {
        if (chunkLimit == 0) {
            chunkLimit = DefaultChunkLimit;
            superIndexEntries = DefaultSuperIndexEntries;
        } else {
            // Rounds up to one super index entry per 2044 chunks: a limit of 5000 gives 3.
            superIndexEntries = (chunkLimit + 2043) / 2044;
        }
    }

    file.setFileName(QString::fromUtf8(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        log("cannot create " + std::string(path));
        return false;
    }
    isOpen = true;
    writeFailed = false;
    systemError = 0;
    mainHeader.streams = quint32(streams.size());

    // The whole header is built in memory and written at file offset 0, so every position taken
    // from the buffer size below is also the final file offset.
    Bytes b;
    b.fcc("RIFF");
    riffSizePos = b.data.size();
    b.u32(0).fcc("AVI ").fcc("LIST");
    const qint64 hdrlSizePos = b.data.size();
    b.u32(0).fcc("hdrl");
    avihPos = b.data.size();
    b.data.append(mainHeaderBytes());

    for (auto& entry : streams) {
        Stream& s = entry.second;
        const bool video = s.type == DURARO_STREAM_VIDEO;
        b.fcc("LIST");
        const qint64 strlSizePos = b.data.size();
        b.u32(0).fcc("strl");
        s.strhPos = b.data.size();
        b.data.append(streamHeaderBytes(s));
        if (video) {
            s.strfPos = b.data.size();
            b.data.append(videoFormatBytes(s));
        } else {
            // Only the video format's position is kept for close. The audio format is written once
            // here, so later changes to the audio properties reach the stream header but not this
            // record.
            static const quint8 pcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                               0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            b.fcc("strf").u32(44);
            b.u16(s.audio.formatTag).u16(s.audio.channels).u32(s.audio.samplesPerSec);
            b.u32(s.audio.avgBytesPerSec).u16(s.audio.blockAlign).u16(s.audio.bitsPerSample);
            b.u16(24).u16(0).u16(s.audio.blockAlign).u16(0).u32(s.audio.channelMask);
            b.data.append(reinterpret_cast<const char*>(pcmGuid), 16);
        }
        if (isOpenDML) {
            s.indxPos = b.data.size();
            // Reserves the full super index now, because nothing can be inserted once chunks
            // follow. With 128 entries the payload is 16 * 128 + 24 = 2072 bytes, zeroed until
            // close fills in the entries used.
            b.fcc("indx").u32(16 * superIndexEntries + RiffSizeOfStandardIndexHeader);
            b.u16(4).u8(0).u8(0).u32(0);
            b.u32(fccOf(generate_fcc(video ? "dc" : "wb", quint8(entry.first)))).zeros(12);
            b.zeros(int(16 * superIndexEntries));
            // write_data takes the last index without checking, so the list must start with one
            // empty element.
            s.indexes.assign(1, StandardIndex());
        }
        // A list's size counts everything after the size field itself, hence the 4 taken off.
        qToLittleEndian(quint32(b.data.size() - strlSizePos - 4), b.data.data() + strlSizePos);
    }
    if (isOpenDML) {
        // 260 covers the "odml" tag (4), the "dmlh" chunk header (8) and its 248-byte payload.
        // close stores the frame total in the first four payload bytes.
        b.fcc("LIST").u32(260).fcc("odml").fcc("dmlh").u32(248);
        dmlhPos = b.data.size();
        b.zeros(248);
    }
    qToLittleEndian(quint32(b.data.size() - hdrlSizePos - 4), b.data.data() + hdrlSizePos);
    b.fcc("LIST");
    moviSizePos = b.data.size();
    b.u32(0);
    // Offsets in the legacy index are counted from this tag, so the first chunk has offset 4.
    firstMoviFccPos = b.data.size();
    b.fcc("movi");

    if (file.write(b.data) != b.data.size()) {
        // The writer stays open but failed; close then releases the file and makes another open
        // possible.
        noteWriteFailure();
        return false;
    }
    segment = 0;
    segmentLimit = firstSegmentLimit;
    segmentSize = quint64(file.pos()) + 16;
    chunksWritten = 0;
    return !failed();
}

bool AviWriter::startSegment()
{
    // Only the first segment ends with the legacy index. The current segment must be completed
    // before its size positions are overwritten below.
    if (segment == 0) {
        if (!finish_old())
            return false;
        segmentLimit = laterSegmentLimit;
    } else if (!finish_avix()) {
        return false;
    }
    char message[64];
    std::snprintf(message, sizeof(message), "#%llu: RIFFSize = %llu",
                  static_cast<unsigned long long>(chunksWritten),
                  static_cast<unsigned long long>(segmentSize));
    log(message);
    ++segment;
    // The bytes of the new segment's own headers: six fields of four bytes each.
    segmentSize = 24;
    if (!file.seek(file.size()))
        return false;
    Bytes b;
    b.fcc("RIFF");
    riffSizePos = file.pos() + b.data.size();
    b.u32(0).fcc("AVIX").fcc("LIST");
    moviSizePos = file.pos() + b.data.size();
    b.u32(0).fcc("movi");
    return file.write(b.data) == b.data.size();
}

bool AviWriter::write_data(unsigned char stream, const void* data, unsigned int length)
{
    // Reaching the chunk limit is not recorded as a failure, so a file that is full can still be
    // closed properly.
    if (!isOpen || failed() || chunksWritten >= chunkLimit)
        return false;
    auto found = streams.find(stream);
    if (found == streams.end() || (length > 0 && !data))
        return false;
    Stream& s = found->second;
    // Chunks start on even offsets, so an odd length takes one filler byte: 5 bytes occupy 6. The
    // length stored in the header and the indexes stays 5.
    const quint64 padded = quint64(length) + (length & 1);

    if (segmentSize + 8 + padded >= segmentLimit && !startSegment()) {
        noteWriteFailure();
        return false;
    }
    // Must be taken after the segment check, because a new segment puts its headers in front of
    // this chunk.
    const qint64 position = file.pos();

    // The standard index entry; a new index chunk starts when the current
    // one is full or its 32-bit offsets cannot reach this chunk. The super
    // index has room for superIndexEntries chunks: past that the chunk is
    // refused rather than indexed outside the reserved area.
    if (isOpenDML) {
        StandardIndex* index = &s.indexes.back();
        const bool full = index->entries.size() >= size_t(StandardIndexEntries);
        const bool farAway = quint64(position) + 8 - index->baseOffset > 0xFFFFFFFFull;
        if ((full || farAway) && !index->entries.empty()) {
            if (s.indexes.size() >= superIndexEntries) {
                log("no room left in the super index of stream " + std::to_string(stream));
                return false;
            }
            // The base is the position of the chunk's header, so the first entry of an added index
            // has offset 8, just past that header.
            s.indexes.push_back(StandardIndex());
            s.indexes.back().baseOffset = quint64(position);
            index = &s.indexes.back();
        }
        index->entries.emplace_back(quint32(quint64(position) + 8 - index->baseOffset), length);
    }

    const quint32 id = fccOf(generate_fcc(s.type == DURARO_STREAM_VIDEO ? "dc" : "wb", stream));
    segmentSize += padded + 8;
    // Each chunk of the first segment also costs a 16-byte legacy index entry, which counts
    // towards the segment's size. Later segments have no such index.
    if (segment == 0) {
        segmentSize += 16;
        legacyIndex.push_back({id, quint32(position - firstMoviFccPos), length});
    }

    Bytes header;
    header.u32(id).u32(length);
    bool ok = file.write(header.data) == 8;
    // A zero-length chunk is just its 8-byte header, and data may then be null.
    if (length > 0)
        ok = ok && file.write(static_cast<const char*>(data), length) == qint64(length);
    if (length & 1)
        ok = ok && file.write("\0", 1) == 1;
    if (!ok)
        noteWriteFailure();

    if (s.type == DURARO_STREAM_VIDEO)
        ++videoFrames;
    ++s.chunks;
    s.bytes += length;
    ++chunksWritten;
    return true;
}

// Takes the length from the size set by setVideoProperties, so data must hold that many bytes.
// Frames of varying size go through write_data.
bool AviWriter::write_frame(unsigned char stream, const void* data)
{
    auto found = streams.find(stream);
    if (found == streams.end())
        return false;
    return write_data(stream, data, found->second.video.sizeImage);
}

bool AviWriter::finish_old()
{
    if (!file.seek(file.size()))
        return false;
    const qint64 end = file.pos();
    // The "movi" list is sized before the index is appended, because the index follows the list
    // and is not part of it.
    patch32(moviSizePos, quint32(end - moviSizePos - 4));
    Bytes b;
    b.fcc("idx1").u32(quint32(16 * legacyIndex.size()));
    for (const LegacyEntry& e : legacyIndex)
        b.u32(e.chunkId).u32(0x10).u32(e.offset).u32(e.size);
    if (file.write(b.data) != b.data.size())
        return false;
    // The first RIFF begins at offset 0, so its size is the file length less the 8 bytes of tag
    // and size field.
    patch32(riffSizePos, quint32(file.pos() - 8));
    return !failed();
}

bool AviWriter::finish_avix()
{
    if (!file.seek(file.size()))
        return false;
    const qint64 end = file.pos();
    // Later segments begin anywhere in the file, so both sizes are measured from their own size
    // fields.
    patch32(riffSizePos, quint32(end - riffSizePos - 4));
    patch32(moviSizePos, quint32(end - moviSizePos - 4));
    return !failed();
}

bool AviWriter::close()
{
    if (!isOpen)
        return false;
    // After a failure the file is only closed; its indexes and sizes are not completed.
    if (failed()) {
        file.close();
        isOpen = false;
        return false;
    }
    // From here on each step runs only if the ones before succeeded, so nothing is written at a
    // wrong position after a failed seek.
    bool ok = file.seek(avihPos) && file.write(mainHeaderBytes()) == 64;

    if (isOpenDML) {
        ok = ok && file.seek(dmlhPos);
        Bytes frames;
        frames.u32(quint32(qMin<quint64>(videoFrames, 0xFFFFFFFFu)));
        ok = ok && file.write(frames.data) == 4;
        for (auto& entry : streams) {
            Stream& s = entry.second;
            const quint32 id = fccOf(generate_fcc(s.type == DURARO_STREAM_VIDEO ? "dc" : "wb",
                                                  quint8(entry.first)));
            char name[16];
            std::snprintf(name, sizeof(name), "ix%02i", entry.first > 99 ? 99 : entry.first);
            Bytes super;
            quint32 inUse = 0;
            for (const StandardIndex& index : s.indexes) {
                if (index.entries.empty())
                    continue;
                // Standard indexes are appended behind the last chunk, so those of all segments
                // end up in the last one.
                ok = ok && file.seek(file.size());
                const qint64 at = file.pos();
                const quint32 count = quint32(index.entries.size());
                Bytes chunk;
                chunk.fcc(name).u32(8 * count + RiffSizeOfStandardIndexHeader);
                chunk.u16(2).u8(0).u8(1).u32(count).u32(id).u64(index.baseOffset).u32(0);
                // In an OpenDML index a set top bit of the size marks a chunk that is not a key
                // frame. Clearing it presents each chunk as a key frame.
                for (const auto& e : index.entries)
                    chunk.u32(e.first).u32(e.second & 0x7FFFFFFFu);
                ok = ok && file.write(chunk.data) == chunk.data.size();
                // One super index entry: position, full size of the index chunk and number of
                // chunks covered. For 100 chunks the size is 800 + 24 of payload + 8 of header =
                // 832.
                super.u64(quint64(at)).u32(8 * count + 32).u32(count);
                ++inUse;
            }
            Bytes head;
            // The declared size remains that of the reserved area. Only the entries in use are
            // written, and write_data keeps them within it; the rest stay zero.
            head.fcc("indx").u32(16 * superIndexEntries + RiffSizeOfStandardIndexHeader);
            head.u16(4).u8(0).u8(0).u32(inUse).u32(id).zeros(12);
            head.data.append(super.data);
            ok = ok && file.seek(s.indxPos) && file.write(head.data) == head.data.size();
        }
    }
    // The stream headers and the video format take their latest values (a
    // Motion JPEG frame size grows with the largest frame).
    for (auto& entry : streams) {
        const QByteArray header = streamHeaderBytes(entry.second);
        ok = ok && file.seek(entry.second.strhPos) && file.write(header) == header.size();
        if (entry.second.type == DURARO_STREAM_VIDEO) {
            const QByteArray format = videoFormatBytes(entry.second);
            ok = ok && file.seek(entry.second.strfPos) && file.write(format) == format.size();
        }
    }
    // Runs last because the index chunks appended above must be counted in the sizes of the
    // segment that holds them.
    if (ok)
        ok = segment == 0 ? finish_old() : finish_avix();
    // Buffered data may fail only when flushed, so the error state is checked after that.
    ok = ok && file.flush() && !failed();
    if (!ok && systemError == 0)
        systemError = errno;
    file.close();
    isOpen = false;
    reset();
    return ok;
}

} // namespace duraro

// The caller owns the handle and releases it with aviwriter_destroy, which also finalises a file
// still open.
void* aviwriter_create()
{
    return new duraro::AviWriter();
}

void aviwriter_destroy(void* handle)
{
    delete static_cast<duraro::AviWriter*>(handle);
}

bool aviwriter_open(void* handle, const char* path)
{
    return handle && static_cast<duraro::AviWriter*>(handle)->open(path);
}

// Zero means no error was recorded, or a null handle. The next successful open clears the value.
int aviwriter_system_error(void* handle)
{
    return handle ? static_cast<duraro::AviWriter*>(handle)->getSystemError() : 0;
}

bool aviwriter_close(void* handle)
{
    return handle && static_cast<duraro::AviWriter*>(handle)->close();
}

bool aviwriter_write_frame(void* handle, unsigned char stream, const void* data)
{
    return handle && static_cast<duraro::AviWriter*>(handle)->write_frame(stream, data);
}

// A null handle answers false here, as in the other calls that return bool.
bool aviwriter_write_chunk(void* handle, unsigned char stream, const void* data, unsigned int length)
{
    return handle && static_cast<duraro::AviWriter*>(handle)->write_data(stream, data, length);
}

bool aviwriter_set_video_props(void* handle, unsigned char stream, int width, int height,
                               unsigned int codec, unsigned int frameSize, double frameRate,
                               bool resetHeader)
{
    return handle
           && static_cast<duraro::AviWriter*>(handle)->setVideoProperties(
               stream, width, height, codec, frameSize, frameRate, resetHeader);
}

bool aviwriter_set_audio_props(void* handle, unsigned char stream, short formatTag,
                               signed char channels, unsigned int sampleRate,
                               unsigned int averageBytesPerSecond, unsigned short bitsPerSample)
{
    return handle
           && static_cast<duraro::AviWriter*>(handle)->setAudioProperties(
               stream, formatTag, channels, sampleRate, averageBytesPerSecond, bitsPerSample);
}

bool aviwriter_set_frame_count(void* handle, unsigned char stream, unsigned int count)
{
    return handle && static_cast<duraro::AviWriter*>(handle)->setFrameCount(stream, count);
}

bool aviwriter_openDML(void* handle, int on)
{
    return handle && static_cast<duraro::AviWriter*>(handle)->openDML(on != 0);
}

// Each output is optional and skipped when null. The text is a string literal that the caller must
// not free.
void duraro_version(int* major, int* minor, int* patch, const char** text)
{
    if (major)
        *major = 0;
    if (minor)
        *minor = 2;
    if (patch)
        *patch = 0;
    if (text)
        *text = "duraro ver0.2.0 2018";
}
