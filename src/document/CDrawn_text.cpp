// The legacy text document: one JSON object in UTF-8, versions 100 to 102.
// It is still read; the writer is kept but nothing in the program calls it.
#include "document/CDrawn.h"

#include <QDebug>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "canvas/CRenderArea.h"
#include "document/CDocumentReading.h"
#include "document/CTextureText.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "platform/CLogRepeats.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CDummyMeshRender.h"

namespace {

// Whole numbers are 32-bit integers; another type or a fraction gives the
// default.
int intOf(const QJsonObject& object, const QString& key, int fallback)
{
    QJsonValue value = object.value(key);
    if (!value.isDouble())
        return fallback;
    double d = value.toDouble();
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. So 3.0 gives 3, while 2.5 and 3000000000 give the fallback.
    if (std::floor(d) != d || d < double(std::numeric_limits<int>::min()) ||
        d > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(d);
}

double doubleOf(const QJsonObject& object, const QString& key, double fallback)
{
    // A number stored as a string is not converted: "1.5" gives the fallback, just as a missing
    // key does.
    QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

bool boolOf(const QJsonObject& object, const QString& key, bool fallback)
{
    QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

QString stringOf(const QJsonObject& object, const QString& key)
{
    QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

QJsonArray arrayOf(const QJsonObject& object, const QString& key)
{
    // A missing key or another type gives an empty array, so callers can loop over the result
    // without a check.
    QJsonValue value = object.value(key);
    return value.isArray() ? value.toArray() : QJsonArray();
}

QColor colorOf(const QJsonObject& object, const QString& prefix, int rgbDefault, int alphaDefault)
{
    // The prefix carries its own underscore: "drawn_color_" leads to "drawn_color_r" and so on.
    // Each part is limited on its own, so 300 becomes 255 and -5 becomes 0, while a fraction gives
    // the default.
    return QColor(qBound(0, intOf(object, prefix + "r", rgbDefault), 255),
                  qBound(0, intOf(object, prefix + "g", rgbDefault), 255),
                  qBound(0, intOf(object, prefix + "b", rgbDefault), 255),
                  qBound(0, intOf(object, prefix + "a", alphaDefault), 255));
}

void putColor(QJsonObject& object, const QString& prefix, const QColor& c)
{
    // Writes the same four keys that colorOf() reads, so both need the same prefix.
    object.insert(prefix + "r", c.red());
    object.insert(prefix + "g", c.green());
    object.insert(prefix + "b", c.blue());
    object.insert(prefix + "a", c.alpha());
}

// Reads one legacy text document into a document, step by step; a step
// that fails leaves its reason in `error` (empty when there is none to give).
class TextReader
{
public:
    // The steps have to run in the order setContentAsText() calls them: each relies on what
    // earlier ones left in the fields, such as the root, the version, the frame with its base, and
    // the textures by name.
    TextReader(CDrawn& drawn, bool opening) : drawn(drawn), opening(opening) {}

    // What the parse of the text will hold, weighed with what it makes:
    // `known` where the caller weighed the same text already, else from
    // the text.
    void weighParse(const QByteArray& utf8, qint64 known);
    bool readRoot(const QByteArray& utf8);
    // The page, target and effects (only when opening) and the version.
    bool readHeader();
    // The frame the objects go to, and where the new ones start in it.
    bool findFrame();
    bool hasTextures() const { return !arrayOf(root, "texture_data").isEmpty(); }
    // Weighs everything the text makes (textures, the pictures by their
    // headers, objects with their vertices and keyframes, groups) with what
    // its parse holds, before any of it is made.
    bool weigh();
    bool readTextures();
    bool readObjects();
    void linkBrushes();
    // Handle objects read aside (version 101) go after the others.
    void placeHandles();
    void readGroups();
    void readFrameRange();

    QString error;

private:
    C2DMeshRender* rendererOf(int kind) const;
    C2DMesh* readObject(const QJsonObject& record, C2DMeshRender* renderer);
    bool readVertex(QJsonObject point, C2DMesh* object);
    void readHandles(const QJsonObject& point, C2DVertex* v, C2DMesh* object);
    bool readKeyFrames(const QJsonArray& keys, C2DVertex* v);

    CDrawn& drawn;
    const bool opening;
    QJsonObject root;
    // What the parse of the text holds while the document is made.
    qint64 parseBytes = 0;
    // Decides where the handle objects come from. Version 100 makes them from the points and adds
    // them to the frame at once, 101 makes them too but sets them aside, and 102 has them among
    // its objects, with links to the vertices they drive.
    int version = 100;
    CFrame* frame = nullptr;
    // The number of objects in the frame before this read. Indexes in the text count from 0, so
    // they need this added to become positions in the frame.
    int base = 0;
    // Null without a render area; then no handle objects are made from points.
    CDummyMeshRender* handleRenderer = nullptr;
    // These belong to the reader until placeHandles() moves them into the frame. If reading the
    // objects fails before that, readObjects() deletes them.
    std::vector<C2DMesh*> setAsideHandles;
    // The handles' stored links (version 102), until the handles are tied.
    std::vector<CDrawn::HandleJoin> handleJoins;
    // The document's textures by name: the pens of a document of many
    // textures find theirs without walking the list.
    QHash<QString, CTexture*> texturesByName;
    // Counts over the whole document and not per vertex, so that many small vertices cannot
    // together exceed the budget.
    qint64 keyFramesRead = 0;
    qint64 keyFrameBudget = 0;
};

// True when the parsed text is an object with at least one key; otherwise
// the debug log says whether the text held no JSON at all or a root
// without keys (an array among them).
bool holdsDocumentRoot(const QJsonDocument& document)
{
    // Shared by readRoot() and noteTextWithoutObject(), so that both log the same two messages for
    // the same kinds of text.
    if (document.isEmpty() || document.isNull()) {
        qDebug("CDrawn::setContentAsText() Error while loading document [isEmpty]");
        return false;
    }
    if (!document.isObject() || document.object().isEmpty()) {
        qDebug("CDrawn::setContentAsText() Error while loading document [root isEmpty]");
        return false;
    }
    return true;
}

bool TextReader::readRoot(const QByteArray& utf8)
{
    QJsonDocument document = QJsonDocument::fromJson(utf8);
    if (!holdsDocumentRoot(document)) {
        error = CDrawn::tr("The file is not a Velumina document.");
        return false;
    }
    root = document.object();
    return true;
}

bool TextReader::readHeader()
{
    // The version is read for an import as well, because the later steps branch on it. Everything
    // below it belongs to the document's own settings, which an import leaves alone.
    version = intOf(root, "drawn_version", 100);
    if (!opening)
        return true;
    drawn.width = intOf(root, "drawn_width", 1920);
    drawn.height = intOf(root, "drawn_height", 1080);
    // Missing sizes give 1920 x 1080, so only a stored zero or negative size ends up here.
    if (drawn.width <= 0 || drawn.height <= 0) {
        error = CDrawn::tr("The file is truncated or damaged.");
        return false;
    }
    drawn.targetPath = stringOf(root, "drawn_target_path");
    drawn.isTargetOnlySelection = boolOf(root, "drawn_target_only_selection", false);
    drawn.backgroundColor = colorOf(root, "drawn_color_", 255, 255);
    CDrawnPostEffects& effects = drawn.postEffects;
    // Starts from the default effects, so that nothing set earlier in the document remains.
    effects = CDrawnPostEffects();
    effects.setIsSaturate(boolOf(root, "drawn_effects_saturation_on", false));
    effects.setSaturation(float(doubleOf(root, "drawn_effects_saturation_value", 1.0)));
    effects.setIsExposure(boolOf(root, "drawn_effects_exposure_on", false));
    effects.setExposureValue(float(doubleOf(root, "drawn_effects_exposure_value", 1.0)));
    effects.setExposureGamma(float(doubleOf(root, "drawn_effects_exposure_gamma", 1.0)));
    return true;
}

bool TextReader::findFrame()
{
    frame = drawn.getFrame();
    // Fails without a message. setContentAsText() then leaves lastError as it was.
    if (!frame)
        return false;
    base = frame->getCount();
    handleRenderer = drawn.renderArea ? drawn.renderArea->getDummyMeshRender() : nullptr;
    return true;
}

void TextReader::weighParse(const QByteArray& utf8, qint64 known)
{
    // A negative value means that the caller has not weighed the text, and it is counted here;
    // zero or more is taken as given.
    if (known >= 0) {
        parseBytes = known;
    } else {
        CDocumentReading::TextParseWeight parse;
        parse.add(utf8.constData(), utf8.size());
        parseBytes = parse.bytes();
    }
    // Noted already here, so there is a figure even if the read ends before weigh(), which
    // replaces it with the full sum.
    CDocumentReading::SetLastWeighIn(parseBytes);
}

bool TextReader::weigh()
{
    // Each texture of a new name, with its picture.
    CDocumentReading::Declared declared;
    qint64 longestPictureText = 0;
    QSet<QString> names;
    // For an import the names present count as seen, because readTextures() skips them and they
    // cost nothing more. When opening, a text with textures replaces the present ones, so none are
    // entered.
    if (!opening)
        for (const CTexture* texture : drawn.textures)
            names.insert(texture->name);
    for (const QJsonValue& entry : arrayOf(root, "texture_data")) {
        const QJsonObject record = entry.toObject();
        const QString name = stringOf(record, "name");
        if (names.contains(name))
            continue;
        names.insert(name);
        const QString data = stringOf(record, "data");
        const QSize size = CTextureText::Size(data);
        declared.textures++;
        declared.nameCharacters += name.size();
        declared.textureBytes += CMemoryBudget::TextureBytes(size.width(), size.height());
        // The picture texts are handled one after another, so the longest counts and not their
        // sum: for lengths of 100, 40 and 70 it is 100.
        longestPictureText = std::max(longestPictureText, qint64(data.size()));
    }

    // Every entry of a known kind is an object, every point of it a vertex
    // with a pen, whatever the entry holds, and a point with editable
    // control points before version 102 brings a handle object of two
    // vertices. A vertex keeps more than one keyframe in a block.
    const QJsonArray frames = arrayOf(root, "frames_data");
    const QJsonArray entries = frames.isEmpty() ? QJsonArray() : arrayOf(frames.first().toObject(), "objs_data");
    // These are the conditions under which readHandles() makes a handle object. The two must stay
    // in step, or the weight would no longer match what is made.
    const bool pointHandles = version <= 101 && handleRenderer;
    for (const QJsonValue& entry : entries) {
        const QJsonObject record = entry.toObject();
        C2DMeshRender* renderer = rendererOf(intOf(record, "obj_kind", 0));
        if (!renderer)
            continue;
        declared.objects++;
        if (version == 102 && renderer->hasDummyNature())
            declared.handleJoins++;
        for (const QJsonValue& brush : arrayOf(record, "obj_brushes")) {
            // Every entry is counted as an index, since readObject() keeps -1 entries as well;
            // only an index of 0 or more also counts as a link.
            declared.brushIndexes++;
            if (intOf(brush.toObject(), "brush_index", -1) >= 0)
                declared.brushLinks++;
        }
        const QJsonArray points = arrayOf(record, "obj_points");
        declared.vertices += points.size();
        for (const QJsonValue& pointValue : points) {
            const QJsonObject point = pointValue.toObject();
            declared.nameCharacters += stringOf(point, "pen_t").size();
            const qint64 keys = arrayOf(point, "keyframes").size();
            // A single keyframe adds nothing here because it needs no block of its own; three
            // keyframes add three.
            if (keys > 1)
                declared.keyFrames += keys;
            if (pointHandles && boolOf(point, "isControlPointsEditables", false)) {
                declared.objects++;
                declared.bareVertices += 2;
            }
        }
    }

    // Every group, with every member it lists.
    for (const QJsonValue& entry : arrayOf(root, "groups_data")) {
        declared.groups++;
        declared.members += arrayOf(entry.toObject(), "data").size();
        declared.nameCharacters += stringOf(entry.toObject(), "name").size();
    }

    const qint64 bytes = parseBytes + declared.bytes() + CDocumentReading::TextureTextBytes(longestPictureText);
    CDocumentReading::SetLastWeighIn(bytes);
    // Nothing of the content has been made at this point, so a refusal leaves nothing to undo. The
    // list of links is reserved only after the sum fits, and for the counted number, so it need
    // not grow while the objects are read.
    if (drawn.readBudget.fits(bytes)) {
        handleJoins.reserve(size_t(declared.handleJoins));
        return true;
    }
    error = drawn.readBudget.refusal(CDrawn::tr("The document"), bytes);
    return false;
}

bool TextReader::readTextures()
{
    const QJsonArray textureData = arrayOf(root, "texture_data");
    // Only a text that brings textures clears the present ones. One without any leaves them, which
    // setContentAsText() records in textTexturesKept.
    if (opening && !textureData.isEmpty())
        drawn.clearTextures();
    // Built after the clearing, as it would otherwise hold pointers to textures that are gone.
    texturesByName = CDocumentReading::TexturesByName(drawn.textures);
    for (const QJsonValue& entry : textureData) {
        QJsonObject record = entry.toObject();
        QString name = stringOf(record, "name");
        // The first texture of a name wins, whether it was in the document or came earlier in this
        // text. Pens with that name get that one.
        if (texturesByName.contains(name)) {
            qDebug("CDrawn::setContentAsText() - texture already exists [%s]", qPrintable(name));
            continue;
        }
        auto* texture = new CTexture(name);
        const QString picture = stringOf(record, "data");
        texture->setImage(CTextureText::Picture(picture));
        // Only a picture that was given but gave no image is reported. An empty text counts as a
        // texture without a picture. Either way the texture is added, so pens can still find it by
        // name.
        if (texture->isNull() && !picture.isEmpty())
            drawn.unreadTexturePictures << name;
        texture->setPreviewRegularColor(boolOf(record, "regularColor", false));
        CDocumentReading::AddNewTexture(drawn, texture);
        texturesByName.insert(name, texture);
        qDebug("CDrawn::setContentAsText() - loading text [%s] [%d][%d]", qPrintable(name), int(texture->glTexture),
               int(texture->glEraserTexture));
    }
    return true;
}

C2DMeshRender* TextReader::rendererOf(int kind) const
{
    // Gives the first renderer of that kind, passing over empty places in the list. A kind that
    // none of them has gives null, and weigh() and readObjects() both leave such an entry out.
    if (drawn.renderArea)
        for (C2DMeshRender* r : drawn.renderArea->workMeshRenders)
            if (r && r->kind == kind)
                return r;
    return nullptr;
}

bool TextReader::readObjects()
{
    const QJsonArray frames = arrayOf(root, "frames_data");
    const QJsonArray objects = frames.isEmpty() ? QJsonArray() : arrayOf(frames.first().toObject(), "objs_data");
    // Worked out once, before the first object, so that every vertex is held to the same limit.
    keyFrameBudget = CDrawn::KeyFrameBudget();

    for (const QJsonValue& entry : objects) {
        const QJsonObject record = entry.toObject();
        C2DMeshRender* renderer = rendererOf(intOf(record, "obj_kind", 0));
        if (!renderer)
            continue;
        C2DMesh* object = readObject(record, renderer);
        for (const QJsonValue& pointValue : arrayOf(record, "obj_points"))
            if (!readVertex(pointValue.toObject(), object)) {
                // Handles set aside have not joined the frame yet, so they are deleted here. The
                // read ends with this failure and the list is not used again.
                qDeleteAll(setAsideHandles);
                return false;
            }
    }
    return true;
}

// The object's own fields; it joins the frame before its points are read.
C2DMesh* TextReader::readObject(const QJsonObject& record, C2DMeshRender* renderer)
{
    const int kind = renderer->kind;
    C2DMesh* object = renderer->createMesh();
    object->isClosed = boolOf(record, "obj_closed", false);
    object->isOpaque = boolOf(record, "obj_opaque", true);
    object->hasBrushCorrection = boolOf(record, "obj_brushcorrection", false);
    object->setPositionNoiseWidthScaling(0);
    // Overrides the value read above and therefore has to follow it: brush objects of these
    // versions are not opaque, whatever the text says.
    if (version <= 102 && kind == C2DMeshRender::KindBrush)
        object->isOpaque = false;
    frame->add(object);
    object->setFillColor(colorOf(record, "obj_fill_", 0, 255));
    object->setForegroundColor(colorOf(record, "obj_foreground_", 0, 255));
    // Brush indexes count from the first object this read adds.
    for (const QJsonValue& brush : arrayOf(record, "obj_brushes")) {
        const int index = intOf(brush.toObject(), "brush_index", -1);
        // With four objects in the frame already, a stored index of 2 means position 6. The brush
        // may stand later in the list than the object that uses it, so the index is only noted
        // here and resolved by linkBrushes(). Negative values all become -1 and get no base added.
        object->addPendingBrushIndex(index < 0 ? -1 : index + base);
    }
    // This condition must match the one in weigh(), which counted the links. Missing indexes
    // become -1, and the indexes are kept as stored, since placeHandles() passes the base along
    // with them.
    if (version == 102 && renderer->hasDummyNature())
        handleJoins.push_back(
            {object, intOf(record, "obj_join_parent_index", -1), intOf(record, "obj_join_vertex_index", -1)});
    return object;
}

// The point is taken by value because the pen's loadFrom() wants a pointer to an object it could
// change.
bool TextReader::readVertex(QJsonObject point, C2DMesh* object)
{
    auto* v = new C2DVertex(object);
    v->isLine = false;
    v->x = float(doubleOf(point, "x", 0));
    v->y = float(doubleOf(point, "y", 0));
    v->color = colorOf(point, "foreground_", 0, 255);
    v->pen = new CPen();
    v->pen->loadFrom(&point);
    // Found by the name the pen has just read; an unknown name leaves the pen without a texture,
    // and then there is nothing to colour.
    v->pen->texture = texturesByName.value(v->pen->textureName);
    if (v->pen->texture)
        v->pen->applyColorToTexture(v->pen->color);
    readHandles(point, v, object);
    object->addPoint(v);
    // The keyframes come last because the first of them replaces the position and control points
    // read from the point itself.
    return readKeyFrames(arrayOf(point, "keyframes"), v);
}

// Editable control points (before version 102) come with a handle object
// that drives them.
void TextReader::readHandles(const QJsonObject& point, C2DVertex* v, C2DMesh* object)
{
    // In version 102 the handles are objects of their own in the list and are tied to their
    // vertices by placeHandles(), so the point's own entries are not used.
    if (version > 101) {
        v->isControlPointsEditables = false;
        object->hasEditableControlPoints = false;
        return;
    }
    if (!boolOf(point, "isControlPointsEditables", false) || !handleRenderer)
        return;
    v->isControlPointsEditables = true;
    v->cp1x = float(doubleOf(point, "cp1x", 0));
    v->cp1y = float(doubleOf(point, "cp1y", 0));
    v->cp2x = float(doubleOf(point, "cp2x", 0));
    v->cp2y = float(doubleOf(point, "cp2y", 0));
    C2DMesh* handle = handleRenderer->createMesh();
    // A version 101 handle must stay out of the frame for now: added here, it would shift the
    // positions that brush indexes refer to, and placeHandles() would drop it with the other
    // handle objects.
    if (version == 101)
        setAsideHandles.push_back(handle);
    else
        frame->add(handle);
    // The handle's two points stand where the control points are. The first is tied to the first
    // control point with false, the second to the second with true.
    handle->addPoint(v->cp1x, v->cp1y, nullptr, -1)->makePointsFollowMe(v, false);
    handle->addPoint(v->cp2x, v->cp2y, nullptr, -1)->makePointsFollowMe(v, true);
    handle->makesVertexFollowMe(v);
    object->hasEditableControlPoints = true;
}

bool TextReader::readKeyFrames(const QJsonArray& keys, C2DVertex* v)
{
    // Both limits are tested before any memory is taken for the records. With a budget of 1000 and
    // 990 read so far, a vertex with 10 keyframes passes and one with 11 is refused. A vertex over
    // its own limit is reported as such, even if the budget is exceeded too.
    if (keys.size() > C2DVertex::MaxFrameCount || keyFramesRead + keys.size() > keyFrameBudget) {
        error = keys.size() > C2DVertex::MaxFrameCount
                    ? CDrawn::tr("The file holds a vertex with an impossible number of frames.")
                    : CDrawn::KeyFrameBudgetMessage(keyFrameBudget);
        return false;
    }
    keyFramesRead += keys.size();
    CDocumentReading::SizeKeyFrames(v, keys.size());
    // The records were sized just above and are filled through this one pointer, so the list must
    // not be resized inside the loop.
    C2DVertexKeyFrame* records = v->keyframes.data();
    for (int i = 0; i < keys.size(); ++i) {
        QJsonObject key = keys.at(i).toObject();
        C2DVertexKeyFrame& k = records[i];
        k.x = float(doubleOf(key, "x", -1));
        k.y = float(doubleOf(key, "y", -1));
        k.cp1x = float(doubleOf(key, "cp1x", -1));
        k.cp1y = float(doubleOf(key, "cp1y", -1));
        k.cp2x = float(doubleOf(key, "cp2x", -1));
        k.cp2y = float(doubleOf(key, "cp2y", -1));
        k.invalid = false;
        // The format keeps no pen state per frame: every frame takes the
        // vertex pen's, so outlines keep their width elsewhere.
        k.penWidth = v->pen->width;
        k.penAngle = v->pen->angle;
        k.alpha = float(v->pen->color.alphaF());
        // The vertex itself shows the state of its first keyframe, which replaces the values from
        // the point. A vertex without keyframes keeps those.
        if (i == 0) {
            v->x = k.x;
            v->y = k.y;
            v->cp1x = k.cp1x;
            v->cp1y = k.cp1y;
            v->cp2x = k.cp2x;
            v->cp2y = k.cp2y;
        }
    }
    return true;
}

void TextReader::linkBrushes()
{
    // Runs when all objects are in the frame, since an object may name a brush that comes after
    // it, and before placeHandles(), which can move objects for version 101 and make the noted
    // positions wrong.
    for (int i = base; i < frame->getCount(); ++i) {
        C2DMesh* object = frame->get(i);
        drawn.linkBrushIndexes(object, object->takePendingBrushIndexes());
    }
}

void TextReader::placeHandles()
{
    if (version == 102) {
        drawn.tieHandleObjects(handleJoins, base);
        // Swapping with an empty vector gives the memory back, where clear() would keep it
        // reserved.
        std::vector<CDrawn::HandleJoin>().swap(handleJoins);
        return;
    }
    if (version != 101)
        return;
    // What was in the frame before the read keeps its place. Of the new objects, the handles
    // listed in the text are dropped, the others keep their order, and the handles made from the
    // points follow. With a base of 2 and new objects A, H, B, where H is a handle, and S set
    // aside, the frame ends as the two old ones, A, B, S.
    std::vector<C2DMesh*> reordered(frame->meshes.begin(), frame->meshes.begin() + base);
    std::vector<C2DMesh*> dropped;
    for (size_t i = size_t(base); i < frame->meshes.size(); ++i) {
        C2DMesh* object = frame->meshes[i];
        if (object->renderer && object->renderer->hasDummyNature())
            dropped.push_back(object);
        else
            reordered.push_back(object);
    }
    reordered.insert(reordered.end(), setAsideHandles.begin(), setAsideHandles.end());
    setAsideHandles.clear();
    frame->meshes = reordered;
    // The list was assigned directly and not filled through add(), so the frame has to take
    // ownership of the objects here.
    frame->ownAllMeshes();
    // Deleted only now that the frame no longer lists them.
    for (C2DMesh* object : dropped)
        delete object;
}

void TextReader::readGroups()
{
    if (opening)
        drawn.clearGroups();
    for (const QJsonValue& entry : arrayOf(root, "groups_data")) {
        QJsonObject record = entry.toObject();
        // A group is a mesh without a renderer whose points are the vertices of other objects. It
        // refers to them and makes none of its own.
        auto* group = new C2DMesh(nullptr);
        group->setName(stringOf(record, "name"));
        for (const QJsonValue& memberValue : arrayOf(record, "data")) {
            QJsonObject member = memberValue.toObject();
            int objectIndex = intOf(member, "objIndex", -1);
            int vertexIndex = intOf(member, "ptIndex", -1);
            // With a base of 4 and seven objects in the frame, indexes 0 to 2 are accepted and 3
            // is skipped. The base is subtracted on the right because adding it to a huge stored
            // index could overflow. A bad member is left out and the group is kept.
            if (objectIndex < 0 || vertexIndex < 0 || objectIndex > frame->getCount() - 1 - base)
                continue;
            C2DMesh* object = frame->get(objectIndex + base);
            if (vertexIndex >= object->getCount())
                continue;
            group->addPoint(object->get(vertexIndex));
        }
        group->isLocked = boolOf(record, "locked", false);
        drawn.addGroup(group);
        // The text has no tree, so each group becomes a collapsed entry at the top level. The
        // index is that of the group just added, which also holds when groups were there before.
        drawn.groupsTree.append(CGroupTreeListItem(qint32(drawn.groups.size() - 1), false));
    }
    // Runs once after the last group, when all members and locks are known.
    drawn.refreshGroupMembersLockState();
}

void TextReader::readFrameRange()
{
    // The end is limited from below by the start already corrected, so the range cannot run
    // backwards: a start of 50 with an end of 20 gives 50 for both. A rate of 0 or less becomes 1.
    drawn.frameStart = qBound<qint64>(0, intOf(root, "drawn_frame_start", 0), C2DVertex::MaxFrameCount - 1);
    drawn.frameEnd =
        qBound<qint64>(drawn.frameStart, intOf(root, "drawn_frame_end", 100), C2DVertex::MaxFrameCount - 1);
    drawn.frameRate = qMax(1, intOf(root, "drawn_frame_rate", 30));
}

} // namespace

bool CDrawn::setContentAsText(QString text, bool opening, qint64 parseBytes)
{
    const CLogRepeats::Read logged;
    TextReader reader(*this, opening);
    // Replaces lastError only when the reader has a reason to give, so a step that fails silently
    // does not wipe an earlier message.
    const auto failed = [&] {
        if (!reader.error.isEmpty())
            lastError = reader.error;
        return false;
    };
    // Converted once; the same bytes are weighed and then parsed.
    const QByteArray utf8 = text.toUtf8();
    reader.weighParse(utf8, parseBytes);
    if (!reader.readRoot(utf8) || !reader.readHeader() || !reader.findFrame())
        return failed();
    // Needs the parsed root and is set before the textures are read. takeContentFrom() uses it to
    // decide whether the open document keeps its textures; for an import it is false.
    textTexturesKept = opening && !reader.hasTextures();
    if (!reader.weigh() || !reader.readTextures() || !reader.readObjects())
        return failed();
    // From here on no step can refuse the text. Brushes are linked by the positions as read, then
    // the handles are put in place, and only then are the groups read, whose members refer to the
    // final positions.
    reader.linkBrushes();
    reader.placeHandles();
    reader.readGroups();
    reader.readFrameRange();
    return true;
}

void CDrawn::noteTextWithoutObject(QIODevice& device)
{
    // A short text is parsed as the reader would parse it; a longer one is
    // taken for an array when it opens one, and for no JSON otherwise.
    constexpr qint64 ShortText = 64 * 1024;
    // peek() leaves the device where it stands, so a later read still gets these bytes. At most 64
    // KB are looked at, however large the file is.
    QByteArray head = device.peek(ShortText);
    // The byte order mark is taken off, as the parser and the test for an opening bracket both
    // expect the text itself first.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // Only the log message matters here; the result is not used. The way through QString replaces
    // invalid bytes just as a text passed to setContentAsText() would have them replaced. A longer
    // text is cut off and cannot be parsed, so an empty array or an empty document is passed to
    // bring out the matching message.
    if (device.size() <= ShortText)
        holdsDocumentRoot(QJsonDocument::fromJson(QString::fromUtf8(head).toUtf8()));
    else
        holdsDocumentRoot(head.trimmed().startsWith('[') ? QJsonDocument(QJsonArray()) : QJsonDocument());
}

QString CDrawn::getContentAsText()
{
    QJsonObject root;
    // The keys and their nesting must match what TextReader expects for this version, since it
    // picks its handling of the handles by this number.
    root.insert("drawn_version", 102);
    root.insert("drawn_width", width);
    root.insert("drawn_height", height);
    root.insert("drawn_target_path", targetPath);
    root.insert("drawn_target_only_selection", isTargetOnlySelection);
    putColor(root, "drawn_color_", backgroundColor);
    root.insert("drawn_effects_saturation_on", postEffects.getIsSaturate());
    root.insert("drawn_effects_saturation_value", double(postEffects.getSaturation()));
    root.insert("drawn_effects_exposure_on", postEffects.getIsExposure());
    root.insert("drawn_effects_exposure_value", double(postEffects.getExposureValue()));
    root.insert("drawn_effects_exposure_gamma", double(postEffects.getExposureGamma()));

    QJsonArray textureData;
    for (CTexture* texture : textures) {
        QJsonObject record;
        record.insert("name", texture->name);
        record.insert("regularColor", texture->getPreviewRegularColor());
        record.insert("data", CTexture::SerializeQImageToQString(texture));
        textureData.append(record);
    }
    root.insert("texture_data", textureData);

    CFrame* frame = getFrame();
    QJsonArray objects;
    // Without a frame the list of objects is still written, but empty.
    if (frame) {
        for (int i = 0; i < frame->getCount(); ++i) {
            C2DMesh* object = frame->get(i);
            QJsonObject record;
            record.insert("obj_index", i);
            record.insert("obj_kind", object->kind);
            record.insert("obj_closed", object->isClosed);
            record.insert("obj_opaque", object->isOpaque);
            record.insert("obj_brushcorrection", object->hasBrushCorrection);
            putColor(record, "obj_fill_", object->fillColor());
            putColor(record, "obj_foreground_", object->foregroundColor());
            QJsonArray brushes;
            // Brushes are stored as positions in the frame, to which the reader adds its base.
            for (C2DMesh* brush : object->brushes())
                brushes.append(QJsonObject{{"brush_index", brush->getIndex()}});
            record.insert("obj_brushes", brushes);
            // Only an object that drives a vertex gets these two keys. For the others the reader
            // fills in -1, and a driven vertex without an owner is stored with -1 as well.
            if (C2DVertex* driven = object->wichVertexIsFollowingMe()) {
                record.insert("obj_join_parent_index", driven->owner ? driven->owner->getIndex() : -1);
                record.insert("obj_join_vertex_index", driven->getIndex());
            }
            QJsonArray points;
            for (C2DVertex* v : object->vertices) {
                QJsonObject point;
                point.insert("x", double(v->x));
                point.insert("y", double(v->y));
                point.insert("k", v->isLine);
                putColor(point, "foreground_", v->color);
                if (v->pen)
                    v->pen->saveTo(&point);
                if (v->isControlPointsEditables) {
                    point.insert("isControlPointsEditables", true);
                    point.insert("cp1x", double(v->cp1x));
                    point.insert("cp1y", double(v->cp1y));
                    point.insert("cp2x", double(v->cp2x));
                    point.insert("cp2y", double(v->cp2y));
                }
                QJsonArray keys;
                // Only the position and the control points are stored for a frame. Pen width,
                // angle and alpha are not, which is why readKeyFrames() fills them in from the
                // vertex's pen.
                for (const C2DVertexKeyFrame k : std::as_const(v->keyframes))
                    keys.append(QJsonObject{{"x", double(k.x)},
                                            {"y", double(k.y)},
                                            {"cp1x", double(k.cp1x)},
                                            {"cp1y", double(k.cp1y)},
                                            {"cp2x", double(k.cp2x)},
                                            {"cp2y", double(k.cp2y)}});
                point.insert("keyframes", keys);
                points.append(point);
            }
            record.insert("obj_points", points);
            objects.append(record);
        }
    }
    // The reader looks only at the first entry, so all objects go into this single frame.
    root.insert("frames_data", QJsonArray{QJsonObject{{"frame_index", 0}, {"objs_data", objects}}});

    QJsonArray groupData;
    for (C2DMesh* group : groups) {
        QJsonObject record;
        record.insert("name", group->name());
        record.insert("locked", group->isLocked);
        QJsonArray members;
        // A member is stored by its place in its object and the object's place in the frame. A
        // vertex without an owner gets -1 and is skipped by readGroups().
        for (C2DVertex* v : group->vertices)
            members.append(QJsonObject{{"ptIndex", v->getIndex()}, {"objIndex", v->owner ? v->owner->getIndex() : -1}});
        record.insert("data", members);
        groupData.append(record);
    }
    root.insert("groups_data", groupData);
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, so frame numbers lose
    // nothing here.
    root.insert("drawn_frame_start", double(frameStart));
    root.insert("drawn_frame_end", double(frameEnd));
    root.insert("drawn_frame_rate", double(frameRate));
    return QString::fromUtf8(QJsonDocument(root).toJson());
}
