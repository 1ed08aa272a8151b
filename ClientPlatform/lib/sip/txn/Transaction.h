#pragma once
// One request and the responses that belong to it: the common part of the
// four transaction kinds (state, messages, the twelve timers). A
// transaction always belongs to a transaction context, which creates it,
// routes messages to it and deletes it when it completes. Everything here
// runs under the stack's lock.
#include "sip/msg/Message.h"
#include "sip/txn/TimerRegistry.h"
#include "sip/txn/TransactionTimers.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class SipStack;
class TransactionContext;

class Transaction : public TimerTarget {
public:
    enum State : int32_t { CALLING = 0, TRYING = 1, PROCEEDING = 2, CONFIRMED = 3, COMPLETED = 4 };

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() override;

    // An INVITE client (or server) transaction for an INVITE, else a
    // non-INVITE one; null when memory is short.
    static Transaction* createClientTransaction(const Request& request, TransactionContext* context);
    static Transaction* createServerTransaction(const Request& request, TransactionContext* context);
    static int32_t getObjectCount();

    virtual void cancelTimers() = 0;
    virtual bool isClientTransaction() const = 0;
    bool isServerTransaction() const { return !isClientTransaction(); }
    virtual bool matches(const Message& message) const = 0;

    int32_t getState() const { return m_state; }
    Request getRequest() const { return mRequest; }
    Response getLastResponse() const { return mLastResponse; }
    TransactionContext* getContext() const { return mContext; }

    void onTimer(int32_t slot) override;
    TransactionContext* getTimerContext() const override { return mContext; }

protected:
    explicit Transaction(TransactionContext* context, State state);

    SipStack* getStack() const;
    bool sendToNetwork(Message& message);
    void receivedRetransmission(Message& message);
    // Hands a message to the context's listener. The listener may call the
    // stack again and so end this transaction: a caller checks isLive with
    // the number it read before (liveNumber) and its own address before
    // touching itself again.
    void deliverRequest(Request& request);
    void deliverResponse(Response& response);
    uint64_t liveNumber() const { return mTimerId; }
    static bool isLive(uint64_t number, const Transaction* self);
    // Completes the transaction: its context deletes it, so nothing of this
    // object may be touched afterwards.
    void complete();
    // Has the listener told, after the stack's lock is released, that the
    // request got no answer in time.
    void reportTimeout();
    const TransactionTimers& timers() const;
    bool isReliable() const;

    // Asks for a timer of `milliseconds`, or of the timer's default when 0.
    // On a reliable transport a retransmission timer is not set, and a
    // timer that only absorbs retransmissions completes the transaction at
    // once (in which case this object is gone when the call returns: answers
    // false then).
    bool setTimer(TransactionTimer timer, int32_t milliseconds = 0);
    void cancelTimer(TransactionTimer timer);
    // On a reliable transport no such timer was set: only the key is cleared.
    void cancelUnreliableTimer(TransactionTimer timer);
    // Twice `interval`, at most T2.
    int32_t doubled(int32_t interval) const;

    virtual void onTimerA() {}
    virtual void onTimerB() {}
    virtual void onTimerC() {}
    virtual void onTimerD() {}
    virtual void onTimerE() {}
    virtual void onTimerF() {}
    virtual void onTimerG() {}
    virtual void onTimerH() {}
    virtual void onTimerI() {}
    virtual void onTimerJ() {}
    virtual void onTimerK() {}
    virtual void onTimerL() {}

    int32_t m_state;
    Request mRequest;
    Response mLastResponse;
    TransactionContext* mContext;
    uint32_t mTimerKeys[TIMER_COUNT] = {};
    uint64_t mTimerId = 0;
};

}}} // namespace com::qelto::sip
