// Construction, framebuffers, compositing, texture upload, stencil fills and
// clips of the painter. Lines, shapes and stamps are in CPainter_shapes.cpp.
#include "renderers/CPainter.h"
#include "model/CMathCommon.h"
#include "renderers/CPainterRecording.h"

#include <QDebug>
#include <QGLFramebufferObject>
#include <QGLFunctions>
#include <QGLWidget>
#include <QGuiApplication>
#include <QList>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "shell/CGlobalDefinitions.h"

namespace {

const float Colors[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const unsigned short Indices[6] = {0, 1, 2, 2, 3, 0};
const float Vertices[12] = {-0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f, -0.5f, 0};
const float TexCoords[8] = {0, 1, 0, 0, 1, 0, 1, 1};


// Painters alive, oldest first: when the painter whose GL functions are the
// shared ones goes, the newest remaining painter's take their place, so the
// shared pointer never dangles.
QList<CPainter*>& livePainters()
{
    static QList<CPainter*> painters;
    return painters;
}

// One stamp quad with its corners (top-left first on screen) and the texture
// coordinates of each corner.
void compileQuadList(GLuint list, const float tex[8])
{
    static const float corners[8] = {-0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f};
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(tex[i * 2], tex[i * 2 + 1]);
        glVertex2f(corners[i * 2], corners[i * 2 + 1]);
    }
    glEnd();
    glEndList();
}

// The unit disc of diameter 1 from its centre, counter-clockwise on screen
// in 3-degree steps, drawn as `mode` (a filled fan or its outline).
void compileDiscList(GLuint list, GLenum mode)
{
    glNewList(list, GL_COMPILE);
    glBegin(mode);
    glVertex2f(0, 0);
    for (int k = 0; k <= 120; ++k) {
        const double a = 3.0 * k * CMathCommon::Pi / 180.0;
        glVertex2f(float(0.5 * std::cos(a)), float(-0.5 * std::sin(a)));
    }
    glEnd();
    glEndList();
}

// Pixel coordinates with y growing downwards over a w x h area, and an
// identity model-view.
void loadTopDownProjection(double w, double h, double zNear)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, h, 0, zNear, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A framebuffer's texture upright over (0,0)-(w,h) of a top-down projection:
// its first stored row (t = 0) goes to the bottom edge, y = h.
void drawFramebufferQuad(float w, float h)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, h);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(1, 1);
    glVertex2f(w, 0);
    glTexCoord2f(1, 0);
    glVertex2f(w, h);
    glEnd();
}

// Fans are sent a vertex at a time: 8 bytes each.
void fan(const QPolygonF& polygon, CPainter::Traffic& sent)
{
    sent.triangles += std::max(0, polygon.size() - 2);
    sent.bytes += 8LL * polygon.size();
    ++sent.draws;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_TRIANGLE_FAN);
    for (const QPointF& p : polygon)
        glVertex2f(float(p.x()), float(p.y()));
    glEnd();
}

void reversedFan(const QPolygonF& polygon, CPainter::Traffic& sent)
{
    sent.triangles += std::max(0, polygon.size() - 2);
    sent.bytes += 8LL * polygon.size();
    ++sent.draws;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_TRIANGLE_FAN);
    for (int i = polygon.size() - 1; i >= 0; --i)
        glVertex2f(float(polygon[i].x()), float(polygon[i].y()));
    glEnd();
}

std::vector<CPainter::SentFill>* fillSink = nullptr;
std::vector<QPointF>* fillPointSink = nullptr;

// Later drawing passes only where the stencil is not 0, and leaves the
// stencil as it is.
void passWhereStencilNonZero()
{
    glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
    glStencilMask(0);
}

// Writes to the stencil are allowed again, scissor and stencil tests end.
void endStencilFill()
{
    glStencilMask(~0u);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
}

void setColor(const QColor& color)
{
    glColor4f(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
}

QGLFramebufferObject* checkedFramebuffer(int width, int height, const QGLFramebufferObjectFormat& format,
                                         const char* what)
{
    if (width <= 0 || height <= 0) {
        qWarning("CPainter: cannot make a %s framebuffer of %d x %d pixels", what, width, height);
        return nullptr;
    }
    if (!QGLContext::currentContext()) {
        qWarning("CPainter: cannot make a %s framebuffer without a current GL context", what);
        return nullptr;
    }
    auto* fbo = new QGLFramebufferObject(width, height, format);
    if (!fbo->isValid()) {
        qWarning("CPainter: the driver could not make a %s framebuffer of %d x %d pixels", what, width,
                 height);
        delete fbo;
        return nullptr;
    }
    return fbo;
}

// Whether the segment a-b meets the rectangle (its inside or its edges).
bool segmentMeetsRect(QPointF a, QPointF b, const QRectF& r)
{
    if (std::max(a.x(), b.x()) < r.left() || std::min(a.x(), b.x()) > r.right() ||
        std::max(a.y(), b.y()) < r.top() || std::min(a.y(), b.y()) > r.bottom())
        return false;
    if (r.contains(a) || r.contains(b))
        return true;
    // The segment's boxes overlap: it meets the rectangle unless all four
    // corners lie on one side of its line.
    const QPointF d = b - a;
    int above = 0, below = 0;
    for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}) {
        const double side = d.x() * (c.y() - a.y()) - d.y() * (c.x() - a.x());
        above += side >= 0;
        below += side <= 0;
    }
    return above && below;
}

