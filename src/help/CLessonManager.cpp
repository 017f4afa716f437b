/*
 * Reads the lesson catalogue from JSON into a list of descriptions. load() goes from file text to
 * document to top object, then adds one entry per array element, using small readers that turn
 * wrongly typed values into defaults. Paths are formed here from checked folder names, so an entry
 * carries either a full path or an empty one.
 */
#include "help/CLessonManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cmath>

namespace
{
QString stringOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

int kindOf(const QJsonObject& object)
{
    const QJsonValue value = object.value(QLatin1String("kindId"));
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined. So 2 gives 2, while 1.5 and 3000000000 give -1.
    if (std::floor(number) != number || number < -2147483648.0 || number > 2147483647.0)
        return -1;
    return int(number);
}
} // namespace

bool CLessonManager::IsPlainFolderName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The colon rules out drive prefixes such as "C:".
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    return !QDir::isAbsolutePath(name);
}

bool CLessonManager::load(const QString& file)
{
    // Cleared first, so each early return leaves an empty list.
    lessons.clear();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Lesson catalogue" << file << "cannot be opened";
        return false;
    }
    QTextStream stream(&in);
    const QString text = stream.readAll();
    in.close();
    const QJsonDocument document = QJsonDocument::fromJson(text.toLocal8Bit());
    if (document.isEmpty() || document.isNull()) {
        qDebug() << "Lesson catalogue" << file << "is no JSON document";
        return false;
    }
    const QJsonObject top = document.object();
    if (top.isEmpty()) {
        qDebug() << "Lesson catalogue" << file << "holds no object";
        return false;
    }
    const QString dir = QFileInfo(file).absolutePath();
    // A missing or wrongly typed array reads as empty, and load() then succeeds with no lessons.
    const QJsonArray entries = top.value(QLatin1String("lessons_data")).toArray();
    for (const QJsonValue& entry : entries) {
        const QJsonObject object = entry.toObject();
        const QString folder = stringOf(object, "path");
        const int kind = kindOf(object);
        QString path;
        // For "intro", kind 0 gives {dir}/intro and kind 1 gives {dir}/intro/intro.slide.
        if (IsPlainFolderName(folder)) {
            path = dir + QLatin1Char('/') + folder;
            if (kind > 0)
                path += QLatin1Char('/') + folder + QLatin1String(".slide");
        } else if (!folder.isEmpty()) {
            qDebug() << "Lesson path" << folder << "is refused: not a plain folder name";
        }
        // Refused entries are added too, so their titles stay in the catalogue.
        lessons.emplace_back(stringOf(object, "name"), stringOf(object, "description"), path, kind);
    }
    return true;
}
