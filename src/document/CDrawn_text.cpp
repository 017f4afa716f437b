// The legacy text document: one JSON object in UTF-8, versions 100 to 102.
// It is still read; the writer is kept but nothing in the program calls it.
#include "document/CDrawn.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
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
    if (std::floor(d) != d || d < double(std::numeric_limits<int>::min()) ||
        d > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(d);
}

double doubleOf(const QJsonObject& object, const QString& key, double fallback)
{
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
    QJsonValue value = object.value(key);
    return value.isArray() ? value.toArray() : QJsonArray();
}

QColor colorOf(const QJsonObject& object, const QString& prefix, int rgbDefault, int alphaDefault)
{
    return QColor(qBound(0, intOf(object, prefix + "r", rgbDefault), 255),
                  qBound(0, intOf(object, prefix + "g", rgbDefault), 255),
                  qBound(0, intOf(object, prefix + "b", rgbDefault), 255),
                  qBound(0, intOf(object, prefix + "a", alphaDefault), 255));
}

void putColor(QJsonObject& object, const QString& prefix, const QColor& c)
{
    object.insert(prefix + "r", c.red());
    object.insert(prefix + "g", c.green());
    object.insert(prefix + "b", c.blue());
    object.insert(prefix + "a", c.alpha());
}

} // namespace

