/*
 * Reads an AVI file by walking its chunks once, collecting the headers and a table of chunk
 * positions for each stream, and later fetches single frames through those positions. open()
 * drives parse(), which passes each known chunk to its own reader. They share one file position,
 * so each reader leaves it where the walk should go on. Entries of idx1 go straight into
 * activeIndex, while OpenDML entries gather apart and replace them at the end. The getters then
 * answer from memory and read_frame returns to the file. The avireader_ functions wrap the class
 * behind an opaque handle.
 */
#include "duraro/reader.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace duraro {

namespace {

// Assembles the value byte by byte, so the result does not depend on the machine's byte order or
// on alignment: the bytes 34 12 (hex) give 0x1234.
uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t le32(const unsigned char* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more shifted by
    // 24 would not fit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t le64(const unsigned char* p)
{
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

// Packs four characters in the order le32 reads them, so an id from the file compares directly
// with a literal: "RIFF" becomes 0x46464952. The parameter type admits just arrays of five
// characters, the text and its terminator, and constexpr allows the result as a case label.
constexpr uint32_t fcc(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16
           | uint32_t(uint8_t(text[3])) << 24;
}

// A FOURCC as text, a zero byte shown as "?".
std::string fccText(uint32_t value)
{
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        const char c = char((value >> (8 * i)) & 0xFF);
        if (c != 0)
            text[size_t(i)] = c;
    }
    return text;
}

// The attribute lets the compiler check the arguments against the pattern, as it does for printf.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...)
{
    char text[512];
    va_list args;
    va_start(args, pattern);
    // vsnprintf stops at the buffer's end and still terminates the text, so a longer message is
    // cut to 511 characters.
    std::vsnprintf(text, sizeof(text), pattern, args);
    va_end(args);
    return text;
}

// RIFF chunks of odd size are followed by a pad byte.
uint64_t padded(uint64_t size)
{
    // Working in 64 bits keeps the largest odd size, 0xFFFFFFFF, from wrapping to zero when the
    // pad byte is added.
    return size + (size & 1);
}

} // namespace

AviReader::AviReader() = default;

AviReader::~AviReader()
{
    if (_f)
        std::fclose(_f);
}

// Returns the object to its state before any file, closing the one it holds. Old log messages go
// as well, so a caller who wants them must fetch them before the next open.
void AviReader::reset()
{
    if (_f) {
        std::fclose(_f);
        _f = nullptr;
    }
    mainHeader = MainHeader();
    streamHeaders[0] = StreamHeader();
    streamHeaders[1] = StreamHeader();
    superIndexes.clear();
    videoFormat = duraro_BITMAPINFO();
    audioFormat = AudioFormat();
    totalFrames = 0;
    activeIndex.clear();
    openDmlIndex.clear();
    moviPositions.clear();
    videoStream = 0;
    offsetMode = false;
    fileSize = 0;
    streamHeadersRead = 0;
    currentStream = -1;
    currentIsAudio = false;
    lastListPosition = -1;
    lastListSize = 0;
    entriesRead = 0;
    clear_log();
}

bool AviReader::open(const char* path)
{
    reset();
    std::FILE* stream = path ? std::fopen(path, "rb") : nullptr;
    if (!stream) {
        log("Cannot parse, file is bad.");
        return false;
    }
    return open(stream);
}

// Takes over the stream: from here on close(), reset() or the destructor closes it, also when
// parsing fails. The length measured here is the bound that later seeks, indexes and allocations
// are checked against.
bool AviReader::open(std::FILE* stream)
{
    if (stream != _f)
        reset();
    if (!stream) {
        log("Cannot parse, file is bad.");
        return false;
    }
    _f = stream;
    if (std::fseek(_f, 0, SEEK_END) != 0 || (fileSize = std::ftell(_f)) < 0 || std::fseek(_f, 0, SEEK_SET) != 0) {
        log("Cannot parse, file is bad.");
        fileSize = 0;
        return false;
    }
    if (!parse())
        return false;
    // The two tables are not merged; any OpenDML entry makes that table replace the idx1 one
    // whole. OpenDML positions have a 64-bit base, whereas idx1 positions are 32-bit and cannot go
    // past 4 GiB.
    if (!openDmlIndex.empty()) {
        activeIndex = openDmlIndex;
        log("using OpenDML index");
    }
    // The walk usually ends by running out of file, which sets the end-of-file flag. Clearing the
    // flags makes failed() speak for later reads alone.
    std::clearerr(_f);
    std::fseek(_f, 0, SEEK_SET);
    // Headers without a movi list count as failure, since there is no frame data to serve.
    return !moviPositions.empty();
}

bool AviReader::close()
{
    if (!_f)
        return true;
    // A stream with its error flag set is reported and kept open; the destructor or the next reset
    // closes it.
    if (std::ferror(_f))
        return false;
    const bool closed = std::fclose(_f) == 0;
    _f = nullptr;
    return closed;
}

bool AviReader::failed() const
{
    // False when no file is held, so after a successful close() the getters still answer from what
    // was parsed, while read_frame returns 0.
    return _f && std::ferror(_f);
}

bool AviReader::readBytes(void* into, size_t count)
{
    return _f && std::fread(into, 1, count, _f) == count;
}

bool AviReader::readU32(uint32_t& value)
{
    unsigned char bytes[4];
    if (!readBytes(bytes, 4))
        return false;
    value = le32(bytes);
    return true;
}

bool AviReader::seekTo(int64_t to)
{
    // The end of the file is an allowed target. The cast to long below keeps the value, because
    // the file's length itself came from ftell, which returns a long.
    if (!_f || to < 0 || to > fileSize)
        return false;
    return std::fseek(_f, long(to), SEEK_SET) == 0;
}

int64_t AviReader::position() const
{
    return _f ? int64_t(std::ftell(_f)) : -1;
}

// Moves to the byte after a chunk, counted from the start of its data and not from the present
// position, so callers may have read any part of it. Data at 100 with size 7 leads to 108, pad
// byte included. On false the position is at the end of the file, so callers may ignore the
// result: the next id cannot be read and the walk stops.
bool AviReader::skipChunk(int64_t dataStart, uint32_t size)
{
    // A chunk that reaches the end of the file ends the walk.
    const uint64_t end = uint64_t(dataStart) + padded(size);
    if (end >= uint64_t(fileSize) || !seekTo(int64_t(end))) {
        if (_f)
            std::fseek(_f, 0, SEEK_END);
        return false;
    }
    return true;
}

// The first two characters of a data chunk's id are the stream number in decimal: "01wb" gives 1.
// Ids such as "ix00" or "rec " give -1.
int AviReader::streamNumberOf(uint32_t chunkId)
{
    const char tens = char(chunkId & 0xFF);
    const char ones = char((chunkId >> 8) & 0xFF);
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return -1;
    return (tens - '0') * 10 + (ones - '0');
}

// False means that the limit is reached and the caller should stop; a rejected entry still returns
// true so that the rest of its index is read. Frame numbers are places in this queue, so a
// rejected entry uses none. The limit counts idx1 and OpenDML entries together: a file of 8000
// bytes gets at most 1000.
bool AviReader::addEntry(ChunkIndex& index, unsigned int stream, const _dmlindex& entry)
{
    // Every chunk takes at least its 8-byte header, so a file cannot hold
    // more chunks than this; indexes that claim more are cut short.
    if (entriesRead >= uint64_t(fileSize) / 8)
        return false;
    // A chunk that cannot lie inside the file is not indexed.
    if (entry.position < 0 || entry.position > fileSize || entry.size > uint64_t(fileSize))
        return true;
    ++entriesRead;
    index[stream].push_back(entry);
    return true;
}

// Walks the file in a flat loop without recursion. For RIFF and LIST it reads the size and goes
// on, so the list's type is met as the next id and its children after that. False is kept for a
// bad main header or a third stream; a file that simply ends early returns true, and what was
// gathered until then stays usable.
bool AviReader::parse()
{
    for (;;) {
        const int64_t at = position();
        uint32_t id = 0;
        if (at < 0 || !readU32(id))
            return true;
        log(format("%s @ %llu", fccText(id).c_str(), static_cast<unsigned long long>(at)));
        uint32_t size = 0;
        switch (id) {
        case fcc("RIFF"):
        case fcc("LIST"):
            if (!readU32(size))
                return true;
            // Kept so that a movi id can tell whether it is the type of this list, which it is
            // when it lies exactly 8 bytes further on, after the list's id and size.
            if (id == fcc("LIST")) {
                lastListPosition = at;
                lastListSize = size;
            }
            break;
        case fcc("AVI "):
        case fcc("AVIX"):
        case fcc("hdrl"):
        case fcc("odml"):
        case fcc("INFO"):
        case fcc("Tdat"):
            break;
        case fcc("avih"):
            if (!readMainHeader())
                return false;
            break;
        case fcc("strl"):
            // streamHeaders has two slots and readStreamHeader writes to the one numbered
            // streamHeadersRead, so this test has to come first.
            if (streamHeadersRead >= 2) {
                log("more than two streams");
                return false;
            }
            if (!readStreamHeader())
                return true;
            break;
        case fcc("strf"):
            readStreamFormat();
            break;
        case fcc("vprp"):
            readVideoProperties();
            break;
        case fcc("dmlh"): {
            if (!readU32(size) || !readU32(totalFrames))
                return true;
            log(format("ODMLExtendedAVIHeader ( dwTotalFrames=%i )", int(totalFrames)));
            // Just the first 4 bytes of the data were read; skipping from the data's start passes
            // over the rest.
            if (!skipChunk(at + 8, size))
                return true;
            break;
        }
        case fcc("movi"): {
            // The position of the id itself is stored, because idx1 offsets may count from there;
            // read_frame adds it when needed. The list size includes the 4 bytes of this id: a
            // LIST at 2048 with size 1004 has its id at 2056, data from 2060 and the next chunk at
            // 3060.
            moviPositions.push_back(at);
            // The rest of the list is data chunks, found through the indexes.
            // A list whose size was never written is walked chunk by chunk.
            if (lastListPosition == at - 8 && lastListSize >= 4 && !skipChunk(at + 4, lastListSize - 4))
                return true;
            break;
        }
        case fcc("idx1"):
            readLegacyIndex();
            break;
        case fcc("indx"):
            readSuperIndex(at);
            break;
        default:
            // An unknown chunk is passed over by its size, so new or private chunk types do not
            // disturb the walk.
            if (!readU32(size) || !skipChunk(at + 8, size))
                return true;
            break;
        }
        if (failed())
            return true;
    }
}

bool AviReader::readMainHeader()
{
    unsigned char bytes[56];
    uint32_t size = 0;
    // The size must match exactly: ten 4-byte fields and four reserved ones make 56 bytes. Any
    // other value makes parse() and so open() fail.
    if (!readU32(size) || size != 56) {
        log("AVIMAINHEADER is not 56 bytes");
        return false;
    }
    if (!readBytes(bytes, sizeof(bytes))) {
        log("AVIMAINHEADER is cut short");
        return false;
    }
    MainHeader& h = mainHeader;
    h.fcc = fcc("avih");
    h.cb = size;
    h.dwMicroSecPerFrame = le32(bytes);
    h.dwMaxBytesPerSec = le32(bytes + 4);
    h.dwPaddingGranularity = le32(bytes + 8);
    h.dwFlags = le32(bytes + 12);
    h.dwTotalFrames = le32(bytes + 16);
    h.dwInitialFrames = le32(bytes + 20);
    h.dwStreams = le32(bytes + 24);
    h.dwSuggestedBufferSize = le32(bytes + 28);
    h.dwWidth = le32(bytes + 32);
    h.dwHeight = le32(bytes + 36);
    for (int i = 0; i < 4; ++i)
        h.dwReserved[i] = le32(bytes + 40 + 4 * i);
    log(format("AVIMAINHEADER ( dwMicroSecPerFrame=%u dwMaxBytesPerSec=%u dwPaddingGranularity=%u dwFlags=%u "
               "dwTotalFrames=%u dwInitialFrames=%u dwStreams=%u dwSuggestedBufferSize=%u dwWidth=%u dwHeight=%u )",
               h.dwMicroSecPerFrame, h.dwMaxBytesPerSec, h.dwPaddingGranularity, h.dwFlags, h.dwTotalFrames,
               h.dwInitialFrames, h.dwStreams, h.dwSuggestedBufferSize, h.dwWidth, h.dwHeight));
    return true;
}

// Starts right after the strl id and so reads the strh id and size, 8 bytes, together with the 56
// bytes of the header. False ends the walk without making it a failure.
bool AviReader::readStreamHeader()
{
    const int64_t at = position();
    unsigned char bytes[64];
    if (!readBytes(bytes, sizeof(bytes)))
        return false;
    StreamHeader& h = streamHeaders[streamHeadersRead];
    h.fcc = le32(bytes);
    h.cb = le32(bytes + 4);
    const unsigned char* p = bytes + 8;
    h.fccType = le32(p);
    h.fccHandler = le32(p + 4);
    h.dwFlags = le32(p + 8);
    h.wPriority = le16(p + 12);
    h.wLanguage = le16(p + 14);
    h.dwInitialFrames = le32(p + 16);
    h.dwScale = le32(p + 20);
    h.dwRate = le32(p + 24);
    h.dwStart = le32(p + 28);
    h.dwLength = le32(p + 32);
    h.dwSuggestedBufferSize = le32(p + 36);
    h.dwQuality = le32(p + 40);
    h.dwSampleSize = le32(p + 44);
    // The rectangle's values are signed 16-bit numbers; the cast restores negative ones, so 0xFFFF
    // becomes -1.
    for (int i = 0; i < 4; ++i)
        h.rcFrame[i] = int16_t(le16(p + 48 + 2 * i));
    // Later strf and similar chunks carry no stream number, so the stream opened here is the one
    // they describe until the next header arrives.
    currentStream = streamHeadersRead++;
    currentIsAudio = h.fccType == fcc("auds");
    // Whatever is not audio is treated as video, and the last such stream wins.
    if (!currentIsAudio)
        videoStream = currentStream;
    log(format("AVISTREAMHEADER ( fccType=%s fccHandler=%s dwFlags=%u wPriority=%u wLanguage=%u dwInitialFrames=%u "
               "dwScale=%u dwRate=%u dwStart=%u dwLength=%u dwSuggestedBufferSize=%u dwQuality=%u "
               "dwSampleSize=%u rcFrame=(%i,%i,%i,%i) )",
               fccText(h.fccType).c_str(), fccText(h.fccHandler).c_str(), h.dwFlags, h.wPriority, h.wLanguage,
               h.dwInitialFrames, h.dwScale, h.dwRate, h.dwStart, h.dwLength, h.dwSuggestedBufferSize, h.dwQuality,
               h.dwSampleSize, h.rcFrame[0], h.rcFrame[1], h.rcFrame[2], h.rcFrame[3]));
    // A header longer than usual is passed over whole.
    if (h.fcc == fcc("strh") && h.cb > 56)
        return skipChunk(at + 8, h.cb);
    return true;
}

void AviReader::readStreamFormat()
{
    // The id has already been read, so the chunk starts 4 bytes back and its data 8 bytes after
    // that start.
    const int64_t at = position() - 4;
    uint32_t size = 0;
    if (!readU32(size))
        return;
    // A format before any stream header belongs to no stream and is skipped.
    if (currentStream < 0) {
        skipChunk(at + 8, size);
        return;
    }
    if (currentIsAudio) {
        // Zeroed first, because a plain 16-byte format ends before cbSize and extra, which then
        // read as 0. At most 20 bytes are taken here, whatever size the chunk claims.
        unsigned char bytes[44] = {};
        const uint32_t base = std::min<uint32_t>(size, 20);
        if (!readBytes(bytes, base))
            return;
        AudioFormat& a = audioFormat;
        a.format.wFormatTag = le16(bytes);
        a.format.nChannels = le16(bytes + 2);
        a.format.nSamplesPerSec = le32(bytes + 4);
        a.format.nAvgBytesPerSec = le32(bytes + 8);
        a.format.nBlockAlign = le16(bytes + 12);
        a.format.wBitsPerSample = le16(bytes + 14);
        a.cbSize = le16(bytes + 16);
        a.extra = le16(bytes + 18);
        const duraro_WAVEFORMATEX& f = a.format;
        // Reads the complete record again from the start of the data when the chunk is long
        // enough. If it is not, the branch fails and the plain format is logged instead. Moving
        // the file position does no harm, as the skip at the end counts from the chunk's start.
        auto record = [&](unsigned char* into, uint32_t length) {
            return size >= length && seekTo(at + 8) && readBytes(into, length);
        };
        if (f.wFormatTag == 0x55 && record(a.mpegLayer3, sizeof(a.mpegLayer3))) {
            log(format("MPEGLAYER3WAVEFORMAT ( wID=%u fdwFlags=%u nBlockSize=%u nFramesPerBlock=%u nCodecDelay=%u )",
                       le16(a.mpegLayer3 + 20), le32(a.mpegLayer3 + 22), le16(a.mpegLayer3 + 26),
                       le16(a.mpegLayer3 + 28), le16(a.mpegLayer3 + 30)));
        } else if (f.wFormatTag == 0x50 && record(a.mpeg1, sizeof(a.mpeg1))) {
            log(format("MPEG1WAVEFORMAT ( fwHeadLayer=%u dwHeadBitrate=%u fwHeadMode=%u )", le16(a.mpeg1 + 20),
                       le32(a.mpeg1 + 22), le16(a.mpeg1 + 26)));
        } else if (f.wFormatTag == 0xFFFE && record(a.extensible, sizeof(a.extensible))) {
            log(format("WAVEFORMATEXTENSIBLE ( wValidBitsPerSample=%u dwChannelMask=%u )", le16(a.extensible + 20),
                       le32(a.extensible + 24)));
        } else {
            log(format("WAVEFORMATEX ( wFormatTag=%u nChannels=%u nSamplesPerSec=%u nAvgBytesPerSec=%u "
                       "nBlockAlign=%u wBitsPerSample=%u cbSize=%u )",
                       f.wFormatTag, f.nChannels, f.nSamplesPerSec, f.nAvgBytesPerSec, f.nBlockAlign,
                       f.wBitsPerSample, a.cbSize));
        }
    } else {
        unsigned char bytes[40] = {};
        if (!readBytes(bytes, std::min<uint32_t>(size, 40)))
            return;
        duraro_BITMAPINFO& v = videoFormat;
        v.biSize = le32(bytes);
        v.biWidth = int32_t(le32(bytes + 4));
        // The height is signed: in Windows bitmaps a negative one means that rows run from top to
        // bottom, so the sign must survive.
        v.biHeight = int32_t(le32(bytes + 8));
        v.biPlanes = le16(bytes + 12);
        v.biBitCount = le16(bytes + 14);
        v.biCompression = le32(bytes + 16);
        v.biSizeImage = le32(bytes + 20);
        v.biXPelsPerMeter = int32_t(le32(bytes + 24));
        v.biYPelsPerMeter = int32_t(le32(bytes + 28));
        v.biClrUsed = le32(bytes + 32);
        v.biClrImportant = le32(bytes + 36);
        log(format("BITMAPINFO ( biSize=%u biWidth=%i biHeight=%i biPlanes=%u biBitCount=%u biCompression=%s "
                   "biSizeImage=%u )",
                   v.biSize, v.biWidth, v.biHeight, v.biPlanes, v.biBitCount, fccText(v.biCompression).c_str(),
                   v.biSizeImage));
    }
    skipChunk(at + 8, size);
}

void AviReader::readVideoProperties()
{
    // Read for completeness; nothing of it is kept. The field descriptions
    // follow the 36 bytes of properties, as many as the chunk holds.
    const int64_t at = position() - 4;
    uint32_t size = 0;
    unsigned char bytes[36] = {};
    if (!readU32(size) || !readBytes(bytes, std::min<uint32_t>(size, 36)))
        return;
    skipChunk(at + 8, size);
}

void AviReader::readLegacyIndex()
{
    const int64_t at = position() - 4;
    uint32_t size = 0;
    if (!readU32(size))
        return;
    const uint64_t available = uint64_t(fileSize - at - 8);
    // The count is limited by the bytes left in the file as well as by the claimed size. Each
    // entry takes 16 bytes: id, flags, offset and length.
    const uint64_t count = std::min<uint64_t>(size, available) / 16;
    uint64_t added = 0;
    unsigned char entry[16];
    for (uint64_t i = 0; i < count; ++i) {
        if (!readBytes(entry, sizeof(entry)))
            break;
        const uint32_t chunkId = le32(entry);
        const int stream = streamNumberOf(chunkId);
        if (chunkId == fcc("rec ") || stream < 0)
            continue;
        _dmlindex e;
        e.chunkId = chunkId;
        e.flags = le32(entry + 4);
        // Stored as found, since the file does not say whether offsets count from its start or
        // from the movi id. read_frame settles that by looking for the chunk.
        e.position = int64_t(le32(entry + 8));
        e.size = le32(entry + 12);
        if (!addEntry(activeIndex, unsigned(stream), e))
            break;
        ++added;
    }
    log(format("%llx AVIOLDINDEX", static_cast<unsigned long long>(added)));
    skipChunk(at + 8, size);
}

void AviReader::readSuperIndex(int64_t chunkStart)
{
    uint32_t size = 0;
    unsigned char head[24];
    if (!readU32(size))
        return;
    // Worked out before the loop below jumps around the file, so the walk can resume right behind
    // this chunk.
    const uint64_t resume = uint64_t(chunkStart) + 8 + padded(size);
    if (size < 24 || !readBytes(head, sizeof(head))) {
        skipChunk(chunkStart + 8, size);
        return;
    }
    _avisuperindex_chunk super;
    super.fcc = fcc("indx");
    super.cb = size;
    super.wLongsPerEntry = le16(head);
    super.bIndexSubType = head[2];
    super.bIndexType = head[3];
    super.nEntriesInUse = le32(head + 4);
    super.dwChunkId = le32(head + 8);
    for (int i = 0; i < 3; ++i)
        super.dwReserved[i] = le32(head + 12 + 4 * i);
    const int stream = streamNumberOf(super.dwChunkId);
    if (super.bIndexType != 0)
        log("Warning: AVI_INDEX_OF_INDEXES != super_index.bIndexType");

    // The entries in use, as many as the chunk and the file hold.
    const uint64_t room = std::min<uint64_t>(size - 24, uint64_t(fileSize - position()));
    // Limits the allocation to what is present: a chunk of 4120 bytes has room for (4120 - 24) /
    // 16 = 256 entries, even if its header claims millions.
    const uint64_t count = std::min<uint64_t>(super.nEntriesInUse, room / 16);
    std::vector<unsigned char> entries(size_t(count) * 16);
    if (count > 0 && !readBytes(entries.data(), entries.size()))
        entries.clear();
    log(format("%ux AVISUPERINDEX_ENTRY (%s)", unsigned(entries.size() / 16), fccText(super.dwChunkId).c_str()));

    static const uint32_t knownIds[] = {fcc("00db"), fcc("00dc"), fcc("01db"), fcc("01dc"), fcc("00wb"), fcc("01wb")};
    std::set<uint64_t> visited;
    // Each entry gives the position of a further index chunk elsewhere in the file. An unusable
    // one is skipped and the others are still read; a super index without a stream number is not
    // followed at all.
    for (size_t k = 0; stream >= 0 && k < entries.size() / 16; ++k) {
        const uint64_t offset = le64(&entries[k * 16]);
        // The offset must leave room for the 32-byte header. The visited set makes a repeated
        // offset count once, so its frames are not listed twice.
        if (fileSize < 32 || offset > uint64_t(fileSize - 32) || !visited.insert(offset).second
            || !seekTo(int64_t(offset)))
            continue;
        unsigned char header[32];
        if (!readBytes(header, sizeof(header)))
            continue;
        const uint32_t chunkId = le32(header + 16);
        if (std::find(std::begin(knownIds), std::end(knownIds), chunkId) == std::end(knownIds))
            continue;
        if (header[11] != 1)
            log("Warning: AVI_INDEX_OF_CHUNKS != std_index.bIndexType");
        if (header[10] != 0)
            log("Warning: 0 != std_index.bIndexSubType");
        const uint32_t cb = le32(header + 4);
        const uint64_t base = le64(header + 20);
        // The size field does not count the first 8 bytes of the chunk, so 24 header bytes are
        // taken off and 8 remain per entry: a size of 824 holds 100. The second limit is what the
        // file has after the header.
        const uint64_t held = std::min<uint64_t>(cb < 24 ? 0 : (cb - 24) / 8, (uint64_t(fileSize) - offset - 32) / 8);
        const uint64_t inUse = std::min<uint64_t>(le32(header + 12), held);
        // With the base inside the file, adding a 32-bit offset cannot overflow the signed
        // position.
        if (base > uint64_t(fileSize))
            continue;
        std::vector<unsigned char> list(size_t(inUse) * 8);
        if (inUse > 0 && !readBytes(list.data(), list.size()))
            continue;
        bool room = true;
        for (size_t i = 0; room && i < size_t(inUse); ++i) {
            _dmlindex e;
            e.chunkId = chunkId;
            e.position = int64_t(base + le32(&list[i * 8]));
            // The top bit is no part of the length; OpenDML uses it to mark a frame that is not a
            // key frame.
            e.size = le32(&list[i * 8 + 4]) & 0x7FFFFFFFu;
            room = addEntry(openDmlIndex, unsigned(stream), e);
        }
    }
    if (stream >= 0)
        superIndexes[unsigned(stream)] = super;
    if (resume < uint64_t(fileSize))
        seekTo(int64_t(resume));
    else
        std::fseek(_f, 0, SEEK_END);
}

// Returns the number of bytes put into the buffer, which may fall short of the entry's size if the
// file ends, or 0 when the frame does not exist or cannot be reached. The buffer must hold the
// entry's size; getAllocSize gives a number large enough for the whole stream.
unsigned int AviReader::read_frame(unsigned int frame, unsigned int stream, void* buffer)
{
    std::deque<_dmlindex>& entries = activeIndex[stream];
    if (frame >= entries.size() || !_f)
        return 0;
    const _dmlindex& e = entries[frame];
    // An empty entry returns 1 and leaves the buffer untouched, which sets it apart from the 0 of
    // a failure.
    if (e.size == 0)
        return 1;
    unsigned char head[8];
    // First takes the position as counted from the file's start. A matching id proves it, and
    // reading the 8 header bytes has left the file at the data.
    if (!offsetMode && seekTo(e.position) && readBytes(head, 8) && le32(head) == e.chunkId)
        return unsigned(std::fread(buffer, 1, e.size, _f));
    const int64_t movi = moviPositions.empty() ? 0 : moviPositions.front();
    // Then tries the position relative to movi: with movi at 2056, an offset of 4 leads to the
    // chunk at 2060. Success is remembered, so later calls skip the first attempt.
    offsetMode = seekTo(e.position + movi) && readBytes(head, 8) && le32(head) == e.chunkId;
    // When neither place holds a header, the position is taken as that of the data itself, as
    // OpenDML entries give it.
    if (!offsetMode && !seekTo(e.position))
        return 0;
    return unsigned(std::fread(buffer, 1, e.size, _f));
}

bool AviReader::getSize(int& width, int& height)
{
    if (failed())
        return false;
    width = int(mainHeader.dwWidth);
    height = int(mainHeader.dwHeight);
    return true;
}

bool AviReader::getFrameRate(double& rate)
{
    if (failed())
        return false;
    // 40000 microseconds per frame give 25 frames per second. A zero, which cannot be divided by,
    // gives 1, and slower rates are raised to 1: 2000000 microseconds would be 0.5.
    const double value = mainHeader.dwMicroSecPerFrame ? 1000000.0 / double(mainHeader.dwMicroSecPerFrame) : 1.0;
    rate = std::max(1.0, value);
    return true;
}

// The stream number is ignored, as one video format is kept for the file; the type of the second
// argument picks between this and the audio overload.
bool AviReader::getFormat(unsigned int, duraro_BITMAPINFO& format)
{
    if (failed())
        return false;
    format = videoFormat;
    return true;
}

bool AviReader::getFormat(unsigned int, duraro_WAVEFORMATEX& format)
{
    if (failed())
        return false;
    format = audioFormat.format;
    return true;
}

bool AviReader::getFrameCount(unsigned int stream, unsigned int& count)
{
    if (failed())
        return false;
    // Counts indexed chunks. For audio this is the number of chunks, not of samples.
    count = unsigned(activeIndex[stream].size());
    return true;
}

bool AviReader::getCodec(unsigned int stream, unsigned int& codec)
{
    if (failed())
        return false;
    // The result has two meanings: a FOURCC for the video stream, and the wave format tag for any
    // other number.
    codec = int(stream) == videoStream ? videoFormat.biCompression : audioFormat.format.wFormatTag;
    return true;
}

bool AviReader::getStreamCount(unsigned int& count)
{
    if (failed())
        return false;
    count = unsigned(activeIndex.size());
    return true;
}

bool AviReader::getAllocSize(unsigned int stream, unsigned int& size)
{
    if (failed())
        return false;
    uint32_t largest = 0;
    for (const _dmlindex& e : activeIndex[stream])
        largest = std::max(largest, e.size);
    if (int(stream) == videoStream)
        largest = std::max(largest, videoFormat.biSizeImage);
    else if (stream < 2)
        largest = std::max(largest, streamHeaders[stream].dwSuggestedBufferSize);
    // Indexed sizes were already checked against the file's length, so this limit lowers just the
    // sizes claimed by headers and the result still covers the largest entry.
    size = unsigned(std::min<uint64_t>(largest, uint64_t(fileSize)));
    return true;
}

bool AviReader::getStreamType(unsigned int stream, duraro_streamtype_t& type)
{
    if (failed())
        return false;
    type = int(stream) == videoStream ? DURARO_STREAM_VIDEO : DURARO_STREAM_AUDIO;
    return true;
}

} // namespace duraro

