// Control::CSessionManager as the conference sessions' observer: each
// report answers the requests left waiting in the pending-request list that
// match it by their keys (the first match or every match, as the report
// says), or turns a conference change into an event for the user interface.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/ConferenceRecords.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/MessageTypeIds.h"

namespace Control {
namespace {

// OnConferenceCreated compares the reported conference type with this value. Other types skip the
// lookup of the host call and the advanced type, so their created event carries just the id, URI
// and type.
constexpr int32_t kObsConferenceAdvanced = 2;
// OnConferenceEnded hands this to RefreshLineAppearance when it rebuilds the appearance that the
// conference occupied.
constexpr int32_t kObsAppearanceOnCall = 7;

// The event methods below build their event as a local object and pass it here last, so it must be
// completely filled in before the call: nothing is added to it afterwards.
void PostConferenceEvent(const Msg::CBaseMessage& event)
{
    GetMessageManager()->SendMessage(&event, 0);
}

// The cast is unchecked. It holds because callers pass entries already picked by type id and
// category, or by a dynamic_cast to a request class. Using it on an unfiltered message would be
// undefined behaviour if that message were not a request.
const Msg::CBaseRequest& ConfPendingAsRequest(const Msg::CBaseMessage& message)
{
    return static_cast<const Msg::CBaseRequest&>(message);
}

// The trailing decltype drops this template from overload resolution for a response type that has
// no assignable conferenceId member. This lets FailureOfEndedConference call one name for all its
// response types, with the overload below taking the type that lacks the field.
template <class TResponse>
auto SetResponseConferenceId(TResponse& response, int32_t conferenceId)
    -> decltype(response.conferenceId = conferenceId, void())
{
    response.conferenceId = conferenceId;
}
// The mute-conference response carries no conference id.
inline void SetResponseConferenceId(Msg::CMuteConferenceResponse&, int32_t) {}

// The failure response for a pending request of the ending conference;
// none when the request concerns another conference.
template <class TRequest, class TResponse>
std::unique_ptr<Msg::CBaseResponse> FailureOfEndedConference(const Msg::CBaseMessage& pending, int32_t conferenceId)
{
    // The dynamic_cast confirms the class behind the type id before the conference id is read. A
    // null return tells FailRequestsOfEndedConference to leave the request in the list, so a wrong
    // class and another conference's id are treated alike.
    const auto* request = dynamic_cast<const TRequest*>(&pending);
    if (!request || request->conferenceId != conferenceId)
        return nullptr;
    auto response = std::make_unique<TResponse>();
    SetResponseConferenceId(*response, conferenceId);
    return response;
}

// One row per kind of request that is failed when its conference ends: the type id selects the
// row, the text goes into the log line, and the function builds the matching response. That
// function returns null when the pending request belongs to another conference.
struct SEndedConferenceRequest {
    int typeId;
    const wchar_t* text;
    std::unique_ptr<Msg::CBaseResponse> (*failure)(const Msg::CBaseMessage&, int32_t);
};

// FailRequestsOfEndedConference searches this table by type id and stops at the first hit, so one
// row per id is enough. A kind without a row stays queued when a conference ends; this applies to
// create, merge, split, end, attribute change and move requests. In a new row, the request and
// response types must pair up, and the request needs a conferenceId field.
const SEndedConferenceRequest kEndedConferenceRequests[] = {
    {Msg::eMSG_ACCEPT_CONFERENCE_REQUEST, L"Accept conference request",
     FailureOfEndedConference<Msg::CAcceptConferenceRequest, Msg::CAcceptConferenceResponse>},
    {Msg::eMSG_CONFERENCE_HOLD_REQUEST, L"Conference hold request",
     FailureOfEndedConference<Msg::CConferenceHoldRequest, Msg::CConferenceHoldResponse>},
    {Msg::eMSG_CONFERENCE_RESUME_REQUEST, L"Conference resume request",
     FailureOfEndedConference<Msg::CConferenceResumeRequest, Msg::CConferenceResumeResponse>},
    {Msg::eMSG_ADD_PARTICIPANT_REQUEST, L"Add participant request",
     FailureOfEndedConference<Msg::CAddParticipantRequest, Msg::CAddParticipantResponse>},
    {Msg::eMSG_DROP_PARTICIPANT_REQUEST, L"Drop participant request",
     FailureOfEndedConference<Msg::CDropParticipantRequest, Msg::CDropParticipantResponse>},
    {Msg::eMSG_MUTE_PARTICIPANT_REQUEST, L"Mute participant request",
     FailureOfEndedConference<Msg::CMuteParticipantRequest, Msg::CMuteParticipantResponse>},
    {Msg::eMSG_PROMOTE_PARTICIPANT_REQUEST, L"Promote participant request",
     FailureOfEndedConference<Msg::CPromoteParticipantRequest, Msg::CPromoteParticipantResponse>},
    {Msg::eMSG_DEMOTE_MODERATOR_REQUEST, L"Demote moderator request",
     FailureOfEndedConference<Msg::CDemoteModeratorRequest, Msg::CDemoteModeratorResponse>},
    {Msg::eMSG_MUTE_CONFERENCE_REQUEST, L"Conference mute request",
     FailureOfEndedConference<Msg::CMuteConferenceRequest, Msg::CMuteConferenceResponse>},
};

// Whether the attribute change request asks for the named attribute with
// the reported value ("true" or "false").
bool ConfRequestsAttribute(const Msg::CChangeConferenceAttributeRequest& request, const Utils::CStringW& name,
                           const Utils::CStringW& value)
{
    // The pointer stays null for a name that is not in the chain, and the check after the chain
    // then reports no match. The names must agree with the literals passed by the report callbacks
    // generated further down.
    const Utils::COptional<bool>* field = nullptr;
    if (name == L"lecturemode")
        field = &request.lectureMode;
    else if (name == L"lock")
        field = &request.enableLock;
    else if (name == L"video")
        field = &request.enableVideo;
    else if (name == L"tones")
        field = &request.enableEntryExitTones;
    else if (name == L"continue")
        field = &request.continueAfterModeratorHangup;
    // An optional that was never set means the request did not ask for this attribute, so it must
    // not count as a request for "false". For example, a request that sets just enableLock does
    // not match a report of "video=false".
    if (!field || !field->IsSet())
        return false;
    // With enableLock set to true, a report of "lock=true" matches and "lock=false" does not. A
    // value other than those two words matches neither way.
    return field->Get() ? value == L"true" : value == L"false";
}

// The reported participants name the request's participants in the same
// order, or neither names any.
bool ConfSameParticipantsInOrder(const std::vector<CConferenceParticipantInfo>& reported,
                                 const Utils::CArray<Utils::CStringW>& requested)
{
    // Handled apart because the loop below would not run for an empty report and would then accept
    // a request that does name participants.
    if (reported.empty())
        return requested.GetCount() == 0;
    // Comparison is by position: reported ids 11, 12 against requested 12, 11 fail at index 0. A
    // null from GetAt also ends the comparison as a mismatch.
    for (size_t i = 0; i < reported.size(); ++i) {
        const Utils::CStringW* id = requested.GetAt(static_cast<int>(i));
        if (!id || *id != reported[i].participantId)
            return false;
    }
    return true;
}

// An unset id becomes an empty string, so the result methods can compare it with a request's id
// without checking first. Such a report then matches requests whose own id is empty.
Utils::CStringW ConfParticipantIdOf(const CConferenceParticipant& participant)
{
    return participant.participantId.IsSet() ? participant.participantId.Get() : Utils::CStringW();
}

} // namespace

// Walks the pending list from the front, removes entries of the given kind that the predicate
// accepts, and hands each one to the answer callback. With firstOnly the walk ends after one
// answer. It returns false when nothing matched, which most callers log. Both callbacks run before
// this returns, so the lambdas below can capture their caller's locals by reference.
bool CSessionManager::AnswerPendingRequests(int typeId, bool firstOnly,
                                            const std::function<bool(const Msg::CBaseMessage&)>& matches,
                                            const std::function<void(const Msg::CBaseMessage&)>& answer)
{
    bool answered = false;
    // The index moves on just for entries that stay, since an erase shifts the next entry into the
    // same slot. With A, B, C queued and A and C matching, A is answered at 0, B is passed at 0, C
    // is answered at 1, and B remains. With firstOnly, B and C remain.
    for (size_t i = 0; i < m_pendingRequests.size();) {
        // Taken by copy, not by reference, because the list slot is erased before the answer
        // callback uses the message.
        const Msg::MessagePtr entry = m_pendingRequests[i];
        // The order of these tests matters. Null is ruled out first, and the type id and category
        // are checked before the predicate runs, because the predicates use static_cast to the
        // request class that belongs to the type id.
        if (!entry || entry->typeId != typeId || entry->category != Msg::MSG_CATEGORY_CALL || !matches(*entry)) {
            ++i;
            continue;
        }
        // The entry leaves the list before it is answered, so a further scan started while the
        // answer is being sent cannot find the same request and answer it twice.
        m_pendingRequests.erase(m_pendingRequests.begin() + static_cast<std::ptrdiff_t>(i));
        answer(*entry);
        answered = true;
        if (firstOnly)
            break;
    }
    return answered;
}

// ----- creation, merge and split -----

void CSessionManager::OnConferenceCreated(int32_t result, int32_t conferenceId, int32_t conferenceType,
                                          const Utils::CStringW& conferenceURI)
{
    // Two result codes count as created. Both lead to a response with URI and type and to a
    // created event, while the response still carries the original code, so the requester can tell
    // them apart.
    const bool created = result == Config::kResultSuccess || result == Config::kResultConferenceCreatedAnyway;
    // The predicate accepts any create request, so the report goes to the first one in the list.
    // No conference id is compared here; the id reaches the requester through this response.
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_CREATE_CONFERENCE_REQUEST, true, [](const Msg::CBaseMessage&) { return true; },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CCreateConferenceResponse response;
            // The id is set for a failed creation too, whereas URI and type are filled in for a
            // created conference alone.
            response.conferenceId.Set(conferenceId);
            if (created) {
                response.conferenceURI.Set(conferenceURI);
                response.conferenceType = conferenceType;
            } else if (m_pSessionList) {
                // The failed conference disposes of itself.
                m_pSessionList->RemoveConferenceSession(conferenceId);
            }
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    // Without a waiting request the method stops here, so no created event is posted, even for a
    // successful result.
    if (!answered) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Unable to locate pending conference create request.");
        return;
    }
    if (!created)
        return;

