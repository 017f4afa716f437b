/*
 * Paints two images in layers and uses the stencil buffer to cut the upper one to the clicked
 * polygons. Mouse presses only change the point lists and ask for a repaint; paintGL then rebuilds
 * the whole picture from those lists. Images are read in the constructor but become textures in
 * initializeGL, where a GL context is current. Points stay in widget coordinates throughout,
 * because the projection is set up to match them.
 */
#include "renderers/CRenderingEngineWidget.h"

#include <QDebug>
#include <QMouseEvent>

#include "model/CTexture.h"

namespace {

QGLFormat stencilFormat()
{
    // The stencil buffer has to be requested here, as the polygon fill depends on it; nothing is
    // depth tested, so no depth buffer is asked for.
    QGLFormat format;
    format.setRgba(true);
    format.setStencil(true);
    format.setDepth(false);
    return format;
}

QImage loadImage(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        qDebug("CRenderingEngineWidget: image [%s] not loaded", qPrintable(path));
    return image;
}

} // namespace

CRenderingEngineWidget::CRenderingEngineWidget(const QString& firstImagePath, const QString& secondImagePath,
                                               QWidget* parent)
    : QGLWidget(stencilFormat(), parent), firstImage(loadImage(firstImagePath)),
      secondImage(loadImage(secondImagePath))
{
    setWindowTitle(tr("Rendering engine"));
    setMinimumSize(64, 64);
}

CRenderingEngineWidget::~CRenderingEngineWidget()
{
    if (!isValid() || (!firstTexture && !secondTexture))
        return;
    // Textures are deleted in whichever context is current, so this widget's own must be made
    // current first.
    makeCurrent();
    for (GLuint texture : {GLuint(firstTexture), GLuint(secondTexture)})
        if (texture)
            glDeleteTextures(1, &texture);
    doneCurrent();
}

void CRenderingEngineWidget::addPoint(EPointList list, const QPointF& point)
{
    points[list].append(point);
    update();
}

void CRenderingEngineWidget::clearPoints()
{
    points[MaskPoints].clear();
    points[ShapePoints].clear();
    update();
}

void CRenderingEngineWidget::mousePressEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        addPoint(MaskPoints, event->localPos());
        break;
    case Qt::RightButton:
        addPoint(ShapePoints, event->localPos());
        break;
    case Qt::MiddleButton:
        clearPoints();
        break;
    default:
        QGLWidget::mousePressEvent(event);
        // Returns before accept, leaving the base class to decide what happens to other buttons.
        return;
    }
    event->accept();
}

void CRenderingEngineWidget::initializeGL()
{
    // Rows bottom-up: texture coordinate t = 1 is an image's top row.
    if (!firstImage.isNull())
        firstTexture = CTexture::upload(firstImage);
    if (!secondImage.isNull())
        secondTexture = CTexture::upload(secondImage);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CRenderingEngineWidget::resizeGL(int width, int height)
{
    const qreal ratio = devicePixelRatioF();
    // The viewport is in device pixels while the sizes given are logical: 400 by 300 at a ratio of
    // 2 becomes 800 by 600.
    glViewport(0, 0, GLsizei(width * ratio), GLsizei(height * ratio));
}

void CRenderingEngineWidget::drawImageQuad(unsigned int texture)
{
    const float w = float(width());
    const float h = float(height());
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texel replaces the current colour, so a colour left by an earlier outline cannot tint
    // the image. The quad spans the widget, stretching the image to its proportions.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(1, 1);
    glVertex2f(w, 0);
    glTexCoord2f(1, 0);
    glVertex2f(w, h);
    glTexCoord2f(0, 0);
    glVertex2f(0, h);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Texturing goes off again because the outlines and stencil polygons are drawn without texture
    // coordinates.
    glDisable(GL_TEXTURE_2D);
}

void CRenderingEngineWidget::writeStencilBit(const QVector<QPointF>& polygon, unsigned int bit)
{
    // Limits writes to one bit so that the second polygon leaves the first one's result intact.
    // The caller must have enabled the stencil test and cleared the buffer.
    glStencilMask(bit);
    glStencilFunc(GL_ALWAYS, 0, bit);
    // Each fan triangle flips the pixels it covers: one covered once goes 0 to 1, one covered
    // twice goes 0 to 1 to 0 and counts as outside. This lets a fan fill concave polygons too.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    glBegin(GL_TRIANGLE_FAN);
    for (const QPointF& p : polygon)
        glVertex2f(float(p.x()), float(p.y()));
    glEnd();
    glStencilMask(0xFF);
}

void CRenderingEngineWidget::drawOutline(const QVector<QPointF>& polygon, float red, float green, float blue)
{
    if (polygon.isEmpty())
        return;
    glColor4f(red, green, blue, 1);
    if (polygon.size() >= 2) {
        glLineWidth(1.0f);
        // Two points make a single segment, three or more a closed loop; a lone point gets just
        // its dot below.
        glBegin(polygon.size() >= 3 ? GL_LINE_LOOP : GL_LINES);
        for (const QPointF& p : polygon)
            glVertex2f(float(p.x()), float(p.y()));
        glEnd();
    }
    glPointSize(6.0f);
    glBegin(GL_POINTS);
    for (const QPointF& p : polygon)
        glVertex2f(float(p.x()), float(p.y()));
    glEnd();
}

void CRenderingEngineWidget::paintGL()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y growing downwards, as in mouse events, so clicked
    // points can be used as vertices directly.
    glOrtho(0, width(), height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClearStencil(0);
    // glClear obeys the stencil mask, so the bits must be writable here or old polygons would
    // survive into this frame.
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    if (secondTexture)
        drawImageQuad(secondTexture);

    const QVector<QPointF>& mask = points[MaskPoints];
    const QVector<QPointF>& shape = points[ShapePoints];
    if (shape.size() >= 3 && firstTexture) {
        // Bit 1 marks the shape, bit 2 the mask; the first image shows where
        // every polygon there is covers the pixel.
        const bool masked = mask.size() >= 3;
        glEnable(GL_STENCIL_TEST);
        // The polygons are to leave marks in the stencil only; with colour writes on they would
        // paint over the background.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        writeStencilBit(shape, 1);
        if (masked)
            writeStencilBit(mask, 2);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // A pixel in both polygons holds 1 + 2 = 3 and passes; one in the shape alone holds 1 and
        // is rejected when a mask exists. Without a mask, 1 is enough.
        const GLuint wanted = masked ? 3 : 1;
        glStencilFunc(GL_EQUAL, GLint(wanted), wanted);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        drawImageQuad(firstTexture);
        glDisable(GL_STENCIL_TEST);
    }

    // Drawn last and with the stencil test off, so the outlines lie on top and are not clipped to
    // the filled area.
    drawOutline(mask, 1.0f, 1.0f, 1.0f);
    drawOutline(shape, 1.0f, 0.85f, 0.1f);
}
