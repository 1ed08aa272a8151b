// The CCMP adaptor's requests on a running conference: mute and unmute,
// roles, drop and move of participants, the conference's features and its
// deletion. They go in the conference's dialog (SIP), and those on one user
// fall back to HTTP when no dialog or signaling interface exists.
#include "adaptor/signal/ccmp/CCMPAdaptor.h"

#include "adaptor/signal/ccmp/CCMPOperation.h"
#include "adaptor/signal/ccmp/CCMPRequest.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"

namespace CCMP {

namespace {

constexpr int32_t kCcmpMediaRecvOnly = 0; // RFC 4575 media status: muted
constexpr int32_t kCcmpMediaSendRecv = 2; // unmuted

// A user whose one endpoint holds the conference's audio with the status.
SipEvents::CUser_type CcmpUserWithAudio(const Utils::CStringW& entity, const CConferenceResource& resource,
                                        int32_t status)
{
    SipEvents::CUser_type user;
    user.entity = entity;
    SipEvents::CEndpoint_type endpoint;
    endpoint.entity = entity;
    SipEvents::CMedia_type audio;
    audio.id = resource.audioID.Get();
    audio.type = L"audio";
    audio.status = status;
    audio.statusPresent = true;
    endpoint.media.Add(audio);
    user.endpoints.Add(endpoint);
    return user;
}

// The user carries the "move" feature naming the conference it goes to.
void CcmpAddMoveFeature(SipEvents::CUser_type& user, const CConferenceResource& to)
{
    SipEvents::CName_value_type move;
    move.name = L"move";
    move.values.Add(to.resourceID);
    user.extendedFeatures.data.Add(move);
    user.extendedFeaturesPresent = true;
}

void CcmpHeader(CBaseCCMPRequest& request, int32_t operation, const Utils::CStringW& confObjID,
                const Utils::CStringW& password)
{
    request.operation = operation;
    request.operationPresent = true;
    request.confObjID = confObjID;
    request.conferencePassword = password;
}

// An update of the conference's state, addressed to the conference itself
// (no conference password).
void CcmpConferenceUpdate(CConfRequest& request, const CConferenceResource& resource)
{
    CcmpHeader(request, OPERATION_UPDATE, resource.resourceID, L"");
    request.confInfo.entity = resource.resourceID;
    request.confInfo.conferenceStatePresent = true;
    request.confInfoPresent = true;
}

int32_t CcmpNoInput(const wchar_t* message)
{
    Utils::Log()->LogError(Utils::LOG_CAT_CCMP, L"%s", message);
    return Config::kResultFailed;
}

} // namespace

void CCCMPAdaptor::FillUserRequest(CUserRequest& request, const Utils::CStringW& participant) const
{
    FillSubject(request);
    request.userInfo.entity = participant;
    request.userInfoPresent = true;
}

int32_t CCCMPAdaptor::DeleteConference(const CConferenceResource& resource, ICCMPAdaptorObserver* observer)
{
    if (resource.resourceID.IsEmpty())
        return CcmpNoInput(L"DeleteConference(): No conference identifier received.\n");
    // Addressed by confUserID alone, without a subject.
    CConfRequest request;
    CcmpHeader(request, OPERATION_DELETE, resource.resourceID, L"");
    request.confUserID = m_userName;
    return SendSIPRequest(request, KIND_DELETE_CONFERENCE, resource.dialogIdentifier, observer);
}

int32_t CCCMPAdaptor::MuteParticipants(const Utils::CArray<Utils::CStringW>& participants,
                                       const CConferenceResource& resource, ICCMPAdaptorObserver* observer)
{
    return ChangeMuteState(participants, resource, kCcmpMediaRecvOnly, observer);
}

int32_t CCCMPAdaptor::UnmuteParticipants(const Utils::CArray<Utils::CStringW>& participants,
                                         const CConferenceResource& resource, ICCMPAdaptorObserver* observer)
{
    return ChangeMuteState(participants, resource, kCcmpMediaSendRecv, observer);
}

int32_t CCCMPAdaptor::ChangeMuteState(const Utils::CArray<Utils::CStringW>& participants,
                                      const CConferenceResource& resource, int32_t status,
                                      ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock,
                                           status == kCcmpMediaRecvOnly ? "CCMP::CCCMPAdaptor::MuteParticipants"
                                                                        : "CCMP::CCCMPAdaptor::UnmuteParticipants",
                                           __FILE__, __LINE__);
    if (participants.GetSize() == 0)
        return ChangeAllParticipantsMuteState(resource, status, observer);
    return ChangeSelectedParticipantsMuteState(participants, resource, status, observer);
}

