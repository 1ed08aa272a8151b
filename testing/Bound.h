#pragma once
// Test helper: calls a function once when a bound passes before the object
// goes, e.g. to close a socket whose call would otherwise block for ever, so
// that a regression fails instead of hanging the run.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CBound {
public:
    CBound(std::chrono::milliseconds bound, std::function<void()> onExpiry)
        : m_thread([this, bound, onExpiry] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_changed.wait_for(lock, bound, [this] { return m_done; }))
                  onExpiry();
          })
    {
    }
    ~CBound()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    CBound(const CBound&) = delete;
    CBound& operator=(const CBound&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_thread;
};
