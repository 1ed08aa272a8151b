#include "manager/h323/calls/CallControllerObserver.h"
#include "manager/h323/calls/CallEvents.h"
#include "manager/h323/calls/H323CallMgr.h"
#include "manager/h323/calls/tests/FakeStation.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace H323Control;

// The events the table asks for, as short texts ("held 3").
class CEventLog : public ICallEvents {
public:
    void GenerateSessionUpdatedEvent(int call, int conference, bool always) override
    {
        Note("updated " + std::to_string(call) + (always ? " always" : "") + (conference != -1 ? " conf" : ""));
    }
    void GenerateEstablishedEvent(int call, int, const Utils::CStringW&) override
    {
        Note("established " + std::to_string(call));
    }
    void GenerateHeldEvent(int call) override { Note("held " + std::to_string(call)); }
    void GenerateConferenceHeldEvent(int conference) override { Note("conference held " + std::to_string(conference)); }
    void GenerateUnheldEvent(int call) override { Note("unheld " + std::to_string(call)); }
    void GenerateConferenceResumedEvent(int conference) override
    {
        Note("conference resumed " + std::to_string(conference));
    }
    void GenerateSessionEndedEvent(int call, const Utils::CStringW&) override { Note("ended " + std::to_string(call)); }
    void GenerateConferenceEndedEvent(int conference) override
    {
        Note("conference ended " + std::to_string(conference));
    }
    void Note(const std::string& event) { events.push_back(event); }

    std::vector<std::string> events;
};

// Counts the removed calls, as the signal manager hears of them.
class CRemovals : public ICallControllerObserver {
public:
    void NotifyActiveCall(int) override {}
    void NotifyCallStateChange(int, int) override {}
    void NotifyCallRemoved(int call) override { removed.push_back(call); }
    void NotifyCreatedConferenceCall(int, const Utils::CArray<int>&) override {}
    void NotifyConfToRegularCall(int, int) override {}
    std::vector<int> removed;
};

class CallTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_table.SetCallController(&m_events);
        m_table.SetStation(&m_station);
        for (int button = 10; button < 20; ++button)
            m_station.SetButton(button, callstest::kCallAppearance);
    }
    void TearDown() override { m_table.RemoveAllCalls(); }

    // A call on the button in the state, with the events of getting there dropped.
    int CallInState(int button, int state)
    {
        const int call = m_table.CreateCall(button)->m_nCallIndex;
        m_table.SetCallState(call, state);
        m_events.events.clear();
        return call;
    }

    callstest::CFakeStation m_station;
    CEventLog m_events;
    CH323CallMgr m_table;
};

TEST_F(CallTableTest, SlotsRoundRobinFromOneAndWrapAfter149)
{
    CH323Call* first = m_table.CreateCall(10);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->m_nCallIndex);
    EXPECT_EQ(eCALLSTATE_NEW, first->m_eCallState);
    EXPECT_EQ(1, m_station.GetButtonCall(10));
    for (int slot = 2; slot < kMaxCalls; ++slot) {
        CH323Call* call = m_table.CreateCall(11);
        ASSERT_NE(nullptr, call);
        EXPECT_EQ(slot, call->m_nCallIndex);
        m_table.RemoveCall(slot);
    }
    m_table.RemoveCall(1);
    EXPECT_EQ(1, m_table.CreateCall(12)->m_nCallIndex);
}

TEST_F(CallTableTest, AFreeSlotBehindThreeTakenOnesIsFoundAndOnlyAFullTableFails)
{
    for (int slot = 1; slot < kMaxCalls; ++slot)
        ASSERT_EQ(slot, m_table.CreateCall(10)->m_nCallIndex);
    // From the cursor at 149, slots 1, 2 and 3 are taken and 4 is free.
    m_table.RemoveCall(4);
    CH323Call* found = m_table.CreateCall(11);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(4, found->m_nCallIndex);

    LogCapture log;
    EXPECT_EQ(nullptr, m_table.CreateCall(10));
    EXPECT_TRUE(log.Contains("CH323CallMgr::CreateCall: call table exhausted"));
    EXPECT_EQ(nullptr, m_table.CreateConference());
}

