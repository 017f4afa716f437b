#include "document/CDocumentReading.h"

#include <QOpenGLContext>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CTexture.h"

namespace {

// A texture without its picture: the texture, its name and its pictures'
// empty headers, and its entry in the document's list (about 200 bytes
// measured).
constexpr qint64 TextureRecordOverhead = 256;

// What a group costs beside its object record: its name, its entries in
// the document's group list, the index of groups by name and the groups
// tree, and its member list's block (an empty group takes about 110 bytes
// in all, measured).
constexpr qint64 GroupListsOverhead = 64;

// The parse holds the text in this many forms, about this many bytes for
// every value, key, array or object of it, and this many more for an array
// or object that holds something (an empty one takes no block of its own).
constexpr qint64 TextCopies = 4;
constexpr qint64 JsonBytesPerValue = 32;
constexpr qint64 JsonBytesPerFilledContainer = 96;

} // namespace

namespace CDocumentReading {

qint64 TextureRecordBytes(qint64 textures)
{
    return textures * TextureRecordOverhead;
}

qint64 TextureTextBytes(qint64 characters)
{
    // Two bytes a character, and a byte for every two.
    return characters * 2 + characters / 2;
}

qint64 GroupBytes(qint64 groups, qint64 members)
{
    return groups * (qint64(C2DMesh::recordPool().blockSize()) + GroupListsOverhead) +
           members * qint64(sizeof(C2DVertex*));
}

void TextParseWeight::add(const char* bytes, qint64 size)
{
    textBytes += size;
    for (const char* c = bytes; c < bytes + size; ++c) {
        if (opened && !inString && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') {
            if (*c != '}' && *c != ']')
                filledContainers++;
            opened = false;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (*c == '\\')
                escaped = true;
            else if (*c == '"')
                inString = false;
            continue;
        }
        switch (*c) {
        case '"':
            inString = true;
            values++;
            inValue = false;
            break;
        case '[':
        case '{':
            values++;
            inValue = false;
            opened = true;
            break;
        case ',':
        case ':':
        case ']':
        case '}':
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            inValue = false;
            break;
        default:
            // A number or a word: one value however long.
            if (!inValue)
                values++;
            inValue = true;
        }
    }
}

qint64 TextParseWeight::bytes() const
{
    return textBytes * TextCopies + values * JsonBytesPerValue + filledContainers * JsonBytesPerFilledContainer;
}

void PrepareTexture(CTexture* texture)
{
    texture->generateInverted();
    // Uploads need the canvas's context; without one (reading a file with no
    // canvas shown) the texture is uploaded when the canvas draws it first.
    if (QOpenGLContext::currentContext()) {
        texture->generateGLTexture();
        texture->generateEraserTexture();
    }
}

void AddNewTexture(CDrawn& drawn, CTexture* texture)
{
    PrepareTexture(texture);
    drawn.textures.push_back(texture);
}

QHash<QString, CTexture*> TexturesByName(const std::vector<CTexture*>& textures)
{
    QHash<QString, CTexture*> byName;
    for (CTexture* texture : textures)
        if (texture && !byName.contains(texture->name))
            byName.insert(texture->name, texture);
    return byName;
}

} // namespace CDocumentReading
