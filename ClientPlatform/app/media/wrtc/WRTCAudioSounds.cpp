// The adaptor's sound side: alerts, tones, DTMF feedback and sound files on
// the sound players, stop and query by tone id, digits sent into the calls,
// and the greeting and recording operations.
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/SoundTables.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCErrors.h"
#include "media/wrtc/WRTCTrace.h"

namespace WEQMedia {

namespace {

using SoundsLock = std::lock_guard<std::recursive_mutex>;

// Returns an owned string. The callers take c_str() from the temporary inside the call expression,
// so the pointer stays valid until the player's call has returned, and no longer.
std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// The inside and outside rings go to the ringer device.
bool IsRing(int alert)
{
    return alert == 0 || alert == 1;
}

// The only play request the adaptor serves: the first two flags set, the
// other two clear and last -1.
bool IsSupportedPlayRequest(const char* method, bool first, bool second, bool third, bool fourth, int last)
{
    if (first && second && !third && !fourth && last == -1)
        return true;
    WRTCTrace(Utils::LOG_ERROR, method, "Not supported");
    return false;
}

} // namespace

// Hands out an idle player of the given engine, or creates one and registers it under its tone id.
// Idle players stay in m_sounds and are picked again, so the map grows only when every player of
// that engine is busy. The lock ends with this function: a caller that goes on to play holds
// m_soundsLock itself, or a second thread could be given the same idle player before Play has
// started it.
std::shared_ptr<CWRTCSound> CWRTCAudioAdaptor::GetSound(const VoiceEnginePtr& engine)
{
    SoundsLock hold(m_soundsLock);
    // Players of the call engine and of the ringer engine share this one map, so both tests are
    // needed: an idle ringer player must not be handed out for a call sound.
    for (const auto& entry : m_sounds)
        if (entry.second->GetEngine() == engine && !entry.second->IsPlaying())
            return entry.second;
    std::shared_ptr<CWRTCSound> sound = CWRTCSound::Create(engine);
    m_sounds[sound->GetToneId()] = sound;
    return sound;
}

// Gives null for an id that is not in the map. The returned shared_ptr is a copy, so the player
// stays alive for the caller after the lock is released.
std::shared_ptr<CWRTCSound> CWRTCAudioAdaptor::FindSound(uint32_t toneId)
{
    SoundsLock hold(m_soundsLock);
    const auto found = m_sounds.find(toneId);
    return found == m_sounds.end() ? nullptr : found->second;
}

// Returns the tone id from Play, or 0 when nothing was started: an alert without a sound file, a
// ring while no separate ringer device is set, or an exception. The alert index is only written to
// the trace and does not affect the choice of file.
uint32_t CWRTCAudioAdaptor::PlayAlertAdvanced(int alert, bool continuous, int alertIndex, int /*unused*/)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::PlayAlertAdvanced";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Alert:  %d Alert index: %d", alert, alertIndex);
        const char* file = AlertSoundFile(alert);
        if (!file) {
            WRTCTrace(Utils::LOG_WARNING, kMethod, "The alert is not supported, skipping ...");
            return 0;
        }
        // The flag picks engine and volume together. Alert 1 is a ring, so it plays on
        // m_ringerEngine with GetVolumeScale(false), the ringer volume; an alert 2 with a sound
        // file would play on m_engine with GetVolumeScale(true), the playback volume.
        const bool ring = IsRing(alert);
        if (ring && !m_separateRingerDevice)
            return 0;
        // Held over both GetSound and Play so that the chosen idle player cannot be taken in
        // between. GetSound locks the same mutex again, which works only because it is recursive.
        SoundsLock hold(m_soundsLock);
        return GetSound(ring ? m_ringerEngine : m_engine)->Play(file, continuous, GetVolumeScale(!ring), 0, 0);
    } catch (...) {
        // The result code is dropped on purpose of the return type: this function returns a tone
        // id, and an error code of 1 would read as the id of a started sound.
        ResultOfCurrentException(kMethod);
        return 0;
    }
}

// Plays a named file on the call engine next to whatever is sounding there; the overload that
// takes a tone type stops the other sounds first.
uint32_t CWRTCAudioAdaptor::PlayTone(const Utils::CStringW& fileName, bool continuous)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::PlayTone";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
        SoundsLock hold(m_soundsLock);
        return GetSound(m_engine)->Play(Utf8(fileName).c_str(), continuous, GetVolumeScale(true), 0, 0);
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return 0;
    }
}

