/*
 * Turns mouse, tablet and key input into the vertices of a mesh, and draws the handles and hints
 * that go with it. A press at stage 0 starts or continues currentMesh and sets stage 1; moves then
 * drag the vertex at the growing end, which stays provisional until a press or a further point
 * fixes it. drawingMode 0 places a vertex per press, drawingMode 1 collects a stroke while the
 * button is held. Both end in cancel(), which keeps the finished shape and returns to stage 0.
 * Stages above 1 belong to the live shape manager, and drawing code needs the canvas's current
 * painter.
 */
#include "renderers/C2DMeshRender.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "canvas/CRenderArea.h"
#include "colour/CHSVColorWidget.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CListedVertices.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/CEditHandles.h"
#include "renderers/CLiveShapeManager.h"
#include "renderers/CPainter.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"

#include "renderers/CShapeManagerSelectionDialog.h"
#include "renderers/CCircleLiveShapeManager.h"
#include "renderers/CQuadLiveShapeManager.h"
#include "renderers/CRoundCornerLiveShapeManager.h"

namespace {

// Reads Instance at each call and falls back to default settings, so callers need no null test.
const CVeluminaSettings& settings()
{
    static const CVeluminaSettings defaults;
    return CVeluminaSettings::Instance ? *CVeluminaSettings::Instance : defaults;
}

// Moves handle `which` (0 drives cp1, 1 drives cp2) of a vertex with
// editable control points onto the vertex, pushing its position into the
// control point it drives.
void moveHandleOntoVertex(C2DVertex* v, int which)
{
    if (!v)
        return;
    // Where handles exist, the handle is moved and passes its place on; writing the control point
    // alone would leave the handle behind at its old position. Without handles the control point
    // is the only thing to set.
    if (v->dummy && v->dummy->getCount() >= 2) {
        C2DVertex* h = v->dummy->get(which);
        h->x = v->x;
        h->y = v->y;
        h->updateFollowingPoints();
    } else if (which == 0) {
        v->cp1x = v->x;
        v->cp1y = v->y;
    } else {
        v->cp2x = v->x;
        v->cp2y = v->y;
    }
}

void moveVertexTo(C2DVertex* v, float x, float y)
{
    if (!v)
        return;
    v->x = x;
    v->y = y;
}

// A texture name can be freed only while a context is current; without one just the id is reset.
// The id is 0 afterwards in both cases, which addSelectionHandles takes to mean that an icon has
// still to be uploaded.
void deleteGlTexture(unsigned int& id)
{
    if (id != 0 && QOpenGLContext::currentContext()) {
        GLuint name = id;
        glDeleteTextures(1, &name);
    }
    id = 0;
}

} // namespace

C2DMeshRender::C2DMeshRender(CRenderArea* area)
    : QObject(nullptr), renderArea(area)
{
    pen = new CPen();
    if (renderArea && renderArea->drawn)
        pen->texture = renderArea->drawn->findTexture(QStringLiteral("brush"));
}

C2DMeshRender::~C2DMeshRender()
{
    delete pen;
    deleteGlTexture(miniIcon);
    deleteGlTexture(frozenIcon);
    qDeleteAll(liveShapeManagers);
    liveShapeManagers.clear();
    // createLiveShapeManagers and the dialog point this at an entry of the list, which has just
    // been deleted with it; deleting it again would free the same object twice.
    liveShapeManager = nullptr;
    delete cursor;
    delete icon;
    delete toolIcon;
}

// ---------------------------------------------------------------------------
// Canvas access

float C2DMeshRender::getScale() const
{
    return renderArea ? renderArea->scale : 1.0f;
}

// The inverse of documentToScreen: subtract the canvas offset, then divide by the scale, which
// must not be 0. With scale 2 and offset 10, screen 110 becomes document 50, and documentToScreen
// turns 50 back into 110.
void C2DMeshRender::screenToDocument(float x, float y, float& dx, float& dy) const
{
    const float s = getScale();
    const float ox = renderArea ? renderArea->offsetX : 0.0f;
    const float oy = renderArea ? renderArea->offsetY : 0.0f;
    const float k = 100.0f / (s * 100.0f);
    dx = (x - ox) * k;
    dy = (y - oy) * k;
}

bool C2DMeshRender::isCtrlDown() const
{
    return CRenderWindow::instance && CRenderWindow::instance->isCtrlDown;
}

bool C2DMeshRender::isShiftDown() const
{
    return CRenderWindow::instance && CRenderWindow::instance->isShiftDown;
}

bool C2DMeshRender::isTabletPenRunning() const
{
    return renderArea && renderArea->getIsPenRunning();
}

// Gives a new pen made from the tablet's state, or null when no tablet pen is in use. The caller
// deletes it, and falls back to the tool's own pen on null.
CPen* C2DMeshRender::takeTabletPen() const
{
    if (!isTabletPenRunning())
        return nullptr;
    return renderArea->createPenFromTabletPen(pen);
}

void C2DMeshRender::repaint()
{
    if (renderArea)
        renderArea->update();
}

void C2DMeshRender::commit()
{
    if (renderArea)
        renderArea->commitDrawn();
}

CFrame* C2DMeshRender::currentFrame() const
{
    return renderArea ? renderArea->getKeyFrame() : nullptr;
}

void C2DMeshRender::setForcedRenderingIndexOf(C2DMesh* mesh, bool byRenderingIndex)
{
    if (!renderArea || !mesh)
        return;
    renderArea->setMeshForcedRenderingIndex(byRenderingIndex ? mesh->getRenderingIndex() : mesh->getIndex());
}

void C2DMeshRender::invalidateBeforeCurrentFrame(C2DMesh* mesh)
{
    if (!mesh || !renderArea || !renderArea->drawn)
        return;
    const long long current = renderArea->drawn->currentFrame;
    // Frame 0 has nothing before it, and the range would end at -1. At frame 5 the frames 0 to 4
    // are invalidated, for the mesh and for its handle meshes alike.
    if (current <= 0)
        return;
    mesh->invalidateFrameRange(0, current - 1, -1, nullptr);
    for (C2DMesh* handle : mesh->dummies())
        if (handle)
            handle->invalidateFrameRange(0, current - 1, -1, nullptr);
}

CTexture* C2DMeshRender::usableTexture(const CPen* pen)
{
    if (!pen || !pen->texture || pen->texture->isNull() || pen->texture->width() <= 0 || pen->texture->height() <= 0)
        return nullptr;
    return pen->texture;
}

