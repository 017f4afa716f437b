#include "TestPaths.h"

#include <QDir>

QString testDataPath(const QString& name)
{
    QDir dir(QStringLiteral(VELUMINA_TEST_DATA));
    return name.isEmpty() ? dir.absolutePath() : dir.absoluteFilePath(name);
}
