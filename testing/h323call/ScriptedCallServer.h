#pragma once
// CScriptedCallServer: the H.323 call server at the station's interface
// level, driven by a script (CallServerScript.h). As the DLTX transport it
// takes the station's uplink frames, checks each message against the step
// the script expects and answers with the step's downlink frames; as the
// call-signalling channel it reports itself connected (or down, when the
// test says so). Downlink frames go out on a thread of the server's own,
// as the call-signalling channel delivers them, through the test's
// delivery function (which parses them under the station's state lock).
// A script of rules (see CallServerScript.h) makes it a call server that
// answers in any order by the state its rules have reached.
#include "testing/h323call/CallServerScript.h"

#include "manager/h323/calls/CallEvents.h"
#include "manager/h323/station/DLTXMsgProcessor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace h323call {

class CScriptedCallServer : public H323Control::IDLTXTransport, public H323Control::ICallChannelState {
public:
    using Deliver = std::function<void(const Bytes& frame)>;
    static constexpr int kTpktHeader = 4;

    explicit CScriptedCallServer(Deliver deliver) : m_deliver(std::move(deliver)), m_thread([this] { Run(); }) {}
    ~CScriptedCallServer() override { Stop(); }
    // Ends the delivery thread (frames not yet delivered stay so).
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    CScriptedCallServer(const CScriptedCallServer&) = delete;
    CScriptedCallServer& operator=(const CScriptedCallServer&) = delete;

    // Runs the script from its first step; false when it does not read.
    bool Play(const CallServerScript& script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_steps = script.Steps();
        m_rules = script.Rules();
        m_state = m_rules.empty() ? std::string() : m_rules.front().state;
        m_states.clear();
        m_next = 0;
        m_paused = false;
        Advance();
        return true;
    }
    bool PlayFile(const std::string& path)
    {
        CallServerScript script;
        if (!script.Load(path)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failures.push_back(script.Error());
            return false;
        }
        return Play(script);
    }
    // Lets a paused script go on.
    void Continue()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_paused) {
            m_paused = false;
            ++m_next;
            Advance();
        }
    }
    // Until the script is paused or done and its frames are delivered.
    bool WaitIdle(std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] {
            return (m_paused || m_next >= m_steps.size()) && m_frames.empty() && !m_delivering;
        });
    }
    bool Done()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_next >= m_steps.size() && m_frames.empty() && !m_delivering;
    }
    // Rules: sends the unprompted step of the current state (a call that
    // rings, say); false when the state has none.
    bool Trigger()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const CallServerStep& rule : m_rules)
            if (rule.state == m_state && rule.kind == CallServerStep::Kind::Send) {
                Apply(rule);
                return true;
            }
        return false;
    }
    // Rules: the state reached, and every state entered so far, in order.
    std::string State()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_state;
    }
    std::vector<std::string> States()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states;
    }
    // Uplink messages that came when the script expected another, or none.
    std::vector<std::string> Failures()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failures;
    }
    // Every uplink message so far, without its TPKT header.
    std::vector<Bytes> Uplink()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_uplink;
    }
    // Sends frames outside the script.
    void SendFrame(const Bytes& frame)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(frame);
        m_changed.notify_all();
    }

    // --- the DLTX transport ---
    void sendDLTXMessages(const uint8_t* bytes, int length) override
    {
        TakeUplink(Bytes(bytes + (length > kTpktHeader ? kTpktHeader : length), bytes + length));
    }
    // One uplink message without its TPKT header, as the call-signalling
    // channel carries it.
    void TakeUplink(const Bytes& message)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_uplink.push_back(message);
        if (!m_rules.empty()) {
            for (const CallServerStep& rule : m_rules)
                if (rule.state == m_state && rule.kind == CallServerStep::Kind::Expect && rule.Matches(message)) {
                    Apply(rule);
                    return;
                }
            m_failures.push_back("unexpected uplink " + Hex(message) + " in state " + m_state);
            return;
        }
        if (m_next >= m_steps.size() || m_paused || m_steps[m_next].kind != CallServerStep::Kind::Expect) {
            m_failures.push_back("unexpected uplink " + Hex(message));
            return;
        }
        const CallServerStep& step = m_steps[m_next];
        if (step.uplink != message) {
            m_failures.push_back("line " + std::to_string(step.line) + ": expected " + Hex(step.uplink) + ", got " +
                                 Hex(message));
            return;
        }
        Queue(step);
        ++m_next;
        Advance();
    }

    // --- the call-signalling channel ---
    bool HasTTSSocket() const override { return false; }
    bool IsTTSMode() const override { return false; }
    int GetCallSignallingState() const override { return m_connected ? kChannelConnected : 0; }
    void SetLastCallWasConference() override {}
    void InitiateARQRequest() override { ++m_admissions; }
    void SetConnected(bool connected) { m_connected = connected; }
    int Admissions() const { return m_admissions; }

    static std::string Hex(const Bytes& bytes)
    {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string text;
        for (uint8_t b : bytes) {
            if (!text.empty())
                text += ' ';
            text += kDigits[b >> 4];
            text += kDigits[b & 0xF];
        }
        return text;
    }

private:
    // Mutex held: sends the unprompted steps from the current one on.
    void Advance()
    {
        while (m_next < m_steps.size()) {
            const CallServerStep& step = m_steps[m_next];
            if (step.kind == CallServerStep::Kind::Pause) {
                m_paused = true;
                break;
            }
            if (step.kind == CallServerStep::Kind::Expect)
                break;
            Queue(step);
            ++m_next;
        }
        m_changed.notify_all();
    }
    // Mutex held: a rule's frames sent, its next state taken.
    void Apply(const CallServerStep& rule)
    {
        Queue(rule);
        if (rule.next != m_state) {
            m_state = rule.next;
            m_states.push_back(m_state);
        }
    }
    void Queue(const CallServerStep& step)
    {
        for (const Bytes& frame : step.frames)
            m_frames.push_back(frame);
        m_changed.notify_all();
    }
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || !m_frames.empty(); });
            if (m_stop)
                return;
            const Bytes frame = m_frames.front();
            m_frames.pop_front();
            m_delivering = true;
            lock.unlock();
            m_deliver(frame);
            lock.lock();
            m_delivering = false;
            m_changed.notify_all();
        }
    }

    Deliver m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CallServerStep> m_steps;
    std::vector<CallServerStep> m_rules;
    std::string m_state;
    std::vector<std::string> m_states;
    size_t m_next = 0;
    bool m_paused = false;
    bool m_stop = false;
    bool m_delivering = false;
    std::deque<Bytes> m_frames;
    std::vector<Bytes> m_uplink;
    std::vector<std::string> m_failures;
    std::atomic<bool> m_connected{true};
    std::atomic<int> m_admissions{0};
    std::thread m_thread;
};

} // namespace h323call
