// The H.245 signalling entities: master/slave determination, capability
// exchange numbering, the routing of received messages to SEs and channel
// slots, the logical channel and loop transitions, the timers.
#include "H245Host.h"
#include "signal/dorvanix/QxH245Determination.h"

#include <gtest/gtest.h>

namespace {

using asn1per::Value;
using H245Test::ChannelMessage;
using H245Test::CHost;
using H245Test::Message;
using H245Test::Slot;

// Message points body at the inner record, so what is set through it ends up in the message
// returned. The same holds for the two builders below.
Value Determination(uint32_t type, uint32_t number)
{
    Value* body = nullptr;
    Value message = Message("request", "masterSlaveDetermination", &body);
    body->Set("terminalType").number = type;
    body->Set("statusDeterminationNumber").number = number;
    return message;
}

// The decision names the role of the side that receives the message: "master" tells the entity
// under test that it is master.
Value DeterminationAck(const char* decision)
{
    Value* body = nullptr;
    Value message = Message("response", "masterSlaveDeterminationAck", &body);
    body->Set("decision").Select(decision);
    return message;
}

// Serves the exchanges matched by sequence number: capability sets, mode requests and round-trip
// delay.
Value Numbered(const char* choice, const char* alternative, uint32_t number)
{
    Value* body = nullptr;
    Value message = Message(choice, alternative, &body);
    body->Set("sequenceNumber").number = number;
    return message;
}

// The larger terminal type is master. With equal types the difference (peer - own) modulo
// 0x1000000 decides: 0 or 0x800000 gives none, a smaller value master, a larger one slave. Own
// 0xFFFFFF against peer 0 gives 1 after the wrap, so master; own 0 against 0x800001 gives slave.
TEST(H245Determination, DecidesByTypeThenByTheNumbersModulo2To24)
{
    struct SCase {
        uint32_t ownType, ownNumber, peerType, peerNumber;
        int32_t expected;
    } const cases[] = {
        {50, 5, 40, 9, QX_H245_MSD_MASTER},
        {40, 5, 50, 1, QX_H245_MSD_SLAVE},
        {50, 5, 50, 5, QX_H245_MSD_NONE},
        {50, 0, 50, 0x800000, QX_H245_MSD_NONE},
        {50, 0x900000, 50, 0x100000, QX_H245_MSD_NONE}, // 0x800000 after the wrap
        {50, 1, 50, 2, QX_H245_MSD_MASTER},
        {50, 2, 50, 1, QX_H245_MSD_SLAVE},
        {50, 0xFFFFFF, 50, 0, QX_H245_MSD_MASTER},
        {50, 0, 50, 0x7FFFFF, QX_H245_MSD_MASTER},
        {50, 0, 50, 0x800001, QX_H245_MSD_SLAVE},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(QxH245Determine(c.ownType, c.ownNumber, c.peerType, c.peerNumber), c.expected)
            << c.ownNumber << " against " << c.peerNumber;
}

// Own number 0x100 against 0x800100 differs by exactly 0x800000, which decides nothing. An idle
// entity then answers with a reject and forgets the attempt: no primitive, no timer, still state
// 50.
TEST(H245Msdse, AnIndeterminateIncomingDeterminationIsRejectedAndStaysIdle)
{
    CHost host;
    // Must be in place before the initialisation, which draws the status determination number from
    // it.
    H245Test::g_randoms = {0x100};
    QxH245SE& msdse = host.context.msdse;
    ASSERT_EQ(QxH245MSDSEInitContext(&msdse, 50), 0u);
    ASSERT_EQ(msdse.statusDeterminationNumber, 0x100u);
    ASSERT_EQ(host.Receive(Determination(50, 0x800100)), 0u);
    EXPECT_EQ(host.Sent(), "response.masterSlaveDeterminationReject");
    EXPECT_EQ(host.SentBody().At("cause").Chosen(), "identicalNumbers");
    EXPECT_EQ(msdse.state, 50u);
    EXPECT_EQ(host.Primitive(), 0u);
    EXPECT_FALSE(msdse.timerRunning);
}

// The user request is the first attempt and the loop makes the other three. Numbers are reused
// across series here: 51 is the user's event, the awaiting state and the primitive that reports
// failure.
TEST(H245Msdse, FourIndeterminateAttemptsEndInPrimitive51WithError54)
{
    CHost host;
    QxH245SE& msdse = host.context.msdse;
    ASSERT_EQ(QxH245MSDSEInitContext(&msdse, 50), 0u);
    ASSERT_EQ(host.User(msdse, 51), 0u);
    EXPECT_EQ(host.Sent(), "request.masterSlaveDetermination");
    EXPECT_EQ(host.SentBody().At("terminalType").number, 50);
    for (uint32_t attempt = 2; attempt <= 4; ++attempt) {
        // The retry draws its number while handling the next message, so the value must be set
        // beforehand: 0x2000 for attempt 2, 0x4000 for attempt 4.
        H245Test::g_randoms = {static_cast<int>(0x1000 * attempt)};
        // Echoes the entity's own current number, so the difference is 0 and the determination
        // stays undecided in each round.
        ASSERT_EQ(host.Receive(Determination(50, msdse.statusDeterminationNumber)), 0u);
        EXPECT_EQ(host.Sent(), "request.masterSlaveDetermination") << attempt;
        EXPECT_EQ(host.SentBody().At("statusDeterminationNumber").number, 0x1000 * attempt);
        EXPECT_EQ(msdse.state, 51u);
        // Counts attempts, the first one included: it is 2 after the first retry.
        EXPECT_EQ(msdse.retryCount, attempt);
    }
    // With four attempts used, a reject no longer brings a new request; it ends the procedure and
    // stops the timer.
    ASSERT_EQ(host.Receive(Message("response", "masterSlaveDeterminationReject")), 0u);
    EXPECT_EQ(host.Primitive(), 51u);
    EXPECT_EQ(host.Error(), 54u);
    EXPECT_EQ(msdse.state, 50u);
    EXPECT_FALSE(msdse.timerRunning);
}

TEST(H245Msdse, OutgoingDeterminationTakesTheAcknowledgedDecision)
{
    CHost host;
    QxH245SE& msdse = host.context.msdse;
    ASSERT_EQ(QxH245MSDSEInitContext(&msdse, 50), 0u);
    ASSERT_EQ(host.User(msdse, 51), 0u);
    // The refusal must not disturb the determination under way, as the acknowledgement that
    // follows is still accepted.
    EXPECT_EQ(host.User(msdse, 51), 0xC503000Au); // refused while awaiting
    ASSERT_EQ(host.Receive(DeterminationAck("master")), 0u);
    EXPECT_EQ(msdse.determination, QX_H245_MSD_MASTER);
    // The side that asked acknowledges in turn, naming the peer's role: it became master itself,
    // so it sends "slave".
    EXPECT_EQ(host.Sent(), "response.masterSlaveDeterminationAck");
    EXPECT_EQ(host.SentBody().At("decision").Chosen(), "slave");
    EXPECT_EQ(host.Primitive(), 52u);
    EXPECT_EQ(msdse.state, 50u);
    EXPECT_EQ(msdse.previousState, 51u);
    // An answer in the idle state gives a 0x45... status, which marks an ignored message and not a
    // failure like 0xC503000A above.
    EXPECT_EQ(host.Receive(DeterminationAck("master")), 0x4503000Fu); // ignored when idle
}

// After answering, the entity waits in state 52 for the peer's own acknowledgement. Being master,
// it expects to be told "master"; "slave" contradicts its result and gives primitive 51 with error
// 53. Both ways lead back to idle with the timer stopped.
TEST(H245Msdse, IncomingDeterminationAnswersAndChecksThePeersAcknowledgement)
{
    struct SCase {
        const char* peerDecision;
        uint32_t primitive, error;
    } const cases[] = {{"master", 52, 0}, {"slave", 51, 53}};
    for (const SCase& c : cases) {
        CHost host;
        QxH245SE& msdse = host.context.msdse;
        ASSERT_EQ(QxH245MSDSEInitContext(&msdse, 50), 0u);
        ASSERT_EQ(host.Receive(Determination(40, 7)), 0u); // the larger type is master
        EXPECT_EQ(host.SentBody().At("decision").Chosen(), "slave");
        EXPECT_EQ(host.Primitive(), 50u);
        EXPECT_EQ(msdse.state, 52u);
        EXPECT_TRUE(msdse.timerRunning);
        ASSERT_EQ(host.Receive(DeterminationAck(c.peerDecision)), 0u);
        EXPECT_EQ(host.Primitive(), c.primitive) << c.peerDecision;
        EXPECT_EQ(host.Error(), c.error) << c.peerDecision;
        EXPECT_EQ(msdse.state, 50u);
        EXPECT_FALSE(msdse.timerRunning);
    }
}

// An expiry in the idle state is refused; while awaiting, it sends the release to the peer and
// reports failure to the user.
TEST(H245Msdse, TimeOutWhileAwaitingReleasesTheDetermination)
{
    CHost host;
    QxH245SE& msdse = host.context.msdse;
    ASSERT_EQ(QxH245MSDSEInitContext(&msdse, 50), 0u);
    EXPECT_EQ(host.Expire(msdse), 0xC503000Au);
    ASSERT_EQ(host.User(msdse, 51), 0u);
    // The code handed to the timer service when the timer is started.
    EXPECT_EQ(H245Test::g_timers.lastCode, 50u);
    ASSERT_EQ(host.Expire(msdse), 0u);
    EXPECT_EQ(host.Sent(), "indication.masterSlaveDeterminationRelease");
    EXPECT_EQ(host.Primitive(), 51u);
    EXPECT_EQ(host.Error(), 50u);
    EXPECT_EQ(msdse.state, 50u);
}

// The next number is (last + 1) modulo 255, and the first one sent is 1. After 254 comes 255
// modulo 255 = 0, so 255 itself is not used and the 256th set has number 1 again.
TEST(H245Cese, SequenceNumbersRunModulo255)
{
    CHost host;
    QxH245SE& cese = host.context.ceseOut;
    std::vector<int64_t> numbers;
    for (int i = 0; i < 256; ++i) {
        // No answer arrives between the sends: unlike the determination, a new set may go out
        // while one is still awaited.
        ASSERT_EQ(host.User(cese, 201), 0u);
        ASSERT_EQ(host.Sent(), "request.terminalCapabilitySet");
        numbers.push_back(host.SentBody().At("sequenceNumber").number);
    }
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[253], 254);
    EXPECT_EQ(numbers[254], 0);
    EXPECT_EQ(numbers[255], 1);
    EXPECT_EQ(host.SentBody().At("protocolIdentifier").arcs, (std::vector<uint32_t>{0, 0, 8, 245, 0, 3}));
    EXPECT_EQ(H245Test::g_timers.starts, 256);
    EXPECT_EQ(H245Test::g_timers.stops, 255); // each resend stops the running timer first
}

// The first set has number 1, so an answer with 2 belongs to another set. It must change nothing,
// or a late answer would settle the wrong request; the answer with 1 then completes the exchange.
TEST(H245Cese, AStaleAnswerIsRefusedAndTheSetStaysAwaitingItsOwn)
{
    const char* answers[] = {"terminalCapabilitySetAck", "terminalCapabilitySetReject"};
    for (const char* answer : answers) {
        // A fresh host for each answer, so that the outstanding number is 1 both times.
        CHost host;
        QxH245SE& cese = host.context.ceseOut;
        ASSERT_EQ(host.User(cese, 201), 0u);
        EXPECT_EQ(host.Receive(Numbered("response", answer, 2)), 0xC501000Eu) << answer;
        EXPECT_EQ(cese.state, 201u);
        EXPECT_TRUE(cese.timerRunning);
        ASSERT_EQ(host.Receive(Numbered("response", answer, 1)), 0u);
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        EXPECT_EQ(host.Primitive(), std::string(answer) == "terminalCapabilitySetAck" ? 200u : 201u);
        EXPECT_EQ(cese.state, 200u);
        EXPECT_EQ(cese.result, 1u);
        EXPECT_FALSE(cese.timerRunning);
        EXPECT_EQ(host.Receive(Numbered("response", answer, 1)), 0x4501000Fu); // ignored when idle
    }
}

TEST(H245Cese, TimeOutSendsTheReleaseAndIsRefusedWhenIdle)
{
    CHost host;
    QxH245SE& cese = host.context.ceseOut;
    EXPECT_EQ(host.Expire(cese), 0xC501000Au);
    ASSERT_EQ(host.User(cese, 201), 0u);
    ASSERT_EQ(host.Expire(cese), 0u);
    EXPECT_EQ(host.Sent(), "indication.terminalCapabilitySetRelease");
    // The same primitive as for a reject. The result tells them apart: 2 after a time-out, 1 after
    // an answer.
    EXPECT_EQ(host.Primitive(), 201u);
    EXPECT_EQ(cese.result, 2u);
    EXPECT_EQ(cese.state, 200u);
}

// A second set that arrives before the user has answered replaces the first: primitive 252 reports
// it, and the acknowledgement then carries 18, not 17.
TEST(H245Cese, IncomingSetIsAnsweredWithItsOwnNumber)
{
    CHost host;
    QxH245SE& cese = host.context.ceseIn;
    EXPECT_EQ(host.User(cese, 250), 0xC502000Au); // nothing to accept yet
    ASSERT_EQ(host.Receive(Numbered("request", "terminalCapabilitySet", 17)), 0u);
    EXPECT_EQ(host.Primitive(), 250u);
    ASSERT_EQ(host.Receive(Numbered("request", "terminalCapabilitySet", 18)), 0u);
    EXPECT_EQ(host.Primitive(), 252u);
    ASSERT_EQ(host.User(cese, 250), 0u);
    EXPECT_EQ(host.Sent(), "response.terminalCapabilitySetAck");
    EXPECT_EQ(host.SentBody().At("sequenceNumber").number, 18);
    EXPECT_EQ(cese.state, 250u);
    // The set was already answered, so a further answer is ignored and nothing fails.
    EXPECT_EQ(host.User(cese, 253), 0x4502000Fu);
}

// The stop comes before any other change. When it fails, the entity still awaits its answer with
// the timer marked as running, and result is still 0.
TEST(H245Cese, AFailingTimerStopLeavesTheEntityAsItWas)
{
    CHost host;
    QxH245SE& cese = host.context.ceseOut;
    ASSERT_EQ(host.User(cese, 201), 0u);
    H245Test::g_timers.stopStatus = 0xC9000005;
    EXPECT_EQ(host.Receive(Numbered("response", "terminalCapabilitySetAck", 1)), 0xC9000005u);
    EXPECT_EQ(cese.state, 201u);
    EXPECT_TRUE(cese.timerRunning);
    EXPECT_EQ(cese.result, 0u);
}

// The message is built before the timer starts and the state changes, so the missing area leaves
// no timer behind.
TEST(H245Cese, WithoutAMessageAreaTheEventFailsAndTheStateStays)
{
    CHost host;
    host.result.message = nullptr;
    QxH245SE& cese = host.context.ceseOut;
    EXPECT_EQ(host.User(cese, 201), 0xC501000Bu);
    EXPECT_EQ(cese.state, 200u);
    EXPECT_EQ(H245Test::g_timers.starts, 0);
}

// All rows share one context. Messages of the single entities must come back with the address of
// the context's own member; channel messages use a different number in each row and so get a new
// slot each time.
TEST(H245Lookup, MessagesReachTheirEntities)
{
    CHost host;
    QxH245Context& c = host.context;
    struct SCase {
        Value message;
        int32_t kind;
        const QxH245SE* fixed; // null: a channel slot
    } const cases[] = {
        {Determination(50, 1), QX_H245_MSDSE, &c.msdse},
        {Numbered("request", "terminalCapabilitySet", 1), QX_H245_CESE_IN, &c.ceseIn},
        {Numbered("response", "terminalCapabilitySetAck", 1), QX_H245_CESE_OUT, &c.ceseOut},
        {Numbered("response", "requestModeAck", 1), QX_H245_MRSE_OUT, &c.mrseOut},
        {Message("indication", "requestModeRelease"), QX_H245_MRSE_IN, &c.mrseIn},
        {Numbered("request", "roundTripDelayRequest", 1), QX_H245_RTDSE, &c.rtdse},
        {ChannelMessage("request", "openLogicalChannel", 3), QX_H245_LCSE_IN, nullptr},
        {ChannelMessage("response", "openLogicalChannelAck", 4), QX_H245_LCSE_OUT, nullptr},
        {ChannelMessage("request", "requestChannelClose", 5), QX_H245_CLCSE_IN, nullptr},
        {ChannelMessage("response", "requestChannelCloseAck", 6), QX_H245_CLCSE_OUT, nullptr},
        {ChannelMessage("indication", "openLogicalChannelConfirm", 7), QX_H245_BLCSE_IN, nullptr},
    };
    for (const SCase& t : cases) {
        // A value that none of the rows expects, so a kind left unwritten would show.
        int32_t kind = -2;
        QxH245SE* se = nullptr;
        ASSERT_EQ(QxH245LookupSE(&c, &t.message, &kind, &se), 0u) << t.kind;
        EXPECT_EQ(kind, t.kind);
        ASSERT_NE(se, nullptr);
        EXPECT_EQ(se->kind, t.kind);
        if (t.fixed != nullptr)
            EXPECT_EQ(se, t.fixed);
        else
            EXPECT_EQ(se->state, QxH245Base(t.kind)); // a new slot in its initial state
    }

    struct SNoEntity {
        Value message;
        QxStatus status;
    } const none[] = {
        {Message("request", "maintenanceLoopRequest"), 0x45000101},
        {Message("command", "maintenanceLoopOffCommand"), 0x45000101},
        {Message("command", "endSessionCommand"), 0x45000101},
        {Message("indication", "userInput"), 0x45000101},
    };
    for (const SNoEntity& t : none) {
        int32_t kind = 0;
        // Starts out non-null to prove that the lookup clears the pointer when no entity is
        // concerned.
        QxH245SE* se = &c.msdse;
        EXPECT_EQ(QxH245LookupSE(&c, &t.message, &kind, &se), t.status);
        EXPECT_EQ(se, nullptr);
    }
}

// An open request and a close request for channel 9 must meet in the same slot, although the close
// carries no hint of whether the channel is bidirectional.
TEST(H245Lookup, ChannelMessagesFindTheirChannelsSlot)
{
    CHost host;
    Value* body = nullptr;
    Value bidirectional = Message("request", "openLogicalChannel", &body);
    body->Set("forwardLogicalChannelNumber").number = 9;
    // Its presence is enough, with nothing filled in: the request goes to a BLCSE_IN slot, where
    // the plain open request in the test above went to LCSE_IN.
    body->Set("reverseLogicalChannelParameters");
    QxH245SE* opened = nullptr;
    ASSERT_EQ(host.Receive(bidirectional, &opened), 0u);
    EXPECT_EQ(opened->kind, QX_H245_BLCSE_IN);
    EXPECT_EQ(host.Primitive(), 150u);

    QxH245SE* closed = nullptr;
    ASSERT_EQ(host.Receive(ChannelMessage("request", "closeLogicalChannel", 9), &closed), 0u);
    EXPECT_EQ(closed, opened);
    // The entity acknowledges the close itself; no user event is needed.
    EXPECT_EQ(host.Sent(), "response.closeLogicalChannelAck");
    EXPECT_EQ(host.Primitive(), 151u);

    Value missing = Message("request", "closeLogicalChannel", &body);
    // Without a channel number no slot can be sought, and the lookup fails instead of picking one.
    body->Clear("forwardLogicalChannelNumber");
    int32_t kind = 0;
    QxH245SE* se = nullptr;
    EXPECT_EQ(QxH245LookupSE(&host.context, &missing, &kind, &se), 0xC8000002u);
}

// The context has room for twelve channel entities. A full table refuses a new channel with a null
// entity, but must still find the ones it holds.
TEST(H245Lookup, TheThirteenthChannelEntityFindsNoSlot)
{
    CHost host;
    for (uint32_t channel = 1; channel <= 12; ++channel)
        ASSERT_EQ(host.Receive(ChannelMessage("request", "openLogicalChannel", channel)), 0u) << channel;
    int32_t kind = 0;
    QxH245SE* se = nullptr;
    const Value thirteenth = ChannelMessage("request", "openLogicalChannel", 13);
    EXPECT_EQ(QxH245LookupSE(&host.context, &thirteenth, &kind, &se), 0xC5000004u);
    EXPECT_EQ(se, nullptr);
    const Value again = ChannelMessage("request", "openLogicalChannel", 12);
    EXPECT_EQ(QxH245LookupSE(&host.context, &again, &kind, &se), 0u); // a known channel still has its slot
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(se->channelNumber, 12u);
}

// One step of a script: a user event (or 0 with a received message, or a
// time-out), then what the step gives.
struct SStep {
    // Any other value is passed on as a user event.
    uint32_t event; // 0: the message; 1: the time-out
    Value message;
    QxStatus status;
    // An empty string means that the step sends nothing.
    const char* sent;
    uint32_t primitive, error, state;
};

// Runs the steps on one entity, so each starts from the state the step before left. A failed
// ASSERT leaves this function but not the test that called it.
void RunScript(CHost& host, QxH245SE& se, const std::vector<SStep>& steps, const char* name)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const SStep& step = steps[i];
        // The message goes straight to the given entity without the lookup, which lets the tests
        // drive a slot of their own that is not part of host.context.
        const QxStatus status = step.event == 0 ? QxH245ProcMessage(&host.context, &se, &step.message, nullptr, nullptr,
                                                                    nullptr, &host.result)
                                : step.event == 1 ? host.Expire(se)
                                                  : host.User(se, step.event);
        SCOPED_TRACE(std::string(name) + " step " + std::to_string(i));
        ASSERT_EQ(status, step.status);
        // After a failure the other columns are not checked. An ignored message such as 0x4505000F
        // is no failure, so its row must still show nothing sent and the state kept.
        if (status != 0 && QxFailed(status))
            continue;
        EXPECT_EQ(host.Sent(), step.sent);
        EXPECT_EQ(host.Primitive(), step.primitive);
        EXPECT_EQ(host.Error(), step.error);
        EXPECT_EQ(se.state, step.state);
    }
}

