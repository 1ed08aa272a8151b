// The RAS client's object, its life cycle, the dispatch of received
// messages and of transaction time-outs, and the common failure paths.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/ASN1Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASCoding.h"
#include "manager/h323/ras/RASEvent.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/ras/RASTransactions.h"
#include "manager/h323/security/CryptoSession.h"
#include "manager/h323/security/DHKeys.h"
#include "manager/message/CoreMsgManager.h"
#include "signal/dorvanix/QxUserServices.h"

#include <exception>

namespace H323 {

using com::qelto::sip::ZHSyncLockGuard;

namespace {

constexpr int kRasCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kTimerCategory = 18;
constexpr int kListenerPriority = 120;

Utils::CLogger* RasLog()
{
    return Utils::Log();
}

} // namespace

std::atomic<CRASControl*> CRASControl::s_instance{nullptr};

// Creates the client on first use. The shared prepared values and transaction records are reset
// first, so a client created after terminate() does not inherit those of its predecessor.
CRASControl* CRASControl::GetInstance()
{
    CRASControl* instance = s_instance.load();
    if (instance == nullptr) {
        ras::PreparedValues().Clear();
        ras::ResetTransactionRecords();
        instance = new CRASControl();
        s_instance.store(instance);
    }
    return instance;
}

// Returns null when there is no client, unlike GetInstance, so asking does not bring one into
// being.
CRASControl* CRASControl::Existing()
{
    return s_instance.load();
}

// The close event starts out set, since no close is under way in a new object.
CRASControl::CRASControl() : m_localKey(std::make_unique<DHLocalKey>())
{
    m_closeDone.Set();
}

// Ends the two close threads first, then stops the listener, and closes the socket before ending
// the receiver that works with it.
CRASControl::~CRASControl()
{
    if (m_closeThread.IsRunning())
        m_closeThread.End(5000);
    if (m_ttsCloseThread.IsRunning())
        m_ttsCloseThread.End(5000);
    if (m_ttsListener)
        m_ttsListener->Stop();
    if (m_socket)
        m_socket->Close();
    if (m_receiver)
        m_receiver->End(5000);
}

// Works once per object, from eRASCS_NULL. The state changes to idle only after the stack
// libraries, contexts and NSD support are ready, so a failure on the way leaves eRASCS_NULL and a
// later call is still accepted. A null config is allowed, whereas observer and host are required.
bool CRASControl::Initialize(IRASObserver* observer, IRASHost* host, const CH323Config* config)
{
    if (observer == nullptr || host == nullptr) {
        RasLog()->LogError(kRasCategory, "ERROR: RAS : A RAS observer has to be implemented.\n");
        return false;
    }
    if (getState() != eRASCS_NULL) {
        RasLog()->LogError(kRasCategory, "ERROR: RAS : initialize: Cannot initialize: Not in eRASCS_NULL state.\n");
        return false;
    }
    m_observer = observer;
    m_host = host;
    m_config = config;
    ras::PreparedValues().endpointIdentifier.clear();

    const QxUserServices defaults{};
    if (QxStatus status = QxSetUserServices(&defaults)) {
        RasLog()->LogError(kRasCategory,
                           "ERROR: RAS : initialize: QxSetUserServices failed . Error code= %d. Error message= %s.\n",
                           int(status), "user services");
        return false;
    }
    if (QxStatus status = QxH225RASInitLibrary(&ras::RASServices())) {
        RasLog()->LogError(kRasCategory,
                           "ERROR: RAS : QxH225RASInitLibrary failed. Error code= %d. Error message= %s.\n",
                           int(status), "RAS services");
        return false;
    }
    QxASN1InitLibrary();
    m_coding = std::make_unique<QxASN1Context>();
    const QxStatus codingStatus = QxASN1InitContext(m_coding.get(), QX_ASN1_PDUTYPE_H225_RAS);
    if (QxFailed(codingStatus)) {
        // The status is split for the log into bits 24 to 29, bits 16 to 23 and the low 16 bits.
        // For example, 0x81020005 prints facility 1, sub-facility 2 and status 5.
        RasLog()->LogError(kRasCategory,
                           "ERROR: RAS : QxASN1InitContext failed. facility=%d, sub_facility=%d, status=%d. "
                           "Error message= %s.\n",
                           int(codingStatus >> 24 & 0x3F), int(codingStatus >> 16 & 0xFF), int(codingStatus & 0xFFFF),
                           m_coding->world.ErrorText().c_str());
        return false;
    }
    if (CASN1Logger::TraceInto(m_coding->world)) {
        RasLog()->LogDebug(kRasCategory, "RAS : Turn on Dorvanix debugging (set ras context.asn1Print).\n");
        QxASN1SetPrimaryFlags(m_coding.get(), 2);
        QxASN1SetSecondaryFlags(m_coding.get(), 2);
    }
    m_rasContext = QxH225RASContext{};
    if (QxStatus status = QxH225RASInitContext(&m_rasContext, QX_RAS_HOST_NUMBERS)) {
        RasLog()->LogError(kRasCategory,
                           "ERROR: RAS : QxH225RASInitContext failed. facility=%d, sub_facility=%d, status=%d. "
                           "Error message= %s.\n",
                           int(status >> 24 & 0x3F), int(status >> 16 & 0xFF), int(status & 0xFFFF), "RAS context");
        return false;
    }
    if (CNsdMessage::initialize() != 0) {
        RasLog()->LogError(kRasCategory, "ERROR: RAS : Failed to initialize CNsdMessage.\n");
        return false;
    }

    ras::SRASPreparedValues& prepared = ras::PreparedValues();
    prepared.protocolIdentifier = ras::ProtocolVersion5();
    // Without a config the product values are simply not filled in.
    if (m_config != nullptr)
        setProductInfo(m_config->productId, m_config->productVersion);
    prepareLoginValues();
    setState(eRASCS_IDLE);
    m_authenticationMode = ras::kAuthNone;

    m_listener.SetName(L"tRASControl");
    m_listener.SetPriority(kListenerPriority);
    Utils::CArray<int> categories;
    categories.Add(kTimerCategory);
    m_listener.SetCategories(categories);
    // The listener starts last, when both contexts exist, because a timer expiry may use them at
    // once. Its ID is then given to the timer service so that expiries arrive at
    // OnMessageReceived.
    m_listener.AddObserver(this);
    m_listener.Start();
    CH323Timer::Instance().SetDestinationListenerId(m_listener.GetListenerId());
    RasLog()->LogInfo(kRasCategory, "RAS : CRASControl::initialize() complete.\n");
    return true;
}

// Shuts the client down and deletes it, so the caller must not touch the pointer afterwards. The
// object must have come from GetInstance, since it ends with delete this.
void CRASControl::terminate()
{
    RasLog()->LogInfo(kRasCategory, "CRASControl::terminate entered\n");
    {
        // Without a host there is no signal lock to take, so the processing lock stands in. The
        // block ends before the listener is stopped, because OnMessageReceived takes the same lock
        // and a handler waiting for it must be able to finish.
        ZHSyncLockGuard lock(m_host != nullptr ? m_host->SignalLock() : m_processingLock);
        stopGCFAuthenticationTimer();
        stopTransactionTimer();
        stopKeepAliveTimer();
        stopShortKeepAliveTimer();
        stopNsdRetryTimer();
        // The URQ goes out while the session and endpoint identifier still exist; both are dropped
        // right after it.
        if (isRegistered()) {
            RasLog()->LogInfo(kRasCategory, "RASControl: Terminate: send URQ\n");
            sendURQ(false);
            RasLog()->LogInfo(kRasCategory, "RASControl: Terminate: DONE send URQ\n");
        }
        deleteRASSession();
        ras::PreparedValues().endpointIdentifier.clear();
    }
    m_listener.Stop();
    // Expiries lose their destination and the remaining RAS timers are cancelled before the object
    // goes away, so that none can call back into it.
    CH323Timer::Instance().SetDestinationListenerId(-1);
    CH323Timer::Instance().cancelTimersOf(ras::RASTimerCallback);
    if (m_receiver)
        closeRASSocket();
    if (m_ttsListener)
        closeTTSListeningSocket();
    // Cleared before the delete, so that Existing() does not hand out a pointer to a destroyed
    // client.
    s_instance.store(nullptr);
    delete this;
}

int CRASControl::getState()
{
    ZHSyncLockGuard lock(m_stateLock);
    return m_state;
}

void CRASControl::setState(int state)
{
    ZHSyncLockGuard lock(m_stateLock);
    m_state = state;
}

const char* CRASControl::getStateName()
{
    return RASStateName(getState());
}

// Relies on the numeric order of the states: everything from eRASCS_REGISTERED to STATE_ARE_UTHERE
// counts as registered. A new state placed between them would count too.
bool CRASControl::isRegistered()
{
    const int state = getState();
    return state >= eRASCS_REGISTERED && state <= STATE_ARE_UTHERE;
}

// Runs a timer expiry on the listener's thread, under the host's signal lock and then the
// processing lock. Messages of other categories, and those with IDs outside the timer slots, are
// ignored.
void CRASControl::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (message == nullptr || message->category != kTimerCategory || m_host == nullptr)
        return;
    ZHSyncLockGuard lock(m_host->SignalLock());
    // Taken before the pool's lock, as a received datagram takes it before
    // the stack stops a timer: an expiry that sends (a keep-alive RRQ) then
    // never waits for it under the pool's lock.
    ZHSyncLockGuard processing(m_processingLock);
    const int timerId = message->typeId;
    if (timerId < CH323Timer::kFirstBusTimerId || timerId >= CH323Timer::kFirstBusTimerId + CH323Timer::kSlotCount)
        return;
    // While this is set, deleteRASSession parks the session instead of destroying it, so code
    // still running inside the expiry does not lose it.
    m_inTimerExpiry = true;
    CH323Timer::Instance().OnTimeout(timerId);
    m_inTimerExpiry = false;
    // The expiry has returned, so the parked session can go. The host is told first, so that it
    // does not keep a pointer to a destroyed session.
    if (m_retiredSession) {
        m_host->SetSecuritySession(nullptr);
        m_retiredSession.reset();
    }
}