    Msg::CConferenceCreatedEvent event;
    event.conferenceId = conferenceId;
    CConference record;
    record.conferenceURI = conferenceURI;
    record.conferenceType.Set(conferenceType);
    // For this type the event is enriched from the live conference session. If the conference
    // cannot be found, the event still goes out with its id, URI and type but without a line
    // appearance or advanced type.
    if (conferenceType == kObsConferenceAdvanced) {
        if (CBaseConferenceSession* conference = FindConference(conferenceId)) {
            if (auto* host = static_cast<CCallSession*>(conference->GetHostCallSession())) {
                if (CLineAppearance* appearance =
                        FindLineAppearance(host->GetLineAppearanceId(), host->GetLineAppearanceOwner()))
                    event.lineAppearance.Set(*appearance);
                // This runs before the conference event is posted at the end, so the host call's
                // creation is reported ahead of the conference that it belongs to.
                GenerateSessionCreatedEvent(host, -1, false, -1, false);
            }
            record.conferenceAdvancedType.Set(conference->GetAdvancedType());
        }
    }
    event.conference.Set(record);
    PostConferenceEvent(event);
}

// Both ids must agree, in the same roles: a report for origin 3 and target 5 does not answer a
// request to merge 5 into 3. The failed participants are returned with the response whatever the
// result is.
void CSessionManager::OnConferenceMergeResult(int32_t result, int32_t originConferenceId, int32_t targetConferenceId,
                                              const Utils::CArray<Utils::CStringW>& failedParticipants)
{
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_MERGE_CONFERENCE_REQUEST, true,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CMergeConferenceRequest&>(pending);
            return request.originConferenceId == originConferenceId && request.targetConferenceId == targetConferenceId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CMergeConferenceResponse response;
            response.originConferenceId = originConferenceId;
            response.targetConferenceId = targetConferenceId;
            response.failedParticipant = failedParticipants;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Unable to locate pending conference merge request.");
}

