#include "voiceengine/EngineTrace.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace qvoe {

namespace {

// The process-wide trace. Each line is handed to the callback on the thread
// that wrote it, outside the lock; the lock guards the callback pointer and
// the count of lines being handed over. A change of callback and a flush
// each start a new epoch and wait for the lines of the epochs before it, so
// lines written meanwhile never hold them up.
struct TraceState {
    std::atomic<unsigned> filter{kTraceDefault};
    // A callback is set and the trace is not stopped: lets a line that
    // nobody receives return before it is formatted.
    std::atomic<bool> delivering{false};
    std::mutex lock;
    std::condition_variable earlierDone;
    TraceCallback* callback = nullptr;
    bool stopped = false;
    uint64_t epoch = 0;
    int printingNow = 0;
    int printingEarlier = 0;
};

// Never destroyed, so that a thread tracing while the process exits finds
// it intact.
TraceState& State()
{
    static TraceState* state = new TraceState;
    return *state;
}

// Set while this thread is inside the callback.
thread_local bool t_inCallback = false;

const char* ClassName(unsigned level)
{
    if (level & kTraceCritical)
        return "CRITICAL";
    if (level & kTraceError)
        return "ERROR";
    if (level & kTraceWarning)
        return "WARNING";
    if (level & kTraceStateInfo)
        return "STATEINFO";
    if (level & kTraceApiCall)
        return "APICALL";
    if (level & kTraceDebug)
        return "DEBUG";
    return "INFO";
}

// Starts a new epoch and waits until no line of an earlier one is being
// handed over, but for this thread's own when it is inside the callback;
// `untilStopped` also returns once the trace is stopped.
void AwaitEarlierLines(TraceState& state, std::unique_lock<std::mutex>& held, bool untilStopped)
{
    state.printingEarlier += state.printingNow;
    state.printingNow = 0;
    ++state.epoch;
    const int own = t_inCallback ? 1 : 0;
    state.earlierDone.wait(held, [&] { return state.printingEarlier == own || (untilStopped && state.stopped); });
}

// Counts one line as being handed over for as long as it lives, also when
// the callback throws.
class Handover {
public:
    explicit Handover(TraceState& state) : m_state(state), m_epoch(state.epoch) { ++state.printingNow; }
    ~Handover()
    {
        t_inCallback = false;
        std::lock_guard<std::mutex> hold(m_state.lock);
        if (m_epoch == m_state.epoch) {
            --m_state.printingNow;
        } else {
            --m_state.printingEarlier;
            m_state.earlierDone.notify_all();
        }
    }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

private:
    TraceState& m_state;
    uint64_t m_epoch;
};

} // namespace

void Trace(TraceLevel level, int channel, const char* format, ...)
{
    TraceState& state = State();
    if (!(level & state.filter.load(std::memory_order_relaxed)) || !state.delivering.load() || t_inCallback)
        return;

    char line[kMaxTraceLine + 1];
    int length = channel < 0 ? std::snprintf(line, sizeof line, "%s; engine; ", ClassName(level))
                             : std::snprintf(line, sizeof line, "%s; ch %d; ", ClassName(level), channel);
    va_list args;
    va_start(args, format);
    const int text = std::vsnprintf(line + length, sizeof line - static_cast<size_t>(length), format, args);
    va_end(args);
    if (text < 0)
        return;
    length = std::min(length + text, kMaxTraceLine);

    TraceCallback* callback = nullptr;
    std::unique_lock<std::mutex> held(state.lock);
    if (!state.callback || state.stopped)
        return;
    callback = state.callback;
    Handover handover(state);
    held.unlock();
    t_inCallback = true;
    callback->Print(level, line, length);
}

int VoiceEngine::SetTraceFilter(unsigned int filter)
{
    State().filter.store(filter);
    return 0;
}

int VoiceEngine::SetTraceCallback(TraceCallback* callback)
{
    TraceState& state = State();
    std::unique_lock<std::mutex> held(state.lock);
    state.callback = callback;
    if (callback)
        state.stopped = false;
    state.delivering.store(callback != nullptr);
    AwaitEarlierLines(state, held, false);
    return 0;
}

int VoiceEngine::FlushTraces()
{
    TraceState& state = State();
    std::unique_lock<std::mutex> held(state.lock);
    if (!state.stopped)
        AwaitEarlierLines(state, held, true);
    return 0;
}

int VoiceEngine::StopTraces()
{
    TraceState& state = State();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.stopped = true;
        state.delivering.store(false);
    }
    state.earlierDone.notify_all();
    return 0;
}

} // namespace qvoe
