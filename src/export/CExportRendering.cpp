/*
 * Renders a page of any size through framebuffers of limited size by shifting the view from tile
 * to tile and collecting the results in one QImage. The constructor saves the canvas's view and
 * export state and changes it, and leave() puts it back. In between, renderFrame() draws each tile
 * into the scene painter, finishedTile() runs the post-processing and names the framebuffer that
 * holds the result, and readTile() copies that into the picture. The painters and framebuffers are
 * shared by all tiles, so each tile must be read before the next one is drawn.
 */
#include "export/CExportRendering.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGLFramebufferObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtDebug>
#include <cstring>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "export/CPictureWork.h"
#include "renderers/CPainter.h"
#include "renderers/CShaderEffect.h"

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CExportRendering", text);
}

// One active effect is enough to send a tile through the effects framebuffer; with none, that pass
// is skipped.
bool postEffectsOn(const CDrawnPostEffects& effects)
{
    return effects.getIsSaturate() || effects.getIsExposure() || effects.getIsGlare();
}

// The anti-aliasing pass of the low rendering profile: the scene's tile
// through the softening anti-aliasing program into the secondary painter.
void antiAliasScene(CRenderArea* area, bool alphaBlend, bool premultiplied)
{
    // The softening program is preferred, with the canvas's ordinary anti-aliasing program as the
    // fallback.
    CShaderEffect* shader = area->getSofteningAntialiasShader();
    if (!shader)
        shader = area->antialiasShader;
    area->startSmoothing(shader);
    shader->setFloatUniform("blurFactor", 0.01f);
    area->secondaryPainter->begin(true, true);
    area->secondaryPainter->drawPainter(0, 0, area->scenePainter, alphaBlend, premultiplied);
    area->secondaryPainter->end(true, QRect());
    shader->stop();
}

// Draws a painter's picture into the effects framebuffer, cleared to
// transparent black first, upright at (0, 0) at its own size with
// premultiplied blending (the painter's compositing with the blend factors
// set here kept).
void drawIntoEffectsFramebuffer(CRenderArea* area, CPainter* source)
{
    area->exportFramebuffer->bind();
    glDisable(GL_LIGHTING);
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    // Premultiplied colour is already scaled by its alpha, so the source factor is one; scaling by
    // alpha again would darken translucent pixels.
    gl->glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    // The shaders read their picture from unit 0.
    gl->glActiveTexture(GL_TEXTURE0);
    // A shader that the caller has started acts on this draw. The path without glare keeps
    // effectsShader running here, while the glare path calls with its shaders stopped and gets a
    // plain copy.
    source->drawPainter(0, 0, source, false, false);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    area->exportFramebuffer->release();
}

} // namespace

// ---------------------------------------------------------------------------
// Post-effect chain of one export tile

