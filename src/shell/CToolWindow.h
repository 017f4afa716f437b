#pragma once

#include <QFrame>
#include <utility>
#include <vector>

class C2DMeshRender;
class CRenderWindow;
class QPushButton;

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

    // The column's button of a tool; the button is checkable and shows
    // checked while its tool is the current one.
    void addToolButton(C2DMeshRender* tool, QPushButton* button);
    QPushButton* buttonOf(const C2DMeshRender* tool) const;
    // Checks the button of the tool and unchecks every other (none is
    // checked for a tool without button).
    void markTool(const C2DMeshRender* tool);

private:
    CRenderWindow* window = nullptr;
    std::vector<std::pair<C2DMeshRender*, QPushButton*>> toolButtons;
};
