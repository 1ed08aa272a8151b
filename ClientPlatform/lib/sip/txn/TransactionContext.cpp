#include "sip/txn/TransactionContext.h"

#include "sip/core/Builder.h"
#include "sip/core/SipLog.h"
#include "sip/msg/AddressHeaders.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/txn/ClientTransaction.h"
#include "sip/txn/ReliableProvisional.h"
#include "sip/txn/ServerTransaction.h"
#include "sip/txn/SipStack.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

namespace com { namespace qelto { namespace sip {

namespace {

std::atomic<int32_t> gContextCount{0};

constexpr int32_t kMinSendBuffer = 5000;
constexpr int32_t kSendBufferMargin = 1000;
constexpr int32_t kStackSendBuffer = 8192;

const CSeqHeader* cseqOf(const Message& message) {
    return message.get() == nullptr ? nullptr : message.get()->getCSeqHeader();
}

ClientTransaction* asClient(Transaction* transaction) {
    return transaction != nullptr && transaction->isClientTransaction() ? static_cast<ClientTransaction*>(transaction)
                                                                       : nullptr;
}

ServerTransaction* asServer(Transaction* transaction) {
    return transaction != nullptr && transaction->isServerTransaction() ? static_cast<ServerTransaction*>(transaction)
                                                                       : nullptr;
}

} // namespace

TransactionContext::TransactionContext() {
    const int32_t count = ++gContextCount;
    logFormat(LOG_LEVEL_DEBUG, "TransactionContext", "count=%d constructor this=%p", count, static_cast<void*>(this));
}

TransactionContext::~TransactionContext() {
    // Timers and the network thread reach this context's transactions only
    // under the stack's lock; they are freed under it too.
    if (mStack == nullptr) {
        tearDown();
        return;
    }
    SipStack::Call call(*mStack);
    tearDown();
}

void TransactionContext::tearDown() {
    if (mStack != nullptr) {
        mStack->getTransactionManager().transactionComplete(this);
        mStack->getTransactionManager().deleteTransaction(this);
    }
    const int32_t count = --gContextCount;
    logFormat(LOG_LEVEL_DEBUG, "~TransactionContext", "count=%d destructor", count);
    delete mTransaction;
    mTransaction = nullptr;
    delete mCancelTransaction;
    mCancelTransaction = nullptr;
    for (Transaction* prack : mPracks) {
        logFormat(LOG_LEVEL_DEBUG, "~TransactionContext", "deleting PRACK transaction at %p", static_cast<void*>(prack));
        delete prack;
    }
    mPracks.clear();
    removeReliableProvisionals();
    clearDialogId();
}

int32_t TransactionContext::getObjectCount() { return gContextCount.load(); }

void TransactionContext::setSipStack(SipStack* stack) {
    if (mStack != nullptr || stack == nullptr)
        return;
    mStack = stack;
    if (!mOwnTimers)
        mTimers = stack->getDefaultTransactionTimers();
}

void TransactionContext::setTransactionTimers(const TransactionTimers& timers) {
    mTimers = timers;
    mOwnTimers = true;
}

bool TransactionContext::isTransportReliable() const {
    return !(mHasDestination && mDestination.getTransport() == Transport::UDP);
}

void TransactionContext::setDestinationAddress(const char* host, uint16_t port, Transport transport) {
    mDestinationHost = host == nullptr ? "" : host;
    mDestination.setHost(mDestinationHost.c_str(), port, transport);
    mHasDestination = true;
}

void TransactionContext::setSourceAddress(const char* host, uint16_t port, Transport transport) {
    mSourceHost = host == nullptr ? "" : host;
    mSource = NetAddress();
    mSource.setHost(mSourceHost.c_str(), port, transport);
    mHasSource = true;
}

void TransactionContext::setSourceAddress(const NetAddress& address) {
    mSourceHost = address.getHost() == nullptr
                      ? std::string()
                      : std::string(address.getHost(), static_cast<size_t>(address.getHostLength()));
    mSource = NetAddress();
    mSource.setHost(mSourceHost.c_str(), address.getPort(), address.getTransport());
    mSource.setUserData(address.getUserData());
    mHasSource = true;
}

void TransactionContext::setDialogId(const char* dialogId) {
    if (dialogId == nullptr) {
        mDialogId.clear();
        return;
    }
    if (mDialogId != dialogId)
        mDialogId = dialogId;
}

void TransactionContext::clearDialogId() {
    if (mDialogId.empty())
        return;
    if (mStack != nullptr)
        mStack->getTransactionManager().getTransactionMap().removeByDialogId(mDialogId.c_str(), this);
    mDialogId.clear();
}

void TransactionContext::setTransactionKey(const char* key) {
    mTransactionKey = key == nullptr ? "" : key;
}

bool TransactionContext::matches(const Message& message) const {
    if (mTransaction != nullptr && mTransaction->matches(message))
        return true;
    return mCancelTransaction != nullptr && mCancelTransaction->matches(message);
}

void TransactionContext::storeTransaction(const Request& request) {
    if (mStack == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "TransactionContext::storeTransaction", "No stack");
        return;
    }
    mStack->getTransactionManager().storeTransaction(request, weak_from_this().lock());
}

void TransactionContext::reportTimeout(const Request& request) {
    if (mStack != nullptr && mListener != nullptr)
        mStack->queueTimeout(request, weak_from_this().lock());
}

bool TransactionContext::sendToNetwork(Message& message) {
    static const char* const kWhere = "TransactionContext::sendToNetwork";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "invoked");
    if (!mHasDestination) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "context missing destination address");
        return false;
    }
    if (mStack == nullptr || message.get() == nullptr)
        return false;
    mDestination.setUserData(mApplicationData);
    if (mStack->getTransportInterface() != nullptr) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "TransportInterface defined, sending to Transport layer");
        mStack->getTransportInterface()->sendMessage(message, this, mDestination);
        return true;
    }
    NetworkInterface* network = mStack->getNetworkInterface();
    if (network == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "no network or transport manager set");
        return false;
    }
    const int32_t used = message.get()->getTotalLength();
    const int32_t size = std::max(used + kSendBufferMargin, kMinSendBuffer);
    logFormat(LOG_LEVEL_DEBUG, kWhere, "use buffer size %d,length=%d", size, used);
    // The builder writes every byte it reports, so the buffer is not zeroed
    // first; an ordinary message is built on the stack, which also spares
    // the heap a large block (and its consolidation) on every send.
    char local[kStackSendBuffer];
    std::unique_ptr<char[]> large;
    char* buffer = local;
    if (size > kStackSendBuffer) {
        large.reset(new char[static_cast<size_t>(size)]);
        buffer = large.get();
    }
    Builder builder(buffer, size);
    message.Build(&builder);
    const int32_t length = builder.getLength();
    // A fixed builder drops what does not fit: a full buffer may hold a cut
    // message, which is never sent.
    if (length >= size) {
        logFormat(LOG_LEVEL_ERROR, kWhere, "message does not fit %d bytes", size);
        return false;
    }
    return network->sendToNetwork(buffer, static_cast<uint32_t>(length), mDestination);
}

