#include "sip/txn/TransactionManager.h"

#include "sip/core/SipLog.h"
#include "sip/msg/AddressHeaders.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/txn/SipStack.h"
#include "sip/txn/TransactionContext.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

constexpr int32_t kUriTextSize = 1024;
const char* const kSharedControlMark = "qelto-shared-control";

} // namespace

TransactionManager::TransactionManager(uint32_t tableSize, SipStack* stack) : mMap(tableSize), mStack(stack) {}

void TransactionManager::processMessage(Message& message, const NetAddress& source) {
    if (message.isRequest()) {
        Request request(message.get());
        processRequest(request, source);
    } else if (message.isResponse()) {
        Response response(message.get());
        processResponse(response, source);
    }
}

std::shared_ptr<TransactionContext> TransactionManager::createContext(const NetAddress& source) {
    std::shared_ptr<TransactionContext> context = std::make_shared<TransactionContext>();
    context->setSipStack(mStack);
    context->setSourceAddress(source);
    mStack->initializeContext(context);
    return context;
}

void TransactionManager::processRequest(Request& request, const NetAddress& source) {
    static const char* const kWhere = "TransactionManager::processMessage";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "handling request");
    std::shared_ptr<TransactionContext> context = mMap.findTransaction(request);
    if (context != nullptr) {
        context->setSourceAddress(source);
        logMessage(LOG_LEVEL_DEBUG, kWhere, "received request for an existing transaction context");
        context->invokeTransaction(request);
        return;
    }
    const Method method = request.get()->getMethod();
    if (method != Method::ACK && method != Method::PRACK) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "handling received request");
        context = createContext(source);
        context->invokeTransaction(request);
        return;
    }
    const string8 dialogId = request.get()->getDialogId(0);
    logFormat(LOG_LEVEL_DEBUG, kWhere, "checking dialogIDs for PRACK or ACK request dialog <%s>",
              dialogId.isNull() ? "" : dialogId.getText());
    context = mMap.findByDialogId(dialogId.getText());
    if (context == nullptr && method == Method::PRACK) {
        // Not a stray to drop: the sender waits for an answer (481).
        logMessage(LOG_LEVEL_DEBUG, kWhere, "received PRACK outside any dialog");
        context = createContext(source);
        context->receiveOutOfDialogPrack(request);
        return;
    }
    if (context == nullptr) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "received stray ACK or PRACK");
        reportStray(request, source);
        return;
    }
    logMessage(LOG_LEVEL_DEBUG, kWhere, "FOUND existing context for ACK or PRACK");
    context->setSourceAddress(source);
    context->invokeTransaction(request);
    if (method == Method::ACK) {
        // The ACK of a 2xx reaches its context once; a retransmission is stray.
        logFormat(LOG_LEVEL_DEBUG, kWhere, "clearing dialogid %s", dialogId.getText());
        context->clearDialogId();
    }
}

void TransactionManager::processResponse(Response& response, const NetAddress& source) {
    static const char* const kWhere = "TransactionManager::processMessage";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "handling received response");
    std::shared_ptr<TransactionContext> context = mMap.findTransaction(response);
    if (context != nullptr) {
        context->setSourceAddress(source);
        context->receiveResponse(response, false);
        return;
    }
    const CSeqHeader* cseq = response.get()->getCSeqHeader();
    if (cseq == nullptr)
        return;
    if (cseq->getMethod() == Method::PRACK) {
        context = mMap.findByDialogId(response.get()->getDialogId(1).getText());
        if (context != nullptr) {
            context->setSourceAddress(source);
            context->receiveResponse(response, false);
            logMessage(LOG_LEVEL_DEBUG, kWhere, "located context for PRACK response\n");
            return;
        }
    } else if (cseq->getMethod() == Method::INFO) {
        restoreSharedControlInfo(response, source);
        return;
    }
    reportStray(response, source);
}

bool TransactionManager::restoreSharedControlInfo(Response& response, const NetAddress& source) {
    static const char* const kWhere = "TransactionManager::processMessage";
    const FromHeader* from = response.get()->getFromHeader();
    if (from == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "FROM header is NULLPOINTER\n");
        return false;
    }
    char uri[kUriTextSize];
    uri[0] = '\0';
    static_cast<const URI&>(from->getAddress()).toString(uri, kUriTextSize);
    if (strstr(uri, kSharedControlMark) == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "not SC INFO message\n");
        return false;
    }
    logMessage(LOG_LEVEL_ERROR, kWhere, "Response for SC INFO message, try to restore transaction\n");
    std::shared_ptr<TransactionContext> context = createContext(source);
    context->receiveResponse(response, true);
    logMessage(LOG_LEVEL_DEBUG, kWhere, "located context for PRACK response\n");
    return true;
}

void TransactionManager::reportStray(Message& message, const NetAddress& source) {
    IgnorableMessageListener* listener = mStack->getIgnorableMessageListener();
    if (listener != nullptr)
        listener->receivedStrayMessage(message, source);
}

bool TransactionManager::sendRequest(Request& request, const std::shared_ptr<TransactionContext>& context) {
    logMessage(LOG_LEVEL_DEBUG, "TransactionManager::sendRequest", "context");
    return context != nullptr && context->sendRequest(request);
}

bool TransactionManager::sendResponse(Response& response, const std::shared_ptr<TransactionContext>& context) {
    logMessage(LOG_LEVEL_DEBUG, "TransactionManager::sendResponse", "context");
    if (context == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "TransactionManager::sendResponse", "Invalid context");
        return false;
    }
    return context->sendResponse(response);
}

int TransactionManager::storeTransaction(const Request& request, const std::shared_ptr<TransactionContext>& context) {
    return mMap.storeTransaction(request, context);
}

void TransactionManager::deleteTransaction(TransactionContext* context) {
    logMessage(LOG_LEVEL_DEBUG, "TransactionManager::deleteTransaction", "removing transaction");
    context->clearDialogId();
    context->cancelTimers();
    mMap.removeTransaction(context);
}

void TransactionManager::abortTransaction(TransactionContext* context) {
    logFormat(LOG_LEVEL_DEBUG, "TransactionManager::abortTransaction", "context=%p", static_cast<void*>(context));
    if (context == nullptr) {
        logFormat(LOG_LEVEL_ERROR, "TransactionManager::abortTransaction", "Invalid context %p",
                  static_cast<void*>(context));
        return;
    }
    context->cancelTimers();
    mMap.removeTransaction(context);
    if (context->getTransactionListener() != nullptr)
        context->getTransactionListener()->transactionComplete(context);
}

void TransactionManager::transactionComplete(TransactionContext* context) {
    TransactionListener* listener = context == nullptr ? nullptr : context->getTransactionListener();
    if (listener == nullptr)
        return;
    logMessage(LOG_LEVEL_DEBUG, "TransactionManager::transactionComplete", "invoking listener transactionComplete");
    listener->transactionComplete(context);
}

}}} // namespace com::qelto::sip
