/*
 * Keeps a picture as a QImage together with OpenGL textures made from it. The textures are
 * snapshots: after the pixels change, generateGLTexture must run again, which deserialize does
 * itself when a context is current. That call also drops the eraser texture, so
 * generateEraserTexture has to come after it. Creating textures needs a current OpenGL context,
 * while the picture itself can be loaded, inverted and serialized without one.
 */
#include "model/CTexture.h"

#include <QBuffer>
#include <QDebug>
#include <QGLWidget>
#include <QImageReader>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPolygon>

namespace {

// Pictures larger than this are refused when decoded from text, so that a
// crafted header cannot make us allocate gigabytes.
constexpr qint64 MaxDecodedPixels = 100LL * 1000 * 1000;

} // namespace

CTexture::CTexture(QString textureName)
    : QImage(), name(textureName)
{
}

CTexture::CTexture(QString textureName, int w, int h, QImage::Format format)
    : QImage(w, h, format), name(textureName)
{
}

CTexture::~CTexture()
{
    ungenerateGLTexture();
}

void CTexture::setImage(const QImage& image)
{
    // A picture of 16 bits a channel decodes to 8 bytes a pixel. Textures
    // are drawn at 8 bits a channel, and weighed so from their headers: the
    // texture and the copies made from it keep 4 bytes a pixel.
    if (image.depth() > 32)
        QImage::operator=(image.convertToFormat(image.hasAlphaChannel() ? Format_ARGB32 : Format_RGB32));
    else
        QImage::operator=(image);
}

void CTexture::deleteTexture(GLuint& id)
{
    // The id is taken by reference and zeroed even when no context is current, so a repeated call
    // does nothing.
    if (id == 0)
        return;
    if (QOpenGLContext::currentContext())
        glDeleteTextures(1, &id);
    id = 0;
}

GLuint CTexture::upload(const QImage& image)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        qWarning() << "Texture upload needs a current OpenGL context";
        return 0;
    }
    // Converts to the RGBA byte order that glTexImage2D is told to expect below, and flips the
    // rows, as OpenGL counts them from the bottom.
    const QImage gl = QGLWidget::convertToGLFormat(image);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gl.width(), gl.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 gl.isNull() ? nullptr : gl.constBits());
    // The minifying filter chosen above reads mipmaps; without them the texture would be
    // incomplete.
    context->functions()->glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

void CTexture::generateGLTexture()
{
    ungenerateGLTexture();
    glTexture = upload(*this);
}

void CTexture::ungenerateGLTexture()
{
    deleteTexture(glTexture);
    deleteTexture(glEraserTexture);
}

void CTexture::generateInverted()
{
    // A separate copy, so the picture keeps its colours. InvertRgb leaves alpha alone, and later
    // changes to the picture do not reach the copy.
    inverted = copy();
    if (!inverted.isNull())
        inverted.invertPixels(QImage::InvertRgb);
}

QImage CTexture::makeEraserOutline() const
{
    QImage outline = copy();
    if (outline.isNull())
        return outline;
    const int w = width();
    const int h = height();
    // One closed loop around the visible pixels: the topmost of each column from left to right,
    // then the lowest from right to left. A block over columns 2 to 4 and rows 1 to 3 gives (2,1),
    // (3,1), (4,1), (4,3), (3,3), (2,3). Fully transparent columns add nothing, and holes are not
    // traced.
    QPolygon points;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (qAlpha(pixel(x, y)) >= 5) {
                points << QPoint(x, y);
                break;
            }
    for (int x = w - 1; x >= 0; --x)
        for (int y = h - 1; y >= 0; --y)
            if (qAlpha(pixel(x, y)) >= 6) {
                points << QPoint(x, y);
                break;
            }
    // The transparent fill needs an alpha channel, and QPainter cannot draw on indexed images.
    if (outline.format() != QImage::Format_ARGB32 && outline.format() != QImage::Format_ARGB32_Premultiplied)
        outline = outline.convertToFormat(QImage::Format_ARGB32);
    outline.fill(Qt::transparent);
    QPainter painter(&outline);
    QPen pen(QColor(0, 0, 255), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (!points.isEmpty())
        painter.drawPolygon(points, Qt::OddEvenFill);
    painter.end();
    return outline;
}

void CTexture::generateEraserTexture()
{
    deleteTexture(glEraserTexture);
    glEraserTexture = upload(makeEraserOutline());
}

bool CTexture::hasColors() const
{
    if (isNull())
        return false;
    // Stops at the first pixel whose channels differ: (80, 80, 80) counts as grey, (80, 80, 81) as
    // a colour. Alpha is ignored, so an invisible coloured pixel counts too.
    for (int x = 0; x < width(); ++x)
        for (int y = 0; y < height(); ++y) {
            const QRgb p = pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return true;
        }
    return false;
}

QString CTexture::serialize()
{
    return SerializeQImageToQString(this);
}

void CTexture::deserialize(QString hexText)
{
    // Text that cannot be decoded leaves a null picture, not the previous one.
    SerializeQStringToQImage(hexText, this);
    if (QOpenGLContext::currentContext())
        generateGLTexture();
}

QString CTexture::SerializeQImageToQString(QImage* image)
{
    if (!image)
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image->save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toHex());
}

QImage* CTexture::SerializeQStringToQImage(QString hexText, QImage* target)
{
    // With a null target the image is allocated here and belongs to the caller.
    if (!target)
        target = new QImage();
    QByteArray bytes = QByteArray::fromHex(hexText.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // The size comes from the header, before any pixels are decoded. The product is taken in 64
    // bits so that large sides cannot overflow; 10000 by 10000 is just accepted.
    const QSize size = reader.size();
    QImage decoded;
    if (size.isValid() && qint64(size.width()) * size.height() <= MaxDecodedPixels)
        decoded = reader.read();
    else if (!bytes.isEmpty())
        qWarning() << "Picture text refused: size" << size;
    *target = decoded;
    return target;
}
