/*
 * Drives the session manager through an off-hook session, one opened by a create request with an
 * empty address, and checks what becomes of it when digits, an empty string or the time-out
 * arrive. The fixture opens the session in SetUp and drops the tones and messages this caused, so
 * a test reads just the results of its own step. Table tests rebuild that start per row with
 * Restart and then StartOffHook, change settings next and trigger the manager last.
 */
#include "manager/session/tests/OutgoingFixture.h"

#include <algorithm>

namespace {

class OffHookDialingTest : public OutgoingFixture {
protected:
    void SetUp() override
    {
        OutgoingFixture::SetUp();
        Set(Config::Param::EmergencyNumber, L"911");
        StartOffHook();
    }

    // A fresh off-hook session collecting digits on call appearance 1.
    void StartOffHook()
    {
        // The appearances belong to the manager, so after a Restart they have to be added again
        // before a session is created.
        AddLocalAppearances({1});
        offHook = Created(Create(Call(L"")));
        ASSERT_NE(offHook, nullptr);
        ASSERT_EQ(manager->GetOffHookDialedSession(), offHook);
        // Opening the session may already have played a tone and posted events; Played and
        // EndedWith must not find those.
        media.tones.clear();
        TakeAll();
    }

    bool Played(int32_t toneKind) const
    {
        return std::any_of(media.tones.begin(), media.tones.end(),
                           [toneKind](const auto& tone) { return tone.kind == toneKind; });
    }
    bool EndedWith(const wchar_t* cause)
    {
        const auto ended = Posted<Msg::CSessionEndedEvent>();
        return std::any_of(ended.begin(), ended.end(), [cause](const auto& event) { return event->cause == cause; });
    }