// ---- sending ----

bool TransactionContext::sendRequest(Request& request) {
    static const char* const kWhere = "TransactionContext::sendRequest";
    const _Message* message = request.get();
    if (message == nullptr)
        return false;
    if (mProxy) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "proxy request");
        return sendToNetwork(request);
    }
    if (mTransaction == nullptr) {
        mTransaction = Transaction::createClientTransaction(request, this);
        if (mTransaction == nullptr) {
            logMessage(LOG_LEVEL_ERROR, kWhere, "cannot create client txn");
            return false;
        }
        mClient = true;
        storeTransaction(request);
        return static_cast<ClientTransaction*>(mTransaction)->sendRequest(request);
    }
    ClientTransaction* main = asClient(mTransaction);
    if (main == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "sending request on non-client TXN");
        return false;
    }
    const _Message* original = main->getRequest().get();
    logFormat(LOG_LEVEL_DEBUG, kWhere, "original txn was %s",
              original == nullptr ? "" : original->getMethod().getName());
    switch (message->getMethod().getType()) {
    case Method::CANCEL:
        return sendCancel(request, main);
    case Method::ACK:
        return main->sendRequest(request);
    case Method::PRACK:
        return sendPrack(request);
    default:
        break;
    }
    if (mAltRoute) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "FGDN re-routing");
        return main->sendRequest(request);
    }
    logMessage(LOG_LEVEL_ERROR, kWhere, "Attempt to send request other than ACK/CANCEL/PRACK on INVITE TXN");
    return false;
}

