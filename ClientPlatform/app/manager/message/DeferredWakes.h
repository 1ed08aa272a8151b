#pragma once
// Wake-ups of listener threads that the bus's posts make while it routes a
// message under its lock, run once the lock is released: a woken thread that
// takes the posting thread's core then finds the bus free, instead of
// blocking on it until the preempted poster has finished routing.
#include <condition_variable>
#include <memory>
#include <vector>

class CDeferredWakes {
public:
    // While an instance lives on this thread, wake-ups are kept; the
    // outermost instance's end runs them.
    CDeferredWakes();
    ~CDeferredWakes();
    CDeferredWakes(const CDeferredWakes&) = delete;
    CDeferredWakes& operator=(const CDeferredWakes&) = delete;

    // Notifies one waiter of `ready` now, or when this thread's outermost
    // instance ends; the pointer keeps what holds the condition alive until
    // then.
    static void NotifyOne(std::shared_ptr<std::condition_variable> ready);

private:
    // The wake-ups kept by the outermost instance.
    std::vector<std::shared_ptr<std::condition_variable>> m_wakes;
};