// Whether the whole rectangle lies where the closed polygon's non-zero
// winding number covers: no edge meets it, and its centre is covered.
bool rectInsideWinding(const QPolygonF& polygon, const QRectF& r)
{
    const int n = polygon.size();
    if (n < 3)
        return false;
    const QPointF p = r.center();
    int winding = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % n];
        if (segmentMeetsRect(a, b, r))
            return false;
        const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && cross > 0)
                ++winding;
        } else if (b.y() <= p.y() && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

} // namespace

void CPainter::setFillSink(std::vector<SentFill>* fills, std::vector<QPointF>* points)
{
    fillSink = fills && points ? fills : nullptr;
    fillPointSink = fills && points ? points : nullptr;
}

QGLFramebufferObject* CPainter::CreateDrawFramebuffer(int width, int height, bool multisample)
{
    QGLFramebufferObjectFormat format;
    format.setInternalTextureFormat(GL_RGBA8);
    format.setSamples(multisample ? 4 : 0);
    format.setAttachment(QGLFramebufferObject::CombinedDepthStencil);
    format.setMipmap(true);
    return checkedFramebuffer(width, height, format, multisample ? "multisampled drawing" : "drawing");
}

QGLFramebufferObject* CPainter::CreateTextureFramebuffer(int width, int height)
{
    QGLFramebufferObjectFormat format;
    format.setInternalTextureFormat(GL_RGBA8);
    return checkedFramebuffer(width, height, format, "texture");
}

CPainter::CPainter(QGLFramebufferObject* drawFbo, QGLFramebufferObject* textureFbo, QGLWidget* widget)
    : widget(widget)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        devicePixelRatio = screen->devicePixelRatio();
    takeFramebuffers(drawFbo, textureFbo);

    const QGLContext* context = QGLContext::currentContext();
    if (!context) {
        qWarning("CPainter: no current GL context; the painter will draw nothing");
        return;
    }
    hasGl = true;
    glFunctions = new QGLFunctions(context);
    CGlobalDefinitions::functions = glFunctions;
    livePainters().append(this);

    checkFramebuffers();
    buildDisplayLists();
    buildQuadBuffers();
}

void CPainter::takeFramebuffers(QGLFramebufferObject* drawFbo, QGLFramebufferObject* textureFbo)
{
    draw_fbo = drawFbo;
    texture_fbo = textureFbo;
    stencilAnywhere = true;
    fboWidth = draw_fbo ? float(draw_fbo->width()) : 0.0f;
    fboHeight = draw_fbo ? float(draw_fbo->height()) : 0.0f;
    highProfile = draw_fbo && texture_fbo && draw_fbo != texture_fbo;
}

void CPainter::checkFramebuffers()
{
    valid = draw_fbo && texture_fbo && draw_fbo->isValid() && texture_fbo->isValid();
    if (!valid)
        qWarning("CPainter: its framebuffer is missing or incomplete; the painter will draw nothing");
}

void CPainter::setFramebuffers(QGLFramebufferObject* drawFbo, QGLFramebufferObject* textureFbo)
{
    takeFramebuffers(drawFbo, textureFbo);
    if (hasGl)
        checkFramebuffers();
}

CPainter::~CPainter()
{
    if (!hasGl)
        return;
    livePainters().removeOne(this);
    if (CGlobalDefinitions::functions == glFunctions)
        CGlobalDefinitions::functions = livePainters().isEmpty() ? nullptr : livePainters().last()->glFunctions;
    glFunctions->glDeleteBuffers(1, &vertexBuffer);
    glFunctions->glDeleteBuffers(1, &indexBuffer);
    glFunctions->glDeleteBuffers(1, &batchBuffer);
    delete glFunctions;
    for (GLuint list : {quadList, quadFlipXList, quadFlipYList, quadFlipXYList, decagonList, circle30List,
                        discList, discOutlineList})
        glDeleteLists(list, 1);
}

