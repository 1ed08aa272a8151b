// The participant managers on a fake signal interface and a recording CCMP
// adaptor: finding participants by id or address, dial-out and drop by
// REFER (their signal events: ConferenceParticipantEventsTest.cpp), mute, promote and move over CCMP with
// their results, and what the KW, TRQS and ZTL-2 kinds do differently.
#include "manager/conference/ConferenceParticipantManager.h"
#include "manager/conference/ConferenceParticipantManagerObserver.h"
#include "manager/conference/KindParticipantManagers.h"
#include "manager/conference/tests/ConferenceSignalInterface.h"
#include "manager/conference/tests/ConferenceTestTexts.h"
#include "manager/conference/tests/RecordingCCMPAdaptor.h"
#include "manager/conference/tests/RecordingParticipantReports.h"

#include "message/ConferenceMessages.h"
#include "message/SignalRequestEvents.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Control::CConferenceParticipantManager;
using Reports = std::vector<std::string>;

// Shows up again in the expected texts: in the log prefix "CONF[12]", in "entered 3 in 12" and as
// the target in "room-0>12".
constexpr int32_t kPartTestConferenceId = 12;
// The fake signal interface hands out lines upwards from here, so the first operation of a test
// gets 70 and the second 71.
constexpr int32_t kPartTestFirstLine = 70;

// Counts the one callback that the tests check and ignores the others.
class CManagerReports : public Control::IConferenceParticipantManagerObserver {
public:
    int localUserJoined = 0;
    void OnLocalUserJoined() override { ++localUserJoined; }
    void OnModeratorAccessChanged(const Utils::CStringW&, const Utils::CStringW&) override {}
    void OnParticipantAccessChanged(const Utils::CStringW&, const Utils::CStringW&) override {}
    void OnConferenceEntityChanged(const Utils::CStringW&) override {}
    void OnConferenceStateChanged(const CConference&) override {}
    void OnSubscriptionFailed() override {}
};

// A null address leaves the participant's address unset, which is how the tests make the manager
// build one from the id.
CConferenceParticipant PartTestParticipant(const wchar_t* id, const wchar_t* address, bool local = false)
{
    CConferenceParticipant participant;
    participant.participantId.Set(id);
    if (address)
        participant.participantAddress.Set(address);
    participant.localUser = local;
    return participant;
}

CConferenceResource PartTestResource(const wchar_t* id, const wchar_t* participantUri)
{
    CConferenceResource resource;
    resource.resourceID = id;
    resource.participantConferenceURI = participantUri;
    resource.moderatorConferenceURI = L"sip:mod-" + Utils::CStringW(id) + L"@conf.test";
    resource.participantPassword = L"4711";
    resource.moderatorPassword = L"9999";
    return resource;
}

// A manager of the given kind with the roster 1000 (the local user), 2001
// and 2002, in an audio conference on room-1.
template <class Manager>
struct PartTestFixture {
    CConferenceSignalInterface signal;
    CRecordingCCMPAdaptor ccmp;
    CParticipantReports sessionObserver;
    CManagerReports managerObserver;
    // The manager keeps raw pointers to the four members above. Being declared last it is
    // destroyed first, and it is created in the constructor body once they all exist.
    std::unique_ptr<Manager> manager;

    // Passing false gives the manager a null adaptor, for the tests of what it answers when it has
    // no CCMP at all.
    explicit PartTestFixture(bool withCcmp = true)
    {
        signal.nextLine = kPartTestFirstLine;
        manager = std::make_unique<Manager>(withCcmp ? &ccmp : nullptr, &signal, &sessionObserver);
        manager->SetParticipantManagerObserver(&managerObserver);
        // The conference lives at conf.test while the participants' domain is example.test. The
        // difference lets a test see whether an address was built from the domain or taken from
        // the conference's URI.
        manager->SetConferenceInfo(PartTestResource(L"room-1", L"sip:room-1@conf.test"), L"example.test", L"sip:",
                                   kPartTestConferenceId, L"1000", L"sip:1000@example.test", 0);
        Utils::CArray<CConferenceParticipant> roster;
        roster.Add(PartTestParticipant(L"1000", L"sip:1000@example.test", true));
        roster.Add(PartTestParticipant(L"2001", L"sip:2001@example.test"));
        roster.Add(PartTestParticipant(L"2002", L"sip:2002@example.test"));
        manager->SetParticipantList(roster);
    }
};