// Compares the bounding box of the vertices, in screen coordinates, with the canvas. Control
// points are not looked at, so a curve that bulges onto the canvas from vertices outside it does
// not count by its bulge. A level line at y = 50 from x = -20 to 30 has height 0 and still meets a
// canvas that holds that row.
bool C2DMeshRender::verticesMeetCanvas(C2DMesh* mesh, bool widenEmpty) const
{
    if (!renderArea || !mesh || mesh->getCount() == 0)
        return false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (C2DVertex* v : mesh->vertices) {
        const QPointF p = documentToScreen(v->x, v->y);
        // The first vertex sets the bounds; starting from the zeros above would pull the canvas
        // origin into every box.
        if (first) {
            minX = maxX = float(p.x());
            minY = maxY = float(p.y());
            first = false;
            continue;
        }
        minX = std::min(minX, float(p.x()));
        maxX = std::max(maxX, float(p.x()));
        minY = std::min(minY, float(p.y()));
        maxY = std::max(maxY, float(p.y()));
    }
    const int left = int(minX);
    const int top = int(minY);
    int width = int(maxX - minX);
    int height = int(maxY - minY);
    // Gives a lone point or a straight level line some extent, towards the right and the bottom: a
    // point at x = -3 then reaches to 3 and meets the canvas, while without widening it would not.
    if (widenEmpty) {
        if (width == 0)
            width = 6;
        if (height == 0)
            height = 6;
    }
    // Closed intervals, so that a perfectly horizontal or vertical stroke
    // still counts as on the canvas.
    const QRect canvas = renderArea->rect();
    return left <= canvas.right() && left + width >= canvas.left() && top <= canvas.bottom()
        && top + height >= canvas.top();
}

QPointF C2DMeshRender::documentToScreen(float x, float y) const
{
    const float s = getScale();
    const float ox = renderArea ? renderArea->offsetX : 0.0f;
    const float oy = renderArea ? renderArea->offsetY : 0.0f;
    return QPointF(x * s + ox, y * s + oy);
}

void C2DMeshRender::collapseControlPoints(C2DVertex* v, bool first, bool second)
{
    if (!v)
        return;
    v->resetControlPoints(first, second);
    v->updateDummie();
}

CModelContext* C2DMeshRender::getModelContext() const
{
    return renderArea ? renderArea->getModelContext() : nullptr;
}

// Null for a null object or an object without a renderer. The cast is unchecked, so any renderer
// stored in a mesh that is passed here must be a C2DMeshRender.
C2DMeshRender* C2DMeshRender::of(const C2DMesh* object)
{
    return object ? static_cast<C2DMeshRender*>(object->renderer) : nullptr;
}

void C2DMeshRender::getMeshTransformedPoint(C2DMesh* mesh, int index, C2DVertex* out) const
{
    const C2DVertex* v = mesh->get(index);
    const float s = getScale();
    const float ox = renderArea ? renderArea->offsetX : 0.0f;
    const float oy = renderArea ? renderArea->offsetY : 0.0f;
    out->x = v->x * s + ox;
    out->y = v->y * s + oy;
}

// The caller owns the returned vertex and has to delete it. The overload with `out` does the same
// work without an allocation. Neither checks `index`.
C2DVertex* C2DMeshRender::getMeshTransformedPoint(C2DMesh* mesh, int index) const
{
    auto* out = new C2DVertex();
    getMeshTransformedPoint(mesh, index, out);
    return out;
}

void C2DMeshRender::beginRendering(C2DMesh*)
{
    renderViewOffset[0] = renderArea ? renderArea->offsetX : 0.0f;
    renderViewOffset[1] = renderArea ? renderArea->offsetY : 0.0f;
    renderKeyFrame = currentFrame();
}

// ---------------------------------------------------------------------------
// Objects, activation, cursor, panel

C2DMesh* C2DMeshRender::createMesh()
{
    // The new mesh belongs to no frame yet; startNewObject adds it to one.
    auto* mesh = new C2DMesh(this);
    mesh->kind = kind;
    mesh->isOpaque = false;
    if (CRenderWindow::instance)
        CRenderWindow::instance->applySettingsToObject(mesh);
    // Set after applySettingsToObject, so the tool's colours win over any the window's settings
    // put there. A KindPen mesh is filled with the fill colour, any other kind with the colour of
    // the pen.
    mesh->setFillColor((kind == KindPen) ? fillColor : pen->color);
    mesh->hasBrushCorrection = true;
    mesh->setForegroundColor(foregroundColor);
    mesh->shareAttributes(madeAttributes);
    return mesh;
}

void C2DMeshRender::prepareMeshForDistruction(C2DMesh*)
{
}

void C2DMeshRender::renderBrush(C2DMesh*, QImage*, CPainter*, C2DMesh*)
{
}

void C2DMeshRender::mouseDoubleDown(int, int, int)
{
}

void C2DMeshRender::reset()
{
    liveSimplifyCycle = 2;
}

CRendererSettingsPanel* C2DMeshRender::getSettingsPanel()
{
    if (!settingsPanel)
        settingsPanel = new CRendererSettingsPanel(this, nullptr);
    return settingsPanel;
}

QString C2DMeshRender::getDescription()
{
    return QStringLiteral("this is a tool from Velumina");
}

void C2DMeshRender::onButtonClick(bool)
{
    onActivated();
}

void C2DMeshRender::activated()
{
    onActivated();
}

void C2DMeshRender::onActivated()
{
    if (!renderArea)
        return;
    renderArea->setEditMode(false);
    // A live shape in progress ends; a stroke in progress does not, so that
    // the next press of that tool goes on with it.
    C2DMeshRender* current = renderArea->currentMeshRender;
    // Has to run before currentMeshRender is replaced below, as the tool being left can no longer
    // be reached through the canvas after that.
    if (current && current->hasSupportForLiveShape()) {
        current->hideShapeManagerDialog();
        if (current->liveShapeManager && current->stage > 1)
            current->stage = 0;
    }
    renderArea->currentMeshRender = this;
    renderArea->loadRenderSettings();
    // Drops a colour pick left pending, before updateCursor runs; otherwise the tool would start
    // with the dropper's cursor and its first press would pick a colour instead of drawing.
    if (CRendererSettingsPanel* panel = getSettingsPanel()) {
        panel->isSelectingForegroundColor = false;
        panel->isSelectingFillColor = false;
    }
    if (CRenderWindow* window = CRenderWindow::instance) {
        if (defaultStatusMessage.isEmpty())
            window->setStatusMessage(statusMessageID);
        else
            window->setStatusMessage(defaultStatusMessage, 0, false);
    }
    if (CRenderWindow* window = renderArea->getRenderWindow())
        window->markCurrentTool();
    updateCursor();
    repaint();
}

void C2DMeshRender::swapNewObjectsFilling()
{
    fillNewObjects(!shouldCreateObjectAsOpaque);
}

void C2DMeshRender::fillNewObjects(bool on)
{
    // Without a change there is nothing to tell, so the status line keeps its present message.
    if (shouldCreateObjectAsOpaque == on)
        return;
    shouldCreateObjectAsOpaque = on;
    if (CRenderWindow* window = CRenderWindow::instance)
        window->setStatusMessage(shouldCreateObjectAsOpaque
                                     ? tr("Filling: the shapes you draw next are filled (Ctrl+T switches it off)")
                                     : tr("Filling: the shapes you draw next are not filled (Ctrl+T switches it on)"),
                                 0, false);
}