void CPainter::buildDisplayLists()
{
    static const float plain[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    static const float flipX[8] = {1, 0, 0, 0, 0, 1, 1, 1};
    static const float flipY[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    static const float flipXY[8] = {1, 1, 0, 1, 0, 0, 1, 0};

    quadList = glGenLists(1);
    compileQuadList(quadList, plain);
    quadFlipXList = glGenLists(1);
    compileQuadList(quadFlipXList, flipX);
    quadFlipYList = glGenLists(1);
    compileQuadList(quadFlipYList, flipY);
    quadFlipXYList = glGenLists(1);
    compileQuadList(quadFlipXYList, flipXY);

    // Vertex-only lists: the renderers wrap them in their own glBegin/glEnd.
    decagonList = glGenLists(1);
    glNewList(decagonList, GL_COMPILE);
    for (int k = 0; k <= 10; ++k) {
        const double a = 36.0 * k * CMathCommon::Pi / 180.0;
        glVertex2f(float(std::cos(a)), float(std::sin(a)));
    }
    glEndList();

    circle30List = glGenLists(1);
    glNewList(circle30List, GL_COMPILE);
    for (int k = 0; k < 30; ++k) {
        const double a = 12.0 * k * CMathCommon::Pi / 180.0;
        glVertex2f(float(std::cos(a)), float(std::sin(a)));
    }
    glVertex2f(1.0f, 0.0f);
    glEndList();

    discList = glGenLists(1);
    compileDiscList(discList, GL_TRIANGLE_FAN);
    discOutlineList = glGenLists(1);
    compileDiscList(discOutlineList, GL_LINE_STRIP);
}

void CPainter::buildQuadBuffers()
{
    std::memcpy(colorsxx, Colors, sizeof(colorsxx));
    std::memcpy(indicesxx, Indices, sizeof(indicesxx));
    std::memcpy(verticesxx, Vertices, sizeof(verticesxx));
    std::memcpy(textsxx, TexCoords, sizeof(textsxx));

    glFunctions->glGenBuffers(1, &vertexBuffer);
    glFunctions->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glFunctions->glBufferData(GL_ARRAY_BUFFER, sizeof(verticesxx) + sizeof(textsxx), nullptr, GL_STATIC_DRAW);
    glFunctions->glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(verticesxx), verticesxx);
    glFunctions->glBufferSubData(GL_ARRAY_BUFFER, sizeof(verticesxx), sizeof(textsxx), textsxx);
    glFunctions->glBindBuffer(GL_ARRAY_BUFFER, 0);

    glFunctions->glGenBuffers(1, &indexBuffer);
    glFunctions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glFunctions->glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indicesxx), indicesxx, GL_STATIC_DRAW);
    glFunctions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

QSize CPainter::widgetSize() const
{
    if (widget)
        return widget->size();
    return QSize(int(fboWidth), int(fboHeight));
}

qreal CPainter::widgetPixelRatio() const
{
    return widget ? widget->devicePixelRatioF() : 1.0;
}

