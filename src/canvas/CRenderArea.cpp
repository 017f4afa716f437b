/*
 * Sets up and tears down the canvas: its tools, the document it owns, and the off-screen
 * framebuffers it draws through. The constructor makes the tools without OpenGL; initializeGL then
 * makes the three basic painters, the icons, a document if none was set, and the shaders. Less
 * common painters and framebuffers are made on first request, once that start has finished. A
 * change of size replaces the framebuffers inside the existing painters, so pointers to painters
 * stay valid. The destructor frees the document before the tools, and GL objects while the context
 * is current.
 */
#include "canvas/CRenderArea.h"
#include "platform/CHeapReuse.h"
#include "renderers/CParallelStrokes.h"

#include <QGLFramebufferObject>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QLayout>
#include <QOpenGLContext>
#include <QMessageBox>
#include <QTimer>
#include <climits>
#include <cstring>

#include "canvas/CRenderAreaModelContext.h"
#include "colour/CColorPaletteUIManager.h"
#include "document/CDrawn.h"
#include "document/CLastSavedProjects.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CObjectReaper.h"
#include "model/CTexture.h"
#include "panels/CRendererSettingsPanel.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CBrushMeshRender.h"
#include "renderers/CBucketFillMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CDummyMeshRender.h"
#include "renderers/CEraserMeshRender.h"
#include "renderers/CFreeHandBrushMeshRender.h"
#include "renderers/CFreeHandCubicMeshRender.h"
#include "renderers/CImageMeshRender.h"
#include "renderers/CImporterMeshRender.h"
#include "renderers/CPainter.h"
#include "renderers/CPanMeshRender.h"
#include "renderers/CShaderEffect.h"
#include "renderers/CSpatulaMeshRender.h"
#include "renderers/CStapleMeshRender.h"
#include "renderers/CZoomMeshRender.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CGroupsWidget.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CRenderWindow.h"
#include "shell/CWidgetUtils.h"

CRenderArea* CRenderArea::renderArea = nullptr;

namespace {

// Returns a new texture owned by the caller. It uploads to OpenGL, so the context must be current,
// as it is inside initializeGL.
CTexture* loadIconTexture(const QString& name, const QString& resource)
{
    auto* texture = new CTexture(name);
    // A missing resource leaves the icon empty; it is then drawn as nothing.
    texture->load(resource);
    texture->generateGLTexture();
    return texture;
}

} // namespace

CRenderArea::CRenderArea(const QGLFormat& format, CRenderWindow* window, QWidget* parent)
    : QGLWidget(format, parent, nullptr, Qt::WindowFlags())
{
    renderArea = this;
    // Documents and kept geometry freed in the background give their
    // memory back to the system, not only to the heap.
    CObjectReaper::instance().setAfterFreeing(&CHeapReuse::GiveBackFreeMemory);
    modelContext = std::make_unique<CRenderAreaModelContext>(this);
    CModelContext::setCurrent(modelContext.get());
    setAutoFillBackground(false);
    // Qt no longer swaps the buffers after a paint, so the painting code must do it. This also
    // leaves the back buffer readable until then, which copying the shown picture depends on.
    setAutoBufferSwap(false);
    calculateRenderAreaSize();
    layerMenuIcon = QIcon(":images/layeringIco.png");
    renderWindow = window;
    selectionStore = new C2DMesh(nullptr);
    transformHelper = new C2DMesh(nullptr);
    setFocusPolicy(Qt::StrongFocus);
    lastSavedProjects = new CLastSavedProjects();
    setAcceptDrops(true);
    connect(&boneParentTimer, &QTimer::timeout, this, &CRenderArea::onBoneAsParentTimerTimeout);
    framebufferShrinkTimer.setSingleShot(true);
    framebufferShrinkTimer.setInterval(1500);
    connect(&framebufferShrinkTimer, &QTimer::timeout, this, &CRenderArea::onFramebufferShrinkTimeout);
    // A frozen layer drawn in turns posts its next turn on this timer.
    layerFillTimer.setSingleShot(true);
    // A zero interval fires after the events already waiting have been handled, so input gets its
    // turn between two parts of a long fill.
    layerFillTimer.setInterval(0);
    connect(&layerFillTimer, &QTimer::timeout, this, &CRenderArea::continueFrozenLayerFill);
    heapReleaseTimer.setSingleShot(true);
    heapReleaseTimer.setInterval(1500);
    // During playback the held heap is kept, and since the timer is single-shot it must be started
    // again to release it later.
    connect(&heapReleaseTimer, &QTimer::timeout, this, [this] {
        if (!isPlayingBack())
            heldHeap.reset();
    });
    qDebug("CRenderArea::CRenderArea() Size found for renderback %dX%d", renderBackSize.width(),
           renderBackSize.height());

    // The renderers exist from the start, so that documents can be read
    // (and objects bound to their renderers) before the widget is shown.
    createMeshRenders();
}