using BaseFixture = PartTestFixture<CConferenceParticipantManager>;

// A find answers the roster index, or -1 for nobody. The local user 1000 is at 0, so 2001 is at 1.
TEST(ConferenceParticipantManagerTest, FindsParticipantsByIdOrFullAddressAndMakesAddresses)
{
    BaseFixture f;
    EXPECT_EQ(f.manager->FindParticipant(L"2001"), 1);
    // The parameter after the semicolon is not part of the roster's address, so the match has to
    // disregard it.
    EXPECT_EQ(f.manager->FindParticipant(L"sip:2001@example.test;transport=tcp"), 1);
    EXPECT_EQ(f.manager->FindParticipant(L"2003"), -1);

    struct {
        const wchar_t* id;
        const wchar_t* address;
        const wchar_t* expected;
    } const cases[] = {
        {L"3001", nullptr, L"sip:3001@example.test"},
        {L"sips:3002", nullptr, L"sips:3002@example.test"},
        {L"3003@other.test", nullptr, L"sip:3003@other.test"},
        {L"3004", L"sip:x@y.test", L"sip:x@y.test"},
    };
    for (const auto& c : cases) {
        Utils::CStringW uri;
        f.manager->MakeParticipantURI(uri, PartTestParticipant(c.id, c.address));
        EXPECT_EQ(uri, c.expected) << ConferenceTest::Narrow(c.id);
    }
    Utils::CStringW uri;
    f.manager->GetParticipantURI(uri, L"2002");
    EXPECT_EQ(uri, L"sip:2002@example.test");
}

TEST(ConferenceParticipantManagerTest, DialOutAndDropSendOutOfDialogRefersToTheParticipantUri)
{
    BaseFixture f;
    CConferenceParticipant added = PartTestParticipant(L"3001", nullptr);
    // The answer 2 means in progress: the outcome comes later as a signal event on the line. The
    // call also writes the address it built back into the caller's participant.
    EXPECT_EQ(f.manager->AddParticipant(added), 2);
    EXPECT_EQ(added.participantAddress.Get(), L"sip:3001@example.test");
    EXPECT_EQ(f.manager->DropParticipant(L"2001"), 2);
    // An unknown participant gets an answer of its own and no REFER, which is why just two are
    // recorded below.
    EXPECT_EQ(f.manager->DropParticipant(L"2009"), 23);
    ASSERT_EQ(f.signal.refers.size(), 2u);
    EXPECT_EQ(f.signal.refers[0].lineId, kPartTestFirstLine);
    // The REFER itself goes to the conference, and its Refer-To names the participant whom the
    // conference is to call.
    EXPECT_EQ(f.signal.refers[0].remoteUser, L"sip:room-1@conf.test");
    EXPECT_EQ(f.signal.refers[0].referTo, L"sip:3001@example.test");
    EXPECT_EQ(f.signal.refers[0].referredBy, L"sip:1000@example.test");
    EXPECT_EQ(f.signal.refers[1].lineId, kPartTestFirstLine + 1);
    // The method=BYE parameter is what turns the request into a removal. Without it the Refer-To
    // would look like that of a dial-out.
    EXPECT_EQ(f.signal.refers[1].referTo, L"sip:2001@example.test;method=BYE");
    EXPECT_TRUE(f.signal.refers[1].referredBy.IsEmpty());
    EXPECT_TRUE(f.manager->IsParticipantManagerSession(kPartTestFirstLine));
    EXPECT_TRUE(f.manager->IsParticipantManagerSession(kPartTestFirstLine + 1));

    // A REFER that cannot go leaves nothing pending.
    f.signal.result = 1;
    CConferenceParticipant refused = PartTestParticipant(L"3002", nullptr);
    // Created before the two failing calls so that it catches the lines they log.
    LogCapture log;
    EXPECT_EQ(f.manager->AddParticipant(refused), 1);
    EXPECT_EQ(f.manager->DropParticipant(L"2002"), 1);
    EXPECT_FALSE(f.manager->IsParticipantManagerSession(kPartTestFirstLine + 2));
    EXPECT_FALSE(f.manager->IsParticipantManagerSession(kPartTestFirstLine + 3));
    EXPECT_NE(log.Text().find("Unable to send OOD REFER for the bridge dial-out Failed participant= 3002"),
              std::string::npos);
    EXPECT_NE(log.Text().find("Drop failed for participant= 2002"), std::string::npos);
}

