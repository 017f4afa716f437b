#include "model/CPen.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QOpenGLContext>
#include <cmath>
#include <cstdlib>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/CTexture.h"
#include "renderers/CPainter.h"

QPointF CPen::lastStampPosition(0, 0);

namespace {

int channel(const QJsonObject& object, const char* key, int fallback)
{
    return qBound(0, object.value(QLatin1String(key)).toInt(fallback), 255);
}

} // namespace

CPen::CPen() = default;

CPen::~CPen() = default;

int CPen::getNoiseRange() const
{
    return noise >= 1.0f ? int(noise) : 0;
}

int CPen::getPositionNoiseRange() const
{
    return positionNoise >= 1.0f ? int(positionNoise) : 0;
}

void CPen::reset()
{
    if (isSizeDynamicsEnabled && !isLoopingDynamicsEnabled)
        width = minWidth;
    if (isAlphaDynamicsEnabled) {
        alphaV = alphaMin;
        color.setAlphaF(qBound(0.0f, alphaMin, 1.0f));
    }
}

void CPen::update(C2DMesh* mesh, bool skipSize, bool stepRotation)
{
    if (mesh && isRotationDynamicsEnabled) {
        if (isAutomaticRotationDynamicsEnabled) {
            const long count = mesh->getCount();
            if (count >= 2 && mesh->vertices.front()->pen) {
                const C2DVertex* p = mesh->vertices[size_t(count - 2)];
                const C2DVertex* q = mesh->vertices[size_t(count - 1)];
                const double dx = double(q->x) - p->x;
                const double dy = double(q->y) - p->y;
                const double length = std::sqrt(dx * dx + dy * dy);
                double heading = std::acos(dx / length) * 57.29577951308232;
                if (q->y > p->y)
                    heading = 360.0 - heading;
                if (std::isnan(heading))
                    heading = 0;
                const double m = heading - mesh->vertices.front()->pen->angle;
                const bool leftward = mesh->vertices[1]->x < mesh->vertices[0]->x;
                const double raw = leftward ? -180.0 - m : -m;
                angle = float(std::fmod(std::trunc(raw), 360.0));
            }
        } else if (stepRotation) {
            angle += angleInc;
        }
    }

    if (isAlphaDynamicsEnabled) {
        if (isAlphaLoopingDynamicsEnabled) {
            float a;
            if (alphaDirection == 1) {
                a = float(color.alphaF()) + alphaInc;
                if (a > alphaMax) {
                    a = alphaMax;
                    alphaDirection = 2;
                }
            } else {
                a = float(color.alphaF()) - alphaInc;
                if (a < alphaMin) {
                    a = alphaMin;
                    alphaDirection = 1;
                }
            }
            color.setAlphaF(qBound(0.0f, a, 1.0f));
        } else {
            float a = alphaMax >= alphaMin ? std::min(alphaV + alphaInc, alphaMax)
                                           : std::max(alphaV - alphaInc, alphaMax);
            a = qBound(0.0f, a, 1.0f);
            color.setAlphaF(a);
            alphaV = a;
        }
    }

    if (!skipSize && isSizeDynamicsEnabled) {
        if (widthInc < 0)
            widthInc = 0;
        if (maxWidth < 0)
            maxWidth = 0;
        if (minWidth < 0)
            minWidth = 0;
        if (isLoopingDynamicsEnabled) {
            const float high = maxWidth > minWidth ? maxWidth : minWidth;
            const float low = maxWidth > minWidth ? minWidth : maxWidth;
            if (direction == 1) {
                width += widthInc;
                if (width >= high) {
                    width = high;
                    direction = 2;
                }
            } else {
                width -= widthInc;
                if (width <= low) {
                    width = low;
                    direction = 1;
                }
            }
        } else {
            qDebug().noquote() << QString::asprintf("width %3.2f, %3.2f  e  %3.2f", double(width), double(minWidth),
                                                    double(maxWidth));
            if (maxWidth > minWidth) {
                width += widthInc;
                if (width > maxWidth)
                    width = maxWidth;
            } else {
                width -= widthInc;
                if (width < maxWidth)
                    width = maxWidth;
            }
        }
    }
}

void CPen::consumeSkippedNoise() const
{
    if (getNoiseRange() > 0)
        std::rand();
    if (getPositionNoiseRange() > 0) {
        std::rand();
        std::rand();
    }
}