void CRenderArea::applyEffectsToEffectsFbo()
{
    // The getters and makeGlarePainters() are called in these checks before the members they stand
    // for are used directly below. If one of them fails, the function returns without drawing,
    // which is why postProcessingReady() asks the same questions before the first tile.
    if (!renderingReady || !drawn || !getExportFramebuffer())
        return;
    if ((lowProfileRendering && !getSecondaryPainter()) || (drawn->postEffects.getIsGlare() && !makeGlarePainters()))
        return;
    CDrawnPostEffects& effects = drawn->postEffects;
    const QRect whole(0, 0, renderBackSize.width(), renderBackSize.height());
    CPainter* source = lowProfileRendering ? secondaryPainter : scenePainter;

    // Without glare one pass is enough: the effects are applied while the source is drawn into the
    // framebuffer. Glare needs the result of each step as a texture for the next, so it goes
    // through separate painters.
    if (!effects.getIsGlare()) {
        if (lowProfileRendering)
            antiAliasScene(this, true, true);
        effectsShader->start();
        effects.applySettingsToShader(effectsShader);
        drawIntoEffectsFramebuffer(this, source);
        effectsShader->stop();
        return;
    }

    if (lowProfileRendering)
        antiAliasScene(this, false, true);

    // The effects copy.
    effectsPainter->begin(true, true);
    effectsShader->start();
    effects.applySettingsToShader(effectsShader);
    effectsShader->setTextureUniform("u_texture0", 0, source->getTexture_fbo()->texture());
    source->drawTo(whole);
    effectsShader->stop();
    effectsPainter->end(true, QRect());

    // What is brighter than the threshold.
    brightShader->start();
    brightPassPainter->begin(true, true);
    brightShader->setTextureUniform("u_texture0", 0, effectsPainter->getTexture_fbo()->texture());
    // Measured on the effects copy, not on the scene, so exposure and saturation influence which
    // pixels glow.
    brightShader->setFloatUniform("threshold", effects.getGlareBrightLevel());
    effectsPainter->drawTo(whole);
    brightPassPainter->end(true, QRect());
    brightShader->stop();

    // Blurred.
    blurPainter->begin(true, true);
    glareBlurShader->start();
    // The blur shader is given the framebuffer's size in pixels along with the blur amount.
    glareBlurShader->setFloatUniform("www", float(renderBackSize.width()));
    glareBlurShader->setFloatUniform("hhh", float(renderBackSize.height()));
    glareBlurShader->setTextureUniform("u_texture0", 0, brightPassPainter->getTexture_fbo()->texture());
    glareBlurShader->setFloatUniform("ammount", effects.getGlareBlurSize());
    brightPassPainter->drawTo(whole);
    glareBlurShader->stop();
    blurPainter->end(true, QRect());

    // Mixed over the effects copy, into the scene.
    scenePainter->begin(true, true);
    mixShader->start();
    // The blurred glow is read from unit 1 and the effects copy from unit 0, so the shader sees
    // both pictures in one pass.
    mixShader->setTextureUniform("u_texture1", 1, blurPainter->getTexture_fbo()->texture());
    mixShader->setTextureUniform("u_texture0", 0, effectsPainter->getTexture_fbo()->texture());
    mixShader->setFloatUniform("mixfactor", effects.getGlareMixFactor());
    effectsPainter->drawTo(whole);
    mixShader->stop();
    scenePainter->end(true, QRect());

    // The mix has replaced the tile in the scene painter, so this chain may run only once per
    // drawn tile; a second run would add glare to a picture that already has it.
    drawIntoEffectsFramebuffer(this, scenePainter);
}

// ---------------------------------------------------------------------------
// Export mode and the tile loop

CExportRendering::CExportRendering(CRenderArea* canvas, float factor)
    : area(canvas)
{
    // Without a canvas the object stays inactive: leave() does nothing and renderFrame() reports
    // an error before it touches the area.
    if (!area)
        return;
    active = true;
    savedOffsetX = area->offsetX;
    savedOffsetY = area->offsetY;
    savedScale = area->scale;
    savedOffScreen = area->isOffScreenRendering;
    savedPainter = area->currentPainter;
    savedClearColor = area->renderBackgroundColor;
    savedRenderList = area->offScreenRenderList;

    // Off-screen renderings draw through framebuffers of the largest
    // screen's size whatever the canvas's size, so that their tiles, and
    // the pictures, do not depend on the window.
    area->resizeFramebuffers(area->exportBackSize);
    area->scale = factor;
    area->updateZoomWidget();
    area->isOffScreenRendering = true;
    if (area->scenePainter)
        area->currentPainter = area->scenePainter;
    area->offsetX = 0;
    area->offsetY = 0;
}

CExportRendering::~CExportRendering()
{
    leave();
}

