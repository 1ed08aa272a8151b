// The transaction context's side of reliable provisional responses: sending
// and retransmitting them, matching their PRACKs, and sending PRACKs.
#include "sip/core/SipLog.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/txn/ClientTransaction.h"
#include "sip/txn/ReliableProvisional.h"
#include "sip/txn/ServerTransaction.h"
#include "sip/txn/SipStack.h"
#include "sip/txn/TransactionContext.h"

#include <algorithm>
#include <new>

namespace com { namespace qelto { namespace sip {

bool TransactionContext::sendReliableProvisional(Response& response) {
    static const char* const kWhere = "TransactionContext::sendResponse";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "Reliable response required, creating RPR object");
    std::unique_ptr<ReliableProvisional> rpr(new (std::nothrow)
                                                 ReliableProvisional(response, mTimers.getT1(), this));
    if (rpr == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "Cannot create RPR");
        return false;
    }
    rpr->startTimer(mTimers.getT1());
    // The PRACK carries a new branch: it finds this context by the dialog.
    const string8 dialogId = response.get()->getDialogId(0);
    if (!dialogId.isNull() && mStack != nullptr) {
        rpr->setDialogId(dialogId.getText());
        mStack->getTransactionManager().getTransactionMap().storeByDialogId(dialogId.getText(),
                                                                          weak_from_this().lock());
    }
    mRprs.insert(mRprs.begin(), std::move(rpr));
    return true;
}

void TransactionContext::handleRPRTimer(ReliableProvisional* rpr) {
    static const char* const kWhere = "TransactionContext::handleRPRTimer";
    if (rpr == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "pdata is Null");
        return;
    }
    logFormat(LOG_LEVEL_DEBUG, "TransactionContext", "timer fired for RPR, key=%d", static_cast<int>(rpr->getTimerKey()));
    const int32_t interval = rpr->takeNextInterval();
    if (interval < 64 * mTimers.getT1()) {
        Response response = rpr->getResponse();
        if (sendToNetwork(response))
            rpr->startTimer(interval);
        else
            logMessage(LOG_LEVEL_ERROR, kWhere, "sendToNetwork failed");
        return;
    }
    // Never acknowledged: the responses are given up and the INVITE times out.
    removeReliableProvisionals();
    if (mTransaction != nullptr && mTransaction->isServerTransaction()) {
        if (auto* invite = dynamic_cast<InviteServerTransaction*>(mTransaction))
            invite->requestTimeout();
    }
}

void TransactionContext::removeReliableProvisionals() {
    if (mRprs.empty())
        return;
    logMessage(LOG_LEVEL_DEBUG, "TransactionContext", "canceling RPR timers");
    // Out of the list first, so that each one sees only the others left.
    std::vector<std::unique_ptr<ReliableProvisional>> gone;
    gone.swap(mRprs);
    gone.clear();
}

void TransactionContext::releaseRprDialogId(const std::string& dialogId) {
    if (dialogId.empty() || dialogId == mDialogId || mStack == nullptr)
        return;
    for (const auto& rpr : mRprs) {
        if (rpr->getDialogId() == dialogId)
            return;
    }
    // A PRACK's server transaction finds its retransmissions through it.
    for (Transaction* prack : mPracks) {
        if (prack->isServerTransaction())
            return;
    }
    mStack->getTransactionManager().getTransactionMap().removeByDialogId(dialogId.c_str(), this);
}

