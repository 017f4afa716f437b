#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "svg/SvgImage.h"
#include "svg/SvgParser.h"

struct SvgImageDeleter
{
    void operator()(SvgImage* image) const { svgDelete(image); }
};
using SvgImagePtr = std::unique_ptr<SvgImage, SvgImageDeleter>;

// Parses a copy of the text (the parser writes into it) at 96 dpi in px.
inline SvgImagePtr parseSvg(const std::string& text, QString* error = nullptr)
{
    std::string copy = text;
    return SvgImagePtr(svgParse(&copy[0], "px", 96.0f, error));
}

// The body inside an svg element of 1000 x 1000 pixels, whose user units are
// pixels.
inline SvgImagePtr parseBody(const std::string& body)
{
    return parseSvg("<svg width=\"1000\" height=\"1000\">" + body + "</svg>");
}

inline std::vector<SvgShape*> shapesOf(const SvgImage* image)
{
    std::vector<SvgShape*> shapes;
    for (SvgShape* s = image ? image->shapes : nullptr; s; s = s->next)
        shapes.push_back(s);
    return shapes;
}

// The paths of a shape in the order of the list (newest first).
inline std::vector<SvgPath*> pathsOf(const SvgShape* shape)
{
    std::vector<SvgPath*> paths;
    for (SvgPath* p = shape ? shape->paths : nullptr; p; p = p->next)
        paths.push_back(p);
    return paths;
}

// Point i (x, y) of a path.
inline std::pair<float, float> pointOf(const SvgPath* path, int i)
{
    return {path->pts[i * 2], path->pts[i * 2 + 1]};
}

// A fresh parser state for the value readers.
inline std::unique_ptr<SvgParser> makeParser(float dpi = 96.0f)
{
    auto p = std::make_unique<SvgParser>();
    svgXformIdentity(p->attr[0].xform);
    p->attr[0].opacity = p->attr[0].fillOpacity = p->attr[0].strokeOpacity = 1.0f;
    p->dpi = dpi;
    return p;
}
