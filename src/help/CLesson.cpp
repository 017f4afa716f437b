/*
 * Keeps a list of picture files and the index of the one on show, which paintEvent() draws. The
 * stepping methods only move the index within the list and ask for a repaint; the timer started by
 * play() steps through next() and keeps running at the last frame until stop().
 */
#include "help/CLesson.h"

#include <QDir>
#include <QPainter>

CLesson::CLesson(QWidget* parent)
    : QWidget(parent)
{
    connect(&timer, &QTimer::timeout, this, &CLesson::onTimeout);
}

void CLesson::loadFromFolder(const QString& folder)
{
    frameFiles.clear();
    frameAnnotations.clear();
    // Forces a parse at the next paint, as the new folder's frame 0 may follow the old one's.
    loadedFrame = -1;
    currentFrame = 0;
    QDir dir(folder);
    if (!folder.isEmpty() && dir.exists()) {
        const QStringList names = dir.entryList({QStringLiteral("*.svg")},
                                                QDir::Files | QDir::NoSymLinks,
                                                QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) {
            frameFiles.append(dir.absolutePath() + QLatin1Char('/') + name);
            frameAnnotations.emplace_back();
        }
    }
    update();
}

CLessonFrames* CLesson::getFrameAnnotations(int index)
{
    if (index < 0 || size_t(index) >= frameAnnotations.size())
        return nullptr;
    // The pointer holds until the next loadFromFolder(), which clears the vector.
    return &frameAnnotations[size_t(index)];
}

void CLesson::next()
{
    if (currentFrame + 1 < frameFiles.size())
        ++currentFrame;
    update();
}

void CLesson::prior()
{
    if (currentFrame > 0)
        --currentFrame;
    update();
}

void CLesson::reset()
{
    currentFrame = 0;
    update();
}

void CLesson::play()
{
    // A step every 43 ms is about 23 frames per second.
    timer.start(43);
}

void CLesson::stop()
{
    timer.stop();
}

void CLesson::onTimeout()
{
    next();
}

void CLesson::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (currentFrame < frameFiles.size()) {
        if (currentFrame != loadedFrame) {
            renderer.load(frameFiles.at(int(currentFrame)));
            loadedFrame = currentFrame;
        }
        renderer.render(&painter, QRectF(0, 0, width(), height()));
    } else {
        painter.fillRect(0, 0, width(), height(), Qt::black);
    }
}