TEST_F(CallTableTest, StateChangesGiveTheirEvents)
{
    struct SCase {
        int from;
        int to;
        std::vector<std::string> events;
    };
    const std::vector<SCase> cases = {
        {eCALLSTATE_HELD, eCALLSTATE_CONNECTED, {"unheld 1", "established 1", "updated 1"}},
        {eCALLSTATE_DIALING, eCALLSTATE_CONNECTED, {"established 1", "updated 1"}},
        {eCALLSTATE_CONNECTED, eCALLSTATE_HELD, {"held 1", "updated 1"}},
        {eCALLSTATE_CONNECTED, eCALLSTATE_SOFT_HELD, {"held 1", "updated 1"}},
        {eCALLSTATE_CONNECTED, eCALLSTATE_IDLE, {"ended 1"}},
        {eCALLSTATE_NEW, eCALLSTATE_ALERTING_BRIDGED, {"updated 1", "updated 1"}},
        {eCALLSTATE_HELD, eCALLSTATE_CONNECTED_INACTIVE, {"unheld 1", "updated 1 always", "updated 1"}},
        {eCALLSTATE_CONNECTED, eCALLSTATE_CONNECTED_INACTIVE, {"updated 1 always", "updated 1"}},
        {eCALLSTATE_NEW, eCALLSTATE_ALERTING, {"updated 1"}},
        {eCALLSTATE_CONNECTED, eCALLSTATE_CONNECTED, {}},
    };
    for (const SCase& c : cases) {
        const int call = CallInState(10, c.from);
        m_table.SetCallState(call, c.to);
        EXPECT_EQ(c.events, m_events.events) << c.from << " -> " << c.to;
        EXPECT_EQ(c.from, m_table.GetPrevCallState(call));
        m_table.RemoveAllCalls();
    }
}

TEST_F(CallTableTest, TheActiveCallFollowsDialingAndConnected)
{
    const int call = CallInState(10, eCALLSTATE_NEW);
    EXPECT_EQ(-1, m_table.GetActiveCall());
    m_table.SetCallState(call, eCALLSTATE_DIALING);
    EXPECT_EQ(call, m_table.GetActiveCall());
    m_table.SetCallState(call, eCALLSTATE_HELD);
    EXPECT_EQ(-1, m_table.GetActiveCall());
}

TEST_F(CallTableTest, AConferenceAndTheCallUnderItMoveTogether)
{
    const int call = CallInState(10, eCALLSTATE_CONNECTED);
    const int conference = m_table.CreateConference()->m_nCallIndex;
    ASSERT_TRUE(m_table.AddPartyToConference(conference, call));
    EXPECT_EQ(conference, m_station.GetButtonCall(10));
    EXPECT_EQ(call, m_table.GetRelatedCall(conference));
    EXPECT_EQ(conference, m_table.GetRelatedConfCall(call));
    EXPECT_EQ(eCALLSTATE_CONNECTED, m_table.GetCallState(conference));
    m_events.events.clear();

    // Held on the call: held events for the conference alone.
    m_table.SetCallState(call, eCALLSTATE_HELD);
    EXPECT_EQ(eCALLSTATE_HELD, m_table.GetCallState(conference));
    const std::vector<std::string> held = {"conference held " + std::to_string(conference),
                                           "updated " + std::to_string(conference)};
    EXPECT_EQ(held, m_events.events);

    m_events.events.clear();
    m_table.SetCallState(conference, eCALLSTATE_CONNECTED);
    EXPECT_EQ(eCALLSTATE_CONNECTED, m_table.GetCallState(call));
    EXPECT_EQ("conference resumed " + std::to_string(conference), m_events.events.at(0));
}

