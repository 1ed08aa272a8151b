/*
 * Answers questions about a single call from m_record and posts one request message for each
 * operation asked of it. The operations do not alter the record; their effect shows up here only
 * when a later record arrives through SetSessionInformation. Terminate and Hold share PostForCall,
 * which picks the conference or the session form of a request, while the text getters share Utf8
 * and Uui, which read a field through a pointer to member. Nothing in this class locks, so its
 * callers have to serialise access.
 */
#include "external/extapp/ExtAppCall.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"

namespace ExtAppAPI {

namespace {

constexpr int32_t kMediaActionMute = 3;
constexpr int32_t kMediaActionUnmute = 4;
constexpr int32_t kMediaTypeAudio = 0;
constexpr int32_t kSignalingH323 = 1;

// Callers pass a local object that dies when they return, so the address is good only for the
// duration of SendMessage.
void Post(const Msg::CBaseMessage& message)
{
    GetMessageManager()->SendMessage(&message, 0);
}

} // namespace

int32_t SignalingAllocation()
{
    int32_t value = 2;
    // A non-zero return counts as failure. The value is then set to 2 again, so the result does
    // not depend on what the failed read left in it.
    if (Config::CConfigurationManager::GetInstance()->GetParameter(Config::Param::SignalingProtocolAllocation,
                                                                    value, false) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to get signaling parameter value!\n");
        value = 2;
    }
    return value;
}

// A pair that matches none of the three tests is "inactive", which covers idle on either side as
// well as muted on both. For example, transmit 2 with receive 3 gives "send_only", but transmit 2
// with receive 1 gives "inactive".
const char* AudioDirectionText(int transmit, int receive)
{
    if (transmit == AUDIO_ACTIVE && receive == AUDIO_ACTIVE)
        return "send_receive";
    if (transmit == AUDIO_MUTED && receive == AUDIO_ACTIVE)
        return "receive_only";
    if (transmit == AUDIO_ACTIVE && receive == AUDIO_MUTED)
        return "send_only";
    return "inactive";
}

CExternalAppCall::CExternalAppCall(RecordPtr record, std::shared_ptr<IExtAppAudioState> audio)
    : m_record(std::move(record)), m_audio(std::move(audio))
{
}

bool CExternalAppCall::SetSessionInformation(const RecordPtr& record)
{
    if (!record)
        return false;
    // An equal record is refused so that OnCallInformation, which sends an update event only on
    // true, stays quiet when the core repeats itself.
    if (m_record && !(*m_record != *record))
        return false;
    // The pointer is shared, not the contents copied, so the caller must not change the record
    // afterwards. OnCallInformation passes a fresh copy for this reason.
    m_record = record;
    return true;
}

// Has to come before InConference, which dereferences m_record without a check of its own.
bool CExternalAppCall::HasRecord() const
{
    if (m_record)
        return true;
    Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Internal call session is nullptr!\n");
    return false;
}

void CExternalAppCall::Accept()
{
    if (!HasRecord())
        return;
    Msg::CAcceptSessionRequest request;
    request.connectionId = m_record->connectionId;
    Post(request);
}

// A conferenceId of -1 means the call is in no conference. With conferenceId 7 the conference
// request goes out carrying 7 and no connection id; with -1 and connectionId 12 the session
// request goes out carrying 12. The template is defined here and not in the header, so only this
// source file can instantiate it.
template <class ConferenceRequest, class SessionRequest>
void CExternalAppCall::PostForCall() const
{
    if (!HasRecord())
        return;
    if (InConference()) {
        ConferenceRequest request;
        request.conferenceId = m_record->conferenceId;
        Post(request);
    } else {
        SessionRequest request;
        request.connectionId = m_record->connectionId;
        Post(request);
    }
}

void CExternalAppCall::Terminate()
{
    PostForCall<Msg::CEndConferenceRequest, Msg::CEndSessionRequest>();
}

void CExternalAppCall::Hold(bool hold)
{
    if (hold)
        PostForCall<Msg::CConferenceHoldRequest, Msg::CHoldSessionRequest>();
    else
        PostForCall<Msg::CConferenceResumeRequest, Msg::CUnholdSessionRequest>();
}

// Addressed by connection id even when the call is in a conference, unlike Terminate and Hold.
void CExternalAppCall::Ignore()
{
    if (!HasRecord())
        return;
    Msg::CDenySessionRequest request;
    request.connectionId = m_record->connectionId;
    request.denialCode = 0;
    Post(request);
}

void CExternalAppCall::Mute(bool mute)
{
    if (!m_record) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "GenericCallInfo is nullptr!\n");
        return;
    }
    // Values other than 0 and 2 end the operation without a log entry. Since a failed read yields
    // 2, an unreadable parameter still lets the action through.
    const int32_t signaling = SignalingAllocation();
    if (signaling != 0 && signaling != 2)
        return;
    // The session manager's thread owns the sessions: it carries the action
    // out on the call's audio.
    Msg::CSessionMediaActionRequest request;
    request.connectionId = m_record->connectionId;
    // The conference id is set only for a conference call, so the marker -1 is never sent as if it
    // were an id.
    if (InConference())
        request.conferenceId.Set(m_record->conferenceId);
    request.action = mute ? kMediaActionMute : kMediaActionUnmute;
    request.mediaType.Add(kMediaTypeAudio);
    Post(request);
}

