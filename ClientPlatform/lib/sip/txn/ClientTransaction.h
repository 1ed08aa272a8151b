#pragma once
// The client transactions: the INVITE one (timers A, B, D; the ACK it
// keeps) and the non-INVITE one (timers E, F, K).
#include "sip/txn/Transaction.h"

namespace com { namespace qelto { namespace sip {

class ClientTransaction : public Transaction {
public:
    bool isClientTransaction() const override { return true; }
    // A response whose CSeq method is the request's.
    bool matches(const Message& message) const override;
    int32_t getLastResponseCode() const { return mLastResponseCode; }

    virtual void receiveResponse(Response& response) = 0;
    // False when the request could not be sent or may not be sent here.
    virtual bool sendRequest(Request& request) = 0;

protected:
    using Transaction::Transaction;
    // The context's alternate-route re-send: all timers stop and the new
    // request replaces the kept one.
    bool reroute(Request& request, const char* where);

    // -1 until a response arrives.
    int32_t mLastResponseCode = -1;
};

class InviteClientTransaction : public ClientTransaction {
public:
    explicit InviteClientTransaction(TransactionContext* context);
    ~InviteClientTransaction() override;

    void cancelTimers() override;
    void receiveResponse(Response& response) override;
    bool sendRequest(Request& request) override;

protected:
    void onTimerA() override;
    void onTimerB() override;
    void onTimerD() override;

private:
    bool sendAck(Request& ack);

    int32_t mIntervalA = 0;
    Request mAck;
};

class NonInviteClientTransaction : public ClientTransaction {
public:
    explicit NonInviteClientTransaction(TransactionContext* context);
    ~NonInviteClientTransaction() override;

    void cancelTimers() override;
    void receiveResponse(Response& response) override;
    bool sendRequest(Request& request) override;

protected:
    void onTimerE() override;
    void onTimerF() override;
    void onTimerK() override;

private:
    int32_t mIntervalE = 0;
};

}}} // namespace com::qelto::sip
