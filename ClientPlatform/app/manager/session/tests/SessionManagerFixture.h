#pragma once
// A session manager, initialised and started against fakes, for every test
// of the session manager: the signal interface, media, feature and remote
// session managers, the digit collector, the conference factory and CCMP
// adaptor, a scripted random source and a recording sleeper. The bus's timer
// thread is stopped: Step runs timer passes and hands fired timers to the
// manager, as its signaling manager would. Events and responses the manager
// sends are read with Posted (requests built by Request get the fixture's
// listener as their sender, so their responses land there too).
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/session/SessionManager.h"
#include "testing/FakeMediaManager.h"
#include "manager/session/tests/FakeSessionNeighbours.h"
#include "manager/session/tests/SessionTestKit.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/SteppedTimers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class SessionManagerFixture : public ::testing::Test {
protected:
    static constexpr int32_t kManagerId = 3;

    void SetUp() override
    {
        PrepareSessionConfiguration();
        Control::CBaseSession::ResetSessionIdCounter();
        signal.localAddress = L"127.0.0.1:5060";
        BuildManager();
        ASSERT_TRUE(InitializeManager());
        manager->Start(false);
        ASSERT_TRUE(manager->IsStarted());
        timers.TakePosted();
    }
    void TearDown() override { manager.reset(); }

    // A fresh manager (not initialised) on the fixture's fakes.
    void BuildManager()
    {
        manager.reset();
        Control::CSessionManagerPorts ports;
        ports.media = &media;
        auto collector = std::make_unique<CFakeDialPlanManager>();
        dialPlan = collector.get();
        ports.dialPlan = std::move(collector);
        ports.makeConferenceFactory = [this](Control::IConferenceSessionObserver*, Control::ISessionObserver*,
                                             Control::ISessionHelper*, const Utils::CStringW&) {
            auto made = std::make_unique<CFakeConferenceFactory>();
            factory = made.get();
            return std::unique_ptr<Control::IConferenceFactory>(std::move(made));
        };
        ports.makeCCMPAdaptor = [this](ISignalInterface*) {
            auto made = std::make_unique<CFakeCCMPAdaptor>();
            made->initializeResult = !refuseCCMPLogin;
            ccmp = made.get();
            return std::unique_ptr<Control::ICCMPAdaptor>(std::move(made));
        };
        ports.registrationState = [this](int32_t id) { return id == kManagerId ? regState : -1; };
        ports.sleeper = &sleeper;
        ports.random = &random;
        if (extendPorts)
            extendPorts(ports);
        manager = std::make_unique<Control::CSessionManager>(kManagerId, pending, std::move(ports));
    }

    bool InitializeManager(const Utils::CStringW& sipDomain = L"corp.test")
    {
        return manager->Initialize(L"", &signal, nullptr, &remoteSessions, &features, &sessions, nullptr, sipDomain,
                                   timers.ListenerId());
    }

    // A call session in the list on the fixture's signal interface, in the
    // state, on the user-agent line and call appearance; session type 1 is
    // an outgoing call.
    Control::CCallSession* AddCall(int32_t state, int32_t line, int32_t lineAppearanceId = 1, int32_t sessionType = 1)
    {
        auto* call = new Control::CCallSession(manager.get(), manager.get(), L"sip:2002@corp.test", L"Bob",
                                               lineAppearanceId, L"", Control::CCallSession::kMediaAudio, false);
        call->SetState(state);
        call->SetUALineId(line);
        call->SetSignalInterface(&signal);
        call->SetSessionType(sessionType);
        sessions.AddCallSession(call);
        return call;
    }
    // A conference in the list holding the user-agent line.
    CFakeConferenceSession* AddConference(int32_t conferenceId, int32_t state, int32_t line)
    {
        auto* conference = new CFakeConferenceSession;
        conference->conferenceId = conferenceId;
        conference->state = state;
        conference->lines.push_back(line);
        conference->signalInterface = &signal;
        sessions.AddConferenceSession(conference);
        return conference;
    }

    // Hands a message to the manager as its signaling manager does.
    bool Deliver(const Msg::CBaseMessage& message) { return manager->OnMessageReceived(message); }

    // A request from the fixture's listener.
    template <class T>
    T Request()
    {
        T request;
        request.senderId = timers.ListenerId();
        return request;
    }

    // Runs timer passes (100 ms each), handing fired timers to the manager.
    void Step(int passes)
    {
        timers.Run(passes, [this](const Msg::CBaseMessage& fired) { manager->OnMessageReceived(fired); });
    }

    // The messages of the type posted or answered since the last call to
    // TakeAll, in order (TakeAll empties the record).
    std::vector<Msg::MessagePtr> TakeAll()
    {
        std::vector<Msg::MessagePtr> taken = timers.TakePosted();
        m_seen.insert(m_seen.end(), taken.begin(), taken.end());
        std::vector<Msg::MessagePtr> all;
        all.swap(m_seen);
        return all;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> Posted()
    {
        std::vector<Msg::MessagePtr> taken = timers.TakePosted();
        m_seen.insert(m_seen.end(), taken.begin(), taken.end());
        std::vector<std::shared_ptr<T>> found;
        for (const Msg::MessagePtr& message : m_seen)
            if (auto typed = std::dynamic_pointer_cast<T>(message))
                found.push_back(typed);
        return found;
    }

    // Nothing any test expects reaches the bus before the fakes: the stepped
    // timers are built first and removed last.
    CSteppedTimers timers{{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_CALL,
                           Msg::MSG_CATEGORY_AUDIO, Msg::MSG_CATEGORY_MEDIA_SESSION}};
    CFakeSignalInterface signal;
    CFakeMediaManager media;
    std::shared_ptr<CCallJournal> journal = std::make_shared<CCallJournal>();
    CFakeFeatureManager features{journal, "features"};
    CFakeRemoteSessionManager remoteSessions{journal, "remotesession"};
    CScriptedRandomSource random;
    CCountingSleeper sleeper;
    int32_t regState = 5;
    bool refuseCCMPLogin = false;              // the CCMP adaptor's Initialize answer
    CFakeDialPlanManager* dialPlan = nullptr;  // owned by the manager
    CFakeConferenceFactory* factory = nullptr; // owned by the manager
    CFakeCCMPAdaptor* ccmp = nullptr;          // owned by the manager
    Control::CSessionList sessions;
    Control::CPendingRequestList pending;
    std::unique_ptr<Control::CSessionManager> manager;

    // --- outgoing calls' block: further ports a derived fixture sets in its
    // constructor (BuildManager applies them) ---
    std::function<void(Control::CSessionManagerPorts&)> extendPorts;

private:
    std::vector<Msg::MessagePtr> m_seen;
};