// The window serves both as the main window and as the Qt parent, so it deletes the canvas with
// its other children.
CRenderArea::CRenderArea(CRenderWindow* window, const QGLFormat& format)
    : CRenderArea(format, window, window)
{
}

CRenderArea::~CRenderArea()
{
    qDebug("CRenderArea::~CRenderArea() - finalizing... 1");
    delete CRendererSettingsPanel::PaletteManager;
    CRendererSettingsPanel::PaletteManager = nullptr;

    qDebug("CRenderArea::~CRenderArea() - finalizing... 2 [%p]", static_cast<void*>(selectionStore));
    selectionStore->removeAll();
    delete selectionStore;
    selectionStore = nullptr;
    qDebug("CRenderArea::~CRenderArea() - finalizing... 2.1");
    // The helper owns the points of the last rotation or scale.
    transformHelper->clear(false);
    delete transformHelper;
    transformHelper = nullptr;

    // GL objects (textures of the document and the icons, framebuffers,
    // programs) can only be released with the context current.
    const bool hasContext = isValid() && glStarted;
    if (hasContext)
        makeCurrent();

    qDebug("CRenderArea::~CRenderArea() - finalizing... 2.2");
    // The document goes first, while the renderers its objects point at
    // still exist; vertices delete their handle objects through the canvas.
    clearCopyBuffer();
    delete drawn;
    drawn = nullptr;

    qDebug("CRenderArea::~CRenderArea() - finalizing... 2.2.1");
    delete closeShapeTexture;
    delete continueCreatingShapeTexture;
    delete spotlightTexture;
    delete boneAsParentTexture2;
    delete boneAsParentTexture1;
    delete spotlightOnlyBonesTexture;
    delete playingTexture1;
    delete playingTexture2;
    delete transparencyTexture;
    // Cleared at once so that nothing run later in this destructor can reach a deleted texture.
    // shownPlayingTexture only points at one of the playing textures and is therefore not deleted
    // itself.
    closeShapeTexture = continueCreatingShapeTexture = spotlightTexture = nullptr;
    boneAsParentTexture1 = boneAsParentTexture2 = spotlightOnlyBonesTexture = nullptr;
    playingTexture1 = playingTexture2 = transparencyTexture = shownPlayingTexture = nullptr;

    qDebug("CRenderArea::~CRenderArea() - finalizing... 2.3");
    // These point into the list deleted next, so they are cleared first.
    currentMeshRender = previousMeshRender = initialMeshRender = nullptr;
    // The work list holds every registered tool, including those also in meshRenders, so deleting
    // through it alone frees each tool once.
    for (C2DMeshRender* r : workMeshRenders)
        delete r;
    workMeshRenders.clear();
    meshRenders.clear();
    qDebug("CRenderArea::~CRenderArea() - finalizing... 2.4");

    qDebug("CRenderArea::~CRenderArea() - finalizing... 2.5");
    delete lastSavedProjects;
    lastSavedProjects = nullptr;
    qDebug("CRenderArea::~CRenderArea() - finalizing... 2.6");

    qDebug("CRenderArea::~CRenderArea() - finalizing... 2.7");
    if (hasContext) {
        qDebug("CRenderArea::~CRenderArea() - finalizing... 2.8");
        delete antialiasShader;
        antialiasShader = nullptr;
        qDebug("CRenderArea::~CRenderArea() - finalizing... 2.9");
        delete effectsShader;
        effectsShader = nullptr;
        qDebug("CRenderArea::~CRenderArea() - finalizing... 2.10");
        // Must come before doneCurrent, since it deletes framebuffers and textures. The two
        // shaders deleted above are null by now, and deleting null does nothing.
        deleteGLResources();
        doneCurrent();
        qDebug("CRenderArea::~CRenderArea() - finalizing... 3");
    } else {
        qDebug("CRenderArea::~CRenderArea() - finalizing... 2.7.1 Fim Direto");
    }
    // A canvas made later may have taken the pointer over, in which case it stays.
    if (renderArea == this)
        renderArea = nullptr;
}

