// The call and conference records: the remote party number, the conference
// test, copies, and the participant bookkeeping of a conference (its calls
// and its roster).
#include "agent/ui/base/UiRecords.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

class SessionRecordsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
    }
};

SessionDetails Participant(int session, int conference = -1, bool inConference = false)
{
    SessionDetails details(session, 1);
    details.conferenceId = conference;
    details.inConference = inConference;
    return details;
}

std::vector<int> Sessions(const ConferenceSessionDetails& conference)
{
    std::vector<int> ids;
    for (const SessionDetails& participant : conference.participants)
        ids.push_back(participant.callId);
    return ids;
}

TEST_F(SessionRecordsTest, RemotePartyNumber)
{
    struct Case {
        const char* remote;
        const char* first;
        const char* number;
    };
    const Case cases[] = {
        {"4711@pbx.example.org", "999@other", "4711"},
        {"4711", "", "4711"},
        {"", "999@other.host", "999"},
        {"10.0.0.7@host", "555@x", "555"},
        {"a.b", "", ""},
        {"", "", ""},
        {"@host", "77", "77"},
    };
    for (const Case& c : cases) {
        SessionDetails details(3, 1);
        details.remoteAddress = c.remote;
        details.firstRemoteAddress = c.first;
        EXPECT_EQ(details.getRemotePartyNumber().toStdString(), c.number) << c.remote << " / " << c.first;
    }
}

TEST_F(SessionRecordsTest, ARecordForNoCall)
{
    const SessionDetails none(-1, -1);
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.isConference());
    EXPECT_EQ(none.callState, kCallStateIdle);
    EXPECT_EQ(none.requestId, -1);
    EXPECT_EQ(none.presence.availability, -1);
    const SessionDetails call(5, 2);
    EXPECT_TRUE(call.isValid());
    EXPECT_EQ(call.getSessionId(), 5);
    EXPECT_EQ(call.lineId, 2);
}

TEST_F(SessionRecordsTest, ConferenceCallByNameOrCapitalWord)
{
    SessionDetails details(3, 1);
    details.remoteName = "conference room";
    EXPECT_FALSE(details.isConferenceCall());
    details.remoteName = "CONFERENCE 12";
    EXPECT_TRUE(details.isConferenceCall());
    details.remoteName = "Bob";
    details.conferenceName = "Weekly";
    EXPECT_TRUE(details.isConferenceCall());
}

TEST_F(SessionRecordsTest, ACopyIsIndependent)
{
    SessionDetails first(3, 1);
    first.workCodes.append(L"11");
    first.tramelLabels.append("Open");
    first.presence.note = "away";
    SessionDetails copy = first;
    copy.workCodes[0] = L"22";
    copy.tramelLabels.append("Close");
    copy.presence.note = "back";
    ASSERT_EQ(first.workCodes.size(), 1);
    EXPECT_EQ(first.workCodes[0], Utils::CStringW(L"11"));
    EXPECT_EQ(first.tramelLabels, QStringList{"Open"});
    EXPECT_EQ(first.presence.note, "away");
}

TEST_F(SessionRecordsTest, SecondParticipantGoesFirstInSipOrWhenAlreadyInAConference)
{
    struct Case {
        int signaling;
        SessionDetails second;
        std::vector<int> order;
    };
    const Case cases[] = {
        {2, Participant(6), {6, 5}},           {1, Participant(6), {5, 6}},
        {1, Participant(6, 4, true), {6, 5}},  {1, Participant(6, 4, false), {5, 6}},
        {1, Participant(6, -1, true), {5, 6}},
    };
    for (const Case& c : cases) {
        TestConfig::ScopedParameter signaling(1, c.signaling);
        ConferenceSessionDetails conference(4);
        conference.addParticipant(Participant(5));
        conference.addParticipant(c.second);
        EXPECT_EQ(Sessions(conference), c.order) << c.signaling << " " << c.second.conferenceId;
        EXPECT_EQ(conference.partyCount, 1);
        EXPECT_TRUE(conference.canDropLast);
    }
    // Only the second participant may go first.
    TestConfig::ScopedParameter signaling(1, 2);
    ConferenceSessionDetails conference(4);
    for (int session : {5, 6, 7})
        conference.addParticipant(Participant(session));
    EXPECT_EQ(Sessions(conference), (std::vector<int>{6, 5, 7}));
    EXPECT_EQ(conference.partyCount, 2);
}

