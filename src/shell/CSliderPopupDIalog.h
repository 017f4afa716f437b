#pragma once

#include <QDialog>
#include <QTimer>

class CSlider;
class Ui_CSliderPopupDIalog;

// The single popup slider: a wide frameless strip over the bottom edge of
// the canvas that mirrors one CSlider. It closes itself 2000 ms after the
// pointer last entered its slider or the slider was last dragged or
// released; opening another popup deletes it. Keys it does not use go on to
// the canvas.
class CSliderPopupDIalog : public QDialog
{
    Q_OBJECT

public:
    CSliderPopupDIalog(CSlider* source, QWidget* parent = nullptr);
    ~CSliderPopupDIalog() override;

    // "<b>" tool tip "</b> : " legend of slider.
    void updateCaption(CSlider* slider);

    Ui_CSliderPopupDIalog* getUi() const { return ui; }
    CSlider* getSourceSlider() const { return source; }
    bool isCloseTimerActive() const { return closeTimer.isActive(); }

    static CSliderPopupDIalog* Instance;

    static constexpr int CloseDelayMs = 2000;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void restartCloseTimer();

    QTimer closeTimer;
    CSlider* source = nullptr;
    Ui_CSliderPopupDIalog* ui = nullptr;
};