// Validates one datagram, checks its sequence number, releases a finished request and hands the
// message to its handler. False means it was dropped because of failed validation, an old number
// or an exception; an unexpected kind is only logged and still gives true.
bool CRASControl::processIncomingMsg(const uint8_t* data, int length, const CGKAddress& source)
{
    ZHSyncLockGuard lock(m_processingLock);
    try {
        ras::RASIncomingMsg message(m_rasContext, *m_coding, data, uint32_t(length));
        if (message.Validate(m_session.get()) != 0) {
            RasLog()->LogError(kRasCategory, "ERROR: RAS : processIncomingMsg: Validation failed\n");
            return false;
        }
        const QxH225RASResult& result = message.Result();
        const bool primitive = (result.flags & QX_RAS_DELIVER_PRIMITIVE) != 0;
        // A response must have a higher number than the last one received. With 12 as the last, an
        // RCF numbered 12 is dropped and one numbered 13 is accepted. A URQ (7) is exempt because
        // it is the server's own request and carries the server's numbering; messages that deliver
        // no primitive pass as well.
        if (!(result.sequenceNumber > m_lastReceivedSequenceNumber || !primitive || result.primitive == 7)) {
            RasLog()->LogInfo(kRasCategory,
                              "RAS : processIncomingMsg: Unexpected sequence number received. Expecting= %d, "
                              "received= %d. Last received was= %d.\n",
                              m_requestSequenceNumber, result.sequenceNumber, m_lastReceivedSequenceNumber);
            return false;
        }
        // Kept so that a RIP or an unmatched response can undo the step below.
        m_previousReceivedSequenceNumber = m_lastReceivedSequenceNumber;
        m_lastReceivedSequenceNumber = result.sequenceNumber;
        if (result.flags & QX_RAS_TRANSACTION_RELEASED) {
            RasLog()->LogDebug(kRasCategory, "RAS : processIncomingMsg: Dorvanix indicated message release.\n");
            // This destroys the request that was answered, before the handler runs. Handlers must
            // therefore rely on values saved separately, such as m_storedARQSequenceNumber.
            releaseRequest(result.message);
        }
        // The stack has dealt with the message itself and there is nothing to dispatch.
        if (!primitive)
            return true;
        RasLog()->LogDebug(kRasCategory,
                           "RAS : processIncomingMsg: Dorvanix indicated message indication (new message).\n");
        switch (result.primitive) {
        case 2:
            processGCF(message);
            break;
        case 3:
            processGRJ(message);
            break;
        case 5:
            processRCF(message, source);
            break;
        case 6:
            processRRJ(message);
            break;
        case 7:
            processURQ(message);
            break;
        case 8:
            processUCF(message);
            break;
        case 9:
            processURJ(message);
            break;
        case 11:
            processACF(message, source);
            break;
        case 12:
            processARJ(message, source);
            break;
        case 24:
            processNSM(message);
            break;
        case 26:
            processRIP(message);
            break;
        case QX_RAS_UNMATCHED_RESPONSE:
            RasLog()->LogInfo(kRasCategory, "RAS : processIncomingMsg: An out-of-sequence message received.\n");
            // A response that belongs to no request must not raise the limit, or the real answer
            // with a lower number would be dropped.
            m_lastReceivedSequenceNumber = m_previousReceivedSequenceNumber;
            break;
        default:
            RasLog()->LogInfo(kRasCategory, "RAS : processIncomingMsg: Unexpected indication %d received\n",
                              result.primitive);
            break;
        }
        return true;
    } catch (const std::exception&) {
        RasLog()->LogError(kRasCategory, "*** CRASControl::processIncomingMsg. ERROR Trapped Exception.\n ***");
        return false;
    }
}

