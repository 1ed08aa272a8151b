// The media manager's set-up and tear-down, the media of calls and mute.
#include "manager/media/MediaManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/MessageCategory.h"
#include "media/MediaSession.h"

namespace Media {

namespace {

// Audio; media sessions; device and UI; user, settings and application;
// shared-control signaling.
constexpr int kListenerCategories[] = {
    Msg::MSG_CATEGORY_AUDIO,         Msg::MSG_CATEGORY_MEDIA_SESSION,      Msg::MSG_CATEGORY_DEVICE_UI,
    Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_SC_SIGNALING_EVENT,
};
constexpr int kListenerPriority = 70;

} // namespace

CMediaManager::CMediaManager() = default;

// After an explicit Terminate this runs it a second time; the managers are gone by then, and
// TerminateMedia returns 0 for each.
CMediaManager::~CMediaManager()
{
    Terminate();
}

// Sets up audio, then video, and starts the listener once both have succeeded. It may be called
// again, for instance when an adaptor comes later: media that are already enabled are left as they
// are, and a running listener is not started twice.
int32_t CMediaManager::Initialize(IBaseMediaAdaptor* audioAdaptor, IBaseMediaAdaptor* videoAdaptor)
{
    // InitializeMedia takes m_lock again on the same thread, so the lock has to stay recursive.
    // Terminate relies on the same with TerminateMedia.
    ZH_LOCK_SCOPE(m_lock);
    int32_t result = InitializeMedia(MEDIA_KIND_AUDIO, audioAdaptor);
    if (result == 0)
        result = InitializeMedia(MEDIA_KIND_VIDEO, videoAdaptor);
    // A second start would register the listener twice, and every message
    // would arrive twice.
    if (result != 0 || m_listener.IsRunning())
        return result;
    // Name, observer, categories and priority are all set before Start, so the listener's thread
    // finds its observer and its filter in place from the first message on.
    m_listener.SetName(L"tMediaManager");
    m_listener.AddObserver(this);
    Utils::CArray<int> categories;
    for (int category : kListenerCategories)
        categories.Add(category);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kListenerPriority);
    if (m_listener.Start() != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_MEDIA, L"CMediaManager::Initialize(): the listener did not start.\n");
        return 1;
    }
    // m_audioManager cannot be null here, since a zero result means that InitializeMedia has
    // created it.
    m_audioManager->SetListenerId(GetListenerId(), 1);
    m_alertTimer.Init(ALERT_TIMER, GetListenerId(), ALERT_TIMEOUT_MS, L"Play Alert Timeout Timer", TIMER_TARGET);
    return 0;
}

// An enabled manager keeps its adaptor and the one passed in is ignored. A manager that exists
// without an adaptor is not replaced but initialized again, so pointers to it stay good. An
// unknown kind gives 1.
int32_t CMediaManager::InitializeMedia(int32_t kind, IBaseMediaAdaptor* adaptor)
{
    ZH_LOCK_SCOPE(m_lock);
    switch (kind) {
    case MEDIA_KIND_AUDIO:
        if (m_audioManager && m_audioManager->IsEnabled())
            return 0;
        if (!m_audioManager)
            m_audioManager = std::make_unique<CAudioManager>();
        return m_audioManager->Initialize(adaptor);
    case MEDIA_KIND_VIDEO:
        if (m_videoManager && m_videoManager->IsEnabled())
            return 0;
        if (!m_videoManager)
            m_videoManager = std::make_unique<CVideoManager>();
        return m_videoManager->Initialize(adaptor);
    default:
        return 1;
    }
}

// Shuts the manager down before destroying it and returns the shutdown's result. Nothing to
// terminate counts as success, so a repeated call gives 0.
int32_t CMediaManager::TerminateMedia(int32_t kind)
{
    ZH_LOCK_SCOPE(m_lock);
    if (kind == MEDIA_KIND_VIDEO && m_videoManager) {
        const int32_t result = m_videoManager->Terminate();
        m_videoManager.reset();
        return result;
    }
    // A video request without a video manager also ends up here and returns 0.
    if (kind != MEDIA_KIND_AUDIO || !m_audioManager)
        return 0;
    const int32_t result = m_audioManager->Terminate();
    m_audioManager.reset();
    return result;
}

