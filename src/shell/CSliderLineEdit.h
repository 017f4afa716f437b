#pragma once

#include <QLineEdit>

class QLabel;

// The number field that opens over a CSlider so an exact value can be typed.
// It hides itself on Escape, Return or Enter; losing the focus hands the
// text in through onLeave().
class CSliderLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CSliderLineEdit(QWidget* parent = nullptr);

    using QLineEdit::setText;
    // Shows x with two decimals.
    void setText(double x);
    // Like setText(double) without signals, but only while the field is
    // hidden: an open field keeps what the user is typing.
    void silentSetText(double x);
    // A bold unit text at the right end of the field.
    void setSuffix(QString suffix);

    QLabel* getSuffixLabel() const { return suffixLabel; }

signals:
    void onLeave();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSuffixLabel();

    QLabel* suffixLabel = nullptr;
};
