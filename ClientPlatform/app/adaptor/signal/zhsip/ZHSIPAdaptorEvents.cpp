// The SIP adaptor's event side: the user agent's signal events on their way
// to the signal observer, with the line reservations' events corrected or
// swallowed, the bus messages the signaling manager passes on, and the
// network-error state.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "adaptor/signal/zhsip/SipSignalObserver.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalLineEvents.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalRegistrationEvents.h"
#include "message/SignalSessionEvents.h"
#include "sipua/linemgr/LineManagerFunctions.h"

using Utils::Log;
using Utils::LOG_CAT_SIGADAP;

namespace {

// A network error of this type asks for no recovery.
constexpr int32_t kNetworkErrorNoRecovery = 1;
// A remote error of this status drops a reservation without reporting it.
constexpr int32_t kAddressIncomplete = 484;
// Sent in the same field that carries the error status when a reservation fails, so the receiver
// tells the outcomes apart by this number.
constexpr int32_t kReservationSucceeded = 200;

} // namespace

// Updates the adaptor's own state first and then passes the event to the observer, unless
// ProcessReservationEvent() swallows it. The lock is held throughout, including the observer's
// call. Since SetNetworkErrorDetected() takes the same lock again, it has to be one that a thread
// can enter twice.
void CZHSIPAdaptor::OnSipSignalEvent(Msg::CSignalBaseEvent& event)
{
    ZH_LOCK_SCOPE(m_lock);
    Log()->LogInfo(LOG_CAT_SIGADAP, L"OnSipSignalEvent(%d): type= %ls\n", m_adaptorId,
                   event.GetElementName().GetString());

    // Any register response for this adaptor ends the network error, whatever its result, because
    // even a refusal shows that the server answers.
    if (auto* response = dynamic_cast<Msg::CSignalRegisterResponseEvent*>(&event)) {
        if (response->targetId == m_adaptorId)
            SetNetworkErrorDetected(false);
    } else if (auto* unregistered = dynamic_cast<Msg::CSignalUnregisterResponseEvent*>(&event)) {
        Log()->LogInfo(LOG_CAT_SIGADAP,
                       L"OnSipSignalEvent: ProcessUnregistrationUpdate(user name= %ls, reason code= %d).\n",
                       unregistered->userName.GetString(), unregistered->responseCode);
        // The event is matched by user name, and only while an unregistration is under way, so a
        // late response cannot reset a station that has moved on to another state.
        if (unregistered->userName == NormalizedUserName() && m_userRecord.registrationState == kUnregistering) {
            Log()->LogInfo(LOG_CAT_SIGADAP, L"OnSipSignalEvent: Unregistration of %ls is complete.\n",
                           unregistered->userName.GetString());
            SetRegistrationState(kNotRegistered);
        }
    } else if (auto* networkError = dynamic_cast<Msg::CSignalNetworkErrorEvent*>(&event)) {
        if (networkError->targetId == m_adaptorId && networkError->errorType != kNetworkErrorNoRecovery) {
            Log()->LogInfo(LOG_CAT_SIGADAP, "OnSipSignalEvent: ProcessNetworkError: Starting recovery...\n");
            SetNetworkErrorDetected(true);
        }
    } else if (!ProcessReservationEvent(event)) {
        return;
    }
    PassOn(event);
}

// Returns true if the caller should pass the event on and false if it is swallowed. For a line
// held by a pending reservation, an alert or error is replaced by a reservation event, or by
// nothing for status 484, while a disconnect is redirected to the requesting session. Events for
// other lines go through unchanged.
bool CZHSIPAdaptor::ProcessReservationEvent(Msg::CSignalBaseEvent& event)
{
    if (event.typeId == Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT) {
        auto& alert = static_cast<Msg::CSignalRemoteAlertEvent&>(event);
        const CReservingSessionInformation* found = m_pendingReservations.FindByReservationLine(alert.lineNumber);
        if (found == nullptr) {
            Log()->LogInfo(LOG_CAT_SIGADAP,
                           L"OnSipSignalEvent: SIP UA: Unable to locate line reservation status indication with an "
                           L"existing pending session. Line number= %d, Call ID= %ls, From tag= %ls.\n",
                           alert.lineNumber, alert.callID.GetString(), alert.fromTag.GetString());
            return true;
        }
        // The reserved dialog's identity, which the requesting session's
        // call continues.
        CReservingSessionInformation reservation = *found;
        // The changes are made to a copy, which Add() stores again if a session is waiting. The
        // outcome is raised from the copy, so it does not depend on the found pointer after the
        // collection has changed.
        reservation.callId = alert.callID;
        reservation.fromTag = alert.fromTag;
        if (reservation.requestingSessionId >= 0)
            m_pendingReservations.Add(reservation);
        RaiseLineReservationEvent(reservation, alert.lineSetName, kReservationSucceeded);
        return false;
    }
    if (event.typeId == Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT) {
        auto& disconnect = static_cast<Msg::CSignalLocalDisconnectEvent&>(event);
        if (const CReservingSessionInformation* found =
                m_pendingReservations.FindByReservationLine(disconnect.lineNumber)) {
            const int32_t reservationLine = disconnect.lineNumber;
            disconnect.lineNumber = found->requestingSessionId;
            m_pendingReservations.RemoveByReservationLine(reservationLine);
        }
        return true;
    }
    if (event.typeId == Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT) {
        auto& error = static_cast<Msg::CSignalRemoteErrorEvent&>(event);
        const CReservingSessionInformation* found = m_pendingReservations.FindByReservationLine(error.lineNumber);
        if (found == nullptr)
            return true;
        if (error.responseCode != kAddressIncomplete)
            RaiseLineReservationEvent(*found, error.lineSetName, error.responseCode);
        // Removed only after the outcome has been raised, because that call still reads the entry
        // through the found pointer.
        m_pendingReservations.RemoveByReservationLine(error.lineNumber);
        return false;
    }
    return true;
}

