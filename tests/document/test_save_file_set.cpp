// Several files saved as one: all take their places, or none does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "document/CSaveFileSet.h"
#include "support/FileSizeLimit.h"

namespace {

// Gives empty bytes for a file that cannot be opened as well as for an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Hidden entries are listed too, so a temporary or backup file left behind by a save would show up
// in the comparisons.
QStringList everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The content is captured by value because the writer runs later, inside save(). A short write
// makes it return false, which reports failure to the set.
CSaveFileSet::Writer writing(const QByteArray& content)
{
    return [content](QIODevice& device) { return device.write(content) == content.size(); };
}

} // namespace

TEST(SaveFileSet, ReplacesEveryFileOrNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath("a.vel");
    const QString b = dir.filePath("a.png");
    writeFile(a, "old a");

    {
        // At this point a exists and b does not, so one save covers both replacing and creating a
        // file.
        CSaveFileSet files;
        files.add(a, writing("new a"));
        files.add(b, writing("new b"));
        ASSERT_TRUE(files.save()) << files.errorString().toStdString();
    }
    EXPECT_EQ(contentOf(a), "new a");
    EXPECT_EQ(contentOf(b), "new b");
    EXPECT_EQ(everything(dir.path()), (QStringList{"a.png", "a.vel"}));

    // A full disk stops the second file: the first is not replaced either.
    {
        CSaveFileSet files;
        files.add(a, writing("newer a"));
        files.add(b, writing(QByteArray(4096, 'b')));
        // The 7 bytes for a fit under 1024, the 4096 for b do not, so the failure comes at the
        // second file. The limit ends with this block, before the files are read back.
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.applied);
        EXPECT_FALSE(files.save());
        EXPECT_TRUE(files.errorString().startsWith("The file " + b + " could not be written: "))
            << files.errorString().toStdString();
        EXPECT_TRUE(files.errorString().contains("File too large")) << files.errorString().toStdString();
    }
    EXPECT_EQ(contentOf(a), "new a");
    EXPECT_EQ(contentOf(b), "new b");
    EXPECT_EQ(everything(dir.path()), (QStringList{"a.png", "a.vel"}));

    // The second file cannot take its place once written (a folder took it
    // meanwhile): the first, already in place, gives way to the old one.
    {
        CSaveFileSet files;
        files.add(a, writing("newest a"));
        // This runs during save(), after the set was built. The folder is given a child so that it
        // is not empty and a file cannot take its place; the write itself succeeds, so only the
        // final replacement fails.
        files.add(b, [&](QIODevice& device) {
            EXPECT_TRUE(QFile::remove(b));
            EXPECT_TRUE(QDir().mkpath(b + "/inside"));
            return device.write("newest b") == 8;
        });
        EXPECT_FALSE(files.save());
        EXPECT_TRUE(files.errorString().startsWith("The file " + b + " could not be written: "))
            << files.errorString().toStdString();
    }
    // The content is still that of the first save, and no copy set aside for the rollback remains
    // in the folder.
    EXPECT_EQ(contentOf(a), "new a");
    EXPECT_EQ(everything(dir.path()), (QStringList{"a.png", "a.vel"}));
    EXPECT_TRUE(QFileInfo(b).isDir());
}