// Frees the GL objects and clears their pointers, so a second call does no harm. The context must
// be current.
void CRenderArea::deleteGLResources()
{
    for (CShaderEffect** shader : {&antialiasShader, &softeningAntialiasShader, &effectsShader, &brightShader,
                                   &glareBlurShader, &mixShader}) {
        delete *shader;
        *shader = nullptr;
    }
    // The painters go before the framebuffers they draw into. They only borrow these; the
    // framebuffers list owns them and is emptied below.
    for (CPainter** painter : {&screenPainter, &secondaryPainter, &brightPassPainter, &effectsPainter, &blurPainter,
                               &frozenLayerPainter, &upperLayerPainter, &overlayLayerPainter, &scenePainter}) {
        delete *painter;
        *painter = nullptr;
    }
    // Only an alias of one of the painters just deleted.
    currentPainter = nullptr;
    for (QGLFramebufferObject* framebuffer : framebuffers)
        delete framebuffer;
    framebuffers.clear();
    releaseInterimResources();
    keptPicture.release();
    layerBeforeAppendPicture.release();
    delete exportFramebuffer;
    exportFramebuffer = nullptr;
}

// ---------------------------------------------------------------------------
// Off-screen size

QSize CRenderArea::CalculateRenderAreaSize(const QList<QRect>& screens)
{
    int width = INT_MIN;
    int height = INT_MIN;
    for (const QRect& geometry : screens) {
        // A screen wins only when it is larger in both directions, so the result is the size of
        // one real screen and never a mix: 1920 x 1080 followed by 2560 x 1440 gives 2560 x 1440.
        if (geometry.width() > width && geometry.height() > height) {
            width = geometry.width();
            height = geometry.height();
        }
    }
    // Reached when no screen was taken, as with an empty list.
    if (width == INT_MIN && height == INT_MIN) {
        width = 1920;
        height = 1980;
    }
    return QSize(width, height);
}

void CRenderArea::calculateRenderAreaSize()
{
    qDebug("CRenderArea::calculateRenderAreaSize() - IN");
    QList<QRect> geometries;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen)
            geometries.append(screen->geometry());
    // This size stays tied to the screens, while renderBackSize follows the canvas once OpenGL has
    // started.
    exportBackSize = CalculateRenderAreaSize(geometries);
    // Until the OpenGL start sizes the framebuffers to the canvas.
    renderBackSize = exportBackSize;
    qDebug("CRenderArea::calculateRenderAreaSize() - 3 calculated to %d x %d", renderBackSize.width(),
           renderBackSize.height());
    qDebug("CRenderArea::calculateRenderAreaSize() - OUT");
}

// ---------------------------------------------------------------------------
// Document

