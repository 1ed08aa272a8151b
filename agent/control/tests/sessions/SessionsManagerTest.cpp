// The sessions manager over real session state machines: the queries, the
// call appearances and lines, the removal deferred by a conference move,
// the conferences and the consult steps.
#include "SessionsTesting.h"

namespace SessionsTest {
namespace {

// googletest takes ownership of the environment and deletes it, so nothing here may. The variable
// exists only so that the registration runs during static initialization, before the tests start.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

using Fixture = SessionsFixture;

// A query that finds nothing answers with a neutral value instead of failing: -1 for an id, 0 for
// the consult operation, a null machine. With no sessions at all, the list counts as idle.
TEST_F(Fixture, AnEmptyListAnswersNone)
{
    EXPECT_EQ(sessions->getActiveCallId(), -1);
    EXPECT_EQ(sessions->getHeldCallId(), -1);
    EXPECT_EQ(sessions->getRingingCallId(), -1);
    EXPECT_EQ(sessions->getOutgoingCallId(), -1);
    EXPECT_EQ(sessions->getWaitConsultCallId(), -1);
    EXPECT_TRUE(sessions->isAllSessionsIdle());
    EXPECT_FALSE(sessions->hasRingingSession());
    EXPECT_FALSE(sessions->isMoreThanOneHeldCall());
    EXPECT_EQ(sessions->getConsultOperationForActiveCall(), 0);
    EXPECT_EQ(sessions->getFreeCallAppearanceId(), -1);
    // Missing details come back as a record, not as a null pointer, so a caller has to recognise
    // an unknown call by its callId of -1.
    const SessionDetails none = sessions->getSessionDetails(3);
    EXPECT_EQ(none.callId, -1);
    EXPECT_EQ(none.lineId, -1);
    EXPECT_EQ(sessions->getSessionStateMachine(3), nullptr);
    EXPECT_TRUE(LoggedLine("Session State Machine for connectionId 3 not found"));
}

TEST_F(Fixture, TheLastMatchingSessionWinsAndOnlyTheFirstEstablishedWaitsForTheConsult)
{
    // Without a second argument the helper leaves an established call; 11 gives a held one and 7 a
    // ringing one. Two calls are established and two held, so that the queries below have to
    // choose: 9 over 5, and 8 over 7.
    Session(5);
    Session(9);
    Session(7, 11);
    Session(8, 11);
    Session(2, 7);
    EXPECT_EQ(sessions->getActiveCallId(), 9);
    EXPECT_EQ(sessions->getHeldCallId(), 8);
    EXPECT_EQ(sessions->getRingingCallId(), 2);
    EXPECT_TRUE(sessions->hasRingingSession());
    EXPECT_TRUE(sessions->isMoreThanOneHeldCall());
    EXPECT_TRUE(LoggedLine("Number of calls on hold = 2"));
    EXPECT_TRUE(sessions->isSessionHeld(7));
    EXPECT_FALSE(sessions->isSessionHeld(9));
    EXPECT_FALSE(sessions->isAllSessionsIdle());

    // The list is compared as a whole below, so whatever the set-up raised has to go first.
    ui.raised.clear();
    // This step searches from the other end than getActiveCallId: that query answered 9, yet the
    // step changes call 5. Exactly one update is raised, for the changed call.
    sessions->setActiveSessionToWaitConsult(1);
    EXPECT_EQ(ui.raised, std::vector<std::string>{"update 5 13"});
    EXPECT_EQ(sessions->getSessionDetails(5).consultState, 1);
    EXPECT_TRUE(sessions->getSessionDetails(5).waitingForConsult);
    // Call 9 keeps 4, the state an established call is announced with, so only one of the two
    // candidates starts to wait.
    EXPECT_EQ(sessions->getSessionDetails(9).callState, 4);
    EXPECT_EQ(sessions->getWaitConsultCallId(), 5);
    EXPECT_TRUE(sessions->hasWaitConsultSession());
}

TEST_F(Fixture, OnlyTheFirstThreeAppearancesAreOffered)
{
    // The ids are reported out of numeric order to separate two orderings. Free appearances are
    // offered by ascending id (10, 20, 30), while line indexes follow the reports (40 is 0, 10 is
    // 1, 30 is 2, 20 is 3).
    for (int id : {40, 10, 30, 20})
        sessions->updateCallAppearanceId(Line(id));
    ASSERT_NE(sessions->createSession(10, 1), nullptr);
    EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(10), 1);
    EXPECT_EQ(sessions->getFreeCallAppearanceId(), 20);
    ASSERT_NE(sessions->createSession(20, 2), nullptr);
    ASSERT_NE(sessions->createSession(30, 3), nullptr);
    EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(40), -1);
    // Appearance 40 is still unbound, as the check above shows, but it is fourth by id and so is
    // not offered. The answer -1 therefore does not mean that every reported appearance is busy.
    EXPECT_EQ(sessions->getFreeCallAppearanceId(), -1);
    // Line indexes follow the order of the first reports.
    EXPECT_EQ(sessions->getLineIndex(40), 0);
    EXPECT_EQ(sessions->getLineIndex(20), 3);
    // Call 3 sits on appearance 30, which was the third one reported, so its lineId is 2.
    EXPECT_EQ(sessions->getSessionDetails(3).lineId, 2);
}

