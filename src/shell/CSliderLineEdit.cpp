/*
 * Shows a number with two decimals and hides itself when editing ends. Every way of closing meets
 * in focusOutEvent(): the closing keys hide the field, which costs it the focus, and that leads to
 * onLeave().
 */
#include "shell/CSliderLineEdit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>

CSliderLineEdit::CSliderLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    suffixLabel = new QLabel(this);
    suffixLabel->hide();
    suffixLabel->setAlignment(Qt::AlignRight | Qt::AlignHCenter);
    suffixLabel->setStyleSheet("color: yellow;");
}

void CSliderLineEdit::setText(double x)
{
    QLineEdit::setText(QString::asprintf("%3.2f", x));
}

void CSliderLineEdit::silentSetText(double x)
{
    // isHidden() tells the field's own state, so a field that is open inside a closed panel still
    // keeps its text.
    if (!isHidden())
        return;
    const QSignalBlocker blocker(this);
    setText(x);
}

void CSliderLineEdit::setSuffix(QString suffix)
{
    suffixLabel->setText("<b>" + suffix + "</b>");
    placeSuffixLabel();
    suffixLabel->show();
}

void CSliderLineEdit::placeSuffixLabel()
{
    // The 30 pixels at the right end, 2 pixels from the top and bottom.
    suffixLabel->setGeometry(width() - 30, 2, 30, height() - 4);
}

void CSliderLineEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        hide();
}

void CSliderLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Hidden before the signal goes out, so a receiver of onLeave() can already use
    // silentSetText().
    hide();
    emit onLeave();
}

void CSliderLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeSuffixLabel();
}
