/*
 * Advances a pen's width, angle and opacity by one step per update call, and copies and stores
 * pens. The running values live in the pen itself, so each update continues from the last, and
 * reset takes one-way width and the alpha back to their start. The preset JSON carries the texture
 * image and the dynamics but no colour, while the key-based and binary forms carry the colour and
 * only the texture's name. Copied pens share their texture by pointer.
 */
#include "model/CPen.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/C2DMesh.h"
#include "model/CMathCommon.h"
#include "model/CTexture.h"

QPointF CPen::lastStampPosition(0, 0);

namespace {

// A missing value, or one that is not a whole number, takes the fallback; the result is then
// clamped, so 300 becomes 255 and -5 becomes 0.
int channel(const QJsonObject& object, const char* key, int fallback)
{
    return qBound(0, object.value(QLatin1String(key)).toInt(fallback), 255);
}

} // namespace

// Stops the build when a new field pushes the pen past the size the header argues for; checked
// only where pointers take 8 bytes.
static_assert(sizeof(void*) != 8 || sizeof(CPen) <= 104, "CPen grew");

// Bit-fields cannot have initializers in the class before C++20, so a new flag must be added here
// or it starts with an indeterminate value.
CPen::CPen()
    : isApplyColor(true), isFlippedVertically(false), isFlippedHorizontally(false), isLoopingDynamicsEnabled(true),
      isSizeDynamicsEnabled(true), isRotationDynamicsEnabled(true), isAutomaticRotationDynamicsEnabled(true),
      isAlphaDynamicsEnabled(false), isAlphaLoopingDynamicsEnabled(false)
{
}

// Frees neither the texture nor the render area: copyTo hands the same texture pointer to other
// pens, which would be left dangling.
CPen::~CPen() = default;

int CPen::getNoiseRange() const
{
    // 2.7 gives 2 and 0.9 gives 0; negative amounts and NaN fail the comparison and give 0 too.
    return noise >= 1.0f ? int(noise) : 0;
}

int CPen::getPositionNoiseRange() const
{
    return positionNoise >= 1.0f ? int(positionNoise) : 0;
}

void CPen::reset()
{
    // A looping width has no starting end to return to, so it stays where it is.
    if (isSizeDynamicsEnabled && !isLoopingDynamicsEnabled)
        width = minWidth;
    if (isAlphaDynamicsEnabled) {
        // Both are set because the two alpha modes keep their state in different places: looping
        // continues from the colour's alpha, the one-way ramp from alphaV.
        alphaV = alphaMin;
        color.setAlphaF(qBound(0.0f, alphaMin, 1.0f));
    }
}

