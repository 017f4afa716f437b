#pragma once

#include <QString>

#include <cstddef>

#include "svg/SvgImport.h"

// A first pass over an SVG text that counts, without parsing it into
// shapes, the least the import makes of it: the paths drawn outside defs and
// clip paths, read item by item as the parser reads them, with an arc as one
// segment. It keeps no points, so a drawing far over the memory budget is
// refused before the parse allocates for it.
SvgImportSize svgPrescan(const char* text, std::size_t length);

// svgPrescan of a file's text read by svgReadFile, telling progress the
// fraction of it read now and then; false when progress stopped it.
bool svgPrescan(const SvgFileText& text, SvgImportSize* size, const SvgParseProgress& progress);
