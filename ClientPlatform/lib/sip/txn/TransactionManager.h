#pragma once
// The stack's dispatcher: it finds or creates the transaction context of
// every received message (by branch, then by dialog identifier for an ACK
// of a 2xx, a PRACK and the PRACK's response), reports what matches nothing
// as stray, and offers the stack's operations on contexts.
#include "sip/core/NetAddress.h"
#include "sip/msg/Message.h"
#include "sip/txn/TransactionMap.h"

#include <memory>

namespace com { namespace qelto { namespace sip {

class SipStack;
class TransactionContext;

class TransactionManager {
public:
    TransactionManager(uint32_t tableSize, SipStack* stack);

    void processMessage(Message& message, const NetAddress& source);
    bool sendRequest(Request& request, const std::shared_ptr<TransactionContext>& context);
    bool sendResponse(Response& response, const std::shared_ptr<TransactionContext>& context);
    int storeTransaction(const Request& request, const std::shared_ptr<TransactionContext>& context);
    // Takes the context out of both tables and stops its timers.
    void deleteTransaction(TransactionContext* context);
    void abortTransaction(TransactionContext* context);
    // Tells the context's listener that the context is finished.
    void transactionComplete(TransactionContext* context);
    TransactionMap& getTransactionMap() { return mMap; }

private:
    void processRequest(Request& request, const NetAddress& source);
    void processResponse(Response& response, const NetAddress& source);
    std::shared_ptr<TransactionContext> createContext(const NetAddress& source);
    void reportStray(Message& message, const NetAddress& source);
    // A response to an INFO of the shared control whose transaction is gone.
    bool restoreSharedControlInfo(Response& response, const NetAddress& source);

    TransactionMap mMap;
    SipStack* mStack;
};

}}} // namespace com::qelto::sip