void C2DMeshRender::updateCursor()
{
    // Built once from the icon and kept. A tool that has no icon yet leaves the cursor null, and
    // the next call tries again.
    if (!cursor) {
        if (QImage* image = getIcon()) {
            const QPoint hot = getCursorHotSpot();
            cursor = new QCursor(QPixmap::fromImage(*image), hot.x(), hot.y());
        }
    }
    if (!cursor || !renderArea)
        return;
    // While a colour is being picked the dropper's cursor takes the place of the tool's;
    // updateColorDropper calls this again once the pick is over to bring the tool's cursor back.
    CRendererSettingsPanel* panel = getSettingsPanel();
    if (panel && (panel->isSelectingForegroundColor || panel->isSelectingFillColor))
        renderArea->setCursor(panel->dropperCursor ? *panel->dropperCursor : QCursor(Qt::CrossCursor));
    else
        renderArea->setCursor(*cursor);
}

void C2DMeshRender::emulateKeyPress(Qt::Key key, bool ctrl)
{
    CRenderWindow* window = CRenderWindow::instance;
    // isCtrlDown() reads Ctrl from the window and not from the key, so the flag is set for the
    // length of the call and then put back to what the user really holds.
    const bool saved = window ? window->isCtrlDown : false;
    if (window)
        window->isCtrlDown = ctrl;
    keyDown(int(key));
    if (window)
        window->isCtrlDown = saved;
}

void C2DMeshRender::generateMiniIcon()
{
    if (!icon || icon->isNull())
        return;
    // Uploading needs the canvas's painter; without one (outside a frame)
    // the icon is made at the next edit overlay.
    miniIconWanted = true;
    CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
    if (!painter)
        return;
    const QImage scaled = icon->scaled(28, 28, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The old texture goes before its id is overwritten, as the name would be lost otherwise.
    deleteGlTexture(miniIcon);
    miniIcon = painter->generateTextureFrom(scaled);
}

void C2DMeshRender::setFrozenIconImage(const QImage& image)
{
    // Kept until a painter is there to upload it; addSelectionHandles tries again while the
    // overlay is drawn. A null image only drops the pending one and leaves an uploaded texture in
    // use.
    pendingFrozenIcon = image;
    CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
    if (!painter || image.isNull())
        return;
    deleteGlTexture(frozenIcon);
    frozenIcon = painter->generateTextureFrom(image);
    // `image` may be pendingFrozenIcon itself, as addSelectionHandles passes it in, so it can be
    // emptied only after the upload has used it.
    pendingFrozenIcon = QImage();
}

void C2DMeshRender::updateSettingsPannel()
{
    if (CRendererSettingsPanel* panel = getSettingsPanel())
        panel->updateSettings();
}

bool C2DMeshRender::isSelectingColorWithColorDropper()
{
    CRendererSettingsPanel* panel = getSettingsPanel();
    return panel && (panel->isSelectingForegroundColor || panel->isSelectingFillColor);
}

// Spends a press on a pending colour pick. True means the press is used up, and mouseDown then
// draws nothing with it. The foreground goes first should both picks be pending, and one press
// ends both.
bool C2DMeshRender::updateColorDropper(int x, int y)
{
    CRendererSettingsPanel* panel = getSettingsPanel();
    if (!panel)
        return false;
    bool used = false;
    if (panel->isSelectingForegroundColor) {
        const QColor picked = renderArea ? renderArea->getPixelColorAt(x, y) : QColor();
        panel->foregroundColorWidget->setColor(picked, false);
        // Hands on the colour as the widget holds it after setColor, so that panel and widget work
        // from the same value.
        panel->onHsvForegroundColorChange(panel->foregroundColorWidget->getColor());
        used = true;
    } else if (panel->isSelectingFillColor) {
        const QColor picked = renderArea ? renderArea->getPixelColorAt(x, y) : QColor();
        panel->fillColorWidget->setColor(picked, false);
        panel->onHsvColorChange(panel->fillColorWidget->getColor());
        used = true;
    }
    panel->isSelectingForegroundColor = false;
    panel->isSelectingFillColor = false;
    updateCursor();
    return used;
}

// Takes over the look of an existing vertex, so that a continued object goes on in its own style.
// The object's fill colour is written after the pen is copied and replaces the colour that came
// with it. Pen and tool both get it, since createMesh fills from one or the other depending on the
// kind.
void C2DMeshRender::loadSettingsFromVertex(C2DVertex* vertex)
{
    if (!vertex || !vertex->pen)
        return;
    vertex->pen->copyTo(pen);
    C2DMesh* object = vertex->owner;
    const bool penNature = object && object->renderer && object->renderer->hasPenNature();
    foregroundColor = penNature ? vertex->color : QColor(Qt::black);
    if (object) {
        pen->color = object->fillColor();
        fillColor = object->fillColor();
    }
    // Uses the member and not getSettingsPanel(), which would build a panel merely to refresh it.
    if (settingsPanel)
        settingsPanel->updateSettings();
}

// ---------------------------------------------------------------------------
// Live shapes

void C2DMeshRender::setCurrentLiveShapeManger(CLiveShapeManager* manager, bool fromShortcut)
{
    liveShapeManager = manager;
    if (manager)
        manager->start(fromShortcut);
}

void C2DMeshRender::attachToSelectedObjects(C2DMesh* stroke, int skipKind)
{
    if (!renderArea || !renderArea->selectionStore || renderArea->selectionStore->getCount() == 0)
        return;
    // The stroke itself, objects of `skipKind` and control handles are passed over; every other
    // selected object gets the stroke as a brush. detachStrokeFromFrame is the way back.
    for (C2DMesh* object : renderArea->getSelectedObjects(true, false)) {
        if (!object || object == stroke || object->kind == skipKind)
            continue;
        if (object->renderer && object->renderer->hasDummyNature())
            continue;
        object->addBrush(stroke);
    }
}

void C2DMeshRender::createLiveShapeManagers()
{
    // The order of this list is the order of the shortcuts in the dialog: the circle gets Alt+1,
    // the quad Alt+2 and the round corner Alt+3. The first one is current until another is chosen.
    liveShapeManagers << new CCircleLiveShapeManager(this) << new CQuadLiveShapeManager(this)
                      << new CRoundCornerLiveShapeManager(this);
    liveShapeManager = liveShapeManagers.first();
}

CShapeManagerSelectionDialog* C2DMeshRender::showShapeManagerDialog()
{
    if (!hasSupportForLiveShape())
        return nullptr;
    // The dialog is filled once, when first shown. The index it reports is used directly on
    // liveShapeManagers, so the list must keep its order and must be complete by then.
    if (!shapeManagerDialog) {
        shapeManagerDialog = new CShapeManagerSelectionDialog(CRenderWindow::instance);
        for (int i = 0; i < liveShapeManagers.size(); ++i) {
            CLiveShapeManager* manager = liveShapeManagers[i];
            shapeManagerDialog->addShapeManager(QStringLiteral("Alt+") + QString::number(i + 1),
                                                manager->getPixmap(), manager->getToolTip());
        }
        connect(shapeManagerDialog, &CShapeManagerSelectionDialog::shapeManagerSelected, this, [this](int index) {
            if (!hasSupportForLiveShape() || index < 0 || index >= liveShapeManagers.size())
                return;
            liveShapeManager = liveShapeManagers[index];
            liveShapeManager->start(false);
        });
    }
    shapeManagerDialog->showNow();
    if (CRenderWindow* window = CRenderWindow::instance) {
        // Gives the focus back to the main window after the dialog has appeared, so that keys go
        // on reaching the drawing tool.
        window->setFocus(Qt::OtherFocusReason);
        window->activateWindow();
        window->raise();
    }
    return shapeManagerDialog;
}

void C2DMeshRender::hideShapeManagerDialog()
{
    if (shapeManagerDialog)
        shapeManagerDialog->hide();
}

void C2DMeshRender::stopShapeManager()
{
    C2DMeshRender* current = renderArea ? renderArea->currentMeshRender : nullptr;
    if (!current || !current->hasSupportForLiveShape())
        return;
    hideShapeManagerDialog();
    if (liveShapeManager && stage > 0)
        stage = 0;
}

// ---------------------------------------------------------------------------
// Edit overlay and hints

void C2DMeshRender::renderSelection(C2DMesh* mesh)
{
    if (!mesh || mesh->getCount() == 0 || !renderArea || !renderArea->currentPainter)
        return;
    // Stands in for the selection when the canvas has no selection store, so that the handles are
    // drawn with nothing marked as selected.
    static const std::vector<C2DVertex*> none;
    CListedVertices selected(renderArea->selectionStore ? renderArea->selectionStore->vertices : none);
    CSelectionMeshRender* selector = renderArea->getSelector();
    CEditHandles handles(renderArea->currentPainter, selected, selector ? &selector->selectedVerticesDrawn : nullptr);
    addSelectionHandles(mesh, handles);
    handles.draw();
}

void C2DMeshRender::queueSelection(C2DMesh* mesh, CEditHandles& handles)
{
    if (!drawsOwnSelection()) {
        addSelectionHandles(mesh, handles);
        return;
    }
    // A mesh that draws its own selection cannot join the batch. What was queued before it is
    // drawn first, so that the stacking follows the order of the calls.
    handles.draw();
    renderSelection(mesh);
}

// Needs a mesh and a canvas, neither of which is tested here. Icons asked for while no painter was
// at hand are uploaded now, in time for the handles that show them.
void C2DMeshRender::addSelectionHandles(C2DMesh* mesh, CEditHandles& handles)
{
    if (miniIcon == 0 && miniIconWanted)
        generateMiniIcon();
    if (frozenIcon == 0 && !pendingFrozenIcon.isNull())
        setFrozenIconImage(pendingFrozenIcon);
    handles.add(mesh, getScale(), renderArea->offsetX, renderArea->offsetY, mesh->kind == KindPen, miniIcon,
                frozenIcon);
}

void C2DMeshRender::drawLiveControlPoints()
{
    CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
    if (!painter || !hasLiveControlPoints)
        return;
    // The two points are kept in document coordinates and converted at each drawing, so that they
    // stay in place when the canvas is scrolled or zoomed.
    const QPointF a = documentToScreen(float(liveControlPoints[0]), float(liveControlPoints[1]));
    const QPointF b = documentToScreen(float(liveControlPoints[2]), float(liveControlPoints[3]));
    const QColor blue(0, 0, 255, 255);
    painter->drawDashLine(float(a.x()), float(a.y()), float(b.x()), float(b.y()), 1.0f, blue);
    painter->beginDrawPoints(6, true);
    glColor4f(0, 0, 1, 1);
    glVertex2f(float(a.x()), float(a.y()));
    glVertex2f(float(b.x()), float(b.y()));
    glEnd();
}

void C2DMeshRender::drawPaintingInstructions(int x, int y)
{
    if (stage >= 2 && hasSupportForLiveShape() && liveShapeManager) {
        liveShapeManager->drawPaintingInstructions(x, y);
        return;
    }
    if (stage == 1 && hasSupportForLiveShape() && isCtrlDown()) {
        CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
        if (!painter || !painter->isValid())
            return;
        // drawDisc leaves the modelview matrix at identity, which the translation below relies on.
        // The outline is scaled to 20.8 against the disc's 20, so it runs just outside the edge.
        drawDisc(painter, float(x), float(y), 20, QColor(0, 255, 0, 255));
        glTranslatef(float(x), float(y), 0);
        glScalef(20.8f, 20.8f, 1);
        glLineWidth(1);
        glColor4f(0, 1, 0, 0.5f);
        glCallList(painter->discOutlineList);
        glLoadIdentity();
    }
}

// ---------------------------------------------------------------------------
// Stroke input

void C2DMeshRender::keyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Space)
        confirm();
    else if (key == Qt::Key_Escape)
        cancel();
}

