// The messages of "tMediaManager": timers, the audio requests handed to the
// audio manager, and the capability, mute-state, mute and play-media
// requests answered here (capabilities and mute for audio and video).
#include "manager/media/MediaManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "media/MediaCapabilities.h"
#include "media/MediaConversion.h"
#include "message/CallSessionMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"
#include "message/SignalEventTypes.h"

namespace Media {

namespace {

// In this login mode the desk phone answers mute-state, mute and unmute
// requests; this manager stays silent.
constexpr int32_t kLoginModeDeskPhone = 2;
// Reason codes of the mute and unmute answers. A kind's reason is set only when the request asked
// for that kind.
constexpr int32_t kReasonSuccess = 0;
constexpr int32_t kReasonFailed = 1;
constexpr etSESSION_MEDIA_ACTION kMediaActionAdd = 0;

// The audio requests and events the audio manager answers itself.
constexpr int kAudioManagerTypes[] = {
    Msg::eMSG_GET_VOLUME_REQUEST,
    Msg::eMSG_MUTE_RINGER_REQUEST,
    Msg::eMSG_GET_AUDIO_DEVICES_REQUEST,
    Msg::eMSG_SET_AUDIO_DEVICES_REQUEST,
    Msg::eMSG_SET_DEFAULT_AUDIO_DEVICE_REQUEST,
    Msg::eMSG_SET_AUDIO_OPERATIONAL_MODES_REQUEST,
    Msg::eMSG_START_MONITOR_MICROPHONE_LEVEL_REQUEST,
    Msg::eMSG_END_MONITOR_MICROPHONE_LEVEL_REQUEST,
    Msg::eMSG_START_RECEIVE_CLARITY_TEST_REQUEST,
    Msg::eMSG_START_PLAYBACK_TEST_REQUEST,
    Msg::eMSG_END_PLAYBACK_TEST_REQUEST,
    Msg::eMSG_START_BACKGROUND_NOISE_TEST_REQUEST,
    Msg::eMSG_END_BACKGROUND_NOISE_TEST_REQUEST,
    Msg::eMSG_AUDIO_TUNING_WIZARD_COMPLETED_REQUEST,
    Msg::eMSG_SET_ALERT_TABLE_INDEX_REQUEST,
    Msg::eMSG_XML_RING_TONE_PARSED_EVENT,
    Msg::eMSG_PLAY_WAVE_FILE_REQUEST,
};

// PlayMedia's tone types and the feedback tones they play.
struct CPlayMediaRow {
    // The key of the row, compared with the request's tone type.
    etTONE_TYPE toneType;
    // The number handed to PlayFeedbackTone. It is a different numbering from toneType: tone type
    // 20 plays feedback tone 14.
    int32_t feedbackTone;
};
// A tone type without a row plays nothing and is answered with reason 1. Keep each tone type in
// one row only: the lookup doesn't stop at a match, so a second row would start a second tone and
// only the last play id would be reported.
constexpr CPlayMediaRow kPlayMediaRows[] = {
    {7, 12},  // "IncomingIM"
    {18, 7},  // "ButtonClickEffect"
    {19, 8},  // "ErrorBeep"
    {20, 14}, // "PushAlert"
};

// DispatchByType asks this before its switch, so a type added to the list above no longer reaches
// a case of that switch.
bool IsAudioManagerType(int typeId)
{
    for (int type : kAudioManagerTypes)
        if (type == typeId)
            return true;
    return false;
}

// Reads the setting on each call and keeps no copy, so each request is judged by the login mode at
// that moment. The fallback of 1 counts as not being in desk phone mode.
bool InDeskPhoneMode()
{
    return Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, 1) ==
           kLoginModeDeskPhone;
}

// The message as its class; null (logged) when it is another class.
template <class T>
const T* As(const Msg::CBaseMessage& message)
{
    // The typeId is only a number in the message, so the class is checked at run time before a
    // handler reads fields of the derived class. On a mismatch the callers skip their handler, and
    // the sender gets no response from here.
    const T* typed = dynamic_cast<const T*>(&message);
    if (!typed)
        Utils::Log()->LogError(Utils::LOG_CAT_MEDIA,
                               L"CMediaManager::OnMessageReceived(): message %d is not of its class, dropped.\n",
                               message.typeId);
    return typed;
}

} // namespace

