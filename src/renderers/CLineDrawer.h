#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

class CPainter;
class QPainter;

// Stamps a picture along a straight line, its size (pixels across),
// rotation (degrees) and opacity moving linearly from the start values to
// the end values. One stamp lies on the start point and one every `spacing`
// pixels after it; a line of zero length gets the single start stamp.
class CLineDrawer
{
public:
    struct Ends {
        float size;
        float angle;
        float opacity;
    };

    // Through the toolkit's painter onto any paint device.
    static int drawLine(QPainter* painter, const QImage& image, QPointF from, QPointF to, Ends start, Ends end,
                        float spacing);
    // Through a GL painter, with a texture of width x height pixels tinted by
    // the colour (the texture's colour is added, the alphas multiplied).
    static int drawLineGL(CPainter* painter, unsigned int textureId, int width, int height, QColor color,
                          QPointF from, QPointF to, Ends start, Ends end, float spacing);
    // Writes every step of the walk to the debug log and draws nothing.
    static int walkLine(QPointF from, QPointF to, float spacing);
};
