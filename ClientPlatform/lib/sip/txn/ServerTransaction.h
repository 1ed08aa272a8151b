#pragma once
// The server transactions: the INVITE one (timers G, H, I; it retransmits
// every final response, 2xx included, until the ACK) and the non-INVITE one
// (timer J). A CANCEL or PRACK server transaction is a non-INVITE one.
#include "sip/txn/Transaction.h"

namespace com { namespace qelto { namespace sip {

class ServerTransaction : public Transaction {
public:
    bool isClientTransaction() const override { return false; }
    // A request of the same method and first-Via branch; an ACK or CANCEL
    // also matches an INVITE transaction.
    bool matches(const Message& message) const override;

    virtual void receiveRequest(Request& request) = 0;
    // False when the response could not be sent.
    virtual bool sendResponse(Response& response) = 0;

protected:
    using Transaction::Transaction;
    // The last response again, for a retransmitted request; false when
    // that send failed.
    bool resendLastResponse(const char* where);
};

class InviteServerTransaction : public ServerTransaction {
public:
    explicit InviteServerTransaction(TransactionContext* context);
    ~InviteServerTransaction() override;

    void cancelTimers() override;
    void receiveRequest(Request& request) override;
    bool sendResponse(Response& response) override;
    // A reliable provisional response was never acknowledged.
    void requestTimeout();

protected:
    void onTimerG() override;
    void onTimerH() override;
    void onTimerI() override;

private:
    void enterCompleted(Response& response);

    int32_t mIntervalG = 0;
};

class NonInviteServerTransaction : public ServerTransaction {
public:
    explicit NonInviteServerTransaction(TransactionContext* context);
    ~NonInviteServerTransaction() override;

    void cancelTimers() override;
    void receiveRequest(Request& request) override;
    bool sendResponse(Response& response) override;

protected:
    void onTimerJ() override;
};

}}} // namespace com::qelto::sip
