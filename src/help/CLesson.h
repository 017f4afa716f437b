#pragma once

#include <QStringList>
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "help/CLessonFrames.h"

// Plays a lesson made of a folder of SVG pictures, one per step, each
// stretched over the whole widget. Frames are ordered by file name without
// regard to case; a frame's file is parsed when it comes on show. Each frame
// has a list of annotations, empty when the folder is read; the pictures
// alone are drawn.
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
    // The annotations of a frame; null outside the frames.
    CLessonFrames* getFrameAnnotations(int index);

public slots:
    void onTimeout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CLessonFrames> frameAnnotations;
    QTimer timer;
    QSvgRenderer renderer;
    qint64 loadedFrame = -1;
    qint64 currentFrame = 0;
    QStringList frameFiles;
};
