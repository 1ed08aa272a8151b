// Transfers started from a call (the REFERs and what their answers and
// notifications do to the call) and the legs a new session opens towards a
// transfer target.
#include "manager/session/CallSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/BaseMessage.h"
#include "manager/session/SessionObserver.h"
#include "manager/signal/ISignalInterface.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"

namespace Control {

namespace {

// The redirect reason of a call that reached this station for a directory
// number of the call server.
constexpr int32_t kRedirectDirectoryNumber = 8;
// In this login mode AttendedTransfer never swaps the two calls.
constexpr int32_t kLoginModeTelecommuter = 3;

// Used for the answer to the REFER and for the status in its notifications. Other 2xx codes do not
// count as accepted, nor does a 180.
bool TransferAccepted(int32_t code)
{
    return code == 200 || code == 202;
}

} // namespace

// Returns 0 when the REFER was handed over, 61 when this call is already transferring, 1 when the
// target or the signal interface is missing, and otherwise the signal interface's own code. The
// outcome of the transfer arrives later, through ProcessReferResponseEvent and
// ProcessReferNotificationEvent.
int32_t CCallSession::AttendedTransfer(CCallSession* target, bool join, bool noSwap)
{
    Utils::CLogger* log = Utils::Log();
    if (m_state.GetState() == CSessionState::Transferring) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: Attended transfer request is received while a transfer operation is already in "
                     L"progress. Transfer request is denied.",
                     m_sessionId);
        return 61;
    }
    if (!target || !m_signalInterface) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: AttendedTransfer: no %ls.", m_sessionId,
                      target ? L"signal interface" : L"target session");
        return 1;
    }

    // A call that reached this station for a directory number is the one
    // transferred to: the REFER goes out on the target's dialog instead.
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    // UseNoHoldTransferType falls back to 1, so the swap is possible unless the setting is turned
    // off. A join request rules it out.
    const bool swap = !join && m_redirectReason == kRedirectDirectoryNumber && !noSwap &&
                      config->GetIntValue(Config::Param::LoginMode, 1) != kLoginModeTelecommuter &&
                      config->GetIntValue(Config::Param::UseNoHoldTransferType, 1) != 0;
    // Say call 5 has the directory number reason and is to be transferred to call 9. With the
    // swap, the REFER goes out on the line of 9 and names the line of 5; without it, the roles are
    // the other way round.
    CCallSession* sender = swap ? target : this;
    CCallSession* other = swap ? this : target;

    // OnTransferPartnerNotice compares the ids in its notices with this one.
    m_transferPartnerSessionId = target->GetSessionId();
    const int32_t result =
        m_signalInterface->AttendedTransfer(sender->m_uaLineId, other->m_uaLineId, swap ? false : join);
    if (result != 0)
        return result;
    // State and role go to the call that carries the REFER, because ProcessReferResponseEvent
    // ignores a call that is not Transferring and then decides by the role. If the request failed,
    // the return above leaves both calls as they were.
    sender->SetState(CSessionState::Transferring);
    sender->m_transferRole = kTransferAttended;
    return 0;
}

// Needs no second call: the target is an address, so no partner id is recorded and no swap is
// considered. The return codes follow AttendedTransfer.
int32_t CCallSession::UnattendedTransfer(const Utils::CStringW& target)
{
    Utils::CLogger* log = Utils::Log();
    if (m_state.GetState() == CSessionState::Transferring) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: Unattended transfer request is received while a transfer operation is already in "
                     L"progress. Transfer request is denied.",
                     m_sessionId);
        return 61;
    }
    if (!m_signalInterface) {
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: UnattendedTransfer: no signal interface.", m_sessionId);
        return 1;
    }
    const int32_t result = m_signalInterface->UnattendedTransfer(m_uaLineId, target);
    if (result != 0)
        return result;
    SetState(CSessionState::Transferring);
    m_transferRole = kTransferUnattended;
    return 0;
}

// Puts a waiting transfer back on hold when the partner call reports a timeout or its own end.
// Notices about other sessions are dropped.
void CCallSession::OnTransferPartnerNotice(int32_t partnerSessionId, const Utils::CStringW& reason)
{
    if (partnerSessionId != m_transferPartnerSessionId)
        return;
    if (m_state.GetState() == CSessionState::Transferring) {
        // The reasons are matched by their exact text, including case. Another text leaves the
        // state alone but still ends the link to the partner below.
        if (reason == L"Transfer TimeOut") {
            SetState(CSessionState::Held);
        } else if (reason == L"session locally ended") {
            SetState(CSessionState::Held);
            if (m_observer)
                m_observer->DeleteAttendedTransferTimers(m_sessionId);
        }
    }
    // Cleared for every reason and in every state, so a second notice from the same partner no
    // longer matches.
    m_transferPartnerSessionId = -1;
}