// A RIP says that the answer will come later, under the same sequence number. If the last number
// was 11 and the RIP carries 12, it is set back to 11 so that the final response numbered 12 still
// passes the check. The delay is only logged here.
void CRASControl::processRIP(const ras::RASIncomingMsg& message)
{
    RasLog()->LogInfo(kRasCategory, "RAS : processRIP().\n");
    const int64_t delay = message.Body().At("delay").number;
    if (delay > 0)
        RasLog()->LogInfo(kRasCategory, "RAS : RIP delay time: %d milliseconds.\n", int(delay));
    m_lastReceivedSequenceNumber = m_previousReceivedSequenceNumber;
    RasLog()->LogInfo(kRasCategory, "RAS : Setting last received sequence number back to %i.\n",
                      m_lastReceivedSequenceNumber);
}

// Handles every RAS timer. The client's own timers are recognised first and end here, while any
// other slot belongs to a stack transaction and is passed to the stack, which answers with a
// retransmission, a final failure or nothing to do.
void CRASControl::timerExpired(SH323TimerSlot* slot)
{
    if (slot == nullptr)
        return;
    RasLog()->LogDebug(kRasCategory, "RAS : timerExpired: state= %s, cancelled by user= %d\n", getStateName(),
                       int(m_cancelledByUser));
    if (slot == m_keepAliveTimer) {
        // The member is cleared before the handler runs, so that stopping or restarting the timer
        // from there does not meet the expired slot. The next two timers follow the same pattern.
        m_keepAliveTimer = nullptr;
        expiredKeepAliveTimer();
        return;
    }
    if (slot == m_shortKeepAliveTimer) {
        m_shortKeepAliveTimer = nullptr;
        expiredShortKeepAliveTimer();
        return;
    }
    if (slot == m_nsdRetryTimer) {
        m_nsdRetryTimer = nullptr;
        expiredNsdRetryTimer();
        return;
    }
    if (slot->userTimerId == kGCFAuthenticationTimer) {
        m_gcfAuthenticationTimer = nullptr;
        if (m_failedGCFValidations > 10)
            RasLog()->LogError(kRasCategory, "RAS : processGCFTimeout() Security breach detected\n");
        // Discovery fails only if at least one GCF was refused and none has moved the state on.
        // With no refusals nothing happens here; with 3 the discovery fails with code 4; with 12
        // the extra error is logged as well.
        if (m_failedGCFValidations >= 1 && getState() == eRASCS_DISCOVERING) {
            deleteRASSession();
            discoveryFailed(4);
        }
        return;
    }
    auto* transaction = static_cast<QxH225RASTransaction*>(slot->userObject);
    // Cleared before the stack is called, so that a timer it starts during the call is not wiped
    // afterwards.
    if (m_transactionTimer == slot)
        m_transactionTimer = nullptr;
    QxH225RASResult result{};
    const QxStatus status = QxH225RASTimerExpired(&m_rasContext, slot, transaction, nullptr, nullptr, 0, &result);
    if (QxFailed(status)) {
        RasLog()->LogError(kRasCategory,
                           "ERROR: RAS : timerExpired: QxH225RASTimerExpired failed. rc = %x. Error message= %s.\n",
                           status, "RAS timer");
        return;
    }
    // The same one-based numbering as RASIncomingMsg::Kind, with 0 for no message, which leads to
    // the default case below.
    const uint32_t kind = result.message != nullptr ? uint32_t(result.message->number + 1) : 0;
    if (result.primitive == QX_RAS_RETRANSMIT) {
        if (result.message == nullptr) {
            RasLog()->LogError(kRasCategory, "ERROR: RAS : timerExpired: No message returned by RAS, seqNum=%d\n",
                               result.sequenceNumber);
            return;
        }
        // An ARQ is repeated to all its admission addresses, not just the current gatekeeper. The
        // observer is asked first, and returning true stops the resend.
        if (kind == 10) {
            if (!m_observer->AdmissionFailed(false, 39))
                ResendARQ(*result.message);
            return;
        }
        // keepAliveRRQResend may take care of an RRQ itself; only if it returns false is the
        // message resent unchanged.
        if (kind == 4 && keepAliveRRQResend())
            return;
        RasLog()->LogInfo(kRasCategory, "RAS : timerExpired: Resending message (seqNum= %d).\n", result.sequenceNumber);
        resendRASMsg(*result.message);
        return;
    }
    if (result.primitive != QX_RAS_REQUEST_FAILED)
        return;
    RasLog()->LogError(kRasCategory, "ERROR: RAS : timerExpired: retry exhausted for message with seqnum=%d\n",
                       result.sequenceNumber);
    // Read once before the switch, since the failure paths below change the state.
    const int state = getState();
    switch (kind) {
    case 1: // GRQ
        if (state == eRASCS_IDLE) {
            discoveryFailed(35);
        } else if (state == eRASCS_DISCOVERING) {
            RasLog()->LogError(kRasCategory, "ERROR: RAS : GRQ retries are exhausted.\n");
            // After cancelRegistration the exhausted request is reported as a cancellation instead
            // of a failure. The RRQ case does the same.
            if (m_cancelledByUser)
                m_observer->RegistrationCancelled();
            else
                discoveryFailed(35);
        } else {
            RasLog()->LogError(kRasCategory, "ERROR: RAS : timerExpired: GRQ exhausted not in IDLE/DISCOVERY state\n");
        }
        break;
    case 4: // RRQ
        if (state == eRASCS_IDLE) {
            RasLog()->LogError(kRasCategory, "ERROR: RAS : timerExpired: retry exhausted %d.\n", int(kind));
        } else if (state == eRASCS_REGISTERING) {
            RasLog()->LogError(kRasCategory, "ERROR: RAS : Initial RRQ retries are exhausted.\n");
            if (m_cancelledByUser)
                m_observer->RegistrationCancelled();
            else
                registrationFailed(36, false);
        } else if (state == STATE_ARE_UTHERE) {
            areYouThereExhausted();
        } else {
            keepAliveRRQExhausted();
        }
        break;
    case 7: // URQ
        // An unanswered URQ still completes the unregistration: the client goes idle and posts the
        // finished event, so that nobody waits for a UCF that will not come.
        if (state == eRASCS_UNREGISTERING) {
            RasLog()->LogError(kRasCategory, "ERROR: RAS : timerExpired: URQ retry exhausted.\n");
            setState(eRASCS_IDLE);
            Msg::PostRASEvent(Msg::CH323RASEvent::UNREGISTRATION_FINISHED, 43);
        } else {
            RasLog()->LogError(kRasCategory, "ERROR: RAS : UCF retries exhausted\n");
        }
        break;
    case 10: // ARQ
        // Back to TCP wait, from which sendARQ accepts another attempt.
        if (state == eRASCS_ARQ_SENT)
            setState(eRASCS_TCP_WAIT);
        m_observer->AdmissionFailed(false, 40);
        break;
    default:
        if (result.message == nullptr)
            RasLog()->LogError(kRasCategory,
                               "ERROR: RAS : timerExpired Retry exhausted: No message returned by RAS, seqNum=%d\n",
                               result.sequenceNumber);
        else
            RasLog()->LogError(kRasCategory, "ERROR: RAS : Unknown message retry failure\n");
        break;
    }
    // Done last, because releasing destroys the message that result.message points to and clears
    // m_storedURQ, which is compared just before.
    if (result.flags & QX_RAS_TRANSACTION_RELEASED) {
        RasLog()->LogDebug(kRasCategory, "RAS : Timer expire: release msg.\n");
        if (result.message != nullptr && result.message == m_storedURQ)
            RasLog()->LogDebug(kRasCategory, "RAS : timerExpired: Deleting stored URQ message m_pURQRASMsg.\n");
        releaseRequest(result.message);
    }
}

