#pragma once
// The session manager fixture with what outgoing calls use besides: the
// dialing rules, a telecommuter session made on demand, the station's own
// account, call appearances, and create requests with their answers. The
// settings a test changes go back to their defaults afterwards.
#include "manager/session/tests/SessionManagerFixture.h"

#include "core/params/ParameterNumbers.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"

#include <initializer_list>
#include <memory>
#include <vector>

class OutgoingFixture : public SessionManagerFixture {
protected:
    OutgoingFixture()
    {
        extendPorts = [this](Control::CSessionManagerPorts& ports) {
            ports.dialingRules = &rules;
            ports.makeTelecommuterSession = [this](Control::ITelecommuterObserver*, Control::ISessionObserver*,
                                                   Control::ISessionHelper*) {
                auto made = std::make_unique<CFakeTelecommuterSession>();
                telecommuter = made.get();
                return std::unique_ptr<Control::ITelecommuterSession>(std::move(made));
            };
        };
    }

    void SetUp() override
    {
        SessionManagerFixture::SetUp();
        Set(Config::Param::SipUserAccount, L"sip:alice@corp.test");
        Set(Config::Param::SipDomain, L"corp.test");
    }
    void TearDown() override
    {
        SessionManagerFixture::TearDown();
        for (int32_t number : m_changed)
            Config::CConfigurationManager::GetInstance()->RestoreDefaultParameterValue(number);
    }

    // A fresh manager on an empty session list, for the next case of a
    // table; the settings stay.
    void Restart()
    {
        for (Control::CCallSessionBase* call : sessions.GetCallSessions()) {
            sessions.RemoveCallSession(call->GetSessionId());
            delete call;
        }
        for (Control::IConferenceSession* conference : sessions.GetConferenceSessions()) {
            sessions.RemoveConferenceSession(conference->GetConferenceId());
            delete conference;
        }
        remoteSessions.remote.clear();
        media.tones.clear();
        signal.answers.clear();
        telecommuter = nullptr;
        SessionManagerFixture::TearDown();
        SessionManagerFixture::SetUp();
        TakeAll();
    }

    // Changes a setting for this test.
    void Set(int32_t number, const wchar_t* value)
    {
        m_changed.push_back(number);
        SetSessionConfigText(number, value);
    }

    void AddLocalAppearances(std::initializer_list<int32_t> ids)
    {
        for (int32_t id : ids) {
            CLineAppearance appearance;
            appearance.id = id;
            manager->GetLocalCallAppearances().Add(appearance);
        }
    }
    void AddBridgedAppearance(int32_t id, const wchar_t* owner)
    {
        CLineAppearance appearance;
        appearance.id = id;
        appearance.owner.Set(owner);
        manager->GetBridgedCallAppearances().Add(appearance);
    }

    // A held call on the line appearance of the owner.
    void AddCallOn(int32_t lineAppearanceId, const wchar_t* owner)
    {
        auto* call = new Control::CCallSession(manager.get(), manager.get(), L"sip:2009@corp.test", L"Carol",
                                               lineAppearanceId, owner, Control::CCallSession::kMediaAudio, false);
        call->SetState(CSessionState::Held);
        sessions.AddCallSession(call);
    }

    void LogIn()
    {
        Msg::CLoginStatusEvent status;
        status.registered = true;
        Deliver(status);
    }

    Msg::CCreateSessionRequest Call(const wchar_t* address)
    {
        auto request = Request<Msg::CCreateSessionRequest>();
        request.requestId = ++m_requestId;
        request.remoteAddress = address;
        return request;
    }

    // Delivers the request; the create responses sent since.
    std::vector<std::shared_ptr<Msg::CCreateSessionResponse>> Create(const Msg::CCreateSessionRequest& request)
    {
        TakeAll();
        Deliver(request);
        return Posted<Msg::CCreateSessionResponse>();
    }

    // The call session the last of the responses names.
    Control::CCallSession* Created(const std::vector<std::shared_ptr<Msg::CCreateSessionResponse>>& responses)
    {
        if (responses.empty() || responses.back()->statusCode != 0)
            return nullptr;
        return manager->GetCallSession(responses.back()->connectionId);
    }

    // The status of the last response; -1 for none.
    static int32_t Status(const std::vector<std::shared_ptr<Msg::CCreateSessionResponse>>& responses)
    {
        return responses.empty() ? -1 : static_cast<int32_t>(responses.back()->statusCode);
    }

    CFakeDialingRules rules;
    CFakeTelecommuterSession* telecommuter = nullptr; // owned by the manager

private:
    std::vector<int32_t> m_changed;
    unsigned m_requestId = 0;
};
