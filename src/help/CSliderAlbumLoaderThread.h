#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

class CSliderAlbum;

// Reads one slide album on its own thread. `onAlbumLoaded` is emitted once,
// from that thread, with the album read (empty when the file could not be
// read); the receiver owns the album from then on. The loader deletes
// itself when its thread has finished.
class CSliderAlbumLoaderThread : public QThread
{
    Q_OBJECT

public:
    explicit CSliderAlbumLoaderThread(QString path);
    ~CSliderAlbumLoaderThread() override;

    // Starts reading, at the priority of the calling thread.
    void load();
    // The album once read (blocks while it is being built).
    CSliderAlbum* getAlbum();

signals:
    void onAlbumLoaded(CSliderAlbum* album);

protected:
    void run() override;

private:
    QString path;
    QMutex mutex;
    CSliderAlbum* album = nullptr;
};
