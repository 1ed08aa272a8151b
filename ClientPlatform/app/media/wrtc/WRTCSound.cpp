/*
 * Plays, stops and measures sound files on one voice engine channel, and drives the engine's
 * greeting-as-microphone and microphone recording. The constructor fetches the engine interfaces,
 * makes the channel and takes a tone id; the destructor stops playback and then deletes the
 * channel. Both play methods end in StartPlaying, which starts the channel's playout before the
 * file. Engine errors go through Fail, which logs the engine's last error and throws it as
 * wrtc_error. Greeting and recording calls do not use the channel, so Stop leaves them running.
 */
#include "media/wrtc/WRTCSound.h"

#include "agent/settings/byid/InstallationRoot.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "media/wrtc/WRTCTrace.h"

#include <atomic>
#include <cstring>
#include <new>

namespace WEQMedia {

namespace {

// Starts at 1 because the play methods return 0 for "nothing played".
std::atomic<uint32_t> g_nextToneId{1};

// A bare file name: no folder separator, not "." or "..".
bool IsBareFileName(const char* name)
{
    // An empty name would pass, so Play turns it away beforehand.
    return std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// The engine's recording format label: iLBC at 8 kHz, 20 ms packets.
qvoe::CodecInst RecordingCodec()
{
    // 160 samples at 8000 Hz last 20 ms; at 15200 bit/s that makes 304 bits, or 38 bytes, a
    // packet.
    qvoe::CodecInst codec{};
    codec.pltype = 0;
    std::strcpy(codec.plname, "ilbc");
    codec.plfreq = 8000;
    codec.pacsize = 160;
    codec.channels = 1;
    codec.rate = 15200;
    return codec;
}

} // namespace

std::shared_ptr<CWRTCSound> CWRTCSound::Create(const VoiceEnginePtr& engine)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCSound::Create", "Enter");
    // nothrow turns only a failed allocation into null; an audio_error from the constructor still
    // reaches the caller.
    CWRTCSound* sound = new (std::nothrow) CWRTCSound(engine);
    if (!sound) {
        WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CWRTCSound::Create", "Could not create CWRTCSound");
        throw audio_error();
    }
    return std::shared_ptr<CWRTCSound>(sound);
}

CWRTCSound::CWRTCSound(const VoiceEnginePtr& engine) : m_engine(engine)
{
    static const char* const kMethod = "WEQMedia::CWRTCSound::CWRTCSound";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    m_base = GetInterface<qvoe::VoEBase>(m_engine);
    m_file = GetInterface<qvoe::VoEFile>(m_engine);
    m_channelId = m_base->CreateChannel();
    // Throwing here means the destructor never runs, so DeleteChannel is not called with -1. The
    // tone id is taken afterwards, so a failed construction uses none up.
    if (m_channelId == -1) {
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "CreateChannel failed with error ");
        throw audio_error();
    }
    m_toneId = g_nextToneId.fetch_add(1);
    WRTCTrace(Utils::LOG_INFO, kMethod, "Created file player ID %d Tone ID %u", m_channelId, m_toneId);
}

CWRTCSound::~CWRTCSound()
{
    static const char* const kMethod = "WEQMedia::CWRTCSound::~CWRTCSound";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Destroying %d Tone ID %u", m_channelId, m_toneId);
    // Stop reports failure by throwing, and an exception leaving a destructor would end the
    // process, so everything is caught and logged here.
    try {
        Stop(false);
        if (m_base->DeleteChannel(m_channelId) != 0)
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "DeleteChannel failed with error ");
    } catch (const std::exception& error) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "%s", error.what());
    } catch (...) {
        WRTCTrace(Utils::LOG_CRITICAL, kMethod, "Unexpected exception");
    }
}

// Call this directly after the failing engine call, since it reads the engine's last error, which
// a further call could replace. The text ends in "error " because the code is appended to it.
void CWRTCSound::Fail(const char* method, const std::string& text)
{
    throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, method, *m_base, text.c_str()));
}

// The name serves only the error texts; the engine opens the path. Failures are logged under
// Play's name for PlayFromPath too.
uint32_t CWRTCSound::StartPlaying(const char* name, const std::string& path, bool loop, qvoe::FileFormats format,
                                  float volumeScaling, int startMs, int stopMs)
{
    static const char* const kMethod = "WEQMedia::CWRTCSound::Play";
    if (m_base->StartPlayout(m_channelId) != 0)
        Fail(kMethod, std::string("StartPlayout(") + name + ") failed with error ");
    if (m_file->StartPlayingFileLocally(m_channelId, path.c_str(), loop, format, volumeScaling, startMs, stopMs) != 0)
        Fail(kMethod, std::string("StartPlayingFileLocally(") + name + ") failed with error ");
    return m_toneId;
}

