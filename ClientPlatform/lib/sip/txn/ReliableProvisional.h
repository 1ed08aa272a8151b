#pragma once
// A provisional response sent reliably (with 100rel in its Require header):
// it is retransmitted, doubling the wait, until its PRACK arrives or 64 T1
// have passed. It belongs to its context, which it only points back to (the
// context's list owns it), and it keeps the context in the dialog table
// under the response's dialog identifier so that the PRACK finds it.
#include "sip/core/Tokens.h"
#include "sip/msg/Message.h"
#include "sip/txn/TimerRegistry.h"

#include <cstdint>
#include <string>

namespace com { namespace qelto { namespace sip {

class TransactionContext;

// The values of RSeq, RAck and Require, read from the header lines (these
// headers are kept as text until they get classes of their own).
namespace ReliableHeaders {

// The RSeq number, -1 when there is none.
int32_t readRSeq(const _Message* message);

struct RAck {
    int32_t responseNumber = -1;
    int32_t cseqNumber = -1;
    Method method;
};
// False when there is no RAck header or it does not read as one.
bool readRAck(const _Message* message, RAck& rack);

// Whether a Require header lists 100rel; `hasRequire` tells whether there
// is a Require header at all.
bool requires100rel(const _Message* message, bool* hasRequire = nullptr);

} // namespace ReliableHeaders

class ReliableProvisional : public TimerTarget {
public:
    ReliableProvisional(const Response& response, int32_t interval, TransactionContext* parent);
    // Stops the timer and takes the dialog identifier out of the table.
    ~ReliableProvisional() override;
    ReliableProvisional(const ReliableProvisional&) = delete;
    ReliableProvisional& operator=(const ReliableProvisional&) = delete;

    // A PRACK whose RAck names this response's RSeq, CSeq number and method.
    bool matches(const Request& request) const;
    Response getResponse() const { return mResponse; }
    TransactionContext* getParent() const { return mParent; }
    int32_t getRSeq() const { return mRSeq; }
    const std::string& getDialogId() const { return mDialogId; }
    void setDialogId(const char* dialogId) { mDialogId = dialogId == nullptr ? "" : dialogId; }

    // Starts (or restarts) the retransmission timer; false when none was set.
    bool startTimer(int32_t milliseconds);
    void cancelTimer();
    uint32_t getTimerKey() const { return mTimerKey; }
    // The wait before the next retransmission; each call doubles it.
    int32_t takeNextInterval();

    void onTimer(int32_t slot) override;
    TransactionContext* getTimerContext() const override { return mParent; }

private:
    Response mResponse;
    int32_t mRSeq = -1;
    int32_t mCSeqNumber = -1;
    Method mCSeqMethod = Method::INVITE;
    int32_t mNextInterval;
    uint32_t mTimerKey = 0;
    uint64_t mTimerId = 0;
    TransactionContext* mParent;
    std::string mDialogId;
};

}}} // namespace com::qelto::sip