// Starts the spacing of a free-hand stroke afresh at this point. The counter begins at 1 and not
// 0, so the first spaced step does not add a vertex at once.
void C2DMeshRender::resetLiveSimplefying(float x, float y)
{
    liveSimplifyCounter = 1;
    travelledDistance = 0;
    lastFreeHandPoint[0] = x;
    lastFreeHandPoint[1] = y;
}

// The provisional vertex that runs with the pointer: the first of the list when the mesh grows at
// its front, otherwise the last. Null when there is no mesh or it is empty.
C2DVertex* C2DMeshRender::followingVertex() const
{
    if (!currentMesh || currentMesh->getCount() == 0)
        return nullptr;
    return currentMesh->getOrientation() == C2DMesh::InsertAtFront ? currentMesh->vertices.front()
                                                              : currentMesh->vertices.back();
}

// Answers the vertex at the far end of the current mesh when the pointer is on it, which means the
// shape can be closed there; null otherwise. With `apply` false it only looks, as the close hint
// does; with `apply` true it also closes the mesh and ends the drawing.
C2DVertex* C2DMeshRender::verifyAutoCloseDrawingSituation(int x, int y, bool apply)
{
    if (!settings().getUseAutoCloseWhileDrawing() || !currentMesh || currentMesh->getCount() == 0 || !renderArea)
        return nullptr;
    CSelectionMeshRender* selector = renderArea->getSelector();
    if (!selector)
        return nullptr;
    C2DMesh* mesh = currentMesh;
    std::vector<C2DVertex*>& list = mesh->vertices;

    if (mesh->getOrientation() == C2DMesh::InsertAtFront) {
        // The following vertex lies under the pointer and could be hit itself, hiding the end that
        // is looked for. It leaves the list for the query and returns right after, before any way
        // out of the function.
        C2DVertex* following = list.front();
        list.erase(list.begin());
        const auto hit = selector->queryForMeshVertexAtMouseCoord(x, y, mesh);
        list.insert(list.begin(), following);
        if (!hit.found || hit.mesh != mesh || hit.vertex != list.back())
            return nullptr;
        if (apply) {
            mesh->isClosed = true;
            cancel();
            repaint();
        }
        return hit.vertex;
    }

    // A tablet stroke has its start and end close together at first and would close at once; it
    // needs at least four vertices before closing is considered.
    if (drawingMode == 1 && isTabletPenRunning() && mesh->getCount() < 4)
        return nullptr;
    C2DVertex* following = list.back();
    list.pop_back();
    const auto hit = selector->queryForMeshVertexAtMouseCoord(x, y, mesh);
    list.push_back(following);
    if (!hit.found || hit.mesh != mesh || list.empty() || hit.vertex != list.front())
        return nullptr;
    if (apply) {
        // Has to come before cancel(), which straightens the ends of an open mesh in point mode
        // and, in a free-hand stroke, drops the last vertex of a closed one.
        mesh->isClosed = true;
        cancel();
        C2DVertex* first = hit.vertex;
        // With Ctrl held the closing segment becomes a straight line: the control point of the
        // first vertex on that side is laid onto the vertex, and updateDummie then brings its
        // handles along.
        if (isCtrlDown() && first->isControlPointsEditables) {
            first->cp1x = first->x;
            first->cp1y = first->y;
            first->isLine = true;
            first->updateDummie();
        }
        repaint();
    }
    return hit.vertex;
}