uint32_t CWRTCSound::Play(const char* fileName, bool loop, float volumeScaling, int startMs, int stopMs)
{
    static const char* const kMethod = "WEQMedia::CWRTCSound::Play";
    if (!fileName || !*fileName) {
        WRTCTrace(Utils::LOG_WARNING, kMethod, "File name is NULL, skipping ...");
        return 0;
    }
    // Must precede building the path: "../x.wav" contains a slash and is refused, where it would
    // otherwise lead out of the share folder.
    if (!IsBareFileName(fileName)) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Refusing a sound file name that is not a bare file name: %s", fileName);
        throw audio_error();
    }
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Playing %s Channel ID %d", fileName, m_channelId);
    const std::string path =
        Utils::WideToUtf8(WEQConfigurationModule::GetInstallationRoot()).GetString() + std::string("/share/") + fileName;
    return StartPlaying(fileName, path, loop, qvoe::kFileFormatWavFile, volumeScaling, startMs, stopMs);
}

uint32_t CWRTCSound::PlayFromPath(const char* pathUTF8, bool loop, float volumeScaling)
{
    static const char* const kMethod = "WEQMedia::CWRTCSound::PlayFromPath";
    // Only null is skipped; an empty path goes on to the engine.
    if (!pathUTF8) {
        WRTCTrace(Utils::LOG_WARNING, kMethod, "File name is NULL, skipping ...");
        return 0;
    }
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Playing %s Channel ID %d", pathUTF8, m_channelId);
    // The path doubles as the name in error texts, and 0, 0 plays from the start to the end.
    return StartPlaying(pathUTF8, pathUTF8, loop, qvoe::kFileFormatCompressedFile, volumeScaling, 0, 0);
}

void CWRTCSound::Stop(bool retainAudioDevice)
{
    static const char* const kMethod = "WEQMedia::CWRTCSound::Stop";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Stop playing ID %d", m_channelId);
    // A file may have ended by itself, so it is stopped only while playing. The playout was
    // started separately and is stopped either way.
    if (IsPlaying() && m_file->StopPlayingFileLocally(m_channelId) != 0)
        Fail(kMethod, "StopPlayingFileLocally failed with error ");
    if (m_base->StopPlayout(m_channelId, retainAudioDevice) != 0)
        Fail(kMethod, "StopPlayout failed with error ");
}

bool CWRTCSound::IsPlaying()
{
    const int playing = m_file->IsPlayingFileLocally(m_channelId);
    // Without this check an engine error of -1 would count as playing.
    if (playing == -1)
        Fail("WEQMedia::CWRTCSound::IsPlaying", "IsPlayingFileLocally failed with error ");
    return playing != 0;
}

void CWRTCSound::ScalePlayoutVolume(float scale)
{
    // A scale given while nothing plays is dropped, not kept for the next file; that one takes its
    // volume from the play call.
    if (!IsPlaying())
        return;
    if (m_file->ScaleLocalFilePlayout(m_channelId, scale) != 0)
        Fail("WEQMedia::CWRTCSound::ScalePlayoutVolume", "ScaleLocalFilePlayout failed with error ");
}

int CWRTCSound::GetFileDuration(const char* fileNameUTF8, int& durationMs)
{
    // Reads the file in the compressed format, as PlayFromPath does, not as the WAV that Play
    // uses. The result arrives in durationMs; the return value is 0 whenever the call returns.
    if (m_file->GetFileDuration(fileNameUTF8, durationMs, qvoe::kFileFormatCompressedFile) == -1)
        Fail("WEQMedia::CWRTCSound::GetFileDuration", "GetFileDuration failed with error ");
    return 0;
}

int CWRTCSound::StartPlayingGreetingAsMicrophone(const char* fileNameUTF8)
{
    // Channel -1 addresses all sending channels rather than this sound's own. The two false values
    // mean no looping and no mixing with the live microphone.
    if (m_file->StartPlayingFileAsMicrophone(-1, fileNameUTF8, false, false, qvoe::kFileFormatCompressedFile, 1.0f) ==
        -1)
        Fail("WEQMedia::CWRTCSound::StartPlayingGreetingAsMicrophone",
             "StartPlayingGreetingAsMicrophone failed with error ");
    return 0;
}

int CWRTCSound::StopPlayingGreetingAsMicrophone()
{
    if (m_file->StopPlayingFileAsMicrophone(-1) == -1)
        Fail("WEQMedia::CWRTCSound::StopPlayingGreetingAsMicrophone",
             "StopPlayingGreetingAsMicrophone failed with error ");
    return 0;
}

bool CWRTCSound::IsPlayingGreetingAsMicrophone()
{
    return m_file->IsPlayingFileAsMicrophone(-1) != 0;
}

int CWRTCSound::StartRecordingMic(const char* fileNameUTF8)
{
    qvoe::CodecInst codec = RecordingCodec();
    // The final -1 sets no size limit, so recording goes on until it is stopped.
    if (m_file->StartRecordingMicrophone(fileNameUTF8, &codec, -1) == -1)
        Fail("WEQMedia::CWRTCSound::StartRecordingMic", "StartRecordingMic failed with error ");
    return 0;
}

int CWRTCSound::StopRecordingMic()
{
    // Takes no channel: the recording belongs to the engine, not to this sound's channel.
    if (m_file->StopRecordingMicrophone() == -1)
        Fail("WEQMedia::CWRTCSound::StopRecordingMic", "StopRecordingMic failed with error ");
    return 0;
}

} // namespace WEQMedia
