// The local conference on fakes (the call sessions' fixture of the session
// manager): its limits, the wideband step-down, the two-party hold that
// falls back to holding each leg, the mix its calls join and a leaving leg
// that dissolves it, each change of its leg count, and the transfer that
// "continue" asks for at its end.
#include "manager/conference/LocalConferenceSession.h"
#include "manager/conference/tests/RecordingConferenceObserver.h"
#include "manager/session/tests/CallSessionFixture.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/SessionState.h"
#include "media/AudioFormat.h"
#include "message/CallSessionMessages.h"
#include "message/SignalLineEvents.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Control::CCallSession;
using Control::CLocalConferenceSession;

// CAudioFormat and FindFormat take these codec numbers, which are separate from the payload
// numbers. The tests therefore give ActiveCall both, such as kG722 with payload 9 or kPcmu with
// payload 0.
constexpr int32_t kG722 = 6;
constexpr int32_t kPcmu = 4;

// A session helper that reports a number of the manager's calls.
class CCountingHelper : public CCallSessionHelper {
public:
    using CCallSessionHelper::CCallSessionHelper;
    // Returns whatever the test put into count, so a call limit can be reached without creating
    // that many sessions.
    int GetCallSessionCount() override { return count; }
    int count = 0;
};

class LocalConferenceSessionTest : public CCallSessionFixture {
protected:
    // The configuration manager is a singleton, so a limit lowered in one test would still hold in
    // the next. A test that changes a further parameter needs its reset here too.
    void TearDown() override
    {
        Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::MaxLocalConferenceParties, 3);
        Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::MaxSessionAppearances, 3);
    }

    // The conference gets plain pointers to members of the fixture, so it must not outlive the
    // test. The 4 is the conference's call appearance, which the dissolving test expects to find
    // on the call that is left.
    std::unique_ptr<CLocalConferenceSession> MakeConference(bool continueAfterHangup = false)
    {
        return std::make_unique<CLocalConferenceSession>(&conferences, &observer, &counting, 4, continueAfterHangup);
    }
    // An answered call on its own UA line whose audio sends, and offers to
    // receive, the codec with the payload number.
    CCallSession& ActiveCall(int32_t codec, int32_t payload, int32_t line)
    {
        // The fixture owns the call through a unique_ptr, so the returned reference stays valid
        // while the vector grows and ends with calls.clear().
        calls.push_back(MakeOutgoing(L"sip:2002@example.test"));
        CCallSession& call = *calls.back();
        call.SetUALineId(line);
        // The audio connection is dereferenced just below, so a call that has none gets one first.
        if (!call.GetAudioConnection())
            call.GetMediaSession().AddConnection(Utils::CAudioConnection());
        Utils::CBaseMediaConnection& audio = *call.GetAudioConnection();
        // The rate follows the codec: (kG722, 9) gives payload 9 and codec 6 at 16000, (kPcmu, 0)
        // gives payload 0 and codec 4 at 8000.
        const Utils::CAudioFormat format(payload, codec, codec == kG722 ? 16000 : 8000, 0, 160, 1);
        // Starting from empty capabilities leaves this one format as the only one, so a comparison
        // of two calls depends on nothing but the arguments given here.
        audio.txCapabilities = Utils::CMediaCapabilities();
        audio.txCapabilities.AddFormat(&format);
        audio.rxCapabilities = audio.txCapabilities;
        audio.localAddress = Utils::CHostAddress(L"127.0.0.1", 40000 + 2 * line);
        audio.remoteAddress = Utils::CHostAddress(L"127.0.0.1", 50000 + 2 * line);
        // The state is set directly instead of being reached through signalling. A test that wants
        // a call in another state changes it after this method returns.
        call.SetState(CSessionState::Active);
        return call;
    }
    // Looks at what the call offers to receive, the side the step-down is expected to change.
    // FindFormat's result counts as a hit from 0 upwards, so a format in first place is found too.
    static bool OffersWideband(CCallSession& call)
    {
        return call.GetAudioConnection()->rxCapabilities.FindFormat(kG722, -1) >= 0;
    }
    // Adds a prepared leg through AddParticipant and hands back its result, so that a test can
    // expect a refusal such as 525. The participant id is the same for all legs made here; only
    // the call tells them apart.
    int32_t Join(CLocalConferenceSession& conference, CCallSession& call)
    {
        Control::CConferenceLeg entry;
        entry.participantId = L"sip:2002@example.test";
        entry.call = &call;
        return conference.AddParticipant(entry);
    }
    // A conference that the two calls joined, the signal interface's
    // record cleared.
    std::unique_ptr<CLocalConferenceSession> JoinedByTwo(CCallSession& first, CCallSession& second,
                                                         bool continueAfterHangup = false)
    {
        auto conference = MakeConference(continueAfterHangup);
        // ASSERT_EQ can't be used in a function that returns a value. A failed join is therefore
        // reported, but the conference is still returned and the test goes on.
        EXPECT_EQ(0, conference->JoinParticipant(&first, 1));
        EXPECT_EQ(0, conference->JoinParticipant(&second, 1));
        // Only the signal record is emptied. The media record keeps what the joins wrote, and the
        // dissolving test counts those entries.
        si.calls.clear();
        return conference;
    }
    // Counts entries equal to the whole name; an entry that carries arguments after the name would
    // not be counted.
    size_t Hits(const std::string& name) const { return std::count(si.calls.begin(), si.calls.end(), name); }

    CRecordingConferenceObserver conferences;
    // Built on the si and media fakes of the base fixture, which exist before any member of this
    // class.
    CCountingHelper counting{&si, &media};
    std::vector<std::unique_ptr<CCallSession>> calls;
};

