#pragma once

#include <QStringList>
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

// Plays a lesson made of a folder of SVG pictures, one per step, each
// stretched over the whole widget. Frames are ordered by file name without
// regard to case; a frame's file is parsed when it comes on show.
class CLesson : public QWidget
{
    Q_OBJECT

public:
    explicit CLesson(QWidget* parent = nullptr);

    // Replaces the frames by the "*.svg" files of `folder` and shows the
    // first. A missing folder (or an empty name) gives no frames.
    void loadFromFolder(const QString& folder);
    void next();
    void prior();
    void reset();
    void play();
    void stop();
    int count() const { return frameFiles.size(); }
    qint64 getCurrentFrameIndex() const { return currentFrame; }
    QStringList getFrameFiles() const { return frameFiles; }

public slots:
    void onTimeout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer;
    QSvgRenderer renderer;
    qint64 loadedFrame = -1;
    qint64 currentFrame = 0;
    QStringList frameFiles;
};
