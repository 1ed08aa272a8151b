#pragma once
// WEQUtils::SignalEvent: a flag that one thread waits for and others set.
// wait returns at once while the flag is set and does not clear it; reset
// does. All three take the event's mutex. Standard primitives rather than
// Qt's, so that ThreadSanitizer sees the ordering they give.
#include <condition_variable>
#include <mutex>

namespace WEQUtils {

class SignalEvent {
public:
    void reset();
    // Sets the flag and wakes one waiter.
    void set();
    // Waits once, without a time limit, unless the flag is set.
    void wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

} // namespace WEQUtils