int32_t CCCMPAdaptor::ChangeAllParticipantsMuteState(const CConferenceResource& resource, int32_t status,
                                                     ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::ChangeAllParticipantsMuteState", __FILE__,
                                           __LINE__);
    CUsersRequest request;
    FillSubject(request);
    CcmpHeader(request, OPERATION_UPDATE, resource.resourceID, resource.moderatorPassword);
    request.users.Add(CcmpUserWithAudio(L"all", resource, status));
    return SendSIPRequest(request, status == kCcmpMediaRecvOnly ? KIND_MUTE_ALL : KIND_UNMUTE_ALL,
                          resource.dialogIdentifier, observer);
}

int32_t CCCMPAdaptor::ChangeSelectedParticipantsMuteState(const Utils::CArray<Utils::CStringW>& participants,
                                                          const CConferenceResource& resource, int32_t status,
                                                          ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::ChangeSelectedParticipantsMuteState", __FILE__,
                                           __LINE__);
    if (participants.GetSize() == 0)
        return CcmpNoInput(L"ChangeSelectedParticipantsMuteState(): No participant information provided.\n");
    const int32_t kind = status == kCcmpMediaRecvOnly ? KIND_MUTE_SELECTED : KIND_UNMUTE_SELECTED;
    if (participants.GetSize() == 1) {
        const Utils::CStringW& participant = *participants.GetAt(0);
        CUserRequest request;
        FillSubject(request);
        CcmpHeader(request, OPERATION_UPDATE, resource.resourceID, resource.moderatorPassword);
        request.userInfo = CcmpUserWithAudio(participant, resource, status);
        request.userInfoPresent = true;
        return SendUserRequest(kind, participant, request, resource.dialogIdentifier, observer);
    }
    CUsersRequest request;
    FillSubject(request);
    CcmpHeader(request, OPERATION_UPDATE, resource.resourceID, resource.moderatorPassword);
    for (unsigned i = 0; i < participants.GetSize(); ++i)
        request.users.Add(CcmpUserWithAudio(*participants.GetAt(static_cast<int>(i)), resource, status));
    return SendSIPRequest(request, kind, resource.dialogIdentifier, observer);
}

int32_t CCCMPAdaptor::PromoteParticipant(const Utils::CStringW& participant, const CConferenceResource& resource,
                                         ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::PromoteParticipant", __FILE__, __LINE__);
    return ChangeParticipantType(participant, resource, 1, observer);
}

int32_t CCCMPAdaptor::DemoteParticipant(const Utils::CStringW& participant, const CConferenceResource& resource,
                                        ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::DemoteParticipant", __FILE__, __LINE__);
    return ChangeParticipantType(participant, resource, 0, observer);
}

int32_t CCCMPAdaptor::ChangeParticipantType(const Utils::CStringW& participant, const CConferenceResource& resource,
                                            int32_t type, ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::ChangeParticipantType", __FILE__, __LINE__);
    if (participant.IsEmpty())
        return CcmpNoInput(L"ChangeParticipantType(): No participant information provided.\n");
    if (type != 0 && type != 1)
        return CcmpNoInput(L"ChangeParticipantType(): Invaid participant type information provided.\n");
    CUserRequest request;
    FillUserRequest(request, participant);
    CcmpHeader(request, OPERATION_UPDATE, resource.resourceID, resource.moderatorPassword);
    request.userInfo.roles.Add(Utils::CStringW(type == 1 ? L"moderator" : L"participant"));
    return SendUserRequest(type == 1 ? KIND_PROMOTE : KIND_DEMOTE, participant, request, resource.dialogIdentifier,
                           observer);
}

int32_t CCCMPAdaptor::DropParticipant(const Utils::CStringW& participant, const CConferenceResource& resource,
                                      ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::DropParticipant", __FILE__, __LINE__);
    if (participant.IsEmpty())
        return CcmpNoInput(L"DropParticipant(): No participant information provided.\n");
    CUserRequest request;
    FillUserRequest(request, participant);
    CcmpHeader(request, OPERATION_DELETE, resource.resourceID, resource.moderatorPassword);
    // No dialog: a drop always goes over HTTP.
    return SendUserRequest(KIND_DROP, participant, request, -1, observer);
}