// Sends an interim answer to a split request without removing it. The same request is therefore
// answered twice: here with kResultInProgress and the new conference's id, and later by
// ConferenceSplitResult with the final code.
void CSessionManager::ConferenceSplitInProgress(int32_t conferenceId, int32_t splitConferenceId)
{
    // The request stays queued for the split's result.
    for (const Msg::MessagePtr& entry : m_pendingRequests) {
        // This loop does not go through AnswerPendingRequests, which would erase the entry. The
        // dynamic_cast replaces the type id check and yields null for an empty entry, so those are
        // skipped as well.
        const auto* request = dynamic_cast<const Msg::CSplitConferenceRequest*>(entry.get());
        if (!request || request->conferenceId != conferenceId)
            continue;
        Msg::CSplitConferenceResponse response;
        response.conferenceId = conferenceId;
        response.splitConferenceId = splitConferenceId;
        SendResponse(*request, response, Config::kResultInProgress);
        // Stops at the first match, so one progress report reaches one request. Leaving at once
        // also means the range loop does not continue after the response has been sent.
        return;
    }
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                           L"ConferenceSplitInProgress(): Unable to locate pending conference split request.");
}

// Matches by the original conference's id alone, because the split conference's id comes from the
// report and is copied into the response. The request is removed here, which closes what
// ConferenceSplitInProgress may have begun.
void CSessionManager::ConferenceSplitResult(int32_t result, int32_t conferenceId, int32_t splitConferenceId,
                                            const Utils::CArray<Utils::CStringW>& failedParticipants)
{
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_SPLIT_CONFERENCE_REQUEST, true,
        [&](const Msg::CBaseMessage& pending) {
            return static_cast<const Msg::CSplitConferenceRequest&>(pending).conferenceId == conferenceId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CSplitConferenceResponse response;
            response.conferenceId = conferenceId;
            response.splitConferenceId = splitConferenceId;
            response.failedParticipant = failedParticipants;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceSplitResult(): Unable to locate pending conference split request.");
}

// ----- updates, end, hold and resume -----

void CSessionManager::OnConferenceUpdated(CBaseConferenceSession* conference, const CConference& record)
{
    if (!conference)
        return;
    Msg::CConferenceUpdatedEvent event;
    event.conferenceId = conference->GetConferenceId();
    event.conference.Set(record);
    PostConferenceEvent(event);
}

void CSessionManager::OnConferenceUpdated(CBaseConferenceSession* conference, int32_t lineAppearanceId,
                                          const Utils::CStringW& lineAppearanceOwner)
{
    if (!conference)
        return;
    Msg::CConferenceUpdatedEvent event;
    event.conferenceId = conference->GetConferenceId();
    // Zero is a valid appearance id; a negative one means there is none to report. In that case
    // the event goes out with just the conference id and its record left unset.
    if (lineAppearanceId >= 0) {
        CConference record;
        record.lineAppearanceId.Set(lineAppearanceId);
        record.lineAppearanceOwner.Set(lineAppearanceOwner);
        event.conference.Set(record);
    }
    PostConferenceEvent(event);
}

// Called by OnConferenceEnded after the end request has been answered. For conference 5 and a list
// of hold for 5, a null, add for 7 and mute for 5, it fails the hold, drops the null, keeps the
// add and fails the mute, leaving one entry.
void CSessionManager::FailRequestsOfEndedConference(int32_t conferenceId)
{
    for (size_t i = 0; i < m_pendingRequests.size();) {
        const Msg::MessagePtr entry = m_pendingRequests[i];
        // Empty entries are cleaned out here, unlike in AnswerPendingRequests, which steps over
        // them. The index stays put because the following entry has moved into this slot.
        if (!entry) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"ConferenceEnded(id= %d): Removing a NULL request message from the pending "
                                   L"message queue.",
                                   conferenceId);
            m_pendingRequests.erase(m_pendingRequests.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Stays null when the category differs, when no table row has the type id, or when the
        // request names another conference. All three cases leave the entry in the list.
        std::unique_ptr<Msg::CBaseResponse> failure;
        const wchar_t* text = nullptr;
        if (entry->category == Msg::MSG_CATEGORY_CALL) {
            for (const SEndedConferenceRequest& kind : kEndedConferenceRequests) {
                if (kind.typeId == entry->typeId) {
                    failure = kind.failure(*entry, conferenceId);
                    text = kind.text;
                    break;
                }
            }
        }
        if (!failure) {
            ++i;
            continue;
        }
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceEnded(id= %d): %ls is related to the conference that is ending. Returning "
                               L"error response back.",
                               conferenceId, text);
        // Removed before the response goes out, as in AnswerPendingRequests. The copied pointer
        // still refers to the request that SendResponse needs.
        m_pendingRequests.erase(m_pendingRequests.begin() + static_cast<std::ptrdiff_t>(i));
        SendResponse(ConfPendingAsRequest(*entry), *failure, Config::kResultFailed);
    }
}