TEST_F(LocalConferenceSessionTest, ThePartyLimitCountsTheNewLegAndTheCallLimitTheNewCall)
{
    auto conference = MakeConference();
    for (int32_t line = 1; line <= 3; ++line)
        EXPECT_EQ(0, Join(*conference, ActiveCall(kPcmu, 0, line))) << line;
    LogCapture log;
    // The newcomer is included in the count: three legs and one more make 4, over the limit of 3.
    // The refusal must leave the three legs as they were.
    EXPECT_EQ(525, Join(*conference, ActiveCall(kPcmu, 0, 4)));
    EXPECT_NE(std::string::npos, log.Text().find("Maximum conference limit is reached."));
    EXPECT_EQ(3u, conference->GetLegs().size());

    // A leg without a call needs a new call: two calls exist, so the
    // third is one past a limit of two.
    Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::MaxSessionAppearances, 2);
    counting.count = 2;
    auto second = MakeConference();
    CCallSession* made = nullptr;
    // This overload would have to create the call itself, which is why the call limit applies. On
    // refusal the output pointer has to stay null.
    EXPECT_EQ(527, second->AddParticipant(L"sip:2003@example.test", L"", made));
    EXPECT_EQ(nullptr, made);
    // The number logged is the count of 2 plus the call about to be made, hence 3 against a limit
    // of 2.
    EXPECT_NE(std::string::npos, log.Text().find("Existing number of sessions= 3, Limit= 2."));
}

TEST_F(LocalConferenceSessionTest, RemovingALegKeepsTheOthersInTheirOrder)
{
    auto conference = MakeConference();
    std::vector<int32_t> ids;
    for (int32_t line = 1; line <= 3; ++line) {
        CCallSession& call = ActiveCall(kPcmu, 0, line);
        // Stops the test on failure, because the checks below index ids by position and rely on
        // all three joins.
        ASSERT_EQ(0, conference->JoinParticipant(&call, 1));
        ids.push_back(call.GetSessionId());
    }
    EXPECT_TRUE(conference->RemoveLeg(ids[1]));
    ASSERT_EQ(2u, conference->GetLegs().size());
    // Taking out the middle leg closes the gap: the first keeps index 0 and the third moves from 2
    // to 1.
    EXPECT_EQ(0, conference->FindLegIndex(ids[0]));
    EXPECT_EQ(1, conference->FindLegIndex(ids[2]));
    EXPECT_FALSE(conference->HasParticipant(ids[1]));
    EXPECT_TRUE(conference->HasLine(3));
    EXPECT_FALSE(conference->HasLine(2));
}

