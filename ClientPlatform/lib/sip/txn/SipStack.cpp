#include "sip/txn/SipStack.h"

#include "sip/core/SipLog.h"
#include "sip/sdp/SdpBody.h"
#include "sip/txn/TimerRegistry.h"
#include "sip/txn/TransactionContext.h"

namespace com { namespace qelto { namespace sip {

SipStack::SipStack(TimerManager* timers, NetworkInterface* network, uint32_t tableSize)
    : mTimerManager(timers), mNetwork(network), mManager(tableSize, this) {
    RegisterSdpBody();
}

SipStack::~SipStack() {
    // The held contexts end while the manager they leave is still here.
    std::vector<std::shared_ptr<TransactionContext>> held;
    {
        Call call(*this);
        for (auto& entry : mHeld)
            held.push_back(std::move(entry.second));
        mHeld.clear();
    }
    held.clear();
}

SipStack::Call::Call(SipStack& stack) : mStack(stack) {
    mStack.mLock.Lock(__func__, __FILE__, __LINE__);
    ++mStack.mDepth;
}

SipStack::Call::~Call() {
    std::vector<Timeout> timeouts;
    std::vector<std::shared_ptr<TransactionContext>> released;
    if (--mStack.mDepth == 0) {
        timeouts.swap(mStack.mTimeouts);
        released.swap(mStack.mReleased);
    }
    mStack.mLock.Unlock();
    // A context let go here takes the lock again to end.
    released.clear();
    for (Timeout& timeout : timeouts) {
        // A context no one but this report holds any more was let go by its
        // user, who is not told about it again.
        const bool userLeft = timeout.context == nullptr || timeout.context.use_count() == 1;
        TransactionListener* listener = userLeft ? nullptr : timeout.context->getTransactionListener();
        if (listener != nullptr)
            listener->requestTimeout(timeout.request, timeout.context.get(), 0);
    }
}

void SipStack::queueTimeout(const Request& request, const std::shared_ptr<TransactionContext>& context) {
    Call call(*this);
    mTimeouts.push_back(Timeout{request, context});
}

void SipStack::holdContext(const std::shared_ptr<TransactionContext>& context) {
    if (context == nullptr)
        return;
    Call call(*this);
    mHeld.emplace(context.get(), context);
}

void SipStack::releaseContext(const TransactionContext* context) {
    Call call(*this);
    const auto found = mHeld.find(context);
    if (found == mHeld.end())
        return;
    mReleased.push_back(std::move(found->second));
    mHeld.erase(found);
}

size_t SipStack::getHeldContextCount() {
    Call call(*this);
    return mHeld.size();
}

bool SipStack::decodeMessage(const char* data, uint32_t length, const NetAddress& source) {
    logMessage(LOG_LEVEL_DEBUG, "SipStack::decodeMessage", "invoking parser");
    if (data == nullptr || length > static_cast<uint32_t>(INT32_MAX)) {
        logMessage(LOG_LEVEL_DEBUG, "SipStack::Parse", "FAILED");
        return false;
    }
    // Parsing touches only the new message: it runs before the lock.
    Message message = Message::Create(_Message::kArenaSize, _Message::kSlotCount);
    if (message.get() == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "SipStack::decodeMessage", "no memory for a message");
        return false;
    }
    const SIPResult result = message.Parse(data, static_cast<int32_t>(length));
    if (result != SIP_COMPLETE) {
        logMessage(LOG_LEVEL_DEBUG, "SipStack::Parse", result == SIP_FAILED ? "FAILED" : "PARTIAL message");
        return false;
    }
    logMessage(LOG_LEVEL_DEBUG, "SipStack::Parse",
               message.isRequest() ? "COMPLETE message is a request" : "COMPLETE message is a response");
    Call call(*this);
    mManager.processMessage(message, source);
    return true;
}

bool SipStack::sendRequest(Request& request, const std::shared_ptr<TransactionContext>& context) {
    if (context == nullptr)
        return false;
    Call call(*this);
    context->setSipStack(this);
    initializeContext(context);
    logMessage(LOG_LEVEL_DEBUG, "SipStack::sendRequest", "invoked from SipStack");
    return mManager.sendRequest(request, context);
}

bool SipStack::sendResponse(Response& response, const std::shared_ptr<TransactionContext>& context) {
    if (context == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "SipStack::sendResponse", "Invalid transaction context");
        return false;
    }
    Call call(*this);
    context->setSipStack(this);
    initializeContext(context);
    logMessage(LOG_LEVEL_DEBUG, "SipStack::sendResponse", "invoked from SipStack");
    return mManager.sendResponse(response, context);
}

void SipStack::initializeContext(const std::shared_ptr<TransactionContext>& context) {
    if (context != nullptr && context->getTransactionListener() == nullptr)
        context->setTransactionListener(mDefaultListener);
}

TransactionTimers SipStack::getDefaultTransactionTimers() {
    Call call(*this);
    return mDefaultTimers;
}

void SipStack::setDefaultTransactionTimers(const TransactionTimers& timers) {
    Call call(*this);
    mDefaultTimers = timers;
}

int32_t SipStack::getT1() {
    Call call(*this);
    return mDefaultTimers.getT1();
}

void SipStack::dispatchTimer(uint64_t id, int32_t slot) {
    Call call(*this);
    // Targets are freed only under this lock: one found here is alive.
    TimerTarget* target = TimerRegistry::FindTarget(id);
    if (target == nullptr) {
        logFormat(LOG_LEVEL_DEBUG, "SipStack::dispatchTimer", "timer of a finished transaction ignored");
        return;
    }
    TransactionContext* context = target->getTimerContext();
    // Keeps the context alive while its transactions run; one whose last
    // owner is already gone is being destroyed.
    std::shared_ptr<TransactionContext> keep = context == nullptr ? nullptr : context->weak_from_this().lock();
    if (keep == nullptr) {
        logFormat(LOG_LEVEL_DEBUG, "SipStack::dispatchTimer", "timer of a context being destroyed ignored");
        return;
    }
    target->onTimer(slot);
}

}}} // namespace com::qelto::sip
