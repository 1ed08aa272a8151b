#pragma once
// WEQMedia::CCallEnder: lets go of ended calls on a thread of its own,
// "tWRTCCallEnder", so that whoever ends a call (the signaling thread) never
// waits while the engine deletes the call's channel and joins the sound
// devices' threads that nobody needs any more. What it is handed is the
// last reference of a call that has left the sessions pool; dropping it
// ends the call. Calls are let go in the order they came, each a hold time
// after it was handed in or once a next call runs, whichever comes first (a
// stopped call keeps the devices running so long, so that a next call in
// that time starts on running devices).
//
// Threads and locks: the owner (the adaptor) starts and stops the thread;
// Hand may come from any thread. A mutex guards the queue, which the thread
// shares: a stop that runs out of time writes an error and leaves the thread
// to let go of what it still holds on its own. Without a running thread a
// call is let go on the caller's thread, as it would be without the ender.
#include "core/base/SharedThreadState.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace WEQMedia {

class CCallEnder : private Utils::CSharedStateThread {
public:
    static constexpr uint32_t kStopWaitMs = 5000;

    CCallEnder() = default;
    // Stop(kStopWaitMs).
    ~CCallEnder() override;
    CCallEnder(const CCallEnder&) = delete;
    CCallEnder& operator=(const CCallEnder&) = delete;

    // Starts the thread, which lets go of each call `hold` after it was
    // handed in; false (written as an error) when it does not run.
    bool Start(std::chrono::milliseconds hold = std::chrono::milliseconds(0));
    // Takes the reference and lets go of it on the thread.
    void Hand(std::shared_ptr<void> call);
    // Lets go of the calls handed in so far without waiting for their hold
    // (a new call runs the devices now).
    void EndHeldCalls();
    // Lets go of everything handed in so far at once, then ends the thread, waiting
    // up to `milliseconds`; true once it has ended. Later calls are let go
    // on the caller's thread.
    bool Stop(uint32_t milliseconds);

    struct SQueue;

private:
    static int Run(const std::shared_ptr<SQueue>& queue);

    std::shared_ptr<SQueue> m_queue;
};

} // namespace WEQMedia
