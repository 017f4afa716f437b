#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// Busy indicator: a row of up to four dots that grows by one dot every
// 200 ms and starts again.
class CWaitingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CWaitingWidget(QWidget* parent = nullptr);

    static constexpr int StepIntervalMs = 200;

    const QColor& getColor() const { return color; }
    void setColor(const QColor& value) { color = value; }

    int getStep() const { return step; }
    int getDotCount() const { return dotCount; }

    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onTimer();

private:
    QColor color;
    QTimer timer;
    int dotCount = 4;
    int step = 0;
};
