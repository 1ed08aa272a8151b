#pragma once
// The stack's two look-up tables: transaction contexts by the branch of
// their request's first Via (up to four contexts per branch), and by dialog
// identifier (for the ACK of a 2xx, a PRACK and its response, which carry a
// new branch). Neither table keeps a context alive: a look-up yields a
// context only while it lives. Both hold at most the capacity given at
// construction; keys are compared case-sensitively.
#include "core/base/ZHSyncLock.h"
#include "sip/core/String8.h"
#include "sip/msg/Message.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace com { namespace qelto { namespace sip {

class TransactionContext;

class TransactionMap {
public:
    static constexpr int kReferencesPerBranch = 4;

    explicit TransactionMap(uint32_t capacity);
    TransactionMap(const TransactionMap&) = delete;
    TransactionMap& operator=(const TransactionMap&) = delete;

    // 1 when the context is stored under the request's branch afterwards:
    // 0 without a branch, when another context holds the branch, or when
    // the table is full.
    int storeTransaction(const Message& message, const std::shared_ptr<TransactionContext>& context);
    // A live context stored under the message's branch that matches it.
    std::shared_ptr<TransactionContext> findTransaction(const Message& message);
    // 1 when the context was stored and is removed now.
    int removeTransaction(TransactionContext* context);

    // An identifier held by another context moves to this one; a full
    // table stores nothing (false).
    bool storeByDialogId(const char* dialogId, const std::shared_ptr<TransactionContext>& context);
    std::shared_ptr<TransactionContext> findByDialogId(const char* dialogId);
    // Removes the entry when it belongs to `owner`.
    void removeByDialogId(const char* dialogId, const TransactionContext* owner);

    uint32_t getCapacity() const { return mCapacity; }
    size_t getTransactionCount();
    size_t getDialogCount();

private:
    struct Reference {
        std::weak_ptr<TransactionContext> context;
        const TransactionContext* raw = nullptr;
    };
    using BranchEntry = std::array<Reference, kReferencesPerBranch>;

    bool isFull(size_t used) const;

    uint32_t mCapacity;
    ZHSyncLock mLock;
    std::unordered_map<std::string, BranchEntry> mTransactions;
    std::unordered_map<std::string, Reference> mDialogs;
};

}}} // namespace com::qelto::sip
