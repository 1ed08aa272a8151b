#include "sip/txn/ServerTransaction.h"

#include "sip/core/SipLog.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/msg/ViaHeader.h"
#include "sip/txn/SipStack.h"
#include "sip/txn/TransactionContext.h"
#include "sip/txn/TransactionMap.h"

namespace com { namespace qelto { namespace sip {

namespace {

Method cseqMethod(const Message& message) {
    const _Message* m = message.get();
    const CSeqHeader* cseq = m == nullptr ? nullptr : m->getCSeqHeader();
    return cseq == nullptr ? Method() : cseq->getMethod();
}

// Responses go back to the sent-by of the request's first Via; without a
// port, to the transport's default port.
void takeDestinationFromVia(TransactionContext* context, const Request& request) {
    const ViaHeader* via = request.get() == nullptr ? nullptr : request.get()->getViaHeader();
    if (via == nullptr || via->getHost().isNull())
        return;
    uint16_t port = via->getPort();
    if (port == 0)
        port = via->getTransport() == Transport::TLS ? 5061 : 5060;
    context->setDestinationAddress(via->getHost().getText(), port, via->getTransport());
}

} // namespace

bool ServerTransaction::matches(const Message& message) const {
    static const char* const kWhere = "ServerTransaction::matches";
    const _Message* request = mRequest.get();
    const _Message* other = message.get();
    if (request == nullptr || other == nullptr || other->isResponse()) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "no request");
        return false;
    }
    const ViaHeader* ownVia = request->getViaHeader();
    const ViaHeader* otherVia = other->getViaHeader();
    if (request->getMethod() == other->getMethod() && ownVia != nullptr && otherVia != nullptr) {
        logFormat(LOG_LEVEL_DEBUG, kWhere, "branches are <%s> and <%s>",
                  ownVia->getBranch().isNull() ? "" : ownVia->getBranch().getText(),
                  otherVia->getBranch().isNull() ? "" : otherVia->getBranch().getText());
        if (!ownVia->getBranch().isNull() && ownVia->getBranch() == otherVia->getBranch())
            return true;
    }
    if ((other->getMethod() == Method::ACK || other->getMethod() == Method::CANCEL) &&
        request->getMethod() == Method::INVITE) {
        logFormat(LOG_LEVEL_DEBUG, kWhere, "matched %s to INVITE txn", other->getMethod().getName());
        return true;
    }
    logMessage(LOG_LEVEL_DEBUG, kWhere, "no match");
    return false;
}

bool ServerTransaction::resendLastResponse(const char* where) {
    if (mLastResponse.get() == nullptr) {
        logMessage(LOG_LEVEL_DEBUG, where, "no response to resend");
        return true;
    }
    logMessage(LOG_LEVEL_DEBUG, where, "resending response");
    if (sendToNetwork(mLastResponse))
        return true;
    logMessage(LOG_LEVEL_ERROR, where, "sendToNetwork failed");
    return false;
}

// ---- INVITE ----

InviteServerTransaction::InviteServerTransaction(TransactionContext* context)
    : ServerTransaction(context, PROCEEDING) {}

InviteServerTransaction::~InviteServerTransaction() {
    logMessage(LOG_LEVEL_DEBUG, "InviteServerTransaction::~InviteServerTransaction", "deleted");
    cancelTimers();
}

void InviteServerTransaction::cancelTimers() {
    logMessage(LOG_LEVEL_DEBUG, "InviteServerTransaction::cancelTimers", "cancelTimers");
    cancelUnreliableTimer(TIMER_G);
    cancelTimer(TIMER_H);
    cancelUnreliableTimer(TIMER_I);
    cancelTimer(TIMER_L);
}

void InviteServerTransaction::receiveRequest(Request& request) {
    static const char* const kWhere = "InviteServerTransaction::receiveRequest";
    if (mRequest.get() == nullptr) {
        mRequest = request;
        takeDestinationFromVia(mContext, request);
        m_state = PROCEEDING;
        deliverRequest(request);
        return;
    }
    logFormat(LOG_LEVEL_DEBUG, kWhere, "receiveRequest:m_state=%x", static_cast<unsigned>(m_state));
    const Method method = request.get() == nullptr ? Method() : request.get()->getMethod();
    if (method == Method::ACK) {
        if (m_state != COMPLETED && m_state != CONFIRMED) {
            logMessage(LOG_LEVEL_DEBUG, kWhere, "receive ACK in wrong state");
            return;
        }
        cancelUnreliableTimer(TIMER_G);
        cancelTimer(TIMER_H);
        m_state = CONFIRMED;
        const uint64_t number = liveNumber();
        deliverRequest(request);
        // An accepted transaction waits for timer L instead.
        if (isLive(number, this) && !mAccepted)
            setTimer(TIMER_I);
        return;
    }
    if (method == Method::CANCEL || method == Method::PRACK) {
        deliverRequest(request);
        return;
    }
    if (mAccepted && m_state == CONFIRMED) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "retransmission absorbed after the ACK");
        receivedRetransmission(request);
        return;
    }
    if (!resendLastResponse(kWhere))
        return;
    receivedRetransmission(request);
}

