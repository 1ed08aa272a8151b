/*
 * Runs a controller against a simulated core and turns what it does into records a test can
 * compare. Deliver posts messages and then a fence event; the fence observer is registered after
 * the controller, so once the fence is counted the earlier messages have been handled. Requests
 * are then read from the bus capture through Sent, while listener and service callbacks are read
 * as text from their Calls records. SetUp ends by emptying these records, so a test sees only its
 * own effects. TearDown detaches the observers and shuts the adaptor down before the controller is
 * destroyed.
 */
#pragma once
// The fixture of the extension controller's tests: the application's
// settings and log in folders of the program's own, the real core adaptor
// over a core of the test's own (its requests read on the bus, the core's
// messages posted as the core does and dispatched by the adaptor's
// listener), the real UI signal hub, a credential store over a vault in
// memory, and a controller with a recording listener and recording services.
#include "../features/FeatureTesting.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "agent/control/ExtensionController.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/tests/FakeVault.h"
#include "core/base/Random.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "testing/BusCapture.h"
#include "testing/CoreDouble.h"
#include "testing/FakeAudioAdaptor.h"
#include "testing/WaitUntil.h"

#include <QTest>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace ExtensionTest {

using Record = std::vector<std::string>;

inline constexpr int32_t kRetryLimit = 768;
inline constexpr int32_t kFailoverDelay = 830;
inline constexpr int32_t kStationUser = 740;
// TearDown searches the log for this text, so it has to be distinctive enough not to turn up there
// by chance.
inline constexpr const char* kStationSecret = "Station-secret-740";

// A thread-safe record of calls.
class Calls {
public:
    void Add(std::string call)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(std::move(call));
    }
    // Returns the calls and empties the record in one step under the lock, so a call added from
    // another thread falls either into this result or into the next, never into both.
    Record Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Record taken;
        taken.swap(m_calls);
        return taken;
    }
    // Every call so far, one a line.
    std::string Text() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::string text;
        for (const std::string& call : m_calls)
            text += call + "\n";
        return text;
    }
    bool HasPrefix(const std::string& prefix) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "LoginAttempt(" matches "LoginAttempt(2)" whatever the number is.
        return std::any_of(m_calls.begin(), m_calls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
    // Compares the whole text, arguments included, so "LoginAttempt(1)" does not count
    // "LoginAttempt(12)".
    int Count(const std::string& call) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_lock;
    Record m_calls;
};

// Each callback becomes its name plus the few values that tell one event from another. Tests
// compare these strings literally, so a change of format here breaks their expectations.
class RecordingListener : public CBaseExtensionEventListener {
public:
    void ExtensionRegistered() override { calls.Add("ExtensionRegistered"); }
    void ExtensionRecovery() override { calls.Add("ExtensionRecovery"); }
    void ExtensionUnregistered() override { calls.Add("ExtensionUnregistered"); }
    void ExtensionLogin() override { calls.Add("ExtensionLogin"); }
    void ExtensionLogout() override { calls.Add("ExtensionLogout"); }
    void OperationFailed(const OperationFailureInfo& failure) override
    {
        calls.Add("OperationFailed(" + std::to_string(failure.operation) + "," + std::to_string(failure.statusCode) +
                  ")");
    }
    void PhoneDisplayChanged(const Msg::CPhoneDisplayEvent& event) override
    {
        calls.Add("PhoneDisplayChanged(" + FeatureTest::Narrow(event.display) + ")");
    }
    void IncomingCall(const Msg::CIncomingSessionEvent& event) override
    {
        calls.Add("IncomingCall(" + std::to_string(event.connectionId) + ")");
    }
    void CallInitiated(const Msg::CSessionCreatedEvent& event) override
    {
        calls.Add("CallInitiated(" + std::to_string(event.connectionId) + ")");
    }
    void CallEnded(const Msg::CSessionEndedEvent& event) override
    {
        calls.Add("CallEnded(" + std::to_string(event.connectionId) + ")");
    }
    void ConferenceCreated(const Msg::CConferenceCreatedEvent& event) override
    {
        calls.Add("ConferenceCreated(" + std::to_string(event.conferenceId) + ")");
    }
    void ConferenceFailed(const OperationFailureInfo& failure) override
    {
        calls.Add("ConferenceFailed(" + std::to_string(failure.operation) + "," + std::to_string(failure.statusCode) +
                  ")");
    }
    void OnSetVolumeRequest(const Msg::CSetVolumeRequest& /*request*/) override { calls.Add("OnSetVolumeRequest"); }
    void OnSetVolumeResponse(const Msg::CSetVolumeResponse& /*response*/) override { calls.Add("OnSetVolumeResponse"); }
    Calls calls;
};