int CPen::drawLineTo(CRenderArea* area, CPainter* painter, double x1, double y1, double x2, double y2,
                     QColor startColor, QColor endColor, CPen* startPen, CPen* endPen, float tFrom, float tTo,
                     QColor, float, bool forceTranslucent, unsigned, int frozenStampCount)
{
    renderArea = area;
    if (!startPen)
        startPen = this;
    const bool exporting = area && area->isExporting;
    const bool recording = area && area->isRecordingFrozenTextures;

    if (area && !exporting && frozenStampCount <= 0 && !recording) {
        const QRect r = area->geometry();
        const double w = r.right() - r.left() + 1;
        const double h = r.bottom() - r.top() + 1;
        const bool off = (x1 <= 0 && x2 <= 0) || (y1 <= 0 && y2 <= 0) || (x1 > w && x2 > w) || (y1 > h && y2 > h);
        if (off) {
            consumeSkippedNoise();
            return 0;
        }
    }
    const float zoom = area ? area->scale : 1.0f;

    // A texture whose image failed to load counts as none.
    if (startPen->texture && !startPen->texture->isNull() && startPen->texture->width() > 0) {
        const float w1 = endPen ? endPen->width : 0.0f;
        const float wa = width + (w1 - width) * tFrom;
        const float wb = width + (w1 - width) * tTo;
        const int textureWidth = startPen->texture->width();
        if (wa < 0 || textureWidth <= 0) {
            consumeSkippedNoise();
            return 0;
        }
        const float a0 = float(startPen->color.alphaF());
        const float a1 = float(endColor.alphaF());
        const float aa = a0 + (a1 - a0) * tFrom;
        const float ab = a0 + (a1 - a0) * tTo;

        const double start = startPen->angle * CMathCommon::DegreesToRadians;
        const double end = (endPen ? endPen->angle : startPen->angle) * CMathCommon::DegreesToRadians;
        const float stampAngle = float(std::atan2((1 - tFrom) * std::sin(start) + tFrom * std::sin(end),
                                                  (1 - tFrom) * std::cos(start) + tFrom * std::cos(end))
                                       * CMathCommon::RadiansToDegrees);
        const float k = 1.5f / float(textureWidth);
        const float sa = wa * zoom * k;
        const float sb = wb * zoom * k;
        const float spacing = startPen->spacement * 0.125f * zoom;

        const QColor saved = color;
        color = startColor;
        const int stamps = drawlineWithTexture(painter, float(x1), float(y1), float(x2), float(y2), wa, wb, sa, sb,
                                               spacing, aa, ab, stampAngle, stampAngle,
                                               startPen->isFlippedHorizontally, startPen->isFlippedVertically,
                                               recording ? -1 : frozenStampCount, recording);
        color = saved;
        return stamps;
    }

    // Untextured pens draw an opaque line with round joints or a chain of
    // soft discs.
    if (!painter || !painter->isValid())
        return 0;
    const float a0 = float(startColor.alphaF());
    const float w1 = endPen ? endPen->width : width;
    const float a1 = endPen ? float(endColor.alphaF()) : a0;
    const float wa = width + (w1 - width) * tFrom;
    if (a0 >= 1 && !forceTranslucent) {
        const float w = wa * zoom;
        if (w <= 0)
            return 0;
        QColor lineColor = startColor;
        lineColor.setAlphaF(double(a0));
        if (w >= 4)
            drawRoundJoint(painter, float(x1), float(y1), w, lineColor);
        painter->drawLine(float(x1), float(y1), float(x2), float(y2), w, lineColor);
        return 0;
    }
    const float wb = width + (w1 - width) * tTo;
    QColor start = startColor;
    start.setAlphaF(double(qBound(0.0f, a0 + (a1 - a0) * tFrom, 1.0f)));
    magicDrawLineWithAlpha(painter, wa, wb, 50.0f, start, zoom, float(x1), float(y1), float(x2), float(y2));
    return 0;
}

void CPen::drawRoundJoint(CPainter* painter, float x, float y, float diameter, const QColor& c) const
{
    painter->drawRoundJoint(x, y, diameter, c);
}

