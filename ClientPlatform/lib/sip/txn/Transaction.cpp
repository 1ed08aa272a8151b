#include "sip/txn/Transaction.h"

#include "sip/core/SipLog.h"
#include "sip/txn/ClientTransaction.h"
#include "sip/txn/ServerTransaction.h"
#include "sip/txn/SipStack.h"
#include "sip/txn/TransactionContext.h"

#include <atomic>
#include <new>

namespace com { namespace qelto { namespace sip {

namespace {

std::atomic<int32_t> gTransactionCount{0};

char letter(TransactionTimer timer) {
    return static_cast<char>('A' + timer);
}

// Timers that only absorb retransmissions: on a reliable transport they
// end the transaction at once.
bool completesAtOnceWhenReliable(TransactionTimer timer) {
    return timer == TIMER_D || timer == TIMER_I || timer == TIMER_J || timer == TIMER_K;
}

bool retransmits(TransactionTimer timer) {
    return timer == TIMER_A || timer == TIMER_E || timer == TIMER_G;
}

} // namespace

Transaction::Transaction(TransactionContext* context, State state) : m_state(state), mContext(context) {
    mTimerId = TimerRegistry::Register(getStack(), this);
    const int32_t count = ++gTransactionCount;
    logFormat(LOG_LEVEL_DEBUG, "Transaction", "constructor this=%p count=%d", static_cast<void*>(this), count);
}

Transaction::~Transaction() {
    TimerRegistry::Unregister(mTimerId);
    const int32_t count = --gTransactionCount;
    logFormat(LOG_LEVEL_DEBUG, "~Transaction", "destructor this=%p count=%d", static_cast<void*>(this), count);
}

int32_t Transaction::getObjectCount() { return gTransactionCount.load(); }

Transaction* Transaction::createClientTransaction(const Request& request, TransactionContext* context) {
    const _Message* message = request.get();
    if (message != nullptr && message->getMethod() == Method::INVITE)
        return new (std::nothrow) InviteClientTransaction(context);
    return new (std::nothrow) NonInviteClientTransaction(context);
}

Transaction* Transaction::createServerTransaction(const Request& request, TransactionContext* context) {
    const _Message* message = request.get();
    if (message != nullptr && message->getMethod() == Method::INVITE)
        return new (std::nothrow) InviteServerTransaction(context);
    return new (std::nothrow) NonInviteServerTransaction(context);
}

SipStack* Transaction::getStack() const {
    return mContext == nullptr ? nullptr : mContext->getSipStack();
}

bool Transaction::sendToNetwork(Message& message) {
    return mContext != nullptr && mContext->sendToNetwork(message);
}

void Transaction::receivedRetransmission(Message& message) {
    SipStack* stack = getStack();
    if (stack != nullptr && stack->getIgnorableMessageListener() != nullptr)
        stack->getIgnorableMessageListener()->receivedRetransmission(message, mContext);
}

void Transaction::complete() {
    if (mContext != nullptr)
        mContext->transactionComplete(this);
}

void Transaction::reportTimeout() {
    if (mContext != nullptr)
        mContext->reportTimeout(mRequest);
}

const TransactionTimers& Transaction::timers() const {
    static const TransactionTimers defaults;
    return mContext == nullptr ? defaults : mContext->getTransactionTimers();
}

bool Transaction::isReliable() const {
    return mContext == nullptr || mContext->isTransportReliable();
}

int32_t Transaction::doubled(int32_t interval) const {
    const int64_t twice = static_cast<int64_t>(interval) * 2;
    const int32_t t2 = timers().getT2();
    return twice > t2 ? t2 : static_cast<int32_t>(twice);
}

void Transaction::deliverRequest(Request& request) {
    TransactionListener* listener = mContext == nullptr ? nullptr : mContext->getTransactionListener();
    if (listener != nullptr)
        listener->receivedRequest(request, mContext->weak_from_this().lock());
}

void Transaction::deliverResponse(Response& response) {
    TransactionListener* listener = mContext == nullptr ? nullptr : mContext->getTransactionListener();
    if (listener != nullptr)
        listener->receivedResponse(response, mContext->weak_from_this().lock());
}

bool Transaction::isLive(uint64_t number, const Transaction* self) {
    return TimerRegistry::FindTarget(number) == self;
}

bool Transaction::setTimer(TransactionTimer timer, int32_t milliseconds) {
    logFormat(LOG_LEVEL_DEBUG, "Transaction", "In setTimer%c", letter(timer));
    SipStack* stack = getStack();
    if (stack == nullptr || stack->getTimerManager() == nullptr)
        return true;
    if (isReliable()) {
        if (retransmits(timer))
            return true;
        if (completesAtOnceWhenReliable(timer)) {
            complete();
            return false;
        }
    }
    const int32_t interval = milliseconds != 0 ? milliseconds : timers().getValue(timer);
    mTimerKeys[timer] =
        stack->getTimerManager()->setTimer(interval, &TimerRegistry::Fire, TimerRegistry::MakeArgument(mTimerId, timer));
    return true;
}

void Transaction::cancelTimer(TransactionTimer timer) {
    if (mTimerKeys[timer] == 0)
        return;
    logFormat(LOG_LEVEL_DEBUG, "Transaction:cancelTimer", "Cancelling Timer%c key = %lx", letter(timer),
              static_cast<unsigned long>(mTimerKeys[timer]));
    SipStack* stack = getStack();
    if (stack != nullptr && stack->getTimerManager() != nullptr)
        stack->getTimerManager()->cancelTimer(mTimerKeys[timer]);
    mTimerKeys[timer] = 0;
}

void Transaction::cancelUnreliableTimer(TransactionTimer timer) {
    if (mTimerKeys[timer] != 0 && isReliable()) {
        logFormat(LOG_LEVEL_ERROR, "cancelTimer", "Cancelling Unreliable Timer%c key = %lx", letter(timer),
                  static_cast<unsigned long>(mTimerKeys[timer]));
        mTimerKeys[timer] = 0;
        return;
    }
    cancelTimer(timer);
}

void Transaction::onTimer(int32_t slot) {
    if (slot < 0 || slot >= TIMER_COUNT)
        return;
    const TransactionTimer timer = static_cast<TransactionTimer>(slot);
    logFormat(LOG_LEVEL_DEBUG, "Transaction", "handleTimer%c transaction=%p", letter(timer), static_cast<void*>(this));
    mTimerKeys[timer] = 0;
    switch (timer) {
    case TIMER_A: onTimerA(); break;
    case TIMER_B: onTimerB(); break;
    case TIMER_C: onTimerC(); break;
    case TIMER_D: onTimerD(); break;
    case TIMER_E: onTimerE(); break;
    case TIMER_F: onTimerF(); break;
    case TIMER_G: onTimerG(); break;
    case TIMER_H: onTimerH(); break;
    case TIMER_I: onTimerI(); break;
    case TIMER_J: onTimerJ(); break;
    case TIMER_K: onTimerK(); break;
    case TIMER_L: onTimerL(); break;
    case TIMER_COUNT: break;
    }
}

}}} // namespace com::qelto::sip
