/*
 * Lists the system's sound devices and runs one-way streams on them. The library calls back on its
 * own thread for each block, and the callback passes captured samples to the transport or asks it
 * for samples to play. Library set-up, tear-down and stream changes share one process-wide lock. A
 * stop from another thread closes the stream at once, while a stop from inside the callback only
 * raises a flag that the callback answers by ending the stream.
 */
#include "voiceengine/audio/PortAudioDevices.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "voiceengine/codecs/AudioCodec.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace qvoe {
namespace {

// PortAudio's set-up, tear-down and stream opening and closing are not
// thread-safe; engines of one process may do them at the same time.
std::mutex& PortAudioLock()
{
    // Built on first use, which C++ makes thread-safe, so it is ready even for a static object
    // that needs it early.
    static std::mutex lock;
    return lock;
}

void LogPortAudioError(const char* what, PaError error)
{
    Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_AUDIO, "PortAudio %s failed: %s", what,
                                            Pa_GetErrorText(error));
}

// ALSA and JACK report every sound card or server they look for and do not
// find on standard error; their messages go to the log instead.
void LogAlsaMessage(const char* file, int line, const char* function, int, const char* format, ...)
{
    // A longer message is cut to 511 characters; vsnprintf still ends it with a null.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_AUDIO, "ALSA %s:%d (%s): %s", file ? file : "?", line,
                                            function ? function : "?", text);
}

void LogJackMessage(const char* text)
{
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_AUDIO, "JACK: %s", text ? text : "");
}

void RouteSoundSystemMessages()
{
    snd_lib_error_set_handler(LogAlsaMessage);
    jack_set_error_function(LogJackMessage);
    jack_set_info_function(LogJackMessage);
}

} // namespace

PortAudioSystem::PortAudioSystem()
{
    std::lock_guard<std::mutex> lock(PortAudioLock());
    // Comes before Pa_Initialize because the search for sound cards and servers, with its
    // messages, happens in there.
    RouteSoundSystemMessages();
    const PaError error = Pa_Initialize();
    if (error != paNoError) {
        // Pa_Terminate is owed only for a successful Pa_Initialize.
        LogPortAudioError("Pa_Initialize", error);
        return;
    }
    m_initialized = true;
    m_defaultInput = Pa_GetDefaultInputDevice();
    m_defaultOutput = Pa_GetDefaultOutputDevice();
    std::map<std::string, int> seen;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    // A negative count is PortAudio's way of reporting an error; the loop then does not run and
    // the list stays empty.
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || !info->name)
            continue;
        const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
        std::string guid = std::string("portaudio:") + (api && api->name ? api->name : "?") + ":" + info->name;
        // The first device of a given API and name keeps the plain guid and the second gets "#2".
        // Which of two equal devices gets the suffix depends on the order PortAudio lists them in.
        const int repeat = ++seen[guid];
        if (repeat > 1)
            guid += "#" + std::to_string(repeat);
        m_devices.push_back({i, info->name, guid, info->maxInputChannels > 0, info->maxOutputChannels > 0});
    }
}

PortAudioSystem::~PortAudioSystem()
{
    if (!m_initialized)
        return;
    std::lock_guard<std::mutex> lock(PortAudioLock());
    Pa_Terminate();
}

PortAudioSide::PortAudioSide(std::shared_ptr<PortAudioSystem> system, PaDeviceIndex device, bool input)
    : m_system(std::move(system)), m_device(device), m_input(input)
{
}

PortAudioSide::~PortAudioSide()
{
    // Runs before m_system is released, so the stream is closed before a possible Pa_Terminate.
    // Close has let go of the lock by then, which matters because ~PortAudioSystem takes the same
    // non-recursive mutex.
    Close();
}

int PortAudioSide::Start(AudioTransport& transport)
{
    // The transport and the flag are set before the stream starts, since the callback can run
    // before Pa_StartStream returns.
    m_transport = &transport;
    m_stopRequested = false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(m_device);
    if (!info)
        return -1;
    PaStreamParameters parameters{};
    parameters.device = m_device;
    parameters.channelCount = 1;
    parameters.sampleFormat = paInt16;
    parameters.suggestedLatency = m_input ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
    // The direction left null is not opened, so each side is capture only or playout only.
    const PaStreamParameters* in = m_input ? &parameters : nullptr;
    const PaStreamParameters* out = m_input ? nullptr : &parameters;

    std::lock_guard<std::mutex> lock(PortAudioLock());
    // A device that PortAudio cannot run at the engine's rate (directly or
    // through the host's own conversion) is not opened.
    PaError error = Pa_IsFormatSupported(in, out, kEngineRate);
    if (error != paFormatIsSupported) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_AUDIO, "PortAudio device %s: no 16 kHz mono: %s",
                                                info->name, Pa_GetErrorText(error));
        return -1;
    }
    // The fixed buffer size makes each callback carry exactly one 10 ms engine block. `this` goes
    // along as the callback's context, so the object must outlive the stream.
    error = Pa_OpenStream(&m_stream, in, out, kEngineRate, kSamplesPer10Ms, paNoFlag, &PortAudioSide::Callback, this);
    if (error != paNoError) {
        m_stream = nullptr;
        LogPortAudioError("Pa_OpenStream", error);
        return -1;
    }
    error = Pa_StartStream(m_stream);
    if (error != paNoError) {
        // The stream is open although it did not start, so it has to be closed here or it would
        // leak.
        LogPortAudioError("Pa_StartStream", error);
        Pa_CloseStream(m_stream);
        m_stream = nullptr;
        return -1;
    }
    return 0;
}

bool PortAudioSide::Stop()
{
    // The callback ends the stream itself when asked from inside it.
    m_stopRequested = true;
    // Pa_StopStream waits for the callback to finish, so calling it from inside the callback would
    // wait for itself. In that case the stream stays open until a later Stop from another thread
    // or the destructor closes it.
    if (!OnOwnThread())
        Close();
    return true;
}

void PortAudioSide::Close()
{
    // Stop is normally followed by the destructor, so the second call finds nothing left to close.
    if (!m_stream)
        return;
    std::lock_guard<std::mutex> lock(PortAudioLock());
    // Returns once the callback has ended, so the transport is not called after Close. The
    // callback must not need PortAudioLock, which is held during this wait.
    Pa_StopStream(m_stream);
    Pa_CloseStream(m_stream);
    m_stream = nullptr;
}

int PortAudioSide::Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                            PaStreamCallbackFlags, void* self)
{
    auto* side = static_cast<PortAudioSide*>(self);
    // The thread belongs to PortAudio and is not known beforehand, so each call records it for
    // OnOwnThread.
    side->m_callbackThread = std::this_thread::get_id();
    if (side->m_stopRequested) {
        // Only a playout stream has an output buffer; it is silenced because its contents are
        // still played.
        if (output)
            std::memset(output, 0, frames * sizeof(int16_t));
        return paComplete;
    }
    if (side->m_input) {
        if (input)
            side->m_transport->RecordedData(static_cast<const int16_t*>(input), frames);
    } else {
        side->m_transport->NeedPlayoutData(static_cast<int16_t*>(output), frames);
    }
    // Read again because the transport may have called Stop during this very block.
    return side->m_stopRequested ? paComplete : paContinue;
}

} // namespace qvoe