void CPen::magicDrawLineWithAlpha(CPainter* painter, float wa, float wb, float divisor, const QColor& start,
                                  float zoom, float x1, float y1, float x2, float y2) const
{
    float a = float(start.alphaF());
    if (CVeluminaSettings::isLowProfile()) {
        if (wa > 0 && wa < 1) {
            a *= wa;
            wa = 1;
        }
        if (wb > 0 && wb < 1)
            wb = 1;
    }
    const float da = wa + 0.1f;
    const float db = wb + 0.1f;
    const float v = da / divisor * zoom;
    if (v <= 0)
        return;
    const float step = std::max(v <= 0.02f ? 0.08f : v * 8 * 0.5f, 0.3f);
    const float alpha = a < 1 ? a / ((1 - a) * 20) : 0.9f;
    drawlineWithPoints(painter, start, x1, y1, x2, y2, da * zoom, db * zoom, step, alpha);
}

void CPen::drawlineWithPoints(CPainter* painter, const QColor& c, float x1, float y1, float x2, float y2, float da,
                              float db, float step, float alpha) const
{
    if (da <= 0 || alpha <= 0 || step <= 0)
        return;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    if (m <= 0)
        return;
    painter->prepareSoftDiscs();
    const float end = m + step;
    float px = x1;
    float py = y1;
    for (float s = step; s < end; s += step) {
        const float w = da + (db - da) * s / end;
        if (w > 0)
            painter->drawSoftDisc(px, py, w / 1.9f, c, alpha);
        px += step * dx / m;
        py += step * dy / m;
    }
}

int CPen::drawlineWithTexture(CPainter* painter, float x1, float y1, float x2, float y2, float wa, float wb, float sa,
                              float sb, float spacing, float aa, float ab, float angleA, float angleB, bool flipH,
                              bool flipV, int count, bool recording, std::vector<Stamp>* stamps)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    const float len = std::sqrt(dx * dx + dy * dy);
    if (m == 0) {
        consumeSkippedNoise();
        return 0;
    }
    if (aa < 1)
        aa = aa / ((1 - aa) * 20);
    if (ab < 1)
        ab = ab / ((1 - ab) * 20);
    aa = std::max(aa, 0.0f);
    ab = std::max(ab, 0.0f);

    float step = std::max(0.01f, std::max(0.01f, spacing) * m / len);
    const int textureWidth = texture ? texture->width() : 0;
    if ((wa <= 1 || wb <= 1) && textureWidth * sa > 2) {
        aa /= 2;
        ab /= 2;
        step = textureWidth * sa * 0.25f;
    }

    // With a recorded count the stamps are spread evenly over the segment.
    const bool frozen = count > 0 && !recording;
    float end = m;
    float advance = step;
    float stepX = dx / m * step;
    float stepY = dy / m * step;
    if (frozen) {
        step = len / float(count);
        end = float(count);
        advance = 1;
        stepX = dx / float(count);
        stepY = dy / float(count);
    }

    const int noiseRange = getNoiseRange();
    const int positionRange = getPositionNoiseRange();
    const float noiseZoom = renderArea ? renderArea->scale : 1.0f;
    const bool counting = count != 0;
    int result = 0;

    if (!(end > 0) || !(step > 0.005f))
        return 0;
    const bool toPainter = painter && painter->isValid() && texture && textureWidth > 0;
    if (toPainter) {
        if (texture->glTexture == 0 && QOpenGLContext::currentContext())
            texture->generateGLTexture();
        painter->beginTexture(texture->glTexture, texture->width(), texture->height());
    }
    float s = 0;
    float px = x1;
    float py = y1;
    while (true) {
        const float t = s / end;
        const float a = qBound(0.0f, aa + (ab - aa) * t, 1.0f);
        float stampAngle = angleA + (angleB - angleA) * t;
        if (noiseRange > 0)
            stampAngle += float(std::rand() % noiseRange);
        float ox = 0;
        float oy = 0;
        if (positionRange > 0) {
            const int rx = std::rand() % positionRange + 1;
            const int ry = std::rand() % positionRange + 1;
            ox = (float(rx) - positionNoise / 2) * 0.25f * noiseZoom;
            oy = (float(ry) - positionNoise / 2) * 0.25f * noiseZoom;
        }
        const float qx = px + ox;
        const float qy = py + oy;
        const float scale = sa + (sb - sa) * t;

        const bool sameX = int(qx) == int(lastStampPosition.x());
        const bool sameY = int(qy) == int(lastStampPosition.y());
        bool draw;
        if (!counting) {
            if (!sameX && !sameY)
                draw = true;
            else if (sameX && sameY)
                draw = false;
            else
                draw = std::hypot(double(qx) - lastStampPosition.x(), double(qy) - lastStampPosition.y())
                    >= step / 2.0;
        } else {
            draw = !(sameX && sameY);
            ++result;
        }
        if (draw && toPainter) {
            QColor stampColor = color;
            stampColor.setAlphaF(double(a));
            painter->continueTexture(qx, qy, stampColor, scale, stampAngle, flipH, flipV);
        }
        if (draw && stamps) {
            Stamp stamp;
            stamp.x = qx;
            stamp.y = qy;
            stamp.scale = scale;
            stamp.angle = stampAngle;
            stamp.color = color;
            stamp.color.setAlphaF(a);
            stamps->push_back(stamp);
        }
        lastStampPosition = QPointF(qx, qy);

        s += advance;
        if (s >= end)
            break;
        px += stepX;
        py += stepY;
    }
    if (toPainter)
        painter->endTexture();
    return result;
}

