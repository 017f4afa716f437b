/*
 * Resolves fixture names against the data folder fixed at build time, and lists fuzz inputs from a
 * folder two levels above it.
 */
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>

QString testDataPath(const QString& name)
{
    QDir dir(QStringLiteral(VELUMINA_TEST_DATA));
    return name.isEmpty() ? dir.absolutePath() : dir.absoluteFilePath(name);
}

QStringList fuzzInputs(const QString& folder)
{
    QStringList files;
    QDirIterator it(testDataPath() + "/../../fuzz/" + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // QDirIterator promises no order.
    files.sort();
    return files;
}