// A retransmission goes to its PRACK's server transaction. A new PRACK gets
// one of its own and goes to the user, whether it acknowledges one of the
// reliable responses still waiting or none (a repeat of an acknowledged one,
// another RSeq), which the user then answers 481.
void TransactionContext::receivePrack(Request& prack) {
    static const char* const kWhere = "TransactionContext::invokeTransaction";
    if (ServerTransaction* existing = findPrackServerTxn(prack)) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "delivering request to existing PRACK TXN");
        existing->receiveRequest(prack);
        return;
    }
    logMessage(LOG_LEVEL_DEBUG, kWhere, "checking PRACK for matching RPR");
    const auto found = std::find_if(mRprs.begin(), mRprs.end(),
                                    [&prack](const std::unique_ptr<ReliableProvisional>& rpr) {
                                        return rpr->matches(prack);
                                    });
    // Held until the PRACK's transaction exists, which keeps the dialog's
    // entry in the table.
    std::unique_ptr<ReliableProvisional> matched;
    if (found == mRprs.end()) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "PRACK matches no unacknowledged RPR");
    } else {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "found matching RPR, cancelling timer");
        matched = std::move(*found);
        mRprs.erase(found);
        matched->cancelTimer();
    }
    Transaction* created = Transaction::createServerTransaction(prack, this);
    if (created == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "cannot create prack server transaction");
        return;
    }
    mPracks.insert(mPracks.begin(), created);
    logMessage(LOG_LEVEL_DEBUG, kWhere, "created new PRACK TXN");
    if (mTransaction == nullptr)
        storeTransaction(prack);
    matched.reset();
    static_cast<ServerTransaction*>(created)->receiveRequest(prack);
}

ServerTransaction* TransactionContext::findPrackServerTxn(const Request& request) const {
    for (Transaction* prack : mPracks) {
        if (prack->matches(request))
            return prack->isServerTransaction() ? static_cast<ServerTransaction*>(prack) : nullptr;
    }
    return nullptr;
}

ServerTransaction* TransactionContext::findPrackServerTxn(const Response& response) const {
    const CSeqHeader* cseq = response.get() == nullptr ? nullptr : response.get()->getCSeqHeader();
    if (cseq == nullptr)
        return nullptr;
    for (Transaction* prack : mPracks) {
        const Request request = prack->getRequest();
        const CSeqHeader* own = request.get() == nullptr ? nullptr : request.get()->getCSeqHeader();
        if (own == nullptr)
            return nullptr;
        if (own->getSequenceNumber() == cseq->getSequenceNumber())
            return prack->isServerTransaction() ? static_cast<ServerTransaction*>(prack) : nullptr;
    }
    return nullptr;
}

bool TransactionContext::sendPrack(Request& prack) {
    static const char* const kWhere = "TransactionContext::sendRequest";
    logMessage(LOG_LEVEL_DEBUG, kWhere, "creating PRACK transaction");
    if (!mPracks.empty() && mAltRoute) {
        logFormat(LOG_LEVEL_DEBUG, kWhere, "on old trans m_pracks=%p", static_cast<void*>(mPracks.front()));
        ClientTransaction* newest = dynamic_cast<ClientTransaction*>(mPracks.front());
        return newest != nullptr && newest->sendRequest(prack);
    }
    Transaction* created = Transaction::createClientTransaction(prack, this);
    if (created == nullptr) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "cannot create client txn");
        return false;
    }
    mPracks.insert(mPracks.begin(), created);
    logFormat(LOG_LEVEL_DEBUG, kWhere, "new trans m_pracks=%p", static_cast<void*>(created));
    static_cast<ClientTransaction*>(created)->sendRequest(prack);
    // The PRACK's response carries the PRACK's new branch: it finds this
    // context by the dialog.
    const string8 dialogId = prack.get()->getDialogId(1);
    if (dialogId.isNull())
        return true;
    if (!mDialogId.empty() && mDialogId != dialogId.getText())
        clearDialogId();
    logFormat(LOG_LEVEL_DEBUG, kWhere, "PRACK dialog=%s", dialogId.getText());
    setDialogId(dialogId.getText());
    if (mStack != nullptr)
        mStack->getTransactionManager().getTransactionMap().storeByDialogId(dialogId.getText(),
                                                                          weak_from_this().lock());
    return true;
}

}}} // namespace com::qelto::sip
