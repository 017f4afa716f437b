#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

// One audio file decoded completely, when the sample is made, into
// interleaved 32-bit float stereo frames at the requested rate. The document
// owns at most one; the waveform row and the audio device read it.
class CAudioSample : public QObject
{
    Q_OBJECT

public:
    CAudioSample(QString fileName, int decodeRate);
    ~CAudioSample() override = default;

    // Decodes the file into the PCM data; true on success.
    bool load();
    bool error() const { return isError; }

    QString getFilename() const { return fileName; }
    int getSampleRate() const { return sampleRate; }
    int getChannelCount() const { return channelCount; }
    int getSampleSizeInBits() const { return sampleSize; }
    int getSampleSizeInBytes() const;
    double getDurationInSeconds();
    const QByteArray& getData() const { return data; }

    // The play position, a byte offset into the data; negative values are a
    // delay still to be waited.
    void setCurrentPositionInSeconds(float seconds, bool scrub);
    float getCurrentPositionInSeconds();

private:
    QByteArray data;
    bool isError = false;
    int decodeRate = 0;
    QMutex mutex;
    QString fileName;
    int position = 0;
    int sampleRate = 0;
    qint16 sampleSize = 0;
    qint16 channelCount = 0;
    double duration = 0.0;
};
