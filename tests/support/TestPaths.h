#pragma once

#include <QString>
#include <QStringList>

// Folder of the small hand-made fixtures under tests/data.
QString testDataPath(const QString& name = QString());
// The files below fuzz/<folder> (sub-folders included), sorted.
QStringList fuzzInputs(const QString& folder);
