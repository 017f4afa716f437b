#pragma once

#include <QWidget>

class C2DMesh;
class CGroupsWidget;
class CRenderArea;
class CTimelinePanel;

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

    CGroupsWidget* getGroupsWidget() const { return groupsWidget; }
    CTimelinePanel* getTimelinePanel() const { return timelinePanel; }

    // Stores the current frame into the keyframes, clamps `frame` into the
    // document's range, loads it and makes it current (CRenderWindow_frames.cpp).
    void goToFrame(qint64 frame, bool commit, bool refresh, bool moveAudio, bool scrub);

    // True while Control (Command on macOS) and Shift are held.
    bool isCtrlDown = false;
    bool isShiftDown = false;

private:
    CRenderArea* renderArea = nullptr;
    CGroupsWidget* groupsWidget = nullptr;
    CTimelinePanel* timelinePanel = nullptr;
};