using duraro::AviReader;

// The caller owns the handle and gives it back through avireader_destroy, which also closes a file
// still open.
void* avireader_create()
{
    return new AviReader();
}

void avireader_destroy(void* handle)
{
    delete static_cast<AviReader*>(handle);
}

bool avireader_open(void* handle, const char* path)
{
    return handle && static_cast<AviReader*>(handle)->open(path);
}

// Returns false for a null handle but true for a reader with nothing open.
bool avireader_close(void* handle)
{
    return handle && static_cast<AviReader*>(handle)->close();
}

// The frame number comes before the stream number, and both are unsigned, so the compiler will not
// notice a swap. The buffer is passed on as it is.
unsigned int avireader_read_frame(void* handle, unsigned int frame, unsigned int stream, void* buffer)
{
    return handle ? static_cast<AviReader*>(handle)->read_frame(frame, stream, buffer) : 0;
}

// Here and in the functions below, a null handle or result pointer gives false before the reader
// is touched.
bool avireader_get_size(void* handle, int* width, int* height)
{
    return handle && width && height && static_cast<AviReader*>(handle)->getSize(*width, *height);
}

bool avireader_get_vrate(void* handle, double* rate)
{
    return handle && rate && static_cast<AviReader*>(handle)->getFrameRate(*rate);
}

