#include "document/CSaveFileSet.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <new>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <unistd.h>
#endif

#include "platform/CPlatform.h"

struct CSaveFileSet::Entry
{
    QString path;
    Writer write;
    std::unique_ptr<QSaveFile> file;
    // A second name of the file that was at path, while the save runs.
    QString kept;
    bool placed = false;
};

namespace {

// A second name beside path for the file there, sharing its content (a
// hard link) or, where links cannot be made, holding a copy. Empty when
// neither can be made.
QString keepUnderAnotherName(const QString& path)
{
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.dir().filePath(QString(".%1.kept-%2-%3")
                                                     .arg(info.fileName())
                                                     .arg(QCoreApplication::applicationPid())
                                                     .arg(attempt));
#ifdef Q_OS_UNIX
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) == 0)
            return name;
        if (errno == EEXIST)
            continue;
#endif
        if (QFileInfo::exists(name))
            continue;
        return QFile::copy(path, name) ? name : QString();
    }
    return QString();
}

// Puts a kept file back at path, replacing what stands there.
bool putBack(const QString& kept, const QString& path)
{
#ifdef Q_OS_UNIX
    return std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(path).constData()) == 0;
#else
    QFile::remove(path);
    return QFile::rename(kept, path);
#endif
}

} // namespace

CSaveFileSet::CSaveFileSet() = default;

CSaveFileSet::~CSaveFileSet()
{
    // Unplaced temporary files go with their QSaveFile.
    dropKeptFiles();
}

void CSaveFileSet::add(const QString& path, Writer write)
{
    auto entry = std::make_unique<Entry>();
    entry->path = path;
    entry->write = std::move(write);
    entries.push_back(std::move(entry));
}

bool CSaveFileSet::save()
{
    error.clear();
    if (!writeAll() || !keepPresentFiles() || !placeAll())
        return false;
    dropKeptFiles();
    entries.clear();
    return true;
}

bool CSaveFileSet::writeAll()
{
    for (const std::unique_ptr<Entry>& entry : entries) {
        entry->file = std::make_unique<QSaveFile>(entry->path);
        // Never write into the file itself, which would change it before
        // the others are written.
        entry->file->setDirectWriteFallback(false);
        errno = 0;
        if (!entry->file->open(QIODevice::WriteOnly)) {
            const QString why = CPlatform::WriteFailureReason(entry->file->errorString(), errno);
            return fail(tr("The file %1 could not be opened for writing: %2").arg(entry->path, why));
        }
        // The reason is taken as soon as the write fails: a write that stops
        // part way (a full disk) leaves only the system's error number.
        bool written = false;
        QString why;
        errno = 0;
        try {
            written = entry->write(*entry->file) && entry->file->flush();
        } catch (const std::bad_alloc&) {
            why = tr("there is not enough memory to write it");
        }
        const int writeErrno = errno;
        if (!written) {
            if (why.isEmpty())
                why = CPlatform::WriteFailureReason(entry->file->errorString(), writeErrno);
            return fail(tr("The file %1 could not be written: %2").arg(entry->path, why));
        }
    }
    return true;
}

bool CSaveFileSet::keepPresentFiles()
{
    for (const std::unique_ptr<Entry>& entry : entries) {
        if (!QFileInfo(entry->path).isFile())
            continue;
        entry->kept = keepUnderAnotherName(entry->path);
        if (entry->kept.isEmpty())
            return fail(tr("The file %1 could not be kept while its replacement is saved.").arg(entry->path));
    }
    return true;
}

bool CSaveFileSet::placeAll()
{
    for (const std::unique_ptr<Entry>& entry : entries) {
        errno = 0;
        if (!entry->file->commit()) {
            const QString why = CPlatform::WriteFailureReason(entry->file->errorString(), errno);
            return fail(tr("The file %1 could not be written: %2").arg(entry->path, why));
        }
        entry->placed = true;
    }
    return true;
}

void CSaveFileSet::undo()
{
    for (const std::unique_ptr<Entry>& entry : entries) {
        if (entry->file && !entry->placed)
            entry->file->cancelWriting();
        if (!entry->placed)
            continue;
        if (entry->kept.isEmpty()) {
            QFile::remove(entry->path);
        } else if (putBack(entry->kept, entry->path)) {
            entry->kept.clear();
        } else {
            qWarning() << "CSaveFileSet: the earlier" << entry->path << "stays as" << entry->kept;
            entry->kept.clear();
        }
    }
    dropKeptFiles();
    entries.clear();
}

void CSaveFileSet::dropKeptFiles()
{
    for (const std::unique_ptr<Entry>& entry : entries) {
        if (!entry->kept.isEmpty())
            QFile::remove(entry->kept);
        entry->kept.clear();
    }
}

bool CSaveFileSet::fail(const QString& why)
{
    error = why;
    qWarning() << "CSaveFileSet:" << why;
    undo();
    return false;
}
