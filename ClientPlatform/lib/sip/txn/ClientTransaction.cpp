/*
 * Runs the client side of SIP transactions, one class for INVITE and one for other requests, over
 * a shared base that matches responses and reroutes. sendRequest keeps the request and starts a
 * resend timer and a timeout timer; receiveResponse stops timers, moves the state and hands the
 * response to the listener; the timer callbacks resend the kept request, report a timeout or
 * complete the transaction. An INVITE transaction also sends the ACK, and the last response code
 * decides whether that ends it at once.
 */
#include "sip/txn/ClientTransaction.h"

#include "sip/core/SipLog.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/txn/TransactionContext.h"

namespace com { namespace qelto { namespace sip {

// Needs a stored request, so nothing matches before sendRequest. The CSeq method tells apart
// responses that belong to different requests of one call: a 200 with "1 CANCEL" does not match an
// INVITE.
bool ClientTransaction::matches(const Message& message) const {
    const _Message* request = mRequest.get();
    const _Message* other = message.get();
    if (request == nullptr || !request->isValid() || other == nullptr || other->isRequest())
        return false;
    const CSeqHeader* cseq = other->getCSeqHeader();
    return cseq != nullptr && cseq->getMethod() == request->getMethod();
}

// Timers of the earlier attempt are cancelled before the request is replaced, so that they do not
// act on the new one. The new request stays stored even when sending it fails.
bool ClientTransaction::reroute(Request& request, const char* where) {
    logMessage(LOG_LEVEL_DEBUG, where, "FGDN re-routing");
    mContext->cancelTimers();
    mRequest = request;
    if (sendToNetwork(mRequest))
        return true;
    logMessage(LOG_LEVEL_ERROR, where, "sendToNetwork FGDN re-route failed");
    return false;
}

// ---- INVITE ----

InviteClientTransaction::InviteClientTransaction(TransactionContext* context)
    : ClientTransaction(context, CALLING) {}

// A timer left running could fire for a transaction that no longer exists.
InviteClientTransaction::~InviteClientTransaction() {
    logMessage(LOG_LEVEL_DEBUG, "InviteClientTransaction::~InviteClientTransaction", "deleted");
    cancelTimers();
}

// A resends the request, B ends the wait for a response, and D ends the time in which repeated
// final responses are answered.
void InviteClientTransaction::cancelTimers() {
    logMessage(LOG_LEVEL_DEBUG, "InviteClientTransaction::cancelTimers", "cancelTimers");
    cancelUnreliableTimer(TIMER_A);
    cancelTimer(TIMER_B);
    cancelUnreliableTimer(TIMER_D);
}

bool InviteClientTransaction::sendRequest(Request& request) {
    static const char* const kWhere = "InviteClientTransaction::sendRequest";
    const _Message* message = request.get();
    if (message == nullptr)
        return false;
    // The ACK must be picked out first: the INVITE is already stored by then, so the check below
    // would reject the ACK as a duplicate.
    if (message->getMethod() == Method::ACK)
        return sendAck(request);
    if (mRequest.get() != nullptr) {
        if (mContext->getAltRouteFlag())
            return reroute(request, kWhere);
        logMessage(LOG_LEVEL_ERROR, kWhere, "sending duplicate requests on single TXN");
        return false;
    }
    mRequest = request;
    mIntervalA = timers().getT1();
    logMessage(LOG_LEVEL_DEBUG, kWhere, "sending request");
    // Timers start only after a successful send. After a failure the request stays stored, so
    // another call counts as a duplicate unless the alternate route flag is set.
    if (!sendToNetwork(mRequest)) {
        logMessage(LOG_LEVEL_ERROR, kWhere, " sendToNetwork failed");
        return false;
    }
    setTimer(TIMER_A);
    setTimer(TIMER_B);
    return true;
}

bool InviteClientTransaction::sendAck(Request& ack) {
    static const char* const kWhere = "InviteClientTransaction::sendRequest";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "sending ACK");
    // Kept so that receiveResponse can send it again when the final response is repeated.
    mAck = ack;
    if (!sendToNetwork(mAck)) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
        return false;
    }
    // After a 200 the ACK completes the transaction. After a 486 it lives on until timer D fires,
    // ready to answer repeats of the 486.
    if (mLastResponseCode >= 200 && mLastResponseCode <= 299) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "2xx response received");
        complete();
    } else {
        setTimer(TIMER_D);
    }
    return true;
}

void InviteClientTransaction::receiveResponse(Response& response) {
    static const char* const kWhere = "InviteClientTransaction::receiveResponse";
    const int32_t status = response.get() == nullptr ? 0 : response.get()->getStatusCode();
    // Read before m_state changes below, since it tells a repeated final response from the first
    // one.
    const bool wasCompleted = m_state == COMPLETED;
    mLastResponseCode = status;
    // Any response ends both the resends and the timeout: after a 180 the INVITE is neither sent
    // again nor timed out by timer B.
    cancelUnreliableTimer(TIMER_A);
    cancelTimer(TIMER_B);
    if (status < 200) {
        logFormat(LOG_LEVEL_DEBUG, kWhere, "received provisonal response %d Cancel timerB, state->proceeding", status);
        m_state = PROCEEDING;
    } else {
        logFormat(LOG_LEVEL_DEBUG, kWhere, "received final response %d , state->completed", status);
        m_state = COMPLETED;
        // A repeat answered here does not reach the listener. If no ACK has been sent yet, the
        // repeat falls through and is delivered like the first.
        if (wasCompleted && mAck.get() != nullptr) {
            // A retransmitted final response: answered with the kept ACK.
            if (!sendToNetwork(mAck))
                logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
            return;
        }
    }
    logFormat(LOG_LEVEL_DEBUG, kWhere, "delivering %d response to listener", status);
    deliverResponse(response);
}

