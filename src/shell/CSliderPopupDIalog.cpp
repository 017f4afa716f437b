/*
 * Puts a second slider on screen for a source CSlider and writes its moves back to it. The
 * constructor copies range, value and caption from the source before it connects any signal;
 * afterwards each value change goes to the source and the caption is rebuilt. The popup slider's
 * signals also drive closeTimer, whose timeout deletes the popup. A null source is allowed: the
 * popup then has no caption and changes nothing.
 */
#include "shell/CSliderPopupDIalog.h"

#include <QKeyEvent>
#include <QPointer>

#include "canvas/CRenderArea.h"
#include "shell/CSlider.h"
#include "ui_CSliderPopupDIalog.h"

CSliderPopupDIalog* CSliderPopupDIalog::Instance = nullptr;

CSliderPopupDIalog::CSliderPopupDIalog(CSlider* sourceSlider, QWidget* parent)
    : QDialog(parent), source(sourceSlider)
{
    if (Instance) {
        // The old popup dies later, from the event loop, when Instance already names the new one;
        // the check in the destructor keeps it from clearing that.
        Instance->deleteLater();
        Instance = nullptr;
    }
    Instance = this;

    setWindowFlags(windowFlags() | Qt::WindowStaysOnBottomHint | Qt::FramelessWindowHint);

    ui = new Ui_CSliderPopupDIalog();
    ui->setupUi(this);
    CSlider* slider = ui->slider;
    slider->setOrientation(Qt::Horizontal);
    if (source) {
        slider->setMinimum(source->minimum());
        slider->setMaximum(source->maximum());
        slider->setValue(source->value());
    }
    slider->setMaximumHeight(80);
    slider->setIsLineEditable(false);
    ui->label->setTextFormat(Qt::RichText);

    updateCaption(source);
    slider->setFocus(Qt::OtherFocusReason);

    // Must follow updateCaption(), which reads the legend that is emptied here.
    if (source)
        source->setLegend(QString(""), false);

    // The source may be deleted with its panel while the popup is open.
    QPointer<CSlider> watchedSource(source);
    connect(slider, &QSlider::valueChanged, this, [this, watchedSource](int v) {
        if (!watchedSource)
            return;
        // Goes out before setValue() so it carries the old value: with the source at 40 and a move
        // to 55, listeners get 40 first.
        emit watchedSource->onBeforeMakingChanges(watchedSource->value());
        watchedSource->setValue(v);
        updateCaption(watchedSource);
    });
    connect(slider, &CSlider::onEnter, this, &CSliderPopupDIalog::restartCloseTimer);
    connect(slider, &CSlider::onDoingChanges, this, &CSliderPopupDIalog::restartCloseTimer);
    connect(slider, &CSlider::onAfterMakingChanges, this, &CSliderPopupDIalog::restartCloseTimer);
    connect(slider, &CSlider::onStartMakingChanges, &closeTimer, &QTimer::stop);
    connect(&closeTimer, &QTimer::timeout, this, &QObject::deleteLater);

    if (QWidget* canvas = parentWidget()) {
        resize(canvas->width(), 50);
        const QRect area = canvas->geometry();
        const QPoint global = canvas->mapToGlobal(QPoint(area.left(), area.bottom()));
        move(global.x() - 40, global.y() - 50);
    }
}

CSliderPopupDIalog::~CSliderPopupDIalog()
{
    if (Instance == this)
        Instance = nullptr;
    delete ui;
}

void CSliderPopupDIalog::updateCaption(CSlider* slider)
{
    if (!slider)
        return;
    ui->label->setText("<b>" + slider->toolTip() + "</b> : " + slider->getLegend());
}

void CSliderPopupDIalog::restartCloseTimer()
{
    closeTimer.stop();
    closeTimer.start(CloseDelayMs);
}

void CSliderPopupDIalog::keyPressEvent(QKeyEvent* event)
{
    // Keys the slider accepts, such as the arrows, do not arrive here. The dialog handles the rest
    // first, so Escape hides the popup before the canvas gets the key.
    QDialog::keyPressEvent(event);
    if (CRenderArea::renderArea)
        CRenderArea::renderArea->dokeyDown(event);
}

void CSliderPopupDIalog::keyReleaseEvent(QKeyEvent* event)
{
    QDialog::keyReleaseEvent(event);
    if (CRenderArea::renderArea)
        CRenderArea::renderArea->dokeyUp(event);
}