void CRenderArea::setDrawn(CDrawn* document)
{
    // Without this test, setting the same document again would delete it and then keep a dangling
    // pointer.
    if (document == drawn)
        return;
    // The selection refers to objects of the old document, so it is emptied while they still
    // exist. The canvas owns the new document from here on.
    clearSelection();
    delete drawn;
    releaseKeptGeometry();
    drawn = document;
    // Comes after the assignment, because the tools read the document that is set at that moment.
    resetMeshRenders();
}

void CRenderArea::resetMeshRenders()
{
    // Tools take their textures and colours from the document they work on.
    if (!drawn)
        return;
    for (C2DMeshRender* r : workMeshRenders)
        if (r)
            r->reset();
}

// Null while there is no document or the document has no frame array, so callers must test the
// result.
CFrame* CRenderArea::getKeyFrame() const
{
    if (drawn && drawn->frameArray)
        return drawn->frameArray->getCurrentFrame();
    return nullptr;
}

void CRenderArea::commitDrawn()
{
    if (drawn)
        drawn->commit();
}

// ---------------------------------------------------------------------------
// OpenGL start

void CRenderArea::initializeGL()
{
    // Read before the painters are made, because it decides whether each gets one framebuffer or
    // two.
    lowProfileRendering = !CVeluminaSettings::isHighProfile();
    // The framebuffers take the canvas's size, not the screen's: resizeGL
    // makes them anew when the canvas changes size.
    renderBackSize = canvasBackSize();
    // A failure does not stop the start: the icons and the document are still made, so the program
    // can go on without drawing. The shaders are skipped and later requests for GL resources are
    // refused.
    renderingReady = createPainters();
    if (!renderingReady)
        qWarning("CRenderArea::initializeGL() - the off-screen framebuffers could not be made; "
                 "the canvas will not draw");
    createIconTextures();

    // A document may have been read and set before the canvas was first shown; that one is kept.
    if (!drawn) {
        drawn = new CDrawn(this);
        resetMeshRenders();
    }

    offsetX = 0;
    offsetY = 0;
    scale = 1.0f;
    updateZoomWidget();

    if (renderingReady)
        createShaders();

    doubleClickTimer.start();
    // Mouse moves are then reported with no button held too.
    setAttribute(Qt::WA_MouseTracking, true);

    if (QOpenGLContext::currentContext()) {
        qDebug() << "GL_VENDOR  :" << reinterpret_cast<const char*>(glGetString(GL_VENDOR));
        qDebug() << "GL_RENDERER:" << reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        qDebug() << "GL_VERSION :" << reinterpret_cast<const char*>(glGetString(GL_VERSION));
        qDebug() << "GLSL       :" << reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    }
    // Set only when everything above exists. Until then makeLaterResourcesCurrent refuses, so no
    // painter or shader is made on request halfway through the start.
    glStarted = true;

    if (currentMeshRender)
        currentMeshRender->onActivated();
    if (renderWindow)
        renderWindow->loadAllMeshRendersToolButtons();
    if (CRendererSettingsPanel::PaletteManager) {
        CRendererSettingsPanel::PaletteManager->loadColorPalettes();
        // Told once the window is up, not from inside the GL set-up.
        const QString problem = CRendererSettingsPanel::PaletteManager->takeFileProblem();
        // The text is captured by value because it outlives this call, and passing the canvas as
        // context drops the message if the canvas is destroyed first.
        if (!problem.isEmpty())
            QTimer::singleShot(0, this, [this, problem] {
                CPromptService::instance().showMessage(this, QMessageBox::Warning, tr("Palettes"), problem);
            });
    }
}

// Makes the pair a painter needs: a framebuffer to draw in and one to read as a texture. In low
// profile both pointers name the same framebuffer, so whoever deletes or lists them must compare
// them first. On failure both are null.
bool CRenderArea::makePainterFramebuffers(QSize size, QGLFramebufferObject*& draw, QGLFramebufferObject*& texture)
{
    draw = CPainter::CreateDrawFramebuffer(size.width(), size.height(), !lowProfileRendering);
    texture = draw && !lowProfileRendering ? CPainter::CreateTextureFramebuffer(size.width(), size.height()) : draw;
    if (draw && texture)
        return true;
    // Only draw can exist here: if it failed, texture is null too, and if texture failed, draw is
    // left over.
    delete draw;
    draw = texture = nullptr;
    return false;
}

