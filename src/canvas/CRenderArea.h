#pragma once

#include <QGLWidget>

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

private:
    CRenderWindow* renderWindow = nullptr;
};