int32_t CMediaManager::Terminate()
{
    // Outside the lock: the listener's thread may be waiting for it, and
    // the stop waits for that thread.
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    ZH_LOCK_SCOPE(m_lock);
    // The timers are stopped before the managers go, and video goes before audio, the reverse of
    // the set-up.
    m_reorderTimer.Stop();
    m_alertTimer.Stop();
    TerminateMedia(MEDIA_KIND_VIDEO);
    TerminateMedia(MEDIA_KIND_AUDIO);
    return 0;
}

// The manager stays owned by this object. The pointer is null before the audio set-up and dangles
// once TerminateMedia has run for audio, so callers should not keep it. No lock is taken here.
CAudioManager* CMediaManager::GetAudioManager()
{
    return m_audioManager.get();
}

// kind names one medium and is no mask, so any value other than the two kinds gives null. Callers
// hold m_lock, which keeps the manager alive while they use the pointer.
ICommonMediaManager* CMediaManager::ManagerOfKind(int32_t kind) const
{
    if (kind == MEDIA_KIND_AUDIO)
        return m_audioManager.get();
    return kind == MEDIA_KIND_VIDEO ? m_videoManager.get() : nullptr;
}

// Each setting goes to every selected manager; true when one of them took it.
bool CMediaManager::SetLocalIPAddress(const Utils::CStringW& address, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    // The two results are taken one after the other on purpose: joined in a single || expression,
    // a success of audio would keep the setting from video. The setters below follow the same
    // pattern, and with no manager selected they return false.
    const bool audio = AudioSelected(mask) && m_audioManager->SetLocalIPAddress(address);
    const bool video = VideoSelected(mask) && m_videoManager->SetLocalIPAddress(address);
    return audio || video;
}

bool CMediaManager::SetMediaPortRange(uint16_t low, uint16_t high, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    const bool audio = AudioSelected(mask) && m_audioManager->SetMediaPortRange(low, high);
    const bool video = VideoSelected(mask) && m_videoManager->SetMediaPortRange(low, high);
    return audio || video;
}

bool CMediaManager::SetRTCP(bool enabled, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    const bool audio = AudioSelected(mask) && m_audioManager->SetRTCP(enabled);
    const bool video = VideoSelected(mask) && m_videoManager->SetRTCP(enabled);
    return audio || video;
}

bool CMediaManager::SetOverridingRTPPort(int32_t port, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    const bool audio = AudioSelected(mask) && m_audioManager->SetOverridingRTPPort(port);
    const bool video = VideoSelected(mask) && m_videoManager->SetOverridingRTPPort(port);
    return audio || video;
}

bool CMediaManager::SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    const bool audio = AudioSelected(mask) && m_audioManager->SetQoS(vlanId, layer2Priority, dscp);
    const bool video = VideoSelected(mask) && m_videoManager->SetQoS(vlanId, layer2Priority, dscp);
    return audio || video;
}

// Sets the address for both media; whether a manager took it is not passed back.
void CMediaManager::SetLocalAddress(const Utils::CStringW& address)
{
    SetLocalIPAddress(address, MEDIA_FLAG_BOTH);
}

// Audio comes first, and if it fails video is not tried. When both are selected and audio
// succeeds, the result is that of video. StartSession and StopSession use the same order.
int32_t CMediaManager::CreateSession(Utils::CMediaSession* session, bool incoming, int32_t mask)
{
    if (!session) {
        Utils::Log()->LogError(Utils::LOG_CAT_MEDIA, L"CMediaManager::CreateSession(): no media session.\n");
        return 1;
    }
    ZH_LOCK_SCOPE(m_lock);
    // One id serves the audio and the video of the call. It is used up even if the creation then
    // fails, so the next session gets a new number.
    session->mediaSessionId = m_nextVoipResourceId++;
    // Stays 1 when the mask selects no manager, so a call that did nothing is reported as failed.
    int32_t result = 1;
    if (AudioSelected(mask)) {
        result = m_audioManager->CreateSession(session, incoming);
        if (result != 0)
            return result;
    }
    if (VideoSelected(mask))
        result = m_videoManager->CreateSession(session, incoming);
    return result;
}