TEST(ConferenceParticipantManagerTest, AnEventOfAnotherLineIsNotConsumed)
{
    BaseFixture f;
    Msg::CSignalReferResponseEvent answer;
    answer.lineNumber = 5;
    answer.responseCode = 200;
    LogCapture log;
    EXPECT_FALSE(f.manager->OnSignalingEvent(answer));
    EXPECT_NE(log.Text().find("CONF[12]: CConferenceParticipantManager::OnSignalingEvent: Message "
                              "'SignalReferResponseEvent' was not processed."),
              std::string::npos);
    EXPECT_TRUE(f.sessionObserver.log.Events().empty());
}

// A notification that rebuilds the roster while a drop is under way keeps
// the drop with its participant, so its answer is still reported.
TEST(ConferenceParticipantManagerTest, ADropOutlivesARebuiltRoster)
{
    BaseFixture f;
    ASSERT_EQ(f.manager->DropParticipant(L"2001"), 2);
    Utils::CArray<CConferenceParticipant> roster;
    roster.Add(PartTestParticipant(L"2002", L"sip:2002@example.test"));
    roster.Add(PartTestParticipant(L"2001", L"sip:2001@example.test"));
    f.manager->SetParticipantList(roster);
    Msg::CSignalReferResponseEvent answer;
    answer.lineNumber = kPartTestFirstLine;
    // A 202 already counts as success for a drop, so the report is "dropped 0" without waiting for
    // a NOTIFY.
    answer.responseCode = 202;
    EXPECT_TRUE(f.manager->OnSignalingEvent(answer));
    EXPECT_EQ(f.sessionObserver.log.Events(), (Reports{"dropped 0 2001"}));
}

TEST(ConferenceParticipantManagerTest, MuteAndUnmuteGoToCcmpByAddressOrForAll)
{
    BaseFixture f;
    // An empty list stands for everyone. It reaches the adaptor as an empty address list, hence
    // the two spaces in "mute  observed".
    EXPECT_EQ(f.manager->Mute(ConferenceTest::TextList({})), 0);
    // Ids and addresses may be mixed, and both end up as addresses. The unknown 2009 is left out,
    // and the call still succeeds because others were found.
    EXPECT_EQ(f.manager->Unmute(ConferenceTest::TextList({L"2001", L"2009", L"sip:2002@example.test"})), 0);
    LogCapture log;
    // When nobody in the list is found the call must stop with 1. Sending the list that remains,
    // now empty, would mute the whole conference.
    EXPECT_EQ(f.manager->Mute(ConferenceTest::TextList({L"2008", L"2009"})), 1);
    EXPECT_EQ(f.ccmp.requests,
              (Reports{"mute  observed", "unmute sip:2001@example.test,sip:2002@example.test observed"}));
    EXPECT_NE(log.Text().find("CONF[12]: Mute: Unable to locate participant= 2008."), std::string::npos);
    EXPECT_NE(log.Text().find("CONF[12]: Mute: Unable to locate any participant to mute."), std::string::npos);

    // With no adaptor both operations fail with 1, even for everyone or for a participant who is
    // in the roster.
    BaseFixture none(false);
    EXPECT_EQ(none.manager->Mute(ConferenceTest::TextList({})), 1);
    EXPECT_EQ(none.manager->PromoteParticipant(L"2001"), 1);
}