TEST_F(Fixture, AShorterListDropsItsAppearancesAndTheLinesBeyondIt)
{
    const QList<CLineAppearance> first = {Line(10), Line(20), Line(30)};
    sessions->clearLineAppearancesIfNotExist(first);
    for (int i = 0; i < first.size(); ++i) {
        sessions->updateCallAppearanceId(first[i]);
        sessions->addPhoneLineAppearance(i);
    }
    EXPECT_TRUE(LoggedLine("number of line appearance= 2"));
    sessions->clearLineAppearancesIfNotExist({Line(10), Line(30)});
    EXPECT_EQ(sessions->getLineIndex(10), 0);
    EXPECT_EQ(sessions->getLineIndex(20), -1);
    // Indexes are not renumbered after a drop: 30 keeps the 2 it was first given, although it is
    // now the second entry.
    EXPECT_EQ(sessions->getLineIndex(30), 2);
    // Appearance 30 is still known here, so -1 also stands for an appearance without a call, not
    // only for an unknown id.
    EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(30), -1);
    EXPECT_NE(sessions->getPhoneLineAppearance(0), nullptr);
    EXPECT_NE(sessions->getPhoneLineAppearance(1), nullptr);
    EXPECT_EQ(sessions->getPhoneLineAppearance(2), nullptr);
    // A list that leaves no line beyond its count trims nothing.
    sessions->clearLineAppearancesIfNotExist({Line(10), Line(30)});
    EXPECT_NE(sessions->getPhoneLineAppearance(1), nullptr);
}

TEST_F(Fixture, AnAppearanceIsBoundByAReportOfItsLineAndFreedByAnIdleOneExceptOnADeskPhone)
{
    for (int id : {10, 20})
        sessions->updateCallAppearanceId(Line(id));
    // A call on line index 1 that the station has not bound yet.
    ASSERT_NE(sessions->createSession(-1, 6), nullptr);
    ASSERT_NE(sessions->createSession(20, 7), nullptr);
    // Destroying call 7 frees appearance 20 at once, which lets call 8 take it on the next step.
    sessions->destroySession(7);
    EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(20), -1);
    ASSERT_NE(sessions->createSession(20, 8), nullptr);
    // A report with state 0 removes only the binding. Session 8 lives on and still names
    // appearance 20, which is how the later report with state 2 can bind it again.
    sessions->updateCallAppearanceId(Line(20, 0));
    EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(20), -1);
    EXPECT_TRUE(LoggedLine("Erase connectionID = 8"));
    sessions->updateCallAppearanceId(Line(20, 2));
    EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(20), 8);
    EXPECT_TRUE(LoggedLine("Add connectionID = 8 to lineAppearance = 20"));
    {
        // The same report with state 0 that erased the binding above leaves it alone while this
        // parameter is set. The braces end the override before the last report.
        TestConfig::ScopedParameter deskPhone(169, 2);
        sessions->updateCallAppearanceId(Line(20, 0));
        EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(20), 8);
    }
    // A call that no appearance names is not bound by a report.
    sessions->updateCallAppearanceId(Line(10, 2));
    // Call 6 was created with appearance -1 and call 8 names 20, so a busy report for 10 finds no
    // call to bind.
    EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(10), -1);
}

