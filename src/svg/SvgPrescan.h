#pragma once

#include <QString>

#include <cstddef>

#include "svg/SvgImport.h"

// A first pass over an SVG text that counts, without parsing it into
// shapes, the least the import makes of it: every segment of a path drawn
// outside defs and clip paths becomes at least one vertex, and every
// subpath with a segment at least one object. Its cost is one look at each
// byte and nothing kept, so a drawing far over the memory budget is refused
// before the parse allocates for it.
SvgImportSize svgPrescan(const char* text, std::size_t length);

// svgPrescan of a file's text; false when the file cannot be read.
bool svgPrescanFile(const QString& path, SvgImportSize* size);
