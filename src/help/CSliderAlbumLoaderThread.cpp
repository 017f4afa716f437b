/*
 * Builds an album on a worker thread while holding a mutex, then announces it by signal; getAlbum
 * takes the same mutex and returns null if the build has not begun.
 */
#include "help/CSliderAlbumLoaderThread.h"

#include "help/CSliderAlbum.h"

#include <QDebug>
#include <QMutexLocker>

CSliderAlbumLoaderThread::CSliderAlbumLoaderThread(QString path)
    : path(std::move(path))
{
    // A queued signal between threads can carry the pointer only if its type is registered.
    qRegisterMetaType<CSliderAlbum*>("CSliderAlbum*");
    // Deleted on the thread that made it, once `run` has returned.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

CSliderAlbumLoaderThread::~CSliderAlbumLoaderThread()
{
    wait();
}

void CSliderAlbumLoaderThread::load()
{
    start(QThread::InheritPriority);
}

CSliderAlbum* CSliderAlbumLoaderThread::getAlbum()
{
    QMutexLocker locker(&mutex);
    return album;
}

void CSliderAlbumLoaderThread::run()
{
    {
        QMutexLocker locker(&mutex);
        album = new CSliderAlbum;
        album->load(path);
    }
    emit onAlbumLoaded(album);
    qDebug("CSliderAlbumLoaderThread ended");
}