TEST_F(Fixture, CreatingNeedsAReportedAppearanceOnlyWithH323AndTheComputer)
{
    struct Case {
        int signaling;
        int loginMode;
        bool created;
    };
    // None of the appearances 101 to 105 was reported. Creation is refused only when the first
    // value is 1 and the second is 1 or 3: the case {1, 3} asks for call 105, gets null, and its
    // details answer -1.
    const Case cases[] = {{2, 1, true}, {2, 3, true}, {1, 2, true}, {1, 1, false}, {1, 3, false}};
    int connectionId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signaling) + " " + std::to_string(c.loginMode));
        TestConfig::ScopedParameter signaling(1, c.signaling);
        TestConfig::ScopedParameter mode(169, c.loginMode);
        ++connectionId;
        // A created session binds its appearance, so each case names its own.
        EXPECT_EQ(sessions->createSession(connectionId, connectionId) != nullptr, c.created);
        EXPECT_EQ(sessions->getSessionDetails(connectionId).callId, c.created ? connectionId : -1);
        EXPECT_EQ(LoggedLine("Specified callAppId is not valid"), !c.created);
    }
    TestConfig::ScopedParameter signaling(1, 1);
    // Reporting 55 beforehand meets the precondition that the last two cases lacked, so creation
    // now succeeds with the first parameter at 1.
    sessions->updateCallAppearanceId(Line(55));
    CSessionStateMachine* first = sessions->createSession(55, 200);
    ASSERT_NE(first, nullptr);
    // A connection id that is already in use yields null, not the existing machine. The first
    // machine stays registered, and a caller that wants it has to look it up.
    EXPECT_EQ(sessions->createSession(55, 200), nullptr);
    EXPECT_TRUE(LoggedLine("Specified connectionId is already used"));
    EXPECT_EQ(sessions->getSessionStateMachine(200), first);
    // The call state in the details and the state of the machine are separate values: a new
    // session already has callState 7 while its machine is still Idle.
    EXPECT_EQ(first->sessionDetails().callState, 7);
    EXPECT_EQ(first->getState(), CSessionStateMachine::Idle);
}

TEST_F(Fixture, ARemovalDuringAConferenceMoveWaitsForTheMove)
{
    sessions->updateCallAppearanceId(Line(10));
    sessions->addConferenceSession(1);
    Session(4, 9, 10);
    // Flag 2 marks a move in progress. Destroying the call now only adds flag 4, which gives 2 + 4
    // = 6, and the machine survives until the move is done. The appearance does not wait: it is
    // freed immediately.
    sessions->setSessionFlags(4, 2);
    sessions->destroySession(4);
    ASSERT_NE(sessions->getSessionStateMachine(4), nullptr);
    EXPECT_EQ(sessions->getSessionStateMachine(4)->getSessionFlags(), 6);
    EXPECT_EQ(sessions->getConnectionIdByCallAppearanceId(10), -1);
    // The move completes first and then carries out the waiting removal. The machine is gone
    // afterwards, but the conference keeps its participant entry, so call 4 can still be traced to
    // conference 1.
    sessions->moveSessionToConference(1, 4);
    EXPECT_EQ(sessions->getSessionStateMachine(4), nullptr);
    ASSERT_EQ(sessions->getConferenceRecord(1)->participants.size(), 1);
    EXPECT_EQ(sessions->getConferenceIdBySession(4), 1);

    // Without a removal the flags end as 0.
    Session(5);
    sessions->setSessionFlags(5, 2);
    sessions->moveSessionToConference(1, 5);
    EXPECT_EQ(sessions->getSessionStateMachine(5)->getSessionFlags(), 0);
    EXPECT_TRUE(sessions->getSessionDetails(5).inConference);

    // An unknown call still frees the appearance bound to it.
    Session(6, 9, 10);
    sessions->destroySession(6);
    sessions->updateCallAppearanceId(Line(10));
    ASSERT_NE(sessions->createSession(10, 16), nullptr);
    sessions->destroySession(99);
    EXPECT_TRUE(LoggedLine("Session State Machine for connectionId 99 not found!"));
}

