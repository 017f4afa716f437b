#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRect>

#include <qgl.h>

class QGLFramebufferObject;
class QGLFunctions;
class QGLWidget;

// The drawing layer between the renderers and fixed-function OpenGL 2.1.
// A painter draws into `draw_fbo` and, in the high rendering profile,
// resolves the multisampled picture into `texture_fbo`, which is what other
// painters and the screen composite. Coordinates are framebuffer pixels with
// the origin at the top left and y growing downwards.
//
// The rendering profile follows from the framebuffers the painter is given:
// the canvas hands a separate resolve target only in the high profile, so a
// painter whose two framebuffers differ draws in the high profile (4-sample
// multisampling, polygon smoothing) and one with a single framebuffer in the
// low profile.
//
// Every operation must run with the painter's GL context current. A painter
// whose framebuffers are missing or incomplete says so once in the log and
// then refuses to draw instead of drawing into whatever target is bound.
class CPainter
{
public:
    // Counting rule of plain fills made inside a polygon clip.
    enum EPainterPolygonInsideClipingMode {
        ECoverageOneOrThree = 0,      // paints pixels the fan covers once or three times
        ECoverageOneAnyWinding = 1    // paints pixels covered once, inside clips of either sign
    };

    CPainter(QGLFramebufferObject* drawFbo, QGLFramebufferObject* textureFbo, QGLWidget* widget);
    ~CPainter();

    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;

    // Makes a framebuffer the way painters need them: RGBA8 colour with a
    // combined depth and stencil attachment, mipmapped, 4-sample when
    // `multisample` is set. Returns null (and logs why) when the driver
    // cannot make a complete framebuffer of that size.
    static QGLFramebufferObject* CreateDrawFramebuffer(int width, int height, bool multisample);
    // The single-sample resolve target of a multisampled draw framebuffer.
    static QGLFramebufferObject* CreateTextureFramebuffer(int width, int height);

    bool isValid() const { return valid; }
    bool isHighProfile() const { return highProfile; }

    // Framebuffer binding, resolving and compositing.
    void begin(bool clear, bool clearToBlack);
    void end(bool resolve, QRect rect);
    void drawTo(QRect rect);
    void drawPainter(float x, float y, CPainter* source, bool alphaBlend, bool premultiplied);
    void drawTo(float x, float y, bool clear, float scale, bool premultiplied);
    void runShader(int unused);

    // Uploads the image as a repeating, mipmapped RGBA texture (top row at
    // t = 1) and returns its GL id. Texturing stays enabled and the texture
    // bound.
    unsigned int generateTextureFrom(QImage image);

    // Stencil fills and polygon clips.
    void beginWindingClip(QPolygonF polygon, QColor color, bool useDepth);
    void endClip();
    void restoreClip(bool reversed);
    void beginClip(QPolygonF polygon, QColor color);
    void drawFilledPolygon(QPolygonF polygon, QColor color);
    void drawFilledWindingPolygon(QPolygonF& polygon, QColor color, bool winding);
    void drawEraserWindingPolygon(QPolygonF polygon, QColor color, bool unused);

    QPolygonF* getClipPolygon() { return &clipPolygon; }
    QGLFramebufferObject* getTexture_fbo() const { return texture_fbo; }
    void setDrawToTextureFilter(const int& filter) { drawToTextureFilter = filter; }
    EPainterPolygonInsideClipingMode getPolygonInClipingMode() const { return polygonInClipingMode; }
    void setPolygonInClipingMode(const EPainterPolygonInsideClipingMode& mode) { polygonInClipingMode = mode; }
    bool IsPointInsidePolygon(QPointF point);

    // Anti-aliased lines.
    void beginLines();
    void drawLine(float x1, float y1, float x2, float y2, float width, QColor color);
    void endLines(bool closed);