void CPainter::standardBlending() const
{
    glFunctions->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void CPainter::setProfileSmoothing() const
{
    if (highProfile) {
        glEnable(GL_POLYGON_SMOOTH);
        glEnable(GL_MULTISAMPLE);
    }
}

// Smooth edges on lines (and on polygons with multisampling), at the best
// quality the driver has.
void CPainter::setSmoothEdges() const
{
    glEnable(GL_LINE_SMOOTH);
    setProfileSmoothing();
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
}

// --- framebuffers and compositing ------------------------------------------

void CPainter::begin(bool clear, bool clearToBlack)
{
    if (!valid)
        return;
    breakBatch();
    draw_fbo->bind();
    // The stencil is as the last bracket left it: only the painter's own
    // fills and clips write it.
    glViewport(0, 0, draw_fbo->width(), draw_fbo->height());
    if (clear) {
        if (clearToBlack)
            glClearColor(0, 0, 0, 0);
        else
            glClearColor(1, 1, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    loadTopDownProjection(draw_fbo->width(), draw_fbo->height(), -1);

    glFunctions->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glFunctions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(sizeof(verticesxx)));
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    insideBegin = true;
}

void CPainter::beginClearedInside(const QRect& rect)
{
    if (!valid)
        return;
    begin(false, true);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    setScissor(rect);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!scissor)
        glDisable(GL_SCISSOR_TEST);
}

void CPainter::end(bool resolve, QRect rect)
{
    if (!valid)
        return;
    breakBatch();
    insideBegin = false;
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFunctions->glBindBuffer(GL_ARRAY_BUFFER, 0);
    glFunctions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    draw_fbo->release();

    if (!resolve || draw_fbo == texture_fbo)
        return;
    if (rect.isNull())
        rect = QRect(QPoint(0, 0), QPoint(draw_fbo->width() - 1, draw_fbo->height() - 1));
    // Painter pixels, corners inclusive: the last row and column of a whole
    // resolve are copied too.
    QGLFramebufferObject::blitFramebuffer(texture_fbo, rect, draw_fbo, rect, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void CPainter::drawOver(QRect rect)
{
    drawRectOfTexture(rect, 0, true, true);
}

void CPainter::drawTo(QRect rect, bool replace, bool overAlpha)
{
    drawRectOfTexture(rect, 1, !replace, overAlpha);
}

void CPainter::drawRectOfTexture(QRect rect, float stretch, bool blend, bool overAlpha)
{
    if (!valid)
        return;
    breakBatch();
    setProfileSmoothing();
    const float l = float(rect.left());
    const float t = float(rect.top());
    const float r = float(rect.right()) + 1;
    const float b = float(rect.bottom()) + 1;
    drawPremultipliedTexture(texture_fbo->texture(), drawToTextureFilter,
                             {l, t, r + stretch, b + stretch, l / fboWidth, 1 - t / fboHeight, r / fboWidth,
                              1 - b / fboHeight},
                             blend, overAlpha);
}

void CPainter::drawPremultipliedTexture(GLuint texture, GLint filter, const TexturedQuad& quad, bool blend,
                                        bool overAlpha)
{
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    f->glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    f->glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, overAlpha ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    if (!blend)
        glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    glTexCoord2f(quad.sLeft, quad.tTop);
    glVertex2f(quad.left, quad.top);
    glTexCoord2f(quad.sRight, quad.tTop);
    glVertex2f(quad.right, quad.top);
    glTexCoord2f(quad.sRight, quad.tBottom);
    glVertex2f(quad.right, quad.bottom);
    glTexCoord2f(quad.sLeft, quad.tBottom);
    glVertex2f(quad.left, quad.bottom);
    glEnd();
    glEnable(GL_BLEND);
}

void CPainter::drawPainter(float x, float y, CPainter* source, bool alphaBlend, bool premultiplied)
{
    if (!valid || !source || !source->valid)
        return;
    breakBatch();
    glDisable(GL_LIGHTING);
    glViewport(0, 0, int(source->fboWidth), int(source->fboHeight));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    loadTopDownProjection(source->fboWidth, source->fboHeight, 0);
    glColor4f(1, 1, 1, 1);
    glTranslatef(x, y, 0);
    if (premultiplied) {
        glFunctions->glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    } else if (alphaBlend) {
        glFunctions->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    }
    glEnable(GL_BLEND);
    if (highProfile)
        glEnable(GL_MULTISAMPLE);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    QGLFramebufferObject* sourceFbo = source->texture_fbo;
    glBindTexture(GL_TEXTURE_2D, sourceFbo->texture());
    const float w = float(sourceFbo->width());
    const float h = float(sourceFbo->height());
    drawFramebufferQuad(w, h);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void CPainter::drawTo(float x, float y, bool clear, float scale, bool premultiplied)
{
    if (!valid)
        return;
    breakBatch();
    const QSize size = widgetSize();
    glDisable(GL_LIGHTING);
    glViewport(0, 0, int(size.width() * devicePixelRatio), int(size.height() * devicePixelRatio));
    glClearColor(1, 1, 1, 1);
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT);
    loadTopDownProjection(size.width(), size.height(), 0);
    glColor4f(1, 1, 1, 1);
    glTranslatef(x, y, 0);
    glEnable(GL_BLEND);
    if (highProfile)
        glEnable(GL_MULTISAMPLE);
    glDisable(GL_POLYGON_SMOOTH);
    glFunctions->glBlendFuncSeparate(premultiplied ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_fbo->texture());
    if (scale != 1.0f) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    const float w = float(texture_fbo->width()) / scale;
    const float h = float(texture_fbo->height()) / scale;
    drawFramebufferQuad(w, h);
}

void CPainter::runShader(int)
{
    if (!valid)
        return;
    breakBatch();
    // drawPainter of the painter onto itself, alpha-blend branch, without
    // switching blending on.
    glDisable(GL_LIGHTING);
    glViewport(0, 0, int(fboWidth), int(fboHeight));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    loadTopDownProjection(fboWidth, fboHeight, 0);
    glColor4f(1, 1, 1, 1);
    glFunctions->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_fbo->texture());
    const float w = float(texture_fbo->width());
    const float h = float(texture_fbo->height());
    drawFramebufferQuad(w, h);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

unsigned int CPainter::generateTextureFrom(QImage image)
{
    if (!hasGl)
        return 0;
    breakBatch();
    const QImage glImage = QGLWidget::convertToGLFormat(image);
    glEnable(GL_TEXTURE_2D);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, glImage.width(), glImage.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 glImage.isNull() ? nullptr : glImage.constBits());
    glFunctions->glGenerateMipmap(GL_TEXTURE_2D);
    return id;
}

// --- stencil fills and clips -------------------------------------------------

QRectF CPainter::grownBounds(const QPolygonF& polygon) const
{
    const QRectF r = polygon.boundingRect();
    return QRectF(r.x() - 5, r.y() - 5, r.width() + 10, r.height() + 10);
}

void CPainter::setScissor(const QRectF& rect) const
{
    const double h = draw_fbo->height();
    glScissor(int(rect.x()), int(h - (rect.y() + rect.height())), int(rect.width()), int(rect.height()));
}

// Leaves each pixel's stencil value equal to the polygon's winding number
// there (modulo 256). Without `clear` the stencil must already be zero
// under the polygon. The pass writes the stencil alone, its colour masked
// (the rasteriser then skips the colour of every pixel the fan covers);
// the colour is written again after it.
void CPainter::windingPass(const QPolygonF& polygon, bool clear) const
{
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(0xFF);
    if (clear)
        glClear(GL_STENCIL_BUFFER_BIT);
    glFunctions->glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR_WRAP, GL_INCR_WRAP);
    glFunctions->glStencilOpSeparate(GL_BACK, GL_KEEP, GL_DECR_WRAP, GL_DECR_WRAP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    fan(polygon, sent);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CPainter::stencilWrittenInside(const QRectF& rect) const
{
    // Whole pixels and one more around them, whatever the rounding of the
    // scissor boxes the writes went through.
    if (!stencilAnywhere)
        stencilDirty |= rect.toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Makes the stencil zero under `box` (the scissor box of the fill to come,
// which stays set): a clear of the whole stencil when where it was written
// is not known, else a clear of just the region written, when the box
// meets it. The software rasteriser clears the whole stencil in every tile
// of the framebuffer, and a scissored clear only inside the scissor box.
void CPainter::zeroStencilUnder(const QRectF& box) const
{
    glStencilMask(0xFF);
    if (stencilAnywhere) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    } else if (!stencilDirty.isEmpty() && stencilDirty.intersects(box.toAlignedRect())) {
        setScissor(stencilDirty);
        glClear(GL_STENCIL_BUFFER_BIT);
        setScissor(box);
    } else {
        return;
    }
    stencilAnywhere = false;
    stencilDirty = QRect();
}

void CPainter::colorQuad(const QRectF& rect, const QColor& color, float z) const
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setColor(color);
    const float x0 = float(rect.left());
    const float y0 = float(rect.top());
    const float x1 = float(rect.right());
    const float y1 = float(rect.bottom());
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

// Fills the polygon by the non-zero winding rule through the stencil.
// `inClip`: inside a clip mirrored into depth, whose scissor stays; `erase`:
// the colour's alpha is taken out of the framebuffer instead of blended in.
void CPainter::windingFill(const QPolygonF& polygon, const QColor& color, bool inClip, bool erase) const
{
    const QRectF bounds = grownBounds(polygon);
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    if (highProfile)
        glEnable(GL_POLYGON_SMOOTH);
    if (erase)
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    else
        standardBlending();
    if (!inClip) {
        glEnable(GL_SCISSOR_TEST);
        setScissor(bounds);
    }
    if (highProfile)
        glEnable(GL_MULTISAMPLE);
    glColor4f(0, 0, 0, 0);
    if (inClip) {
        windingPass(polygon, true);
        stencilWrittenInside(bounds);
        glStencilMask(0xFF);
        passWhereStencilNonZero();
        // The quad at window depth 0.5 passes only where the clip wrote
        // depth 0.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_FALSE);
        colorQuad(bounds, color, 0.0f);
        glStencilMask(~0u);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    // Outside a clip the quad that paints where the winding number is not
    // zero puts zero back there, so a fill leaves the stencil as it found
    // it, and the next fill needs no clear first.
    zeroStencilUnder(bounds);
    if (fillSink) {
        fillSink->push_back({fillPointSink->size(), size_t(polygon.size()), color, sentCornerCount()});
        fillPointSink->insert(fillPointSink->end(), polygon.begin(), polygon.end());
    }
    windingPass(polygon, false);
    passWhereStencilNonZero();
    glStencilMask(0xFF);
    if (color.alphaF() > 0) {
        colorQuad(bounds, color);
    } else {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        colorQuad(bounds, color);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    endStencilFill();
}

void CPainter::drawFilledWindingPolygon(QPolygonF& polygon, QColor color, bool winding)
{
    if (recording) {
        recording->drawFilledWindingPolygon(polygon, color, winding);
        return;
    }
    if (capture) {
        captureFill(polygon, color, winding);
        return;
    }
    if (!valid)
        return;
    beginStencilChange();
    if (!clipActive || winding) {
        windingFill(polygon, color, clipActive, false);
        return;
    }
    const QRectF bounds = grownBounds(polygon);

    // Counting fill on the clip's own stencil values: a pixel inside the clip
    // (value v != 0) rises by the number of fan triangles covering it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    standardBlending();
    setSmoothEdges();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_INCR, GL_INCR);
    glStencilMask(0xFF);
    stencilWrittenInside(bounds);
    fan(polygon, sent);

    if (polygonInClipingMode == ECoverageOneOrThree) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, 2, 0xFF);
        colorQuad(bounds, color);
        glStencilFunc(GL_EQUAL, 4, 0xFF);
        colorQuad(bounds, color);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilMask(0xFF);
        glStencilOp(GL_KEEP, GL_DECR_WRAP, GL_DECR_WRAP);
        glStencilFunc(GL_EQUAL, 2, 0xFF);
        colorQuad(bounds, color);
        glStencilFunc(GL_EQUAL, 4, 0xFF);
        colorQuad(bounds, color);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
    } else {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, 2, 0xFF);
        colorQuad(bounds, color);
        glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
        glFunctions->glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_DECR_WRAP, GL_DECR_WRAP);
        glFunctions->glStencilOpSeparate(GL_BACK, GL_KEEP, GL_DECR_WRAP, GL_DECR_WRAP);
        glStencilMask(0xFF);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        fan(polygon, sent);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, 254, 0xFF);
        colorQuad(bounds, color);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, 2, 0xFF);
        glStencilOp(GL_KEEP, GL_DECR_WRAP, GL_DECR_WRAP);
        colorQuad(bounds, color);
        glStencilFunc(GL_EQUAL, 254, 0xFF);
        colorQuad(bounds, color);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    passWhereStencilNonZero();
}

