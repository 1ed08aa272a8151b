#pragma once
// What an event queue holds and GetEvent copies out: the event's name, type,
// the time it was put and the data tuple that holds its payload.
#include <cstdint>

// At most this many characters of an event's name are kept.
constexpr int32_t kEventNameMaxLength = 63;

struct SEventRecord {
    // NUL-terminated; longer names are cut.
    char name[kEventNameMaxLength + 1];
    int32_t eventType;
    // Monotonic milliseconds when the event was put.
    uint32_t timeStamp;
    // The data manager's tuple holding the payload; 0 when there is none.
    int32_t dataId;
};

// An event queue of the event manager; callers hold it as an opaque handle.
struct SEventQueue;