TEST(ConferenceParticipantManagerTest, CcmpResultsAreReportedForTheRosterTheyName)
{
    BaseFixture f;
    // The name "all" is reported as an empty list, matching the way a request for everyone is
    // made.
    f.manager->OnCCMPParticipantMuteResponse(ConferenceTest::TextList({L"all"}), 0);
    f.manager->OnCCMPParticipantUnmuteResponse(
        ConferenceTest::TextList({L"sip:2001@example.test", L"sip:gone@example.test"}), 0);
    // The only address named has left the roster, so no report follows. With an empty list this
    // result would read as one for everyone.
    f.manager->OnCCMPParticipantMuteResponse(ConferenceTest::TextList({L"sip:gone@example.test"}), 0);
    // A result may name participants by address or by id. Here one of each is given, and both are
    // reported by id, 2001 and 2002.
    f.manager->OnCCMPParticipantMoveResponse(ConferenceTest::TextList({L"sip:2001@example.test", L"2002"}), L"room-0",
                                             0);
    f.manager->OnCCMPParticipantPromoteResponse(L"sip:2002@example.test", 0);
    // 2009 is not in the roster, so this result yields no report and the expected list ends with
    // 2002.
    f.manager->OnCCMPParticipantPromoteResponse(L"2009", 0);
    EXPECT_EQ(f.sessionObserver.log.Events(),
              (Reports{"muted 0 []", "unmuted 0 [2001-]", "moved 0 room-0>12 2001 2002", "promoted 0 2002"}));
    EXPECT_EQ(f.manager->PromoteParticipant(L"2002"), 0);
    EXPECT_EQ(f.manager->DemoteModerator(L"2002"), 0);
    EXPECT_EQ(f.ccmp.requests,
              (Reports{"promote sip:2002@example.test observed", "demote sip:2002@example.test observed"}));
}

TEST(ConferenceParticipantManagerTest, TwoLocalUsersEnteringTellTheSessionOnce)
{
    BaseFixture f;
    Utils::CArray<CConferenceParticipant> entered;
    entered.Add(PartTestParticipant(L"1000", nullptr, true));
    entered.Add(PartTestParticipant(L"2001", nullptr));
    // The local user is listed twice on purpose. The manager's observer is told once, while the
    // session's report still counts all three entries.
    entered.Add(PartTestParticipant(L"1000", nullptr, true));
    f.manager->OnParticipantsEntered(entered);
    EXPECT_EQ(f.managerObserver.localUserJoined, 1);
    EXPECT_EQ(f.sessionObserver.log.Events(), (Reports{"entered 3 in 12"}));
}

TEST(ConferenceParticipantManagerTest, KwDropsOverCcmpAndNamesTheConferenceInItsReferredBy)
{
    PartTestFixture<Control::CKWParticipantManager> f;
    // The answer is 0 and not 2, since the drop is a CCMP request answered at once. No REFER is
    // sent and no line stays pending.
    EXPECT_EQ(f.manager->DropParticipant(L"2001"), 0);
    // The answer for an unknown participant differs from the base manager's 23, so a caller cannot
    // test for one value across the kinds.
    EXPECT_EQ(f.manager->DropParticipant(L"2009"), 8);
    EXPECT_EQ(f.ccmp.requests, (Reports{"drop sip:2001@example.test in room-1"}));
    EXPECT_TRUE(f.signal.refers.empty());
    // The local user's address is extended with the conference's participant password, 4711 from
    // the test resource, and its media.
    EXPECT_EQ(f.manager->GetReferredByIdentity(),
              L"sip:1000@example.test;qz-conference-id=4711;qz-conference-media=audio");
    PartTestFixture<Control::CKWParticipantManager> none(false);
    EXPECT_EQ(none.manager->DropParticipant(L"2001"), 1);
}