void InviteClientTransaction::onTimerA() {
    static const char* const kWhere = "InviteClientTransaction::onTimerA";
    logMessage(LOG_LEVEL_DEBUG, kWhere, " timerA fired");
    if (mRequest.get() == nullptr)
        return;
    // Timer A is set again only after a successful send, so a failure ends the resends and leaves
    // timer B to finish the transaction.
    if (!sendToNetwork(mRequest)) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
        return;
    }
    mIntervalA = doubled(mIntervalA);
    setTimer(TIMER_A, mIntervalA);
}

void InviteClientTransaction::onTimerB() {
    logMessage(LOG_LEVEL_DEBUG, "InviteClientTransaction::onTimerB", " TimerB fired");
    reportTimeout();
    complete();
}

void InviteClientTransaction::onTimerD() {
    logMessage(LOG_LEVEL_DEBUG, "InviteClientTransaction::onTimerD", "TimerD fired");
    complete();
}

// ---- non-INVITE ----

NonInviteClientTransaction::NonInviteClientTransaction(TransactionContext* context)
    : ClientTransaction(context, TRYING) {}

NonInviteClientTransaction::~NonInviteClientTransaction() {
    logMessage(LOG_LEVEL_DEBUG, "NonInviteClientTransaction::~NonInviteClientTransaction", "deleted");
    cancelTimers();
}

// E resends the request, F ends the wait for a final response, and K ends the time in which late
// responses are absorbed.
void NonInviteClientTransaction::cancelTimers() {
    logMessage(LOG_LEVEL_DEBUG, "NonInviteClientTransaction::cancelTimers", "cancelTimers");
    cancelUnreliableTimer(TIMER_E);
    cancelTimer(TIMER_F);
    cancelUnreliableTimer(TIMER_K);
}

bool NonInviteClientTransaction::sendRequest(Request& request) {
    static const char* const kWhere = "NonInviteClientTransaction::sendRequest";
    if (request.get() == nullptr)
        return false;
    if (mRequest.get() != nullptr) {
        if (mContext->getAltRouteFlag())
            return reroute(request, kWhere);
        // Unlike an INVITE, a second request counts as success here, though nothing is sent.
        logMessage(LOG_LEVEL_DEBUG, kWhere, "request already sent");
        return true;
    }
    logMessage(LOG_LEVEL_DEBUG, kWhere, "storing request and setting timers");
    mRequest = request;
    mIntervalE = timers().TimerE;
    // Set before sending, so even when the send fails and false is returned, timer E still tries
    // again and timer F still limits the wait.
    setTimer(TIMER_E);
    setTimer(TIMER_F);
    if (sendToNetwork(mRequest))
        return true;
    logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
    return false;
}

void NonInviteClientTransaction::receiveResponse(Response& response) {
    static const char* const kWhere = "NonInviteClientTransaction::receiveResponse";
    const int32_t status = response.get() == nullptr ? 0 : response.get()->getStatusCode();
    mLastResponseCode = status;
    // Repeats after the final response are dropped, though their code has already been recorded.
    if (m_state == COMPLETED)
        return;
    logFormat(LOG_LEVEL_DEBUG, kWhere, "received %d response", status);
    const bool final = status >= 200;
    // Only a final response stops the timers: after a 100, E keeps resending and F keeps counting;
    // a 200 cancels both.
    if (final) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "received final response");
        cancelTimers();
        m_state = COMPLETED;
    }
    // The listener may end this transaction during delivery. The number is taken beforehand and
    // checked afterwards, before any member is used again, so that timer K is not set on an object
    // that is gone.
    const uint64_t number = liveNumber();
    deliverResponse(response);
    if (final && isLive(number, this))
        setTimer(TIMER_K);
}

void NonInviteClientTransaction::onTimerE() {
    static const char* const kWhere = "NonInviteClientTransaction::onTimerE";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "TimerE fired");
    if (mRequest.get() == nullptr)
        return;
    mIntervalE = doubled(mIntervalE);
    logFormat(LOG_LEVEL_DEBUG, kWhere, "next TimerE set to %d", mIntervalE);
    // Set before the send, so a failed resend does not stop the later ones, unlike timer A.
    setTimer(TIMER_E, mIntervalE);
    if (!sendToNetwork(mRequest))
        logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
}

void NonInviteClientTransaction::onTimerF() {
    logMessage(LOG_LEVEL_DEBUG, "NonInviteClientTransaction::onTimerF", "TimerF fired");
    reportTimeout();
    complete();
}

// Until this fires, the COMPLETED state absorbs repeated responses.
void NonInviteClientTransaction::onTimerK() {
    logMessage(LOG_LEVEL_DEBUG, "NonInviteClientTransaction::onTimerK", "TimerK fired");
    complete();
}

}}} // namespace com::qelto::sip