// Answers the controller's questions from fields a test can set, and records its commands as text.
// The plain getters leave no record, so they do not disturb comparisons of the call list.
class RecordingServices : public IExtensionServices {
public:
    void RaiseStationLoginAttempt(int attempt) override { calls.Add("LoginAttempt(" + std::to_string(attempt) + ")"); }
    void SetStationRegistered(bool registered) override
    {
        // A bool is written as a number, so the text ends in 1 or 0.
        calls.Add("SetStationRegistered(" + std::to_string(registered) + ")");
    }
    void SetRecoveryFlag() override { calls.Add("SetRecoveryFlag"); }
    int GetControlLayerAgentFlag() override { return loggedIn; }
    void CancelAgentLogin() override { calls.Add("CancelAgentLogin"); }
    void ExtensionLogout() override { calls.Add("ExtensionLogout"); }
    void SendDTMFString(const QString& symbols) override { calls.Add("SendDTMFString(" + symbols.toStdString() + ")"); }
    // The controller gets a pointer to a member, so this object must outlive it.
    Media::IBaseAudioAdaptor* GetAudioAdaptor() override { return &audio; }
    bool IsServiceObservingOn() override { return observing; }
    void ObserveServiceSession(int connectionId) override
    {
        calls.Add("ObserveServiceSession(" + std::to_string(connectionId) + ")");
    }
    void CompleteOperationFromDeskPhone(int connectionId) override
    {
        // The recorded name differs from the method's, and an expectation has to use the recorded
        // one.
        calls.Add("CompletePendingOperationFromSC(" + std::to_string(connectionId) + ")");
    }
    int GetAgentLoginConnectionId() override { return agentLoginCall; }
    bool IsAgentLoginPending() override { return agentLoginPending; }
    void SetAgentLoginPending(bool pending) override
    {
        // The flag is really stored, so a later IsAgentLoginPending gives the controller back what
        // it set.
        agentLoginPending = pending;
        calls.Add("SetAgentLoginPending(" + std::to_string(pending) + ")");
    }
    void ResetAgentLoginRequest() override { calls.Add("ResetAgentLoginRequest"); }

    // The four values are atomic because a test changes them on its own thread while the
    // controller may read them during dispatch. The connection starts at -1, meaning no agent
    // login call.
    std::atomic<int> agentLoginCall{-1};
    std::atomic<bool> agentLoginPending{false};
    std::atomic<int> loggedIn{0};
    std::atomic<bool> observing{false};
    TestMedia::FakeAudioAdaptor audio;
    Calls calls;
};

// Counts the custom events it is given: registered after the controller, it
// shows when the controller has handled what was posted before.
class FenceObserver : public CClientPlatformObserverAdaptor {
public:
    // Only the fences count: a test's own custom events come before them
    // and must not end a wait for the fence that follows them.
    void OnCustomEvent(Msg::CCustomEvent* message) override
    {
        if (message->eventName == L"fence")
            ++seen;
    }
    std::atomic<int> seen{0};
};