int32_t CMediaManager::StartSession(Utils::CMediaSession* session, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    int32_t result = 1;
    if (AudioSelected(mask)) {
        result = m_audioManager->StartSession(session);
        // Sent before the result is checked, so the event goes out for a failed start too.
        SendSignalCapabilitiesEvent(session, MEDIA_FLAG_AUDIO);
        if (result != 0)
            return result;
    }
    if (VideoSelected(mask)) {
        result = m_videoManager->StartSession(session);
        SendSignalCapabilitiesEvent(session, MEDIA_FLAG_VIDEO);
    }
    return result;
}

int32_t CMediaManager::StopSession(int32_t sessionId, int32_t mask, int32_t value)
{
    ZH_LOCK_SCOPE(m_lock);
    int32_t result = 1;
    if (AudioSelected(mask)) {
        result = m_audioManager->StopSession(sessionId, value);
        if (result != 0)
            return result;
    }
    if (VideoSelected(mask))
        result = m_videoManager->StopSession(sessionId, value);
    return result;
}

// Starts from END_NOT_HANDLED, which is also the result when no manager is selected. An audio
// failure returns at once, before video is ended and before the session id is cleared.
int32_t CMediaManager::EndSession(Utils::CMediaSession* session, bool retainLocalResources, int32_t value, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    int32_t result = END_NOT_HANDLED;
    if (AudioSelected(mask)) {
        result = m_audioManager->EndSession(session, retainLocalResources, value);
        if (result != 0)
            return result;
    }
    if (VideoSelected(mask)) {
        const int32_t video = m_videoManager->EndSession(session, retainLocalResources, value);
        // Video that had nothing to end must not hide the audio result: audio 0 with video
        // END_NOT_HANDLED stays 0, while audio 0 with video 1 gives 1.
        if (video != END_NOT_HANDLED)
            result = video;
    }
    // The id is given up only when the local resources are released and audio was part of the
    // request. Ending video alone, or keeping the port for a later start, leaves the session its
    // id.
    if (!retainLocalResources && (mask & MEDIA_FLAG_AUDIO) != 0 && session)
        session->mediaSessionId = -1;
    return result;
}

// The result is that of audio alone, or 0 when audio is not selected; the outcome of video and
// both restart flags are not reported.
int32_t CMediaManager::UpdateMediaSession(Utils::CMediaSession* previous, Utils::CMediaSession* session, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CMediaManager::UpdateMediaSession()\n");
    int32_t result = 0;
    if (AudioSelected(mask)) {
        bool changed = false;
        result = m_audioManager->UpdateMediaSession(previous, session, changed);
    }
    if (VideoSelected(mask)) {
        bool restarted = false;
        m_videoManager->UpdateMediaSession(previous, session, restarted);
    }
    // Comes after both updates, so that the event follows the new state of the session.
    SendSignalCapabilitiesEvent(session, mask);
    return result;
}

int32_t CMediaManager::GetMediaCapabilities(Utils::CMediaSession* session, int32_t value, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    // An audio failure ends the request before video is asked. With both media selected and only
    // video failing, the result is 0.
    if (AudioSelected(mask)) {
        const int32_t result = m_audioManager->GetMediaCapabilities(session, value);
        if (result != 0)
            return result;
    }
    // A video failure counts only when video alone was asked for.
    if (VideoSelected(mask)) {
        const int32_t result = m_videoManager->GetMediaCapabilities(session, value);
        if (result != 0 && mask == MEDIA_FLAG_VIDEO)
            return result;
    }
    return 0;
}

// Returns a mask of the media that were negotiated, not a result code: 0 means that neither
// worked. Both managers are tried whatever the other one gives, so audio can go on without video.
int32_t CMediaManager::ProcessMediaCapabilities(Utils::CMediaSession* session, bool negotiateSRTP, int32_t value)
{
    ZH_LOCK_SCOPE(m_lock);
    int32_t bits = 0;
    if (m_audioManager && m_audioManager->ProcessMediaCapabilities(session, negotiateSRTP, value) == 0)
        bits |= MEDIA_FLAG_AUDIO;
    if (m_videoManager && m_videoManager->ProcessMediaCapabilities(session, negotiateSRTP, value) == 0)
        bits |= MEDIA_FLAG_VIDEO;
    return bits;
}

