// The line timers' records and the registry that maps their ids to them.
#include "sipua/lineset/LineTimer.h"

#include <mutex>
#include <unordered_map>

namespace ZHSIP {

namespace {

struct STimerRegistry {
    std::mutex lock;
    std::unordered_map<uint32_t, SLineTimer*> records;
    uint32_t lastId = 0;
};

STimerRegistry& Registry()
{
    static STimerRegistry registry;
    return registry;
}

// A new id, never 0 and not in use (ids start again after the 32-bit limit).
uint32_t Register(SLineTimer* record)
{
    STimerRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    do {
        ++registry.lastId;
    } while (registry.lastId == 0 || registry.records.count(registry.lastId) != 0);
    registry.records.emplace(registry.lastId, record);
    return registry.lastId;
}

} // namespace

SLineTimer::SLineTimer(CLineSet* owner, int32_t line, int32_t seconds)
    : lineSet(owner), lineNumber(line), interval(seconds), id(Register(this))
{
}

SLineTimer::~SLineTimer()
{
    STimerRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.records.erase(id);
}

SLineTimer* FindLineTimer(uint32_t id)
{
    STimerRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    auto found = registry.records.find(id);
    return found != registry.records.end() ? found->second : nullptr;
}

} // namespace ZHSIP
