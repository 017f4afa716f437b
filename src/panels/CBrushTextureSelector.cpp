/*
 * Shows the document's textures as a scrolling grid and turns clicks and menu commands into
 * changes of the tool, the document and the canvas. The only state kept about the choice is a list
 * position, so the texture itself is looked up through panel, tool, canvas and document at each
 * use, and a break anywhere in that chain gives null. Painting, hit testing and cell geometry
 * share one walk over the cells, which starts at the row given by the scroll bar. Replacing and
 * deleting touch GL textures, so both make the canvas context current first.
 */
#include "panels/CBrushTextureSelector.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <vector>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CDrawnCommit.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "panels/CPreviewFileDialog.h"
#include "panels/CRendererSettingsPanel.h"
#include "panels/CTextureViewerDialog.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CWidgetUtils.h"

namespace {

// Compares texture pointers, not names or pixels. Each vertex has its own pen, so one mesh can mix
// textures and is searched to its last vertex. Null meshes, vertices and pens are skipped.
bool usesTexture(const std::vector<C2DMesh*>& objects, const CTexture* texture)
{
    for (const C2DMesh* object : objects) {
        if (!object)
            continue;
        for (const C2DVertex* v : object->vertices)
            if (v && v->pen && v->pen->texture == texture)
                return true;
    }
    return false;
}

void refuse(const QString& text)
{
    CPromptService::instance().showMessage(nullptr, QMessageBox::Critical, CBrushTextureSelector::tr("Not this time"),
                                           text);
}

} // namespace

CBrushTextureSelector::CBrushTextureSelector(QWidget* parent, CRendererSettingsPanel* owner)
    : QWidget(parent), panel(owner)
{
    itemMenu = new QMenu(this);
    QAction* view = itemMenu->addAction(tr("View"));
    QAction* replace = itemMenu->addAction(tr("Replace"));
    QAction* remove = itemMenu->addAction(tr("Delete"));
    // This one action sits in both menus, so a single connection serves them. It belongs to the
    // item menu; the empty area menu only shows it.
    addTextureAction = itemMenu->addAction(tr("Add texture"));
    emptyAreaMenu = new QMenu(this);
    emptyAreaMenu->addAction(addTextureAction);
    connect(view, &QAction::triggered, this, &CBrushTextureSelector::onViewActionTriggered);
    connect(replace, &QAction::triggered, this, &CBrushTextureSelector::onReplaceActionTriggered);
    connect(remove, &QAction::triggered, this, &CBrushTextureSelector::onDeleteActionTriggered);
    connect(addTextureAction, &QAction::triggered, this, &CBrushTextureSelector::onAddTextureActionTriggered);

    scrollBar = new QScrollBar(Qt::Vertical, this);
    connect(scrollBar, &QScrollBar::valueChanged, this, &CBrushTextureSelector::scrollBarValueChanged);
}

C2DMeshRender* CBrushTextureSelector::tool() const
{
    return panel ? panel->getTool() : nullptr;
}

CRenderArea* CBrushTextureSelector::canvas() const
{
    C2DMeshRender* owner = tool();
    return owner ? owner->getRenderArea() : nullptr;
}

CDrawn* CBrushTextureSelector::document() const
{
    CRenderArea* area = canvas();
    return area ? area->getDrawn() : nullptr;
}

CTexture* CBrushTextureSelector::selectedTexture() const
{
    // The index can outlive a change of the document or its list, so it is checked against the
    // present size before use.
    CDrawn* drawn = document();
    if (!drawn || selectedIndex < 0 || selectedIndex >= int(drawn->textures.size()))
        return nullptr;
    return drawn->textures[size_t(selectedIndex)];
}

// Clears the selection first, so a null or unknown texture leaves -1 while the tool keeps its
// current texture. Unlike a mouse press, this does not notify the panel.
void CBrushTextureSelector::selectTexture(CTexture* texture)
{
    selectedIndex = -1;
    CDrawn* drawn = document();
    if (drawn && texture) {
        auto it = std::find(drawn->textures.begin(), drawn->textures.end(), texture);
        if (it != drawn->textures.end()) {
            selectedIndex = int(it - drawn->textures.begin());
            if (C2DMeshRender* owner = tool())
                owner->currentTexture = texture;
        }
    }
    update();
}

// ---------------------------------------------------------------------------
// Layout: cells of 32 x 32 row by row; a row ends where the next cell would
// not leave a whole cell of room. The scroll bar moves by whole rows.