void CPainter::drawEraserWindingPolygon(QPolygonF polygon, QColor color, bool)
{
    if (!valid)
        return;
    beginStencilChange();
    windingFill(polygon, color, false, true);
}

void CPainter::drawCutWindingPolygon(const QPolygonF& polygon, const std::vector<QPolygonF>& cuts,
                                     const QColor& color, qreal cutAlpha)
{
    if (!valid)
        return;
    beginStencilChange();
    // The stencil's top bit marks what a cut covers, its low bits count the
    // polygon's winding (modulo 128; a wrap of the low bits leaves the top
    // bit as it is). Everything goes through the polygon's box.
    constexpr GLuint CutBit = 0x80;
    constexpr GLuint WindingBits = 0x7F;
    const QRectF bounds = grownBounds(polygon);
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    if (highProfile) {
        glEnable(GL_POLYGON_SMOOTH);
        glEnable(GL_MULTISAMPLE);
    }
    standardBlending();
    glEnable(GL_SCISSOR_TEST);
    setScissor(bounds);
    zeroStencilUnder(bounds);
    if (fillSink) {
        // The bare baseline draws each of the fans as a fill of its own.
        fillSink->push_back({fillPointSink->size(), size_t(polygon.size()), color, sentCornerCount()});
        fillPointSink->insert(fillPointSink->end(), polygon.begin(), polygon.end());
        for (const QPolygonF& cut : cuts) {
            fillSink->push_back({fillPointSink->size(), size_t(cut.size()), QColor(0, 0, 0, 0), sentCornerCount()});
            fillPointSink->insert(fillPointSink->end(), cut.begin(), cut.end());
        }
    }
    glColor4f(0, 0, 0, 0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    auto windingOf = [this](const QPolygonF& fanned) {
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilMask(WindingBits);
        glFunctions->glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR_WRAP, GL_INCR_WRAP);
        glFunctions->glStencilOpSeparate(GL_BACK, GL_KEEP, GL_DECR_WRAP, GL_DECR_WRAP);
        fan(fanned, sent);
    };
    // The passes that only a cut's pixels can pass go through the cuts'
    // boxes: a hole is a small part of its shape's box, and the software
    // rasteriser tests every pixel of a quad.
    // A cut may reach past the polygon's box, up to the scissor's whole
    // pixels, which lie within a pixel of the box, and multisampled the
    // rasteriser lets a slanted edge write some samples of the pixel beyond
    // the scissor too: its passes reach two pixels past the box, or the
    // cut's winding would stay in the stencil there.
    const QRectF scissored = bounds.adjusted(-2, -2, 2, 2);
    QRectF cutBounds;
    for (const QPolygonF& cut : cuts) {
        windingOf(cut);
        const QRectF cutBox = grownBounds(cut) & scissored;
        cutBounds |= cutBox;
        // Where the cut's winding is not zero, the top bit alone.
        glStencilMask(0xFF);
        glStencilFunc(GL_NOTEQUAL, GLint(CutBit), WindingBits);
        glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
        if (!cutBox.isEmpty())
            colorQuad(cutBox, color);
    }
    windingOf(polygon);
    // Each pass paints where its test passes and puts zero back there, so
    // that the stencil is left as it was found.
    glStencilMask(0xFF);
    glStencilOp(GL_KEEP, GL_ZERO, GL_ZERO);
    auto paint = [this](const QColor& c, const QRectF& box) {
        if (box.isEmpty())
            return;
        const bool visible = c.alpha() > 0;
        glColorMask(visible, visible, visible, visible);
        colorQuad(box, c);
    };
    // Inside the polygon and a cut: both the top bit and winding bits.
    glStencilFunc(GL_LESS, GLint(CutBit), 0xFF);
    QColor cutColour = color;
    cutColour.setAlphaF(std::clamp(color.alphaF() * cutAlpha, 0.0, 1.0));
    paint(cutColour, cutBounds);
    // Inside the polygon only.
    glStencilFunc(GL_NOTEQUAL, 0, WindingBits);
    paint(color, bounds);
    // Inside a cut only.
    glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
    paint(QColor(0, 0, 0, 0), cutBounds);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    endStencilFill();
}

