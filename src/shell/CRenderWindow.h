#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class C2DMesh;
class CGroupsWidget;
class CRenderArea;
class CTimelinePanel;
class QSpinBox;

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

    // Status bar: a message shown for timeout ms (0: until replaced), or
    // one of the tool hints by number (nothing when it already shows).
    void setStatusMessage(QString text, int timeout, bool repaint);
    void setStatusMessage(int id);
    QString getStatusMessage() const { return statusMessage; }

    // Playback drives the frames through playTimer.
    bool isPlaying() const { return playTimer.isActive(); }
    int getPlayerInterval() const { return playTimer.interval(); }

    // The zoom read-out, in percent of the canvas scale.
    QSpinBox* getZoomSpin() const { return zoomSpin; }

    // One tool button per registered tool: every tool makes its settings
    // panel, the panels join the groups panel's stack, and the initial tool
    // becomes current.
    void loadAllMeshRendersToolButtons();

    // Pointer and status bar (the canvas calls these on every move).
    bool isAltDown() const;
    void restoreMessage();
    void updateMouseSatusBar(int x, int y);
    QString getMouseStatusText() const { return mouseStatusText; }

    // Documents and animation controls after a document changed.
    void updateRecentFilesMenu();
    void resetAnimationUI();
    void updateAnimationUI();
    // True when no settings file existed when the window was built.
    bool isFirstTimeUsingVelumina() const { return firstTimeUsingVelumina; }

    QTimer playTimer;

    // True while Control (Command on macOS) and Shift are held.
    bool isCtrlDown = false;
    bool isShiftDown = false;

public slots:
    // Opens lesson row index in the lessons window.
    void showLesson(int index, bool showModal);

private:
    QString mouseStatusText;
    static bool NoSettingsFileYet();
    bool firstTimeUsingVelumina = NoSettingsFileYet();
    CRenderArea* renderArea = nullptr;
    CGroupsWidget* groupsWidget = nullptr;
    CTimelinePanel* timelinePanel = nullptr;
    QSpinBox* zoomSpin = nullptr;
    QString statusMessage;
    int currentHintId = -1;
};