// Reports the outcome under the requesting session's id, not the reserved line's number, which the
// receiver did not ask about.
void CZHSIPAdaptor::RaiseLineReservationEvent(const CReservingSessionInformation& reservation,
                                              const CStringW& lineSetName, int32_t status)
{
    Msg::CSignalLineReservationEvent outcome;
    outcome.targetId = m_adaptorId;
    outcome.lineNumber = reservation.requestingSessionId;
    outcome.lineSetName = lineSetName;
    outcome.responseCode = status;
    PassOn(outcome);
}

void CZHSIPAdaptor::PassOn(Msg::CSignalBaseEvent& event)
{
    // The observer is loaded once, so the null check and the call use the same pointer even if
    // another thread changes it in between. Without an observer the event is dropped.
    if (ISipSignalObserver* observer = m_signalObserver.load())
        observer->OnSignalEvent(event);
}

// Takes the lock itself because it is also called from outside OnSipSignalEvent(), for instance by
// Activate().
void CZHSIPAdaptor::SetNetworkErrorDetected(bool detected)
{
    ZH_LOCK_SCOPE(m_lock);
    const uint8_t flag = detected ? 1 : 0;
    // Only a change reaches the line manager: a second error in a row, or a success with no error
    // pending, ends here.
    if (m_networkErrorDetected.load() == flag)
        return;
    m_networkErrorDetected = flag;
    // Both line sets share one connection state, so they are told together. The value is the error
    // flag itself: 1 while the error lasts, 0 once it is over.
    LineMgr_UpdateLinkRecovered(m_userRecord.lineSetNameA.GetString(), m_adaptorId, flag);
    LineMgr_UpdateLinkRecovered(m_userRecord.anonymousLineSetNameA.GetString(), m_adaptorId, flag);
}

// Sorts bus messages by their type; fast response events are only one of them. Connection events
// go on to ProcessConnectEvent(), and types not listed here are ignored.
void CZHSIPAdaptor::ProcessFastResponseEvent(const Msg::CBaseMessage& message)
{
    if (auto* status = dynamic_cast<const Msg::CLoginStatusEvent*>(&message)) {
        if (status->registered) {
            m_statusFlags &= ~(kStatusRegisteredBit | kStatusLogoffBit);
            SetNetworkErrorDetected(false);
        }
    } else if (dynamic_cast<const Msg::CLogoffRequest*>(&message) != nullptr) {
        m_statusFlags |= kStatusLogoffBit;
    } else if (auto* connection = dynamic_cast<const Msg::CSocketConnectionEvent*>(&message)) {
        ProcessConnectEvent(*connection);
    } else if (dynamic_cast<const Msg::CSignalFastResponseEvent*>(&message) != nullptr) {
        // The message can concern another adaptor, whose trouble must not put this one into the
        // error state.
        if (message.targetId == m_adaptorId) {
            Log()->LogInfo(LOG_CAT_SIGADAP, "ProcessFastResponseEvent[%d].\n", m_adaptorId);
            SetNetworkErrorDetected(true);
        }
    } else if (auto* updated = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(&message)) {
        if (updated->param == Config::Param::FastResponseTimeout) {
            // The new value is read from the configuration, as the event is used only to learn
            // which parameter changed. An unset timeout reads as -1 and is not applied, whereas 0
            // is.
            const int32_t timeout = Configuration().GetIntValue(Config::Param::FastResponseTimeout, -1);
            if (timeout >= 0)
                LineMgr_SetFastResponseTimeout(timeout, m_userRecord.lineSetNameA.GetString(), m_adaptorId);
        }
    }
}