// An unknown tone type returns 0 before the lock is taken, so the sounds already playing go on
// undisturbed.
uint32_t CWRTCAudioAdaptor::PlayTone(int toneType, bool continuous)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::PlayTone";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Tone id %d", toneType);
        const char* file = ToneSoundFile(toneType);
        if (!file) {
            WRTCTrace(Utils::LOG_WARNING, kMethod, "The tone is not supported, skipping ...");
            return 0;
        }
        // Stopping the old sounds, choosing a player and starting it happen under one lock, so no
        // other play can slip in between. The loop compares engines, so alerts and files on
        // m_engine are stopped too, while sounds on a different engine continue. A player stopped
        // here can be the one GetSound picks next.
        SoundsLock hold(m_soundsLock);
        // A new tone replaces whatever plays on the call engine.
        for (const auto& entry : m_sounds)
            if (entry.second->GetEngine() == m_engine && entry.second->IsPlaying())
                entry.second->Stop(false);
        return GetSound(m_engine)->Play(file, continuous, GetVolumeScale(true), 0, 0);
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return 0;
    }
}

// Local feedback only: the digit is heard on the call engine and nothing is sent into a call,
// which is the work of SendDTMF.
uint32_t CWRTCAudioAdaptor::PlayDTMF(int toneCode, int durationMs)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::PlayDTMF";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter DTMF %d", toneCode);
        const char* file = DtmfSoundFile(toneCode);
        if (!file) {
            WRTCTrace(Utils::LOG_WARNING, kMethod, "The DTMF tone is not supported, skipping ...");
            return 0;
        }
        // A duration of 0 or less (the session layer passes -1) sets no
        // limit: the file's own length.
        SoundsLock hold(m_soundsLock);
        // The last argument is the time limit: a duration of 200 is passed as 200, while -1 and 0
        // are both passed as 0. The tone is never continuous, whatever the duration.
        return GetSound(m_engine)->Play(file, false, GetVolumeScale(true), 0, durationMs > 0 ? durationMs : 0);
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return 0;
    }
}

uint32_t CWRTCAudioAdaptor::PlayAudio(const Utils::CStringW& path, bool first, bool second, bool third, bool fourth,
                                      bool continuous, int last)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::PlayAudio";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "File %ls", path.GetString());
        if (!IsSupportedPlayRequest(kMethod, first, second, third, fourth, last))
            return 0;
        SoundsLock hold(m_soundsLock);
        return GetSound(m_engine)->Play(Utf8(path).c_str(), continuous, GetVolumeScale(true), 0, 0);
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return 0;
    }
}

// Accepts the same flag pattern as PlayAudio and returns 0 for any other, but starts the player
// through PlayFromPath, which takes no start or duration arguments.
uint32_t CWRTCAudioAdaptor::PlayAudioFromPath(const Utils::CStringW& path, bool first, bool second, bool third,
                                              bool fourth, bool continuous, int last)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::PlayAudioFromPath";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "File %ls", path.GetString());
        if (!IsSupportedPlayRequest(kMethod, first, second, third, fourth, last))
            return 0;
        SoundsLock hold(m_soundsLock);
        return GetSound(m_engine)->PlayFromPath(Utf8(path).c_str(), continuous, GetVolumeScale(true));
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return 0;
    }
}

// Returns 0 once the player was told to stop, 1 for an unknown id, or the code of the exception
// caught. The player stays in m_sounds, where GetSound can reuse it.
int CWRTCAudioAdaptor::StopPlay(uint32_t toneId, bool retainAudioDevice)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::StopPlay";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "ID %u", toneId);
        // Kept until Stop has returned, so GetSound cannot hand this player to another sound
        // between the lookup and the stop.
        SoundsLock hold(m_soundsLock);
        const std::shared_ptr<CWRTCSound> sound = FindSound(toneId);
        if (!sound) {
            WRTCTrace(Utils::LOG_ERROR, kMethod, "Cannot locate the Tone %u", toneId);
            return 1;
        }
        // The ringer device is never kept open.
        sound->Stop(retainAudioDevice && sound->GetEngine() != m_ringerEngine);
        return 0;
    } catch (...) {
        return ResultOfCurrentException(kMethod);
    }
}