// Finds what a Shift press can continue. A vertex counts only when it is an end of an open mesh
// whose renderer is compatible with this one; a vertex in the middle gives null. A hit on a
// control handle answers with the vertex the handle drives, provided its object is open and
// compatible.
C2DVertex* C2DMeshRender::verifyLiveJoinToTOtherMeshSituation(int x, int y)
{
    CSelectionMeshRender* selector = renderArea ? renderArea->getSelector() : nullptr;
    if (!selector)
        return nullptr;
    const auto hit = selector->queryForMeshVertexAtMouseCoord(x, y, nullptr);
    if (!hit.found || !hit.mesh)
        return nullptr;
    C2DMeshRender* r = C2DMeshRender::of(hit.mesh);
    if (r && r->isCompatibleWith(this) && hit.vertex) {
        // The count is tested before the ends are compared, as front() and back() must not be
        // called on an empty list.
        if (hit.mesh->isClosed || hit.mesh->getCount() == 0)
            return nullptr;
        if (hit.vertex == hit.mesh->vertices.front() || hit.vertex == hit.mesh->vertices.back())
            return hit.vertex;
        return nullptr;
    }
    if (r && r->hasDummyNature() && hit.vertex) {
        C2DVertex* driven = hit.mesh->getVertexFollowingMe();
        C2DMesh* object = driven ? driven->owner : nullptr;
        if (object && !object->isClosed && object->renderer && C2DMeshRender::of(object)->isCompatibleWith(this))
            return driven;
    }
    return nullptr;
}

// Goes on with an existing mesh from `joined`, whose owner must not be null. The new vertex
// becomes the following one, and the orientation records at which end later points go: joining the
// first vertex makes the mesh grow at its front, any other at its back.
void C2DMeshRender::continueObjectAt(C2DVertex* joined, float docX, float docY)
{
    C2DMesh* mesh = joined->owner;
    currentMesh = mesh;
    // A tablet supplies a pen of its own for the vertex, so the tool's settings are replaced only
    // when drawing with the mouse.
    if (!isTabletPenRunning())
        loadSettingsFromVertex(joined);
    CPen* tabletPen = takeTabletPen();
    CPen* usedPen = tabletPen ? tabletPen : pen;
    C2DVertex* added = nullptr;
    if (joined == mesh->vertices.front()) {
        added = mesh->insertPointAt(0, int(docX), int(docY), usedPen, false);
        mesh->setOrientation(C2DMesh::InsertAtFront);
    } else {
        added = mesh->addPoint(docX, docY, usedPen, -1);
        mesh->setOrientation(C2DMesh::AppendAtEnd);
    }
    delete tabletPen;
    // The joined vertex is recorded too, so that the simplification at the end of the stroke works
    // across the joint and not only on the new part.
    if (drawingMode == 1) {
        strokeVertices.push_back(joined);
        if (added)
            strokeVertices.push_back(added);
    }
    // Lays the control point that faces the new segment onto the vertex, so the continuation
    // starts without a bend; the one towards the existing segment keeps its shape.
    if (joined->isControlPointsEditables) {
        if (mesh->getOrientation() == C2DMesh::InsertAtFront)
            collapseControlPoints(joined, true, false);
        else
            collapseControlPoints(joined, false, true);
    }
    repaint();
}

void C2DMeshRender::startNewObject(float docX, float docY)
{
    CFrame* frame = currentFrame();
    C2DMesh* mesh = createMesh();
    currentMesh = mesh;
    const bool tablet = isTabletPenRunning();
    CPen* tabletPen = takeTabletPen();
    // Two vertices are made at the same place: this one stays where the press was, the second
    // follows the pointer. Each asks for its own tablet pen, which is freed as soon as its vertex
    // is made.
    C2DVertex* first = mesh->addPoint(docX, docY, tabletPen ? tabletPen : pen, -1);
    delete tabletPen;
    if (!tablet)
        pen->update(nullptr, false, true);
    tabletPen = takeTabletPen();
    C2DVertex* second = mesh->addPoint(docX, docY, tabletPen ? tabletPen : pen, -1);
    delete tabletPen;
    if (drawingMode == 1) {
        strokeVertices.push_back(first);
        strokeVertices.push_back(second);
    }
    // Without a place in the frame the mesh would count as vanished: forgetVanishedStroke and
    // cancel() both drop a current mesh that its frame does not contain.
    if (frame)
        frame->add(mesh);
    repaint();
}

void C2DMeshRender::addVertexAtGrowingEnd(float docX, float docY, CPen* withPen)
{
    if (currentMesh->getOrientation() == C2DMesh::InsertAtFront)
        currentMesh->insertPointAt(0, int(docX), int(docY), withPen, false);
    else
        currentMesh->addPoint(docX, docY, withPen, -1);
}

