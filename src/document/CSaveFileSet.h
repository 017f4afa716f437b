#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QSaveFile;

// Saves several files as one: each is written whole to a temporary file
// beside its path first, and only when every one is written do they take
// their places. When anything fails (a full disk, a place that cannot be
// written) none of the paths changes: files there before stay as they were,
// and no temporary file is left behind.
class CSaveFileSet
{
    Q_DECLARE_TR_FUNCTIONS(CSaveFileSet)

public:
    // `write` writes the whole content of the file at `path` into the device
    // and says whether it went well.
    using Writer = std::function<bool(QIODevice&)>;

    CSaveFileSet();
    ~CSaveFileSet();
    CSaveFileSet(const CSaveFileSet&) = delete;
    CSaveFileSet& operator=(const CSaveFileSet&) = delete;

    void add(const QString& path, Writer write);

    // Writes the files and puts them in place, in the order they were
    // added. False, with every path as it was, when one could not be; the
    // reason, naming the file, is then in errorString.
    bool save();
    QString errorString() const { return error; }

private:
    struct Entry;

    bool writeAll();
    bool keepPresentFiles();
    bool placeAll();
    // Gives back the files there before and drops what this save made.
    void undo();
    void dropKeptFiles();
    bool fail(const QString& why);

    std::vector<std::unique_ptr<Entry>> entries;
    QString error;
};
