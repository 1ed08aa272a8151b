#pragma once
// Test helper: the events a test's observer records, one text each, from any
// thread; read as a list or a text, counted by a part of their text, and
// waited for (bounded).
#include "testing/WaitUntil.h"

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

class EventLog {
public:
    void Record(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(event);
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    // Every event, one line each.
    std::string Text() const
    {
        std::string text;
        for (const std::string& event : Events())
            text += event + "\n";
        return text;
    }
    // The events whose text holds the part.
    size_t Count(const std::string& part) const
    {
        size_t count = 0;
        for (const std::string& event : Events())
            count += event.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    bool WaitFor(const std::string& part, size_t count = 1,
                 std::chrono::milliseconds limit = std::chrono::seconds(30)) const
    {
        return TestThreads::WaitUntil([&] { return Count(part) >= count; }, limit);
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
};