// Handles a further press in a drawing under way. True means that the press closed the shape, and
// mouseDown stops there; false means that a vertex was placed and the drawing goes on.
bool C2DMeshRender::pointClickPress(int x, int y)
{
    // Kept in a local, because closing runs cancel(), which can set currentMesh to null.
    C2DMesh* mesh = currentMesh;
    if (verifyAutoCloseDrawingSituation(x, y, true)) {
        // Ctrl makes the closing segment straight: the outgoing handle of the last vertex and the
        // incoming one of the first are laid onto their vertices.
        if (isCtrlDown() && mesh->getCount() >= 2) {
            C2DVertex* first = mesh->vertices.front();
            C2DVertex* last = mesh->vertices.back();
            for (C2DVertex* v : {first, last}) {
                if (!v->isControlPointsEditables)
                    v->setEditableControlPoint(true);
                v->isLine = true;
            }
            moveHandleOntoVertex(last, 1);
            moveHandleOntoVertex(first, 0);
            mesh->refreshControlPointState();
        }
        return true;
    }
    float dx = 0;
    float dy = 0;
    screenToDocument(float(x), float(y), dx, dy);
    C2DVertex* previous = followingVertex();
    // The press fixes the vertex that has followed the pointer so far, and a new one is added at
    // the same spot to follow from here. After presses at A and B the mesh holds A, B and a
    // follower.
    moveVertexTo(previous, dx, dy);
    pen->update(mesh, false, true);
    addVertexAtGrowingEnd(dx, dy, pen);
    if (isCtrlDown() && drawingMode == 0) {
        C2DVertex* added = followingVertex();
        for (C2DVertex* v : {previous, added}) {
            if (!v)
                continue;
            if (!v->isControlPointsEditables)
                v->setEditableControlPoint(true);
            v->setToLine(true);
        }
        mesh->refreshControlPointState();
    }
    repaint();
    return false;
}

// Routes a press by button and stage. A pending colour pick takes it before anything else. The
// right button ends the drawing; the left one starts it at stage 0, places a vertex at stage 1 and
// goes to the live shape manager from stage 3 on.
void C2DMeshRender::mouseDown(int x, int y, int button)
{
    CFrame* frame = currentFrame();
    if (updateColorDropper(x, y))
        return;
    // A free-hand stroke commits the document as it was before the press adds anything; point mode
    // commits at the end, after the press has been carried out.
    if (drawingMode == 1)
        commit();

    // Runs before the stage is looked at: stage 1 with a mesh that is gone from the frame would
    // otherwise make this press add to that mesh instead of starting a new one.
    forgetVanishedStroke(frame);

    if (button == RightButton) {
        cancel();
    } else if (button == LeftButton) {
        if (drawingMode == 1)
            strokeVertices.clear();
        if (stage == 0) {
            pen->reset();
            if (hasSupportForLiveShape())
                showShapeManagerDialog();
            stage = 1;
            float dx = 0;
            float dy = 0;
            screenToDocument(float(x), float(y), dx, dy);
            // Shift looks for an open end to continue; when none is under the pointer the press
            // starts a new object as usual.
            if (isShiftDown()) {
                if (C2DVertex* joined = verifyLiveJoinToTOtherMeshSituation(x, y)) {
                    continueObjectAt(joined, dx, dy);
                    return;
                }
            }
            startNewObject(dx, dy);
        } else if (stage == 1) {
            if (pointClickPress(x, y))
                return;
        } else if (stage >= 3 && hasSupportForLiveShape() && liveShapeManager) {
            liveShapeManager->onMouseDown(float(x), float(y), 1, stage, currentMesh);
        }
    }
    if (drawingMode == 0)
        commit();
}

// Drags the following vertex with the pointer. Relies on mouseMove having made sure that the
// current mesh has vertices, since neither mesh nor vertex is tested here.
void C2DMeshRender::pointClickMove(int x, int y, int button)
{
    C2DMesh* mesh = currentMesh;
    hasLiveControlPoints = false;
    // A drag with Shift shapes the curve around the vertex fixed last; that path moves the
    // following vertex itself.
    if (button == LeftButton && isShiftDown() && mesh->getCount() >= 2) {
        updatePriorLastControlPointLiveEdition(float(x), float(y));
        return;
    }
    float dx = 0;
    float dy = 0;
    screenToDocument(float(x), float(y), dx, dy);
    C2DVertex* following = followingVertex();
    moveVertexTo(following, dx, dy);
    if (following->pen)
        following->pen->update(mesh, true, false);
    const bool front = mesh->getOrientation() == C2DMesh::InsertAtFront;
    if (isCtrlDown() && mesh->getCount() >= 2 && mesh->renderer && mesh->renderer->isControlPointsAllowed()) {
        // The neighbour of the following vertex, at the other end of the segment being drawn. Ctrl
        // makes that segment straight by collapsing the two control points that face each other:
        // cp2 of the earlier vertex and cp1 of the later one. Growing at the front swaps which of
        // the two is the earlier, hence the swapped handle numbers.
        C2DVertex* fixed = front ? mesh->get(1) : mesh->get(int(mesh->getCount()) - 2);
        for (C2DVertex* v : {following, fixed})
            if (!v->isControlPointsEditables)
                v->setEditableControlPoint(true);
        moveHandleOntoVertex(fixed, front ? 0 : 1);
        moveHandleOntoVertex(following, front ? 1 : 0);
        following->isLine = true;
    } else if (!isCtrlDown() && mesh->hasEditableControlPoints) {
        following->setEditableControlPoint(false);
        following->isLine = false;
    }
    mesh->refreshControlPointState();
    if (settings().getUseAutoFreezeRendering())
        setForcedRenderingIndexOf(mesh, true);
    repaint();
}

void C2DMeshRender::mouseMove(int x, int y, int button)
{
    lastMouseMovePos = QPoint(x, y);
    if (stage == 1 && (!currentMesh || currentMesh->getCount() == 0))
        return;
    if (drawingMode == 0) {
        if (stage == 1)
            pointClickMove(x, y, button);
        else if (stage >= 3 && hasSupportForLiveShape() && liveShapeManager)
            liveShapeManager->onMouseMove(float(x), float(y), button, stage, currentMesh);
        return;
    }
    if (stage != 1)
        return;
    if (hasPenNature() && currentMesh->getCount() >= 4) {
        // Held in a local for the same reason as in pointClickPress: closing ends the stroke and
        // may clear currentMesh, while the mesh is still needed below.
        C2DMesh* mesh = currentMesh;
        if (verifyAutoCloseDrawingSituation(x, y, true)) {
            if (settings().getUseAutoFreezeRendering())
                setForcedRenderingIndexOf(mesh, true);
            return;
        }
    }
    addOrEditPointBasedOnMouseLiveSimplefying(x, y);
}

void C2DMeshRender::mouseUp(int, int, int)
{
    hasLiveControlPoints = false;
    // Releasing the button ends a free-hand stroke. In point mode the drawing outlasts the release
    // and goes on until it is closed or cancelled.
    if (drawingMode == 1)
        cancel();
}