// Drops the pointer without cancelling, for a slot that is finished elsewhere. A newer timer held
// in the member is left alone.
void CRASControl::ForgetTransactionTimer(SH323TimerSlot* slot)
{
    if (m_transactionTimer == slot)
        m_transactionTimer = nullptr;
}

void CRASControl::stopTransactionTimer()
{
    if (m_transactionTimer != nullptr)
        CH323Timer::Instance().cancelTimer(m_transactionTimer);
    m_transactionTimer = nullptr;
}

// Takes ownership of a request until the stack releases its transaction. The key is the address of
// the message inside the heap object, the same pointer the stack returns in result.message, and it
// is read before the move empties the argument.
void CRASControl::keepRequest(std::unique_ptr<ras::RASMsg> message)
{
    const asn1per::Value* key = &message->Message();
    m_requests[key] = std::move(message);
}

// Ends the life of a kept request. The stored URQ and ARQ pointers are compared and cleared first,
// because the erase destroys what they point to. A message that was never kept only causes a log
// line.
void CRASControl::releaseRequest(const asn1per::Value* message)
{
    if (message == m_storedURQ)
        m_storedURQ = nullptr;
    if (message == m_storedARQ)
        m_storedARQ = nullptr;
    m_requestServers.erase(message);
    if (m_requests.erase(message) == 0)
        RasLog()->LogError(kRasCategory, "RAS : processIncomingMsg Error: unknown message to delete.\n");
}