// Returns the line number from the signal interface, or a negative value on failure. The session
// state is not touched here, so the caller has to act on the result.
int32_t CCallSession::StartToTransferTarget(int32_t originatingLineId, int32_t lineIdParam,
                                            const Utils::CStringW& requestHeaders, const Utils::CStringW& requestValue)
{
    int32_t line = -1;
    if (m_signalInterface)
        line = m_signalInterface->AcceptUnattendedTransfer(m_destinationURL, m_uaLineId, originatingLineId,
                                                           m_mediaSession.bandwidth, &m_mediaSession, lineIdParam,
                                                           requestHeaders, requestValue);
    if (line < 0)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::StartToTransferTarget: Unable to start transfer.",
                               m_sessionId);
    return line;
}

// Differs from the overload above in that the record supplies the originating line, the dialog to
// replace and the request details. A missing signal interface again gives -1.
int32_t CCallSession::StartToTransferTarget(const SAttendedTransferRecord& record)
{
    int32_t line = -1;
    if (m_signalInterface)
        line = m_signalInterface->AcceptAttendedTransfer(m_destinationURL, m_uaLineId, record.originatingLineId,
                                                         record.replacesData, m_mediaSession.bandwidth, &m_mediaSession,
                                                         record.join, record.isFocus, record.lineIdParam,
                                                         record.requestHeaders, record.requestValue, record.plainSip);
    if (line < 0)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::StartToTransferTarget: Unable to start transfer.",
                               m_sessionId);
    return line;
}

int32_t CCallSession::StartToOODTransferTarget(int32_t observingLineId, const Utils::CStringW& data)
{
    int32_t line = -1;
    if (m_signalInterface)
        line = m_signalInterface->AcceptOODAttendedTransfer(m_destinationURL, m_uaLineId, observingLineId, data,
                                                            m_mediaSession.bandwidth, &m_mediaSession);
    if (line < 0)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: StartToOODTransferTarget: Unable to start transfer.",
                               m_sessionId);
    return line;
}

// Takes ownership of the request. A request held before is destroyed, and passing null just clears
// it.
void CCallSession::SetTransferRequest(std::unique_ptr<Msg::CBaseMessage> request)
{
    m_transferRequest = std::move(request);
}

void CCallSession::ReportTransferred(int32_t status)
{
    if (m_observer)
        m_observer->SessionTransferred(this, status);
}

// Handles the answer to the REFER itself. A 202 leaves the call Transferring until the
// notifications tell the outcome; a 403 puts it back to Held.
int32_t CCallSession::ProcessReferResponseEvent(const Msg::CSignalReferResponseEvent& event)
{
    if (m_state.GetState() != CSessionState::Transferring)
        return 0;
    // The media of an unattended transfer ends before the response code is looked at, so this also
    // happens when the REFER is refused.
    if (m_transferRole == kTransferUnattended)
        EndMedia(false);
    if (!TransferAccepted(event.responseCode)) {
        // An unattended transfer with line appearance reservation learns
        // its outcome from the notifications.
        if (m_transferRole == kTransferAttended ||
            (m_transferRole == kTransferUnattended && !m_lineAppearanceReservation))
            ReportTransferred(event.responseCode);
        SetState(CSessionState::Held);
    }
    return 0;
}

// Sorts the transfer's progress reports into failed, still going and complete. With line
// appearance reservation, a 100 or 180 in an active subscription is progress, a 200 completes the
// transfer and a 486 fails it. A subscription that terminates with a 100 is a failure too, since
// no final success can follow.
int32_t CCallSession::ProcessReferNotificationEvent(const Msg::CSignalReferNotificationEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessReferNotificationEvent(). State= %ls.", m_sessionId,
                 m_state.GetStateName().GetString());
    const int32_t code = event.responseCode;
    const bool terminated = event.state == L"terminated";
    // The transfer failed: the call stays, held. A final failure counts
    // whatever the subscription state says. The outcome is reported once.
    if ((terminated && !TransferAccepted(code)) || code >= 300) {
        ReportTransferred(code);
        SetState(CSessionState::Held);
        return 0;
    }
    // Without line appearance reservation a 180 is enough: the target is ringing and the transfer
    // counts as complete. It gets this far only while the subscription is not terminated, because
    // the test above takes a terminated 180 as a failure.
    if (code < 200 && !(code == 180 && !m_lineAppearanceReservation))
        return 0;
    // A success reported to a call that has neither transfer role must not end that call.
    if (m_transferRole != kTransferAttended && m_transferRole != kTransferUnattended)
        return 0;

    // The transfer is complete: this call is over. Its outcome report
    // tells the user the call ended.
    EndMedia(false);
    ReportTransferred(code);
    // A failure to end the base session is logged and does not stop the clean-up; the call still
    // becomes Inactive.
    if (!CBaseSession::End())
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: CCallSession::OnSignalingEvent Session could not be ended after successful transfer "
                      L"completion. Ending the session.",
                      m_sessionId);
    SetState(CSessionState::Inactive);
    // Comes last, after the outcome report and the change to Inactive, so the observer is told of
    // the removal of a call that is already finished.
    if (m_observer)
        m_observer->SessionRemoved(this);
    return 0;
}

} // namespace Control