// Moves the dynamics on by one point; calling it twice for a point steps twice. A null mesh skips
// rotation only, skipSize holds back the width only, and stepRotation counts only when automatic
// rotation is off.
void CPen::update(C2DMesh* mesh, bool skipSize, bool stepRotation)
{
    if (mesh && isRotationDynamicsEnabled) {
        if (isAutomaticRotationDynamicsEnabled) {
            const long count = mesh->getCount();
            // The heading needs the last two points, and the first vertex's pen supplies the base
            // angle it is measured from.
            if (count >= 2 && mesh->vertices.front()->pen) {
                const C2DVertex* p = mesh->vertices[size_t(count - 2)];
                const C2DVertex* q = mesh->vertices[size_t(count - 1)];
                const double dx = double(q->x) - p->x;
                const double dy = double(q->y) - p->y;
                const double length = std::sqrt(dx * dx + dy * dy);
                // acos covers only 0 to 180, so a segment going down the screen is mirrored: from
                // (0,0) to (0,5) it gives 90, which becomes 270.
                double heading = std::acos(dx / length) * CMathCommon::RadiansToDegrees;
                if (q->y > p->y)
                    heading = 360.0 - heading;
                // Two points at the same place divide 0 by 0, and the NaN would otherwise end up
                // in the angle.
                if (std::isnan(heading))
                    heading = 0;
                const double m = heading - mesh->vertices.front()->pen->angle;
                // The side is judged by the stroke's first two points, not by the segment just
                // added, so it stays the same while those points do.
                const bool leftward = mesh->vertices[1]->x < mesh->vertices[0]->x;
                const double raw = leftward ? -180.0 - m : -m;
                // Whole degrees, with the sign kept by fmod. With a base angle of 30, a rightward
                // stroke now heading 90 gives -60; with a base of 0, one going straight left gives
                // -180 - 180 = -360, which reduces to 0.
                angle = float(std::fmod(std::trunc(raw), 360.0));
            }
        } else if (stepRotation) {
            angle += angleInc;
        }
    }

    if (isAlphaDynamicsEnabled) {
        if (isAlphaLoopingDynamicsEnabled) {
            float a;
            // Any direction other than 1 means falling, so a 0 loaded from a preset without this
            // key falls to alphaMin first and then turns to 1.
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
            // A one-way ramp that ends at alphaMax, even when that lies below alphaMin: from 0.95
            // with a step of 0.1 and an end of 1 it stops at 1 instead of passing it.
            float a = alphaMax >= alphaMin ? std::min(alphaV + alphaInc, alphaMax)
                                           : std::max(alphaV - alphaInc, alphaMax);
            a = qBound(0.0f, a, 1.0f);
            color.setAlphaF(a);
            // The clamped value is kept, so the next step starts from an opacity the colour can
            // hold.
            alphaV = a;
        }
    }

    if (!skipSize && isSizeDynamicsEnabled) {
        // Negative settings are corrected in the pen itself, so they also stay corrected when it
        // is copied or saved. A negative step would move the width away from the limit being
        // tested.
        if (widthInc < 0)
            widthInc = 0;
        if (maxWidth < 0)
            maxWidth = 0;
        if (minWidth < 0)
            minWidth = 0;
        if (isLoopingDynamicsEnabled) {
            // The limits may be given in either order. Between 1 and 2 with a step of 0.5, the
            // width goes 1, 1.5, 2, then turns back through 1.5 to 1.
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
            // Without looping the order of the limits sets the direction: the width moves towards
            // maxWidth, growing or shrinking, and stays there.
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

// Only advances the std::rand sequence, by one value for noise and two for position noise. The
// results are dropped, but changing how many are drawn changes the random values that follow.
void CPen::consumeSkippedNoise() const
{
    if (getNoiseRange() > 0)
        std::rand();
    if (getPositionNoiseRange() > 0) {
        std::rand();
        std::rand();
    }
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
    // Shared, not cloned: both pens point at the same texture afterwards.
    other->texture = texture;
    other->color = color;
    other->spacement = spacement;
    other->isLoopingDynamicsEnabled = isLoopingDynamicsEnabled;
    other->isSizeDynamicsEnabled = isSizeDynamicsEnabled;
    other->isRotationDynamicsEnabled = isRotationDynamicsEnabled;
    other->isAutomaticRotationDynamicsEnabled = isAutomaticRotationDynamicsEnabled;
    other->textureName = textureName;
    other->isApplyColor = isApplyColor;
    // A loaded texture's own name wins over the stored one; without a texture the name copied
    // above stands.
    if (texture)
        other->textureName = texture->name;
    other->noise = noise;
    other->positionNoise = positionNoise;
    other->angle = angle;
    other->angleInc = angleInc;
    other->isFlippedHorizontally = isFlippedHorizontally;
    other->isFlippedVertically = isFlippedVertically;
}

// The target slot owns its pen: it must hold null or a pen made with new, and not this one, since
// the old pen is deleted before the copy is made.
void CPen::duplicateTo(CPen** target)
{
    if (!target)
        return;
    delete *target;
    *target = new CPen();
    copyTo(*target);
}

// Only the pen's colour changes; the texture's pixels are not touched.
void CPen::applyColorToTexture(QColor c)
{
    color = c;
}

QJsonObject CPen::serializeToJSon()
{
    QJsonObject o;
    // Without a texture both keys are left out, which deserializeFromString reads as a pen with no
    // texture.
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

// Colour, flips and textureName are not part of a preset and keep their current values. The parsed
// object is returned, so an empty result tells the caller that nothing was loaded.
QJsonObject CPen::deserializeFromString(QString text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject o = document.object();
    // Text that does not parse, or holds no object, leaves the pen as it was.
    if (document.isEmpty() || o.isEmpty())
        return QJsonObject();

    const QString name = o.value("texture_name").toString();
    const QString data = o.value("texture_data").toString();
    // Name and data are needed together; with either one missing the pen ends up untextured.
    if (!name.isEmpty() && !data.isEmpty()) {
        auto* loaded = new CTexture(name);
        loaded->deserialize(data);
        texture = loaded;
    } else {
        texture = nullptr;
    }
    // Missing keys become 0 or false, not the constructor's defaults: a preset without maxWidth
    // gets 0, not 2.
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

// Reads just the preview stored under "sample", a key serializeToJSon does not write, without
// creating a pen. An unreadable file or one without a JSON object gives a null image.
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
    // Only the name is stored here, so loadFrom restores the name and leaves the texture pointer
    // alone.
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
    // Records without an alpha key load as opaque, and the other fallbacks below likewise give a
    // plain pen: spacing 1, no noise, colour applied.
    const int a = channel(*o, "pen_a", 255);
    spacement = float(o->value("pen_s").toDouble(1.0));
    noise = float(o->value("pen_n").toInt(0));
    positionNoise = float(o->value("pen_pn").toInt(0));
    isApplyColor = o->value("pen_applycolor").toBool(true);
    angle = float(o->value("pen_angle").toDouble(0));
    color = QColor::fromRgb(r, g, b, a);
}

// The order and types written here are the format and must match loadFromDataStream exactly; a new
// field needs a version check like the flips have, or older records would be misread.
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
    // Everything is read into locals first, so a failed read leaves the pen unchanged. The flags
    // need them anyway, since a bit-field cannot be bound to the reference that >> takes.
    float w = 0, a = 0, s = 0, n = 0, pn = 0;
    qint32 r = 0, g = 0, b = 0, al = 0;
    QString name;
    bool applyColor = true;
    // Records before version 8 hold no flips, so the pen's present ones are carried through.
    bool flipH = isFlippedHorizontally;
    bool flipV = isFlippedVertically;
    stream >> w >> r >> g >> b >> al >> name >> a >> applyColor >> s >> n >> pn;
    if (version >= 8)
        stream >> flipH >> flipV;
    // The stream keeps its first error, so one check after the last read covers all of them,
    // including a failure from before this record.
    if (stream.status() != QDataStream::Ok) {
        qWarning() << "Pen record could not be read";
        return false;
    }
    width = w;
    // QColor::fromRgb answers with an invalid colour when a channel is outside 0 to 255.
    color = QColor::fromRgb(qBound(0, int(r), 255), qBound(0, int(g), 255), qBound(0, int(b), 255),
                            qBound(0, int(al), 255));
    textureName = name;
    angle = a;
    isApplyColor = applyColor;
    // Spacing has a floor of 5 in this form: a stored 1 loads as 5, while loadFrom would keep it
    // at 1.
    spacement = s < 5 ? 5 : s;
    noise = n;
    positionNoise = pn;
    isFlippedHorizontally = flipH;
    isFlippedVertically = flipV;
    return true;
}
