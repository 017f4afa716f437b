#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>

class QPushButton;

// A small frameless popup of four buttons that sets the easing of one
// keyframe marker: linear, ease in, ease out, ease in/out. It closes (and
// deletes itself) when a button is pressed or when it loses the focus.
class CInterpolationTypeWidget : public QDialog
{
    Q_OBJECT

public:
    CInterpolationTypeWidget(QPoint position, long long frame, QWidget* parent = nullptr);

    long long getFrame() const { return frame; }
    const QList<QPushButton*>& getButtons() const { return buttons; }

public slots:
    void onButtonPressed();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPoint position;
    long long frame = 0;
    QList<QPushButton*> buttons;
};
