// Tones and alerts: the play and stop operations, the reorder and alert
// timers that end a reorder tone and a forgotten continuous alert, and the
// tone and alert requests of the bus.
#include "manager/media/MediaManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/MediaSessionMessages.h"

namespace Media {

namespace {

// The audio manager's own timers, handed on to it.
constexpr int32_t kAudioTimerFirst = 1;
constexpr int32_t kAudioTimerSecond = 3;

// Feedback tones of the adaptor.
constexpr int32_t kFeedbackButtonClick = 7;
constexpr int32_t kFeedbackErrorBeep = 8;
constexpr int32_t kFeedbackAgentAttention = 11;
constexpr int32_t kFeedbackInstantMessage = 12;
constexpr int32_t kFeedbackPushAlert = 14;
// Message-waiting tones of the adaptor.
constexpr int32_t kMessageWaiting = 9;
constexpr int32_t kNoMessageWaiting = 10;

// Alert kinds of PlayAlertAdvanced, all played on device 4.
constexpr int32_t kAlertRing = 0;
constexpr int32_t kAlertCallPickup = 1;
constexpr int32_t kAlertRingPing = 4;
constexpr int32_t kAlertIntercom = 5;
constexpr int32_t kAlertDevice = 4;
// Goes out as the alert value for "ringerVolume", whose own alertValue is ignored.
constexpr int32_t kRingerVolumeValue = 9;
// Reason of an alert request nobody handles: "method not supported".
constexpr int32_t kReasonNotSupported = 5;

// A tone request's text and the tone it plays; repeat -1 takes the
// request's repeat count.
enum class eToneCall { FEEDBACK, MESSAGE_WAITING, REORDER };
// One row of the tone table. The call picks the audio manager's method; value and repeat become
// its two arguments, so the errorBeep row ends as PlayFeedbackTone(8, 1).
struct CToneRow {
    const wchar_t* tone;
    eToneCall call;
    int32_t value;
    int32_t repeat;
};
// A new tone text needs just a row here, as long as one of the three calls can play it. The texts
// are compared whole, and the first match wins.
constexpr CToneRow kToneRows[] = {
    {L"buttonClickEffect", eToneCall::FEEDBACK, kFeedbackButtonClick, 1},
    {L"errorBeep", eToneCall::FEEDBACK, kFeedbackErrorBeep, 1},
    {L"IMTone", eToneCall::FEEDBACK, kFeedbackInstantMessage, 1},
    {L"PushAlert", eToneCall::FEEDBACK, kFeedbackPushAlert, -1},
    {L"Reorder", eToneCall::REORDER, 0, 0},
    {L"AgentMsgWaiting", eToneCall::MESSAGE_WAITING, kMessageWaiting, 0},
    {L"NoAgentMsgWaiting", eToneCall::MESSAGE_WAITING, kNoMessageWaiting, 0},
    {L"agentAttention", eToneCall::FEEDBACK, kFeedbackAgentAttention, 1},
};

// Gives a pointer into the constant table, so it stays valid and nobody frees it. Null means the
// text is unknown, which OnPlayToneRequest reports as reason 1.
const CToneRow* FindToneRow(const Utils::CStringW& tone)
{
    for (const CToneRow& row : kToneRows)
        if (tone == row.tone)
            return &row;
    return nullptr;
}

} // namespace

// Starts the alert on the selected manager and gives back that manager's playback id, which
// StopPlay takes later. The result is 0 when nothing was started.
int32_t CMediaManager::PlayAlert(int32_t alert, bool continuous, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    // One return value can carry one playback id, so a mask naming both media starts nothing.
    if (mask == MEDIA_FLAG_BOTH)
        return 0;
    int32_t result = 0;
    if (AudioSelected(mask)) {
        result = m_audioManager->PlayAlert(alert, continuous);
        // A started continuous audio alert is remembered and its timer restarted, so that OnTimer
        // can end it if no StopPlay comes. One id is held: a later continuous alert takes its
        // place and the time runs anew.
        if (continuous && result != 0) {
            m_continuousAlertId = result;
            m_alertTimer.Restart();
        }
    }
    if (VideoSelected(mask))
        result = m_videoManager->PlayAlert(alert, continuous);
    return result;
}

// Follows the selection rule of PlayAlert, but remembers no id: the continuous flag is handed on
// to the manager and the alert timer is left alone.
int32_t CMediaManager::PlayTone(const Utils::CStringW& fileName, bool continuous, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    if (mask == MEDIA_FLAG_BOTH)
        return 0;
    int32_t result = AudioSelected(mask) ? m_audioManager->PlayTone(fileName, continuous) : 0;
    if (VideoSelected(mask))
        result = m_videoManager->PlayTone(fileName, continuous);
    return result;
}

// Plays a tone by kind and value instead of by file, with the same mask rule and the same 0 when
// no medium is selected.
int32_t CMediaManager::PlayTone(int32_t toneKind, int32_t value, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    if (mask == MEDIA_FLAG_BOTH)
        return 0;
    int32_t result = AudioSelected(mask) ? m_audioManager->PlayTone(toneKind, value) : 0;
    if (VideoSelected(mask))
        result = m_videoManager->PlayTone(toneKind, value);
    return result;
}

// The result is a reason code, not an id: OnPlayAlertRequest puts it into its response unchanged.
// It is 1 when the mask names both media or neither manager was asked.
int32_t CMediaManager::StopPlay(int32_t playbackId, int32_t mask, int32_t value)
{
    ZH_LOCK_SCOPE(m_lock);
    if (mask == MEDIA_FLAG_BOTH)
        return 1;
    // The value reaches the audio manager alone; the video manager is given 0.
    int32_t result = AudioSelected(mask) ? m_audioManager->StopPlay(playbackId, value) : 1;
    if (VideoSelected(mask))
        result = m_videoManager->StopPlay(playbackId, 0);
    // Forgets the remembered alert whatever the manager answered, so that a later expiry of the
    // alert timer does not stop a playback that was already ended here.
    if (playbackId == m_continuousAlertId) {
        m_continuousAlertId = 0;
        m_alertTimer.Stop();
    }
    return result;
}

// The alert table is a matter of the audio manager; a mask without audio changes nothing and gives
// 1.
int32_t CMediaManager::SetAlertTableIndex(int32_t index, int32_t mask)
{
    ZH_LOCK_SCOPE(m_lock);
    return AudioSelected(mask) ? m_audioManager->SetAlertTableIndex(index) : 1;
}

// Sorts expired timers by their type id: those of the audio manager are passed on whole, the two
// of this class end the playback they watch, and others are ignored.
void CMediaManager::OnTimer(const Msg::CBaseMessage& timer)
{
    switch (timer.typeId) {
    case kAudioTimerFirst:
    case kAudioTimerSecond:
        m_audioManager->OnMessageReceived(timer);
        break;
    case REORDER_TIMER:
        // Ends the tone that OnPlayToneRequest started for "Reorder", then clears the id so that
        // it is not kept past the end of its playback.
        m_audioManager->StopPlay(m_reorderToneId, 0);
        m_reorderToneId = 0;
        break;
    case ALERT_TIMER:
        // StopPlay sets the id to 0, so an expiry that was already on its way then finds nothing
        // to stop.
        if (m_continuousAlertId > 0) {
            m_audioManager->StopPlay(m_continuousAlertId, 0);
            m_continuousAlertId = 0;
        }
        break;
    default:
        break;
    }
}

// Answers the request in each case. The audio reason is filled in only if the request asks for
// audio and there is an audio manager.
void CMediaManager::OnPlayToneRequest(const Msg::CPlayToneRequest& request)
{
    Msg::CPlayToneResponse response;
    if (request.audio && m_audioManager) {
        int32_t result = 0;
        if (const CToneRow* row = FindToneRow(request.tone)) {
            switch (row->call) {
            case eToneCall::FEEDBACK:
                // The row's repeat wins unless it is negative. "PushAlert" with a request repeat
                // of 3 gives PlayFeedbackTone(14, 3), while "IMTone" with the same request gives
                // PlayFeedbackTone(12, 1).
                result = m_audioManager->PlayFeedbackTone(row->value, row->repeat < 0 ? request.repeat : row->repeat);
                break;
            case eToneCall::MESSAGE_WAITING:
                result = m_audioManager->PlayMessageWaitingTone(row->value, row->repeat);
                break;
            case eToneCall::REORDER:
                result = m_audioManager->PlayTone(row->value, row->repeat);
                // The id is kept for OnTimer, which ends the tone when REORDER_TIMEOUT_MS has
                // passed. The expiry is addressed to this manager's own listener.
                m_reorderToneId = result;
                m_reorderTimer.Init(REORDER_TIMER, GetListenerId(), REORDER_TIMEOUT_MS, L"reorder timer", TIMER_TARGET);
                m_reorderTimer.Restart();
                break;
            }
        }
        // An unknown tone leaves the result at 0 and so counts as a failure, as a negative result
        // does. A result of 12 gives reason 0 and tone id 12.
        response.reasonAudio.Set(result < 1 ? 1 : 0);
        if (result > 0)
            response.audioToneId.Set(result);
    }
    GenerateResponse(request, response);
}

// The alert id text chooses between stopping and playing, and it changes the meaning of
// alertValue: a playback id for the two stop texts, a tone number for most of the others.
void CMediaManager::OnPlayAlertRequest(const Msg::CPlayAlertRequest& request)
{
    Msg::CPlayAlertResponse response;
    if (request.audio && m_audioManager) {
        const Utils::CStringW& alertId = request.alertId;
        if (alertId == L"StopCallPickupAlerting" || alertId == L"StopTBCallPickupAlerting") {
            Utils::Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"OnPlayAlertRequest: Stopping %d\n", request.alertValue);
            // Goes through StopPlay rather than straight to the audio manager, so a remembered
            // continuous alert and its timer are cleared too.
            response.reasonAudio.Set(StopPlay(request.alertValue, MEDIA_FLAG_AUDIO, 0));
        } else {
            const CAlertPlay play = PlayRequestedAlert(request);
            if (!play.known) {
                response.reasonAudio.Set(kReasonNotSupported);
            } else {
                // A continuous request must yield a positive id to succeed; otherwise reason 0 is
                // given whatever the result. Result 0 means reason 1 for a continuous request and
                // reason 0 for a single one.
                response.reasonAudio.Set(play.result > 0 || !request.continuous ? 0 : 1);
                // The client gets the id so that it can name it as alertValue in a later stop
                // request.
                if (play.continuousId && request.continuous)
                    response.audioAlertId.Set(play.result);
            }
        }
    }
    GenerateResponse(request, response);
}

