/*
 * Keeps one atomic slot per content type for the function that makes its body; registration stores
 * with release order and lookup loads with acquire, so the two may run on different threads.
 */
#include "sip/msg/BodyTypes.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace com { namespace qelto { namespace sip {

namespace {
// Written by registration, read by every parsing thread.
std::array<std::atomic<BodyFactory>, ContentType::COUNT>& factories() {
    // Built on the first call, with every slot null until a maker is stored.
    static std::array<std::atomic<BodyFactory>, ContentType::COUNT> table{};
    return table;
}

bool inRange(ContentType type) { return type.getType() >= 0 && type.getType() < ContentType::COUNT; }
} // namespace

void RegisterBodyType(ContentType type, BodyFactory factory) {
    if (inRange(type))
        factories()[static_cast<std::size_t>(type.getType())].store(factory, std::memory_order_release);
}

BodyFactory FindBodyType(ContentType type) {
    return inRange(type) ? factories()[static_cast<std::size_t>(type.getType())].load(std::memory_order_acquire) : nullptr;
}

}}} // namespace com::qelto::sip