// A bidirectional channel answers the acknowledgement with a confirm; a unidirectional one is open
// without it. An acknowledgement in the idle state 100 is reported as error 100, with the state
// kept.
TEST(H245Lcse, OutgoingChannelsOpenAndClose)
{
    const Value ack = ChannelMessage("response", "openLogicalChannelAck", 5);
    const Value reject = ChannelMessage("response", "openLogicalChannelReject", 5);
    const Value closeAck = ChannelMessage("response", "closeLogicalChannelAck", 5);
    {
        CHost host;
        QxH245SE se = Slot(QX_H245_BLCSE_OUT, 5);
        RunScript(host, se,
                  {{0, ack, 0, "", 0, 100, 100},
                   {101, {}, 0, "request.openLogicalChannel", 0, 0, 101},
                   {0, ack, 0, "indication.openLogicalChannelConfirm", 100, 0, 102},
                   {105, {}, 0, "request.closeLogicalChannel", 0, 0, 103},
                   {0, closeAck, 0, "", 101, 0, 100}},
                  "bidirectional");
    }
    {
        CHost host;
        QxH245SE se = Slot(QX_H245_LCSE_OUT, 5);
        // The time-out in the fourth step closes the channel towards the peer and reports
        // primitive 102 with error 101. The last step shows a reject after the channel is open: it
        // also ends in state 100, with error 100.
        RunScript(host, se,
                  {{101, {}, 0, "request.openLogicalChannel", 0, 0, 101},
                   {0, reject, 0, "", 102, 0, 100},
                   {101, {}, 0, "request.openLogicalChannel", 0, 0, 101},
                   {1, {}, 0, "request.closeLogicalChannel", 102, 101, 100},
                   {101, {}, 0, "request.openLogicalChannel", 0, 0, 101},
                   {0, ack, 0, "", 100, 0, 102},
                   {0, reject, 0, "", 102, 100, 100}},
                  "unidirectional");
        // The last message built is the third open request. Reverse parameters in it would have
        // the peer treat the channel as bidirectional.
        EXPECT_EQ(host.SentBody().Has("reverseLogicalChannelParameters"), false);
    }
}