// Makes a painter at the current renderBackSize, or returns null. The framebuffers are entered in
// the list that owns them, so the painter must not outlive their entries there.
CPainter* CRenderArea::createPainter()
{
    QGLFramebufferObject* draw = nullptr;
    QGLFramebufferObject* texture = nullptr;
    if (!makePainterFramebuffers(renderBackSize, draw, texture))
        return nullptr;
    framebuffers.push_back(draw);
    if (texture != draw)
        framebuffers.push_back(texture);
    return new CPainter(draw, texture, this);
}

// At least one pixel each way before the margin is added, so a canvas collapsed to 800 x 0 still
// asks for a valid size of 800 x 1 plus the margin.
QSize CRenderArea::canvasBackSize() const
{
    return size().expandedTo(QSize(1, 1)) + QSize(FramebufferMargin, FramebufferMargin);
}

// Takes the larger extent in each direction separately: an export size of 1920 x 1080 and
// framebuffers of 2000 x 900 give 2000 x 1080, from which one is taken each way.
QRect CRenderArea::layerCopyRect() const
{
    const QSize size = exportBackSize.expandedTo(renderBackSize);
    return QRect(0, 0, size.width() - 1, size.height() - 1);
}

// Gives every existing painter new framebuffers of this size, or changes nothing. The full new set
// is made before the old one is deleted, so both are in memory for a moment. Returns whether the
// framebuffers have the requested size afterwards.
bool CRenderArea::resizeFramebuffers(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (size == renderBackSize || !makeLaterResourcesCurrent())
        return size == renderBackSize;
    struct Made { CPainter* painter; QGLFramebufferObject* draw; QGLFramebufferObject* texture; };
    std::vector<Made> made;
    for (CPainter* painter : {screenPainter, secondaryPainter, brightPassPainter, effectsPainter, blurPainter,
                              frozenLayerPainter, upperLayerPainter, overlayLayerPainter, scenePainter}) {
        // Painters not yet requested are null, and those whose framebuffers failed at the start
        // have none; both are left as they are.
        if (!painter || !painter->getDraw_fbo())
            continue;
        Made m{painter, nullptr, nullptr};
        if (!makePainterFramebuffers(size, m.draw, m.texture)) {
            qWarning("CRenderArea::resizeFramebuffers() - framebuffers of %d x %d could not be made; "
                     "they stay at %d x %d", size.width(), size.height(), renderBackSize.width(),
                     renderBackSize.height());
            // Undoes only the new framebuffers; the painters still hold their old ones, so drawing
            // continues at the old size.
            for (const Made& done : made) {
                if (done.texture != done.draw)
                    delete done.texture;
                delete done.draw;
            }
            return false;
        }
        made.push_back(m);
    }
    // From here until setFramebuffers below the painters point at deleted framebuffers, so nothing
    // may draw in between.
    for (QGLFramebufferObject* framebuffer : framebuffers)
        delete framebuffer;
    framebuffers.clear();
    for (const Made& m : made) {
        m.painter->setFramebuffers(m.draw, m.texture);
        framebuffers.push_back(m.draw);
        if (m.texture != m.draw)
            framebuffers.push_back(m.texture);
    }
    // It was made at the old renderBackSize; the next request makes one at the new size.
    delete exportFramebuffer;
    exportFramebuffer = nullptr;
    renderBackSize = size;
    // The pictures kept in the old framebuffers are gone: the next frame
    // draws the frozen layer and the scene anew.
    delete interimSnapshot;
    interimSnapshot = nullptr;
    interimSource = InterimSource();
    invalidateFrozenLayer();
    update();
    return true;
}

// Starting a running timer begins its wait again, so a series of calls ends in one resize after
// the last of them.
void CRenderArea::shrinkFramebuffersSoon()
{
    framebufferShrinkTimer.start();
}

