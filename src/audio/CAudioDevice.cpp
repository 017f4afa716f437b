/*
 * Plays audio samples through an SDL output device. The constructor opens and starts the device,
 * after which SDL calls data_callback on its own thread; that passes one float stereo buffer to
 * each registered sample in turn and applies the master gain. The sample list, mute flag and
 * volumes are shared with that thread and guarded by deviceMutex. Device points to the most
 * recently constructed object until that object is destroyed.
 */
#include "audio/CAudioDevice.h"

#include <QDebug>
#include <QMutexLocker>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/CAudioSample.h"

CAudioDevice* CAudioDevice::Device = nullptr;

namespace {

constexpr int Channels = 2;
constexpr int LoadSampleRate = 48000;

// One reference on SDL's audio subsystem; SDL counts them, so every
// successful call is balanced by releaseAudioSubsystem.
bool takeAudioSubsystem()
{
    SDL_SetMainReady();
    // SDL would turn SIGINT and SIGTERM into quit events that nothing here
    // reads; they end the program as they end any other.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void releaseAudioSubsystem()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

// Failure is not reported to the caller: the object exists but started stays false. contextReady
// records whether this object still holds a reference on the audio subsystem, so each path that
// gives it back early clears the flag and the destructor does not release it twice.
CAudioDevice::CAudioDevice(int deviceIndex, int rate)
{
    Device = this;
    std::memset(&deviceConfig, 0, sizeof(deviceConfig));

    if (!takeAudioSubsystem()) {
        qDebug("CAudioDevice::CAudioDevice() - Error while initiating playback audio context");
        return;
    }
    contextReady = true;

    // This return and the next two keep contextReady set, leaving the release to the destructor.
    if (deviceIndex < 0) {
        qDebug("CAudioDevice::CAudioDevice() - No playback device selected");
        return;
    }

    sampleRate = rate;
    const int count = SDL_GetNumAudioDevices(0);
    if (count < 0) {
        qDebug("CAudioDevice::CAudioDevice() - Error while initiating playback audio context");
        return;
    }
    if (deviceIndex >= count) {
        qDebug("CAudioDevice::CAudioDevice() - No playback device selected");
        return;
    }
    const char* name = SDL_GetAudioDeviceName(deviceIndex, 0);
    deviceName = QString::fromUtf8(name);

    deviceConfig.freq = rate;
    deviceConfig.format = AUDIO_F32SYS;
    deviceConfig.channels = Channels;
    deviceConfig.callback = data_callback;
    deviceConfig.userdata = this;

    // No changes allowed: SDL converts to what the hardware takes, so the
    // callback always sees 32-bit float stereo at the rate.
    SDL_AudioSpec obtained;
    // SDL takes a null name as a request for the default device, so a missing name is turned into
    // the failure value 0 instead, as is a rate of zero or less.
    device = rate > 0 && name ? SDL_OpenAudioDevice(name, 0, &deviceConfig, &obtained, 0) : 0;
    if (device == 0) {
        qDebug("CAudioDevice::CAudioDevice() Failed to open playback device");
        releaseAudioSubsystem();
        contextReady = false;
        return;
    }

    // SDL opens devices paused; the callback starts running from here, so the fields it reads must
    // be ready by now.
    SDL_PauseAudioDevice(device, 0);
    if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING) {
        qDebug("CAudioDevice::CAudioDevice() Failed to start playback device");
        SDL_CloseAudioDevice(device);
        device = 0;
        releaseAudioSubsystem();
        contextReady = false;
        return;
    }

    started = true;
    qDebug("CAudioDevice::CAudioDevice() - Starting device [%s] %d hz OK", deviceName.toUtf8().constData(), rate);
}

CAudioDevice::~CAudioDevice()
{
    // A newer device keeps its place.
    if (Device == this)
        Device = nullptr;
    if (started) {
        // Closing waits for the audio thread, so no callback outlives this.
        SDL_PauseAudioDevice(device, 1);
        SDL_CloseAudioDevice(device);
        device = 0;
        started = false;
    }
    if (contextReady)
        releaseAudioSubsystem();
}

QHash<int, QString> CAudioDevice::GetDeviceList()
{
    QHash<int, QString> list;
    if (!takeAudioSubsystem()) {
        qDebug("CAudioDevice::GetDeviceList() - Error while initiating audio context");
        return list;
    }
    const int count = SDL_GetNumAudioDevices(0);
    if (count < 0)
        qDebug("CAudioDevice::GetDeviceList() - Error while initiating audio context");
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 0))
            list.insert(i, QString::fromUtf8(name));
    releaseAudioSubsystem();
    return list;
}

// Returns the index that the constructor expects, or -1 when no device matches. QHash has no fixed
// order, so the lowest index is picked explicitly when devices share a name: matches at 3 and 1
// give 1.
int CAudioDevice::GetDeviceIdFromName(QString name)
{
    // No device has an empty name; the audio system is not touched for it.
    if (name.isEmpty())
        return -1;
    const QHash<int, QString> list = GetDeviceList();
    int found = -1;
    for (auto it = list.cbegin(); it != list.cend(); ++it)
        if (it.value() == name && (found < 0 || it.key() < found))
            found = it.key();
    return found;
}

void CAudioDevice::addSample(CAudioSample* sample)
{
    QMutexLocker locker(&deviceMutex);
    samples.push_back(sample);
}