// Passes on the mask of ProcessMediaCapabilities, so here too 0 is the failure.
int32_t CMediaManager::NegotiateCapabilities(Utils::CMediaSession* session, bool secure, int32_t mode)
{
    return ProcessMediaCapabilities(session, secure, mode);
}

// Returns 0 when the video negotiation, run without SRTP, leaves at least one format to send, else
// 1. The formats are counted after the negotiation, because a successful one may still end with an
// empty transmit set.
int32_t CMediaManager::SelectVideoFormats(Utils::CMediaSession* session)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_videoManager || !m_videoManager->IsEnabled() || !session || !session->GetVideoConnection())
        return 1;
    if (m_videoManager->ProcessMediaCapabilities(session, false, 0) != 0)
        return 1;
    return session->GetVideoConnection()->txCapabilities.GetFormatCount() > 0 ? 0 : 1;
}

int32_t CMediaManager::ResetMediaState(Utils::CMediaSession* session, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    if (AudioSelected(mask)) {
        const int32_t result = m_audioManager->ResetMediaState(session);
        if (result != 0)
            return result;
    }
    if (VideoSelected(mask)) {
        const int32_t result = m_videoManager->ResetMediaState(session);
        // As in GetMediaCapabilities, a video failure is reported only if video alone was asked
        // for.
        if (result != 0 && mask == MEDIA_FLAG_VIDEO)
            return result;
    }
    return 0;
}

int32_t CMediaManager::UpdateLocalConference(Utils::CMediaSession* session)
{
    ZH_LOCK_SCOPE(m_lock);
    return m_audioManager ? m_audioManager->UpdateLocalConference(session) : 1;
}

int32_t CMediaManager::MuteSession(Utils::CMediaSession* session, int32_t mask)
{
    return ChangeSessionMute(session, mask, true);
}

int32_t CMediaManager::UnMuteSession(Utils::CMediaSession* session, int32_t mask)
{
    return ChangeSessionMute(session, mask, false);
}

// Common body of MuteSession and UnMuteSession. Audio goes first, and its failure returns before
// video is touched. If video fails after audio succeeded, the audio change stays and the video
// result is returned.
int32_t CMediaManager::ChangeSessionMute(Utils::CMediaSession* session, int32_t mask, bool mute)
{
    ZH_LOCK_SCOPE(m_lock);
    int32_t result = 1;
    // Read for the log texts only; a missing session is logged as -1.
    const int32_t id = session ? session->mediaSessionId : -1;
    if (AudioSelected(mask)) {
        result = mute ? m_audioManager->MuteSession(session) : m_audioManager->UnMuteSession(session);
        if (result != 0) {
            Utils::Log()->LogError(
                Utils::LOG_CAT_MEDIA,
                mute ? L"CMediaManager::MuteSession() Audio Session Mute Failed (SessionId=%d).\n"
                     : L"CMediaManager::UnMuteSession() Audio Session UnMute Failed (SessionId=%d).\n",
                id);
            return result;
        }
    }
    if (VideoSelected(mask)) {
        result = mute ? m_videoManager->MuteSession(session) : m_videoManager->UnMuteSession(session);
        if (result != 0)
            Utils::Log()->LogError(
                Utils::LOG_CAT_MEDIA,
                mute ? L"CMediaManager::MuteSession() Video Session Mute Failed (SessionId=%d).\n"
                     : L"CMediaManager::UnMuteSession() Video Session UnMute Failed (SessionId=%d).\n",
                id);
    }
    return result;
}

bool CMediaManager::IsMuted(Utils::CMediaSession* session, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    const bool audio = m_audioManager && m_audioManager->IsMuted(session);
    const bool video = m_videoManager && m_videoManager->IsMuted(session);
    // The mask is compared as a whole. For both media, each must be muted, and a missing manager
    // counts as not muted, so without a video manager MEDIA_FLAG_BOTH gives false.
    switch (mask) {
    case MEDIA_FLAG_AUDIO:
        return audio;
    case MEDIA_FLAG_VIDEO:
        return video;
    case MEDIA_FLAG_BOTH:
        return audio && video;
    default:
        return false;
    }
}

