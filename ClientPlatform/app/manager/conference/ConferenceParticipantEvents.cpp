// The signal events of a participant manager's own lines, matched in four
// steps: a call joining the conference, a dial-out REFER, a drop REFER,
// else not consumed. A NOTIFY of a REFER carries the status of its sipfrag
// body, the REFER's own answer its status.
#include "manager/conference/ConferenceParticipantManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "message/SignalEventTypes.h"
#include "message/SignalLineEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"

#include <algorithm>

namespace Control {

namespace {

// The status an event carries: the sipfrag's of a REFER's NOTIFY, the
// answer's of a REFER's response, else -1.
int32_t PartEventsStatus(const Msg::CSignalLineEvent& event)
{
    // The value -1 lies below every range tested in this file, so an event without a status counts
    // neither as progress nor as a final answer.
    if (const auto* notify = dynamic_cast<const Msg::CSignalReferNotificationEvent*>(&event))
        return notify->responseCode;
    if (const auto* response = dynamic_cast<const Msg::CSignalReferResponseEvent*>(&event))
        return response->responseCode;
    return -1;
}

bool PartEventsIsDisconnect(int typeId)
{
    return typeId == Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT || typeId == Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT;
}

} // namespace

bool CConferenceParticipantManager::OnSignalingEvent(const Msg::CSignalLineEvent& event)
{
    // The order matters, as the first step to return true ends the search. A step may also decline
    // an event whose line it knows, such as a NOTIFY on the wrong one of an entry's two lines, and
    // the next step then gets its turn.
    if (ProcessJoiningPartyEvent(event) || ProcessDialOutEvent(event) || ProcessDropEvent(event))
        return true;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: CConferenceParticipantManager::OnSignalingEvent: Message '%ls' was not "
                          L"processed.\n",
                          m_conferenceId, event.GetElementName().GetString());
    return false;
}

// An entry with a call came from JoinParticipantSession and is reported by the call's session id.
// One without came from AddParticipant and is reported by its participant. Result 0 is success, 1
// failure.
void CConferenceParticipantManager::ReportJoinResult(int32_t result, const CConferenceParticipantEntry& entry)
{
    if (!m_sessionObserver)
        return;
    if (entry.callSession)
        m_sessionObserver->OnConferenceParticipantJoinResult(result, m_conferenceId, entry.callSession->GetSessionId());
    else
        m_sessionObserver->OnConferenceParticipantAdded(result, m_conferenceId, entry.participant);
}

bool CConferenceParticipantManager::ProcessJoiningPartyEvent(const Msg::CSignalLineEvent& event)
{
    const int32_t line = event.lineNumber;
    // Unused line ids are held as -1, so a negative line must not be searched for: it would match
    // entries that have no such line.
    if (line < 0)
        return false;
    const auto found = std::find_if(m_joiningParties.begin(), m_joiningParties.end(), [line](const auto& entry) {
        // An entry matches by the line noted when the join began or by the line its call has now,
        // as the two can differ.
        return entry.joiningLineId == line || (entry.callSession && entry.callSession->GetUALineId() == line);
    });
    if (found == m_joiningParties.end())
        return false;
    // The entry is copied because erasing it makes `found` invalid, while the call, the
    // participant and the text behind `who` are still needed afterwards.
    const CConferenceParticipantEntry entry = *found;
    const wchar_t* const who = entry.participant.participantId.Get().GetString();
    const int32_t status = PartEventsStatus(event);
    if (PartEventsIsDisconnect(event.typeId)) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CONF[%d]: MSG ID (%d) received for participant %ls during conference setup process \n",
                              m_conferenceId, event.typeId, who);
        // A disconnect ends the join without a join result from here. The entry goes first, then
        // the call handles the event itself.
        m_joiningParties.erase(found);
        if (entry.callSession) {
            entry.callSession->OnSignalingEvent(event);
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CONF[%d]: Remove participant %ls from m_JoiningParties.\n",
                                  m_conferenceId, who);
        }
        return true;
    }
    if (event.typeId == Msg::eMSG_SIGNAL_REFER_NOTIFICATION_EVENT) {
        // Only the line that sent the REFER gets its progress. A NOTIFY on the call's other line
        // is left to the later steps.
        if (line != entry.joiningLineId)
            return false;
        // With status 180 the party stays in the list and is only logged. With 200 it leaves with
        // result 0, with 486 it leaves with result 1. A status below 100 changes nothing, but the
        // event still counts as consumed.
        if (status >= 100 && status < 200) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CONF[%d]: Joining participant= %ls. SIP call progress event: %d\n", m_conferenceId,
                                  who, status);
        } else if (status >= 200) {
            // The entry is removed before anyone is told, so an observer that calls back into the
            // manager no longer finds this join pending.
            m_joiningParties.erase(found);
            ReportJoinResult(status < 300 ? 0 : 1, entry);
            if (entry.callSession)
                entry.callSession->OnSignalingEvent(event);
        }
        return true;
    }
    if (event.typeId == Msg::eMSG_SIGNAL_REFER_RESPONSE_EVENT) {
        // An answer such as 202 only accepts the REFER, so the party stays and the NOTIFYs decide.
        // From 300 on no outcome will follow, and the join ends here.
        if (status >= 300)
            m_joiningParties.erase(found);
        if (entry.callSession)
            entry.callSession->OnSignalingEvent(event);
        // Unlike the NOTIFY case, the call sees the event before the observer hears of the
        // failure.
        if (status >= 300)
            ReportJoinResult(1, entry);
        return true;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CONF[%d]: ProcessJoiningPartyEvent, MSG ID (%d) received for participant %ls during "
                          L"conference setup process\n",
                          m_conferenceId, event.typeId, who);
    // Everything else on the line, such as ordinary call events, belongs to the call, which goes
    // on working while the join is pending.
    if (entry.callSession)
        entry.callSession->OnSignalingEvent(event);
    return true;
}

