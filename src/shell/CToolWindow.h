#pragma once

#include <QFrame>

class CRenderWindow;

// The tool column on the left of the main window: one button per tool.
class CToolWindow : public QFrame
{
    Q_OBJECT

public:
    explicit CToolWindow(CRenderWindow* window);
    ~CToolWindow() override;

    CRenderWindow* getWindow() const { return window; }

    // Gives the fill colour of the selected objects to their pens.
    void applyDefaultSettings();

private:
    CRenderWindow* window = nullptr;
};
