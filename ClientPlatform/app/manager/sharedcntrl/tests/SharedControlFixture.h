#pragma once
// A shared-control manager on a fake signaling side, with the bus's timer
// thread stopped (timer expiries are handed in by the tests) and the
// broadcasts of the login, call and settings categories recorded.
#include "manager/message/MessageCategory.h"
#include "manager/message/TimerMessage.h"
#include "manager/sharedcntrl/SharedControlManager.h"
#include "manager/sharedcntrl/SharedControlSession.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/ApplicationMessages.h"
#include "message/SignalEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sctest {

// Records the shared-control INVITEs and INFO bodies.
class CSCSignal : public CFakeSignalInterface {
public:
    std::vector<std::wstring> invites;
    std::vector<std::wstring> infos;
    int32_t inviteLine = 10;
    int32_t sendResult = 0;

    int32_t StartSCSession(const CStringW& uri) override
    {
        invites.emplace_back(uri.GetString());
        calls.emplace_back("StartSCSession");
        return inviteLine < 0 ? -1 : inviteLine++;
    }
    int32_t SendData(int32_t, const CStringW& body, int32_t, int32_t&) override
    {
        infos.emplace_back(body.GetString());
        calls.emplace_back("SendData");
        return sendResult;
    }
    // Whether the last INFO sent holds a message with this root element.
    bool LastInfoIs(const std::wstring& root) const
    {
        return !infos.empty() && infos.back().find(L"<" + root) != std::wstring::npos;
    }
};

class CSCSignaling : public Control::ISCSignalingSource {
public:
    CSCSignal signal;
    bool present = true;
    bool registered = true;
    Utils::CStringW remoteUri = L"sip:1000@example.test";

    bool GetActive(bool, Control::CSCActiveSignaling& active) override
    {
        if (!present)
            return false;
        active.signal = &signal;
        active.localContactUri = L"sip:1000@127.0.0.1:5070";
        active.remoteUri = remoteUri;
        active.registered = registered;
        return true;
    }
};

class CSCSleeper : public Control::ISleeper {
public:
    std::vector<int32_t> waits;
    std::function<void()> during;
    void Sleep(int32_t milliseconds) override
    {
        waits.push_back(milliseconds);
        if (during)
            during();
    }
};

class SharedControlFixture : public ::testing::Test {
protected:
    static constexpr const wchar_t* kOwnAor = L"sip:1000@example.test";

    void Make(bool deskPhone)
    {
        Control::CSharedControlSetup setup;
        setup.signaling = &m_signaling;
        setup.sleeper = &m_sleeper;
        setup.deskPhoneMode = deskPhone;
        setup.ownAddressOfRecord = kOwnAor;
        m_manager = std::make_unique<Control::CSharedControlManager>(setup);
        ASSERT_TRUE(m_manager->Initialize());
    }
    void TearDown() override { m_manager.reset(); }

    CSCSignal& Signal() { return m_signaling.signal; }
    Control::CSharedControlManager& Manager() { return *m_manager; }
    Control::CSharedControlSession* Session()
    {
        const auto sessions = m_manager->GetSessions();
        return sessions.empty() ? nullptr : sessions.front();
    }

    void Deliver(Msg::CBaseMessage& message) { m_manager->OnMessageReceived(&message); }
    void Expire(int timerId)
    {
        Msg::CBaseMessage timer;
        timer.category = Msg::MSG_CATEGORY_TIMER;
        timer.typeId = timerId;
        Deliver(timer);
    }
    template <class Event>
    void LineEvent(int32_t line)
    {
        Event event;
        event.lineNumber = line;
        Deliver(event);
    }
    void InfoResponse(int32_t code, const wchar_t* reason = L"")
    {
        Msg::CSignalSCInfoResponseEvent event;
        event.lineNumber = Session()->GetLineId();
        event.responseCode = code;
        event.reason = reason;
        Deliver(event);
    }
    void RemoteInfo(const Msg::CBaseMessage& message)
    {
        Msg::CSignalSCRemoteInfoEvent event;
        event.lineNumber = Session()->GetLineId();
        event.body = message.Serialize();
        Deliver(event);
    }
    // Answers every INFO until the session's queue is empty.
    void Drain()
    {
        for (int guard = 0; guard < 20 && Session() && Session()->IsAwaitingResponse(); ++guard)
            InfoResponse(200);
    }

    // Desk-phone mode up to an active link with the queue drained.
    void ActivateController()
    {
        Make(true);
        Manager().ActivateSCManager();
        ASSERT_NE(Session(), nullptr);
        LineEvent<Msg::CSignalSCRemoteConnectEvent>(Session()->GetLineId());
        LineEvent<Msg::CSignalSCRemoteConnectAckEvent>(Session()->GetLineId());
        InfoResponse(200);
        Msg::CRegisterApplicationResponse response;
        response.clientId = 7;
        RemoteInfo(response);
        ASSERT_EQ(Manager().GetState(), Control::CSharedControlManager::STATE_ACTIVE);
        Drain();
        // The first answer after the registration reported the link up.
        Posted(0);
        m_posted.clear();
    }

    // Controlled mode: the own device opens a session and registers with the flags.
    void ActivateControlled(const std::function<void(Msg::CRegisterApplicationRequest&)>& flags)
    {
        Make(false);
        Msg::CSignalSCIncomingSessionEvent incoming;
        incoming.lineNumber = 4;
        incoming.from = kOwnAor;
        Deliver(incoming);
        ASSERT_NE(Session(), nullptr);
        LineEvent<Msg::CSignalSCRemoteConnectAckEvent>(4);
        Msg::CRegisterApplicationRequest request;
        request.applicationName = L"SharedControl";
        flags(request);
        RemoteInfo(request);
        ASSERT_EQ(Session()->GetState(), Control::CSharedControlSession::STATE_ACTIVE);
        Drain();
    }

    // The posted messages of a type id, in order.
    std::vector<Msg::MessagePtr> Posted(int typeId)
    {
        for (const Msg::MessagePtr& message : m_timers.TakePosted())
            m_posted.push_back(message);
        std::vector<Msg::MessagePtr> found;
        for (const Msg::MessagePtr& message : m_posted) {
            if (message->typeId == typeId)
                found.push_back(message);
        }
        return found;
    }

    CSteppedTimers m_timers{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_CALL, Msg::MSG_CATEGORY_USER_SETTINGS};
    CSCSignaling m_signaling;
    CSCSleeper m_sleeper;
    std::unique_ptr<Control::CSharedControlManager> m_manager;
    std::vector<Msg::MessagePtr> m_posted;
};

} // namespace sctest
