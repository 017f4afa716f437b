#pragma once

#include <QColor>
#include <QGLWidget>
#include <QString>

#include "document/CResolution.h"

class CLastSavedProjects;
class CRenderWindow;
class QKeyEvent;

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

    // View.
    void centerDrawn();
    void setZoomInOrOut(float zoom, bool atMousePosition);
    void refresh(bool full);
    void draw();

    // Selection.
    void clearSelection();
    void createGroupWithSelectedPoints(bool lock);

    // Tools: makes the initial tool current once every tool is registered.
    void loadInitialMeshRender();

    // Document commands. saveDrawn and saveAsDrawn are true only when the
    // document was written; rollbackDrawn is true when a snapshot was
    // restored.
    void newDrawn(CResolution resolution, QColor background);
    bool saveDrawn();
    bool saveAsDrawn();
    void commitDrawn();
    bool rollbackDrawn();
    bool hasUnsavedChanges() const;

    float scale = 1;
    bool isEditMode = false;
    CLastSavedProjects* lastSavedProjects = nullptr;

public slots:
    void loadDrawn();
    void loadDrawn(QString filename);

private:
    CRenderWindow* renderWindow = nullptr;
};