void CPen::copyTo(CPen* other)
{
    if (!other || other == this)
        return;
    other->minWidth = minWidth;
    other->maxWidth = maxWidth;
    other->widthInc = widthInc;
    other->width = width;
    other->direction = direction;
    other->texture = texture;
    other->color = color;
    other->spacement = spacement;
    other->isLoopingDynamicsEnabled = isLoopingDynamicsEnabled;
    other->isSizeDynamicsEnabled = isSizeDynamicsEnabled;
    other->isRotationDynamicsEnabled = isRotationDynamicsEnabled;
    other->isAutomaticRotationDynamicsEnabled = isAutomaticRotationDynamicsEnabled;
    other->textureName = textureName;
    other->isApplyColor = isApplyColor;
    if (texture)
        other->textureName = texture->name;
    other->noise = noise;
    other->positionNoise = positionNoise;
    other->angle = angle;
    other->angleInc = angleInc;
    other->isFlippedHorizontally = isFlippedHorizontally;
    other->isFlippedVertically = isFlippedVertically;
}

void CPen::duplicateTo(CPen** target)
{
    if (!target)
        return;
    delete *target;
    *target = new CPen();
    copyTo(*target);
}

void CPen::applyColorToTexture(QColor c)
{
    color = c;
}

QJsonObject CPen::serializeToJSon()
{
    QJsonObject o;
    if (texture) {
        o.insert("texture_name", texture->name);
        o.insert("texture_data", texture->serialize());
    }
    o.insert("isApplyColor", isApplyColor);
    o.insert("width", double(width));
    o.insert("direction", int(direction));
    o.insert("alphaDirection", int(alphaDirection));
    o.insert("minWidth", double(minWidth));
    o.insert("maxWidth", double(maxWidth));
    o.insert("widthInc", double(widthInc));
    o.insert("angle", double(angle));
    o.insert("alphaV", double(alphaV));
    o.insert("angleInc", double(angleInc));
    o.insert("alphaInc", double(alphaInc));
    o.insert("alphaMin", double(alphaMin));
    o.insert("alphaMax", double(alphaMax));
    o.insert("spacement", double(spacement));
    o.insert("noise", double(noise));
    o.insert("positionNoise", double(positionNoise));
    o.insert("isLoopingDynamicsEnabled", isLoopingDynamicsEnabled);
    o.insert("isSizeDynamicsEnabled", isSizeDynamicsEnabled);
    o.insert("isRotationDynamicsEnabled", isRotationDynamicsEnabled);
    o.insert("isAutomaticRotationDynamicsEnabled", isAutomaticRotationDynamicsEnabled);
    o.insert("isAlphaDynamicsEnabled", isAlphaDynamicsEnabled);
    o.insert("isAlphaLoopingDynamicsEnabled", isAlphaLoopingDynamicsEnabled);
    return o;
}