TEST(ConferenceParticipantManagerTest, KwMoveAddsOnTheServerThenTellsEachParticipant)
{
    const CConferenceResource other = PartTestResource(L"room-0", L"sip:room-0@conf.test");
    PartTestFixture<Control::CKWParticipantManager> f;
    // The server accepts 3001 and refuses 3002. The move then fails as a whole and not even 3001
    // is told, so messages may go out only after every add has succeeded.
    f.ccmp.answers = {0, 1};
    EXPECT_EQ(f.manager->MoveParticipants(
                  ConferenceTest::TextList({L"3001", L"3002"}),
                  ConferenceTest::TextList({L"sip:3001@example.test", L"sip:3002@example.test"}), other),
              1);
    EXPECT_TRUE(f.signal.sentMessages.empty());

    // A fresh fixture, so that the recorded requests and the scripted answers of the failed move
    // do not carry over.
    PartTestFixture<Control::CKWParticipantManager> g;
    EXPECT_EQ(g.manager->MoveParticipants(
                  ConferenceTest::TextList({L"3001", L"3002"}),
                  ConferenceTest::TextList({L"sip:3001@example.test", L"sip:3002@example.test"}), other),
              0);
    // Each participant gets a request of its own. The resource passed in is the conference they
    // leave, and the manager's own room-1 is the one they join.
    EXPECT_EQ(g.ccmp.requests, (Reports{"move 0 sip:3001@example.test from room-0 to room-1",
                                        "move 0 sip:3002@example.test from room-0 to room-1"}));
    ASSERT_EQ(g.signal.sentMessages.size(), 2u);
    const auto& sent = g.signal.sentMessages[1];
    EXPECT_EQ(sent.remoteUser, L"sip:3002@example.test");
    // Each message reserves its own line, so the second one goes out on 71.
    EXPECT_EQ(sent.line, kPartTestFirstLine + 1);
    EXPECT_TRUE(sent.pageMode);
    Msg::CConferenceIdChangedEvent changed;
    // The body is read back through the event's own Deserialize, so the test depends on its
    // contents and not on its exact text.
    ASSERT_TRUE(changed.Deserialize(sent.body)) << ConferenceTest::Narrow(sent.body);
    EXPECT_EQ(changed.oldConference.resourceID, L"room-0");
    EXPECT_EQ(changed.newConference.resourceID, L"room-1");
    EXPECT_EQ(changed.newConference.participantConferenceURI, L"sip:room-1@conf.test");

    // A participant whose line cannot be reserved is skipped.
    g.signal.nextLine = -1;
    g.signal.result = -1;
    LogCapture log;
    // The answer is still 0 because the server has made the move. Failing to tell the participant
    // is logged and does not undo it.
    EXPECT_EQ(g.manager->MoveParticipants(ConferenceTest::TextList({L"3003"}), ConferenceTest::TextList({}), other), 0);
    EXPECT_EQ(g.signal.sentMessages.size(), 2u);
    EXPECT_NE(log.Text().find("SendConferenceMessageToParticipant: Line reservation failed."), std::string::npos);
}

// The number of participants selects the request: one id gives a single "move", two ids give one
// "moves" with both addresses joined, where the KW kind sends two separate requests.
TEST(ConferenceParticipantManagerTest, TrqsMovesOneByItsOwnRequestAndSeveralByTheList)
{
    const CConferenceResource other = PartTestResource(L"room-0", L"sip:room-0@conf.test");
    PartTestFixture<Control::CTRQSParticipantManager> f;
    EXPECT_EQ(f.manager->MoveParticipants(ConferenceTest::TextList({L"3001"}),
                                          ConferenceTest::TextList({L"sip:3001@x.test"}), other),
              0);
    EXPECT_EQ(f.manager->MoveParticipants(ConferenceTest::TextList({L"3001", L"3002"}),
                                          ConferenceTest::TextList({L"sip:3001@x.test", L"sip:3002@x.test"}), other),
              0);
    EXPECT_EQ(f.manager->PromoteParticipant(L"2001"), 0);
    // The promotion is recorded without the "observed" that the base manager's has, while both
    // moves carry it.
    EXPECT_EQ(f.ccmp.requests, (Reports{"move 1 sip:3001@x.test from room-0 to room-1 observed",
                                        "moves sip:3001@x.test,sip:3002@x.test from room-0 to room-1 observed",
                                        "promote sip:2001@example.test"}));
    // Without an adaptor the move fails with 1 before anything else is tried.
    PartTestFixture<Control::CTRQSParticipantManager> none(false);
    EXPECT_EQ(none.manager->MoveParticipants(ConferenceTest::TextList({L"3001"}), ConferenceTest::TextList({}), other),
              1);
}

TEST(ConferenceParticipantManagerTest, ZtlTwoDropsByReferAndDoesNotMove)
{
    PartTestFixture<Control::CZTLIIParticipantManager> f;
    // Drops work as in the base manager, by a REFER with method=BYE that answers 2 while it is
    // under way.
    EXPECT_EQ(f.manager->DropParticipant(L"2002"), 2);
    ASSERT_EQ(f.signal.refers.size(), 1u);
    EXPECT_EQ(f.signal.refers[0].referTo, L"sip:2002@example.test;method=BYE");
    // The fixture does have an adaptor here, so the 9 comes from the kind itself and not from a
    // lack of CCMP. The empty request list below confirms that nothing was tried.
    EXPECT_EQ(f.manager->MoveParticipants(ConferenceTest::TextList({L"3001"}), ConferenceTest::TextList({}),
                                          CConferenceResource()),
              9);
    EXPECT_TRUE(f.ccmp.requests.empty());
}

} // namespace