    // Points and shapes.
    void beginDrawPoints(float size, bool multisample);
    void drawEmptyCircle(float x, float y, float radius, float lineWidth, QColor color, int segments);
    void drawDashLine(float x1, float y1, float x2, float y2, float lineWidth, QColor color);
    void drawDashQuad(float x1, float y1, float x2, float y2, float lineWidth, QColor color);
    void drawGradientQuad(float x, float y, float w, float h, QColor bottom, QColor top);
    // The checkerboard behind transparent pictures, tiled from a texture of
    // tileWidth x tileHeight pixels onto the widget's own framebuffer.
    void drawBackgroundForTransparency(float x, float y, float w, float h,
                                       unsigned int textureId, int tileWidth, int tileHeight);
    void drawBackgroundForTransparency(float x, float y, float w, float h,
                                       QColor base, QColor square, float squareSize);

    // Textured stamps.
    void beginTexture(unsigned int textureId, int width, int height);
    void continueTexture(float x, float y, QColor color, float scale, float angle, bool flipX, bool flipY);
    void endTexture();
    void drawTexture(float x, float y, unsigned int textureId, int width, int height, QColor color,
                     float scale, float angle, bool flipX, bool flipY);
    // Eraser stamps: `textureId` is the brush texture for erasing and its
    // outline variant for showing where an eraser passes.
    void beginEraserTexture(unsigned int textureId, int width, int height, bool alphaBlend);
    void beginEraserContourTexture(unsigned int eraserTextureId, int width, int height);
    void continueEraserTexture(float x, float y, QColor color, float scale, float angle, bool useColor);
    void drawEraserTexture(float x, float y, unsigned int textureId, QColor color, float scale, float angle);
    void drawImage(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   unsigned int textureId, float opacity);
    // Stamps a texture from one point to the next every `spacing` pixels,
    // interpolating scale, alpha and rotation; while a clip is in force,
    // stamps whose centre lies outside the clip polygon are skipped.
    void drawTexturedline(float x1, float y1, float x2, float y2, unsigned int textureId, int width, int height,
                          QColor color, float scale1, float scale2, float alpha1, float alpha2,
                          float angle1, float angle2, float spacing);

    // Display lists the renderers call directly.
    GLuint decagonList = 0;
    GLuint discList = 0;
    GLuint discOutlineList = 0;
    GLuint circle30List = 0;

    bool clipActive = false;
    bool clipUsesDepth = false;

    // Source-over blending that keeps the target's alpha right on the
    // transparent layers as well (colour by source alpha, alpha by one).
    void standardBlending() const;

private:
    QRectF grownBounds(const QPolygonF& polygon) const;
    void setScissor(const QRectF& rect) const;
    void windingPass(const QPolygonF& polygon) const;
    void windingFill(const QPolygonF& polygon, const QColor& color, bool inClip, bool erase) const;
    void colorQuad(const QRectF& rect, const QColor& color, float z = 0.0f) const;
    void setProfileSmoothing() const;
    void setSmoothEdges() const;
    // The display list of a flipped unit quad; 0 when neither axis flips.
    GLuint flippedQuadList(bool flipX, bool flipY) const;
    void drawStampQuad(bool flipX, bool flipY) const;
    // The modelview that makes the unit quad a stamp of the current stamp
    // size at (x, y), scaled and turned by angle degrees.
    void placeStamp(float x, float y, float scale, float angle) const;
    QSize widgetSize() const;
    qreal widgetPixelRatio() const;
    void buildDisplayLists();
    void buildQuadBuffers();

    QGLFunctions* glFunctions = nullptr;
    GLuint indexBuffer = 0;
    GLuint vertexBuffer = 0;
    float colorsxx[12];
    unsigned short indicesxx[6];
    float verticesxx[12];
    float textsxx[8];
    float fboWidth = 0;
    float fboHeight = 0;
    int stampWidth = 0;
    int stampHeight = 0;
    QGLFramebufferObject* draw_fbo = nullptr;
    QGLFramebufferObject* texture_fbo = nullptr;
    EPainterPolygonInsideClipingMode polygonInClipingMode = ECoverageOneOrThree;
    double devicePixelRatio = 1.0;
    int drawToTextureFilter = GL_LINEAR;
    GLuint quadList = 0;
    GLuint quadFlipXList = 0;
    GLuint quadFlipYList = 0;
    GLuint quadFlipXYList = 0;
    QPolygonF clipPolygon;
    QGLWidget* widget = nullptr;

    bool valid = false;
    bool hasGl = false;
    bool highProfile = false;
};
