#pragma once
// A fake clock for the signaling managers' tests: while it lives the bus's
// timer thread is stopped and the test runs the 100 ms passes itself. Fired
// timers come to its listener (use ListenerId() as the timers' destination)
// and are handed to the test's deliver function, as the master's listener
// would hand them on; broadcasts of the chosen categories are kept for the
// test to read.
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"

#include <functional>
#include <initializer_list>
#include <vector>

class CSteppedTimers {
public:
    using Deliver = std::function<void(const Msg::CBaseMessage&)>;

    explicit CSteppedTimers(std::initializer_list<int> broadcastCategories)
    {
        Timers().Stop();
        m_listener.SetCategories(bustest::Categories(broadcastCategories));
        GetMessageManager()->AddMessageListener(&m_listener);
    }
    ~CSteppedTimers()
    {
        GetMessageManager()->RemoveMessageListener(&m_listener);
        Timers().StartThread();
    }
    CSteppedTimers(const CSteppedTimers&) = delete;
    CSteppedTimers& operator=(const CSteppedTimers&) = delete;

    int ListenerId() const { return m_listener.GetListenerId(); }
    // The listener itself, for code that is given the master's listener.
    CBaseMessageListener& Listener() { return m_listener; }

    // Runs the passes; after each, every timer that fired goes to `deliver`.
    void Run(int passes, const Deliver& deliver)
    {
        for (int pass = 0; pass < passes; ++pass) {
            Timers().RunPass();
            Sort(deliver);
        }
    }
    void RunSeconds(int seconds, const Deliver& deliver) { Run(seconds * 10, deliver); }

    // The broadcasts posted so far, in order; taking them empties the list.
    std::vector<Msg::MessagePtr> TakePosted()
    {
        Sort(nullptr);
        std::vector<Msg::MessagePtr> posted;
        posted.swap(m_posted);
        return posted;
    }

private:
    static CTimerManager& Timers() { return GetMessageManager()->GetTimerManager(); }

    void Sort(const Deliver& deliver)
    {
        if (m_listener.Count() == 0)
            return;
        const std::vector<Msg::MessagePtr> messages = m_listener.Messages();
        m_listener.Clear();
        for (const Msg::MessagePtr& message : messages) {
            // Timers arrive only during a pass, which always has `deliver`.
            if (message->category != Msg::MSG_CATEGORY_TIMER)
                m_posted.push_back(message);
            else if (deliver)
                deliver(*message);
        }
    }

    bustest::CRecordingListener m_listener;
    std::vector<Msg::MessagePtr> m_posted;
};