// Bends the curve at the vertex fixed last: the control point facing the growing end goes to the
// pointer and the opposite one to its mirror image, which keeps the curve smooth through the
// vertex. False when there is no mesh with two vertices to work on.
bool C2DMeshRender::updatePriorLastControlPointLiveEdition(float x, float y)
{
    C2DMesh* mesh = currentMesh;
    if (!mesh || mesh->getCount() < 2)
        return false;
    const bool front = mesh->getOrientation() == C2DMesh::InsertAtFront;
    const int n = int(mesh->getCount());
    C2DVertex* fixed = front ? mesh->get(1) : mesh->get(n - 2);
    C2DVertex* following = front ? mesh->get(0) : mesh->get(n - 1);
    for (C2DVertex* v : {fixed, following})
        if (!v->isControlPointsEditables)
            v->setEditableControlPoint(true);

    float px = 0;
    float py = 0;
    screenToDocument(x, y, px, py);
    // The mirror image of the pointer through the fixed vertex: with the vertex at (100, 100) and
    // the pointer at (130, 110) it lies at (70, 90).
    const float mx = 2 * fixed->x - px;
    const float my = 2 * fixed->y - py;
    if (front) {
        fixed->cp1x = px;
        fixed->cp1y = py;
        fixed->cp2x = mx;
        fixed->cp2y = my;
    } else {
        fixed->cp2x = px;
        fixed->cp2y = py;
        fixed->cp1x = mx;
        fixed->cp1y = my;
    }
    fixed->updateDummie();

    following->x = px;
    following->y = py;
    // Both control points lie on the following vertex, so the bend comes from the fixed vertex
    // alone.
    following->cp1x = following->cp2x = px;
    following->cp1y = following->cp2y = py;
    following->updateDummie();

    hasLiveControlPoints = true;
    // Kept for drawLiveControlPoints, which shows the line between them until the next move or
    // release clears the flag.
    liveControlPoints[0] = fixed->cp1x;
    liveControlPoints[1] = fixed->cp1y;
    liveControlPoints[2] = fixed->cp2x;
    liveControlPoints[3] = fixed->cp2y;

    if (following->pen)
        following->pen->update(mesh, true, false);
    mesh->refreshControlPointState();
    if (settings().getUseAutoFreezeRendering())
        setForcedRenderingIndexOf(mesh, true);
    repaint();
    return hasLiveControlPoints;
}

// Thins out a free-hand stroke. Moves add up in screen units; below the minimum spacing only the
// following vertex is moved. Each time the spacing is reached the counter advances, and a vertex
// is added only when it stands at 0.
void C2DMeshRender::addOrEditPointBasedOnMouseLiveSimplefying(int x, int y)
{
    C2DMesh* mesh = currentMesh;
    if (!mesh || mesh->getCount() == 0)
        return;
    const float s = settings().getMinSpacementWhileDrawing();
    liveSimplifyCycle = 3;
    travelledDistance += std::hypot(float(x) - lastFreeHandPoint[0], float(y) - lastFreeHandPoint[1]);
    lastFreeHandPoint[0] = float(x);
    lastFreeHandPoint[1] = float(y);

    float px = 0;
    float py = 0;
    screenToDocument(float(x), float(y), px, py);
    if (travelledDistance < s) {
        moveVertexTo(followingVertex(), px, py);
        repaint();
        return;
    }

    // Gaps longer than this, left by a fast pointer, are filled with vertices in between. With a
    // spacing of 2 the step is 80, and a gap of 200 gets vertices at 0, 80 and 160 from its start.
    // The loops below need a step above 0, as they would not end otherwise.
    const float step = 40.0f * s;
    const bool tablet = isTabletPenRunning();
    if (liveSimplifyCounter == 0) {
        C2DVertex* added = nullptr;
        if (mesh->getOrientation() == C2DMesh::AppendAtEnd) {
            moveVertexTo(mesh->vertices.back(), px, py);
            const int n = int(mesh->getCount());
            if (n >= 2 && step > 0) {
                C2DVertex* a = mesh->get(n - 2);
                const float ax = a->x;
                const float ay = a->y;
                const float d = std::hypot(px - ax, py - ay);
                if (!a->isLine && d > step) {
                    const float ux = (px - ax) / d;
                    const float uy = (py - ay) / d;
                    for (float t = 0; t < d; t += step) {
                        // Taken anew for each vertex: the mesh has grown by one, and the filling
                        // has to stay in front of the following vertex, which remains last.
                        const int at = int(mesh->getCount()) - 1;
                        C2DVertex* v = mesh->addPoint(float(int(ax + t * ux)), float(int(ay + t * uy)), pen, at);
                        strokeVertices.push_back(v);
                    }
                }
            }
            if (!tablet) {
                pen->update(mesh, false, false);
                added = mesh->addPoint(px, py, pen, -1);
            } else {
                CPen* tabletPen = takeTabletPen();
                added = mesh->addPoint(px, py, tabletPen ? tabletPen : pen, -1);
                delete tabletPen;
            }
        } else {
            moveVertexTo(mesh->vertices.front(), px, py);
            if (mesh->getCount() >= 2 && step > 0) {
                C2DVertex* b = mesh->get(1);
                const float bx = b->x;
                const float by = b->y;
                const float d = std::hypot(px - bx, py - by);
                if (d > step) {
                    const float ux = (px - bx) / d;
                    const float uy = (py - by) / d;
                    for (float t = 0; t < d; t += step) {
                        // Index 1 is right each time: the filling starts at the old neighbour and
                        // runs towards the following vertex at index 0, so each later vertex
                        // belongs before the earlier ones.
                        C2DVertex* v = mesh->insertPointAt(1, int(bx + t * ux), int(by + t * uy), pen, false);
                        if (v)
                            strokeVertices.push_back(v);
                    }
                }
            }
            if (!tablet) {
                pen->update(mesh, false, false);
                added = mesh->insertPointAt(0, int(px), int(py), pen, false);
            } else {
                CPen* tabletPen = takeTabletPen();
                added = mesh->insertPointAt(0, int(px), int(py), tabletPen ? tabletPen : pen, true);
                delete tabletPen;
            }
        }
        // Recorded with the filling, so that endFreeHandStroke knows which vertices this stroke
        // brought in and simplifies no others.
        if (added)
            strokeVertices.push_back(added);
    }
    // With a cycle of 3 the counter runs 0, 1, 2, 3 and back to 0, so one spaced step in four adds
    // a vertex.
    liveSimplifyCounter = liveSimplifyCounter < liveSimplifyCycle ? liveSimplifyCounter + 1 : 0;
    travelledDistance = 0;
    if (renderArea)
        renderArea->setMeshForcedRenderingIndex(mesh->getRenderingIndex());
    repaint();
}

