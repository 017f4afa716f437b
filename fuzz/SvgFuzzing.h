#pragma once

// One input through the SVG parser and the checks the import runs before it
// touches a document: the first pass over the text, the parse, the
// clip-path placement, the limits and the hole test of every shape. Shared by the libFuzzer target and the test
// that replays the corpus; nothing may crash, hang or allocate hugely.

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <vector>

#include "svg/SvgHoles.h"
#include "svg/SvgImage.h"
#include "svg/SvgImport.h"
#include "svg/SvgPrescan.h"

// What the parse may hold: far more than an input of a few megabytes
// needs, far less than the fuzzer lets a target take.
constexpr long long SvgParseBudget = 256LL << 20;

// True when the input parsed (an empty image counts); why says otherwise.
// The parse is watched by the two calls, when given: the second gets what
// the parse weighed its records at (the budget when it refused them).
inline bool exerciseSvgInput(const QByteArray& data, QString* why = nullptr, void (*parsing)() = nullptr,
                             void (*parsed)(long long weighed) = nullptr)
{
    const SvgImportSize least = svgPrescan(data.constData(), size_t(data.size()));
    QByteArray text = data;
    if (parsing)
        parsing();
    SvgImage* image = svgParse(text.data(), "px", 96.0f, why, {}, SvgParseBudget);
    if (parsed)
        parsed(image ? image->weighedBytes : SvgParseBudget);
    if (!image)
        return false;
    SvgClipPathIndex clips(image->shapes);
    svgPlaceClipPaths(image, clips);
    // The first pass refuses drawings early on what it counts: never more
    // than the import makes.
    const SvgImportSize made = svgImportSize(image, clips);
    if (least.vertices > made.vertices || least.objects > made.objects)
        std::abort();
    svgIsImportable(image, clips, qint64(1) << 30, nullptr);
    for (SvgShape* shape = image->shapes; shape; shape = shape->next) {
        std::vector<SvgPath*> paths;
        for (SvgPath* path = shape->paths; path; path = path->next)
            paths.push_back(path);
        detectHoles(paths, 2000000);
    }
    svgDelete(image);
    return true;
}
