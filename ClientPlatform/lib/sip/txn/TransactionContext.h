#pragma once
// What the user of the stack holds for one exchange: the request sent or
// received (its main transaction), the CANCEL that may follow it, the
// PRACKs of its reliable provisional responses, the addresses, and the
// dialog identifier under which an ACK or PRACK with a new branch finds it.
// A context is always owned through std::shared_ptr. Its operations run
// under the stack's lock (the stack's entry points take it).
#include "sip/core/NetAddress.h"
#include "sip/msg/Message.h"
#include "sip/txn/SipStackInterfaces.h"
#include "sip/txn/TransactionTimers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {

class ClientTransaction;
class ReliableProvisional;
class ServerTransaction;
class SipStack;
class Transaction;

class TransactionContext : public std::enable_shared_from_this<TransactionContext> {
public:
    TransactionContext();
    ~TransactionContext();
    TransactionContext(const TransactionContext&) = delete;
    TransactionContext& operator=(const TransactionContext&) = delete;

    static int32_t getObjectCount();

    SipStack* getSipStack() const { return mStack; }
    // Ignored once a stack is set. The context takes the stack's default
    // timer values unless it was given its own.
    void setSipStack(SipStack* stack);
    TransactionListener* getTransactionListener() const { return mListener; }
    void setTransactionListener(TransactionListener* listener) { mListener = listener; }
    // Interface kept: an embedding program may set a context's own options.
    const TransactionOptions& getTransactionOptions() const { return mOptions; }
    void setTransactionOptions(const TransactionOptions& options) { mOptions = options; }
    // The timer values of this context's transactions.
    const TransactionTimers& getTransactionTimers() const { return mTimers; }
    void setTransactionTimers(const TransactionTimers& timers);
    void* getApplicationData() const { return mApplicationData; }
    void setApplicationData(void* data) { mApplicationData = data; }
    bool getAltRouteFlag() const { return mAltRoute; }
    void setAltRouteFlag() { mAltRoute = true; }
    void resetAltRouteFlag() { mAltRoute = false; }
    // From now on requests and responses are sent without transactions.
    void setProxy() { mProxy = true; }
    bool isClientTransaction() const { return mClient; }
    bool isServerTransaction() const { return !mClient; }
    // Unless the destination is UDP; without a destination too.
    bool isTransportReliable() const;

    const NetAddress* getDestinationAddress() const { return mHasDestination ? &mDestination : nullptr; }
    void setDestinationAddress(const char* host, uint16_t port, Transport transport);
    const NetAddress* getSourceAddress() const { return mHasSource ? &mSource : nullptr; }
    void setSourceAddress(const char* host, uint16_t port, Transport transport);
    void setSourceAddress(const NetAddress& address);

    string8 getDialogId() const { return textOf(mDialogId); }
    string8 getTransactionKey() const { return textOf(mTransactionKey); }
    // Whether the message belongs to the main or the CANCEL transaction.
    bool matches(const Message& message) const;
    // Builds the message and hands it to the network interface (or, unbuilt,
    // to the transport interface); false when it could not be sent.
    bool sendToNetwork(Message& message);

    Transaction* getTransaction() const { return mTransaction; }
    Transaction* getCancelTransaction() const { return mCancelTransaction; }
    size_t getPrackCount() const { return mPracks.size(); }
    size_t getReliableProvisionalCount() const { return mRprs.size(); }

    // ---- for the stack's own classes ----
    // Misuse (a request on a server context, a CANCEL too early or too
    // late, a second request without the alternate-route flag) is logged
    // and answered false.
    bool sendRequest(Request& request);
    bool sendResponse(Response& response);
    // `restored`: a response the transaction manager could not place, to be
    // delivered through a new INFO client transaction.
    void receiveResponse(Response& response, bool restored);
    void invokeTransaction(Message& message);
    // A PRACK that names no dialog the stack knows gets a server
    // transaction of its own, through which its user answers it.
    void receiveOutOfDialogPrack(Request& prack);
    void storeTransaction(const Request& request);
    // The transaction is finished: it is deleted; the context lives on.
    void transactionComplete(Transaction* transaction);
    void cancelTimers();
    void setDialogId(const char* dialogId);
    void clearDialogId();
    void setTransactionKey(const char* key);
    // The listener is told after the stack's lock is released.
    void reportTimeout(const Request& request);

    // ---- reliable provisional responses ----
    void handleRPRTimer(ReliableProvisional* rpr);
    // Stops retransmitting and forgets every reliable provisional response.
    void removeReliableProvisionals();
    // Takes a reliable provisional response's dialog identifier out of the
    // table unless this context still needs it.
    void releaseRprDialogId(const std::string& dialogId);
    ServerTransaction* findPrackServerTxn(const Request& request) const;
    ServerTransaction* findPrackServerTxn(const Response& response) const;

private:
    void tearDown();
    // Has the stack keep this context while its main transaction, a server
    // one that sent its final response (an INVITE one: a 2xx), absorbs the
    // request's retransmissions.
    void holdWhileCompleted();
    void receiveOnMainTransaction(Request& request);
    // Whether the main transaction is a server or client one of the method.
    bool isMainRequest(Method method) const;
    static string8 textOf(const std::string& text) { return text.empty() ? string8() : string8(text.c_str()); }
    bool sendReliableProvisional(Response& response);
    bool sendPrack(Request& prack);
    void receivePrack(Request& prack);
    // A reliable provisional response that repeats the last one (or has no
    // To tag) is not delivered.
    bool acceptReliableProvisional(Response& response);
    void reportStray(Message& message);
    void deleteTransaction(Transaction*& transaction, const char* what);
    bool sendCancel(Request& cancel, ClientTransaction* main);

    SipStack* mStack = nullptr;
    TransactionListener* mListener = nullptr;
    NetAddress mDestination;
    std::string mDestinationHost;
    bool mHasDestination = false;
    NetAddress mSource;
    std::string mSourceHost;
    bool mHasSource = false;
    Transaction* mTransaction = nullptr;
    Transaction* mCancelTransaction = nullptr;
    // Newest first.
    std::vector<Transaction*> mPracks;
    std::vector<std::unique_ptr<ReliableProvisional>> mRprs;
    std::string mTransactionKey;
    std::string mDialogId;
    void* mApplicationData = nullptr;
    int32_t mLastRSeq = -1;
    int32_t mLastRprStatus = -1;
    std::string mLastRprToTag;
    TransactionOptions mOptions;
    TransactionTimers mTimers;
    bool mOwnTimers = false;
    bool mClient = true;
    bool mProxy = false;
    bool mAltRoute = false;
};

}}} // namespace com::qelto::sip