// Translates the alert id text into a call of PlayAlertAdvanced. The returned record says whether
// the text is known, whether the result may be reported as an alert id, and the result itself.
CMediaManager::CAlertPlay CMediaManager::PlayRequestedAlert(const Msg::CPlayAlertRequest& request)
{
    const Utils::CStringW& alertId = request.alertId;
    const bool continuous = request.continuous;
    const int32_t value = request.alertValue;
    // Plays without repetition even if the request says continuous, and marks the result as not to
    // be reported as an id.
    const auto once = [this](int32_t kind, int32_t alertValue) {
        return CAlertPlay{true, false, m_audioManager->PlayAlertAdvanced(kind, false, alertValue, kAlertDevice)};
    };
    // Takes over the request's continuous flag, and lets the id be reported when that flag is set.
    const auto held = [this, continuous](int32_t kind, int32_t alertValue) {
        return CAlertPlay{true, true, m_audioManager->PlayAlertAdvanced(kind, continuous, alertValue, kAlertDevice)};
    };
    if (alertId == L"PlayPersonalizedRinging")
        return once(kAlertRing, value);
    if (alertId == L"ringerVolume")
        return once(kAlertRing, kRingerVolumeValue);
    if (alertId == L"PlayRingPingAlert")
        return once(kAlertRingPing, value);
    if (alertId == L"PlayCallPickupAlerting") {
        Utils::Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"OnPlayAlertRequest: Playing CP Tone=%d\n", value);
        // Values below 8 are ring numbers and are passed on; 8 and 9 select an alert kind of their
        // own and pass 0. So 5 plays kind 0 with value 5, and 9 plays kind 5 with value 0.
        if (value < 8)
            return held(kAlertRing, value);
        if (value == 8)
            return held(kAlertCallPickup, 0);
        if (value == 9)
            return held(kAlertIntercom, 0);
        // From 10 on nothing is played, yet the text counts as known: the response carries reason
        // 1 for a continuous request and 0 for a single one, not "not supported".
        return CAlertPlay{true, true, 0};
    }
    // Searched for as a part of the text, because the id may carry more: "icom" anywhere in it
    // selects the intercom alert and drops the value.
    if (alertId.Find(L"PlayTBCallPickupAlerting") >= 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"OnPlayAlertRequest: Playing TB Tone=%d\n", value);
        return alertId.Find(L"icom") >= 0 ? held(kAlertIntercom, 0) : held(kAlertRing, value);
    }
    return CAlertPlay{false, false, 0};
}

} // namespace Media