// Routes by category first and by type second. Timer and video messages end here whatever their
// typeId; the others go on to DispatchByType.
void CMediaManager::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    // Held until the function returns, so the handlers below run under it and take no lock
    // themselves. They read the manager pointers and send their responses with it held.
    ZH_LOCK_SCOPE(m_lock);
    // Without an audio manager a timer is dropped, since the tones and alerts it would stop are
    // played by that manager.
    if (message->category == Msg::MSG_CATEGORY_TIMER) {
        if (m_audioManager)
            OnTimer(*message);
        return;
    }
    if (message->category == Msg::MSG_CATEGORY_VIDEO) {
        if (m_videoManager)
            m_videoManager->OnMessageReceived(*message);
        return;
    }
    DispatchByType(*message);
}

// Expects the manager's lock to be held, as OnMessageReceived does. Types that are neither listed
// nor in the switch are ignored without a log entry.
void CMediaManager::DispatchByType(Msg::CBaseMessage& message)
{
    // A configuration update is the one type here that goes to both managers, audio first. The
    // listed audio types go to the audio manager alone and are dropped when there is none.
    if (IsAudioManagerType(message.typeId) || message.typeId == Msg::eMSG_CONFIGURATION_UPDATED_EVENT) {
        if (m_audioManager)
            m_audioManager->OnMessageReceived(message);
        // The video settings are the video manager's.
        if (m_videoManager && message.typeId == Msg::eMSG_CONFIGURATION_UPDATED_EVENT)
            m_videoManager->OnMessageReceived(message);
        return;
    }
    switch (message.typeId) {
    case Msg::eMSG_CLIENT_DISCONNECTED_EVENT:
        // The client that left is named in the event's own disconnectedClientId, not in the
        // message's clientId. It is the id under which the registration request created the remote
        // adaptors.
        if (const auto* event = As<Msg::CClientDisconnectedEvent>(message)) {
            if (m_audioManager)
                m_audioManager->RemoveRemoteAdaptor(event->disconnectedClientId);
            if (m_videoManager)
                m_videoManager->RemoveRemoteAdaptor(event->disconnectedClientId);
        }
        break;
    // Here the client is taken from the message's clientId, and only its video adaptor is removed.
    // This case doesn't touch the audio adaptor.
    case Msg::eMSG_SIGNAL_SC_REMOTE_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_SC_LOCAL_DISCONNECT_EVENT:
        // A desk phone's shared-control line went: its video engine with it.
        if (m_videoManager)
            m_videoManager->RemoveRemoteAdaptor(static_cast<int32_t>(message.clientId));
        break;
    case Msg::eMSG_REGISTER_MEDIA_CAPABILITIES_REQUEST:
        if (const auto* request = As<Msg::CRegisterMediaCapabilitiesRequest>(message))
            OnRegisterMediaCapabilitiesRequest(*request);
        break;
    case Msg::eMSG_SET_MEDIA_CAPABILITIES_REQUEST:
        if (const auto* request = As<Msg::CSetMediaCapabilitiesRequest>(message))
            OnSetMediaCapabilitiesRequest(*request);
        break;
    case Msg::eMSG_GET_MEDIA_CAPABILITIES_REQUEST:
        if (const auto* request = As<Msg::CGetMediaCapabilitiesRequest>(message))
            OnGetMediaCapabilitiesRequest(*request);
        break;
    case Msg::eMSG_GET_MUTE_STATE_REQUEST:
        // The base class is enough because the handler reads no fields of its own from the
        // request. The class is checked before the login mode, so a message of the wrong class is
        // logged in desk phone mode too.
        if (const auto* request = As<Msg::CBaseRequest>(message))
            if (!InDeskPhoneMode())
                OnGetMuteStateRequest(*request);
        break;
    case Msg::eMSG_PLAY_MEDIA_REQUEST:
        if (const auto* request = As<Msg::CPlayMediaRequest>(message))
            OnPlayMediaRequest(*request);
        break;
    case Msg::eMSG_MUTE_MEDIA_REQUEST:
        if (const auto* request = As<Msg::CMuteMediaRequest>(message))
            if (!InDeskPhoneMode())
                OnMuteMediaRequest(*request);
        break;
    case Msg::eMSG_UN_MUTE_MEDIA_REQUEST:
        if (const auto* request = As<Msg::CUnMuteMediaRequest>(message))
            if (!InDeskPhoneMode())
                OnUnMuteMediaRequest(*request);
        break;
    case Msg::eMSG_PLAY_TONE_REQUEST:
        if (const auto* request = As<Msg::CPlayToneRequest>(message))
            OnPlayToneRequest(*request);
        break;
    case Msg::eMSG_PLAY_ALERT_REQUEST:
        if (const auto* request = As<Msg::CPlayAlertRequest>(message))
            OnPlayAlertRequest(*request);
        break;
    default:
        break;
    }
}

