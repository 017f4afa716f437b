#pragma once

#include <QWidget>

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

    // True while Control (Command on macOS) and Shift are held.
    bool isCtrlDown = false;
    bool isShiftDown = false;

private:
    CRenderArea* renderArea = nullptr;
};
