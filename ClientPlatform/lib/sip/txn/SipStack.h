#pragma once
// The object through which a user agent uses the transaction layer. It has
// no threads of its own: received bytes come in through decodeMessage,
// requests and responses go out through sendRequest and sendResponse, and
// timers fire through the timer manager. All of these take the stack's one
// re-entrant lock, so the network, timer and user threads never run the
// transaction layer at the same time. Time-outs found under the lock reach
// the listener after it is released, so that a listener may take locks of
// its own that other threads hold while they call the stack.
//
// A non-INVITE server transaction that sent its final response over UDP
// must answer the request's retransmissions with that response until timer
// J fires, and an INVITE one that sent a 2xx over UDP must absorb them until
// timer L fires, even when its user has already let its context go: the
// stack then holds the context itself until that transaction ends, and lets
// go of it, after the lock is released, once it has. A time-out found for a
// context its user has let go is not reported.
#include "core/base/ZHSyncLock.h"
#include "sip/core/NetAddress.h"
#include "sip/txn/SipStackInterfaces.h"
#include "sip/txn/TransactionManager.h"
#include "sip/txn/TransactionTimers.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace com { namespace qelto { namespace sip {

class SipStack {
public:
    // Both services are borrowed; `tableSize` bounds the simultaneous
    // transactions and dialogs. Every transaction context attached to the
    // stack must be released by its user before the stack goes; those the
    // stack still holds go with it, telling their listeners, which must
    // therefore outlive the stack.
    SipStack(TimerManager* timers, NetworkInterface* network, uint32_t tableSize);
    virtual ~SipStack();
    SipStack(const SipStack&) = delete;
    SipStack& operator=(const SipStack&) = delete;

    // Parses the bytes as one message and routes it; a buffer that is not a
    // whole message is logged and dropped (false: see UnparsedRequest.h for
    // the answer some of those still get).
    bool decodeMessage(const char* data, uint32_t length, const NetAddress& source);
    // False for a null context or when nothing could be sent.
    bool sendRequest(Request& request, const std::shared_ptr<TransactionContext>& context);
    bool sendResponse(Response& response, const std::shared_ptr<TransactionContext>& context);

    TimerManager* getTimerManager() const { return mTimerManager; }
    NetworkInterface* getNetworkInterface() const { return mNetwork; }
    // Interface kept: an embedding program may take every message unbuilt in
    // place of the network interface; the user agent sets none.
    TransportInterface* getTransportInterface() const { return mTransport; }
    void setTransportInterface(TransportInterface* transport) { mTransport = transport; }
    TransactionListener* getDefaultTransactionListener() const { return mDefaultListener; }
    void setDefaultTransactionListener(TransactionListener* listener) { mDefaultListener = listener; }
    RequestHandler* getRequestHandler() const { return mRequestHandler; }
    void setRequestHandler(RequestHandler* handler) { mRequestHandler = handler; }
    IgnorableMessageListener* getIgnorableMessageListener() const { return mIgnorable; }
    void setIgnorableMessageListener(IgnorableMessageListener* listener) { mIgnorable = listener; }
    TransactionManager& getTransactionManager() { return mManager; }
    // Interface kept: an embedding program may set the defaults a context
    // takes (the user agent keeps the stack's own).
    const TransactionOptions& getDefaultTransactionOptions() const { return mDefaultOptions; }
    void setDefaultTransactionOptions(const TransactionOptions& options) { mDefaultOptions = options; }
    // The timer values a context takes when it is attached to this stack.
    // Interface kept: an embedding program may set them (the user agent sets
    // the process-wide values instead).
    TransactionTimers getDefaultTransactionTimers();
    void setDefaultTransactionTimers(const TransactionTimers& timers);
    int32_t getT1();

    // Gives a context without a listener the default one.
    void initializeContext(const std::shared_ptr<TransactionContext>& context);

    // Holds the stack's lock for a scope; the outermost one delivers the
    // time-outs collected meanwhile after releasing the lock.
    class Call {
    public:
        explicit Call(SipStack& stack);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        SipStack& mStack;
    };

    // Called by a firing timer (see TimerRegistry).
    void dispatchTimer(uint64_t id, int32_t slot);
    // Queues a time-out for delivery once the lock is released.
    void queueTimeout(const Request& request, const std::shared_ptr<TransactionContext>& context);
    // Keeps the context alive until releaseContext, whoever else lets it go.
    void holdContext(const std::shared_ptr<TransactionContext>& context);
    // Ends a hold; the context goes, when no one else holds it, once the
    // lock is released.
    void releaseContext(const TransactionContext* context);
    size_t getHeldContextCount();

private:
    struct Timeout {
        Request request;
        std::shared_ptr<TransactionContext> context;
    };

    TimerManager* mTimerManager;
    NetworkInterface* mNetwork;
    TransportInterface* mTransport = nullptr;
    TransactionListener* mDefaultListener = nullptr;
    RequestHandler* mRequestHandler = nullptr;
    IgnorableMessageListener* mIgnorable = nullptr;
    TransactionManager mManager;
    TransactionOptions mDefaultOptions;
    TransactionTimers mDefaultTimers;
    ZHSyncLock mLock;
    int32_t mDepth = 0;
    std::vector<Timeout> mTimeouts;
    std::unordered_map<const TransactionContext*, std::shared_ptr<TransactionContext>> mHeld;
    std::vector<std::shared_ptr<TransactionContext>> mReleased;
};

}}} // namespace com::qelto::sip