TEST_F(CallTableTest, RemovingAConferenceEndsTheCallUnderIt)
{
    CRemovals removals;
    m_table.SetObserver(&removals);
    // As the controller's conference-ended handling does.
    struct SEndingEvents : CEventLog {
        CH323CallMgr* table = nullptr;
        void GenerateConferenceEndedEvent(int conference) override
        {
            CEventLog::GenerateConferenceEndedEvent(conference);
            table->SetConferenceCallButton(conference, -1);
            table->SetRelatedCall(conference, -1);
            table->RemoveCall(conference);
        }
    } events;
    events.table = &m_table;
    m_table.SetCallController(&events);
    const int before = static_cast<int>(CH323CallMgr::GetNumCalls());
    const int call = m_table.CreateCall(10)->m_nCallIndex;
    m_table.SetCallState(call, eCALLSTATE_CONNECTED);
    const int conference = m_table.CreateConference()->m_nCallIndex;
    m_table.AddPartyToConference(conference, call);
    m_table.SetCallState(conference, eCALLSTATE_CONNECTED);
    events.events.clear();

    EXPECT_TRUE(m_table.RemoveCall(conference));
    const std::vector<std::string> expected = {"ended " + std::to_string(call),
                                               "conference ended " + std::to_string(conference)};
    EXPECT_EQ(expected, events.events);
    // Each slot freed once.
    EXPECT_EQ((std::vector<int>{call, conference}), removals.removed);
    EXPECT_EQ(before, static_cast<int>(CH323CallMgr::GetNumCalls()));
    EXPECT_EQ(eCALLSTATE_FREE, m_table.GetCallState(call));
    EXPECT_EQ(eCALLSTATE_FREE, m_table.GetCallState(conference));
    EXPECT_EQ(-1, m_station.GetButtonCall(10));
    EXPECT_EQ(-1, m_table.GetActiveCall());
    EXPECT_TRUE(m_table.RemoveCall(conference));
    m_table.SetCallController(&m_events);
    m_table.SetObserver(nullptr);
}

TEST_F(CallTableTest, LookupsOfMissingThingsGiveTheNeutralValue)
{
    CH323Call* none = m_table.FindConferenceByName(L"sales");
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(-1, none->m_nCallIndex);
    LogCapture log;
    EXPECT_EQ(eCALLSTATE_FREE, m_table.GetCallState(150));
    EXPECT_TRUE(log.Contains("H323CallMgr:GetCallState nCallInidex 150 out of range"));
    EXPECT_EQ(nullptr, m_table.GetCall(-1));
    EXPECT_EQ(0, m_table.GetNumPartiesInConf(3));
    EXPECT_FALSE(m_table.AddPartyToConference(2, 150));
}

TEST_F(CallTableTest, DialledDigitsExtendTheButtonsNumber)
{
    const int call = CallInState(10, eCALLSTATE_DIALING);
    m_station.Button(10).number = L" ";
    m_table.SetCallDialedDigits(call, L"12");
    m_table.SetCallDialedDigits(call, L"3");
    EXPECT_EQ(Utils::CStringW(L"123"), m_table.GetCallNumber(call));
    EXPECT_EQ(3, m_table.GetCall(call)->m_nDigitsSent);
}

} // namespace

namespace {

class CChannel : public ICallChannelState {
public:
    bool HasTTSSocket() const override { return tts; }
    bool IsTTSMode() const override { return tts; }
    int GetCallSignallingState() const override { return 3; }
    void SetLastCallWasConference() override { ++marked; }
    void InitiateARQRequest() override {}
    bool tts = false;
    int marked = 0;
};

TEST_F(CallTableTest, RemovingTheActiveConferenceTellsTheRegistrationUnlessTTSKeepsTheChannel)
{
    CChannel channel;
    m_table.SetChannelState(&channel);
    for (bool tts : {false, true}) {
        channel.tts = tts;
        const int call = CallInState(10, eCALLSTATE_CONNECTED);
        const int conference = m_table.CreateConference()->m_nCallIndex;
        m_table.AddPartyToConference(conference, call);
        m_table.SetActiveCall(conference);
        m_table.RemoveCall(conference);
        EXPECT_EQ(1, channel.marked) << tts;
        m_table.RemoveAllCalls();
    }
}

} // namespace
