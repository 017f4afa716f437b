#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <SDL_audio.h>

#include <vector>

class CAudioSample;

// The program's one audio output: a playback device in 32-bit float stereo
// at the rate of the audio settings, fed by data_callback from the samples
// registered with addSample (not owned). It also lists the system's playback
// devices by name, holds the master volume and the mute state, and the flag
// that lets samples play scrubbing previews.
//
// The "enumeration context" is one reference on the SDL audio subsystem,
// taken by the constructor and given back by the destructor (or as soon as
// opening fails); GetDeviceList takes and returns a reference of its own.
//
// Threads: data_callback runs on SDL's audio thread and takes the device
// mutex, then each sample's mutex. The user interface thread takes the
// device mutex only for the list, volume and mute, never while it holds a
// sample's mutex; the scrubbing flag has a mutex of its own, never held
// together with the device mutex.
class CAudioDevice : public QObject
{
    Q_OBJECT

public:
    // deviceIndex is a position in GetDeviceList() (negative for none). The
    // object is usable (list, flags, volume) even when no device opened.
    CAudioDevice(int deviceIndex, int sampleRate);
    ~CAudioDevice() override;

    // The device constructed last; null once it is deleted.
    static CAudioDevice* Device;

    // Index -> name of every playback device, in the system's order.
    static QHash<int, QString> GetDeviceList();
    // The smallest index whose name equals name exactly; -1 when none does
    // (and so for an empty name).
    static int GetDeviceIdFromName(QString name);

    // When addSample or removeSample returns, no callback is inside the
    // sample: removal must precede the sample's deletion.
    void addSample(CAudioSample* sample);
    void removeSample(CAudioSample* sample);
    std::vector<CAudioSample*> getSamples();

    // While muted the callback feeds no sample: silence, positions stay.
    void mute(bool value);
    bool isMuted();

    // Stores the value; a value that is not negative also becomes the
    // master gain, which scales the device's whole output after the samples
    // have filled it.
    void setVolume(float value);
    float getVolume();
    float getMasterVolume();

    bool getUseAudioScrubbing();
    void setUseAudioScrubbing(bool value);

    // True when the playback device was opened and started.
    bool isStarted() const { return started; }
    int getSampleRate() const { return sampleRate; }
    QString getDeviceName() const { return deviceName; }

    // Decodes a file at 48000 Hz and registers it; the caller owns the
    // sample and removes it before deleting it.
    CAudioSample* loadSample(QString fileName);

    // Mixes length bytes of signed 16-bit samples of second into first, in
    // place, each scaled by its volume; results beyond 16 bits are clipped.
    static void mixAudio(unsigned char* first, unsigned char* second, float firstVolume, float secondVolume,
                         int length);

private:
    friend void data_callback(void* userData, Uint8* stream, int length);

    bool scrubbingAllowed = false;
    bool started = false;
    float volume = 1.0f;
    bool muted = false;
    bool contextReady = false;
    SDL_AudioSpec deviceConfig;
    SDL_AudioDeviceID device = 0;
    QMutex deviceMutex;
    QMutex scrubbingMutex;
    int sampleRate = 0;
    std::vector<CAudioSample*> samples;
    float masterVolume = 1.0f;
    QString deviceName;
};

// The device's data callback: user data is the CAudioDevice, length the
// size of the output buffer in bytes (frames x 8). Every registered sample
// fills the whole buffer in turn, so a later sample replaces an earlier
// one's output; the master gain is applied last. Allocates nothing.
void data_callback(void* userData, Uint8* stream, int length);

// Maps a volume slider value in [0, 3] onto a logarithmic curve of the same
// range; values outside it give 0.
float volumeLogarithm(float x);