TEST_F(Fixture, TwoConferencesMergeAndTheirRecordsFollowTheServer)
{
    sessions->addConferenceSession(1);
    sessions->addConferenceSession(2);
    Session(11);
    Session(12);
    sessions->moveSessionToConference(1, 11);
    sessions->moveSessionToConference(1, 12);
    // Call 13's record names conference 1 (the server said so): moving it
    // into conference 2 brings conference 1's participants along.
    Session(13);
    Msg::CSessionUpdatedEvent update;
    update.connectionId = 13;
    update.conferenceId.Set(1);
    update.remoteUserName.Set(L"CONFERENCE 3");
    // The server's update only writes conference id 1 into call 13's record; the participants are
    // brought over by the move that follows.
    sessions->getSessionStateMachine(13)->CallUpdated(update);
    sessions->moveSessionToConference(2, 13);
    const ConferenceSessionDetails* merged = sessions->getConferenceRecord(2);
    ASSERT_EQ(merged->participants.size(), 2);
    // The order of the merged participants is left open, so their ids are summed: 11 + 12 = 23.
    // Call 13 is marked as in conference but is not itself an entry in this list.
    EXPECT_EQ(merged->participants[0].callId + merged->participants[1].callId, 11 + 12);
    EXPECT_TRUE(sessions->getSessionDetails(13).inConference);

    // Conference 1 gets a call of its own, and the lookup matches that call as well as the
    // participants.
    sessions->setConferenceSessionId(1, 20);
    EXPECT_EQ(sessions->getConferenceIdBySession(20), 1);
    // After the merge call 12 is listed in both conferences, and the lookup answers with
    // conference 1.
    EXPECT_EQ(sessions->getConferenceIdBySession(12), 1);
    EXPECT_EQ(sessions->getConferenceIdBySession(77), -1);

    // The count comes first and the conference id second. A count of 3 is valid here with two
    // participants in the list.
    sessions->updateConferenceParticipantCount(3, 1);
    EXPECT_TRUE(sessions->isConferenceCountValid(1));
    sessions->updateConferenceParticipantCount(0, 1);
    // Announcing the drop beforehand is what lets the count of 2 pass: the conference stays valid
    // and both participants remain listed.
    sessions->prepareForDropSessionFromConference(12);
    sessions->updateConferenceParticipantCount(2, 1);
    EXPECT_TRUE(sessions->isConferenceCountValid(1));
    EXPECT_EQ(sessions->getConferenceRecord(1)->participants.size(), 2);
    // No participant has the id -1, yet the call leaves dropPending false, so the next fall in the
    // count is an unannounced one.
    sessions->removeConferenceParticipant(1, -1);
    EXPECT_FALSE(sessions->getConferenceRecord(1)->dropPending);
    sessions->updateConferenceParticipantCount(3, 1);
    // A fall from 3 to 2 without an announced drop does not tell who left. The count becomes
    // invalid and the participant list is emptied.
    sessions->updateConferenceParticipantCount(2, 1);
    EXPECT_FALSE(sessions->isConferenceCountValid(1));
    EXPECT_TRUE(sessions->getConferenceRecord(1)->participants.isEmpty());
    // An unknown conference counts as valid, so this answer does not prove that the conference
    // exists.
    EXPECT_TRUE(sessions->isConferenceCountValid(42));

    sessions->prepareForDropSessionFromConference(77);
    EXPECT_TRUE(LoggedLine("Conference was not found by specific participant, participant id = 77"));
    sessions->updateConferenceName(42, "x");
    // The spelling in the expected text is that of the manager's log line and differs from the one
    // getConferenceRecord writes, so the two strings are not interchangeable.
    EXPECT_TRUE(LoggedLine("Conference with specifed Id not found, id = 42"));
    EXPECT_EQ(sessions->getConferenceRecord(43), nullptr);
    EXPECT_TRUE(LoggedLine("Conference with specified Id not found, id = 43"));
    sessions->updateConferenceName(1, "CONFERENCE 3");
    EXPECT_EQ(sessions->getConferenceRecord(1)->name, "CONFERENCE 3");
    sessions->removeConferenceSession(1);
    EXPECT_EQ(sessions->getConferenceIdBySession(20), -1);
    sessions->removeConferenceSession(1);
    EXPECT_TRUE(LoggedLine("Conference with specifed Id not found, id = 1"));
}

TEST_F(Fixture, ADisplayLineGoesToTheLineItsSmallLetterNames)
{
    for (int i = 0; i < 3; ++i)
        sessions->addPhoneLineAppearance(i);
    // The letter before the equals sign selects the line, with a as 0 and b as 1. A capital, a
    // digit, and a letter beyond the three existing lines are ignored. The text is stored whole,
    // prefix included.
    sessions->updateLineAppearanceDisplay("b=Caller  1234");
    sessions->updateLineAppearanceDisplay("B=Other  5678");
    sessions->updateLineAppearanceDisplay("1=Other  5678");
    sessions->updateLineAppearanceDisplay("z=Other  5678");
    EXPECT_EQ(sessions->getPhoneLineAppearance(1)->getCallerLine(), "b=Caller  1234");
    EXPECT_EQ(sessions->getPhoneLineAppearance(0)->getCallerLine(), "");
    EXPECT_EQ(sessions->getPhoneLineAppearance(2)->getCallerLine(), "");

    // The line of a call, shared with its machine and cleared through it.
    sessions->updateCallAppearanceId(Line(10));
    sessions->updateCallAppearanceId(Line(20));
    CSessionStateMachine* machine = sessions->createSession(20, 3);
    ASSERT_NE(machine, nullptr);
    sessions->setLineAppearanceForSession(3);
    // Both sides are the same object, not copies. Appearance 20 was reported second and so has
    // index 1, the line that received the text above; clearing it through the call empties the
    // manager's line too.
    EXPECT_EQ(machine->getLineAppearance(), sessions->getPhoneLineAppearance(1));
    sessions->clearLineAppearanceOfSession(3);
    EXPECT_EQ(sessions->getPhoneLineAppearance(1)->getCallerLine(), "");
}

