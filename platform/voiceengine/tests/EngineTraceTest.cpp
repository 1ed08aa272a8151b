// The engine's trace: filtering, delivery to the callback and its removal,
// and a flush that a busy callback holds up until the trace is stopped.
#include "voiceengine/EngineTrace.h"

#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvoe::Trace;
using qvoe::VoiceEngine;
using TestThreads::WaitUntil;

// Keeps every line; while held, each Print waits until let go.
class RecordingCallback : public qvoe::TraceCallback {
public:
    // The line is recorded and counted before the wait, so a test can see that a writer is inside
    // Print while it is held there. The wait gives up the lock, which keeps the other methods
    // usable meanwhile.
    void Print(qvoe::TraceLevel level, const char* message, int length) override
    {
        std::unique_lock<std::mutex> held(m_lock);
        m_lines.push_back({level, std::string(message, static_cast<size_t>(length))});
        // Once false it stays false. Comparing strlen with the length also catches a terminator
        // inside the text, not just a missing one at its end.
        m_terminated = m_terminated && message[length] == '\0' && std::strlen(message) == static_cast<size_t>(length);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(held, [this] { return !m_hold; });
    }
    // Holds the calls that reach the wait from now on, so it has to come before the line that is
    // to be held.
    void Hold()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_hold = true;
    }
    void LetGo()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_hold = false;
        m_changed.notify_all();
    }
    int Entered()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_entered;
    }
    struct Line {
        qvoe::TraceLevel level;
        std::string text;
    };
    // Returns a copy, because other threads may add lines while the caller reads.
    std::vector<Line> Lines()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }
    bool AllTerminated()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_terminated;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Line> m_lines;
    // Counts calls that entered Print, including one that is still held there.
    int m_entered = 0;
    bool m_hold = false;
    bool m_terminated = true;
};

// The trace is process-wide: each test leaves it as it found it.
class EngineTrace : public ::testing::Test {
protected:
    // Runs before the fixture's callback is destroyed, and also after a failed ASSERT, so the
    // engine is not left with a pointer to it.
    void TearDown() override
    {
        VoiceEngine::SetTraceCallback(nullptr);
        VoiceEngine::SetTraceFilter(qvoe::kTraceDefault);
    }
    RecordingCallback callback;
};

TEST_F(EngineTrace, DeliversTheClassesTheFilterLetsThrough)
{
    // The filter is a set of classes, not a threshold: with only warnings let through, the graver
    // error is held back.
    const struct {
        unsigned filter;
        qvoe::TraceLevel level;
        bool delivered;
    } cases[] = {
        {qvoe::kTraceDefault, qvoe::kTraceError, true},
        {qvoe::kTraceDefault, qvoe::kTraceApiCall, true},
        {qvoe::kTraceDefault, qvoe::kTraceDebug, false},
        {qvoe::kTraceDefault, qvoe::kTraceInfo, false},
        // The application's filter: the default classes, debug and info.
        {6399, qvoe::kTraceDebug, true},
        {6399, qvoe::kTraceInfo, true},
        {qvoe::kTraceWarning, qvoe::kTraceError, false},
        {qvoe::kTraceWarning, qvoe::kTraceWarning, true},
        {qvoe::kTraceNone, qvoe::kTraceCritical, false},
    };
    ASSERT_EQ(VoiceEngine::SetTraceCallback(&callback), 0);
    size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.filter << " " << c.level);
        ASSERT_EQ(VoiceEngine::SetTraceFilter(c.filter), 0);
        Trace(c.level, 3, "line %d", 7);
        // The lines of all cases pile up in one callback, so a line that should have been filtered
        // shows as one too many. The count is read without waiting, as Trace hands the line over
        // before it returns.
        expected += c.delivered ? 1 : 0;
        ASSERT_EQ(callback.Lines().size(), expected);
        if (c.delivered) {
            EXPECT_EQ(callback.Lines().back().level, c.level);
        }
    }
}

TEST_F(EngineTrace, LinesNameTheirClassAndChannelAndAreCutAtTheLimit)
{
    VoiceEngine::SetTraceCallback(&callback);
    Trace(qvoe::kTraceWarning, 5, "jitter %s at %d ms", "late", 40);
    // Two classes in one level: the line is named after the critical one. Channel -1 stands for
    // the engine itself.
    Trace(static_cast<qvoe::TraceLevel>(qvoe::kTraceCritical | qvoe::kTraceError), -1, "device lost");
    const std::string longText(3 * qvoe::kMaxTraceLine, 'x');
    Trace(qvoe::kTraceError, 1, "%s", longText.c_str());
    const auto lines = callback.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "WARNING; ch 5; jitter late at 40 ms");
    EXPECT_EQ(lines[1].text, "CRITICAL; engine; device lost");
    // The limit covers the whole line with its class and channel, and the terminator comes on top
    // of it.
    EXPECT_EQ(lines[2].text.size(), static_cast<size_t>(qvoe::kMaxTraceLine));
    EXPECT_TRUE(callback.AllTerminated());
}

// Writes a line from inside its own Print, as a callback that calls back
// into the engine would.
class EchoingCallback : public qvoe::TraceCallback {
public:
    void Print(qvoe::TraceLevel, const char*, int) override
    {
        ++calls;
        // Were this line delivered, Print would be entered again from within itself, and each call
        // would write another.
        Trace(qvoe::kTraceError, 1, "from inside the callback");
    }
    std::atomic<int> calls{0};
};