    // May be stale once the session has ended, so tests keep its id and look the session up by
    // that.
    Control::CCallSession* offHook = nullptr;
};

TEST_F(OffHookDialingTest, ANonEmergencyNumberIsRefusedWhileLockedOrUnregistered)
{
    struct SCase {
        const char* name;
        const wchar_t* locked;
        int32_t registration;
        const wchar_t* number;
        bool refused;
    };
    // States 5 and 6 both let a number through, 0 does not. With the lock at 1, 2002 is refused
    // and 911 passes, because SetUp made 911 the emergency number.
    const SCase cases[] = {
        {"locked", L"1", 5, L"2002", true},
        {"unregistered", L"0", 0, L"2002", true},
        {"emergency while locked", L"1", 5, L"911", false},
        {"emergency while unregistered", L"0", 0, L"911", false},
        {"registered inactive", L"0", 6, L"2002", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartOffHook();
        Set(Config::Param::PhoneLockState, c.locked);
        regState = c.registration;
        // StartOffHook leaves the recorded waits alone, so they are emptied here for the exact
        // comparison below.
        sleeper.waits.clear();
        const int32_t id = offHook->GetSessionId();

        manager->DigitsDialed(c.number);
        EXPECT_EQ(manager->GetOffHookDialedSession(), nullptr);
        EXPECT_EQ(Played(Control::CCallSession::kToneReorder), c.refused);
        // A refusal waits exactly once, for 2500; in the other rows the waits need only differ
        // from that list.
        EXPECT_EQ(sleeper.waits == std::vector<int32_t>{2500}, c.refused);
        EXPECT_EQ(EndedWith(L"Non-emergency number is entered"), c.refused);
        EXPECT_EQ(Posted<Msg::CSessionUpdatedEvent>().empty(), c.refused);
        Control::CCallSession* call = manager->GetCallSession(id);
        EXPECT_EQ(call == nullptr, c.refused) << "a refused session is ended";
        if (call) {
            EXPECT_EQ(call->GetDestinationURL(), Utils::CStringW(c.number) + L"@corp.test");
        }
    }
}

TEST_F(OffHookDialingTest, AnEmptyDialStringEndsTheSession)
{
    const int32_t id = offHook->GetSessionId();
    manager->DigitsDialed(L"");
    EXPECT_TRUE(EndedWith(L"ended locally due to error"));
    EXPECT_EQ(manager->GetCallSession(id), nullptr);
    EXPECT_EQ(manager->GetOffHookDialedSession(), nullptr);
}

TEST_F(OffHookDialingTest, NoDigitBeforeTheTimeOutFailsTheSessionOrEndsItWhenUnregistered)
{
    struct SCase {
        const char* name;
        int32_t registration;
        bool telecommuterMode;
        bool reorder;
        bool ended;
    };
    // A registered session stays listed as failed, with the reorder tone unless in telecommuter
    // mode; an unregistered one is ended without that tone.
    const SCase cases[] = {
        {"registered", 5, false, true, false},
        {"telecommuter", 5, true, false, false},
        {"unregistered", 0, false, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartOffHook();
        if (c.telecommuterMode)
            Set(Config::Param::LoginMode, L"3");
        regState = c.registration;
        const int32_t id = offHook->GetSessionId();

        manager->DialToneTimedout();
        EXPECT_EQ(manager->GetOffHookDialedSession(), nullptr);
        EXPECT_EQ(Played(Control::CCallSession::kToneReorder), c.reorder);
        Control::CCallSession* call = manager->GetCallSession(id);
        if (c.ended) {
            EXPECT_EQ(call, nullptr);
            EXPECT_TRUE(EndedWith(L""));
        } else {
            ASSERT_NE(call, nullptr) << "the failed-session clean-up removes it later";
            EXPECT_EQ(call->GetStateId(), CSessionState::Failed);
        }
    }
}

TEST_F(OffHookDialingTest, TheAccessPrefixIsRemovedExceptFromTheMessagingAndVoicemailNumbers)
{
    struct SCase {
        const char* name;
        int32_t keptNumberSetting; // the setting that holds the dialed number, or -1
        const wchar_t* destination;
    };
    const SCase cases[] = {
        {"another number", -1, L"555@corp.test"},
        {"messaging number", Config::Param::MessagingAppPhoneNumber, L"9555@corp.test"},
        {"voicemail number", Config::Param::PSTNVoicemailNumber, L"9555@corp.test"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartOffHook();
        Set(Config::Param::EnableRemovePSTNAccessPrefix, L"1");
        // Settings survive Restart. Without these two resets the messaging number of the second
        // row would still be 9555 in the third and could keep the prefix in place of the voicemail
        // number.
        Set(Config::Param::MessagingAppPhoneNumber, L"");
        Set(Config::Param::PSTNVoicemailNumber, L"");
        if (c.keptNumberSetting >= 0)
            Set(c.keptNumberSetting, L"9555");
        rules.rules[L"9555@corp.test"] = L"555@corp.test";

        manager->DigitsDialed(L"9555");
        EXPECT_EQ(offHook->GetDestinationURL(), c.destination);
        EXPECT_EQ(manager->GetLastDialedNumber(), c.destination);
        const auto updated = Posted<Msg::CSessionUpdatedEvent>();
        ASSERT_EQ(updated.size(), 1u);
        EXPECT_EQ(updated[0]->remoteAddress.Get(), c.keptNumberSetting >= 0 ? L"9555" : L"555");
    }
}

TEST_F(OffHookDialingTest, AnEmergencyNumberInTheQeltoEnvironmentIsDialedOnAFreshCall)
{
    manager->OnFeatureSetDiscovered(true);
    const int32_t offHookId = offHook->GetSessionId();
    manager->DigitsDialed(L"911");

    EXPECT_EQ(manager->GetCallSession(offHookId), nullptr) << "the off-hook session is ended";
    ASSERT_EQ(sessions.GetCallSessionCount(), 1u);
    auto* fresh = dynamic_cast<Control::CCallSession*>(sessions.GetCallSessions()[0]);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetSessionId(), offHookId);
    EXPECT_TRUE(fresh->IsEmergencyCall());
    EXPECT_EQ(fresh->GetDestinationURL(), L"911@corp.test");
    // StartOffHook dropped the created event of the off-hook session, so the last one found here
    // has to come from the fresh call.
    const auto created = Posted<Msg::CSessionCreatedEvent>();
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.back()->connectionId, fresh->GetSessionId());
    EXPECT_TRUE(created.back()->emergencyCall);
}

} // namespace