// Accepting a bidirectional channel leads to state 153, where the peer's confirm is awaited; a
// unidirectional one goes straight to 152.
TEST(H245Lcse, IncomingChannelsAreAcceptedOrRefused)
{
    const Value open = ChannelMessage("request", "openLogicalChannel", 7);
    const Value confirm = ChannelMessage("indication", "openLogicalChannelConfirm", 7);
    {
        CHost host;
        QxH245SE se = Slot(QX_H245_BLCSE_IN, 7);
        // Accepting with no open request is refused. A second confirm is ignored, while a second
        // open on an established channel returns to 151 and must be accepted again. The time-out
        // then hits the wait for the confirm and gives primitive 151 with error 151.
        RunScript(host, se,
                  {{153, {}, 0xC505000A, "", 0, 0, 150},
                   {0, open, 0, "", 150, 0, 151},
                   {153, {}, 0, "response.openLogicalChannelAck", 0, 0, 153},
                   {0, confirm, 0, "", 153, 0, 152},
                   {0, confirm, 0x4505000F, "", 0, 0, 152},
                   {0, open, 0, "", 152, 0, 151},
                   {153, {}, 0, "response.openLogicalChannelAck", 0, 0, 153},
                   {1, {}, 0, "", 151, 151, 150}},
                  "bidirectional");
    }
    {
        CHost host;
        QxH245SE se = Slot(QX_H245_LCSE_IN, 7);
        RunScript(host, se,
                  {{0, open, 0, "", 150, 0, 151},
                   {154, {}, 0, "response.openLogicalChannelReject", 0, 0, 150},
                   {0, open, 0, "", 150, 0, 151},
                   {153, {}, 0, "response.openLogicalChannelAck", 0, 0, 152}},
                  "unidirectional");
        EXPECT_FALSE(host.SentBody().Has("reverseLogicalChannelParameters"));
    }
}