// Sorts the client's formats by kind and creates one remote adaptor per kind. The status is 0 even
// when no adaptor was created, so the client learns the outcome from mediaType: audio and video
// formats sent while there is no video manager can give at most the audio type.
void CMediaManager::OnRegisterMediaCapabilitiesRequest(const Msg::CRegisterMediaCapabilitiesRequest& request)
{
    Msg::CRegisterMediaCapabilitiesResponse response;
    Utils::CArray<Msg::CMediaFormat> audioFormats;
    Utils::CArray<Msg::CMediaFormat> videoFormats;
    for (unsigned i = 0; i < request.mediaFormats.GetCount(); ++i) {
        const Msg::CMediaFormat* format = request.mediaFormats.GetAt(static_cast<int>(i));
        // Two separate tests, not an else: a format with both parts set goes into both lists.
        if (format->audioFormat.IsSet())
            audioFormats.Add(*format);
        if (format->videoFormat.IsSet())
            videoFormats.Add(*format);
    }
    // The count is tested before the call, so a client that sent no audio formats gets no audio
    // adaptor. The video side below works the same way.
    if (m_audioManager && audioFormats.GetCount() != 0 &&
        m_audioManager->CreateRemoteAdaptor(audioFormats, static_cast<int32_t>(request.clientId), request.senderId))
        response.mediaType.Add(MEDIA_TYPE_AUDIO);
    if (m_videoManager && videoFormats.GetCount() != 0 &&
        m_videoManager->CreateRemoteAdaptor(videoFormats, static_cast<int32_t>(request.clientId), request.senderId))
        response.mediaType.Add(MEDIA_TYPE_VIDEO);
    response.statusCode = 0;
    m_listener.SendResponse(&request, &response);
}

void CMediaManager::OnSetMediaCapabilitiesRequest(const Msg::CSetMediaCapabilitiesRequest& request)
{
    // Only the video formats are taken, by the client's remote video
    // adaptor; without a video manager nothing is accepted and the request
    // still succeeds.
    Utils::CArray<Msg::CMediaFormat> videoFormats;
    for (unsigned i = 0; i < request.mediaFormats.GetCount(); ++i) {
        const Msg::CMediaFormat* format = request.mediaFormats.GetAt(static_cast<int>(i));
        if (format->videoFormat.IsSet())
            videoFormats.Add(*format);
    }
    Msg::CSetMediaCapabilitiesResponse response;
    response.statusCode = 0;
    // Unlike registration, an empty video list is still passed on to the adaptor. Status 1 means
    // that a video manager is there but didn't take the update.
    if (m_videoManager) {
        if (m_videoManager->UpdateRemoteAdaptor(videoFormats, static_cast<int32_t>(request.clientId)))
            response.mediaType.Add(MEDIA_TYPE_VIDEO);
        else
            response.statusCode = 1;
    }
    m_listener.SendResponse(&request, &response);

    // Sent after the client has its answer, and also when the update was refused. The media types
    // are copied from the response, so the list holds video or is empty.
    Msg::CChangeSessionMediaCapabilitiesRequest change;
    change.action = kMediaActionAdd;
    change.mediaType = response.mediaType;
    m_listener.SendRequest(&change);
}