bool TransactionContext::sendCancel(Request& cancel, ClientTransaction* main) {
    static const char* const kWhere = "TransactionContext::sendRequest";
    if (static_cast<uint32_t>(main->getLastResponseCode()) > 199) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "sending CANCEL without prov. response, or after final response");
        return false;
    }
    logFormat(LOG_LEVEL_DEBUG, kWhere, "old Cancel trans m_pCancelTransaction=%p",
              static_cast<void*>(mCancelTransaction));
    if (mCancelTransaction == nullptr || !mAltRoute) {
        Transaction* created = Transaction::createClientTransaction(cancel, this);
        if (created == nullptr) {
            logMessage(LOG_LEVEL_ERROR, kWhere, "cannot create client txn");
            return false;
        }
        // A replaced CANCEL transaction stops and goes at once, so none of
        // its timers can reach it later.
        if (mCancelTransaction != nullptr)
            deleteTransaction(mCancelTransaction, "deleting replaced CANCEL transaction");
        mCancelTransaction = created;
        logFormat(LOG_LEVEL_DEBUG, kWhere, "creating new CANCEL client transaction m_pCancelTransaction=%p",
                  static_cast<void*>(mCancelTransaction));
    }
    ClientTransaction* transaction = asClient(mCancelTransaction);
    if (transaction == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "sending CANCEL on a CANCEL server txn");
        return false;
    }
    logFormat(LOG_LEVEL_DEBUG, kWhere, "Cancel trans m_pCancelTransaction=%p", static_cast<void*>(mCancelTransaction));
    return transaction->sendRequest(cancel);
}

bool TransactionContext::sendResponse(Response& response) {
    static const char* const kWhere = "TransactionContext::sendResponse";
    if (response.get() == nullptr)
        return false;
    if (mProxy) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "proxy response");
        return sendToNetwork(response);
    }
    const CSeqHeader* cseq = cseqOf(response);
    if (cseq == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "response without CSeq not sent");
        return false;
    }
    if (cseq->getMethod() == Method::CANCEL && mCancelTransaction != nullptr) {
        ServerTransaction* cancel = asServer(mCancelTransaction);
        if (cancel == nullptr) {
            logMessage(LOG_LEVEL_ERROR, kWhere, "invoked on CANCEL client txn");
            return false;
        }
        return cancel->sendResponse(response);
    }
    if (cseq->getMethod() == Method::PRACK && !isMainRequest(Method::PRACK)) {
        ServerTransaction* prack = findPrackServerTxn(response);
        return prack != nullptr && prack->sendResponse(response);
    }
    if (ServerTransaction* main = asServer(mTransaction)) {
        const int32_t status = statusOf(response);
        if (status > 199)
            removeReliableProvisionals();
        bool hasRequire = false;
        const bool reliable = ReliableHeaders::requires100rel(response.get(), &hasRequire);
        if (hasRequire)
            logMessage(LOG_LEVEL_DEBUG, kWhere, "response has requires header, checking for RPR");
        if (reliable && status > 100 && status < 200 && !sendReliableProvisional(response))
            return false;
        if (!main->sendResponse(response))
            return false;
        holdWhileCompleted();
        return true;
    }
    if (ClientTransaction* main = asClient(mTransaction)) {
        if (mAltRoute) {
            logMessage(LOG_LEVEL_DEBUG, kWhere, "FGDN re-routing");
            Request asRequest(response.get());
            return main->sendRequest(asRequest);
        }
        logMessage(LOG_LEVEL_ERROR, kWhere, "invoked on client transaction");
        return false;
    }
    logMessage(LOG_LEVEL_ERROR, kWhere, "context missing transaction");
    return false;
}