bool CDrawn::setContentAsText(QString text, bool opening)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (document.isEmpty() || document.isNull()) {
        qDebug("CDrawn::setContentAsText() Error while loading document [isEmpty]");
        lastError = tr("The file is not a Velumina document.");
        return false;
    }
    QJsonObject root = document.object();
    if (!document.isObject() || root.isEmpty()) {
        qDebug("CDrawn::setContentAsText() Error while loading document [root isEmpty]");
        lastError = tr("The file is not a Velumina document.");
        return false;
    }

    int version = intOf(root, "drawn_version", 100);
    if (opening) {
        width = intOf(root, "drawn_width", 1920);
        height = intOf(root, "drawn_height", 1080);
        if (width <= 0 || height <= 0) {
            lastError = tr("The file is truncated or damaged.");
            return false;
        }
        targetPath = stringOf(root, "drawn_target_path");
        isTargetOnlySelection = boolOf(root, "drawn_target_only_selection", false);
        backgroundColor = colorOf(root, "drawn_color_", 255, 255);
        postEffects = CDrawnPostEffects();
        postEffects.setIsSaturate(boolOf(root, "drawn_effects_saturation_on", false));
        postEffects.setSaturation(float(doubleOf(root, "drawn_effects_saturation_value", 1.0)));
        postEffects.setIsExposure(boolOf(root, "drawn_effects_exposure_on", false));
        postEffects.setExposureValue(float(doubleOf(root, "drawn_effects_exposure_value", 1.0)));
        postEffects.setExposureGamma(float(doubleOf(root, "drawn_effects_exposure_gamma", 1.0)));
    }

    CFrame* frame = getFrame();
    if (!frame)
        return false;
    int base = frame->getCount();

    QJsonArray textureData = arrayOf(root, "texture_data");
    textTexturesKept = opening && textureData.isEmpty();
    if (opening && !textureData.isEmpty())
        clearTextures();
    for (const QJsonValue& entry : textureData) {
        QJsonObject record = entry.toObject();
        QString name = stringOf(record, "name");
        if (containTextureByName(name)) {
            qDebug("CDrawn::setContentAsText() - texture already exists [%s]", qPrintable(name));
            continue;
        }
        auto* texture = new CTexture(name);
        texture->setImage(DecodeTextureText(stringOf(record, "data")));
        texture->setPreviewRegularColor(boolOf(record, "regularColor", false));
        replaceOrAddTexture(texture);
        qDebug("CDrawn::setContentAsText() - loading text [%s] [%d][%d]", qPrintable(name), int(texture->glTexture),
               int(texture->glEraserTexture));
    }

    QJsonArray frames = arrayOf(root, "frames_data");
    QJsonArray objects = frames.isEmpty() ? QJsonArray() : arrayOf(frames.first().toObject(), "objs_data");
    std::vector<C2DMesh*> setAsideHandles;
    CDummyMeshRender* handleRenderer = renderArea ? renderArea->getDummyMeshRender() : nullptr;
    qint64 keyFramesRead = 0;
    const qint64 keyFrameBudget = KeyFrameBudget();

    for (const QJsonValue& entry : objects) {
        QJsonObject record = entry.toObject();
        int kind = intOf(record, "obj_kind", 0);
        C2DMeshRender* renderer = nullptr;
        if (renderArea)
            for (C2DMeshRender* r : renderArea->workMeshRenders)
                if (r && r->kind == kind) {
                    renderer = r;
                    break;
                }
        if (!renderer)
            continue;

        C2DMesh* object = renderer->createMesh();
        object->isClosed = boolOf(record, "obj_closed", false);
        object->isOpaque = boolOf(record, "obj_opaque", true);
        object->hasBrushCorrection = boolOf(record, "obj_brushcorrection", false);
        object->positionNoiseWidthScaling = 0;
        if (version <= 102 && kind == C2DMeshRender::KindBrush)
            object->isOpaque = false;
        frame->add(object);
        object->fillColor = colorOf(record, "obj_fill_", 0, 255);
        object->foregroundColor = colorOf(record, "obj_foreground_", 0, 255);
        QJsonArray brushes = arrayOf(record, "obj_brushes");
        if (!brushes.isEmpty())
            object->pendingBrushesJson = brushes;
        if (version == 102 && renderer->hasDummyNature()) {
            object->properties.insert("obj_join_parent_index", intOf(record, "obj_join_parent_index", -1));
            object->properties.insert("obj_join_vertex_index", intOf(record, "obj_join_vertex_index", -1));
        }

        for (const QJsonValue& pointValue : arrayOf(record, "obj_points")) {
            QJsonObject point = pointValue.toObject();
            auto* v = new C2DVertex(object);
            v->isLine = false;
            v->x = float(doubleOf(point, "x", 0));
            v->y = float(doubleOf(point, "y", 0));
            v->color = colorOf(point, "foreground_", 0, 255);
            v->pen = new CPen();
            v->pen->loadFrom(&point);
            v->pen->texture = getTextureByName(v->pen->textureName);
            if (v->pen->texture)
                v->pen->applyColorToTexture(v->pen->color);

            if (version > 101) {
                v->isControlPointsEditables = false;
                object->hasEditableControlPoints = false;
            } else if (boolOf(point, "isControlPointsEditables", false) && handleRenderer) {
                v->isControlPointsEditables = true;
                v->cp1x = float(doubleOf(point, "cp1x", 0));
                v->cp1y = float(doubleOf(point, "cp1y", 0));
                v->cp2x = float(doubleOf(point, "cp2x", 0));
                v->cp2y = float(doubleOf(point, "cp2y", 0));
                C2DMesh* handle = handleRenderer->createMesh();
                if (version == 101)
                    setAsideHandles.push_back(handle);
                else
                    frame->add(handle);
                handle->addPoint(v->cp1x, v->cp1y, nullptr, -1)->makePointsFollowMe(&v->cp1x, &v->cp1y);
                handle->addPoint(v->cp2x, v->cp2y, nullptr, -1)->makePointsFollowMe(&v->cp2x, &v->cp2y);
                handle->makesVertexFollowMe(v);
                object->hasEditableControlPoints = true;
            }
            object->addPoint(v);

            QJsonArray keys = arrayOf(point, "keyframes");
            if (keys.size() > C2DVertex::MaxFrameCount || keyFramesRead + keys.size() > keyFrameBudget) {
                qDeleteAll(setAsideHandles);
                lastError = keys.size() > C2DVertex::MaxFrameCount
                                ? tr("The file holds a vertex with an impossible number of frames.")
                                : KeyFrameBudgetMessage(keyFrameBudget);
                return false;
            }
            keyFramesRead += keys.size();
            v->keyframes.clear();
            v->keyframes.resize(keys.size());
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
                // The format keeps no pen state per frame: every frame takes
                // the vertex pen's, so outlines keep their width elsewhere.
                k.penWidth = v->pen->width;
                k.penAngle = v->pen->angle;
                k.alpha = float(v->pen->color.alphaF());
                if (i == 0) {
                    v->x = k.x;
                    v->y = k.y;
                    v->cp1x = k.cp1x;
                    v->cp1y = k.cp1y;
                    v->cp2x = k.cp2x;
                    v->cp2y = k.cp2y;
                }
            }
        }
    }

    for (int i = base; i < frame->getCount(); ++i) {
        C2DMesh* object = frame->get(i);
        std::vector<int> indexes;
        for (const QJsonValue& brush : object->pendingBrushesJson) {
            int index = intOf(brush.toObject(), "brush_index", -1);
            indexes.push_back(index < 0 ? -1 : index + base);
        }
        object->pendingBrushesJson = QJsonArray();
        linkBrushIndexes(object, indexes);
    }

    if (version == 102) {
        tieHandleObjects(base);
    } else if (version == 101) {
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
        frame->ownAllMeshes();
        for (C2DMesh* object : dropped)
            delete object;
    }

    if (opening)
        clearGroups();
    int groupBase = int(groups.size());
    for (const QJsonValue& entry : arrayOf(root, "groups_data")) {
        QJsonObject record = entry.toObject();
        auto* group = new C2DMesh(nullptr);
        group->name = stringOf(record, "name");
        for (const QJsonValue& memberValue : arrayOf(record, "data")) {
            QJsonObject member = memberValue.toObject();
            int objectIndex = intOf(member, "objIndex", -1);
            int vertexIndex = intOf(member, "ptIndex", -1);
            if (objectIndex < 0 || vertexIndex < 0 || objectIndex > frame->getCount() - 1 - base)
                continue;
            C2DMesh* object = frame->get(objectIndex + base);
            if (vertexIndex >= object->getCount())
                continue;
            group->addPoint(object->get(vertexIndex));
        }
        group->isLocked = boolOf(record, "locked", false);
        addGroup(group);
        groupsTree.append(CGroupTreeListItem(qint32(groups.size() - 1), false));
    }
    Q_UNUSED(groupBase);
    refreshGroupMembersLockState();

    frameStart = qBound<qint64>(0, intOf(root, "drawn_frame_start", 0), C2DVertex::MaxFrameCount - 1);
    frameEnd = qBound<qint64>(frameStart, intOf(root, "drawn_frame_end", 100), C2DVertex::MaxFrameCount - 1);
    frameRate = qMax(1, intOf(root, "drawn_frame_rate", 30));
    return true;
}