bool avireader_get_frame_count(void* handle, unsigned int stream, unsigned int* count)
{
    return handle && count && static_cast<AviReader*>(handle)->getFrameCount(stream, *count);
}

bool avireader_get_codec(void* handle, unsigned int stream, unsigned int* codec)
{
    return handle && codec && static_cast<AviReader*>(handle)->getCodec(stream, *codec);
}

bool avireader_get_alloc_size(void* handle, unsigned int stream, unsigned int* size)
{
    return handle && size && static_cast<AviReader*>(handle)->getAllocSize(stream, *size);
}

bool avireader_get_vformat(void* handle, unsigned int stream, duraro::duraro_BITMAPINFO* format)
{
    return handle && format && static_cast<AviReader*>(handle)->getFormat(stream, *format);
}

bool avireader_get_aformat(void* handle, unsigned int stream, duraro::duraro_WAVEFORMATEX* format)
{
    return handle && format && static_cast<AviReader*>(handle)->getFormat(stream, *format);
}

bool avireader_get_stream_type(void* handle, unsigned int stream, duraro::duraro_streamtype_t* type)
{
    return handle && type && static_cast<AviReader*>(handle)->getStreamType(stream, *type);
}

bool avireader_get_stream_count(void* handle, unsigned int* count)
{
    return handle && count && static_cast<AviReader*>(handle)->getStreamCount(*count);
}
