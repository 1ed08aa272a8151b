#pragma once
// What the embedding program gives the SIP stack (a timer manager, a network
// interface, optionally a transport interface) and the callbacks through
// which results leave it.
#include "sip/core/NetAddress.h"
#include "sip/msg/Message.h"

#include <cstdint>
#include <memory>

namespace com { namespace qelto { namespace sip {

class TransactionContext;

// Per-exchange options; the stack stores them but leaves provisional
// responses to its user.
class TransactionOptions {
public:
    bool getAutoSendTrying() const { return mAutoSendTrying != 0; }
    void setAutoSendTrying(bool on) { mAutoSendTrying = on ? 1 : 0; }

private:
    uint8_t mAutoSendTrying = 1;
};

class TransactionListener {
public:
    TransactionListener() = default;
    TransactionListener(const TransactionListener&) = default;
    TransactionListener& operator=(const TransactionListener&) = default;
    virtual ~TransactionListener() = default;
    // A new request, a CANCEL, a PRACK, or the ACK of a final response.
    virtual void receivedRequest(Request& request, std::shared_ptr<TransactionContext> context) = 0;
    virtual void receivedResponse(Response& response, std::shared_ptr<TransactionContext> context) = 0;
    // A request got no final response (timers B and F), a final response got
    // no ACK (timer H), or a reliable provisional response no PRACK. Called
    // without the stack's lock held; `reason` is always 0.
    virtual void requestTimeout(Request& request, TransactionContext* context, int reason) = 0;
    // The context is finished and about to go.
    virtual void transactionComplete(TransactionContext* context) = 0;
};

class IgnorableMessageListener {
public:
    virtual ~IgnorableMessageListener() = default;
    // A server transaction absorbed a retransmitted request.
    virtual void receivedRetransmission(Message& message, TransactionContext* context) = 0;
    // A message that matches no transaction.
    virtual void receivedStrayMessage(Message& message, const NetAddress& source) = 0;
};

class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    virtual std::shared_ptr<TransactionContext> getTransactionContext() = 0;
};

// Handler of a timer: called once with the argument given to setTimer,
// unless the timer was cancelled first. The timer manager must not hold a
// lock of its own while it calls a handler, since handlers take the stack's
// lock and the stack calls setTimer and cancelTimer under it.
using TimerHandler = void (*)(void* argument);

class TimerManager {
public:
    virtual ~TimerManager() = default;
    virtual void cancelTimer(uint32_t key) = 0;
    // The key of the new timer; 0 when none could be set.
    virtual uint32_t setTimer(int32_t milliseconds, TimerHandler handler, void* argument) = 0;
};

class NetworkInterface {
public:
    NetworkInterface() = default;
    NetworkInterface(const NetworkInterface&) = default;
    NetworkInterface& operator=(const NetworkInterface&) = default;
    virtual ~NetworkInterface() = default;
    // True when the bytes were handed to a socket.
    virtual bool sendToNetwork(const char* data, uint32_t length, const NetAddress& destination) = 0;
};

// When set, takes every message unbuilt in place of the network interface.
class TransportInterface {
public:
    virtual ~TransportInterface() = default;
    virtual void sendMessage(Message& message, TransactionContext* context, const NetAddress& destination) = 0;
};

}}} // namespace com::qelto::sip