TEST_F(Fixture, PerSessionOperationsReachTheMachineAndAnnounce)
{
    Session(3);
    ui.raised.clear();
    sessions->addWorkCodeToSession(3, "A1");
    // A repeated code is not stored again but is still announced: three calls leave two codes and
    // raise three events.
    sessions->addWorkCodeToSession(3, "A1");
    sessions->addWorkCodeToSession(3, "B2");
    EXPECT_EQ(sessions->getSessionDetails(3).workCodes,
              QList<Utils::CStringW>({Utils::CStringW(L"A1"), Utils::CStringW(L"B2")}));
    EXPECT_EQ(ui.raised.size(), 3u);

    auto operation = std::make_shared<OperationDetails::TransferCompleteOperationDetails>(1, 3);
    sessions->setPendingSessionOperation(3, operation);
    const int first = sessions->getSessionDetails(3).requestId;
    EXPECT_GT(first, 0);
    // Setting even the same operation again takes a fresh request id, one above the last. Only the
    // difference is checked, since the starting value is not fixed.
    sessions->setPendingSessionOperation(3, operation);
    EXPECT_EQ(sessions->getSessionDetails(3).requestId, first + 1);
    EXPECT_EQ(sessions->getPendingSessionOperation(3), operation);
    sessions->setSessionOperation(3, 6);
    EXPECT_EQ(sessions->getSessionDetails(3).sessionOperation, 6);
    // Clearing resets three fields together: the pending operation to null, the request id to -1,
    // and the session operation from 6 to 0.
    sessions->clearPendingOperation(3);
    EXPECT_EQ(sessions->getPendingSessionOperation(3), nullptr);
    EXPECT_EQ(sessions->getSessionDetails(3).requestId, -1);
    EXPECT_EQ(sessions->getSessionDetails(3).sessionOperation, 0);
    EXPECT_EQ(sessions->getPendingSessionOperation(99), nullptr);

    sessions->setConsultTransferNumber(3, "1234");
    sessions->setConsultConferenceNumber(3, "5678");
    EXPECT_EQ(sessions->getSessionStateMachine(3)->getTransferTarget(), "1234");
    EXPECT_EQ(sessions->getSessionStateMachine(3)->getConferenceTarget(), "5678");

    sessions->setSessionHeld(3);
    EXPECT_EQ(sessions->getHeldCallId(), 3);
    sessions->setSessionUnheld(3);
    EXPECT_EQ(sessions->getActiveCallId(), 3);

    sessions->markSessionsMoved();
    EXPECT_EQ(sessions->getSessionDetails(3).consultOperation, 3);
    // The 3 here is the consult operation, not the call id, which happens to be 3 as well. The
    // next query also depends on the call having been taken off hold above, because it looks at
    // the active call.
    EXPECT_TRUE(sessions->hasSessionWithConsultOperation(3));
    EXPECT_EQ(sessions->getConsultOperationForActiveCall(), 3);

    ui.raised.clear();
    // Ending a call raises a removal but keeps the record readable with sessionEnded set. Such a
    // call counts as idle, although it is still in the list.
    sessions->endCall(3);
    EXPECT_EQ(ui.raised, std::vector<std::string>{"remove 3 7"});
    EXPECT_TRUE(sessions->getSessionDetails(3).sessionEnded);
    EXPECT_TRUE(sessions->isAllSessionsIdle());
}

TEST_F(Fixture, UpdateOrCreateAnnouncesAnUpdateAndReturnsOnlyANewMachine)
{
    CSessionStateMachine* created = sessions->updateOrCreateSession(4, "Ann", "200", 7, 1000, -1);
    ASSERT_NE(created, nullptr);
    // Null here means that an existing session was updated, not that the request failed. Both
    // calls announce an update: the given state 7 appears as 2, and 9 appears as 4, which makes
    // the call active.
    EXPECT_EQ(sessions->updateOrCreateSession(4, "Ann", "200", 9, 1000, -1), nullptr);
    EXPECT_EQ(ui.raised, std::vector<std::string>({"update 4 2", "update 4 4"}));
    EXPECT_EQ(sessions->getSessionDetails(4).remoteAddress, "200");
    EXPECT_EQ(sessions->getActiveCallId(), 4);
}

} // namespace
} // namespace SessionsTest