// Finishes a free-hand stroke and, when the setting asks for it, simplifies the vertices drawn in
// it. The canvas simplifies what is selected, so the selection is used as a work list here:
// emptied, filled with the stroke and emptied again. Needs a current mesh.
void C2DMeshRender::endFreeHandStroke()
{
    C2DMesh* mesh = currentMesh;
    const CVeluminaSettings& options = settings();
    if (options.getUseAutoSimplifyAfterFreeHandTools() && renderArea && renderArea->selectionStore) {
        if (hasPenNature() && mesh->isClosed && mesh->getCount() >= 4) {
            // In a closed pen stroke the last vertex is the one that followed the pointer onto the
            // start, so it is dropped. It leaves the stroke list, the selection and the mesh
            // before it is deleted, as any of them would be left with a dangling pointer.
            C2DVertex* last = mesh->vertices.back();
            if (!strokeVertices.empty() && strokeVertices.back() == last)
                strokeVertices.pop_back();
            renderArea->removeVertexFromSelection(last, false);
            mesh->remove(last);
            delete last;
        }
        C2DMesh* store = renderArea->selectionStore;
        std::vector<C2DVertex*> saved;
        // Brush tools keep the user's selection, so it is set aside here and put back after the
        // simplification. With other tools the selection ends up empty.
        if (hasBrushNature())
            saved = store->vertices;
        store->removeAll();
        for (C2DVertex* v : strokeVertices)
            if (mesh->contains(v))
                renderArea->addVertexToSelection(v, false);
        strokeVertices.clear();
        renderArea->simplify(options.getShouldSmoothBeforeSimplify(), options.getSimplifyFactorCount());
        store->removeAll();
        if (hasBrushNature())
            for (C2DVertex* v : saved)
                store->vertices.push_back(v);
    }
    invalidateBeforeCurrentFrame(mesh);
}

// Ends the drawing under way and keeps what was drawn; closing a shape, a right press and the end
// of a free-hand stroke all come through here. Does nothing at stage 0. In point mode the
// following vertex is removed, as no press has fixed it: after presses at A and B just those two
// remain.
void C2DMeshRender::cancel()
{
    if (stage < 1)
        return;
    if (hasSupportForLiveShape()) {
        hideShapeManagerDialog();
        // A live shape manager that takes the cancel for itself ends it here, and stage and mesh
        // stay as they are.
        if (liveShapeManager && liveShapeManager->onCancel(currentMesh))
            return;
    }
    C2DMesh* mesh = currentMesh;
    CFrame* frame = currentFrame();
    // A mesh its frame no longer contains is let go before any of its vertices are touched; the
    // stage is still reset below.
    if (mesh && frame && !frame->contain(mesh))
        mesh = currentMesh = nullptr;
    if (mesh && drawingMode == 0) {
        C2DVertex* following = followingVertex();
        if (following) {
            if (renderArea)
                renderArea->removeVertexFromSelection(following, false);
            mesh->remove(following);
            delete following;
        }
        invalidateBeforeCurrentFrame(mesh);
        // A closed mesh has no loose ends. In an open one the end vertices of straight segments
        // get their control points collapsed, since nothing is joined on their outer side.
        if (!mesh->isClosed && mesh->getCount() >= 2) {
            C2DVertex* last = mesh->vertices.back();
            if (last->isLine)
                collapseControlPoints(last, true, true);
            C2DVertex* first = mesh->get(0);
            C2DVertex* second = mesh->get(1);
            if (first->isLine || second->isLine) {
                collapseControlPoints(first, true, true);
                if (second->isLine)
                    first->isLine = true;
            }
        }
    } else if (mesh) {
        endFreeHandStroke();
    }
    stage = 0;
    if (mesh)
        setForcedRenderingIndexOf(mesh, false);
    if (renderArea)
        renderArea->refresh(false);
}

// Leaves stages other than 1 alone, so a live shape in progress is not affected.
void C2DMeshRender::forgetVanishedStroke(CFrame* frame)
{
    if (stage == 1 && (!currentMesh || currentMesh->getCount() == 0 || !frame || !frame->contain(currentMesh))) {
        stage = 0;
        currentMesh = nullptr;
    }
}

void C2DMeshRender::resetTexture()
{
    if (!renderArea || !renderArea->drawn) {
        // Both pointers are cleared together, so that no painting goes on with a texture once its
        // document is gone; usableTexture then answers null.
        currentTexture = nullptr;
        pen->texture = nullptr;
        return;
    }
    // The document's own "brush" stays as it is (an opened file's picture
    // included); the program's brush comes in where the document has none.
    CTexture* stored = renderArea->drawn->getTextureByName(QStringLiteral("brush"));
    if (!stored) {
        auto* texture = new CTexture(QStringLiteral("brush"));
        texture->setImage(QImage(QStringLiteral(":images/brush.png")));
        stored = renderArea->drawn->replaceOrAddTexture(texture);
    }
    currentTexture = stored;
    pen->texture = stored;
    if (stored)
        pen->textureName = stored->name;
}

// Changes the pen's rotation step and tells whether the key was one of its own: from 0, three
// presses of F8 and one of F9 give 10, and F10 returns to 0.
bool C2DMeshRender::handleRotationStepKey(int key)
{
    switch (key) {
    case Qt::Key_F8:
        pen->angleInc += 5;
        return true;
    case Qt::Key_F9:
        pen->angleInc -= 5;
        return true;
    case Qt::Key_F10:
        pen->angleInc = 0;
        return true;
    default:
        return false;
    }
}

// Takes the stroke off every other object of its frame that may use it as a brush. It finds those
// objects through ownerFrame, so it has to run while the stroke still has its frame.
void C2DMeshRender::detachStrokeFromFrame(C2DMesh* stroke)
{
    if (!stroke || !stroke->ownerFrame)
        return;
    for (C2DMesh* object : stroke->ownerFrame->meshes)
        if (object && object != stroke)
            object->removeBrush(stroke);
}

// Takes screen coordinates, as it starts from an identity matrix. It leaves the matrix at
// identity, blending on and texturing off, and callers that draw on afterwards have to reckon with
// that.
void C2DMeshRender::drawDisc(CPainter* painter, float x, float y, float diameter, const QColor& colour)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // A translucent disc keeps its alpha on the transparent scene layer.
    painter->standardBlending();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glScalef(diameter, diameter, 1);
    glColor4f(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()));
    glCallList(painter->discList);
    glLoadIdentity();
}

void C2DMeshRender::drawIconAtVertex(CPainter* painter, CTexture* icon, const C2DVertex* v) const
{
    if (!icon || icon->isNull())
        return;
    const QPointF p = documentToScreen(v->x, v->y);
    painter->drawTexture(float(p.x()), float(p.y()), icon->glTexture, icon->width(), icon->height(),
                         QColor(0, 0, 0, 255), 1.0f, 0.0f, false, false);
}

void C2DMeshRender::drawCloseShapeHint(CPainter* painter, int x, int y)
{
    C2DVertex* closing = verifyAutoCloseDrawingSituation(x, y, false);
    // The vertex under the pointer is counted too, so the hint appears once two vertices are fixed
    // and a third follows.
    if (closing && closing->owner && closing->owner->getCount() >= 3)
        drawIconAtVertex(painter, renderArea->getCloseShapeTexture(), closing);
}

QImage* C2DMeshRender::loadToolIcon(const char* path)
{
    // The path counts only at the first call; later calls give the same image whatever path they
    // pass. The image stays owned here and is freed in the destructor.
    if (!toolIcon)
        toolIcon = new QImage(QString::fromLatin1(path));
    return toolIcon;
}