int CBrushTextureSelector::getItemIndexWhereShouldStartShow()
{
    CDrawn* drawn = document();
    const int count = drawn ? int(drawn->textures.size()) : 0;
    // At least one column is assumed, since a widget narrower than a cell would otherwise cause a
    // division by zero below.
    const int columns = std::max(1, width() / CellWidth);
    const int rows = height() / CellHeight;
    // With 40 textures in a 200 x 100 widget there are 6 columns and 3 whole rows, so extra is 40
    // / 6 - 3 = 3. The maximum becomes 4, because the division drops the last, partly filled row.
    // At scroll value 4 the first texture shown is number 24.
    const int extra = count / columns - rows;
    if (extra < 0) {
        // Lowering the maximum to 0 also pulls the scroll value back to 0, so the bar agrees with
        // the returned start.
        scrollBar->setMaximum(0);
        return 0;
    }
    scrollBar->setMaximum(extra + 1);
    return columns * scrollBar->value();
}

// Walks from the first shown texture to the end of the list, without stopping at the lower edge of
// the widget, so a visitor can receive corners below it. Without a document the visitor is not
// called at all.
template <typename Visit>
void CBrushTextureSelector::forEachCell(Visit fn)
{
    CDrawn* drawn = document();
    if (!drawn)
        return;
    const int count = int(drawn->textures.size());
    int x = 0;
    int y = 0;
    for (int i = getItemIndexWhereShouldStartShow(); i < count; ++i) {
        if (!fn(i, QPoint(x, y)))
            return;
        // At a width of 200 the step is taken up to x = 128, as 128 + 64 is below 200. At x = 160
        // the sum is 224, so the row ends after six cells.
        if (x + 2 * CellWidth < width()) {
            x += CellWidth;
        } else {
            x = 0;
            y += CellHeight;
        }
    }
}

int CBrushTextureSelector::indexAt(const QPoint& point)
{
    int found = -1;
    forEachCell([&](int index, QPoint corner) {
        if (QRect(corner, QSize(CellWidth, CellHeight)).contains(point)) {
            found = index;
            return false;
        }
        return true;
    });
    return found;
}

// Gives the rectangle paintEvent draws into, two pixels right of and below the cell corner. A
// texture scrolled off above the top, or an index outside the list, gives a null rectangle.
QRect CBrushTextureSelector::cellRect(int index)
{
    QRect found;
    forEachCell([&](int i, QPoint corner) {
        if (i != index)
            return true;
        found = QRect(corner + QPoint(2, 2), QSize(CellWidth, CellHeight));
        return false;
    });
    return found;
}

void CBrushTextureSelector::resizeEvent(QResizeEvent*)
{
    // The checkered background is built once per size and kept, so that painting only has to copy
    // it.
    if (background.size() != size())
        background = CWidgetUtils::createBackgroundForTransparentImages(width(), height(), 15, 15,
                                                                        QColor(30, 30, 30), QColor(10, 10, 10));
    scrollBar->setGeometry(width() - 15, 1, 14, height() - 2);
}

void CBrushTextureSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), background);
    painter.setPen(QColor(100, 100, 100));
    painter.drawRect(0, 0, width() - 1, height() - 1);

    CDrawn* drawn = document();
    QRect selected;
    forEachCell([&](int index, QPoint corner) {
        // The document needs no null check here, because forEachCell returns before calling the
        // visitor when there is none.
        const CTexture* texture = drawn->textures[size_t(index)];
        const QRect target(corner + QPoint(2, 2), QSize(CellWidth, CellHeight));
        if (texture) {
            // The inverted picture is drawn only when it exists and the texture does not ask for
            // its regular colors.
            const bool plain = texture->inverted.isNull() || texture->getPreviewRegularColor();
            painter.drawImage(target, plain ? static_cast<const QImage&>(*texture) : texture->inverted);
        }
        if (index == selectedIndex)
            selected = target;
        return true;
    });
    // The frame is drawn after all cells because its two-pixel pen reaches over the edges of the
    // cell, where a neighbour drawn later would cover it.
    if (!selected.isNull()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selected);
    }
}

void CBrushTextureSelector::scrollBarValueChanged(int)
{
    update();
}

// ---------------------------------------------------------------------------
// Pointer

void CBrushTextureSelector::mousePressEvent(QMouseEvent* event)
{
    CDrawn* drawn = document();
    const int index = indexAt(event->pos());
    if (index >= 0 && drawn) {
        // Any button selects, and the index is set before the panel hears of it and before the
        // menu opens. The menu commands work on the selected texture, so a right click acts on the
        // cell under the pointer.
        selectedIndex = index;
        if (panel)
            panel->onTextureSelectionChanged(drawn->textures[size_t(index)], index);
        update();
        if (event->button() == Qt::RightButton)
            itemMenu->popup(mapToGlobal(event->pos()));
        return;
    }
    // A right click beside the cells keeps the selection. Other buttons clear it, but only for a
    // tool that can draw without a texture.
    if (event->button() == Qt::RightButton) {
        emptyAreaMenu->popup(mapToGlobal(event->pos()));
        return;
    }
    C2DMeshRender* owner = tool();
    if (owner && owner->isNoBrushTextureModeSupported()) {
        selectedIndex = -1;
        update();
        if (panel)
            panel->onTextureSelectionChanged(nullptr, -1);
    }
}