void CSessionManager::OnConferenceEnded(CBaseConferenceSession* conference)
{
    if (!conference)
        return;
    // Read once at the start because the id is the key for the steps that follow: the end request,
    // the list removal, the failed requests and the event.
    const int32_t conferenceId = conference->GetConferenceId();
    // Only the end request of this conference is answered: an end request
    // for another conference still waits for its own conference.
    AnswerPendingRequests(
        Msg::eMSG_END_CONFERENCE_REQUEST, true,
        [conferenceId](const Msg::CBaseMessage& pending) {
            return static_cast<const Msg::CEndConferenceRequest&>(pending).conferenceId == conferenceId;
        },
        [this](const Msg::CBaseMessage& pending) {
            Msg::CEndConferenceResponse response;
            SendResponse(ConfPendingAsRequest(pending), response, Config::kResultSuccess);
        });
    // A listed conference is deleted once the current dispatch returns; one
    // the manager already took out of the list is deleted by whoever did.
    if (m_pSessionList && m_pSessionList->RemoveConferenceSession(conferenceId))
        m_endedConferences.emplace_back(conference);
    FailRequestsOfEndedConference(conferenceId);

    Msg::CConferenceEndedEvent event;
    event.conferenceId = conferenceId;
    // The call lookup comes after the conference has left the session list, so it works on the
    // sessions that remain. It may yield null, also when there is no session list, and
    // RefreshLineAppearance is called either way to fill the event's appearance.
    const int32_t lineAppearanceId = conference->GetLineAppearanceId();
    const Utils::CStringW owner = conference->GetLineAppearanceOwner();
    const auto* lineSession = static_cast<const CCallSession*>(
        m_pSessionList ? m_pSessionList->GetCallSessionFromLineAppearanceInformation(lineAppearanceId, owner)
                       : nullptr);
    RefreshLineAppearance(lineSession, lineAppearanceId, owner, kObsAppearanceOnCall, event.lineAppearance);
    PostConferenceEvent(event);

    // The resource is released by its URI, so a conference that has none gives nothing back.
    const Utils::CStringW uri = conference->GetConferenceURI();
    if (m_pConferenceResourceHelper && !uri.IsEmpty())
        m_pConferenceResourceHelper->SetConferenceResourceAsAvailable(uri);
    // Evaluated last, once the ended conference is out of the list, so that it is not part of the
    // check. The idle event follows the ended event when no active call is left on this signalling
    // interface.
    if (m_pSessionList && !m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface)) {
        Msg::CCallStateIdleEvent idle;
        idle.targetId = m_signalingManagerId;
        PostConferenceEvent(idle);
    }
}