QJsonObject CPen::deserializeFromString(QString text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject o = document.object();
    if (document.isEmpty() || o.isEmpty())
        return QJsonObject();

    const QString name = o.value("texture_name").toString();
    const QString data = o.value("texture_data").toString();
    if (!name.isEmpty() && !data.isEmpty()) {
        auto* loaded = new CTexture(name);
        loaded->deserialize(data);
        texture = loaded;
    } else {
        texture = nullptr;
    }
    isApplyColor = o.value("isApplyColor").toBool(false);
    width = float(o.value("width").toDouble(0));
    direction = o.value("direction").toInt(0);
    alphaDirection = o.value("alphaDirection").toInt(0);
    minWidth = float(o.value("minWidth").toDouble(0));
    maxWidth = float(o.value("maxWidth").toDouble(0));
    widthInc = float(o.value("widthInc").toDouble(0));
    angle = float(o.value("angle").toDouble(0));
    alphaV = float(o.value("alphaV").toDouble(0));
    angleInc = float(o.value("angleInc").toDouble(0));
    alphaInc = float(o.value("alphaInc").toDouble(0));
    alphaMin = float(o.value("alphaMin").toDouble(0));
    alphaMax = float(o.value("alphaMax").toDouble(0));
    spacement = float(o.value("spacement").toDouble(0));
    noise = float(o.value("noise").toDouble(0));
    positionNoise = float(o.value("positionNoise").toDouble(0));
    isLoopingDynamicsEnabled = o.value("isLoopingDynamicsEnabled").toBool(false);
    isSizeDynamicsEnabled = o.value("isSizeDynamicsEnabled").toBool(false);
    isRotationDynamicsEnabled = o.value("isRotationDynamicsEnabled").toBool(false);
    isAutomaticRotationDynamicsEnabled = o.value("isAutomaticRotationDynamicsEnabled").toBool(false);
    isAlphaDynamicsEnabled = o.value("isAlphaDynamicsEnabled").toBool(false);
    isAlphaLoopingDynamicsEnabled = o.value("isAlphaLoopingDynamicsEnabled").toBool(false);
    return o;
}

QString CPen::serializeToString()
{
    return QString::fromUtf8(QJsonDocument(serializeToJSon()).toJson(QJsonDocument::Indented));
}

QImage CPen::LoadSampleFromFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Could not read pen sample" << path;
        return QImage();
    }
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    if (o.isEmpty())
        return QImage();
    QImage image;
    CTexture::SerializeQStringToQImage(o.value("sample").toString(), &image);
    return image;
}

void CPen::saveTo(QJsonObject* o)
{
    if (!o)
        return;
    o->insert("pen_w", double(width));
    o->insert("pen_r", color.red());
    o->insert("pen_g", color.green());
    o->insert("pen_b", color.blue());
    o->insert("pen_a", color.alpha());
    o->insert("pen_t", textureName);
    o->insert("pen_angle", double(angle));
    o->insert("pen_applycolor", isApplyColor);
    o->insert("pen_s", double(spacement));
    o->insert("pen_n", double(noise));
    o->insert("pen_pn", double(positionNoise));
}

void CPen::loadFrom(QJsonObject* o)
{
    if (!o)
        return;
    width = float(o->value("pen_w").toDouble(0));
    textureName = o->value("pen_t").toString();
    const int r = channel(*o, "pen_r", 0);
    const int g = channel(*o, "pen_g", 0);
    const int b = channel(*o, "pen_b", 0);
    const int a = channel(*o, "pen_a", 255);
    spacement = float(o->value("pen_s").toDouble(1.0));
    noise = float(o->value("pen_n").toInt(0));
    positionNoise = float(o->value("pen_pn").toInt(0));
    isApplyColor = o->value("pen_applycolor").toBool(true);
    angle = float(o->value("pen_angle").toDouble(0));
    color = QColor::fromRgb(r, g, b, a);
}

void CPen::saveToDataStream(QDataStream& stream, int version)
{
    stream << width;
    stream << qint32(color.red()) << qint32(color.green()) << qint32(color.blue()) << qint32(color.alpha());
    stream << textureName;
    stream << angle;
    stream << isApplyColor;
    stream << spacement << noise << positionNoise;
    if (version >= 8)
        stream << isFlippedHorizontally << isFlippedVertically;
}

bool CPen::loadFromDataStream(QDataStream& stream, int version)
{
    float w = 0, a = 0, s = 0, n = 0, pn = 0;
    qint32 r = 0, g = 0, b = 0, al = 0;
    QString name;
    bool applyColor = true;
    bool flipH = isFlippedHorizontally;
    bool flipV = isFlippedVertically;
    stream >> w >> r >> g >> b >> al >> name >> a >> applyColor >> s >> n >> pn;
    if (version >= 8)
        stream >> flipH >> flipV;
    if (stream.status() != QDataStream::Ok) {
        qWarning() << "Pen record could not be read";
        return false;
    }
    width = w;
    color = QColor::fromRgb(qBound(0, int(r), 255), qBound(0, int(g), 255), qBound(0, int(b), 255),
                            qBound(0, int(al), 255));
    textureName = name;
    angle = a;
    isApplyColor = applyColor;
    spacement = s < 5 ? 5 : s;
    noise = n;
    positionNoise = pn;
    isFlippedHorizontally = flipH;
    isFlippedVertically = flipV;
    return true;
}
