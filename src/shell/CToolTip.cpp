#include "shell/CToolTip.h"

#include <QFontMetrics>
#include <QLabel>

CToolTip* CToolTip::instance = nullptr;

CToolTip::CToolTip(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowDoesNotAcceptFocus),
      lastPosition(0, 0)
{
    if (!instance)
        instance = this;
    setObjectName("CToolTip");
    // Let the style sheet paint the tip's background.
    setAttribute(Qt::WA_StyledBackground, true);

    textLabel = new QLabel(QString(), this);
    textLabel->setGeometry(5, 5, 140, 20);
    textLabel->setObjectName("CToolTipText");

    connect(&timer, &QTimer::timeout, this, &CToolTip::onTimerTimeout);
}

// The tip lives as long as the program; the pointer is deliberately left as
// it is, like the other long-lived singletons of the shell.
CToolTip::~CToolTip() = default;

void CToolTip::ShowToolTip(QPoint position, QString text)
{
    if (!instance)
        new CToolTip(nullptr);
    CToolTip* tip = instance;

    tip->textLabel->setText(text);
    const int textWidth = QFontMetrics(tip->font()).horizontalAdvance(text);

    if (tip->isHidden()) {
        tip->setGeometry(position.x(), position.y(), textWidth + 30, 30);
        tip->textLabel->setGeometry(5, 5, textWidth + 20, 20);
        tip->show();
        tip->timer.stop();
    } else if (position != tip->lastPosition) {
        tip->setGeometry(position.x(), position.y(), textWidth + 30, 30);
        tip->textLabel->setGeometry(5, 5, textWidth + 20, 20);
    }

    tip->lastPosition = position;
    tip->timer.start(HideDelayMs);
}

void CToolTip::onTimerTimeout()
{
    timer.stop();
    hide();
}
