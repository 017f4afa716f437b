/*
 * Extends the standard slider with a jump to the clicked position, a legend shown as a tool tip,
 * and a text field for typing a value. A press records the value; the release compares against it
 * and either reports a finished change or, if nothing changed, opens the field over the slider.
 * Leaving the field leads to handInLineEdit(), which reports the typed number. isMakingChanges is
 * true from press to release and controls both the legend and onLeave.
 */
#include "shell/CSlider.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

#include "model/CMathFunctions.h"
#include "shell/CSliderLineEdit.h"
#include "shell/CToolTip.h"

CSlider::CSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    init();
}

CSlider::CSlider(QWidget* parent)
    : QSlider(parent)
{
    init();
}

void CSlider::init()
{
    isMakingChanges = false;
    valueAtPress = value();
    isIntegratedWithLineEdit = false;
    lineEditIntegrationFactor = 1.0;
    if (!lineEdit) {
        // The field is a child of the slider, so Qt deletes it together with the slider.
        lineEdit = new CSliderLineEdit(this);
        lineEdit->hide();
        connect(lineEdit, &CSliderLineEdit::onLeave, this, &CSlider::handInLineEdit);
    }
    isLineEditable = true;
}

void CSlider::setLegend(const QString& text, bool showNow)
{
    legend = text;
    if (showNow)
        showLegend();
}

void CSlider::showLegend()
{
    if (legend.isEmpty())
        return;
    CToolTip::ShowToolTip(mapToGlobal(QPoint(0, -LegendOffset)), legend);
}

void CSlider::silentSetValue(double x, bool alsoLineEdit)
{
    if (x != double(value())) {
        const QSignalBlocker blocker(this);
        setValue(CMathFunctions::truncToInt(x));
    }
    // A visible field is being edited by the user, so its text is not overwritten. A hidden one
    // receives x itself, fraction included, while the slider holds a whole number.
    if (alsoLineEdit && lineEdit->isHidden()) {
        const QSignalBlocker blocker(lineEdit);
        lineEdit->setText(x);
    }
}

void CSlider::jumpToPosition(const QPoint& position)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // A press on the handle itself moves nothing, so a plain click there leaves the value
    // unchanged and lets the release open the text field.
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (handle.contains(position))
        return;

    double length = 0;
    double half = 0;
    double p = 0;
    if (orientation() == Qt::Horizontal) {
        length = width();
        half = handle.width() * 0.5 + 0.5;
        p = position.x();
    } else {
        length = height();
        half = handle.height() * 0.5 + 0.5;
        p = height() - position.y();
    }

    // A slider no wider than its handle has no track to map onto.
    const double span = (length - half) - half;
    if (!(span > 0))
        return;

    if (p < half)
        p = std::trunc(half);
    else if (p > length - half)
        p = std::trunc(length - half);
    const double ratio = (p - half) / span;
    int newValue = CMathFunctions::truncToInt(ratio * (double(maximum()) - double(minimum())) + minimum());
    // Mirrors the value within the range: 30 on a slider from 0 to 200 becomes 170.
    if (invertedAppearance())
        newValue = maximum() + minimum() - newValue;
    setValue(newValue);
}

void CSlider::mousePressEvent(QMouseEvent* event)
{
    isMakingChanges = true;
    // Recorded before the jump, so a click that moves the handle counts as a change on release and
    // does not open the field.
    valueAtPress = value();
    emit onBeforeMakingChanges(valueAtPress);

    if (event->button() == Qt::LeftButton)
        jumpToPosition(event->pos());

    showLegend();
    QSlider::mousePressEvent(event);
    emit onStartMakingChanges();
}

void CSlider::mouseMoveEvent(QMouseEvent* event)
{
    QSlider::mouseMoveEvent(event);
    emit onDoingChanges();
    // sliderChange() shows the tip before the value signal reaches the
    // panel, so show it again once the panel has written the new legend.
    if (isMakingChanges)
        showLegend();
}

void CSlider::mouseReleaseEvent(QMouseEvent* event)
{
    isMakingChanges = false;

    // With line editing switched off, even an unchanged value ends the gesture with
    // onAfterMakingChanges.
    if (value() != valueAtPress || !isLineEditable) {
        emit onAfterMakingChanges();
    } else {
        if (isIntegratedWithLineEdit)
            lineEdit->setText(value() * lineEditIntegrationFactor);
        lineEdit->show();
        lineEdit->selectAll();
        lineEdit->setFocus(Qt::OtherFocusReason);
    }

    // The standard slider still ends its gesture: otherwise the handle stays
    // pressed, and a press that started a page-step repeat would keep
    // stepping after the button is up.
    QSlider::mouseReleaseEvent(event);
}

void CSlider::focusOutEvent(QFocusEvent*)
{
    if (!isMakingChanges)
        emit onLeave();
}

void CSlider::enterEvent(QEvent*)
{
    emit onEnter();
}

void CSlider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    lineEdit->setGeometry(0, 0, width(), height());
}

void CSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    if (change == SliderValueChange && isMakingChanges)
        showLegend();
}

void CSlider::handInLineEdit()
{
    // The field closes whatever it contains; text that is not a number leaves the slider's value
    // as it was.
    lineEdit->hide();

    bool ok = false;
    const double typed = lineEdit->text().trimmed().toDouble(&ok);
    // Infinite or NaN entries are treated as text that does not parse.
    if (!ok || !std::isfinite(typed))
        return;

    emit onStartMakingChanges();
    emit onValueEntendered(typed);
    emit onAfterMakingChanges();

    // Rounding comes before truncation, so a quotient of 28.9999 becomes 29 and not 28. Without
    // integration the slider does not move itself, and the typed value is only reported.
    if (isIntegratedWithLineEdit && lineEditIntegrationFactor != 0.0)
        setValue(CMathFunctions::truncToInt(std::round(typed / lineEditIntegrationFactor)));
}