// The return value of AnswerPendingRequests is ignored, so a hold that no request asked for is not
// logged as an error and still produces the held event.
void CSessionManager::OnConferenceHeld(CBaseConferenceSession* conference)
{
    if (!conference)
        return;
    const int32_t conferenceId = conference->GetConferenceId();
    AnswerPendingRequests(
        Msg::eMSG_CONFERENCE_HOLD_REQUEST, true,
        [conferenceId](const Msg::CBaseMessage& pending) {
            return static_cast<const Msg::CConferenceHoldRequest&>(pending).conferenceId == conferenceId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CConferenceHoldResponse response;
            response.conferenceId = conferenceId;
            SendResponse(ConfPendingAsRequest(pending), response, Config::kResultSuccess);
        });
    // A new call that waited for this hold starts now; anything else the
    // conference kept waits on.
    if (std::unique_ptr<Msg::CBaseMessage> queued = conference->TakePendingRequest()) {
        if (queued->typeId == Msg::eMSG_CREATE_SESSION_REQUEST && queued->category == Msg::MSG_CATEGORY_CALL) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"SessionHeld(): Put CCreateSessionRequest to listner's queue.");
            GetMessageManager()->SendMessage(queued.get(), 0);
        } else {
            conference->QueuePendingRequest(*queued);
        }
    }
    // Comes after the hold response and after any waiting call request has been sent on.
    GenerateConferenceHeldEvent(*conference);
}

// Counterpart of OnConferenceHeld: it answers one resume request for this conference if there is
// one, and raises the resumed event in either case.
void CSessionManager::OnConferenceResumed(CBaseConferenceSession* conference)
{
    if (!conference)
        return;
    const int32_t conferenceId = conference->GetConferenceId();
    AnswerPendingRequests(
        Msg::eMSG_CONFERENCE_RESUME_REQUEST, true,
        [conferenceId](const Msg::CBaseMessage& pending) {
            return static_cast<const Msg::CConferenceResumeRequest&>(pending).conferenceId == conferenceId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CConferenceResumeResponse response;
            response.conferenceId = conferenceId;
            SendResponse(ConfPendingAsRequest(pending), response, Config::kResultSuccess);
        });
    GenerateConferenceResumedEvent(*conference);
}

// ----- attribute changes -----

