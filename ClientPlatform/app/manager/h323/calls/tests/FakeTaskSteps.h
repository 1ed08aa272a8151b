#pragma once
// Records what the pending tasks have the call controller do.
#include "manager/h323/calls/PendingTask.h"
#include "manager/h323/calls/PendingTaskSteps.h"
#include "manager/message/BaseRequest.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace callstest {

class CFakeTaskSteps : public H323Control::IPendingTaskSteps {
public:
    void RespondToRequest(const Msg::CBaseRequest& request, int resultCode) override
    {
        Note("respond " + std::to_string(request.typeId) + " " + std::to_string(resultCode));
    }
    void HandleRequestAgain(const Msg::CBaseRequest& request) override
    {
        Note("again " + std::to_string(request.typeId));
    }
    void ActivateCall(int call, const Msg::CBaseRequest&) override { Note("activate " + std::to_string(call)); }
    void ConferenceEnded(int conference) override { Note("conference ended " + std::to_string(conference)); }
    int SetHookState(bool onHook) override
    {
        Note(onHook ? "on hook" : "off hook");
        return 0;
    }
    void ContinueSequence(H323Control::CPendingTask& task, bool failure) override
    {
        Note("continue " + std::to_string(task.taskId) + (failure ? " failed" : ""));
        if (onContinue)
            onContinue(task);
    }
    void SequenceTimedOut(H323Control::CPendingTask& task) override
    {
        Note("sequence timed out " + std::to_string(task.taskId));
    }

    std::vector<std::string> Steps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_steps;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.clear();
    }
    std::function<void(H323Control::CPendingTask&)> onContinue;

private:
    void Note(const std::string& step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.push_back(step);
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_steps;
};

} // namespace callstest
