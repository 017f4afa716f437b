#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

// The program's own tool tip: one frameless window that shows a text next to
// a point and hides itself 700 ms after the last request.
class CToolTip : public QWidget
{
    Q_OBJECT

public:
    explicit CToolTip(QWidget* parent = nullptr);
    ~CToolTip() override;

    // Shows text with the tip's top-left corner at position (screen
    // coordinates) and restarts the hiding delay.
    static void ShowToolTip(QPoint position, QString text);

    static CToolTip* instance;

    static constexpr int HideDelayMs = 700;

private slots:
    void onTimerTimeout();

private:
    QPoint lastPosition;
    QTimer timer;
    QLabel* textLabel = nullptr;
};