// Returns 1 for success and 0 for failure, the reverse of the session methods' result codes. One
// manager alone is asked: audio if it is selected, else video. Unmute with a session id works the
// same way.
int32_t CMediaManager::Mute(int32_t sessionId, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    if (AudioSelected(mask))
        return m_audioManager->Mute(sessionId) ? 1 : 0;
    return VideoSelected(mask) && m_videoManager->Mute(sessionId) ? 1 : 0;
}

int32_t CMediaManager::Unmute(int32_t sessionId, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    if (AudioSelected(mask))
        return m_audioManager->Unmute(sessionId) ? 1 : 0;
    return VideoSelected(mask) && m_videoManager->Unmute(sessionId) ? 1 : 0;
}

bool CMediaManager::Mute(int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!AudioSelected(mask))
        return VideoSelected(mask) && m_videoManager->Mute();
    const bool muted = m_audioManager->Mute();
    // Goes out whatever Mute returned, unless suppressed. The two -1 stand in place of a
    // connection and a session, since the whole adaptor is meant. The video path above sends no
    // such event.
    if (!m_mutedEventSuppressed)
        m_audioManager->GenerateMutedEvent(false, -1, -1);
    return muted;
}

bool CMediaManager::Unmute(int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    // The argument must be a bool: false picks the overload that unmutes everything, whereas a
    // plain 0 would pick the one for a single session id.
    if (AudioSelected(mask))
        return m_audioManager->Unmute(false);
    return VideoSelected(mask) && m_videoManager->Unmute(false);
}

// The audio manager has no remote-mute handling: with the audio bit and an
// audio manager nothing happens, otherwise the video manager takes it.
int32_t CMediaManager::RemoteMuteIndication(Utils::CMediaSession* session, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    if (AudioSelected(mask) || !VideoSelected(mask))
        return 0;
    return m_videoManager->RemoteMuteIndication(session);
}

int32_t CMediaManager::RemoteUnMuteIndication(Utils::CMediaSession* session, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    return VideoSelected(mask) ? m_videoManager->RemoteUnMuteIndication(session) : 0;
}

// Only one medium answers: with both selected it is audio, and the state of video is not looked
// at.
bool CMediaManager::IsAdaptorMuted(int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    if (AudioSelected(mask))
        return m_audioManager->IsAdaptorMuted();
    return VideoSelected(mask) && m_videoManager->IsAdaptorMuted();
}

bool CMediaManager::Stop(Utils::CMediaSession* session, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    // Acts for video alone: if the mask has the audio bit, nothing is ended and the result is
    // false. The session ends with its local resources retained, so the port is kept for a later
    // start.
    return (mask & MEDIA_FLAG_BOTH) == MEDIA_FLAG_VIDEO && m_videoManager &&
           m_videoManager->EndSession(session, true, 0) == 0;
}

// deviceKind says which sort of device is meant, kind which manager to ask. An unknown kind or a
// manager not yet created gives false and leaves the list untouched. The two methods below work
// alike.
bool CMediaManager::GetDevices(Utils::CArray<Utils::CStringW>& devices, int32_t deviceKind, int32_t kind)
{
    ZH_LOCK_SCOPE(m_lock);
    ICommonMediaManager* manager = ManagerOfKind(kind);
    return manager && manager->GetDevices(devices, deviceKind);
}

bool CMediaManager::GetCurrentDevice(Utils::CStringW& name, int32_t deviceKind, int32_t kind)
{
    ZH_LOCK_SCOPE(m_lock);
    ICommonMediaManager* manager = ManagerOfKind(kind);
    return manager && manager->GetCurrentDevice(name, deviceKind);
}

bool CMediaManager::SelectDevice(const Utils::CStringW& name, int32_t deviceKind, int32_t kind)
{
    ZH_LOCK_SCOPE(m_lock);
    ICommonMediaManager* manager = ManagerOfKind(kind);
    return manager && manager->SelectDevice(name, deviceKind);
}

// Uses nothing but the listener, so it does without m_lock.
void CMediaManager::GenerateResponse(const Msg::CBaseRequest& request, Msg::CBaseResponse& response)
{
    m_listener.SendResponse(&request, &response);
}

} // namespace Media
