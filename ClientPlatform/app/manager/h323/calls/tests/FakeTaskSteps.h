/*
 * Stands in for both interfaces that the pending-task manager drives: the controller and, through
 * Sequences(), the call sequences. Nearly every override only turns its call into one text, which
 * Note appends to a single list, so answers and sequence steps keep the order in which they
 * happened. A test triggers the manager, compares Steps() with the texts it expects and calls
 * Clear() before the next phase. A mutex guards the list, since time-outs are handled on the
 * manager's thread while the test's thread polls.
 */
#pragma once
// Records what the pending tasks have the call controller and its call
// sequences do, as short texts ("respond 75 6", "Transfer_CompleteSetup 2 3").
#include "manager/h323/calls/CallSequences.h"
#include "manager/h323/calls/PendingTask.h"
#include "manager/h323/calls/PendingTaskSteps.h"
#include "manager/message/BaseRequest.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace callstest {

class CFakeTaskSteps : public H323Control::IPendingTaskSteps, public H323Control::ICallSequences {
public:
    using Task = H323Control::CPendingTask;
    using Move = Msg::CMoveSessionToConferenceRequest;
    using Transfer = Msg::CTransferSessionRequest;

    // --- the controller ---
    void RespondToRequest(const Msg::CBaseRequest& request, int code) override
    {
        Note("respond " + std::to_string(request.typeId) + " " + std::to_string(code));
    }
    // The middle number is dropped and the answer recorded like any other, so a successful
    // create-session answer also reads "respond 45 0".
    void RespondToCreateSession(const Msg::CBaseRequest& request, int, int code) override
    {
        RespondToRequest(request, code);
    }
    void HandleRequestAgain(const Msg::CBaseRequest& request) override
    {
        Note("again " + std::to_string(request.typeId));
    }
    // Returns stepResult like the sequence steps, so a test that changes that field changes the
    // hook result too.
    int SetHookState(bool onHook) override { return Note(onHook ? "on hook" : "off hook"); }
    void OnMakeCallTimeout(Task& task) override { Note("make call timed out " + std::to_string(task.taskId)); }
    H323Control::ICallSequences& Sequences() override { return *this; }

    // --- the sequences ---
    void HandleSessionRequest(const Msg::CBaseRequest& request) override
    {
        Note("request " + std::to_string(request.typeId));
    }
    void ActivateCall(int call, const Msg::CBaseRequest&) override { Note("activate", call); }
    void ConferenceEnded(int conference) override { Note("conference ended", conference); }
    void MakeCall(const Msg::CCreateSessionRequest&) override { Note("MakeCall"); }
    // The text is recorded before the hook runs, so steps that the hook causes come after it in
    // the list. Note has released the mutex by then, so the hook may read Steps() or add tasks
    // without blocking itself.
    void ProcessMakeCallTask(Task& task) override
    {
        Note("ProcessMakeCallTask");
        if (onMakeCallTask)
            onMakeCallTask(task);
    }
    void DialCallFromDialpad(Task&) override { Note("DialCallFromDialpad"); }
    void DialAccessCode(int call) override { Note("DialAccessCode", call); }
    void DialButtonAccessCode(const Msg::CPressButtonRequest&) override { Note("DialButtonAccessCode"); }
    void CWCFeature_Invoke(const Msg::CFeatureInvocationRequest&, int button) override
    {
        Note("CWCFeature_Invoke", button);
    }
    // Leaves the number out of the text, unlike CWCFeature_Invoke, so a test cannot check it here.
    void ComplexFeature_Invoke(const Msg::CFeatureInvocationRequest&, int) override { Note("ComplexFeature_Invoke"); }
    int Transfer_Timeout(const Transfer&, int call) override { return Note("Transfer_Timeout", call); }
    int Transfer_DialConsultCall(const Transfer&) override { return Note("Transfer_DialConsultCall"); }
    int Transfer_ActivateConsultCall(const Transfer&, int call) override
    {
        return Note("Transfer_ActivateConsultCall", call);
    }
    int Transfer_CompleteSetup(const Transfer&, int first, int second) override
    {
        return Note("Transfer_CompleteSetup", first, second);
    }
    int Conference_Error(const Move&, int first, int second) override
    {
        return Note("Conference_Error", first, second);
    }
    int Conference_DialConsultCall(const Move&) override { return Note("Conference_DialConsultCall"); }
    int Conference_ActivateCall(const Move&, int call) override { return Note("Conference_ActivateCall", call); }
    int Conference_StartConference(const Move&, int first) override
    {
        return Note("Conference_StartConference", first);
    }
    int Conference_CompleteConf(const Move&, int first, int consult) override
    {
        return Note("Conference_CompleteConf", first, consult);
    }
    int Conference_ActivateConsultCall(const Move&, int first, int consult) override
    {
        return Note("Conference_ActivateConsultCall", first, consult);
    }
    int Conference_Merged(const Move&, int first, int consult) override
    {
        return Note("Conference_Merged", first, consult);
    }
    int ConferenceNumber_CompleteConference(const Move&, int first, int second) override
    {
        return Note("ConferenceNumber_CompleteConference", first, second);
    }
    int ConferenceNumber_Merged(const Move&, int first, int consult) override
    {
        return Note("ConferenceNumber_Merged", first, consult);
    }

    // Returns a copy made under the lock; the caller can compare it while further steps arrive.
    std::vector<std::string> Steps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_steps;
    }
    // Empties the list only; stepResult and onMakeCallTask stay as they were set.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.clear();
    }
    // What the steps that give a result return.
    int stepResult = 0;
    // Optional: when empty, ProcessMakeCallTask only records. It has no lock of its own, so set it
    // before the trigger that will use it.
    std::function<void(Task&)> onMakeCallTask;

private:
    // -2 means "not given", because -1 is a real argument that must show up:
    // Note("Transfer_Timeout", -1) records "Transfer_Timeout -1", while Note("MakeCall") records
    // just "MakeCall".
    int Note(std::string step, int first = -2, int second = -2)
    {
        if (first != -2)
            step += " " + std::to_string(first);
        if (second != -2)
            step += " " + std::to_string(second);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.push_back(step);
        return stepResult;
    }
    // Mutable so that the const Steps() can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_steps;
};

} // namespace callstest
