#pragma once

#include <QImage>
#include <QString>

#include <qopengl.h>

// A named image that strokes and image objects draw with, plus its inverted
// copy, its OpenGL texture, the outline texture shown for eraser stamps and
// the hexadecimal PNG text form used inside JSON.
class CTexture : public QImage
{
public:
    // Largest picture (in pixels) the program takes as a texture or a
    // thumbnail; a file claiming more is refused before it is decoded.
    static constexpr qint64 MaxTexturePixels = qint64(8192) * 8192;

    explicit CTexture(QString name);
    CTexture(QString name, int width, int height, QImage::Format format);
    ~CTexture() override;

    void generateGLTexture();
    void ungenerateGLTexture();
    void generateInverted();
    void generateEraserTexture();
    // The outline picture the eraser texture is made from.
    QImage makeEraserOutline() const;

    bool hasColors() const;
    bool isSquareSize() const { return width() == height(); }
    bool getPreviewRegularColor() const { return previewRegularColor; }
    void setPreviewRegularColor(bool on) { previewRegularColor = on; }

    QString serialize();
    void deserialize(QString hexText);
    // Replaces the image (like assignment from QImage) keeping name and ids.
    void setImage(const QImage& image);

    static QString SerializeQImageToQString(QImage* image);
    static QImage* SerializeQStringToQImage(QString hexText, QImage* target);
    // Uploads an image as a repeating, mipmapped texture of the current
    // OpenGL context (rows bottom-up); 0 without a context.
    static GLuint upload(const QImage& image);

    QString name;
    QImage inverted;
    GLuint glTexture = 0;
    GLuint glEraserTexture = 0;
    bool previewRegularColor = false;

private:
    static void deleteTexture(GLuint& id);
};