void CSessionManager::GenerateChangeConferenceAttributeResponse(int32_t conferenceId, int32_t result,
                                                                const Utils::CStringW& name,
                                                                const Utils::CStringW& value)
{
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_CHANGE_CONFERENCE_ATTRIBUTE_REQUEST, true,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CChangeConferenceAttributeRequest&>(pending);
            return request.conferenceId == conferenceId && ConfRequestsAttribute(request, name, value);
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CChangeConferenceAttributeResponse response;
            response.conferenceId = conferenceId;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"GenerateChangeConferenceAttributeResponse: Unable to locate pending request for "
                               L"conference (id=%d), action '%ls=%ls'",
                               conferenceId, name.GetString(), value.GetString());
}

// Generates one observer callback per attribute and state, each of which forwards its fixed name
// and value with the conference's id. A report without a conference is dropped silently, since
// there is no id to match.
#define QELTO_CONFERENCE_ATTRIBUTE_REPORT(Callback, Name, Value)                                                       \
    void CSessionManager::Callback(int32_t result, CBaseConferenceSession* conference)                                 \
    {                                                                                                                  \
        if (conference)                                                                                                \
            GenerateChangeConferenceAttributeResponse(conference->GetConferenceId(), result, Name, Value);             \
    }
// For example, OnConferenceUnlocked for conference 5 answers the first request for 5 whose
// enableLock is set to false. The names must be spelled as in ConfRequestsAttribute; otherwise the
// report matches nothing and is logged as having no pending request.
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceLectureModeEnabled, L"lecturemode", L"true")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceLectureModeDisabled, L"lecturemode", L"false")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceLocked, L"lock", L"true")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceUnlocked, L"lock", L"false")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceVideoEnabled, L"video", L"true")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceVideoDisabled, L"video", L"false")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceEntryExitTonesEnabled, L"tones", L"true")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceEntryExitTonesDisabled, L"tones", L"false")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceContinueEnabled, L"continue", L"true")
QELTO_CONFERENCE_ATTRIBUTE_REPORT(OnConferenceContinueDisabled, L"continue", L"false")
#undef QELTO_CONFERENCE_ATTRIBUTE_REPORT

// ----- participant results -----

void CSessionManager::OnConferenceParticipantJoinResult(int32_t result, int32_t conferenceId, int32_t sessionId)
{
    // Answers all move requests waiting for this conference, not just the first, so the answer
    // callback may run several times for one report.
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST, false,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CMoveSessionToConferenceRequest&>(pending);
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"ERROR: ConferenceParticipantJoinResult: pending request (conf id=%d, connection "
                                   L"id=%d)",
                                   request.conferenceId, request.connectionId.Get());
            return request.conferenceId == conferenceId;
        },
        [&](const Msg::CBaseMessage& pending) {
            // A controlling party that ordered the join learns its outcome.
            CBaseSession* session = m_pSessionList ? m_pSessionList->FindSession(sessionId) : nullptr;
            // An id of -1 means that no control request is waiting. When the joining session is
            // unknown or has none, the conference's host call is tried in its place, as the order
            // may be recorded there.
            if (!session || session->GetPendingControlRequestId() == -1) {
                CBaseConferenceSession* conference = FindConference(conferenceId);
                session = conference ? conference->GetHostCallSession() : nullptr;
            }
            // The flag separates control requests that a join result answers from those completed
            // in another way, which are left untouched. The controller is given the raw result,
            // not the mapped code used for the response below.
            if (session && session->GetPendingControlRequestId() != -1 &&
                session->IsControlRequestAnsweredByJoinResult()) {
                if (m_pSignalInterface)
                    m_pSignalInterface->NotifyController(session->GetPendingControlRequestId(), result,
                                                         Utils::CStringW());
                // Cleared so that a later pass of this callback for another pending move does not
                // notify the controller again for the same session. This happens even when there
                // is no signalling interface to notify.
                session->SetPendingControlRequestId(-1);
                session->SetControlRequestAnsweredByJoinResult(false);
            }
            constexpr int32_t kSipOk = 200;
            constexpr int32_t kSipAccepted = 202;
            Msg::CMoveSessionToConferenceResponse response;
            response.conferenceId = conferenceId;
            // A join that names no call (the call server's conference took
            // the moved call's dialog over) answers for the call moved.
            const auto& move = static_cast<const Msg::CMoveSessionToConferenceRequest&>(pending);
            // With session id 7 the response names 7. With session id -1 and a request to move
            // connection 12 it names 12, and with no connection in the request either it stays -1.
            response.connectionId = sessionId >= 0 || !move.connectionId.IsSet() ? sessionId : move.connectionId.Get();
            // Both SIP success codes become kResultSuccess, and other values pass through
            // unchanged: 200 and 202 are reported as success, while 486 arrives as 486.
            SendResponse(ConfPendingAsRequest(pending), response,
                         result == kSipOk || result == kSipAccepted ? Config::kResultSuccess : result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceParticipantJoinResult: Unable to locate pending request for session id "
                               L"(%d) in conference (id=%d)",
                               sessionId, conferenceId);
    // This step does not depend on whether a pending request was found. The state check limits the
    // resume to a conference that is on hold at this moment.
    if (result == Config::kResultSuccess && conferenceId > 0) {
        CBaseConferenceSession* conference = FindConference(conferenceId);
        if (conference && conference->GetConferenceState() == CSessionState::Held)
            conference->Unhold();
    }
}