void CRenderArea::onFramebufferShrinkTimeout()
{
    // Replacing the framebuffers now would take them away from the off-screen rendering in
    // progress, so the wait starts over.
    if (isOffScreenRendering)
        shrinkFramebuffersSoon();
    else
        resizeFramebuffers(canvasBackSize());
}

// Makes only the three painters that ordinary drawing needs; the others wait for their first
// request. Returns false if any of the three has no framebuffers.
bool CRenderArea::createPainters()
{
    framebuffers.clear();
    // A painter whose framebuffers cannot be made still exists and draws
    // nothing.
    auto make = [this](CPainter*& painter) {
        painter = createPainter();
        if (painter)
            return true;
        painter = new CPainter(nullptr, nullptr, this);
        return false;
    };
    bool ok = make(screenPainter);
    // make stands before && so that it runs even after an earlier failure. With the operands
    // swapped, a failed first painter would leave the next ones null, and the filter calls below
    // would crash.
    ok = make(frozenLayerPainter) && ok;
    ok = make(scenePainter) && ok;
    currentPainter = screenPainter;
    frozenLayerPainter->setDrawToTextureFilter(GL_NEAREST);
    scenePainter->setDrawToTextureFilter(GL_NEAREST);
    return ok;
}

// The gate for everything made on request. It makes the canvas's context current when another or
// none is, and leaves it current. False means nothing may be created: before the start has
// finished, after a failed start, or when the context cannot be made current.
bool CRenderArea::makeLaterResourcesCurrent()
{
    if (!renderingReady || !glStarted)
        return false;
    if (QGLContext::currentContext() != context())
        makeCurrent();
    return QGLContext::currentContext() == context();
}

// May return null. A failed attempt is not remembered, so the next call tries again.
CPainter* CRenderArea::getSecondaryPainter()
{
    if (!secondaryPainter && makeLaterResourcesCurrent())
        secondaryPainter = createPainter();
    return secondaryPainter;
}

// Tries each missing painter even if another failed, and keeps those that succeeded, so a later
// call only has to make the rest. The glare needs all three.
bool CRenderArea::makeGlarePainters()
{
    for (CPainter** painter : {&effectsPainter, &brightPassPainter, &blurPainter})
        if (!*painter && makeLaterResourcesCurrent())
            *painter = createPainter();
    return effectsPainter && brightPassPainter && blurPainter;
}

// The same shader sources as the plain antialias program, with SOFTEN defined. It does not depend
// on the canvas size and therefore survives a resize.
CShaderEffect* CRenderArea::getSofteningAntialiasShader()
{
    if (!softeningAntialiasShader && makeLaterResourcesCurrent()) {
        softeningAntialiasShader = new CShaderEffect(CGlobalDefinitions::functions);
        softeningAntialiasShader->loadShader(":images/shader.vert", ":images/shader.frag", "#define SOFTEN");
    }
    return softeningAntialiasShader;
}

// Made at the current framebuffer size, without depth or stencil. The canvas keeps ownership, and
// since a resize deletes it, callers must not hold the pointer across one.
QGLFramebufferObject* CRenderArea::getExportFramebuffer()
{
    if (exportFramebuffer || !makeLaterResourcesCurrent())
        return exportFramebuffer;
    const int w = renderBackSize.width();
    const int h = renderBackSize.height();
    exportFramebuffer = new QGLFramebufferObject(w, h, QGLFramebufferObject::NoAttachment, GL_TEXTURE_2D);
    if (!exportFramebuffer->isValid()) {
        qWarning("CRenderArea::getExportFramebuffer() - the export framebuffer of %d x %d could not be made", w, h);
        delete exportFramebuffer;
        exportFramebuffer = nullptr;
    }
    return exportFramebuffer;
}

