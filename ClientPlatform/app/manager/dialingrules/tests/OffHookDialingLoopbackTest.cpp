// End to end on loopback: alice's real session manager with the real digit
// collector and dialing rules, kamailio as the registrar and proxy, and
// baresip registered as the number the dialing rules make of the keys.
#include "manager/dialingrules/DialPlanManager.h"
#include "manager/dialingrules/DialingRulesMgr.h"
#include "manager/dialingrules/tests/DialTestSettings.h"
#include "manager/session/tests/SessionLoopbackFixture.h"
#include "message/AudioMessages.h"

#include <memory>

namespace {

namespace P = Config::Param;

class OffHookDialingLoopback : public SessionLoopbackFixture {
protected:
    // The keys dialed off hook, and what the US dial plan makes of them
    // (the outside-line code in front of a local number).
    static constexpr const wchar_t* kKeys = L"5551234";
    static constexpr const char* kDialed = "95551234";

    void DialOffHook()
    {
        Send(Msg::CCreateSessionRequest());
        ASSERT_NE(nullptr, Await<Msg::CSessionCreatedEvent>()) << "no off-hook session";
        for (const wchar_t* key = kKeys; *key; ++key) {
            Msg::CDigitReleasedEvent released;
            released.targetId = kLoopManagerId;
            released.digit = Control::CDialPlanManager::KEY_0 + (*key - L'0');
            GetMessageManager()->SendMessage(&released, 0);
        }
    }

    CDialTestSettings settings;
    std::unique_ptr<Control::CDialingRulesMgr> rules;
};

TEST_F(OffHookDialingLoopback, TheCollectedNumberIsCalledWithTheDialingRulesApplied)
{
    settings.SetUsDialPlan();
    // Seven keys make a number: complete at the last key.
    settings.Set(P::DialPlanInNonQprFormat, L"xxxxxxx");
    settings.Set(P::EnableRemovePSTNAccessPrefix, L"1");
    rules = std::make_unique<Control::CDialingRulesMgr>(settings.Config(), L"/nonexistent/dialingRules.xml");
    m_extendPorts = [this](Control::CSessionManagerPorts& ports) {
        ports.dialPlan = std::make_unique<Control::CDialPlanManager>(kLoopManagerId, settings.Config());
        ports.dialingRules = rules.get();
    };
    m_kamailio.AddSubscriber(kDialed, kDavePassword);
    std::string error;
    if (!StartPeers(error) || !StartDave(error, true, kDialed))
        QELTO_PEER_MISSING() << error;
    StartAlice();
    ASSERT_FALSE(HasFatalFailure());

    DialOffHook();
    ASSERT_FALSE(HasFatalFailure());
    // Only the number the rules made reaches baresip: kamailio routes the
    // request URI's user.
    const auto established = Await<Msg::CEstablishedEvent>();
    ASSERT_NE(nullptr, established) << PeerLogs();
    EXPECT_TRUE(DaveLogged("Call established")) << PeerLogs();
    bool reportedDialed = false;
    for (const auto& updated : Taken<Msg::CSessionUpdatedEvent>())
        reportedDialed = reportedDialed || updated->remoteAddress.Get() == Utils::CStringW(L"95551234");
    EXPECT_TRUE(reportedDialed) << "the session's address as dialed";

    Msg::CEndSessionRequest end;
    end.connectionId = established->connectionId;
    Send(end);
    EXPECT_TRUE(AwaitNoCalls());
}

} // namespace
