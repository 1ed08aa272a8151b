#include "sip/txn/TransactionMap.h"

#include "sip/core/SipLog.h"
#include "sip/msg/ViaHeader.h"
#include "sip/txn/TransactionContext.h"

namespace com { namespace qelto { namespace sip {

// The tables grow with their entries: reserving the whole capacity would
// allocate and clear that many buckets (tens of thousands) at every stack
// start.
TransactionMap::TransactionMap(uint32_t capacity) : mCapacity(capacity) {}

bool TransactionMap::isFull(size_t used) const {
    if (used < mCapacity)
        return false;
    logMessage(LOG_LEVEL_ERROR, "TFastHashTable", "Out of table entries");
    return true;
}

int TransactionMap::storeTransaction(const Message& message, const std::shared_ptr<TransactionContext>& context) {
    string8 branch;
    if (context == nullptr || message.getTransactionKey(branch) == 0)
        return 0;
    ZH_LOCK_SCOPE(mLock);
    context->setTransactionKey(branch.getText());
    const std::string key(branch.getText());
    const auto found = mTransactions.find(key);
    if (found != mTransactions.end()) {
        for (const Reference& reference : found->second) {
            if (reference.raw == context.get())
                return 1;
        }
        return 0;
    }
    if (isFull(mTransactions.size()))
        return 0;
    BranchEntry entry;
    entry[0].context = context;
    entry[0].raw = context.get();
    mTransactions.emplace(key, entry);
    return 1;
}

std::shared_ptr<TransactionContext> TransactionMap::findTransaction(const Message& message) {
    string8 branch;
    if (message.getTransactionKey(branch) == 0)
        return nullptr;
    ZH_LOCK_SCOPE(mLock);
    const auto found = mTransactions.find(std::string(branch.getText()));
    if (found == mTransactions.end())
        return nullptr;
    for (const Reference& reference : found->second) {
        std::shared_ptr<TransactionContext> context = reference.context.lock();
        if (context != nullptr && context->matches(message))
            return context;
    }
    return nullptr;
}

int TransactionMap::removeTransaction(TransactionContext* context) {
    if (context == nullptr)
        return 0;
    ZH_LOCK_SCOPE(mLock);
    const string8 key = context->getTransactionKey();
    if (key.isNull())
        return 0;
    const auto found = mTransactions.find(std::string(key.getText()));
    if (found == mTransactions.end())
        return 0;
    bool cleared = false;
    bool othersLive = false;
    for (Reference& reference : found->second) {
        if (reference.raw == context) {
            reference = Reference();
            cleared = true;
        } else if (!reference.context.expired()) {
            othersLive = true;
        }
    }
    context->setTransactionKey(nullptr);
    if (!othersLive)
        mTransactions.erase(found);
    return cleared ? 1 : 0;
}

bool TransactionMap::storeByDialogId(const char* dialogId, const std::shared_ptr<TransactionContext>& context) {
    if (dialogId == nullptr || context == nullptr)
        return false;
    ZH_LOCK_SCOPE(mLock);
    const std::string key(dialogId);
    const auto found = mDialogs.find(key);
    if (found != mDialogs.end()) {
        found->second.context = context;
        found->second.raw = context.get();
        return true;
    }
    if (isFull(mDialogs.size()))
        return false;
    mDialogs.emplace(key, Reference{context, context.get()});
    return true;
}

std::shared_ptr<TransactionContext> TransactionMap::findByDialogId(const char* dialogId) {
    if (dialogId == nullptr)
        return nullptr;
    ZH_LOCK_SCOPE(mLock);
    const auto found = mDialogs.find(std::string(dialogId));
    return found == mDialogs.end() ? nullptr : found->second.context.lock();
}

void TransactionMap::removeByDialogId(const char* dialogId, const TransactionContext* owner) {
    if (dialogId == nullptr)
        return;
    ZH_LOCK_SCOPE(mLock);
    const auto found = mDialogs.find(std::string(dialogId));
    if (found != mDialogs.end() && found->second.raw == owner)
        mDialogs.erase(found);
}

size_t TransactionMap::getTransactionCount() {
    ZH_LOCK_SCOPE(mLock);
    return mTransactions.size();
}

size_t TransactionMap::getDialogCount() {
    ZH_LOCK_SCOPE(mLock);
    return mDialogs.size();
}

}}} // namespace com::qelto::sip
