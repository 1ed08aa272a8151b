#include "sip/txn/TimerRegistry.h"

#include "sip/txn/SipStack.h"

#include <mutex>
#include <unordered_map>

namespace com { namespace qelto { namespace sip { namespace TimerRegistry {

namespace {

constexpr int kSlotBits = 5;
// The number and the slot travel inside the timer's pointer argument.
static_assert(sizeof(void*) >= sizeof(uint64_t), "timer arguments hold a 64-bit number");

struct Entry {
    SipStack* stack;
    TimerTarget* target;
};

struct Registry {
    std::mutex lock;
    std::unordered_map<uint64_t, Entry> entries;
    uint64_t next = 1;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

uint64_t Register(SipStack* stack, TimerTarget* target) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const uint64_t id = r.next++;
    r.entries[id] = Entry{stack, target};
    return id;
}

void Unregister(uint64_t id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.entries.erase(id);
}

SipStack* FindStack(uint64_t id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto found = r.entries.find(id);
    return found == r.entries.end() ? nullptr : found->second.stack;
}

TimerTarget* FindTarget(uint64_t id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto found = r.entries.find(id);
    return found == r.entries.end() ? nullptr : found->second.target;
}

void* MakeArgument(uint64_t id, int32_t slot) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the argument carries a number, never dereferenced
    return reinterpret_cast<void*>(static_cast<uintptr_t>((id << kSlotBits) | static_cast<uint64_t>(slot)));
}

void Fire(void* argument) {
    const uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(argument));
    const uint64_t id = value >> kSlotBits;
    const int32_t slot = static_cast<int32_t>(value & ((1u << kSlotBits) - 1));
    SipStack* stack = FindStack(id);
    if (stack != nullptr)
        stack->dispatchTimer(id, slot);
}

}}}} // namespace com::qelto::sip::TimerRegistry