void CExportRendering::leave()
{
    // The flag makes a second call harmless, so the destructor can follow an explicit leave()
    // without overwriting view changes made since.
    if (!active)
        return;
    active = false;
    area->isOffScreenRendering = savedOffScreen;
    area->offsetX = savedOffsetX;
    area->offsetY = savedOffsetY;
    area->scale = savedScale;
    area->updateZoomWidget();
    area->currentPainter = savedPainter;
    area->renderBackgroundColor = savedClearColor;
    area->offScreenRenderList = savedRenderList;
    // The framebuffers hold export tiles now, not the frame on screen.
    area->invalidateFrozenLayer();
    area->shrinkFramebuffersSoon();
}

// Keeps covered one tile ahead of the list, so the last entry is what remains. For an extent of
// 2500 and a tile of 1024 it gives 1024, 1024 and 2500 - 3072 + 1024 = 452; for 2048 it gives
// 1024, 1024 and 0; for 500 the loop is skipped and the entry is 500.
QVector<float> CExportRendering::TileList(float extent, float tile)
{
    QVector<float> list;
    // Written as a negation so that NaN is caught too. With a tile of zero or less, covered would
    // never pass the extent and the list would grow without end.
    if (!(tile > 0)) {
        list.append(extent);
        return list;
    }
    float covered = tile;
    while (covered <= extent) {
        list.append(tile);
        covered += tile;
    }
    list.append(extent - covered + tile);
    return list;
}

bool CExportRendering::postProcessingReady(const Options& options)
{
    if (!options.postProcess)
        return true;
    // The low profile needs the secondary painter even when no effect is on, because its
    // anti-aliasing pass draws into it.
    if (area->lowProfileRendering && !area->getSecondaryPainter())
        return false;
    const CDrawnPostEffects& effects = area->drawn->postEffects;
    if (!postEffectsOn(effects))
        return true;
    return area->getExportFramebuffer() && (!effects.getIsGlare() || area->makeGlarePainters());
}

// Picks one of three results: the effects framebuffer, the untouched scene, or the secondary
// painter after anti-aliasing. The effects chain does the low profile's anti-aliasing itself, so
// that pass is not repeated here. The caller does not own the returned framebuffer.
QGLFramebufferObject* CExportRendering::finishedTile(const Options& options)
{
    if (options.postProcess && postEffectsOn(area->drawn->postEffects)) {
        area->applyEffectsToEffectsFbo();
        return area->exportFramebuffer;
    }
    if (!options.postProcess || !area->lowProfileRendering)
        return area->scenePainter->getTexture_fbo();
    // The tile holds premultiplied pixels, and is blended as such: alpha
    // blending would darken every pixel that is not opaque.
    antiAliasScene(area, true, true);
    return area->secondaryPainter->getTexture_fbo();
}

void CExportRendering::readTile(QGLFramebufferObject* source, QImage& out, const QRect& target)
{
    // The top-left w x h of the framebuffer (its top rows are the last in
    // GL's bottom-up order) goes straight into the picture's rectangle, in
    // the byte order of 32-bit premultiplied pixels; then the rectangle's
    // rows are put top-down.
    const int w = target.width();
    const int h = target.height();
    source->bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The row length is that of the whole picture, so each row of the tile lands below the
    // previous one in its own columns. In a picture 2500 pixels wide (10000 bytes a row), a tile
    // at x = 2048 starts 8192 bytes into each row.
    glPixelStorei(GL_PACK_ROW_LENGTH, out.bytesPerLine() / 4);
    glReadPixels(0, source->height() - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE,
                 out.scanLine(target.top()) + size_t(target.left()) * 4);
    // Pack settings are context state; a row length left behind would misplace the rows of later
    // reads.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    source->release();
    std::vector<uchar> swap(size_t(w) * 4);
    // Swaps rows from the outside inwards within the tile's columns only, so neighbouring tiles
    // are untouched. With an odd height the middle row stays: for h = 5 the pairs are 0 and 4, 1
    // and 3.
    for (int i = 0; i < h / 2; ++i) {
        uchar* upper = out.scanLine(target.top() + i) + size_t(target.left()) * 4;
        uchar* lower = out.scanLine(target.bottom() - i) + size_t(target.left()) * 4;
        std::memcpy(swap.data(), upper, swap.size());
        std::memcpy(upper, lower, swap.size());
        std::memcpy(lower, swap.data(), swap.size());
    }
}