void CPainter::beginWindingClip(QPolygonF polygon, QColor color, bool useDepth)
{
    if (!valid)
        return;
    openWindingClip(std::move(polygon), useDepth);
    drawClipStencil();
    if (color.alpha() > 0)
        colorQuad(grownBounds(clipPolygon), color);
}

void CPainter::beginWindingClipWhereReached(QPolygonF polygon, bool useDepth)
{
    if (!valid)
        return;
    openWindingClip(std::move(polygon), useDepth);
    glDisable(GL_STENCIL_TEST);
    clipDeferred = true;
}

void CPainter::openWindingClip(QPolygonF polygon, bool useDepth)
{
    breakBatch();
    clipUsesDepth = false;
    clipDepthWanted = useDepth;
    clipStencilOwn = false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    standardBlending();
    glEnable(GL_SCISSOR_TEST);
    setScissor(grownBounds(polygon));
    setSmoothEdges();
    clipPolygon = std::move(polygon);
    clipActive = true;
}

void CPainter::drawClipStencil()
{
    clipDeferred = false;
    const QRectF bounds = grownBounds(clipPolygon);
    // The stencil passes draw no colour; a batch's texture stays bound.
    if (batchState.textured)
        glDisable(GL_TEXTURE_2D);
    glEnable(GL_STENCIL_TEST);

    // Once the stencil is known, outside the multisampled profile, the
    // stencil under the box is made zero only where something may have
    // left it otherwise, and what the clip writes it puts back itself when
    // it ends (unless something inside it changed the stencil too): each
    // scissored clear costs the software rasteriser far more than a pass.
    // Otherwise the box is cleared: the multisampled layer, drawn in one
    // turn, came out a few pixels apart with the quad putting zero back.
    const bool putsBack = !highProfile && !stencilAnywhere;
    if (putsBack)
        zeroStencilUnder(bounds);
    clipStencilBefore = stencilDirty;
    clipStencilOwn = putsBack;
    windingPass(clipPolygon, !putsBack);
    stencilWrittenInside(bounds);
    glStencilMask(0xFF);
    passWhereStencilNonZero();
    if (batchState.textured)
        glEnable(GL_TEXTURE_2D);
}

