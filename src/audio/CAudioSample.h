#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

// One audio file decoded completely, when the sample is made, into
// interleaved 32-bit float stereo frames at the requested rate. The document
// owns at most one; the waveform row, the audio device and the video export
// read it.
//
// Two threads use a sample: the user interface thread for everything but
// onAudioNeeded, which the audio device's thread calls. The mutex guards the
// position, the play flags and the scrubbing preview; the data changes only
// while the sample is not registered with a device or under the mutex.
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
    // delay still to be waited. With scrub set and the sample stopped, a
    // short preview at the new position is played when the audio device
    // allows scrubbing.
    void setCurrentPositionInSeconds(float seconds, bool scrub);
    float getCurrentPositionInSeconds();

    bool getIsPlaying();
    bool getIsEnded();
    bool getIsLoop();
    void setIsLoop(bool value);
    // Stored only; the device's master volume scales the output.
    float getVolume() const { return volume; }
    void setVolume(float value) { volume = value; }

    // Rewinds to the start without changing the play state.
    void reset();

    // Fills length bytes of the output with the audio at the play position
    // and moves it on. Called on the audio device's thread; allocates
    // nothing. Past the end of the data the output is silence and the
    // position stays where it is.
    void onAudioNeeded(char* output, int length);

    // Converts the data from the decode rate to newRate; the duration
    // stays. The caller stops playback first. False leaves the data as it
    // was.
    bool resampleTo(int newRate);

    // Converts the frames [startFrame, stopFrame) (all of them when either
    // is negative) to signed integer PCM of outBits (32, otherwise 16) bits
    // with outChannels channels at outRate into out. False leaves out
    // untouched.
    bool copy(QByteArray& out, int outRate, int outChannels, int outBits, long long startFrame,
              long long stopFrame);

public slots:
    void play(float startPos);
    void play() { play(0.0f); }
    void stop();

private:
    // The byte offset of a time at the sample's rate, whole frames, kept
    // inside the range of the 32-bit position.
    int bytePositionOf(float seconds) const;

    QByteArray data;
    bool previewActive = true;
    int previewBytesLeft = 10;
    int previewOffset = 0;
    bool isError = false;
    int decodeRate = 0;
    float volume = 1.0f;
    QMutex mutex;
    bool loop = false;
    bool ended = false;
    bool playing = false;
    int position = 0;
    QString fileName;
    int sampleRate = 0;
    qint16 sampleSize = 0;
    qint16 channelCount = 0;
    double duration = 0.0;
};

// The three bytes at the pointer as a big-endian signed 24-bit value.
qint32 interpret24bitAsInt32(unsigned char* bytes);
