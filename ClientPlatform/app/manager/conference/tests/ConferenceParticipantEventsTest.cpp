// The signal events of a participant manager's lines, matched in its four
// steps: a call session joining the conference (it transfers itself to the
// conference's participant URI), a dial-out REFER, a drop REFER, and a line
// of nobody's. The REFERs' answers and NOTIFYs, and a hang-up, decide each
// once. The manager's end ends the calls still joining or, keeping them,
// puts a transferring call on hold.
#include "manager/conference/ConferenceParticipantManager.h"
#include "manager/conference/tests/RecordingParticipantReports.h"
#include "manager/session/tests/CallSessionFixture.h"

#include "message/SignalLineEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kJoinTestLine = 9; // the incoming call's line
constexpr int32_t kDialOutTestLine = 70;
constexpr int32_t kDropTestLine = 71;

class ConferenceParticipantEventsTest : public CCallSessionFixture {
protected:
    // A manager of conference 4 at sip:room-1@conf.test, its roster 2001.
    std::unique_ptr<Control::CConferenceParticipantManager> MakeManager(CParticipantReports& reports)
    {
        auto manager = std::make_unique<Control::CConferenceParticipantManager>(nullptr, &si, &reports);
        CConferenceResource resource;
        resource.participantConferenceURI = L"sip:room-1@conf.test";
        manager->SetConferenceInfo(resource, L"conf.test", L"sip:", 4, L"1000", L"sip:1000@conf.test", 0);
        Utils::CArray<CConferenceParticipant> roster;
        CConferenceParticipant member;
        member.participantId.Set(L"2001");
        member.participantAddress.Set(L"sip:2001@conf.test");
        roster.Add(member);
        manager->SetParticipantList(roster);
        return manager;
    }
};

// Each row: the incoming call joining on line 9, a dial-out of 3001 on line
// 70 and a drop of 2001 on line 71 under way, then the row's events on its
// line; what they report ("<id>": the call's session id), whether the last
// was consumed and whether the line is still the manager's.
TEST_F(ConferenceParticipantEventsTest, SignalEventsAreMatchedToJoinsDialOutsAndDrops)
{
    enum Kind { kNotify, kAnswer, kRemoteDisconnect };
    struct SEvent {
        Kind kind;
        int32_t status;
    };
    struct {
        const char* name;
        int32_t line;
        std::vector<SEvent> events;
        std::vector<std::string> reports;
        bool lastConsumed;
        bool stillPending;
    } const cases[] = {
        {"join: 202, NOTIFY 100, 200",
         kJoinTestLine,
         {{kAnswer, 202}, {kNotify, 100}, {kNotify, 200}},
         {"joined 0 <id>"},
         true,
         false},
        {"join: NOTIFY 486", kJoinTestLine, {{kNotify, 486}}, {"joined 1 <id>"}, true, false},
        {"join: refused 403", kJoinTestLine, {{kAnswer, 403}}, {"joined 1 <id>"}, true, false},
        {"join: NOTIFY without a status waits", kJoinTestLine, {{kNotify, -1}}, {}, true, true},
        {"join: the call hung up", kJoinTestLine, {{kRemoteDisconnect, 0}}, {}, true, false},
        {"dial-out: 202, NOTIFY 100, 180, 200",
         kDialOutTestLine,
         {{kAnswer, 202}, {kNotify, 100}, {kNotify, 180}, {kNotify, 200}},
         {"added 0 3001"},
         true,
         false},
        {"dial-out: 202, NOTIFY 486",
         kDialOutTestLine,
         {{kAnswer, 202}, {kNotify, 486}},
         {"added 1 3001"},
         true,
         false},
        {"dial-out: refused 403", kDialOutTestLine, {{kAnswer, 403}}, {"added 1 3001"}, true, false},
        {"dial-out: NOTIFY without a status waits", kDialOutTestLine, {{kNotify, -1}}, {}, true, true},
        {"drop: 202", kDropTestLine, {{kAnswer, 202}}, {"dropped 0 2001"}, true, false},
        {"drop: 202, its NOTIFY then matches nothing",
         kDropTestLine,
         {{kAnswer, 202}, {kNotify, 200}},
         {"dropped 0 2001"},
         false,
         false},
        {"drop: 403", kDropTestLine, {{kAnswer, 403}}, {"dropped 1 2001"}, true, false},
        {"drop: a NOTIFY is ignored", kDropTestLine, {{kNotify, 200}}, {}, true, true},
        {"a line of nobody's", 5, {{kAnswer, 200}}, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParticipantReports reports;
        auto call = MakeIncoming();
        auto manager = MakeManager(reports);
        ASSERT_EQ(2, manager->JoinParticipantSession(call.get()));
        EXPECT_EQ(CSessionState::Transferring, call->GetStateId());
        si.nextLine = kDialOutTestLine;
        CConferenceParticipant added;
        added.participantId.Set(L"3001");
        ASSERT_EQ(2, manager->AddParticipant(added));
        si.nextLine = kDropTestLine;
        ASSERT_EQ(2, manager->DropParticipant(L"2001"));
        bool consumed = false;
        for (const SEvent& e : c.events) {
            Msg::CSignalReferNotificationEvent notify;
            Msg::CSignalReferResponseEvent answer;
            Msg::CSignalRemoteDisconnectEvent hangUp;
            notify.responseCode = answer.responseCode = e.status;
            notify.lineNumber = answer.lineNumber = hangUp.lineNumber = c.line;
            const Msg::CSignalLineEvent& event = e.kind == kNotify   ? static_cast<const Msg::CSignalLineEvent&>(notify)
                                                 : e.kind == kAnswer ? static_cast<const Msg::CSignalLineEvent&>(answer)
                                                                     : hangUp;
            consumed = manager->OnSignalingEvent(event);
        }
        std::vector<std::string> expected;
        for (std::string report : c.reports) {
            const size_t id = report.find("<id>");
            expected.push_back(id == std::string::npos ? report
                                                       : report.replace(id, 4, std::to_string(call->GetSessionId())));
        }
        EXPECT_EQ(expected, reports.log.Events());
        EXPECT_EQ(c.lastConsumed, consumed);
        EXPECT_EQ(c.stillPending, manager->IsParticipantManagerSession(c.line));
    }
}

TEST_F(ConferenceParticipantEventsTest, EndingKeepsATransferringCallOnHoldOrEndsIt)
{
    CParticipantReports reports;
    auto kept = MakeIncoming();
    auto manager = MakeManager(reports);
    ASSERT_EQ(2, manager->JoinParticipantSession(kept.get()));
    EXPECT_TRUE(manager->End(true));
    EXPECT_EQ(CSessionState::Held, kept->GetStateId());
    EXPECT_FALSE(manager->IsParticipantManagerSession(kJoinTestLine));
    EXPECT_EQ(1, manager->JoinParticipantSession(nullptr));
}

} // namespace