QString CDrawn::getContentAsText()
{
    QJsonObject root;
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
    if (frame) {
        for (int i = 0; i < frame->getCount(); ++i) {
            C2DMesh* object = frame->get(i);
            QJsonObject record;
            record.insert("obj_index", i);
            record.insert("obj_kind", object->kind);
            record.insert("obj_closed", object->isClosed);
            record.insert("obj_opaque", object->isOpaque);
            record.insert("obj_brushcorrection", object->hasBrushCorrection);
            putColor(record, "obj_fill_", object->fillColor);
            putColor(record, "obj_foreground_", object->foregroundColor);
            QJsonArray brushes;
            for (C2DMesh* brush : object->brushes)
                brushes.append(QJsonObject{{"brush_index", brush->getIndex()}});
            record.insert("obj_brushes", brushes);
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
                for (const C2DVertexKeyFrame& k : v->keyframes)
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
    root.insert("frames_data", QJsonArray{QJsonObject{{"frame_index", 0}, {"objs_data", objects}}});

    QJsonArray groupData;
    for (C2DMesh* group : groups) {
        QJsonObject record;
        record.insert("name", group->name);
        record.insert("locked", group->isLocked);
        QJsonArray members;
        for (C2DVertex* v : group->vertices)
            members.append(QJsonObject{{"ptIndex", v->getIndex()}, {"objIndex", v->owner ? v->owner->getIndex() : -1}});
        record.insert("data", members);
        groupData.append(record);
    }
    root.insert("groups_data", groupData);
    root.insert("drawn_frame_start", double(frameStart));
    root.insert("drawn_frame_end", double(frameEnd));
    root.insert("drawn_frame_rate", double(frameRate));
    return QString::fromUtf8(QJsonDocument(root).toJson());
}
