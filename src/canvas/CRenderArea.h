#pragma once

#include <QGLWidget>

class CRenderWindow;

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

private:
    CRenderWindow* renderWindow = nullptr;
};