// The callback holds the same mutex for its whole pass, so this waits for a running pass to
// finish, and later passes no longer reach the sample. Every duplicate entry goes too; an unknown
// pointer changes nothing.
void CAudioDevice::removeSample(CAudioSample* sample)
{
    QMutexLocker locker(&deviceMutex);
    samples.erase(std::remove(samples.begin(), samples.end(), sample), samples.end());
}

// Returns a copy of the list, so the caller can walk it without holding the mutex; the pointers
// still refer to the shared samples.
std::vector<CAudioSample*> CAudioDevice::getSamples()
{
    QMutexLocker locker(&deviceMutex);
    return samples;
}

void CAudioDevice::mute(bool value)
{
    QMutexLocker locker(&deviceMutex);
    muted = value;
}

bool CAudioDevice::isMuted()
{
    QMutexLocker locker(&deviceMutex);
    return muted;
}

// A negative value is stored in volume only, while masterVolume, the gain the callback applies,
// keeps its last non-negative value. Setting 0.8 and then -1 leaves getVolume() at -1 and playback
// at 0.8.
void CAudioDevice::setVolume(float value)
{
    QMutexLocker locker(&deviceMutex);
    volume = value;
    if (value >= 0.0f)
        masterVolume = value;
}

float CAudioDevice::getVolume()
{
    QMutexLocker locker(&deviceMutex);
    return volume;
}

float CAudioDevice::getMasterVolume()
{
    QMutexLocker locker(&deviceMutex);
    return masterVolume;
}

// Scrubbing has its own mutex, so reading or setting it does not wait for the callback to finish
// mixing.
bool CAudioDevice::getUseAudioScrubbing()
{
    QMutexLocker locker(&scrubbingMutex);
    return scrubbingAllowed;
}

void CAudioDevice::setUseAudioScrubbing(bool value)
{
    QMutexLocker locker(&scrubbingMutex);
    scrubbingAllowed = value;
}

// The sample is constructed before the mutex is taken, so that work does not hold up the audio
// callback.
CAudioSample* CAudioDevice::loadSample(QString fileName)
{
    auto* sample = new CAudioSample(std::move(fileName), LoadSampleRate);
    QMutexLocker locker(&deviceMutex);
    samples.push_back(sample);
    return sample;
}

// Mixes 16-bit samples in place: the result overwrites first, and second is only read. When both
// values have the same sign, part of their product is taken off so that loud passages bend towards
// the limit instead of clipping: 16384 and 16384 at volume 1 give 32768 - 8192 = 24576. Opposite
// signs are simply added.
void CAudioDevice::mixAudio(unsigned char* first, unsigned char* second, float firstVolume, float secondVolume,
                            int length)
{
    if (!first || !second)
        return;
    // Scaled values are kept well inside 64 bits so the product below
    // cannot overflow, whatever the volumes.
    auto scaled = [](qint16 value, float volume) -> qint64 {
        const double product = double(value) * double(volume);
        if (!std::isfinite(product))
            return 0;
        return qint64(std::max(-1.0e9, std::min(1.0e9, product)));
    };
    // length is in bytes; an odd last byte is left as it was, so a length of 7 mixes three values.
    for (int i = 0; i + 1 < length; i += 2) {
        qint16 firstValue = 0;
        qint16 secondValue = 0;
        std::memcpy(&firstValue, first + i, 2);
        std::memcpy(&secondValue, second + i, 2);
        const qint64 a = scaled(firstValue, firstVolume);
        const qint64 b = scaled(secondValue, secondVolume);
        qint64 mixed = a + b;
        if (a > 0 && b > 0)
            mixed = a + b - a * b / 32767;
        else if (a < 0 && b < 0)
            mixed = a + b + a * b / 32768;
        // Volumes above 1 can push the mix beyond 16 bits, so it is clamped before narrowing,
        // which would otherwise wrap it around.
        const qint16 stored = qint16(std::max<qint64>(-32768, std::min<qint64>(32767, mixed)));
        std::memcpy(first + i, &stored, 2);
    }
}

// Runs on SDL's audio thread. It holds deviceMutex throughout, so code that takes that mutex
// elsewhere should keep it briefly or playback may stall.
void data_callback(void* userData, Uint8* stream, int length)
{
    if (!stream || length <= 0)
        return;
    // SDL hands the buffer over uninitialised: silence unless a sample
    // fills it.
    std::memset(stream, 0, size_t(length));
    auto* device = static_cast<CAudioDevice*>(userData);
    if (!device)
        return;

    QMutexLocker locker(&device->deviceMutex);
    if (device->muted || device->samples.empty())
        return;
    for (CAudioSample* sample : device->samples)
        sample->onAudioNeeded(reinterpret_cast<char*>(stream), length);

    // The master gain: SDL has none of its own.
    const float gain = device->masterVolume;
    if (gain != 1.0f) {
        auto* values = reinterpret_cast<float*>(stream);
        const int count = length / int(sizeof(float));
        for (int i = 0; i < count; ++i)
            values[i] *= gain;
    }
}

float volumeLogarithm(float x)
{
    const float y = x / 3.0f;
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(y >= 0.0f && y <= 1.0f)) {
        qDebug("Erro: o valor deve estar entre 0.0 e 1.0");
        return 0.0f;
    }
    return std::log10(9.0f * y + 1.0f) * 3.0f;
}
