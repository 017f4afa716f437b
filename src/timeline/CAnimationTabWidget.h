#pragma once

#include <QWidget>

class CHoverPushButtons;
class CSpinBox;
class CToolBox;
class QAction;
class QPushButton;
class QScrollArea;

// The Animation page of the right-hand tab area: the document's first
// frame, last frame and frame rate, the player with synchronised playback,
// and buttons for the main window's frame-range and visibility commands.
// While the pointer rests on a range or visibility button the frame ruler
// previews the frames the command would touch. It keeps no animation state
// of its own.
class CAnimationTabWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CAnimationTabWidget(QWidget* parent = nullptr);
    ~CAnimationTabWidget() override;

    static CAnimationTabWidget* Instance;

    CSpinBox* getFrameStartSpinBox() const { return frameStartSpinBox; }
    CSpinBox* getFrameStopSpinBox() const { return frameStopSpinBox; }
    CSpinBox* getFrameRateSpinBox() const { return frameRateSpinBox; }
    QPushButton* getSyncToFpsButton() const { return syncToFpsButton; }
    CToolBox* getToolBox() const { return toolBox; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onFrameStartChanged(int value);
    void onFrameStopChanged(int value);
    void onFrameRateChanged(int value);
    void onPlayButtonClick(bool);
    void onStopButtonClick(bool);
    void onRewindButtonClick(bool);
    void onSyncToFpsButton(bool checked);
    void onMarkCopyInButtonClick(bool);
    void onMarkCopyOutButtonClick(bool);
    void onCopyInAndOutToCurrentButtonClick(bool);
    void onReverseCopyInAndOutToCurrentButtonClick(bool);
    void onMoveInAndOutToCurrentButtonClick(bool);
    void onInterpolateToCurrentButtonClick(bool);
    void onStretchInterpolateToCurrentButtonClick(bool);
    void onBtnInvalidadeCurrentFrameToBackClick(bool);
    void onBtnFixCurrentFrameToBack(bool);
    void onBtnFixCurrentFrameToCurrent(bool);
    void onBtnInvalidateCurrentFrame(bool);
    void onBtnFixCurrentFrameToFront(bool);
    void onBtnInvalidadeCurrentFrameToFront(bool);
    void btnMoveCopyOrReverseToCurrentEnter();
    void btnMoveCopyOrReverseToCurrentLeave();
    void btnInterpolateToCurrentEnter();
    void onBtnInvalidadeCurrentFrameToBackEnter();
    void onBtnInvalidadeCurrentFrameToBackLeave();
    void onBtnFixCurrentFrameToBackEnter();
    void onBtnFixCurrentFrameToBackLeave();
    void onBtnFixCurrentFrameToCurrentEnter();
    void onBtnFixCurrentFrameToCurrentLeave();
    void onBtnInvalidateCurrentFrameEnter();
    void onBtnInvalidateCurrentFrameLeave();
    void onBtnFixCurrentFrameToFrontEnter();
    void onBtnFixCurrentFrameToFrontLeave();
    void onBtnInvalidadeCurrentFrameToFrontEnter();
    void onBtnInvalidadeCurrentFrameToFrontLeave();

private:
    // A 30 x 30 command button at position 0..5 of a page's row, with its
    // tip from a main-window action; the first of a row is rounded on the
    // left, the last on the right.
    CHoverPushButtons* addButton(QWidget* page, int position, int count, const char* icon, QAction* tipFrom);
    // Sets the ruler's previewed command.
    void preview(int action);

    QScrollArea* scrollArea = nullptr;
    CToolBox* toolBox = nullptr;
    CSpinBox* frameStartSpinBox = nullptr;
    CSpinBox* frameStopSpinBox = nullptr;
    CSpinBox* frameRateSpinBox = nullptr;
    QPushButton* syncToFpsButton = nullptr;
    CHoverPushButtons* invalidateToBackButton = nullptr;
    CHoverPushButtons* fixToBackButton = nullptr;
    CHoverPushButtons* fixToCurrentButton = nullptr;
    CHoverPushButtons* invalidateCurrentButton = nullptr;
    CHoverPushButtons* fixToFrontButton = nullptr;
    CHoverPushButtons* invalidateToFrontButton = nullptr;
};