void CRenderArea::createIconTextures()
{
    closeShapeTexture = loadIconTexture("CloseShapeIco", ":images/closeShapeIco.png");
    continueCreatingShapeTexture = loadIconTexture("ContinueCreatingShapeIco", ":images/continueCreatingShapeIco.png");
    spotlightTexture = loadIconTexture("SpotlightTexture", ":images/spotlight.png");
    boneAsParentTexture2 = loadIconTexture("setBoneAsParent2", ":images/setBoneAsParent2.png");
    boneAsParentTexture1 = loadIconTexture("setBoneAsParent1", ":images/setBoneAsParent1.png");
    spotlightOnlyBonesTexture = loadIconTexture("SpotlightTextureOnlyBones", ":images/spotlightOnlyBones.png");
    playingTexture1 = loadIconTexture("playingTexture1", ":images/playingTexture1.png");
    playingTexture2 = loadIconTexture("playingTexture2", ":images/playingTexture2.png");
    shownPlayingTexture = playingTexture1;

    transparencyTexture = new CTexture("backgroundForTransparentDrawnTexture", 256, 256, QImage::Format_ARGB32);
    const QImage checker = CWidgetUtils::createBackgroundForTransparentImages(
        256, 256, 8, 8, QColor(230, 230, 230, 255), QColor(210, 210, 210, 255))
                               .convertToFormat(QImage::Format_ARGB32);
    // The copy is only valid when both images have the same layout: as ARGB32 each has 256 x 256 x
    // 4 = 262144 bytes. If the sizes differ, the copy is left out rather than reading or writing
    // past an end.
    if (checker.sizeInBytes() == transparencyTexture->sizeInBytes())
        std::memcpy(transparencyTexture->bits(), checker.constBits(), size_t(checker.sizeInBytes()));
    transparencyTexture->generateGLTexture();
}

void CRenderArea::createShaders()
{
    // Each row gives the member to fill by address, so one loop can create and load the programs.
    // Four of them share a vertex shader and differ only in the fragment stage.
    struct Program { CShaderEffect** target; CPainter* painter; const char* vertex; const char* fragment; };
    const Program programs[] = {
        {&antialiasShader, screenPainter, ":images/shader.vert", ":images/shader.frag"},
        {&effectsShader, screenPainter, ":images/effectsShader.vert", ":images/effectsShader.frag"},
        {&brightShader, brightPassPainter, ":images/effectsShader.vert", ":images/brightShader.frag"},
        {&glareBlurShader, screenPainter, ":images/effectsShader.vert", ":images/glareBlurShader.frag"},
        {&mixShader, screenPainter, ":images/effectsShader.vert", ":images/mixShader.frag"},
    };
    for (const Program& p : programs) {
        Q_UNUSED(p.painter)
        *p.target = new CShaderEffect(CGlobalDefinitions::functions);
        (*p.target)->loadShader(p.vertex, p.fragment);
    }
}

// ---------------------------------------------------------------------------
// Tool registry