int32_t CCCMPAdaptor::MoveParticipant(int32_t direction, const Utils::CStringW& participant,
                                      const CConferenceResource& from, const CConferenceResource& to,
                                      ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::MoveParticipant", __FILE__, __LINE__);
    if (participant.IsEmpty())
        return CcmpNoInput(L"MoveParticipant(): No participant information provided.\n");
    CUserRequest request;
    FillUserRequest(request, participant);
    if (direction == 0) {
        CcmpHeader(request, OPERATION_CREATE, to.resourceID, to.moderatorPassword);
        request.existingConferencePasscode = from.moderatorPassword;
    } else {
        CcmpHeader(request, OPERATION_UPDATE, from.resourceID, to.moderatorPassword);
        CcmpAddMoveFeature(request.userInfo, to);
    }
    return SendUserRequest(KIND_MOVE, participant, request, from.dialogIdentifier, observer);
}

int32_t CCCMPAdaptor::MoveParticipants(const Utils::CArray<Utils::CStringW>& participants,
                                       const CConferenceResource& from, const CConferenceResource& to,
                                       ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::MoveParticipants", __FILE__, __LINE__);
    if (participants.GetSize() == 0)
        return CcmpNoInput(L"MoveParticipants(): No participant information provided.\n");
    CUsersRequest request;
    FillSubject(request);
    CcmpHeader(request, OPERATION_UPDATE, from.resourceID, to.moderatorPassword);
    for (unsigned i = 0; i < participants.GetSize(); ++i) {
        SipEvents::CUser_type user;
        user.entity = *participants.GetAt(static_cast<int>(i));
        CcmpAddMoveFeature(user, to);
        request.users.Add(user);
    }
    return SendSIPRequest(request, KIND_MOVE, from.dialogIdentifier, observer);
}

int32_t CCCMPAdaptor::SendConferenceRequestMessage(int32_t kind, const wchar_t* feature, bool on,
                                                   const CConferenceResource& resource, ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::SendConferenceRequestMessage", __FILE__,
                                           __LINE__);
    if (resource.resourceID.IsEmpty())
        return CcmpNoInput(L"SendConferenceRequestMessage(): No conference identifier received.\n");
    CConfRequest request;
    FillSubject(request);
    CcmpConferenceUpdate(request, resource);
    request.confInfo.conferenceState.extendedFeaturesPresent = true;
    SipEvents::CName_value_type pair;
    pair.name = feature;
    pair.values.Add(Utils::CStringW(on ? L"true" : L"false"));
    request.confInfo.conferenceState.extendedFeatures.data.Add(pair);
    return SendSIPRequest(request, kind + (on ? 0 : 1), resource.dialogIdentifier, observer);
}

int32_t CCCMPAdaptor::SetConferenceLectureMode(const CConferenceResource& resource, bool on,
                                               ICCMPAdaptorObserver* observer)
{
    return SendConferenceRequestMessage(KIND_LECTURE_ON, L"lecture", on, resource, observer);
}

int32_t CCCMPAdaptor::SetConferenceVideoMode(const CConferenceResource& resource, bool on,
                                             ICCMPAdaptorObserver* observer)
{
    return SendConferenceRequestMessage(KIND_VIDEO_ON, L"video", on, resource, observer);
}

int32_t CCCMPAdaptor::SetConferenceContinueMode(const CConferenceResource& resource, bool on,
                                                ICCMPAdaptorObserver* observer)
{
    return SendConferenceRequestMessage(KIND_CONTINUE_ON, L"continue", on, resource, observer);
}

int32_t CCCMPAdaptor::SetConferenceTones(const CConferenceResource& resource, bool on, ICCMPAdaptorObserver* observer)
{
    return SendConferenceRequestMessage(KIND_TONES_ON, L"tones", on, resource, observer);
}

int32_t CCCMPAdaptor::SetConferenceLockMode(const CConferenceResource& resource, bool on,
                                            ICCMPAdaptorObserver* observer)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock, "CCMP::CCCMPAdaptor::SetConferenceLockMode", __FILE__, __LINE__);
    if (resource.resourceID.IsEmpty())
        return CcmpNoInput(L"SetLockMode(): No conference identifier received.\n");
    CConfRequest request;
    FillSubject(request);
    CcmpConferenceUpdate(request, resource);
    request.confInfo.conferenceState.locked = on;
    request.confInfo.conferenceState.lockedPresent = true;
    return SendSIPRequest(request, KIND_LOCK_ON + (on ? 0 : 1), resource.dialogIdentifier, observer);
}

} // namespace CCMP