// An unknown id gives false, the same answer as a finished sound; only the error line in the trace
// tells them apart.
bool CWRTCAudioAdaptor::IsPlaying(uint32_t toneId)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::IsPlaying";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Tone ID %u", toneId);
    SoundsLock hold(m_soundsLock);
    const std::shared_ptr<CWRTCSound> sound = FindSound(toneId);
    if (!sound) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Cannot locate the Tone %u", toneId);
        return false;
    }
    return sound->IsPlaying();
}

// True means that the digit was valid and was offered to the calls, not that each call sent it: a
// call's audio_error is swallowed, and with no calls the result is still true. The session
// argument is ignored, so the digit goes to every call in the pool.
bool CWRTCAudioAdaptor::SendDTMF(int toneCode, const Utils::CMediaSession& /*session*/)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SendDTMF";
    try {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "DTMF %d", toneCode);
        const int event = DtmfTelephoneEvent(toneCode);
        // Thrown to the catch block below, which writes it and returns false. The check must come
        // before the cast to unsigned char, where -1 would turn into 255.
        if (event < 0)
            throw audio_error("Incorrect DTMF tone");
        // Read once before the walk so that all calls get this digit in the same mode.
        const bool outOfBand = m_telephoneEventSupport;
        CIPSessionsPool::Instance()->ForEachCall([&](CIPCall& call) {
            try {
                call.SendDTMF(static_cast<unsigned char>(event), outOfBand);
            } catch (const audio_error&) {
                // The call wrote its failure; the digit still reaches the others.
            }
        });
        return true;
    } catch (...) {
        ResultOfCurrentException(kMethod);
        return false;
    }
}

// The two halves are independent. PlayDTMF catches its own exceptions, so the digit is sent even
// when the local tone fails, and a returned 0 says only that no tone was started. The duration
// limits the local tone and is not passed to SendDTMF, whose result is dropped.
uint32_t CWRTCAudioAdaptor::PlayAndSendDTMF(int toneCode, int durationMs)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::PlayAndSendDTMF", "DTMF = %d duration = %d", toneCode,
              durationMs);
    const uint32_t toneId = PlayDTMF(toneCode, durationMs);
    SendDTMF(toneCode, Utils::CMediaSession());
    return toneId;
}

int CWRTCAudioAdaptor::PlayFeedbackTone(int, int, int)
{
    WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::PlayFeedbackTone", "Not supported");
    return 0;
}

int CWRTCAudioAdaptor::PlayMessageWaitingTone(int, int)
{
    WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::PlayMessageWaitingTone", "Not supported");
    return 0;
}

void CWRTCAudioAdaptor::SetAlertTableIndex(int /*index*/)
{
    WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::SetAlertTableIndex", "Not supported");
}

void CWRTCAudioAdaptor::SetAlertTablePage(int /*page*/)
{
    WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::SetAlertTablePage", "Not supported");
}

int CWRTCAudioAdaptor::StartRecordingMic(const Utils::CStringW& fileName)
{
    return GetSound(m_engine)->StartRecordingMic(Utf8(fileName).c_str());
}

int CWRTCAudioAdaptor::StopRecordingMic()
{
    return GetSound(m_engine)->StopRecordingMic();
}

void CWRTCAudioAdaptor::StartPlayingGreetingAsMicrophone(const Utils::CStringW& path)
{
    GetSound(m_engine)->StartPlayingGreetingAsMicrophone(Utf8(path).c_str());
}

bool CWRTCAudioAdaptor::IsPlayingGreetingAsMicrophone()
{
    return GetSound(m_engine)->IsPlayingGreetingAsMicrophone();
}

int CWRTCAudioAdaptor::StopPlayingGreetingAsMicrophone()
{
    return GetSound(m_engine)->StopPlayingGreetingAsMicrophone();
}

// Needs a player only as a way to the engine's file functions, so it borrows an idle one; when
// none is idle, GetSound creates and registers a new one.
int CWRTCAudioAdaptor::GetFileDuration(const Utils::CStringW& fileName, int& durationMs)
{
    return GetSound(m_engine)->GetFileDuration(Utf8(fileName).c_str(), durationMs);
}

} // namespace WEQMedia