void CRenderArea::createMeshRenders()
{
    // Stored before registering, because registerMeshRender returns the base type and this member
    // keeps the derived one.
    cubicMeshRender = new CCubicMeshRender(this);
    registerMeshRender(cubicMeshRender);
    brushMeshRender = registerMeshRender(new CBrushMeshRender(this));
    selectionMeshRender = registerMeshRender(new CSelectionMeshRender(this));
    freeHandCubicMeshRender = registerMeshRender(new CFreeHandCubicMeshRender(this));
    freeHandBrushMeshRender = registerMeshRender(new CFreeHandBrushMeshRender(this));
    eraserMeshRender = registerMeshRender(new CEraserMeshRender(this));
    bucketFillMeshRender = registerMeshRender(new CBucketFillMeshRender(this));
    spatulaMeshRender = registerMeshRender(new CSpatulaMeshRender(this));
    importerMeshRender = registerMeshRender(new CImporterMeshRender(this));
    // This tool and the image tool enter the work list only: they are reset, found by kind and
    // deleted with the others, but do not appear in meshRenders.
    dummyMeshRender = new CDummyMeshRender(this);
    registerWorkMeshRender(dummyMeshRender);
    imageMeshRender = registerWorkMeshRender(new CImageMeshRender(this));
    stapleMeshRender = registerMeshRender(new CStapleMeshRender(this));
    zoomMeshRender = registerMeshRender(new CZoomMeshRender(this));
    panMeshRender = registerMeshRender(new CPanMeshRender(this));
    bonesMeshRender = registerMeshRender(new CBonesMeshRender(this));

    // Without settings the pen is assumed. Any stored kind other than the pen selects the
    // free-hand cubic tool.
    const int initialKind = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getInitialRenderTool()
                                                         : int(C2DMeshRender::KindPen);
    initialMeshRender = initialKind == C2DMeshRender::KindPen ? static_cast<C2DMeshRender*>(cubicMeshRender)
                                                              : freeHandCubicMeshRender;
    // The canvas starts on the cubic tool whatever the setting says; loadInitialMeshRender
    // switches to the chosen one later.
    currentMeshRender = cubicMeshRender;
    previousMeshRender = cubicMeshRender;
}

// Hands the tool to the canvas, which deletes it through the work list. Registering the same tool
// twice would delete it twice.
C2DMeshRender* CRenderArea::registerMeshRender(C2DMeshRender* renderer)
{
    meshRenders.push_back(renderer);
    workMeshRenders.push_back(renderer);
    return renderer;
}

C2DMeshRender* CRenderArea::registerWorkMeshRender(C2DMeshRender* renderer)
{
    workMeshRenders.push_back(renderer);
    return renderer;
}

// Searches the work list, so it also finds tools missing from meshRenders. The first match wins,
// and an unknown kind gives null.
C2DMeshRender* CRenderArea::getMeshRenderByKind(int kind) const
{
    for (C2DMeshRender* r : workMeshRenders)
        if (r && r->kind == kind)
            return r;
    return nullptr;
}

void CRenderArea::setCurrentMeshRender(C2DMeshRender* renderer)
{
    if (!renderer)
        return;
    // Runs while the old tool is still current, before the switch.
    settleView();
    currentMeshRender = renderer;
    renderer->onActivated();
}

void CRenderArea::loadInitialMeshRender()
{
    if (!initialMeshRender)
        return;
    currentMeshRender = initialMeshRender;
    initialMeshRender->onActivated();
}

// Shows the current tool's settings in the groups' stack. The window, the groups or the panel may
// be missing; the tool is still told to update its settings at the end.
void CRenderArea::loadRenderSettings()
{
    if (!currentMeshRender)
        return;
    QWidget* panel = currentMeshRender->getSettingsPanel();
    CGroupsWidget* groups = renderWindow ? renderWindow->getGroupsWidget() : nullptr;
    QStackedWidget* stack = groups ? groups->getPanelsStack() : nullptr;
    if (stack && panel) {
        // Panels are made when their tool is first chosen and join the
        // stack, in the window's style, then.
        if (stack->indexOf(panel) < 0) {
            // renderWindow is not null here, since the stack was reached through it. The style is
            // set once, when the panel joins, because later calls find it in the stack.
            panel->setStyleSheet(renderWindow->getStyleSheetText());
            groups->add(panel);
        }
        stack->setCurrentWidget(panel);
        stack->setContentsMargins(0, 0, 0, 0);
        if (stack->layout())
            stack->layout()->setContentsMargins(0, 0, 0, 0);
        stack->update();
    } else if (groups && !panel) {
        // A tool without settings leaves no other tool's settings on show.
        groups->showNoToolPanel();
    }
    currentMeshRender->updateSettingsPannel();
}

// A tool may have become current while the canvas was hidden, so its settings are brought up to
// date when the canvas appears.
void CRenderArea::showEvent(QShowEvent* event)
{
    QGLWidget::showEvent(event);
    if (currentMeshRender)
        currentMeshRender->updateSettingsPannel();
}
