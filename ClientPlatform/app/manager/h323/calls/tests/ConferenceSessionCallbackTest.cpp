#include "manager/h323/calls/tests/StationCallFixture.h"

#include "message/ConferenceMessages.h"

#include <functional>

namespace {

using H323Control::CCallController;

CConference MirrorRecord(const wchar_t* name)
{
    CConference record;
    record.conferenceURI = L"sip:conf@bridge";
    if (name)
        record.conferenceName.Set(name);
    return record;
}

CConferenceParticipant MirrorParticipant(const wchar_t* conference)
{
    CConferenceParticipant participant;
    participant.conferenceBridgeId.Set(conference);
    participant.participantId.Set(L"p1");
    return participant;
}

class ConferenceSessionCallbackTest : public callstest::StationCallFixture {
protected:
    CCallController& Controller() { return m_control->Controller(); }
    // The mirror conference "Weekly": its slot, -1 when it was not created.
    int StartWeekly()
    {
        Controller().ConferenceStarted(MirrorRecord(L"Weekly"));
        auto created = m_bus.Await<Msg::CConferenceCreatedEvent>(1, kWait);
        return created ? created->conferenceId : -1;
    }
    bool IsConference(int index)
    {
        ZH_LOCK_SCOPE(m_stateLock);
        return Calls().IsConferenceCall(index);
    }
};

TEST_F(ConferenceSessionCallbackTest, AMirrorConferenceIsReportedFromItsStartToItsEnd)
{
    const int conference = StartWeekly();
    ASSERT_NE(-1, conference);
    auto created = m_bus.Await<Msg::CConferenceCreatedEvent>(1, kWait);
    EXPECT_EQ(Utils::CStringW(L"sip:conf@bridge"), created->conference.Get().conferenceURI);
    EXPECT_TRUE(IsConference(conference));

    CConference update = MirrorRecord(L"Weekly");
    update.conferenceParticipantCount.Set(3);
    Controller().ConferenceUpdated(update);
    Controller().ConferenceFailed(update);
    auto failed = m_bus.Await<Msg::CConferenceFailedEvent>(1, kWait);
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ(conference, failed->conferenceId);
    EXPECT_EQ(3, failed->conference.Get().conferenceParticipantCount.Get());

    Controller().ConferenceParticipantEntered(MirrorParticipant(L"Weekly"));
    auto entered = m_bus.Await<Msg::CConferenceParticipantEnteredEvent>(1, kWait);
    ASSERT_NE(nullptr, entered);
    ASSERT_EQ(1u, entered->participants.GetCount());
    EXPECT_EQ(Utils::CStringW(L"p1"), entered->participants.GetAt(0)->participantId.Get());
    EXPECT_EQ(-1, entered->conferenceId);
    Controller().ConferenceParticipantUpdated(MirrorParticipant(L"Weekly"));
    auto updated = m_bus.Await<Msg::CConferenceParticipantUpdatedEvent>(1, kWait);
    ASSERT_NE(nullptr, updated);
    EXPECT_EQ(Utils::CStringW(L"p1"), updated->participant.Get().participantId.Get());
    H323Control::CConferenceParticipantsExit exit;
    exit.conferenceName = L"Weekly";
    exit.bridgeId = L"bridge-7";
    exit.participantIds.Add(L"p1");
    exit.participantIds.Add(L"p2");
    Controller().ConferenceParticipantExited(exit);
    auto exited = m_bus.Await<Msg::CConferenceParticipantExitedEvent>(1, kWait);
    ASSERT_NE(nullptr, exited);
    EXPECT_EQ(Utils::CStringW(L"Weekly"), exited->bridgeConferenceId.Get());
    EXPECT_EQ(Utils::CStringW(L"bridge-7"), exited->conferenceBridgeId.Get());
    EXPECT_EQ(2u, exited->participantIds.GetCount());

    Controller().ConferenceResourceChanged(L"server", L"display", L"100", L"200", L"11", L"22", L"33");
    auto resource = m_bus.Await<Msg::CConferenceResourceChangeEvent>(1, kWait);
    ASSERT_NE(nullptr, resource);
    EXPECT_EQ(Utils::CStringW(L"server"), resource->serverName.Get());
    EXPECT_EQ(Utils::CStringW(L"200"), resource->secondaryBridgeNumber.Get());
    EXPECT_EQ(Utils::CStringW(L"33"), resource->pinCode.Get());

    Controller().ConferenceEnded(MirrorRecord(L"Weekly"));
    auto ended = m_bus.Await<Msg::CConferenceEndedEvent>(1, kWait);
    ASSERT_NE(nullptr, ended);
    EXPECT_EQ(conference, ended->conferenceId);
    EXPECT_FALSE(IsConference(conference));
    EXPECT_EQ((std::vector<std::string>{"Update Weekly", "destroyed " + std::to_string(conference)}),
              m_sessions.Calls());
}

// A report the controller gets while the mirror "Weekly" and a conference
// of the station's own (no name) exist.
struct SUnknownReport {
    const char* name;
    std::function<void(CCallController&)> report;
};

void PrintTo(const SUnknownReport& row, std::ostream* out)
{
    *out << row.name;
}

const SUnknownReport kUnknownReports[] = {
    {"updated", [](CCallController& c) { c.ConferenceUpdated(MirrorRecord(L"Other")); }},
    {"ended", [](CCallController& c) { c.ConferenceEnded(MirrorRecord(L"Other")); }},
    {"ended_without_a_name", [](CCallController& c) { c.ConferenceEnded(MirrorRecord(nullptr)); }},
    {"failed_without_a_name", [](CCallController& c) { c.ConferenceFailed(MirrorRecord(nullptr)); }},
    {"started_without_a_name", [](CCallController& c) { c.ConferenceStarted(MirrorRecord(nullptr)); }},
    {"participant_entered", [](CCallController& c) { c.ConferenceParticipantEntered(MirrorParticipant(L"Other")); }},
    {"participant_entered_without_a_name",
     [](CCallController& c) { c.ConferenceParticipantEntered(MirrorParticipant(L"")); }},
    {"participant_updated", [](CCallController& c) { c.ConferenceParticipantUpdated(MirrorParticipant(L"Other")); }},
    {"participant_exited",
     [](CCallController& c) {
         H323Control::CConferenceParticipantsExit exit;
         exit.conferenceName = L"Other";
         exit.participantIds.Add(L"p1");
         c.ConferenceParticipantExited(exit);
     }},
};

class UnknownConferenceReportTest : public ConferenceSessionCallbackTest,
                                    public ::testing::WithParamInterface<SUnknownReport> {};

TEST_P(UnknownConferenceReportTest, SendsNothingAndLeavesTheConferencesAlone)
{
    const int mirror = StartWeekly();
    ASSERT_NE(-1, mirror);
    int own = -1;
    {
        ZH_LOCK_SCOPE(m_stateLock);
        own = Calls().CreateConference()->m_nCallIndex;
    }
    m_bus.Clear();
    GetParam().report(Controller());
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CBaseMessage>(1, kNoMore));
    EXPECT_TRUE(IsConference(mirror));
    EXPECT_TRUE(IsConference(own));
    EXPECT_TRUE(m_sessions.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, UnknownConferenceReportTest, ::testing::ValuesIn(kUnknownReports),
                         [](const ::testing::TestParamInfo<SUnknownReport>& info) { return info.param.name; });

} // namespace