// Cancels only the transaction with the current m_requestSequenceNumber. It has to run before a
// new request takes the next number, otherwise it would cancel that one instead. False means the
// stack refused the cancellation.
bool CRASControl::cancelRASRequest()
{
    RasLog()->LogInfo(kRasCategory, "RAS : Cancelling RAS message with sequence number %d...\n",
                      m_requestSequenceNumber);
    QxH225RASResult result{};
    const QxStatus status =
        QxH225RASUserRequest(&m_rasContext, QX_RAS_CANCEL, m_requestSequenceNumber, nullptr, nullptr, 0, &result);
    if (QxFailed(status)) {
        RasLog()->LogError(kRasCategory,
                           "RAS : cancelRASRequest: QxH225RASUserRequest failed for message with sequence number= %d. "
                           "Error=0x%x\n",
                           m_requestSequenceNumber, status);
        return false;
    }
    if (result.flags & QX_RAS_TRANSACTION_RELEASED)
        releaseRequest(result.message);
    return true;
}

// Detaches the session from the host and destroys it, or parks it when called inside a timer
// expiry. Returns false if there was none.
bool CRASControl::deleteRASSession()
{
    if (!m_session)
        return false;
    RasLog()->LogDebug(kRasCategory, "RAS: Deleting RAS session  \n");
    if (m_inTimerExpiry) {
        // The first is the one the host may hold; a later one it never saw.
        if (!m_retiredSession)
            m_retiredSession = std::move(m_session);
        // After a move this does nothing. If an older session is already parked, it destroys the
        // later one at once.
        m_session.reset();
        return true;
    }
    m_host->SetSecuritySession(nullptr);
    m_session.reset();
    return true;
}