TEST(H245Clcse, CloseRequestsBothWays)
{
    CHost host;
    QxH245SE out = Slot(QX_H245_CLCSE_OUT, 3);
    const Value ack = ChannelMessage("response", "requestChannelCloseAck", 3);
    // An expiry withdraws the request with a release and reports primitive 301, here with error 0,
    // unlike the channel entities above.
    RunScript(host, out,
              {{301, {}, 0, "request.requestChannelClose", 0, 0, 301},
               {0, ack, 0, "", 300, 0, 300},
               {301, {}, 0, "request.requestChannelClose", 0, 0, 301},
               {1, {}, 0, "indication.requestChannelCloseRelease", 301, 0, 300}},
              "outgoing");
    QxH245SE in = Slot(QX_H245_CLCSE_IN, 3);
    const Value request = ChannelMessage("request", "requestChannelClose", 3);
    // A repeated request is reported as 352 and leaves the entity waiting in 351 for one answer
    // from the user.
    RunScript(host, in,
              {{0, request, 0, "", 350, 0, 351},
               {0, request, 0, "", 352, 0, 351},
               {353, {}, 0, "response.requestChannelCloseReject", 0, 0, 350}},
              "incoming");
}

// Sent at 100.9 s and answered at 102.1 s, the delay is 1.2 s. The microseconds go from 900000 to
// 100000, so the subtraction has to borrow a second: 1 s and 200000 microseconds.
TEST(H245Rtdse, MeasuresTheDelayOfTheAnswerWithItsNumber)
{
    CHost host;
    QxH245SE& rtdse = host.context.rtdse;
    EXPECT_EQ(rtdse.timeout, 3u);
    H245Test::g_clockSeconds = 100;
    H245Test::g_clockMicroseconds = 900000;
    ASSERT_EQ(host.User(rtdse, 501), 0u);
    EXPECT_EQ(host.Sent(), "request.roundTripDelayRequest");
    H245Test::g_clockSeconds = 102;
    H245Test::g_clockMicroseconds = 100000;
    // The wrong number is ignored here, with the measurement still running; a stale capability
    // answer is refused with a failure status instead.
    EXPECT_EQ(host.Receive(Numbered("response", "roundTripDelayResponse", 2)), 0x450A000Fu);
    EXPECT_EQ(rtdse.state, 501u);
    // The peer may measure at the same time. Its request is answered with its own number, 77, and
    // must not end the measurement in progress.
    ASSERT_EQ(host.Receive(Numbered("request", "roundTripDelayRequest", 77)), 0u);
    EXPECT_EQ(host.Sent(), "response.roundTripDelayResponse");
    EXPECT_EQ(host.SentBody().At("sequenceNumber").number, 77);
    EXPECT_EQ(rtdse.state, 501u);
    ASSERT_EQ(host.Receive(Numbered("response", "roundTripDelayResponse", 1)), 0u);
    EXPECT_EQ(host.Primitive(), 500u);
    // Compares the total, so the test does not depend on how the delay is split over the two
    // fields.
    EXPECT_EQ(rtdse.delaySeconds * 1000000 + rtdse.delayMicroseconds, 1200000);
    EXPECT_EQ(rtdse.state, 500u);
}

