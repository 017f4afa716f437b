/*
 * Builds folder paths on a shipped base and a user base, and merges the files of both into one
 * list. The shipped base comes from one string shared by the whole process and is looked up on
 * each call, so SetShippedPath affects later calls but not paths already returned.
 */
#include "document/CDataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include "document/CVeluminaSettings.h"

namespace {

QString& shippedPathOverride()
{
    static QString folder;
    return folder;
}

QString shippedBase()
{
    return shippedPathOverride().isEmpty() ? QCoreApplication::applicationDirPath() : shippedPathOverride();
}

QFileInfoList filesIn(const QString& folder, const QStringList& patterns)
{
    // QDir takes an empty path as the current directory, whose files must not be listed.
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    dir.setNameFilters(patterns);
    dir.setFilter(QDir::Files);
    return dir.entryInfoList();
}

} // namespace

QString CDataFolders::Shipped(const QString& name)
{
    return shippedBase() + "/" + name;
}

QString CDataFolders::User(const QString& name)
{
    const QString folder = CVeluminaSettings::GetApplicationDataPath() + "/" + name;
    QDir().mkpath(folder);
    return folder;
}

QStringList CDataFolders::ListFiles(const QString& shippedFolder, const QString& userFolder,
                                    const QStringList& patterns)
{
    QFileInfoList files = filesIn(userFolder, patterns);
    QSet<QString> names;
    for (const QFileInfo& file : files)
        names.insert(file.fileName());
    const bool sameFolder = !userFolder.isEmpty() && QDir(shippedFolder) == QDir(userFolder);
    if (!sameFolder)
        for (const QFileInfo& file : filesIn(shippedFolder, patterns))
            if (!names.contains(file.fileName()))
                files.append(file);

    // User files were added first and the sort is stable, so of two names that differ only in case
    // the user's comes first.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive) < 0;
    });
    QStringList paths;
    for (const QFileInfo& file : files)
        paths.append(file.absoluteFilePath());
    return paths;
}

bool CDataFolders::IsShipped(const QString& path)
{
    // Canonical paths resolve links and "..", so one folder compares equal however it was written;
    // a folder that does not exist gives an empty path and counts as not shipped.
    const QString base = QDir(shippedBase()).canonicalPath();
    const QString folder = QFileInfo(path).absoluteDir().canonicalPath();
    if (base.isEmpty() || folder.isEmpty())
        return false;
    const QString user = QDir(CVeluminaSettings::GetApplicationDataPath()).canonicalPath();
    // A user's data folder that lies inside the executable's folder (a
    // portable install) stays the user's.
    if (!user.isEmpty() && (folder == user || folder.startsWith(user + "/")))
        return false;
    // The added slash keeps a sibling out: with base "/app", "/app/shapes" matches and "/app2"
    // does not.
    return folder == base || folder.startsWith(base + "/");
}

void CDataFolders::SetShippedPath(const QString& folder)
{
    shippedPathOverride() = folder;
}