void TransactionContext::holdWhileCompleted() {
    // On a reliable transport the completed transaction is already gone.
    const ServerTransaction* main = asServer(mTransaction);
    if (mStack == nullptr || main == nullptr || !main->absorbsRetransmissions())
        return;
    mStack->holdContext(weak_from_this().lock());
}

// ---- receiving ----

void TransactionContext::invokeTransaction(Message& message) {
    static const char* const kWhere = "TransactionContext::invokeTransaction";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "entered");
    const _Message* m = message.get();
    if (m == nullptr)
        return;
    if (m->isResponse()) {
        Response response(message.get());
        if (mTransaction == nullptr) {
            logMessage(LOG_LEVEL_ERROR, kWhere, "missing transaction");
            return;
        }
        ClientTransaction* main = asClient(mTransaction);
        if (main == nullptr) {
            logMessage(LOG_LEVEL_ERROR, kWhere, "received response for a Server Transaction");
            return;
        }
        main->receiveResponse(response);
        return;
    }
    Request request(message.get());
    if (m->getMethod() == Method::CANCEL) {
        if (mCancelTransaction == nullptr) {
            logMessage(LOG_LEVEL_DEBUG, kWhere, "creating new CANCEL server transaction");
            mCancelTransaction = Transaction::createServerTransaction(request, this);
            if (mCancelTransaction == nullptr) {
                logMessage(LOG_LEVEL_ERROR, kWhere, "cannot create CANCEL txn");
                return;
            }
            if (mTransaction == nullptr)
                storeTransaction(request);
        }
        ServerTransaction* cancel = asServer(mCancelTransaction);
        if (cancel == nullptr) {
            logMessage(LOG_LEVEL_ERROR, kWhere, "received request for CANCEL client transaction");
            return;
        }
        cancel->receiveRequest(request);
        return;
    }
    if (m->getMethod() == Method::PRACK && !isMainRequest(Method::PRACK)) {
        receivePrack(request);
        return;
    }
    receiveOnMainTransaction(request);
}

void TransactionContext::receiveOutOfDialogPrack(Request& prack) { receiveOnMainTransaction(prack); }

void TransactionContext::receiveOnMainTransaction(Request& request) {
    static const char* const kWhere = "TransactionContext::invokeTransaction";
    if (mTransaction == nullptr) {
        mTransaction = Transaction::createServerTransaction(request, this);
        if (mTransaction == nullptr) {
            logMessage(LOG_LEVEL_ERROR, kWhere, "cannot create server transaction");
            return;
        }
        mClient = false;
        storeTransaction(request);
    }
    ServerTransaction* main = asServer(mTransaction);
    if (main == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "invokeTransaction::invokeTransaction", "received request for a Client Transaction");
        return;
    }
    main->receiveRequest(request);
}

bool TransactionContext::isMainRequest(Method method) const {
    const _Message* request = mTransaction == nullptr ? nullptr : mTransaction->getRequest().get();
    return request != nullptr && request->getMethod() == method;
}

void TransactionContext::receiveResponse(Response& response, bool restored) {
    static const char* const kWhere = "TransactionContext::receiveResponse";
    const CSeqHeader* cseq = cseqOf(response);
    if (cseq == nullptr)
        return;
    if (cseq->getMethod() == Method::CANCEL) {
        if (ClientTransaction* cancel = asClient(mCancelTransaction))
            cancel->receiveResponse(response);
        else if (mCancelTransaction != nullptr)
            logMessage(LOG_LEVEL_ERROR, kWhere, "received response for server transaction");
        else
            logMessage(LOG_LEVEL_ERROR, kWhere, "received CANCEL response without a CANCEL TXN");
        return;
    }
    if (cseq->getMethod() == Method::PRACK) {
        for (Transaction* prack : mPracks) {
            if (ClientTransaction* client = asClient(prack)) {
                client->receiveResponse(response);
                return;
            }
        }
        reportStray(response);
        return;
    }
    ClientTransaction* main = asClient(mTransaction);
    if (main == nullptr) {
        if (!restored || mTransaction != nullptr) {
            logMessage(LOG_LEVEL_ERROR, kWhere, "received response on non-client TXN");
            return;
        }
        logMessage(LOG_LEVEL_ERROR, kWhere, "received response for removed INFO request");
        mTransaction = Transaction::createClientTransaction(Request(), this);
        if (mTransaction == nullptr)
            return;
        mClient = true;
        static_cast<ClientTransaction*>(mTransaction)->receiveResponse(response);
        return;
    }
    if (!acceptReliableProvisional(response))
        return;
    main->receiveResponse(response);
}

