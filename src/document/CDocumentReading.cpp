/*
 * Estimates the memory a document's records and text parse will take, and readies its vertices and
 * textures. The last estimate is kept per thread, so reads on different threads do not overwrite
 * each other's.
 */
#include "document/CDocumentReading.h"

#include <QOpenGLContext>

#include "document/CDrawn.h"
#include "model/C2DVertex.h"
#include "model/CTexture.h"
#include "platform/CMemoryWeights.h"

namespace {

thread_local qint64 lastWeighIn = 0;

} // namespace

namespace CDocumentReading {

qint64 Declared::bytes() const
{
    using namespace CMemoryWeights;
    // A brush index that may name a brush is weighed twice, as an index and as a link;
    // textureBytes is already a size and is added unweighted.
    return of(Object, objects) + of(HandleJoin, handleJoins) + of(VertexWithPen, vertices) +
           of(VertexWithoutPen, bareVertices) + of(KeyFrame, keyFrames) +
           of(FrozenStampCount, frozenStampCounts) + of(BrushIndex, brushIndexes) +
           of(BrushLink, brushLinks) +
           of(Texture, textures) + textureBytes + of(Group, groups) + of(GroupMember, members) +
           of(NameCharacter, nameCharacters);
}

qint64 LastWeighIn()
{
    return lastWeighIn;
}

void SetLastWeighIn(qint64 bytes)
{
    lastWeighIn = bytes;
}

// For 1001 characters this gives 2002 + 500 = 2502, the half rounded down.
qint64 TextureTextBytes(qint64 characters)
{
    // Two bytes a character, and a byte for every two.
    return characters * 2 + characters / 2;
}

// The scan state lives in members, so a piece may end inside a string, an escape or a number and
// the next call carries on. The text {"a":[1,2],"b":[]} counts 7 values and 2 filled containers.
void TextParseWeight::add(const char* bytes, qint64 size)
{
    textBytes += size;
    for (const char* c = bytes; c < bytes + size; ++c) {
        // This comes before the switch so that a nested bracket first fills its parent and then
        // opens itself: [[]] has one filled container, the outer one.
        if (opened && !inString && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') {
            if (*c != '}' && *c != ']')
                filledContainers++;
            opened = false;
        }
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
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
    using namespace CMemoryWeights;
    return of(JsonTextByte, textBytes) + of(JsonValue, values) + of(JsonFilledContainer, filledContainers);
}

void SizeKeyFrames(C2DVertex* vertex, int count)
{
    // The whole array is replaced: keyframes the vertex already held are dropped.
    vertex->keyframes = QVector<C2DVertexKeyFrame>(count);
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
    // The document owns the texture from here on and deletes it with its list. No pen is
    // repointed, unlike in CDrawn::replaceOrAddTexture, which handles a name already present.
    PrepareTexture(texture);
    drawn.textures.push_back(texture);
}

QHash<QString, CTexture*> TexturesByName(const std::vector<CTexture*>& textures)
{
    QHash<QString, CTexture*> byName;
    // QHash::insert would overwrite an earlier entry, so the check keeps the first of a name, as
    // CDrawn::getTextureByName finds it.
    for (CTexture* texture : textures)
        if (texture && !byName.contains(texture->name))
            byName.insert(texture->name, texture);
    return byName;
}

} // namespace CDocumentReading