void CExternalAppCall::PlayDTMF(const Utils::CStringA& digits)
{
    if (!HasRecord())
        return;
    Msg::CPlayDTMFStringEvent event;
    event.connectionId = m_record->connectionId;
    event.DTMFString = Utils::MultiByteToWideString(digits);
    Post(event);
}

// The id clients see is the connection id as text, the same number the operations above put into
// their requests.
Utils::CStringA CExternalAppCall::GetCallId() const
{
    return m_record ? Utils::CStringA(static_cast<int>(m_record->connectionId)) : Utils::CStringA();
}

Utils::CStringA CExternalAppCall::GetCallState() const
{
    return m_record ? Utils::WideToUtf8(m_record->callState) : Utils::CStringA("unknown");
}

// One null check and one conversion serve the record's text fields; the caller names the field by
// pointer to member.
Utils::CStringA CExternalAppCall::Utf8(Utils::CStringW CGenericCallSessionInformation::*text) const
{
    return m_record ? Utils::WideToUtf8((*m_record).*text) : Utils::CStringA();
}

Utils::CStringA CExternalAppCall::Uui(Utils::CStringW CUserToUserInformation::*text) const
{
    return m_record ? Utils::WideToUtf8(m_record->uuiData.*text) : Utils::CStringA();
}

Utils::CStringA CExternalAppCall::GetRemotePartyName() const
{
    return Utf8(&CGenericCallSessionInformation::RemotePartyName);
}

Utils::CStringA CExternalAppCall::GetRemotePartyNumber() const
{
    return Utf8(&CGenericCallSessionInformation::RemotePartyNumber);
}

Utils::CStringA CExternalAppCall::GetAudioDirection() const
{
    int transmit = AUDIO_IDLE;
    int receive = AUDIO_IDLE;
    // The order matters: the record is dereferenced for GetAudioState only after both pointers
    // have been tested. A false result means no audio connection, whatever was written to the two
    // states.
    if (!m_record || !m_audio || !m_audio->GetAudioState(*m_record, transmit, receive))
        return "inactive";
    return AudioDirectionText(transmit, receive);
}

Utils::CStringA CExternalAppCall::GetKXZName() const
{
    return Uui(&CUserToUserInformation::KXZName);
}

Utils::CStringA CExternalAppCall::GetXKLD() const
{
    return Uui(&CUserToUserInformation::XKLD);
}

Utils::CStringA CExternalAppCall::GetInKXZTime() const
{
    return Uui(&CUserToUserInformation::InKXZTime);
}

Utils::CStringA CExternalAppCall::GetCollectedDigits() const
{
    return Uui(&CUserToUserInformation::CollectedDigits);
}

Utils::CStringA CExternalAppCall::GetZUOPUserData() const
{
    return Uui(&CUserToUserInformation::ZUOP);
}

} // namespace ExtAppAPI