// The old session is retired before the new one is stored, so that it goes through the host
// notification or the parking above instead of being destroyed by the assignment.
void CRASControl::replaceSession(std::unique_ptr<ICryptoSession> session)
{
    deleteRASSession();
    m_session = std::move(session);
}

// Takes the extension and password as they are now, so both must be set before the call.
void CRASControl::newPasswordSession()
{
    replaceSession(std::make_unique<PwdSymEncSession>(m_extension, m_password));
}

// Stops requests and timers but leaves the state, session and sockets to the caller. Clearing
// m_arqCondition also blocks sendARQ and ResendARQ until it is set again.
bool CRASControl::cancelActiveOperations()
{
    cancelRASRequest();
    cancelKeepAliveRequests();
    stopGCFAuthenticationTimer();
    stopNsdRetryTimer();
    stopKeepAliveTimer();
    m_keepAliveRunning = false;
    m_shortKeepAliveActive = false;
    m_arqCondition = false;
    stopShortKeepAliveTimer();
    return true;
}

// Ends a registration at the user's request. The parameter hides the method of the same name,
// hence this-> in the call. m_cancelledByUser stays set so that a request running out of retries
// later is reported as cancelled.
bool CRASControl::cancelRegistration(bool sendURQ)
{
    RasLog()->LogInfo(kRasCategory, "RAS : cancelRegistration(send URQ= %s).\n", sendURQ ? "true" : "false");
    cancelActiveOperations();
    m_cancelledByUser = true;
    m_linkRecovery = false;
    if (sendURQ) {
        this->sendURQ(true);
    } else if (m_ttsListener) {
        closeTTSListeningSocket();
        m_ttsInUse = false;
    }
    setState(eRASCS_IDLE);
    RasLog()->LogInfo(kRasCategory, "RAS : Exiting cancelRegistration().\n");
    return true;
}

