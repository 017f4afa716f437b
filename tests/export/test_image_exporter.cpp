/*
 * Writes a small image to PNG and reads it back, provokes failed writes, and checks the arithmetic
 * behind the progress bar. The first two tests go through the static export call and compare whole
 * files, so a file that should survive is held to its exact bytes. The last one works on the write
 * buffer itself, first with its fields set by hand, then through a real write into a byte array.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QTemporaryDir>
#include <limits>

#include "export/CBuffer.h"
#include "export/CImageExporter.h"
#include "support/FileSizeLimit.h"

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the comparisons below.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest channel values are 39 * 6 = 234 and 29 * 8 = 232, so none wraps past 255. Alpha
// alternates like a chessboard between 255 and 77, which exposes an export that drops
// transparency.
QImage knownImage()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 6, y * 8, 200, (x + y) % 2 ? 255 : 77));
    return image;
}

} // namespace

TEST(ImageExporter, WritesAPngThatReadsBackPixelForPixel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("known.png");
    QFile::copy(QStringLiteral(":images/alertIcon.png"), path);   // an older file of that name
    QImage image = knownImage();
    QProgressBar bar;
    // A range unlike 0 to 100, so that the maximum of 100 checked below has to come from the
    // export.
    bar.setRange(5, 7);
    QString error;
    ASSERT_TRUE(CImageExporter::exportImage(&image, path, &bar, &error)) << error.toStdString();
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_GT(bar.value(), 0);
    EXPECT_LE(bar.value(), 100);

    const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(back.pixel(x, y), image.pixel(x, y)) << x << "," << y;
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"known.png"});

    // Without a bar the bytes are the same.
    const QString plain = dir.filePath("plain.png");
    ASSERT_TRUE(CImageExporter::exportImage(&image, plain, nullptr));
    EXPECT_EQ(contentOf(plain), contentOf(path));
}

TEST(ImageExporter, AFailedWriteSaysWhyAndKeepsTheOlderFile)
{
    QTemporaryDir dir;
    const QString older = dir.filePath("older.png");
    QImage(3, 3, QImage::Format_ARGB32).save(older);
    const QByteArray olderBytes = contentOf(older);
    QImage image = knownImage();
    QImage nothing;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));

    // In order: a folder that does not exist, a folder in the file's place, an image without
    // pixels, no image at all, and an empty path. The two image failures aim at the older file,
    // whose bytes are compared after the loop.
    struct Case { QImage* image; QString path; };
    for (const Case& c : {Case{&image, dir.filePath("missing/picture.png")}, Case{&image, dir.filePath("folder.png")},
                          Case{&nothing, older}, Case{nullptr, older}, Case{&image, QString()}}) {
        // Fresh for each case, so a reason left by the case before cannot satisfy the check.
        QString error;
        EXPECT_FALSE(CImageExporter::exportImage(c.image, c.path, nullptr, &error)) << c.path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(contentOf(older), olderBytes);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/picture.png")));

    // A disk that fills up part way: the system's reason, and the older
    // file is all there is.
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.applied);
        QString error;
        EXPECT_FALSE(CImageExporter::exportImage(&image, older, nullptr, &error));
        EXPECT_TRUE(error.contains("File too large")) << error.toStdString();
    }
    EXPECT_EQ(contentOf(older), olderBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"older.png"});
}

TEST(ImageExporter, ProgressIsTheEncodedShareOfTheUncompressedSize)
{
    // The expected value is written * 100 / (width * height * 4): 100 x 100 pixels take 40000
    // bytes, so 4000 written give 10. For 10 x 10 the size is 400, and 1000 written would be 250
    // without the cap.
    struct Case { int width; int height; qint64 written; int expected; };
    const Case cases[] = {
        {100, 100, 4000, 10},
        {100, 100, 0, 0},
        {10, 10, 1000, 100},   // poorly compressed: held at the maximum
        {0, 0, 500, 0},        // no pixels, no division
        {-3, 10, 500, 0},
        // 50000 x 50000 x 4 bytes does not fit 32 bits.
        {50000, 50000, 5000000000LL, 50},
        {std::numeric_limits<int>::max(), 2, 1, 0},
    };
    for (const Case& c : cases) {
        CBuffer buffer;
        buffer.width = c.width;
        buffer.height = c.height;
        buffer.written = c.written;
        EXPECT_EQ(buffer.progressValue(), c.expected) << c.width << " x " << c.height << ", " << c.written;
    }

    // The bar follows the writes.
    QByteArray bytes;
    CBuffer buffer(&bytes);
    QProgressBar bar;
    bar.setRange(0, 100);
    buffer.progressBar = &bar;
    buffer.width = 100;
    buffer.height = 100;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    buffer.write(QByteArray(4000, 'x'));
    EXPECT_EQ(bar.value(), 10);
    EXPECT_EQ(bytes.size(), 4000);
}
