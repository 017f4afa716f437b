#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <vector>

class CDrawn;
class CTexture;

// What the readers of document files (the binary format and the older text
// form) share: the weights of the records a file holds, weighed before any
// of them is made, and the adding of the textures they read.
namespace CDocumentReading {

// Textures as a file holds them, without their pictures
// (CMemoryBudget::TextureBytes weighs those): the texture and its name.
qint64 TextureRecordBytes(qint64 textures);
// What decoding a texture text of this many characters holds besides the
// picture: the text and the bytes it stands for. The readers decode one
// texture at a time; the largest text weighs.
qint64 TextureTextBytes(qint64 characters);
// Groups as a file holds them, with this many members in all: the group
// object, its entries in the document's lists and its member list.
qint64 GroupBytes(qint64 groups, qint64 members);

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
