#pragma once

#include <QColor>
#include <QPolygonF>

#include <functional>
#include <initializer_list>
#include <vector>

class CPainter;

// The stroke operations a painter was asked for while a recording was set
// on it (CPainter::setRecording), kept in the painter's pixels so that they
// can be sent to a painter again later, as they were or moved and scaled to
// another view of the document.
//
// The stroke renderers mark each sub-segment of an outline as a step with
// its two ends, so that a replay can leave out the steps that lie off the
// canvas at the view it draws for, as the renderers do when they draw
// directly.
//
// A large drawing keeps a recording for each of its strokes, so they are
// kept small: a run of steps that each draw one line (with its round joint
// or without) from the end of the one before, in one width and colour, is
// kept as one strip of points, and fills as polygons of floats (what the
// painter sends of them).
class CPainterRecording
{
public:
    // A uniform scale and a translation applied to every recorded position
    // (sizes are scaled as well); the identity replays the operations as
    // they were recorded, bit for bit.
    struct Mapping {
        float scale = 1.0f;
        float dx = 0.0f;
        float dy = 0.0f;
        bool isIdentity() const { return scale == 1.0f && dx == 0.0f && dy == 0.0f; }
    };
    // Answers true for a step (mapped ends) that must not be drawn.
    using StepFilter = std::function<bool(double x1, double y1, double x2, double y2)>;
    // Answers true for a polygon fill (mapped polygon) that must not be drawn.
    using FillFilter = std::function<bool(const QPolygonF& polygon)>;

    void clear();
    bool isEmpty() const { return ops.empty(); }
    size_t operationCount() const { return ops.size(); }
    // Gives back the room the recording grew beyond what it holds.
    void squeeze();
    // Bytes the recording holds on the heap.
    size_t heldBytes() const;

    // Recording, in the order the painter receives the calls.
    void beginStep(double x1, double y1, double x2, double y2);
    void endStep();
    void beginBatch();
    void endBatch();
    void beginLines();
    void endLines(bool closed);
    void drawLine(float x1, float y1, float x2, float y2, float width, const QColor& color);
    void drawRoundJoint(float x, float y, float diameter, const QColor& color);
    void prepareSoftDiscs();
    void drawSoftDisc(float x, float y, float radius, const QColor& color, float alpha);
    void beginTexture(unsigned int textureId, int width, int height);
    void continueTexture(float x, float y, const QColor& color, float scale, float angle, bool flipX, bool flipY);
    void endTexture();
    void drawFilledWindingPolygon(const QPolygonF& polygon, const QColor& color, bool winding);

    // The renderer joined steps of a curve into longer pieces, as many as
    // the scale it drew at allows.
    void noteJoinedPieces() { joinedPieces = true; }

    bool hasSoftDiscs() const { return softDiscs; }
    bool hasStamps() const { return stamps; }
    // Whether the pen would draw the recorded pieces through `mapping`: a
    // pen draws a round joint only under lines four pixels wide or more,
    // so a scale that moves a line across that width needs a new
    // tessellation; so does any other scale of joined curve steps, whose
    // number follows the scale.
    bool keepsPiecesUnder(const Mapping& mapping) const;

    void replay(CPainter* painter, const Mapping& mapping, const StepFilter& skipStep,
                const FillFilter& skipFill) const;

private:
    enum class Kind : unsigned char {
        Step,
        BatchBegin,
        BatchEnd,
        LinesBegin,
        LinesEnd,
        Line,
        Joint,
        SoftDiscsPrepare,
        SoftDisc,
        TextureBegin,
        Stamp,
        TextureEnd,
        Fill,
        // Lines through points[first, first + count), each step's one line,
        // with a round joint at its start when flagA is set; v[0] is the
        // width.
        Strip
    };
    // An operation names its colour by its place in `colours`: a stroke
    // draws in a few colours, and a colour takes four times the bytes of
    // its place.
    struct Op {
        Kind kind;
        bool flagA = false;
        bool flagB = false;
        quint32 colour = 0;
        float v[5] = {0, 0, 0, 0, 0};
    };
    // Appends an operation with its first values (at most five) and colour.
    Op& add(Kind kind, std::initializer_list<float> values = {}, const QColor& color = QColor());
    quint32 placeOf(const QColor& color);
    // A Strip's or Fill's first point and point count, kept in v[1] and v[2]
    // as their bits.
    static void setSpan(Op& op, quint32 first, quint32 count);
    static quint32 spanFirst(const Op& op);
    static quint32 spanCount(const Op& op);
    // Keeps the step just ended as a point of a strip, when it drew just
    // one line from its own ends (and its joint).
    bool joinStepToStrip();

    std::vector<Op> ops;
    std::vector<QColor> colours;
    // The points of the strips and fills, x and y in turn.
    std::vector<float> points;
    // The ends of each step not in a strip, as the renderer computed them.
    std::vector<double> stepEnds;
    size_t openStep = 0;
    float smallestJointLine = -1;   // narrowest line of four pixels or more
    float widestPlainLine = -1;     // widest line under four pixels
    bool joinedPieces = false;
    bool softDiscs = false;
    bool stamps = false;
};