// An add request names its participant by phone number, so the reported participant id is compared
// with that field. All equal requests for the conference are answered, so a number queued twice
// gets two responses from one report.
void CSessionManager::OnConferenceParticipantAdded(int32_t result, int32_t conferenceId,
                                                   const CConferenceParticipant& participant)
{
    const Utils::CStringW participantId = ConfParticipantIdOf(participant);
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_ADD_PARTICIPANT_REQUEST, false,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CAddParticipantRequest&>(pending);
            return request.conferenceId == conferenceId && request.phoneNumber == participantId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CAddParticipantResponse response;
            response.conferenceId = conferenceId;
            response.participantId = participantId;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceParticipantJoinResult: Unable to locate pending request conference (id=%d)",
                               conferenceId);
}

// Used when the dropped party is known by its connection. It answers one request and returns the
// connection id; the overload below matches by participant id instead.
void CSessionManager::OnConferenceParticipantDropResult(int32_t result, int32_t conferenceId, int32_t connectionId)
{
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_DROP_PARTICIPANT_REQUEST, true,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CDropParticipantRequest&>(pending);
            return request.conferenceId == conferenceId && request.connectionId == connectionId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CDropParticipantResponse response;
            response.conferenceId = conferenceId;
            response.connectionId = connectionId;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ERROR: ConferenceParticipantDropResult: Unable to locate pending request.");
}

// Answers all requests that name this participant, and its response carries no connection id
// because the report does not supply one.
void CSessionManager::OnConferenceParticipantDropResult(int32_t result, int32_t conferenceId,
                                                        const CConferenceParticipant& participant)
{
    const Utils::CStringW participantId = ConfParticipantIdOf(participant);
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_DROP_PARTICIPANT_REQUEST, false,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CDropParticipantRequest&>(pending);
            return request.conferenceId == conferenceId && request.participantId == participantId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CDropParticipantResponse response;
            response.conferenceId = conferenceId;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnConferenceParticipantDropResult: Unable to locate pending request.");
}

void CSessionManager::OnConferenceParticipantMuteResult(int32_t result, int32_t conferenceId,
                                                        const std::vector<CConferenceParticipantInfo>& participants,
                                                        bool muteState)
{
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_MUTE_PARTICIPANT_REQUEST, false,
        [&](const Msg::CBaseMessage& pending) {
            // The mute state is part of the key, since a mute and an unmute request for the same
            // participants may be waiting together, and a report of one must not answer the other.
            const auto& request = static_cast<const Msg::CMuteParticipantRequest&>(pending);
            return request.conferenceId == conferenceId && request.muteState == muteState &&
                   ConfSameParticipantsInOrder(participants, request.participantIds);
        },
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CMuteParticipantRequest&>(pending);
            Msg::CMuteParticipantResponse response;
            response.conferenceId = conferenceId;
            // The ids come from the request because the report holds full participant records,
            // while the response takes a plain list of ids.
            response.participantIds = request.participantIds;
            SendResponse(request, response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnConferenceParticipantMuteResult: Unable to locate pending request.");
}

void CSessionManager::OnConferenceParticipantMoveResult(int32_t result, const Utils::CStringW& originConferenceURI,
                                                        int32_t targetConferenceId,
                                                        const Utils::CArray<Utils::CStringW>& participantIds)
{
    // The report names the origin by URI but requests are keyed by id, so the session has to be
    // found first. If the origin is no longer known, no request can be matched, and the method
    // logs this and leaves the list unchanged.
    CBaseConferenceSession* origin = FindConferenceByURI(originConferenceURI);
    if (!origin) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceParticipantMoveResult: Unable to locate original conference session.");
        return;
    }
    const int32_t originConferenceId = origin->GetConferenceId();
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_MOVE_PARTICIPANT_REQUEST, true,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CMoveParticipantRequest&>(pending);
            return request.originConferenceId == originConferenceId &&
                   request.targetConferenceId == targetConferenceId &&
                   request.participantIds.GetCount() == participantIds.GetCount();
        },
        [&](const Msg::CBaseMessage& pending) {
            // Both conference ids are those just matched, while the participant ids are taken from
            // the report.
            Msg::CMoveParticipantResponse response;
            response.originConferenceId = originConferenceId;
            response.targetConferenceId = targetConferenceId;
            response.participantIds = participantIds;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"ConferenceParticipantMoveResult: Unable to locate pending request.");
}