bool CConferenceParticipantManager::ProcessDialOutEvent(const Msg::CSignalLineEvent& event)
{
    const int32_t line = event.lineNumber;
    if (line < 0)
        return false;
    const auto found = std::find_if(m_pendingDialOuts.begin(), m_pendingDialOuts.end(), [line](const auto& entry) {
        return entry.dialOutSessionId == line || entry.dropSessionId == line;
    });
    if (found == m_pendingDialOuts.end())
        return false;
    const int32_t status = PartEventsStatus(event);
    if (event.typeId == Msg::eMSG_SIGNAL_REFER_NOTIFICATION_EVENT) {
        // The entry may have matched by its drop line. A NOTIFY there says nothing about the
        // dial-out and is not taken.
        if (line != found->dialOutSessionId)
            return false;
        if (status >= 100 && status < 200) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"CONF[%d]: Dialed out participant= %ls. SIP call progress event: %d\n",
                                  m_conferenceId, found->participant.participantId.Get().GetString(), status);
        } else if (status >= 200) {
            // Copied before the erase, since the report needs the participant after `found` has
            // become invalid.
            const CConferenceParticipantEntry entry = *found;
            m_pendingDialOuts.erase(found);
            ReportJoinResult(status < 300 ? 0 : 1, entry);
        }
        return true;
    }
    if (event.typeId == Msg::eMSG_SIGNAL_REFER_RESPONSE_EVENT) {
        // As with a joining call, 202 leaves the entry waiting for its NOTIFYs, while 300 and
        // above end the dial-out with result 1.
        if (status >= 300) {
            const CConferenceParticipantEntry entry = *found;
            m_pendingDialOuts.erase(found);
            ReportJoinResult(1, entry);
        }
        return true;
    }
    if (found->callSession)
        found->callSession->OnSignalingEvent(event);
    return true;
}

bool CConferenceParticipantManager::ProcessDropEvent(const Msg::CSignalLineEvent& event)
{
    const int32_t line = event.lineNumber;
    if (line < 0)
        return false;
    // Drops have no list of their own: the roster entry carries the line of its drop REFER while
    // one is under way.
    const auto found = std::find_if(m_roster.begin(), m_roster.end(),
                                    [line](const auto& entry) { return entry.dropSessionId == line; });
    if (found == m_roster.end())
        return false;
    // The REFER's own answer settles the drop. Other events on the line are consumed without
    // effect while the drop is open.
    if (event.typeId == Msg::eMSG_SIGNAL_REFER_RESPONSE_EVENT) {
        const int32_t status = PartEventsStatus(event);
        // From here on the line no longer matches this entry. The participant stays in the roster
        // until SetParticipantList brings a list without it.
        found->dropSessionId = -1;
        // Status 202 reports 0, status 603 reports 1.
        if (m_sessionObserver)
            m_sessionObserver->OnConferenceParticipantDropResult(status >= 200 && status < 300 ? 0 : 1, m_conferenceId,
                                                                 found->participant);
    }
    return true;
}

} // namespace Control