bool CPainter::batchInsideClip() const
{
    if (streamedVertices)
        return false;
    // The batch's corners are in clip coordinates: back to painter pixels
    // through the projection, an orthographic one without rotation.
    const float* m = projectionMatrix;
    if (m[1] != 0 || m[4] != 0 || m[0] == 0 || m[5] == 0 || m[3] != 0 || m[7] != 0 || m[15] != 1)
        return false;
    if (batch.empty())
        return true;
    float left = batch[0].x, right = left;
    float top = batch[0].y, bottom = top;
    for (size_t i = 1; i < batch.size(); ++i) {
        left = std::min(left, batch[i].x);
        right = std::max(right, batch[i].x);
        top = std::min(top, batch[i].y);
        bottom = std::max(bottom, batch[i].y);
    }
    const double x0 = (left - m[12]) / m[0], x1 = (right - m[12]) / m[0];
    const double y0 = (top - m[13]) / m[5], y1 = (bottom - m[13]) / m[5];
    // A pixel centre or sample is drawn only inside a triangle, so within
    // the corners' box; the stencil's fan holds the polygon's winding at
    // every point clear of its edges. A quarter of a pixel is many times
    // the rasteriser's snapping of corners.
    const double margin = 0.25;
    const QRectF box(QPointF(std::min(x0, x1) - margin, std::min(y0, y1) - margin),
                     QPointF(std::max(x0, x1) + margin, std::max(y0, y1) + margin));
    return rectInsideWinding(clipPolygon, box);
}