// Success and failure take the same path: the result code is passed through in the response, and
// no separate event is posted here. All promotions of this participant waiting for the conference
// are answered.
void CSessionManager::OnConferenceParticipantPromotionResult(int32_t result, int32_t conferenceId,
                                                             const CConferenceParticipant& participant)
{
    const Utils::CStringW participantId = ConfParticipantIdOf(participant);
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_PROMOTE_PARTICIPANT_REQUEST, false,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CPromoteParticipantRequest&>(pending);
            return request.conferenceId == conferenceId && request.participantId == participantId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CPromoteParticipantResponse response;
            response.conferenceId = conferenceId;
            response.participantId = participantId;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnConferenceParticipantPromotionResult: Unable to locate pending request.");
}

// Works like the promotion result, but the request and the response both hold the id in
// moderatorId, so the reported participant is compared with that field.
void CSessionManager::OnConferenceParticipantDemotionResult(int32_t result, int32_t conferenceId,
                                                            const CConferenceParticipant& participant)
{
    const Utils::CStringW participantId = ConfParticipantIdOf(participant);
    const bool answered = AnswerPendingRequests(
        Msg::eMSG_DEMOTE_MODERATOR_REQUEST, false,
        [&](const Msg::CBaseMessage& pending) {
            const auto& request = static_cast<const Msg::CDemoteModeratorRequest&>(pending);
            return request.conferenceId == conferenceId && request.moderatorId == participantId;
        },
        [&](const Msg::CBaseMessage& pending) {
            Msg::CDemoteModeratorResponse response;
            response.conferenceId = conferenceId;
            response.moderatorId = participantId;
            SendResponse(ConfPendingAsRequest(pending), response, result);
        });
    if (!answered)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnConferenceParticipantDemotionResult: Unable to locate pending request.");
}

// ----- participant reports -----

void CSessionManager::OnConferenceParticipantsExited(const Utils::CArray<Utils::CStringW>& participantIds,
                                                     int32_t conferenceId)
{
    Msg::CConferenceParticipantExitedEvent event;
    event.conferenceId = conferenceId;
    event.participantIds = participantIds;
    PostConferenceEvent(event);
}

// Wraps the single id in a one-element list, so receivers handle the same event type as for a
// group exit.
void CSessionManager::OnConferenceParticipantExited(const Utils::CStringW& participantId, int32_t conferenceId)
{
    Msg::CConferenceParticipantExitedEvent event;
    event.conferenceId = conferenceId;
    event.participantIds.Add(participantId);
    PostConferenceEvent(event);
}

void CSessionManager::OnConferenceParticipantsEntered(const Utils::CArray<CConferenceParticipant>& participants,
                                                      int32_t conferenceId)
{
    Msg::CConferenceParticipantEnteredEvent event;
    event.conferenceId = conferenceId;
    event.participants = participants;
    PostConferenceEvent(event);
}

// As with exits, one participant is sent as a list of one. The whole record is passed on, not just
// its id.
void CSessionManager::OnConferenceParticipantEntered(const CConferenceParticipant& participant, int32_t conferenceId)
{
    Msg::CConferenceParticipantEnteredEvent event;
    event.conferenceId = conferenceId;
    event.participants.Add(participant);
    PostConferenceEvent(event);
}

// This event holds one participant record rather than a list, so several changes arrive as
// separate events.
void CSessionManager::OnConferenceParticipantUpdated(const CConferenceParticipant& participant, int32_t conferenceId)
{
    Msg::CConferenceParticipantUpdatedEvent event;
    event.conferenceId = conferenceId;
    event.participant.Set(participant);
    PostConferenceEvent(event);
}

} // namespace Control