// The members are destroyed in reverse order of declaration, so the controller, declared last,
// goes before the listener, services and fence it works with.
class ExtensionControllerTest : public FeatureTest::FeatureManagerTest {
protected:
    void SetUp() override
    {
        FeatureTest::FeatureManagerTest::SetUp();
        // The password goes into the vault before the store is initialized and read, so the store
        // finds it there.
        vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Station), kStationSecret);
        store = std::make_unique<SecurityStorageModule>(&securitySettings, [this] { return vault; });
        store->initialize();
        QString loaded;
        store->readPassword(SecurityStorageModule::Station, loaded);
        WEQAControlLayer::SetCredentialStore(store.get());

        // Set before Start, so that the simulated core can report its startup status when it is
        // started.
        core->onStart = [] { CoreDouble::PostStartupStatus(L"started"); };
        CClientPlatformAdaptor::Options options;
        // The adaptor owns the core, but its state is shared with the fixture, so a test can still
        // reach it after the handover.
        options.core = std::make_unique<CoreDouble::TestCore>(core);
        adaptor = CClientPlatformAdaptor::CreateInstance(std::move(options));
        ASSERT_NE(adaptor, nullptr);
        controller = std::make_unique<CExtensionController>(services);
        controller->AddListener(&listener);
        adaptor->AddObserver(controller.get());
        // The fence must come after the controller. In the other order it could be counted while
        // the controller had not yet handled the message.
        adaptor->AddObserver(&fence);
        bool started = false;
        adaptor->Start(started);
        ASSERT_TRUE(started);
        // Waits for the startup messages to be handled. Otherwise their effects could appear after
        // the records are emptied below.
        Fence();
        bus.Clear();
        listener.calls.Take();
        services.calls.Take();
    }
    void TearDown() override
    {
        // SetUp may have stopped at its assertion before there was an adaptor or a controller, and
        // TearDown runs all the same.
        if (adaptor) {
            adaptor->RemoveObserver(&fence);
            if (controller)
                adaptor->RemoveObserver(controller.get());
        }
        // The adaptor stops before the controller is destroyed, so no message is dispatched to a
        // controller that is gone.
        CClientPlatformAdaptor::Shutdown();
        controller.reset();
        // No password of this test reached the log, plain or scrambled.
        const std::string log = Log();
        EXPECT_EQ(log.find(kStationSecret), std::string::npos);
        // The expected scrambled form is made with the same function at run time, so the check
        // does not depend on a fixed result.
        Utils::CStringW scrambled = ToCString(kStationSecret);
        Utils::ScrambleText(scrambled);
        EXPECT_EQ(log.find(FeatureTest::Narrow(scrambled)), std::string::npos);
        // The control layer holds a raw pointer to the store, so it is cleared before the store is
        // destroyed.
        WEQAControlLayer::SetCredentialStore(nullptr);
        // Runs the event loop briefly, so that events still queued are handled while the store
        // exists.
        QTest::qWait(20);
        store.reset();
        FeatureTest::FeatureManagerTest::TearDown();
    }

    // Posts the messages as the core does and returns once the controller
    // has handled them.
    void Deliver(const std::vector<const Msg::CBaseMessage*>& messages)
    {
        for (const Msg::CBaseMessage* message : messages)
            CoreDouble::Post(*message);
        // One fence after the whole batch is enough, because it is posted last. The messages stay
        // with the caller and are only read here.
        Fence();
    }
    void Deliver(const Msg::CBaseMessage& message) { Deliver({&message}); }
    void Fence()
    {
        // The count is read before the fence is posted. Read afterwards, it might already include
        // this fence, and the wait would then run until it failed.
        const int seen = fence.seen;
        Msg::CCustomEvent event;
        event.eventName = L"fence";
        CoreDouble::Post(event);
        // An assertion in a helper leaves only the helper: on a timeout the test is marked as
        // failed but its next lines still run.
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return fence.seen > seen; }));
    }

    template <class M>
    std::vector<std::shared_ptr<const M>> Sent() const
    {
        // Gives the captured messages of one type since the bus was last cleared. The result is a
        // snapshot, so it has to be fetched again after further operations.
        return bus.Of<M>();
    }

    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();
    FakeSettings securitySettings;
    std::unique_ptr<SecurityStorageModule> store;
    std::shared_ptr<CoreDouble::CoreState> core = std::make_shared<CoreDouble::CoreState>();
    CClientPlatformAdaptor* adaptor = nullptr;
    TestBus::BusCapture bus;
    RecordingListener listener;
    RecordingServices services;
    FenceObserver fence;
    std::unique_ptr<CExtensionController> controller;
};

inline Msg::CSignalingServiceStatusEvent ServiceStatus(int status, int activeSMId = -1)
{
    Msg::CSignalingServiceStatusEvent event;
    event.status = status;
    event.ActiveSMId = activeSMId;
    return event;
}

inline Msg::CLoginResponse LoginResponse(unsigned statusCode)
{
    Msg::CLoginResponse response;
    response.statusCode = statusCode;
    return response;
}

inline Msg::CLoginStatusEvent LoginStatus(bool registered, int statusCode, const wchar_t* phoneName = nullptr)
{
    Msg::CLoginStatusEvent event;
    event.registered = registered;
    event.statusCode = statusCode;
    // Without a name the field stays unset, which is not the same as an empty name.
    if (phoneName)
        event.phoneName.Set(phoneName);
    return event;
}

} // namespace ExtensionTest
