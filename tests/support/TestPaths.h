#pragma once

#include <QString>

// Folder of the small hand-made fixtures under tests/data.
QString testDataPath(const QString& name = QString());