QImage CExportRendering::renderFrame(const Options& options, QString* error)
{
    auto fail = [error](const QString& why) {
        qWarning() << "CExportRendering::renderFrame() -" << why;
        if (error)
            *error = why;
        return QImage();
    };
    // The active test comes first because area may be null when it fails.
    if (!active || !area->isRenderingReady() || !area->drawn || !area->scenePainter || !postProcessingReady(options))
        return fail(tr("The canvas cannot render off screen."));

    const float f = options.factor;
    // The tile lists use the exact extents and the picture the truncated ones. For an extent of
    // 2500.6 the last tile is about 452.6 wide and starts at 2048; cut to 452 it ends at 2500, the
    // picture's edge.
    const float extentX = float(area->drawn->width) * f;
    const float extentY = float(area->drawn->height) * f;
    const int outWidth = int(extentX);
    const int outHeight = int(extentY);
    if (outWidth <= 0 || outHeight <= 0)
        return fail(tr("The page has no area to render."));
    // Framebuffers hold premultiplied pixels; other formats are converted
    // once at the end.
    QImage out(outWidth, outHeight, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return fail(tr("A picture of %1 x %2 pixels is too large to make.").arg(outWidth).arg(outHeight));
    out.fill(Qt::transparent);

    // The factor in the options decides the scale from here on, whatever the constructor was
    // given. These three settings stay changed after the call, until leave().
    area->scale = f;
    area->renderBackgroundColor = options.clearColor;
    area->offScreenRenderList = options.onlyObjects;

    const QVector<float> widths = TileList(extentX, float(area->renderBackSize.width()));
    const QVector<float> heights = TileList(extentY, float(area->renderBackSize.height()));
    for (int i = 0; i < widths.size(); ++i)
        qDebug("H %d) %3.2f", i, double(widths[i]));
    for (int i = 0; i < heights.size(); ++i)
        qDebug("V %d) %3.2f", i, double(heights[i]));

    const int tiles = widths.size() * heights.size();
    int done = 0;
    if (options.progress)
        options.progress(0, tiles);

    float y = 0;
    for (int row = 0; row < heights.size(); ++row) {
        const float h = heights[row];
        qDebug("linha %d", row);
        float x = 0;
        for (const float w : widths) {
            qDebug("    ...%3.2f, %3.2f ===> w %3.2f h %3.2f", double(x), double(y), double(w), double(h));
            // A tile without area adds nothing to the picture.
            if (int(w) > 0 && int(h) > 0) {
                // The negative offset moves the tile's corner to the framebuffer's origin: for x =
                // 1024, the scaled page column 1024 is drawn at 0.
                area->offsetX = -x;
                area->offsetY = -y;
                area->draw();
                // finishedTile() and readTile() issue GL calls themselves, so the context must be
                // current until both are done.
                area->makeCurrent();
                QGLFramebufferObject* tile = finishedTile(options);
                QElapsedTimer reading;
                reading.start();
                readTile(tile, out, QRect(int(x), int(y), int(w), int(h)));
                // Adds up over all tiles and all calls of renderFrame(), since nothing resets it.
                readBackTime += reading.nsecsElapsed();
                area->doneCurrent();
            }
            x += w;
            ++done;
            if (options.progress)
                options.progress(done, tiles);
        }
        y += h;
    }
    if (options.format == out.format())
        return out;
    // The picture is moved into the job, and mutable lets the job convert that copy. For the
    // default ARGB32 this undoes the premultiplication: red 64 at alpha 128 becomes about 128.
    return CPictureWork::run([picture = std::move(out), format = options.format]() mutable {
        picture.convertTo(format);
        return std::move(picture);
    });
}