bool TransactionContext::acceptReliableProvisional(Response& response) {
    static const char* const kWhere = "TransactionContext::receiveResponse";
    const _Message* m = response.get();
    const int32_t status = statusOf(response);
    if (status <= 100 || status >= 200 || !ReliableHeaders::requires100rel(m))
        return true;
    const int32_t rseq = ReliableHeaders::readRSeq(m);
    if (rseq < 0)
        return true;
    logMessage(LOG_LEVEL_DEBUG, "TransactionContext", "Reliable provisional response received");
    const ToHeader* to = m->getToHeader();
    if (to == nullptr || !to->hasTag()) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "Missing To tag in Reliable provisional response");
        return false;
    }
    const string8 tag = to->getTag();
    if (status == mLastRprStatus && rseq == mLastRSeq && tag.equalsIgnoreCase(mLastRprToTag.c_str())) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "received retransmission of previous RPR");
        return false;
    }
    mLastRprStatus = status;
    mLastRSeq = rseq;
    if (mLastRprToTag != tag.getText())
        mLastRprToTag = tag.getText();
    return true;
}

void TransactionContext::reportStray(Message& message) {
    IgnorableMessageListener* listener = mStack == nullptr ? nullptr : mStack->getIgnorableMessageListener();
    if (listener == nullptr)
        return;
    const NetAddress empty;
    listener->receivedStrayMessage(message, mHasSource ? mSource : empty);
}

// ---- completion ----

void TransactionContext::deleteTransaction(Transaction*& transaction, const char* what) {
    logMessage(LOG_LEVEL_DEBUG, "TransactionContext::transactionComplete", what);
    Transaction* gone = transaction;
    transaction = nullptr;
    gone->cancelTimers();
    delete gone;
}

void TransactionContext::transactionComplete(Transaction* transaction) {
    static const char* const kWhere = "TransactionContext::transactionComplete";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "invoked");
    if (transaction == nullptr)
        return;
    if (transaction == mTransaction) {
        logFormat(LOG_LEVEL_DEBUG, kWhere, "deleting %s transaction",
                  transaction->isClientTransaction() ? "CLIENT" : "SERVER");
        deleteTransaction(mTransaction, "main transaction complete");
        if (mStack != nullptr)
            mStack->releaseContext(this);
        return;
    }
    if (transaction == mCancelTransaction) {
        deleteTransaction(mCancelTransaction, "deleting CANCEL transaction");
        return;
    }
    logMessage(LOG_LEVEL_DEBUG, kWhere, "checking for PRACK transaction");
    const auto found = std::find(mPracks.begin(), mPracks.end(), transaction);
    if (found == mPracks.end())
        return;
    mPracks.erase(found);
    const bool server = transaction->isServerTransaction();
    const Request prack = transaction->getRequest();
    deleteTransaction(transaction, "PRACK transaction is completed");
    // The dialog's entry was kept for the PRACK's retransmissions.
    if (server && prack.get() != nullptr) {
        const string8 dialogId = prack.get()->getDialogId(0);
        if (!dialogId.isNull())
            releaseRprDialogId(dialogId.getText());
    }
}

void TransactionContext::cancelTimers() {
    if (mTransaction != nullptr)
        mTransaction->cancelTimers();
    if (mCancelTransaction != nullptr)
        mCancelTransaction->cancelTimers();
    logMessage(LOG_LEVEL_DEBUG, "TransactionContext", "canceling RPR timers");
    for (const auto& rpr : mRprs)
        rpr->cancelTimer();
}

}}} // namespace com::qelto::sip
