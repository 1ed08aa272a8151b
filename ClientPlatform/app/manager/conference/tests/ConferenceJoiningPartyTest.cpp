// A call session joining a server conference through its participant
// manager: the call transfers itself to the conference's participant URI,
// and the events of its line decide the join (its REFER's NOTIFYs and
// answer, a disconnect) or go on to the call; the manager's end ends the
// calls still joining or, keeping them, puts a transferring call on hold.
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

class ConferenceJoiningPartyTest : public CCallSessionFixture {
protected:
    // A manager of conference 4 at sip:room-1@conf.test.
    std::unique_ptr<Control::CConferenceParticipantManager> MakeManager(CParticipantReports& reports)
    {
        auto manager = std::make_unique<Control::CConferenceParticipantManager>(nullptr, &si, &reports);
        CConferenceResource resource;
        resource.participantConferenceURI = L"sip:room-1@conf.test";
        manager->SetConferenceInfo(resource, L"conf.test", L"sip:", 4, L"2001", L"sip:2001@conf.test", 0);
        return manager;
    }
};

TEST_F(ConferenceJoiningPartyTest, TheEventsOfTheJoiningCallDecideTheJoin)
{
    enum Kind { kNotify, kAnswer, kRemoteDisconnect };
    struct SEvent {
        Kind kind;
        int32_t status;
    };
    struct {
        const char* name;
        std::vector<SEvent> events;
        std::vector<std::string> reports; // "<id>" stands for the call's session id
        bool stillJoining;
    } const cases[] = {
        {"answer 202, NOTIFY 100 then 200", {{kAnswer, 202}, {kNotify, 100}, {kNotify, 200}}, {"joined 0 <id>"}, false},
        {"NOTIFY 486", {{kNotify, 486}}, {"joined 1 <id>"}, false},
        {"REFER refused 403", {{kAnswer, 403}}, {"joined 1 <id>"}, false},
        {"NOTIFY without a status", {{kNotify, -1}}, {}, true},
        {"the call hung up", {{kRemoteDisconnect, 0}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CParticipantReports reports;
        auto call = MakeIncoming();
        auto manager = MakeManager(reports);
        ASSERT_EQ(2, manager->JoinParticipantSession(call.get()));
        EXPECT_EQ(CSessionState::Transferring, call->GetStateId());
        for (const SEvent& e : c.events) {
            Msg::CSignalReferNotificationEvent notify;
            Msg::CSignalReferResponseEvent answer;
            Msg::CSignalRemoteDisconnectEvent hangUp;
            notify.responseCode = answer.responseCode = e.status;
            notify.lineNumber = answer.lineNumber = hangUp.lineNumber = kJoinTestLine;
            const Msg::CSignalLineEvent& event = e.kind == kNotify   ? static_cast<const Msg::CSignalLineEvent&>(notify)
                                                 : e.kind == kAnswer ? static_cast<const Msg::CSignalLineEvent&>(answer)
                                                                     : hangUp;
            EXPECT_TRUE(manager->OnSignalingEvent(event));
        }
        std::vector<std::string> expected;
        for (std::string report : c.reports)
            expected.push_back(report.replace(report.find("<id>"), 4, std::to_string(call->GetSessionId())));
        EXPECT_EQ(expected, reports.log.Events());
        EXPECT_EQ(c.stillJoining, manager->IsParticipantManagerSession(kJoinTestLine));
    }
}

TEST_F(ConferenceJoiningPartyTest, EndingKeepsATransferringCallOnHoldOrEndsIt)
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