void CMediaManager::OnGetMediaCapabilitiesRequest(const Msg::CGetMediaCapabilitiesRequest& request)
{
    // Each kind's formats once, in the order the request first names it.
    Msg::CGetMediaCapabilitiesResponse response;
    // Indexed by media type, which works because audio is 0 and video is 1. A further media type
    // needs a larger array as well as a wider test below.
    bool listed[2] = {false, false};
    for (unsigned i = 0; i < request.mediaType.GetCount(); ++i) {
        const etMEDIA_TYPE type = *request.mediaType.GetAt(static_cast<int>(i));
        // The range is tested before the array is read, so an unknown type can't index past its
        // end. A request for 1, 0, 1 gives the video formats, then the audio formats, and skips
        // the last entry.
        if ((type != MEDIA_TYPE_AUDIO && type != MEDIA_TYPE_VIDEO) || listed[type])
            continue;
        listed[type] = true;
        // The cast gives both branches a common type; pointers to the two manager classes alone
        // would not.
        ICommonMediaManager* manager =
            type == MEDIA_TYPE_AUDIO ? static_cast<ICommonMediaManager*>(m_audioManager.get()) : m_videoManager.get();
        // A missing or disabled manager adds no formats, and the response still reports status 0.
        if (!manager || !manager->IsEnabled())
            continue;
        Utils::CMediaCapabilities capabilities;
        // These are the manager's defaults, not the media of a particular call. Each format is
        // converted on its own into the form the message carries.
        manager->GetDefaultMediaCapabilities(capabilities);
        const Msg::CMediaConversion conversion;
        for (unsigned f = 0; f < capabilities.GetFormatCount(); ++f) {
            Msg::CMediaFormat format;
            conversion.ToMessageFormat(*capabilities.GetFormatAt(static_cast<int>(f)), format);
            response.mediaFormats.Add(format);
        }
    }
    response.statusCode = 0;
    m_listener.SendResponse(&request, &response);
}

// A field is set only when its manager exists, so an unset field means there is no such manager,
// which differs from a false for not muted.
void CMediaManager::OnGetMuteStateRequest(const Msg::CBaseRequest& request)
{
    Msg::CGetMuteStateResponse response;
    if (m_audioManager)
        response.audioMuted.Set(m_audioManager->IsAdaptorMuted());
    if (m_videoManager)
        response.videoMuted.Set(m_videoManager->IsAdaptorMuted());
    GenerateResponse(request, response);
}

void CMediaManager::OnMuteMediaRequest(const Msg::CMuteMediaRequest& request)
{
    Msg::CMuteMediaResponse response;
    // The flag has to be both present and true. A false leaves the kind as it is and its reason
    // unset; it doesn't unmute.
    if (request.audio.Get() && request.audio.IsSet()) {
        // Mute takes no argument here, so the request's SCRemoteMessage flag goes out with the
        // muted event that follows. Unmute receives that flag directly.
        const bool muted = m_audioManager && m_audioManager->Mute();
        if (m_audioManager)
            m_audioManager->GenerateMutedEvent(request.SCRemoteMessage.Get(), -1, -1);
        response.reasonAudio.Set(muted ? kReasonSuccess : kReasonFailed);
    }
    if (request.video.Get() && request.video.IsSet()) {
        // No event is generated here for video. A missing video manager is answered with the
        // failed reason, as for audio.
        const bool muted = m_videoManager && m_videoManager->Mute();
        response.reasonVideo.Set(muted ? kReasonSuccess : kReasonFailed);
    }
    GenerateResponse(request, response);
}

void CMediaManager::OnUnMuteMediaRequest(const Msg::CUnMuteMediaRequest& request)
{
    Msg::CUnMuteMediaResponse response;
    if (request.audio.Get() && request.audio.IsSet()) {
        // The manager is tested first, so a missing one gives the failed reason and is never
        // called.
        const bool unmuted = m_audioManager && m_audioManager->Unmute(request.SCRemoteMessage.Get());
        response.reasonAudio.Set(unmuted ? kReasonSuccess : kReasonFailed);
    }
    if (request.video.Get() && request.video.IsSet()) {
        const bool unmuted = m_videoManager && m_videoManager->Unmute(request.SCRemoteMessage.Get());
        response.reasonVideo.Set(unmuted ? kReasonSuccess : kReasonFailed);
    }
    GenerateResponse(request, response);
}

// Answers every request, but when audio wasn't asked for or there is no audio manager the response
// carries neither a reason nor a play id.
void CMediaManager::OnPlayMediaRequest(const Msg::CPlayMediaRequest& request)
{
    Msg::CPlayMediaResponse response;
    if (request.audio && m_audioManager) {
        int32_t result = 0;
        for (const CPlayMediaRow& row : kPlayMediaRows)
            if (request.toneType.Get() == row.toneType)
                result = m_audioManager->PlayFeedbackTone(row.feedbackTone, 1);
        // Only a result above 0 is a play id. Tone type 19 plays feedback tone 8; if that returns
        // 57, the answer is reason 0 with id 57. Tone type 5 has no row, so the result stays 0 and
        // the answer is reason 1 without an id.
        response.reasonAudio.Set(result <= 0 ? 1 : 0);
        if (result > 0)
            response.audioPlaybackId.Set(result);
    }
    GenerateResponse(request, response);
}

} // namespace Media
