/*
 * Holds the pixel sizes from which the main window is laid out, reached through one static
 * pointer, and beside them a static pointer to the GL functions. Both pointers start as null, so
 * an object must be constructed, or createInstance called, before the sizes are read. The setters
 * store a value as given and notify nobody, so a layout already computed has to be redone by its
 * owner.
 */
#pragma once

class QGLFunctions;

// Layout metrics of the main window, plus the GL function table shared by
// the painters and texture uploads.
class CGlobalDefinitions
{
public:
    CGlobalDefinitions();
    ~CGlobalDefinitions();

    static void createInstance();

    static CGlobalDefinitions* instance;
    // Static, so it can be set and read without an instance, and destroying the instance does not
    // reset it.
    static QGLFunctions* functions;

    int getToolsPanelWidth() const { return toolsPanelWidth; }
    void setToolsPanelWidth(int value) { toolsPanelWidth = value; }
    int getSpacement() const { return spacement; }
    void setSpacement(int value) { spacement = value; }
    int getPropertiesPanelsWidth() const { return propertiesPanelsWidth; }
    void setPropertiesPanelsWidth(int value) { propertiesPanelsWidth = value; }
    int getTopToolBarHeight() const { return topToolBarHeight; }
    void setTopToolBarHeight(int value) { topToolBarHeight = value; }
    int getWindowTitlePanelHeight() const { return windowTitlePanelHeight; }
    void setWindowTitlePanelHeight(int value) { windowTitlePanelHeight = value; }
    int getMenuBarHeight() const { return menuBarHeight; }
    void setMenuBarHeight(int value) { menuBarHeight = value; }
    int getStatusBarHeight() const { return statusBarHeight; }
    void setStatusBarHeight(int value) { statusBarHeight = value; }
    int getMargin() const { return margin; }
    void setMargin(int value) { margin = value; }
    int getTimelineHeight() const { return timelineHeight; }
    void setTimelineHeight(int value) { timelineHeight = value; }

private:
    // These defaults hold until a setter is called; nothing in the class loads or saves them.
    int toolsPanelWidth = 40;
    int spacement = 2;
    int propertiesPanelsWidth = 345;
    int topToolBarHeight = 40;
    int windowTitlePanelHeight = 0;
    int menuBarHeight = 0;
    int statusBarHeight = 25;
    int margin = 2;
    int timelineHeight = 100;
};
