#pragma once
// Timer arguments that cannot dangle. A timer of the stack is set with a
// number, not an object pointer: the number names a live target in this
// registry, and a target leaves the registry before it is freed. A firing
// timer whose target is gone is ignored, however late it fires.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class SipStack;
class TransactionContext;

// Something that owns timers: a transaction or a reliable provisional
// response. `slot` says which of its timers fired.
class TimerTarget {
public:
    virtual ~TimerTarget() = default;
    virtual void onTimer(int32_t slot) = 0;
    // The context the target belongs to; a timer of a context that is
    // being destroyed is ignored.
    virtual TransactionContext* getTimerContext() const = 0;
};

namespace TimerRegistry {

// A new number for the target (never 0).
uint64_t Register(SipStack* stack, TimerTarget* target);
void Unregister(uint64_t id);
// The stack of a live target, null when the number is gone.
SipStack* FindStack(uint64_t id);
// The target itself; only meaningful under the stack's lock, under which
// targets are freed.
TimerTarget* FindTarget(uint64_t id);

// The argument and the handler given to the timer manager.
void* MakeArgument(uint64_t id, int32_t slot);
void Fire(void* argument);

} // namespace TimerRegistry

}}} // namespace com::qelto::sip