void CPainter::beginStencilChange()
{
    breakBatch();
    handOverIfDue();
    clipStencilOwn = false;
    // A winding clip that asked for depth is copied there while the stencil
    // still holds it: a winding fill inside it takes the stencil for its
    // own winding and keeps inside the clip by depth.
    if (!clipActive || !clipDepthWanted || clipUsesDepth)
        return;
    clipUsesDepth = true;
    // The quad at z = 1 writes window depth 0 where the stencil holds the
    // clip, while the rest of the box keeps 1.0; its colour is not written.
    const QRectF clipBounds = grownBounds(clipPolygon);
    setScissor(clipBounds);
    setSmoothEdges();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    passWhereStencilNonZero();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    colorQuad(clipBounds, QColor(0, 0, 0, 0), 1.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
}

void CPainter::endClip()
{
    if (!valid)
        return;
    if (clipDeferred) {
        // The batch is drawn, and the stencil drawn first if it has to be.
        flushBatch();
        clipDeferred = false;
    }
    breakBatch();
    if (clipActive && clipStencilOwn)
        zeroClipStencil();
    endStencilFill();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (clipUsesDepth)
        glDisable(GL_DEPTH_TEST);
    clipActive = false;
    clipUsesDepth = false;
    clipDepthWanted = false;
}

// Puts zero back where the winding clip wrote the stencil (only it did,
// inside its box), so that the region written is as before the clip.
void CPainter::zeroClipStencil()
{
    clipStencilOwn = false;
    const QRectF bounds = grownBounds(clipPolygon);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    setScissor(bounds);
    // Where the stencil is not zero it is replaced by the reference, zero.
    passWhereStencilNonZero();
    glStencilMask(0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    colorQuad(bounds, QColor(0, 0, 0, 0));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    stencilDirty = clipStencilBefore;
}

void CPainter::restoreClip(bool reversed)
{
    if (!valid || !clipActive)
        return;
    beginStencilChange();
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    stencilWrittenInside(grownBounds(clipPolygon));
    glFunctions->glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR_WRAP, GL_INCR_WRAP);
    glFunctions->glStencilOpSeparate(GL_BACK, GL_KEEP, GL_DECR_WRAP, GL_DECR_WRAP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (reversed)
        reversedFan(clipPolygon, sent);
    else
        fan(clipPolygon, sent);
    passWhereStencilNonZero();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CPainter::beginClip(QPolygonF polygon, QColor color)
{
    if (!valid)
        return;
    beginStencilChange();
    const QRectF bounds = grownBounds(polygon);
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    if (highProfile)
        glEnable(GL_MULTISAMPLE);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    stencilWrittenInside(bounds);
    glEnable(GL_BLEND);
    standardBlending();
    glEnable(GL_SCISSOR_TEST);
    setScissor(bounds);
    // Even-odd: every fan triangle covering a pixel flips its lowest bit.
    glStencilMask(1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    fan(polygon, sent);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    clipPolygon = polygon;
    clipActive = true;
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilMask(0);
    if (color.alphaF() > 0)
        colorQuad(bounds, color);
}

void CPainter::drawFilledPolygon(QPolygonF polygon, QColor color)
{
    if (!valid)
        return;
    breakBatch();
    beginClip(polygon, color);
    endStencilFill();
}

bool CPainter::IsPointInsidePolygon(QPointF point)
{
    bool inside = false;
    const int n = clipPolygon.size();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPointF& pi = clipPolygon[i];
        const QPointF& pj = clipPolygon[j];
        if ((point.y() <= pi.y()) != (point.y() <= pj.y())
            && point.x() <= (pj.x() - pi.x()) * (point.y() - pi.y()) / (pj.y() - pi.y()) + pi.x())
            inside = !inside;
    }
    return inside;
}
