/*
 * Lays out a strip of easing buttons and writes the chosen one to a keyframe marker. The
 * constructor keeps a frame number instead of a marker, so onButtonPressed looks the marker up
 * afresh in the current document and tolerates its having gone. A button's place in the list is
 * the value stored, so the order of the table fixes what each number means. A successful press and
 * a loss of focus both end in close(), whose closeEvent schedules the deletion.
 */
#include "timeline/CInterpolationTypeWidget.h"

#include <QCloseEvent>
#include <QPushButton>

#include "document/CDrawn.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

CInterpolationTypeWidget::CInterpolationTypeWidget(QPoint position, long long frame, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), position(position), frame(frame)
{
    setFocusPolicy(Qt::StrongFocus);
    const struct {
        const char* icon;
        const char* tip;
    } kinds[] = {
        {":images/linearIcon.png", QT_TR_NOOP("Linear")},
        {":images/easeInIcon.png", QT_TR_NOOP("Ease In")},
        {":images/easeOutIcon.png", QT_TR_NOOP("Ease Out")},
        {":images/easeInEaseOutIcon.png", QT_TR_NOOP("Ease In/Out")},
    };
    for (const auto& kind : kinds) {
        auto* button = new QPushButton(this);
        // Pressing a button keeps the focus on the popup, which closes only
        // when the focus goes elsewhere.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(QIcon(kind.icon));
        button->setToolTip(tr(kind.tip));
        buttons.append(button);
    }
    setGeometry(position.x(), position.y(), 100, 30);
    // With a width of 100 and four buttons, w is 25, so they start at 0, 25, 50 and 75.
    const int w = width() / buttons.size();
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setGeometry(i * w, 1, w, height() - 2);
        connect(buttons[i], &QPushButton::pressed, this, &CInterpolationTypeWidget::onButtonPressed);
    }
}

void CInterpolationTypeWidget::onButtonPressed()
{
    CDrawn* drawn = CTimelinePanel::CurrentDocument();
    CKeyFrame* marker = drawn ? drawn->getKeyframesByFrameIndex(quint64(frame)) : nullptr;
    if (!marker)
        return;
    // Called directly instead of through a signal, sender() is null, the index is -1 and the
    // marker stays as it was.
    const int index = buttons.indexOf(qobject_cast<QPushButton*>(sender()));
    if (index < 0)
        return;
    marker->interpolationType = index;
    if (CRenderWindow::instance && CRenderWindow::instance->getTimelinePanel())
        CRenderWindow::instance->getTimelinePanel()->getTimeline()->update();
    close();
}

void CInterpolationTypeWidget::focusOutEvent(QFocusEvent* event)
{
    QDialog::focusOutEvent(event);
    close();
}

void CInterpolationTypeWidget::closeEvent(QCloseEvent* event)
{
    // Deletion is deferred because close() can run inside a child button's pressed signal, and
    // that button must outlive the call.
    deleteLater();
    QDialog::closeEvent(event);
}
