/*
 * Gives the signal manager's tests a manager whose registration side is under the test's control.
 * Messages go in through Send, straight into OnMessageReceived, and what the manager asks of the
 * registration lands in the fake's list of calls. Nothing then happens by itself: the test plays
 * the outcome back through Report, which reaches the manager over the observer it handed to the
 * fake. Answers and status events are read from the bus capture, which gathers them until a test
 * clears it.
 */
#pragma once
// The signal manager over a registration controller of the test's own: the
// fake records what the manager asks of it and hands its observer to the
// test, which reports status as the controller would (under the station's
// lock); the fixture reads the answers and events off the bus.
#include "manager/h323/calls/CallController.h"
#include "manager/h323/signal/H323SignalMgr.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/LoginMessages.h"
#include "testing/BusCapture.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace signaltest {

using H323Control::CH323SignalMgr;

// Implements both interfaces so that Uplink can hand out the fake itself; frames sent over it are
// dropped.
class CFakeRegistration : public H323Control::IRegistrationControl, public H323Control::IDLTXTransport {
public:
    void SetObserver(H323Control::IH323ControllerObserver* o) override { observer = o; }
    int StartUserRegistration(const Utils::CStringW& extension, const Utils::CStringW&, bool, bool) override
    {
        calls.push_back("start " + std::string(Utils::WideToNarrow(extension).GetString()));
        return startResult;
    }
    int CancelRegistration(bool) override
    {
        calls.push_back("cancel");
        return 0;
    }
    // Leaves no trace of an outcome: the manager learns how the unregistration ended only when the
    // test reports 6 or 8.
    int SendUnregistration(bool force) override
    {
        calls.push_back(force ? "unregister forced" : "unregister");
        return 2;
    }
    void EndCall() override { calls.push_back("end call"); }
    H323::CGKAgent* CurrentServers() override { return nullptr; }
    void Terminate() override {}
    void ActiveCall(int) override {}
    void CallRemoved(int) override {}
    void SetConferenceCall(int, const Utils::CArray<int>&) override {}
    void SetConfToRegularCall(int, int) override {}
    H323Control::IDLTXTransport& Uplink() override { return *this; }
    H323Control::ICallChannelState* ChannelState() override { return nullptr; }
    H323::FeatureNegotiatorController* FeatureNegotiator() override { return negotiator; }
    void sendDLTXMessages(const uint8_t*, int) override {}

    H323Control::IH323ControllerObserver* observer = nullptr;
    // Not owned. Null means that no features were negotiated, and a test may switch it between two
    // requests.
    H323::FeatureNegotiatorController* negotiator = nullptr;
    std::vector<std::string> calls;
    int startResult = 0;
};

class CSignalMgrFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
        // parameter table.
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        Set(Config::Param::SipControllerList, L"127.0.0.1");
        Set(Config::Param::LoginMode, L"1");
        auto fake = std::make_unique<CFakeRegistration>();
        // Taken before the move, which leaves the local pointer empty. The manager owns the fake,
        // so this pointer is good only as long as that manager lives.
        registration = fake.get();
        manager = std::make_unique<CH323SignalMgr>(m_config, std::move(fake));
    }
    // A failed assertion here leaves only this helper; the calling test is marked failed but runs
    // on.
    void Set(int32_t number, const wchar_t* value)
    {
        ASSERT_EQ(0, m_config.SetParameter(number, Utils::CStringW(value), false, true)) << number;
    }
    static Msg::CLoginRequest Login(const wchar_t* user, const wchar_t* password = L"pw", unsigned requestId = 1)
    {
        Msg::CLoginRequest login;
        login.username = user;
        login.password = password;
        login.requestId = requestId;
        return login;
    }
    // A status report as the controller sends it: under the station's lock.
    void Report(int code, int parameter)
    {
        com::qelto::sip::ZHSyncLockGuard lock(manager->SignalLock());
        // The observer is used unchecked, so a test reports only after Initialize.
        registration->observer->NotifyStatus(code, parameter);
    }
    void Send(Msg::CBaseMessage&& message) { manager->OnMessageReceived(&message); }
    // A named message needs this overload, since an rvalue reference does not bind to it;
    // temporaries take the other one.
    void Send(Msg::CBaseMessage& message) { manager->OnMessageReceived(&message); }
    std::vector<int> LoginAnswers() const
    {
        std::vector<int> codes;
        for (const auto& r : bus.Of<Msg::CLoginResponse>())
            codes.push_back(int(r->statusCode));
        return codes;
    }
    std::vector<int> LogoffAnswers() const
    {
        std::vector<int> codes;
        for (const auto& r : bus.Of<Msg::CLogoffResponse>())
            codes.push_back(int(r->statusCode));
        return codes;
    }
    std::vector<std::pair<bool, int>> Statuses() const
    {
        std::vector<std::pair<bool, int>> statuses;
        for (const auto& s : bus.Of<Msg::CLoginStatusEvent>())
            statuses.emplace_back(s->registered, s->statusCode);
        return statuses;
    }

    // Declared before the manager and therefore destroyed after it, as is the bus. The manager
    // reads this configuration while it runs, so a Set made after Initialize can still affect the
    // next login.
    Config::CConfigurationManager m_config;
    TestBus::BusCapture bus;
    CFakeRegistration* registration = nullptr;
    std::unique_ptr<CH323SignalMgr> manager;
};

} // namespace signaltest