void CBrushTextureSelector::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && selectedTexture())
        viewSelectedTexture();
    event->accept();
}

// ---------------------------------------------------------------------------
// Menu commands

void CBrushTextureSelector::viewSelectedTexture()
{
    onViewActionTriggered();
}

void CBrushTextureSelector::onViewActionTriggered()
{
    CTexture* texture = selectedTexture();
    if (!texture)
        return;
    CTextureViewerDialog viewer(this, texture);
    CPromptService::instance().run(&viewer);
}

void CBrushTextureSelector::onReplaceActionTriggered()
{
    CTexture* texture = selectedTexture();
    if (!texture)
        return;
    const QString path = CPreviewFileDialog::chooseImageFile(this, tr("Replace brush texture"));
    if (path.isEmpty())
        return;

    // The new image is read before the texture is touched: a file that is no
    // image leaves the texture as it was.
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        qDebug() << "Brush texture not replaced:" << path << reader.errorString();
        CPromptService::instance().showMessage(
            this, QMessageBox::Warning, tr("Replace brush texture"),
            tr("'%1' could not be read as an image (%2). The texture was not changed.")
                .arg(QFileInfo(path).fileName(), reader.errorString()));
        return;
    }

    // The texture object stays and only its content changes, so pens pointing to it remain valid.
    // The old GL texture is released before the new image is set, and the GL, eraser and inverted
    // forms are then derived from that image.
    CRenderArea* area = canvas();
    CRendererSettingsPanel::MakeCanvasContextCurrent(area);
    texture->ungenerateGLTexture();
    texture->setImage(image);
    texture->generateGLTexture();
    texture->generateEraserTexture();
    texture->generateInverted();
    repaint();
    // Strokes already on the canvas may use this texture, so the canvas is refreshed as well as
    // the strip.
    if (area) {
        area->setMeshForcedRenderingIndex(0);
        area->refresh(false);
    }
}

// Deletes only when nothing in the current frame or the undo snapshots draws with the texture,
// since their pens hold plain pointers to it. The checks come before any change, so each refusal
// leaves document, tools and selection untouched.
void CBrushTextureSelector::onDeleteActionTriggered()
{
    CDrawn* drawn = document();
    CTexture* texture = selectedTexture();
    if (!drawn || !texture)
        return;
    if (drawn->textures.size() == 1) {
        refuse(tr("You can't delete this texture cause there is tools that need one texture at least"));
        return;
    }
    if (CPromptService::instance().showMessage(
            nullptr, QMessageBox::Question, tr("Confirm"),
            tr("Are you really sure you want remove this texture? This can't be undone."),
            QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::No)
        return;

    CFrame* frame = drawn->getFrame();
    if (frame && usesTexture(frame->meshes, texture)) {
        refuse(tr("It seems that your drawing still uses this texture. You can't remove it."));
        return;
    }
    // Without a frame the use of the texture cannot be checked, so nothing is deleted.
    if (!frame)
        return;
    for (CDrawnCommit* snapshot : drawn->getChanges()) {
        if (snapshot && usesTexture(snapshot->objects, texture)) {
            refuse(tr("It seems that this texture is used inside Undo rollback data. You can't remove it."));
            return;
        }
    }

    // The tools that draw with it take the first texture left (brushes and
    // the eraser, which need one) or none.
    CRenderArea* area = canvas();
    // The affected tools are collected while the pointer still identifies the texture. Both the
    // pen and the tool's current texture are compared, as either may refer to it.
    std::vector<C2DMeshRender*> users;
    if (area)
        for (C2DMeshRender* renderer : area->workMeshRenders)
            if (renderer && renderer->pen && (renderer->pen->texture == texture || renderer->currentTexture == texture))
                users.push_back(renderer);

    // Removal shifts the later positions, so the selection moves to the first texture. The loop
    // below changes it to -1 if the panel's own tool ends up without one.
    selectedIndex = 0;
    CRendererSettingsPanel::MakeCanvasContextCurrent(area);
    drawn->deleteTexture(texture);
    CTexture* first = drawn->textures.empty() ? nullptr : drawn->textures.front();
    for (C2DMeshRender* renderer : users) {
        if (renderer->hasBrushNature()) {
            renderer->pen->texture = first;
            renderer->pen->textureName = first ? first->name : QString();
            renderer->currentTexture = first;
        } else {
            renderer->pen->texture = nullptr;
            renderer->pen->textureName.clear();
            renderer->currentTexture = nullptr;
            if (renderer == tool())
                selectedIndex = -1;
        }
    }
    update();
    if (area)
        area->update();
}

void CBrushTextureSelector::onAddTextureActionTriggered()
{
    // The selector only passes the request on; whoever listens to the signal adds the texture.
    emit onAddTextureMenuTriggered(true);
}
