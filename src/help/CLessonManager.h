#pragma once

#include "help/CLessonDescription.h"

#include <QString>
#include <vector>

// The lesson catalogue ("Lessons.json") in memory, in file order.
//
// Kinds: 0 or less is a folder of SVG frames ({dir}/{path}); 1 a slide
// album, 2 an HTML page and 3 or more a title only, all stored as
// {dir}/{path}/{path}.slide (the HTML page is that path with ".html").
// A "path" must be a plain folder name: one with separators, "..", or an
// absolute path is refused and the entry keeps an empty path, which opens
// nothing.
class CLessonManager
{
public:
    enum Kind { SvgFrames = 0, SlideAlbum = 1, HtmlPage = 2 };

    // Replaces the list by the catalogue in `file`. False (and an empty list)
    // when the file cannot be read or holds no non-empty JSON object.
    bool load(const QString& file);

    int count() const { return int(lessons.size()); }
    const CLessonDescription& at(int index) const { return lessons.at(size_t(index)); }

    // Whether `name` is a folder name that stays inside the lessons folder.
    static bool IsPlainFolderName(const QString& name);

private:
    std::vector<CLessonDescription> lessons;
};
