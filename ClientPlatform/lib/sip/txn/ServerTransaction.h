#pragma once
// The server transactions: the INVITE one (timers G, H, I, L; it retransmits
// every final response, 2xx included, until the ACK) and the non-INVITE one
// (timer J). A CANCEL or PRACK server transaction is a non-INVITE one.
//
// An INVITE answered with a 2xx over UDP is accepted: its transaction lives
// on until timer L (64 T1), ACK or not, so that the INVITE's retransmissions
// still find it and never start a second exchange. Before the ACK they get
// the 2xx again; after it they are absorbed. Timer L ends the transaction
// without a report.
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
    // Whether the transaction, answered, waits only to absorb the request's
    // retransmissions: its context must then outlive its user.
    virtual bool absorbsRetransmissions() const = 0;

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
    bool absorbsRetransmissions() const override { return mAccepted; }
    // A reliable provisional response was never acknowledged.
    void requestTimeout();

protected:
    void onTimerG() override;
    void onTimerH() override;
    void onTimerI() override;
    void onTimerL() override;

private:
    void enterCompleted(Response& response);

    int32_t mIntervalG = 0;
    bool mAccepted = false;
};

class NonInviteServerTransaction : public ServerTransaction {
public:
    explicit NonInviteServerTransaction(TransactionContext* context);
    ~NonInviteServerTransaction() override;

    void cancelTimers() override;
    void receiveRequest(Request& request) override;
    bool sendResponse(Response& response) override;
    bool absorbsRetransmissions() const override { return m_state == COMPLETED; }

protected:
    void onTimerJ() override;
};

}}} // namespace com::qelto::sip
