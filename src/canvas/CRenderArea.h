#pragma once

#include <QGLWidget>
#include <QString>
#include <vector>

#include "model/C2DVertex.h"

class C2DMesh;
class C2DMeshRender;
class CCubicMeshRender;
class CDrawn;
class CDummyMeshRender;
class CFrame;
class CLastSavedProjects;
class CRenderWindow;
class QKeyEvent;
class CTexture;

// The single OpenGL drawing surface: it owns the document and every
// renderer, draws each frame and routes input to the current tool.
class CRenderArea : public QGLWidget
{
    Q_OBJECT

public:
    explicit CRenderArea(const QGLFormat& format, CRenderWindow* window = nullptr, QWidget* parent = nullptr);
    ~CRenderArea() override;

    static CRenderArea* renderArea;

    CRenderWindow* getRenderWindow() const { return renderWindow; }

    // The canvas has no key handlers of its own: the main window and the
    // widgets that pass keys on hand every key press and release here.
    void dokeyDown(QKeyEvent* event);
    void dokeyUp(QKeyEvent* event);
    // The document (owned) and its current object list.
    CDrawn* getDrawn() const { return drawn; }
    void setDrawn(CDrawn* document);
    CFrame* getKeyFrame() const;

    // Renderers: the registered tools and every renderer (tools plus the
    // work-only ones), in registration order; the canvas owns them all.
    void registerMeshRender(C2DMeshRender* renderer, bool isTool);
    C2DMeshRender* getMeshRenderByKind(int kind) const;
    CDummyMeshRender* getDummyMeshRender() const { return dummyMeshRender; }

    // View transform: screen = document * scale + offset.
    C2DVertex wtos(C2DVertex* v) const;
    C2DVertex wtos(float x, float y) const;
    C2DVertex stow(float x, float y) const;

    // Selection store.
    bool isMeshInSelection(C2DMesh* object) const;
    void addVertexToSelection(C2DVertex* v, bool repaint);
    void removeVertexFromSelection(C2DVertex* v, bool repaint);
    bool addMeshToSelection(C2DMesh* object, bool repaint, bool withHandles, bool withBrushes);
    void removeMeshFromSelection(C2DMesh* object, bool repaint);

    // Unlinks a vertex pointer from every group, every object of the current
    // frame and the selection; never reads through v.
    void removeVertexFromMeshesAndGroups(C2DVertex* v);
    void deleteObject(C2DMesh* object, bool repaint);
    void refresh(bool full);

    // Appends one deep copy of every source object to target, in source
    // order: brush links re-made among the copies, and each handle object
    // replaced by the handle its owner's copy made. Handles made for
    // vertices whose source handle is not among the sources are appended
    // after them, so that every new object is held by the target.
    void duplicateObjectsFromTo(const std::vector<C2DMesh*>& source, std::vector<C2DMesh*>& target,
                                bool compress);

    CDrawn* drawn = nullptr;
    float offsetX = 0;
    float offsetY = 0;
    float scale = 1;
    bool isExporting = false;
    bool isRecordingFrozenTextures = false;
    bool isEditMode = false;
    C2DMesh* selectionStore = nullptr;
    C2DMeshRender* currentMeshRender = nullptr;
    std::vector<C2DMeshRender*> meshRenders;
    std::vector<C2DMeshRender*> workMeshRenders;
    CDummyMeshRender* dummyMeshRender = nullptr;
    CCubicMeshRender* cubicMeshRender = nullptr;
    CLastSavedProjects* lastSavedProjects = nullptr;

private:
    CRenderWindow* renderWindow = nullptr;
};