TEST_F(EngineTrace, LineWrittenFromInsideTheCallbackIsDropped)
{
    EchoingCallback echoing;
    VoiceEngine::SetTraceCallback(&echoing);
    Trace(qvoe::kTraceError, 1, "outside");
    EXPECT_EQ(echoing.calls.load(), 1);
}

TEST_F(EngineTrace, RemovedCallbackGetsNoLineOnceTheRemovalReturned)
{
    VoiceEngine::SetTraceCallback(&callback);
    std::atomic<bool> writing{true};
    std::vector<std::thread> writers;
    for (int i = 0; i < 3; ++i)
        writers.emplace_back([&writing, i] {
            while (writing.load())
                Trace(qvoe::kTraceError, i, "busy");
        });
    // Makes sure that the writers are busy when the callback is removed, so that the removal meets
    // lines on their way.
    ASSERT_TRUE(WaitUntil([&] { return callback.Entered() > 100; }));
    VoiceEngine::SetTraceCallback(nullptr);
    // Read after the removal has returned: a line that was in progress is already counted, and any
    // rise from here on is a line that came too late.
    const int atRemoval = callback.Entered();
    // The writers go on for a while; none of their lines may arrive.
    std::this_thread::yield();
    const auto moreLines = [&] { return callback.Entered() != atRemoval; };
    EXPECT_FALSE(WaitUntil(moreLines, std::chrono::milliseconds(50)));
    writing = false;
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(callback.Entered(), atRemoval);
}

TEST_F(EngineTrace, RemovalWaitsForALineBeingHandedOver)
{
    VoiceEngine::SetTraceCallback(&callback);
    callback.Hold();
    std::thread writer([] { Trace(qvoe::kTraceError, 1, "slow"); });
    ASSERT_TRUE(WaitUntil([&] { return callback.Entered() == 1; }));
    std::atomic<bool> removed{false};
    // The removal blocks, so it needs a thread of its own; this one has to stay free to let the
    // writer go.
    std::thread remover([&] {
        VoiceEngine::SetTraceCallback(nullptr);
        removed = true;
    });
    // The writer is still inside Print here. A removal that returned now would let the caller
    // destroy the callback under it.
    EXPECT_FALSE(WaitUntil([&] { return removed.load(); }, std::chrono::milliseconds(100)));
    callback.LetGo();
    EXPECT_TRUE(WaitUntil([&] { return removed.load(); }));
    remover.join();
    writer.join();
}

TEST_F(EngineTrace, FlushWaitsForTheBusyWriterUntilStopped)
{
    VoiceEngine::SetTraceCallback(&callback);
    callback.Hold();
    std::thread writer([] { Trace(qvoe::kTraceError, 1, "slow"); });
    ASSERT_TRUE(WaitUntil([&] { return callback.Entered() == 1; }));

    std::atomic<bool> flushed{false};
    std::thread flusher([&] {
        VoiceEngine::FlushTraces();
        flushed = true;
    });
    EXPECT_FALSE(WaitUntil([&] { return flushed.load(); }, std::chrono::milliseconds(100)));
    // Has to return, and to release the flush, while the writer is still held in Print; nothing
    // has let it go yet.
    ASSERT_EQ(VoiceEngine::StopTraces(), 0);
    const bool released = WaitUntil([&] { return flushed.load(); });
    EXPECT_TRUE(released);
    if (!released)
        callback.LetGo(); // so that the flush, and the test, end
    flusher.join();

    // Stopped: lines go nowhere and a flush returns at once, even with the
    // writer still busy.
    std::thread later([] { Trace(qvoe::kTraceError, 2, "after the stop"); });
    // This join would hang if a line written after the stop waited for the busy writer.
    later.join();
    EXPECT_EQ(callback.Entered(), 1);
    EXPECT_EQ(VoiceEngine::FlushTraces(), 0);
    callback.LetGo();
    writer.join();

    // A callback set again delivers again.
    VoiceEngine::SetTraceCallback(&callback);
    Trace(qvoe::kTraceError, 3, "restarted");
    // The held line and this one; the line written after the stop was never counted.
    EXPECT_EQ(callback.Entered(), 2);
}

TEST_F(EngineTrace, FlushReturnsOnceTheWriterIsDone)
{
    VoiceEngine::SetTraceCallback(&callback);
    // With no line being handed over, a flush has nothing to wait for.
    EXPECT_EQ(VoiceEngine::FlushTraces(), 0);
    callback.Hold();
    std::thread writer([] { Trace(qvoe::kTraceError, 1, "slow"); });
    ASSERT_TRUE(WaitUntil([&] { return callback.Entered() == 1; }));
    std::atomic<bool> flushed{false};
    std::thread flusher([&] {
        VoiceEngine::FlushTraces();
        flushed = true;
    });
    EXPECT_FALSE(WaitUntil([&] { return flushed.load(); }, std::chrono::milliseconds(100)));
    // Here the flush ends because the writer finishes, without the trace being stopped.
    callback.LetGo();
    EXPECT_TRUE(WaitUntil([&] { return flushed.load(); }));
    flusher.join();
    writer.join();
}

} // namespace
