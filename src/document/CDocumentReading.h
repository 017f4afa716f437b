#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <vector>

class C2DVertex;
class CDrawn;
class CTexture;

// What the readers of document files (the binary format and the older text
// form) share: the weights of the records a file holds, weighed before any
// of them is made, and the adding of the textures they read.
namespace CDocumentReading {

// Records as a file declares them, counted before any of them is made,
// and what they take once read (CMemoryWeights gives each kind's weight).
struct Declared
{
    qint64 objects = 0;
    // Handle objects that name the vertex they drive: each holds two join
    // properties.
    qint64 handleJoins = 0;
    qint64 vertices = 0;     // with a pen
    qint64 bareVertices = 0; // without one
    qint64 keyFrames = 0;
    qint64 frozenStampCounts = 0;
    qint64 brushIndexes = 0;
    // Of those, the ones that may name a brush.
    qint64 brushLinks = 0;
    qint64 textures = 0;
    // What the textures' pictures take once decoded, weighed from their
    // headers.
    qint64 textureBytes = 0;
    qint64 groups = 0;
    qint64 members = 0;
    qint64 nameCharacters = 0;

    qint64 bytes() const;
};

// What the last read of a document on this thread weighed its content at
// (its parse included) before it made any of it; 0 when it failed before
// it weighed. The fuzz targets hold the heap's peak against it.
qint64 LastWeighIn();
void SetLastWeighIn(qint64 bytes);

// What decoding a texture text of this many characters holds besides the
// picture: the text and the bytes it stands for. The readers decode one
// texture at a time; the largest text weighs.
qint64 TextureTextBytes(qint64 characters);
// What parsing a text document holds at its peak, counted over its bytes
// given in any number of pieces: the text in four forms (the file's bytes,
// the decoded text, its UTF-8 copy and the strings of the parse) and the
// parsed tree, which grows by about the same for every value, key and
// array or object of the text, and by a block for every array or object
// that holds something.
class TextParseWeight
{
public:
    void add(const char* bytes, qint64 size);
    qint64 bytes() const;

private:
    qint64 textBytes = 0;
    qint64 values = 0;
    qint64 filledContainers = 0;
    // An array or object has just opened: the next character tells whether
    // it holds anything.
    bool opened = false;
    bool inString = false;
    bool escaped = false;
    bool inValue = false;
};

// Gives a vertex read from a file room for exactly `count` keyframes (an
// array grown from nothing rounds up to a power of two: 65 bytes a
// keyframe of 40, measured).
void SizeKeyFrames(C2DVertex* vertex, int count);

// Makes what a texture of the document needs besides its picture: its
// inverted copy and, where a canvas's context is current, its uploads.
void PrepareTexture(CTexture* texture);
// Adds a texture of a name no texture of the document has (the readers
// keep the names they add), without looking for one of that name.
void AddNewTexture(CDrawn& drawn, CTexture* texture);
// The textures by name, the first of a name where several have it (the one
// a pen of that name takes): a document of many textures is matched by name
// without walking its list for every pen or texture.
QHash<QString, CTexture*> TexturesByName(const std::vector<CTexture*>& textures);

} // namespace CDocumentReading
