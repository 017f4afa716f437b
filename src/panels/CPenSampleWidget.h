#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// One row of the brush library: a preset's sample stroke with its name
// written over its right end.
class CPenSampleWidget : public QWidget
{
    Q_OBJECT

public:
    CPenSampleWidget(int width, int height, QString name, QImage sample, QWidget* parent = nullptr);

    QString getName() const { return name; }
    int getH() const { return h; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int w = 0;
    int h = 0;
    QString name;
    QImage sample;
};