TEST_F(LocalConferenceSessionTest, ANarrowBandNewcomerStepsAWidebandConferenceDown)
{
    const struct {
        const char* name;
        bool newcomerActive;
        int32_t newcomerCodec;
        bool stepsDown;
    } cases[] = {
        {"narrow-band newcomer", true, kPcmu, true},
        {"wideband newcomer", true, kG722, false},
        {"newcomer not started yet", false, kPcmu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto conference = MakeConference();
        CCallSession& first = ActiveCall(kG722, 9, 1);
        CCallSession& second = ActiveCall(kG722, 9, 2);
        ASSERT_EQ(0, Join(*conference, first));
        ASSERT_EQ(0, Join(*conference, second));
        // The newcomer has payload 0 with either codec. The wideband case thus shows that a
        // payload number differing from the others' 9 does not cause the step-down.
        CCallSession& newcomer = ActiveCall(c.newcomerCodec, 0, 3);
        // ActiveCall leaves the call Active, so this has to come after it and before the join. The
        // narrow-band codec alone must not step the conference down while the call has not
        // started.
        if (!c.newcomerActive)
            newcomer.SetState(CSessionState::Inactive);
        // Capturing starts after the first two joins, so the message can only stem from the
        // newcomer's.
        LogCapture log;
        Join(*conference, newcomer);
        EXPECT_EQ(c.stepsDown, log.Text().find("Stepping down the conference call") != std::string::npos);
        // Stepping down must take G722 from the offers of both earlier legs, not just from one of
        // them.
        EXPECT_EQ(!c.stepsDown, OffersWideband(first));
        EXPECT_EQ(!c.stepsDown, OffersWideband(second));
        calls.clear();
    }
}

TEST_F(LocalConferenceSessionTest, TwoPartiesWithDifferentPayloadsAreHeldOneByOne)
{
    // Payload 0 against payload 9: the two far ends share no format, so they can't be pointed at
    // each other.
    CCallSession& first = ActiveCall(kPcmu, 0, 1);
    CCallSession& second = ActiveCall(kG722, 9, 2);
    auto conference = JoinedByTwo(first, second);
    EXPECT_EQ(0, conference->Hold(1));
    EXPECT_FALSE(conference->IsDirectMedia());
    EXPECT_EQ(10, conference->GetConferenceState());
    for (CCallSession* call : {&first, &second})
        EXPECT_EQ(CSessionState::Holding, call->GetStateId());
    // The calls keep their own local ports, 40000 + 2 * line, which shows that no address was
    // swapped before the fallback.
    EXPECT_EQ(40002, first.GetAudioConnection()->localAddress.GetPort());
    EXPECT_EQ(40004, second.GetAudioConnection()->localAddress.GetPort());
}

TEST_F(LocalConferenceSessionTest, TwoPartiesWithOnePayloadAreHeldByPointingThemAtEachOther)
{
    CCallSession& first = ActiveCall(kPcmu, 0, 1);
    CCallSession& second = ActiveCall(kPcmu, 0, 2);
    auto conference = JoinedByTwo(first, second);
    EXPECT_EQ(0, conference->Hold(1));
    EXPECT_TRUE(conference->IsDirectMedia());
    // One new invitation goes out per call, and no ordinary hold is sent. The joins don't count,
    // as JoinedByTwo cleared the record.
    EXPECT_EQ(2u, Hits("InviteToLocalConference"));
    EXPECT_EQ(0u, Hits("CallHold"));
    EXPECT_EQ(50004, first.GetAudioConnection()->localAddress.GetPort());
    EXPECT_EQ(50002, second.GetAudioConnection()->localAddress.GetPort());

    // Holding overwrote localAddress, so the conference must have kept the original addresses to
    // bring back 40002 and 40004.
    EXPECT_EQ(0, conference->Unhold());
    EXPECT_FALSE(conference->IsDirectMedia());
    EXPECT_EQ(40002, first.GetAudioConnection()->localAddress.GetPort());
    EXPECT_EQ(40004, second.GetAudioConnection()->localAddress.GetPort());
    EXPECT_EQ(12, conference->GetConferenceState());
}

TEST_F(LocalConferenceSessionTest, ALegThatLeavesATwoLegConferenceDissolvesItAndTakesTheOtherOutOfTheMix)
{
    CCallSession& first = ActiveCall(kPcmu, 0, 1);
    CCallSession& second = ActiveCall(kPcmu, 0, 2);
    auto conference = JoinedByTwo(first, second);
    // Both calls' audio went into the station's mix of this conference.
    const std::string intoMix = "UpdateLocalConference " + std::to_string(conference->GetConferenceId());
    EXPECT_EQ(2, std::count(media.calls.begin(), media.calls.end(), intoMix));
    Msg::CSignalRemoteDisconnectEvent gone;
    gone.lineNumber = 2;
    conference->OnSignalingEvent(gone);
    EXPECT_EQ(std::vector<std::string>{"ended"}, conferences.reports);
    EXPECT_EQ(-1, first.GetConferenceId());
    EXPECT_EQ(4, first.GetLineAppearanceId()) << "the conference's call appearance";
    // Only the remaining call is renegotiated; the one that disconnected needs no new media.
    EXPECT_EQ(1u, Hits("RenegotiateMedia"));
    EXPECT_EQ(1, std::count(media.calls.begin(), media.calls.end(), "UpdateLocalConference -1"));
    EXPECT_EQ(-1, first.GetMediaSession().localConference);
    // Nothing more happens once it ended.
    conference->OnSignalingEvent(gone);
    EXPECT_EQ(1u, conferences.reports.size());
}

// Every change of the leg count, step by step: calls join (or one past the
// party limit is refused), are dropped from the window or leave on their
// own. One leg left, or none, dissolves the conference: it reports its end
// once, and the call left becomes a call of its own, out of the mix.
TEST_F(LocalConferenceSessionTest, EachChangeOfTheLegCountLeavesTheConferenceInItsState)
{
    // kJoin expects success from JoinParticipant, while kAdd goes through the Join helper and
    // expects the refusal 525. kDrop is a removal by session id, and kLeave a disconnect arriving
    // from the far end.
    enum Action { kJoin, kAdd, kDrop, kLeave };
    // party is a zero-based index into parties; legs and ended are what must hold after the step,
    // not before it.
    struct SStep {
        Action action;
        int party;
        size_t legs;
        bool ended;
    };
    // In the first case the legs go 1, 2, 3, then 2 after the drop and 1 after the leave, which
    // ends it. A conference that ended with one call left still lists that leg, so ended goes with
    // legs 1 as well as 0.
    const struct {
        const char* name;
        std::vector<SStep> steps;
    } cases[] = {
        {"three join, one is dropped, one leaves",
         {{kJoin, 0, 1, false},
          {kJoin, 1, 2, false},
          {kJoin, 2, 3, false},
          {kDrop, 1, 2, false},
          {kLeave, 2, 1, true}}},
        {"a fourth party is refused",
         {{kJoin, 0, 1, false}, {kJoin, 1, 2, false}, {kJoin, 2, 3, false}, {kAdd, 3, 3, false}}},
        {"the first of two is dropped", {{kJoin, 0, 1, false}, {kJoin, 1, 2, false}, {kDrop, 0, 1, true}}},
        {"the second of two leaves", {{kJoin, 0, 1, false}, {kJoin, 1, 2, false}, {kLeave, 1, 1, true}}},
        {"the only leg is dropped", {{kJoin, 0, 1, false}, {kDrop, 0, 0, true}}},
        {"the only leg leaves", {{kJoin, 0, 1, false}, {kLeave, 0, 0, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        conferences.reports.clear();
        std::vector<CCallSession*> parties;
        for (int32_t line = 1; line <= 4; ++line)
            parties.push_back(&ActiveCall(kPcmu, 0, line));
        auto conference = MakeConference();
        // Cleared once per case and not per step, so the count after the loop covers all steps.
        si.calls.clear();
        for (size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE(step);
            const SStep& next = c.steps[step];
            CCallSession& party = *parties[static_cast<size_t>(next.party)];
            switch (next.action) {
            case kJoin:
                EXPECT_EQ(conference->JoinParticipant(&party, 1), 0);
                break;
            case kAdd:
                EXPECT_EQ(Join(*conference, party), 525);
                break;
            case kDrop:
                EXPECT_EQ(conference->DropParticipant(party.GetSessionId()), 0);
                break;
            case kLeave: {
                Msg::CSignalRemoteDisconnectEvent gone;
                gone.lineNumber = party.GetUALineId();
                conference->OnSignalingEvent(gone);
                break;
            }
            }
            EXPECT_EQ(conference->GetLegs().size(), next.legs);
            // Checked after each step, so an end reported too early fails as well as one reported
            // twice.
            EXPECT_EQ(std::count(conferences.reports.begin(), conferences.reports.end(), "ended"), next.ended ? 1 : 0);
            // Once ended, a leg still listed must have a call that belongs to no conference (-1).
            // With no legs left the loop checks nothing.
            for (const Control::CConferenceLeg& leg : conference->GetLegs())
                EXPECT_EQ(leg.call->GetConferenceId(), next.ended ? -1 : conference->GetConferenceId());
        }
        const SStep& last = c.steps.back();
        // Renegotiation is due only when a call survives the end: once for an end with one leg,
        // not at all for an end with none or a conference still running.
        EXPECT_EQ(Hits("RenegotiateMedia"), last.ended && last.legs == 1 ? 1u : 0u);
    }
}

TEST_F(LocalConferenceSessionTest, EndingWithContinueAsksToTransferTheFirstPartyToTheSecond)
{
    for (bool continueAfterHangup : {true, false}) {
        SCOPED_TRACE(continueAfterHangup);
        CCallSession& first = ActiveCall(kPcmu, 0, 1);
        CCallSession& second = ActiveCall(kPcmu, 0, 2);
        auto conference = JoinedByTwo(first, second, continueAfterHangup);
        // The capture starts after the joins, and the records are cleared below, so what is
        // checked comes from End alone.
        TestBus::BusCapture bus;
        conferences.reports.clear();
        observer.events.clear();
        EXPECT_EQ(0, conference->End(0));
        EXPECT_EQ(std::vector<std::string>{"ended"}, conferences.reports);
        const auto transfers = bus.Of<Msg::CTransferSessionRequest>();
        const auto removed = std::count(observer.events.begin(), observer.events.end(), "SessionRemoved");
        if (!continueAfterHangup) {
            EXPECT_TRUE(transfers.empty());
            // Both calls it ended go to the session manager for disposal.
            EXPECT_EQ(2, removed);
            continue;
        }
        EXPECT_EQ(0, removed) << "the transferred calls live on";
        // Must stop the test on failure, since transfers[0] is read next.
        ASSERT_EQ(1u, transfers.size());
        EXPECT_EQ(-1, transfers[0]->targetId);
        // The direction matters: the first call is the one transferred, and the second call is its
        // target.
        EXPECT_EQ(first.GetSessionId(), transfers[0]->connectionId);
        EXPECT_EQ(second.GetSessionId(), transfers[0]->transferTargetConnectionId.Get());
        EXPECT_FALSE(transfers[0]->displayTransferStatus);
    }
}

} // namespace
