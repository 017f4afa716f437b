// The interim picture while the view moves. Rebuilding the frozen layer at a
// new view costs as much as drawing every object below the live ones, which
// on a large drawing is far more than a repaint. While the wheel turns or a
// pan drag runs, the canvas instead moves and scales the picture of the
// objects the last true frame left (the frozen layer, or a copy of that
// frame's objects when it drew many of them live) and draws only the live
// objects, the overlays and the page at the new view. Area the old picture
// did not cover shows the background until the view settles, when the true
// frame is drawn with the usual rules.
#include "canvas/CRenderArea.h"

#include <QGLFramebufferObject>
#include <QTimer>
#include <QtDebug>

#include "document/CVeluminaSettings.h"
#include "model/CFrame.h"
#include "renderers/CPainter.h"

namespace {

// The wheel has paused once no notch came for this long.
constexpr int WheelSettleMilliseconds = 200;

// A true frame that draws more objects than this live leaves a copy of its
// objects for the interim picture, so that a notch right after it (the
// wheel's own full redraw, an edit) does not draw them all again.
constexpr long long MostLiveObjectsWithoutSnapshot = 16;

bool autoFreezeOn()
{
    return !CVeluminaSettings::Instance || CVeluminaSettings::Instance->getUseAutoFreezeRendering();
}

} // namespace

void CRenderArea::panViewBy(int dx, int dy)
{
    offsetX += float(dx);
    offsetY += float(dy);
    beginInterimView(false);
    update();
}

bool CRenderArea::beginInterimView(bool wheel)
{
    if (!interimSourceUsable()) {
        // The picture no longer shows the objects: what is owed is drawn
        // now, and so is this step.
        settleView();
        return false;
    }
    // The timer is set up on the first use.
    if (!viewSettleTimer.isSingleShot()) {
        viewSettleTimer.setSingleShot(true);
        viewSettleTimer.setInterval(WheelSettleMilliseconds);
        connect(&viewSettleTimer, &QTimer::timeout, this, &CRenderArea::settleView);
    }
    interimView.active = true;
    if (wheel) {
        interimView.wheelPending = true;
        viewSettleTimer.start();
    }
    return true;
}

void CRenderArea::settleView()
{
    viewSettleTimer.stop();
    if (!interimView.active)
        return;
    const bool wheel = interimView.wheelPending;
    interimView = InterimView();
    if (wheel) {
        // The wheel's full redraw: every object live at the new view. A
        // forced index set since the notch is the later request and holds.
        if (meshForcedRenderingIndex < 0)
            meshForcedRenderingIndex = 0;
        invalidateFrozenLayer();
    }
    update();
}

bool CRenderArea::interimSourceUsable() const
{
    const InterimSource& source = interimSource;
    if (!source.valid || !renderingReady || isOffScreenRendering || !autoFreezeOn())
        return false;
    // A forced index or a nudged frozen layer means objects changed since.
    if (meshForcedRenderingIndex >= 0)
        return false;
    const FrozenLayerCache& cache = frozenLayerCache;
    if (cache.lastAutoFreezeIndex != source.cache.lastAutoFreezeIndex || cache.lastScale != source.cache.lastScale
        || cache.lastSx != source.cache.lastSx || cache.lastSy != source.cache.lastSy)
        return false;
    const CFrame* frame = getKeyFrame();
    if (frame != source.frame || (frame ? shownObjectCount(frame->meshes) : 0) != source.count)
        return false;
    if (source.fromSnapshot && !interimSnapshot)
        return false;
    return !isPlayingBack();
}

void CRenderArea::rememberInterimSource(long long liveFrom, long long count)
{
    InterimSource& source = interimSource;
    source = InterimSource();
    if (!autoFreezeOn() || !offScreenRenderList.empty() || isPlayingBack())
        return;
    if (count - liveFrom > MostLiveObjectsWithoutSnapshot) {
        QGLFramebufferObject* scene = scenePainter ? scenePainter->getDraw_fbo() : nullptr;
        if (!interimSnapshot && scene) {
            interimSnapshot = CPainter::CreateTextureFramebuffer(scene->width(), scene->height());
            if (!interimSnapshot)
                qDebug("CRenderArea::rememberInterimSource() - no framebuffer for the objects' copy; "
                       "the interim picture draws the live objects instead");
        }
        if (interimSnapshot && scene) {
            // Scissors of a clip must not cut the copy.
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            glDisable(GL_SCISSOR_TEST);
            const QRect whole(0, 0, scene->width(), scene->height());
            QGLFramebufferObject::blitFramebuffer(interimSnapshot, whole, scene, whole, GL_COLOR_BUFFER_BIT,
                                                  GL_NEAREST);
            if (scissor)
                glEnable(GL_SCISSOR_TEST);
            // The overlays still go into the scene.
            scene->bind();
            source.fromSnapshot = true;
            liveFrom = count;
        }
    }
    source.valid = true;
    source.liveFrom = liveFrom;
    source.count = count;
    source.frame = getKeyFrame();
    source.scale = scale;
    source.offsetX = offsetX;
    source.offsetY = offsetY;
    source.cache = frozenLayerCache;
}

long long CRenderArea::drawInterimPicture()
{
    const InterimSource& source = interimSource;
    QGLFramebufferObject* picture = source.fromSnapshot ? interimSnapshot : frozenLayerPainter->getTexture_fbo();
    if (!picture)
        return source.liveFrom;
    // A point p of the old picture is at p x k + (tx, ty) at the new view.
    const float k = scale / source.scale;
    const float tx = offsetX - source.offsetX * k;
    const float ty = offsetY - source.offsetY * k;
    const float w = float(picture->width());
    const float h = float(picture->height());
    // The frozen layer reaches the scene stretched by one pixel over the
    // width and height its copies are laid out on (layerCopyRect); the copy
    // is the scene itself.
    const QRect layout = layerCopyRect();
    const float layoutW = float(layout.width() + 1);
    const float layoutH = float(layout.height() + 1);
    const float shownW = source.fromSnapshot ? w : w * (layoutW + 1) / layoutW;
    const float shownH = source.fromSnapshot ? h : h * (layoutH + 1) / layoutH;
    // Whole-pixel moves at the same scale keep every pixel sharp.
    const bool exact = k == 1.0f && tx == float(int(tx)) && ty == float(int(ty));
    const GLint filter = exact ? GL_NEAREST : GL_LINEAR;

    // Drawn as the frozen layer's copy into the scene is.
    CPainter::drawPremultipliedTexture(picture->texture(), filter,
                                       {tx, ty, tx + shownW * k, ty + shownH * k, 0, 1, 1, 0});
    // The frozen layer's own copies sample it without blur.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return source.liveFrom;
}

void CRenderArea::releaseInterimResources()
{
    delete interimSnapshot;
    interimSnapshot = nullptr;
    interimSource = InterimSource();
    interimView = InterimView();
    viewSettleTimer.stop();
}
