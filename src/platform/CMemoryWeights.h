#pragma once

#include <QtGlobal>

#include <array>

// What one record of each kind costs in memory once a reader has made it:
// the figures the document readers and the SVG parse weigh content by
// before they make any of it. Each is measured, not guessed: the weights
// test (tests/document/test_memory_weights.cpp) walks this table, builds
// many records of every kind through the real reader and fails when the
// heap grows by more than the weight, or when a kind has no measurement.
// A new kind of record is a new row here, and so a new measurement.
namespace CMemoryWeights {

enum Record : int {
    // Documents, binary and text.
    // An object of any kind: its record, its settings block (its colours
    // differ from the defaults), its entry in the frame's list and in the
    // readers' own lists.
    Object,
    // What a handle object's stored link costs beside that: its entry in
    // the reader's list of links (made to the size weighed), held until the
    // handles are tied.
    HandleJoin,
    // A vertex with its pen, the pen's texture name and its entry in its
    // object's list.
    VertexWithPen,
    // A vertex without a pen (a handle object's).
    VertexWithoutPen,
    // A keyframe kept in a vertex's block.
    KeyFrame,
    // A count of stamps of a vertex whose texture is frozen.
    FrozenStampCount,
    // A brush index, held until the brushes are linked.
    BrushIndex,
    // A brush index that may name a brush: the entry of the object's brush
    // list and the brush's links block that names the object back.
    BrushLink,
    // A texture without its picture: the texture, its name and its
    // pictures' empty headers, its entry in the document's list.
    Texture,
    // A pixel of a texture's picture: the picture, its inverted copy, the
    // copy turned for the upload, both uploads with their mipmaps (the
    // software driver keeps them in the process), and the decoder's and the
    // eraser outline's passing copies.
    TexturePixel,
    // A group: its object, its entries in the document's group list, the
    // index of groups by name and the groups tree, its member list.
    Group,
    // An entry of a group's member list.
    GroupMember,
    // A character of a name (of a texture, a pen's texture or a group),
    // beside the name's block, which its record's weight holds.
    NameCharacter,
    // A byte of what follows the groups in a binary document (the groups
    // tree, the markers, the tracks with theirs): those records are not
    // counted before the read, and grow at most this much once read.
    TailFileByte,
    // What a parse of a text document holds for each value, key, array or
    // object of the text, and for each array or object that holds
    // something; the text itself is held in four forms (the file's bytes,
    // the decoded text, its UTF-8 copy and the strings of the parse).
    JsonValue,
    JsonFilledContainer,
    JsonTextByte,

    // SVG drawings, while they are parsed.
    // A shape: its record and its place in the image's list.
    SvgShape,
    // A path of a shape: its record and its point block's header.
    SvgPath,
    // An x,y pair of a path's points (a line segment makes three), in
    // the path or in the buffer of the path being built.
    SvgPoint,
    // A gradient definition with its entry in the index of ids.
    SvgGradientDefinition,
    // A stop of a gradient definition, held once however many shapes use
    // the gradient.
    SvgGradientStop,
    // A fill or stroke that uses a gradient: its own transform and a share
    // of the definition's stops.
    SvgGradientPaint,

    // What an SVG import makes of a parsed drawing, in the document.
    // A vertex: the vertex with its pen, and the handle object (two
    // vertices of its own) that makes its curve editable.
    SvgImportVertex,
    // An object beside its vertices: the object with its settings and
    // links, its group (an id on every path) with the group's row and index
    // entries, and their shares of the document's lists.
    SvgImportObject,
    // What drawing an imported vertex adds once the drawing is shown: the
    // stretch of its object's outline that the hit tests read (41 points of
    // 8 bytes for a long curve) with the run that names the vertex.
    SvgImportDrawnVertex,

    RecordCount
};

struct Weight
{
    Record record;
    const char* name;
    qint64 bytes;
};

// Every figure holds a margin of at least 10 % over what was measured
// (64-bit Linux, glibc's heap), rounded up.
constexpr std::array<Weight, RecordCount> Table = {{
    {Object, "object", 200},
    {HandleJoin, "handle object's stored link", 24},
    {VertexWithPen, "vertex with its pen", 370},
    {VertexWithoutPen, "vertex without a pen", 170},
    {KeyFrame, "keyframe in a block", 44},
    {FrozenStampCount, "count of a frozen texture's stamps", 5},
    {BrushIndex, "brush index", 8},
    {BrushLink, "brush link", 200},
    {Texture, "texture without its picture", 256},
    {TexturePixel, "pixel of a texture's picture", 28},
    {Group, "group", 224},
    {GroupMember, "group member", 12},
    {NameCharacter, "character of a name", 3},
    {TailFileByte, "byte of the groups tree, markers and tracks", 4},
    {JsonValue, "value of a text document's parse", 32},
    {JsonFilledContainer, "array or object that holds something, in the parse", 96},
    {JsonTextByte, "byte of a text document, in all its forms", 4},
    {SvgShape, "SVG shape", 512},
    {SvgPath, "SVG path", 88},
    {SvgPoint, "SVG point", 9},
    {SvgGradientDefinition, "SVG gradient definition", 384},
    {SvgGradientStop, "SVG gradient stop", 12},
    {SvgGradientPaint, "SVG fill or stroke of a gradient", 64},
    {SvgImportVertex, "vertex an SVG import makes", 860},
    {SvgImportObject, "object an SVG import makes", 1480},
    {SvgImportDrawnVertex, "drawn outline of an imported vertex", 420},
}};

constexpr bool rowsInOrder()
{
    for (int i = 0; i < RecordCount; ++i)
        if (Table[size_t(i)].record != i || Table[size_t(i)].bytes <= 0)
            return false;
    return true;
}
static_assert(rowsInOrder(), "every kind of record has its row, in the order of Record");

constexpr qint64 bytes(Record record)
{
    return Table[size_t(record)].bytes;
}

// `count` records of one kind.
constexpr qint64 of(Record record, qint64 count)
{
    return count * bytes(record);
}

} // namespace CMemoryWeights