TEST_F(SessionRecordsTest, RemovingParticipants)
{
    ConferenceSessionDetails conference(4);
    for (int session : {5, 6, 7})
        conference.participants.append(Participant(session));
    conference.partyCount = 3;
    conference.dropPending = true;
    conference.canDropLast = true;

    conference.removeParticipant(6);
    EXPECT_EQ(Sessions(conference), (std::vector<int>{5, 7}));
    EXPECT_FALSE(conference.canDropLast);
    EXPECT_EQ(conference.partyCount, 3);
    EXPECT_TRUE(conference.dropPending);

    conference.canDropLast = true;
    conference.removeParticipant(-1);
    EXPECT_EQ(Sessions(conference), (std::vector<int>{5}));
    EXPECT_FALSE(conference.canDropLast);
    EXPECT_EQ(conference.partyCount, 1);
    EXPECT_FALSE(conference.dropPending);

    conference.dropPending = true;
    conference.partyCount = 9;
    conference.removeParticipant(42);
    EXPECT_EQ(Sessions(conference), (std::vector<int>{5}));
    EXPECT_EQ(conference.partyCount, 1);
    EXPECT_FALSE(conference.dropPending);

    conference.removeParticipant(-1);
    conference.removeParticipant(-1);
    EXPECT_TRUE(conference.participants.isEmpty());
    EXPECT_EQ(conference.partyCount, 0);
}

// A roster party of the call moved in under the same number changes that
// participant; others are added last and removed by number.
TEST_F(SessionRecordsTest, RosterPartiesByNumber)
{
    ConferenceSessionDetails conference(4);
    SessionDetails call = Participant(21);
    call.remoteAddress = "3001@127.0.0.2";
    call.displayName = "Carol";
    conference.participants.append(call);
    const auto party = [](const char* number, const char* name, bool muted) {
        SessionDetails details;
        details.remoteAddress = number;
        details.displayName = name;
        details.muted = muted;
        return details;
    };

    conference.enterRosterParticipant(party("3001", "", true));
    conference.enterRosterParticipant(party("3005", "Gus", false));
    conference.enterRosterParticipant(party("3005", "Gus Grey", true));
    ASSERT_EQ(Sessions(conference), (std::vector<int>{21, -1}));
    EXPECT_EQ(conference.participants[0].displayName, "Carol");
    EXPECT_TRUE(conference.participants[0].muted);
    EXPECT_EQ(conference.participants[1].displayName, "Gus Grey");
    EXPECT_TRUE(conference.participants[1].muted);
    EXPECT_FALSE(conference.canDropLast);

    conference.canDropLast = true;
    conference.exitRosterParticipant("3999");
    EXPECT_TRUE(conference.canDropLast);
    conference.exitRosterParticipant("3001");
    EXPECT_EQ(Sessions(conference), (std::vector<int>{-1}));
    EXPECT_FALSE(conference.canDropLast);
    conference.exitRosterParticipant("3005");
    EXPECT_TRUE(conference.participants.isEmpty());
}

TEST_F(SessionRecordsTest, PartyCount)
{
    struct Case {
        int count;
        bool dropPending;
        size_t participantsLeft;
        bool known;
        int partyCount;
    };
    const Case cases[] = {
        {2, false, 0, false, 2}, {2, true, 3, true, 2},  {0, false, 3, true, 3},
        {-1, false, 3, true, 3}, {3, false, 3, true, 3}, {4, false, 3, true, 4},
    };
    for (const Case& c : cases) {
        ConferenceSessionDetails conference(4);
        for (int session : {5, 6, 7})
            conference.participants.append(Participant(session));
        conference.partyCount = 3;
        conference.dropPending = c.dropPending;
        conference.setPartyCount(c.count);
        EXPECT_EQ(size_t(conference.participants.size()), c.participantsLeft) << c.count << " " << c.dropPending;
        EXPECT_EQ(conference.participantsKnown, c.known) << c.count << " " << c.dropPending;
        EXPECT_EQ(conference.partyCount, c.partyCount) << c.count << " " << c.dropPending;
    }
}

TEST_F(SessionRecordsTest, ConferenceDefaults)
{
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    const ConferenceSessionDetails conference(4);
    EXPECT_EQ(conference.conferenceId, 4);
    EXPECT_EQ(conference.conferenceSession, -1);
    EXPECT_TRUE(conference.participantsKnown);
    EXPECT_FALSE(conference.canDropLast);
    EXPECT_GE(conference.createdTime, before);
    EXPECT_LE(conference.createdTime, before + 5);
}

} // namespace
