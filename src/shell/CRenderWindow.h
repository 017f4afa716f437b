#pragma once

#include <QWidget>

class C2DMesh;
class CRenderArea;

// The program's single main window, reached everywhere through instance.
class CRenderWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CRenderWindow(QWidget* parent = nullptr);
    ~CRenderWindow() override;

    static CRenderWindow* instance;

    CRenderArea* getRenderArea() const { return renderArea; }
    void setRenderArea(CRenderArea* area) { renderArea = area; }

    // Applies the object's fill colour to the pen colours of its vertices.
    void applySettingsToObject(C2DMesh* object);

    // True while Control (Command on macOS) and Shift are held.
    bool isCtrlDown = false;
    bool isShiftDown = false;

private:
    CRenderArea* renderArea = nullptr;
};
