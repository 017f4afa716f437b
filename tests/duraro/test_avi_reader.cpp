/*
 * Round trips films through AviWriter and AviReader: a helper writes a small AVI file into a
 * temporary folder and keeps a copy of the bytes it put in, and the tests read the file back chunk
 * by chunk and compare. Variants of a file are made by locating a header or index with riffChunks
 * and findChunk and patching fields there with setU32, so the offsets belong to the unpatched
 * file. Damaged, cut and corpus inputs go through exerciseAviInput, where the outcome of opening
 * and the number of index entries matter more than the contents.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <string>
#include <vector>

#include "../../fuzz/AviFuzzing.h"
#include "duraro/reader.h"
#include "duraro/writer.h"
#include "support/RiffChunks.h"
#include "support/TestPaths.h"

using duraro::AviReader;
using duraro::AviWriter;
using duraro::fourcc;

namespace {

// The video frames and audio chunks a test film holds.
struct Film
{
    // Stays empty when writeFilm cannot open its file, which callers detect by asserting the frame
    // count.
    std::vector<QByteArray> frames;
    // Stays empty when the film is written without audio, so expectChunks then expects a stream of
    // zero chunks.
    std::vector<QByteArray> audio;
};

// A 4 x 2 NV12 film at 30 fps, every frame different; audio chunks of
// varied length (one odd, one empty) when `withAudio`.
Film writeFilm(const QString& path, bool openDml, bool withAudio, int frames = 3,
               quint64 firstSegment = 0, quint64 laterSegments = 0)
{
    Film film;
    AviWriter writer;
    writer.openDML(openDml);
    // A frame brings at most one video and one audio chunk, so 3 frames ask for a limit of 6.
    writer.setFrameCount(0, quint32(2 * frames));
    writer.setVideoProperties(0, 4, 2, fourcc("NV12"), 12, 30.0, true);
    // The audio stream is declared even when no audio follows; the silent film needs a stream that
    // has a header but no chunk.
    writer.setAudioProperties(1, 1, 2, 48000, 192000, 16);
    // With a first limit of 0 the writer keeps its own segment limits.
    if (firstSegment > 0)
        writer.setSegmentLimits(firstSegment, laterSegments);
    if (!writer.open(path.toUtf8().constData()))
        return Film();
    for (int n = 0; n < frames; ++n) {
        QByteArray frame(12, '\0');
        // Frame 1 holds the bytes 16 to 27. Since a char keeps eight bits, the pattern starts
        // again at frame 16, so contents differ within any run of 16 frames.
        for (int i = 0; i < 12; ++i)
            frame[i] = char(n * 16 + i);
        writer.write_frame(0, frame.constData());
        film.frames.push_back(frame);
        if (withAudio) {
            // Sizes run 8, 7, 0, then 8 again: chunk 1 needs a pad byte and chunk 2 has a header
            // without data. The letter moves on with n, so a chunk taken from a neighbouring index
            // shows up as a mismatch.
            const QByteArray chunk(n == 1 ? 7 : n == 2 ? 0 : 8, char('a' + n));
            writer.write_data(1, chunk.constData(), unsigned(chunk.size()));
            film.audio.push_back(chunk);
        }
    }
    writer.close();
    return film;
}

// Collects messages until getNextMessage answers false; the loop ends because each call moves on
// to the next message.
std::vector<std::string> messages(AviReader& reader)
{
    std::vector<std::string> all;
    std::string text;
    while (reader.getNextMessage(text))
        all.push_back(text);
    return all;
}

// Compares whole texts, so a message that merely contains the wanted words does not count.
bool logged(const std::vector<std::string>& all, const std::string& text)
{
    for (const std::string& message : all) {
        if (message == text)
            return true;
    }
    return false;
}

// Reads every chunk of `stream` and compares it with what was written; a
// chunk without data answers 1 and leaves the buffer alone.
void expectChunks(AviReader& reader, unsigned int stream, const std::vector<QByteArray>& written)
{
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // statement.
    unsigned int count = 0;
    unsigned int alloc = 0;
    ASSERT_TRUE(reader.getFrameCount(stream, count));
    ASSERT_EQ(count, written.size());
    ASSERT_TRUE(reader.getAllocSize(stream, alloc));
    // The extra byte keeps buffer[0] valid even for a stream whose allocation size is 0.
    std::vector<char> buffer(alloc + 1, 'Z');
    for (unsigned int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        const QByteArray& expected = written[k];
        // Checked before the read, because read_frame is given no buffer length and relies on the
        // caller having allocated the announced size.
        ASSERT_LE(unsigned(expected.size()), alloc);
        // Without the refill, reading the empty audio chunk 2 would find the 'b' left by chunk 1,
        // and the untouched buffer could not be recognised.
        std::fill(buffer.begin(), buffer.end(), 'Z');
        const unsigned int read = reader.read_frame(k, stream, buffer.data());
        if (expected.isEmpty()) {
            EXPECT_EQ(read, 1u);
            EXPECT_EQ(buffer[0], 'Z');
        } else {
            EXPECT_EQ(read, unsigned(expected.size()));
            EXPECT_EQ(QByteArray(buffer.data(), int(read)), expected);
        }
    }
    // An index one past the last answers 0, which tells it apart from the 1 of an existing chunk
    // without data.
    EXPECT_EQ(reader.read_frame(count, stream, buffer.data()), 0u);
}

// Overwrites four bytes in place in RIFF's little-endian order; the caller must keep at + 4 within
// the array. The non-const data() detaches shared bytes first, so patching a copy leaves its
// source unchanged.
void setU32(QByteArray& bytes, qint64 at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// An unreadable file and an empty one both give an empty array, so callers have to check for that
// where it matters.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure. The QFile closes on return, so the file can be opened by path
// straight afterwards.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// What our writer writes reads back chunk for chunk through its OpenDML
// indexes, with the headers' values; a stream that received no chunk is
// not counted.
TEST(AviReader, ReadsTheFilesOurWriterWrites)
{
    QTemporaryDir dir;
    for (const bool withAudio : {true, false}) {
        SCOPED_TRACE(withAudio);
        const QString path = dir.filePath(withAudio ? "film.avi" : "silent.avi");
        const Film film = writeFilm(path, true, withAudio);
        ASSERT_EQ(film.frames.size(), 3u);

        AviReader reader;
        ASSERT_TRUE(reader.open(path.toUtf8().constData()));
        EXPECT_TRUE(logged(messages(reader), "using OpenDML index"));
        unsigned int streams = 0;
        ASSERT_TRUE(reader.getStreamCount(streams));
        // The silent film counts one stream, yet the format, codec and type of stream 1 are still
        // answered below from its header.
        EXPECT_EQ(streams, withAudio ? 2u : 1u);

        int width = 0;
        int height = 0;
        double rate = 0;
        ASSERT_TRUE(reader.getSize(width, height));
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 2);
        ASSERT_TRUE(reader.getFrameRate(rate));
        // The header holds whole microseconds per frame, 33333 for 30 fps, so the rate comes back
        // as about 30.0003 and not as 30.
        EXPECT_DOUBLE_EQ(rate, 1000000.0 / 33333.0);

        duraro::duraro_BITMAPINFO video;
        duraro::duraro_WAVEFORMATEX audio;
        ASSERT_TRUE(reader.getFormat(0, video));
        EXPECT_EQ(video.biSize, 40u);
        EXPECT_EQ(video.biWidth, 4);
        EXPECT_EQ(video.biHeight, 2);
        EXPECT_EQ(video.biCompression, fourcc("NV12"));
        EXPECT_EQ(video.biSizeImage, 12u);
        ASSERT_TRUE(reader.getFormat(1, audio));
        EXPECT_EQ(audio.wFormatTag, 1u);
        EXPECT_EQ(audio.nChannels, 2u);
        EXPECT_EQ(audio.nSamplesPerSec, 48000u);
        EXPECT_EQ(audio.nBlockAlign, 4u);
        EXPECT_EQ(audio.wBitsPerSample, 16u);

        unsigned int codec = 0;
        duraro::duraro_streamtype_t type = duraro::DURARO_STREAM_UNKNOWN;
        ASSERT_TRUE(reader.getCodec(0, codec));
        EXPECT_EQ(codec, fourcc("NV12"));
        // For audio the codec is the wave format tag, the 1 passed to setAudioProperties, and not
        // a FOURCC.
        ASSERT_TRUE(reader.getCodec(1, codec));
        EXPECT_EQ(codec, 1u);
        ASSERT_TRUE(reader.getStreamType(0, type));
        EXPECT_EQ(type, duraro::DURARO_STREAM_VIDEO);
        ASSERT_TRUE(reader.getStreamType(1, type));
        EXPECT_EQ(type, duraro::DURARO_STREAM_AUDIO);

        expectChunks(reader, 0, film.frames);
        expectChunks(reader, 1, film.audio);
        EXPECT_TRUE(reader.close());
    }
}

// The legacy index alone, with its offsets as the writer stores them
// (relative to "movi") and made absolute, as other writers store them.
TEST(AviReader, ReadsTheLegacyIndexRelativeOrAbsolute)
{
    QTemporaryDir dir;
    const QString relative = dir.filePath("relative.avi");
    const Film film = writeFilm(relative, false, true);
    ASSERT_EQ(film.frames.size(), 3u);

    QByteArray bytes = readAll(relative);
    const QVector<RiffChunk> chunks = riffChunks(bytes);
    const RiffChunk* movi = findChunk(chunks, "LIST movi");
    const RiffChunk* idx1 = findChunk(chunks, "idx1");
    ASSERT_TRUE(movi && idx1);
    ASSERT_FALSE(findChunk(chunks, "indx"));
    // An entry takes 16 bytes with its offset field 8 bytes in, so for k = 1 the field lies at
    // idx1->position + 32. Adding the position of the "movi" FOURCC turns an offset of 4 into
    // movi->position + 12.
    for (quint32 k = 0; k < idx1->size / 16; ++k) {
        const qint64 at = idx1->position + 8 + 16 * k + 8;
        setU32(bytes, at, riffU32(bytes, at) + quint32(movi->position + 8));
    }
    const QString absolute = dir.filePath("absolute.avi");
    ASSERT_TRUE(writeAll(absolute, bytes));
    // A movie list whose size was never filled in is walked chunk by chunk
    // to the index; the walk steps over the pad byte of the odd chunk.
    QByteArray unsized = readAll(relative);
    // The file is read afresh so that the offsets are relative again; the positions in chunks
    // still hold because it is the same file.
    setU32(unsized, movi->position + 4, 0);
    const QString walked = dir.filePath("walked.avi");
    ASSERT_TRUE(writeAll(walked, unsized));

    for (const QString& path : {relative, absolute, walked}) {
        SCOPED_TRACE(qPrintable(path));
        AviReader reader;
        ASSERT_TRUE(reader.open(path.toUtf8().constData()));
        EXPECT_FALSE(logged(messages(reader), "using OpenDML index"));
        // Twice over: the relative offsets are found on the first read and
        // kept for every later one.
        for (int pass = 0; pass < 2; ++pass) {
            expectChunks(reader, 0, film.frames);
            expectChunks(reader, 1, film.audio);
        }
    }
}

// A film that runs over several RIFF segments reads whole through the
// standard indexes, which point into every segment; the C interface
// answers the same.
TEST(AviReader, ReadsEverySegmentThroughTheCInterface)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("segments.avi");
    // A video chunk takes 20 bytes with its header, 800 for 40 frames, and the audio chunks add
    // 632, which together exceed the first limit of 1200.
    const Film film = writeFilm(path, true, true, 40, 1200, 600);
    ASSERT_EQ(film.frames.size(), 40u);
    // Without a second segment the checks below would pass while proving nothing about segments.
    ASSERT_TRUE(findChunk(riffChunks(readAll(path)), "RIFF AVIX"));

    void* handle = avireader_create();
    ASSERT_TRUE(avireader_open(handle, path.toUtf8().constData()));
    unsigned int count = 0;
    unsigned int alloc = 0;
    unsigned int streams = 0;
    ASSERT_TRUE(avireader_get_stream_count(handle, &streams));
    EXPECT_EQ(streams, 2u);
    ASSERT_TRUE(avireader_get_frame_count(handle, 0, &count));
    EXPECT_EQ(count, 40u);
    ASSERT_TRUE(avireader_get_alloc_size(handle, 0, &alloc));
    EXPECT_EQ(alloc, 12u);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(avireader_get_size(handle, &width, &height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    // Exactly the announced size with no spare byte, as a caller of the C interface would allocate
    // it.
    std::vector<char> buffer(alloc);
    for (unsigned int k = 0; k < count; ++k) {
        ASSERT_EQ(avireader_read_frame(handle, k, 0, buffer.data()), 12u) << k;
        EXPECT_EQ(QByteArray(buffer.data(), 12), film.frames[k]) << k;
    }
    EXPECT_TRUE(avireader_close(handle));
    avireader_destroy(handle);
    // A null handle is accepted by destroy and refused by open.
    avireader_destroy(nullptr);
    EXPECT_FALSE(avireader_open(nullptr, path.toUtf8().constData()));
}

// Damaged and hostile files fail cleanly or yield what they really hold:
// no count, size or offset is taken beyond the file.
TEST(AviReader, DamagedFilesFailCleanly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("good.avi");
    writeFilm(path, true, true);
    const QByteArray good = readAll(path);
    // The lambdas below capture these chunk positions by reference, so chunks has to outlive the
    // loop that applies them.
    const QVector<RiffChunk> chunks = riffChunks(good);
    const RiffChunk* avih = findChunk(chunks, "avih");
    const RiffChunk* strl = findChunk(chunks, "LIST strl");
    const RiffChunk* indx = findChunk(chunks, "indx");
    const RiffChunk* ix00 = findChunk(chunks, "ix00");
    const RiffChunk* movi = findChunk(chunks, "LIST movi");
    const RiffChunk* idx1 = findChunk(chunks, "idx1");
    ASSERT_TRUE(avih && strl && indx && ix00 && movi && idx1);

    struct Damage
    {
        const char* what;
        // Patches a fresh copy of the good file, so damages do not add up.
        std::function<void(QByteArray&)> apply;
        // Whether exerciseAviInput is expected to open the patched bytes.
        bool opens;
    };
    // Offsets count from a chunk's header: + 4 is its size and + 8 its first data byte. Patches at
    // indx + 36 and ix00 + 24 hit the upper halves of 64-bit fields starting at + 32 and + 20, so
    // 0x10000 there raises the base by 2^48. Offset 16 is the size field of the header list, which
    // starts at 12.
    const std::vector<Damage> damages = {
        {"main header of 57 bytes", [&](QByteArray& b) { setU32(b, avih->position + 4, 57); }, false},
        {"a third stream list",
         [&](QByteArray& b) {
             // The size leaves out the eight header bytes, hence the + 8. Two copies go in ahead
             // of the original, which makes four stream lists where the writer put two.
             const QByteArray list = b.mid(int(strl->position), int(strl->size) + 8);
             b.insert(int(strl->position), list + list);
         },
         false},
        {"no movie list", [&](QByteArray& b) { b.replace(int(movi->position) + 8, 4, "junk"); }, false},
        {"super index claiming 2^32-1 entries", [&](QByteArray& b) { setU32(b, indx->position + 12, 0xFFFFFFFFu); },
         true},
        {"super index entry far past the end", [&](QByteArray& b) { setU32(b, indx->position + 36, 0x7FFFFFFFu); },
         true},
        {"standard index claiming 2^32-1 entries",
         [&](QByteArray& b) { setU32(b, ix00->position + 12, 0xFFFFFFFFu); }, true},
        {"standard index of huge size", [&](QByteArray& b) { setU32(b, ix00->position + 4, 0xFFFFFFF0u); }, true},
        {"standard index base past the end",
         [&](QByteArray& b) { setU32(b, ix00->position + 24, 0x10000u); }, true},
        {"chunk sizes of 2 GB in the index",
         [&](QByteArray& b) {
             // The three entries are the film's three frames; the size is the second half of each
             // eight-byte entry.
             for (int k = 0; k < 3; ++k)
                 setU32(b, ix00->position + 36 + 8 * k, 0x7FFFFFF0u);
         },
         true},
        {"legacy index of huge size", [&](QByteArray& b) { setU32(b, idx1->position + 4, 0xFFFFFFF0u); }, true},
        {"movie list of size 0", [&](QByteArray& b) { setU32(b, movi->position + 4, 0); }, true},
        {"header list of huge size", [&](QByteArray& b) { setU32(b, 16, 0xFFFFFFFFu); }, true},
        {"a header chunk running past the end", [&](QByteArray& b) { setU32(b, indx->position + 4, 0xFFFFFFFFu); },
         false},
        {"video frame size of 4 GB",
         [&](QByteArray& b) {
             // The first "strf" belongs to the video stream, and 20 bytes into its data lies the
             // image size.
             const RiffChunk* strf = findChunk(chunks, "strf");
             setU32(b, strf->position + 8 + 20, 0xFFFFFFFFu);
         },
         true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        QByteArray bytes = good;
        damage.apply(bytes);
        unsigned int entries = 0;
        const bool opened = exerciseAviInput(bytes.constData(), size_t(bytes.size()), &entries);
        EXPECT_EQ(opened, damage.opens);
        // The smallest index entry takes eight bytes, so a file of 800 bytes cannot truthfully
        // list more than 100 chunks.
        EXPECT_LE(entries, unsigned(bytes.size()) / 8);

        AviReader reader;
        // The result is ignored on purpose, since getAllocSize has to answer for both streams even
        // after a failed open. fmemopen works on the array itself, so bytes is declared before the
        // reader and outlives it.
        reader.open(fmemopen(bytes.data(), size_t(bytes.size()), "rb"));
        for (unsigned int stream = 0; stream < 2; ++stream) {
            unsigned int alloc = 0;
            ASSERT_TRUE(reader.getAllocSize(stream, alloc));
            EXPECT_LE(alloc, unsigned(bytes.size()));
        }
    }

    // Every truncation of the file: opened or not, nothing is read beyond
    // it and the chunks still indexed read back whole or short.
    for (int length = 0; length < good.size(); length += 7) {
        // Lengths run 0, 7, 14 and so on, beginning with an empty input. Seven is odd, so the cuts
        // fall at all alignments inside the two, four and eight-byte fields.
        const QByteArray cut = good.left(length);
        unsigned int entries = 0;
        exerciseAviInput(cut.constData(), size_t(cut.size()), &entries);
        EXPECT_LE(entries, unsigned(length) / 8) << length;
    }

    AviReader missing;
    EXPECT_FALSE(missing.open(dir.filePath("nothing.avi").toUtf8().constData()));
    EXPECT_TRUE(logged(messages(missing), "Cannot parse, file is bad."));
}

// The fuzzing corpus and every input that once broke the reader, through
// the same steps as the fuzz target; the seeds (written by our writer) open.
TEST(AviFuzzCorpus, EveryInputReadsOrIsRefused)
{
    const QStringList corpus = fuzzInputs("corpus/avi");
    // A wrong or empty corpus folder fails here; otherwise the loop would pass without reading
    // anything.
    ASSERT_GE(corpus.size(), 4);
    for (const QString& file : corpus) {
        const QByteArray bytes = readAll(file);
        ASSERT_FALSE(bytes.isEmpty()) << qPrintable(file);
        unsigned int entries = 0;
        EXPECT_TRUE(exerciseAviInput(bytes.constData(), size_t(bytes.size()), &entries)) << qPrintable(file);
        EXPECT_GE(entries, 4u) << qPrintable(file);
    }
    for (const QString& file : fuzzInputs("regressions/avi")) {
        const QByteArray bytes = readAll(file);
        // No result is expected of these inputs, neither opening nor refusal; the check is that
        // the run gets through them.
        exerciseAviInput(bytes.constData(), size_t(bytes.size()));
    }
}