TEST(H245Mlse, LoopsAreSetUpAndTakenDown)
{
    CHost host;
    QxH245SE out = Slot(QX_H245_MLSE_OUT, 4);
    // Set by hand, as the request sent in the first step needs the kind of loop to ask for.
    out.loopType = QX_H245_CHANNEL_LOOP;
    const Value ack = Message("response", "maintenanceLoopAck");
    // Both ways out of a loop send the off command: the user's event 552, and a time-out while
    // awaiting the answer, which also reports primitive 552 with error 551.
    RunScript(host, out,
              {{551, {}, 0, "request.maintenanceLoopRequest", 0, 0, 551},
               {0, ack, 0, "", 550, 0, 552},
               {552, {}, 0, "command.maintenanceLoopOffCommand", 0, 0, 550},
               {551, {}, 0, "request.maintenanceLoopRequest", 0, 0, 551},
               {1, {}, 0, "command.maintenanceLoopOffCommand", 552, 551, 550}},
              "outgoing");
    Value* body = nullptr;
    Value request = Message("request", "maintenanceLoopRequest", &body);
    // Select returns the chosen alternative, so the 6 is stored inside mediaLoop.
    body->Set("type").Select("mediaLoop").number = 6;
    QxH245SE in = Slot(QX_H245_MLSE_IN, 0);
    // The request comes twice because the first is rejected, which returns the entity to 600; the
    // second is accepted and sets up the loop.
    RunScript(host, in,
              {{0, request, 0, "", 600, 0, 601},
               {601, {}, 0, "response.maintenanceLoopReject", 0, 0, 600},
               {0, request, 0, "", 600, 0, 601},
               {600, {}, 0, "response.maintenanceLoopAck", 0, 0, 602}},
              "incoming");
    EXPECT_EQ(host.SentBody().At("type").Chosen(), "mediaLoop"); // the loop the peer asked for
    EXPECT_EQ(host.SentBody().At("type").Alternative().number, 6);
    RunScript(host, in, {{0, Message("command", "maintenanceLoopOffCommand"), 0, "", 601, 0, 600}}, "off");
}

// Event 404 drops a request that is still awaiting its answer: the timer is stopped once and the
// state is the initial 400 again, while the kind survives and the entity stays usable.
TEST(H245Entities, ResetStopsTheTimerAndRestoresTheInitialState)
{
    CHost host;
    QxH245SE& mrse = host.context.mrseOut;
    ASSERT_EQ(host.User(mrse, 401), 0u);
    EXPECT_EQ(host.Sent(), "request.requestMode");
    ASSERT_EQ(host.User(mrse, 404), 0u);
    EXPECT_EQ(mrse.state, 400u);
    EXPECT_FALSE(mrse.timerRunning);
    EXPECT_EQ(H245Test::g_timers.stops, 1);
    EXPECT_EQ(mrse.kind, QX_H245_MRSE_OUT);
    // A number outside the entity's events gives its own status, different from the 0xC50x000A for
    // a known event in the wrong state.
    EXPECT_EQ(host.User(mrse, 499), 0xC5000002u); // no such event
}

} // namespace
