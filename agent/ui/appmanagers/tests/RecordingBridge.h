#pragma once
// The managers' tests: a bridge that records each request as one text (from
// any thread) and answers from its fields, and the program's log.
#include "agent/ui/appmanagers/AppManagerBridge.h"
#include "testing/AppLogFolder.h"
#include "testing/TestConfiguration.h"

#include <mutex>
#include <string>
#include <vector>

namespace AppManagersTest {

using Calls = std::vector<std::string>;

// The settings the managers read: SignalingProtocolAllocation (1 H.323,
// 2 SIP) and LoginMode (1 My Computer, 2 Desk Phone, 3 Other Phone).
inline constexpr int32_t kSignaling = 1;
inline constexpr int32_t kLoginMode = 169;

class RecordingBridge : public IAppManagerBridge {
public:
    int GetActiveCallId() override { return activeCallId; }
    SessionDetails GetSessionDetails(int callId) override { return SessionDetails(callId, 1); }
    bool InitiateOperationCompleteWaiting(int callId, int operationType,
                                          std::shared_ptr<OperationDetails::BaseOperationDetails> details) override
    {
        Record("InitiateOperationCompleteWaiting(" + std::to_string(callId) + "," + std::to_string(operationType) +
               ")");
        parkedDetails = std::move(details);
        return park;
    }
    bool InvokeNoHoldConferenceFeature(const QString& number) override
    {
        return Record("InvokeNoHoldConferenceFeature(" + number.toStdString() + ")");
    }
    void CancelFeatureInvocation(int index) override
    {
        Record("CancelFeatureInvocation(" + std::to_string(index) + ")");
    }
    bool InvokeFeature(int index) override { return Record("InvokeFeature(" + std::to_string(index) + ")"); }
    void PressButton(int code) override { Record("PressButton(" + std::to_string(code) + ")"); }
    bool InvokeServiceObserving(const QString& agentNumber, const QString& mode) override
    {
        return Record("InvokeServiceObserving(" + agentNumber.toStdString() + "," + mode.toStdString() + ")");
    }
    bool InvokeEndServiceObserving() override { return Record("InvokeEndServiceObserving()"); }
    bool InvokeEndCoaching() override { return Record("InvokeEndCoaching()"); }
    bool PerformTelephonyAction(int callId, int secondId, TelephonyAction action, const QString& number,
                                bool flag) override
    {
        return Record("PerformTelephonyAction(" + std::to_string(callId) + "," + std::to_string(secondId) + "," +
                      std::to_string(action) + "," + number.toStdString() + "," + (flag ? "1" : "0") + ")");
    }
    void ShowSOErrorMessage(const QString& text) override { Record("ShowSOErrorMessage(" + text.toStdString() + ")"); }

    // The requests so far, forgotten.
    Calls Taken()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    int activeCallId = -1;
    bool park = false;
    std::shared_ptr<OperationDetails::BaseOperationDetails> parkedDetails;
    Calls calls;

private:
    std::mutex m_mutex;
    bool Record(std::string call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        calls.push_back(std::move(call));
        return true;
    }
};

// The application log written since this was made.
class LogSince {
public:
    LogSince() : m_start(AppLogFolder::Text().size()) {}
    std::string Text() const { return AppLogFolder::Text().substr(m_start); }
    bool Has(const std::string& line) const { return Text().find(line) != std::string::npos; }

private:
    size_t m_start;
};

} // namespace AppManagersTest