// Gives up a registration and reports the code both to the signalling channel and as an event. A
// URQ is sent only if it was asked for and no link recovery is running; otherwise the client goes
// straight to idle.
void CRASControl::registrationFailed(int code, bool sendURQ)
{
    RasLog()->LogError(kRasCategory, "registration failed: reasonCode: %d, bSendURQ: %d\n", code, int(sendURQ));
    // The outstanding request is cancelled before the URQ goes out, so that
    // cancelling takes the failed request's transaction, not the URQ's.
    cancelActiveOperations();
    if (!m_linkRecovery && sendURQ)
        this->sendURQ(true);
    else
        setState(eRASCS_IDLE);
    m_host->CloseSignalingChannel(0, code);
    Msg::PostRASEvent(Msg::CH323RASEvent::REGISTRATION_FAILED, code);
}

// Does not touch the session, so a caller that must drop it does so first, as the GCF timer path
// does.
void CRASControl::discoveryFailed(int code)
{
    cancelRASRequest();
    setState(eRASCS_IDLE);
    Msg::PostRASEvent(Msg::CH323RASEvent::DISCOVERY_FAILED, code);
}

// Winds down a registration that has lapsed, sending the URQ before the signalling channel is
// closed. Unlike registrationFailed, it posts no event from here.
void CRASControl::registrationExpired(bool sendURQ)
{
    RasLog()->LogInfo(kRasCategory, "RAS: registrationExpired\n");
    if (sendURQ)
        this->sendURQ(false);
    m_shortKeepAliveActive = false;
    m_host->CloseSignalingChannel(0, 0);
    if (m_ttsInUse)
        closeTTSListeningSocket();
    setState(eRASCS_IDLE);
}

// Does nothing if the timer is already running, so repeated GCFs do not extend the period.
void CRASControl::startGCFAuthenticationTimer()
{
    if (m_gcfAuthenticationTimer == nullptr)
        CH323Timer::Instance().startTimer(kGCFAuthenticationTimer, &m_gcfAuthenticationTimer, nullptr,
                                          kGCFAuthenticationSeconds, ras::RASTimerCallback);
}

void CRASControl::stopGCFAuthenticationTimer()
{
    if (m_gcfAuthenticationTimer != nullptr)
        CH323Timer::Instance().cancelTimer(m_gcfAuthenticationTimer);
    m_gcfAuthenticationTimer = nullptr;
}

// Stores the narrowed product texts in the shared prepared values, which GetInstance clears when
// it creates a client.
void CRASControl::setProductInfo(const Utils::CStringW& productId, const Utils::CStringW& productVersion)
{
    ras::SRASPreparedValues& prepared = ras::PreparedValues();
    prepared.productId = ras::NarrowText(productId.GetString(), 255);
    prepared.versionId = ras::NarrowText(productVersion.GetString(), 255);
    RasLog()->LogInfo(kRasCategory, "RAS : Product ID to send to server: %s.\n", prepared.productId.c_str());
    RasLog()->LogInfo(kRasCategory, "RAS : Product version to send to server: %s.\n", prepared.versionId.c_str());
}

// Returns a copy. While an ARQ is being sent, the member briefly holds an admission address in
// place of the station's own server.
CGKAddress CRASControl::getGKAddress()
{
    return m_currentGatekeeper;
}

} // namespace H323