bool InviteServerTransaction::sendResponse(Response& response) {
    static const char* const kWhere = "InviteServerTransaction::sendResponse";
    if (response.get() == nullptr)
        return false;
    if (!sendToNetwork(response)) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
        return false;
    }
    const Method method = cseqMethod(response);
    if (method == Method::CANCEL) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "sent response to CANCEL transaction");
        return true;
    }
    if (method == Method::PRACK) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "sent response to PRACK transaction");
        return true;
    }
    mLastResponse = response;
    const int32_t status = statusOf(response);
    logFormat(LOG_LEVEL_DEBUG, kWhere, "sendResponse: code=%d", status);
    if (status >= 200 && m_state == PROCEEDING)
        enterCompleted(response);
    return true;
}

void InviteServerTransaction::enterCompleted(Response& response) {
    static const char* const kWhere = "InviteServerTransaction::sendResponse";
    const int32_t status = statusOf(response);
    logFormat(LOG_LEVEL_DEBUG, kWhere, "Final response %d sent, entering completed state", status);
    m_state = COMPLETED;
    mIntervalG = timers().getT1();
    setTimer(TIMER_G);
    setTimer(TIMER_H);
    if (status >= 300)
        return;
    if (!isReliable()) {
        mAccepted = true;
        setTimer(TIMER_L);
    }
    // The ACK of a 2xx carries a new branch: it finds this context by the
    // dialog identifier.
    const string8 dialogId = response.get()->getDialogId(0);
    if (dialogId.isNull())
        return;
    logFormat(LOG_LEVEL_DEBUG, kWhere, "Storing dialogId <%s>", dialogId.getText());
    const string8 current = mContext->getDialogId();
    if (!current.isNull() && current != dialogId) {
        logFormat(LOG_LEVEL_DEBUG, kWhere, "Clearing dialogId <%s>", current.getText());
        mContext->clearDialogId();
    }
    SipStack* stack = getStack();
    if (stack != nullptr)
        stack->getTransactionManager().getTransactionMap().storeByDialogId(dialogId.getText(),
                                                                          mContext->weak_from_this().lock());
    mContext->setDialogId(dialogId.getText());
}

void InviteServerTransaction::requestTimeout() {
    reportTimeout();
}

void InviteServerTransaction::onTimerG() {
    static const char* const kWhere = "InviteServerTransaction::onTimerG";
    mIntervalG = doubled(mIntervalG);
    setTimer(TIMER_G, mIntervalG);
    logFormat(LOG_LEVEL_DEBUG, kWhere, "TimerG fired with next value of %d", mIntervalG);
    if (mLastResponse.get() == nullptr)
        return;
    logMessage(LOG_LEVEL_DEBUG, kWhere, "resending response");
    if (!sendToNetwork(mLastResponse))
        logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
}

void InviteServerTransaction::onTimerH() {
    logMessage(LOG_LEVEL_DEBUG, "InviteServerTransaction::onTimerH", "TimerH fired");
    reportTimeout();
    complete();
}

void InviteServerTransaction::onTimerI() {
    logMessage(LOG_LEVEL_DEBUG, "InviteServerTransaction::onTimerI", "TimerI fired");
    complete();
}

void InviteServerTransaction::onTimerL() {
    logMessage(LOG_LEVEL_DEBUG, "InviteServerTransaction::onTimerL", "TimerL fired");
    complete();
}

// ---- non-INVITE ----

NonInviteServerTransaction::NonInviteServerTransaction(TransactionContext* context)
    : ServerTransaction(context, TRYING) {}

NonInviteServerTransaction::~NonInviteServerTransaction() {
    logMessage(LOG_LEVEL_DEBUG, "NonInviteServerTransaction::~NonInviteServerTransaction", "deleted");
    cancelTimers();
}

void NonInviteServerTransaction::cancelTimers() {
    logMessage(LOG_LEVEL_DEBUG, "NonInviteServerTransaction::cancelTimers", "cancelTimers");
    cancelUnreliableTimer(TIMER_J);
}

void NonInviteServerTransaction::receiveRequest(Request& request) {
    static const char* const kWhere = "NonInviteServerTransaction::receiveRequest";
    if (mRequest.get() == nullptr) {
        mRequest = request;
        if (mContext->getDestinationAddress() == nullptr)
            takeDestinationFromVia(mContext, request);
        if (m_state == TRYING)
            deliverRequest(request);
        return;
    }
    logMessage(LOG_LEVEL_DEBUG, kWhere, "recieved retransmission");
    if (!resendLastResponse(kWhere))
        return;
    receivedRetransmission(request);
}

bool NonInviteServerTransaction::sendResponse(Response& response) {
    static const char* const kWhere = "NonInviteServerTransaction::sendResponse";
    if (response.get() == nullptr)
        return false;
    if (!sendToNetwork(response)) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
        return false;
    }
    mLastResponse = response;
    if (m_state == COMPLETED)
        return true;
    if (statusOf(response) < 200) {
        m_state = PROCEEDING;
        return true;
    }
    m_state = COMPLETED;
    setTimer(TIMER_J);
    return true;
}

void NonInviteServerTransaction::onTimerJ() {
    logMessage(LOG_LEVEL_DEBUG, "NonInviteServerTransaction::onTimerJ", "TimerJ fired");
    complete();
}

}}} // namespace com::qelto::sip
