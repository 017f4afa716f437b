/*
 * Moves the strings, taken by value, into an entry that has no setters.
 */
#include "help/CLessonDescription.h"

#include <utility>

CLessonDescription::CLessonDescription(QString name, QString description, QString path, int kindId)
    : name(std::move(name))
    , description(std::move(description))
    , path(std::move(path))
    , kindId(kindId)
{
}
