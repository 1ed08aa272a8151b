// Telecommuter mode: the line to the remote phone, the customer calls put
// on it by media shuffling, the requests that wait for the line, and the end
// of either side. The manager builds the real telecommuter session; the
// fake signal interface gives each new call the user-agent line the test
// names.
#include "testing/LogCapture.h"
#include "manager/session/TelecommuterSession.h"
#include "manager/session/tests/OutgoingFixture.h"
#include "media/AudioFormat.h"

#include "message/ConferenceMessages.h"
#include "message/SignalLineEvents.h"
#include "message/SignalSessionEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Control::CCallSession;
using Control::CTelecommuterSession;

// The fake hands these numbers out as the result of StartSession, and the signal events name them
// to reach the right call. Calls that the tests add by hand use other numbers, such as 9 or 31, so
// that an event cannot reach the wrong one.
constexpr int32_t kTCLine = 7;
constexpr int32_t kCustomerLine = 8;

// An audio line of a far end sending and receiving G.711 mu-law.
Utils::CAudioConnection FarEndAudio()
{
    Utils::CAudioConnection audio;
    audio.remoteAddress = Utils::CHostAddress(L"127.0.0.2", 40000);
    audio.SetRemoteMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, true);
    // Payload type 0 is the static RTP number of mu-law. At 8000 samples a second, a packet of 20
    // ms holds 160 samples.
    const Utils::CAudioFormat pcmu(0, 4, 8000, 20, 160, 1);
    audio.txCapabilities.AddFormat(&pcmu);
    audio.rxCapabilities.AddFormat(&pcmu);
    return audio;
}

// Makes an event that carries nothing but its line number. That is enough for a connect, a
// disconnect or a media query here, and the callers fill in the rest where it matters.
template <class Event>
Event OnLine(int32_t line)
{
    Event event;
    event.lineNumber = line;
    return event;
}

Msg::CSignalRemoteAlertEvent Ringing(int32_t line)
{
    auto event = OnLine<Msg::CSignalRemoteAlertEvent>(line);
    event.responseCode = 180;
    return event;
}

// A 200 OK; its answer came with the ringing, so it carries no SDP.
Msg::CSignalRemoteConnectEvent Connect(int32_t line)
{
    return OnLine<Msg::CSignalRemoteConnectEvent>(line);
}

// Builds the telecommuter setup in stages that must run in order: RequestCallOverTheLine calls the
// remote phone, ConnectLine brings that line up and so releases the kept request, and
// EstablishCustomerCall takes the customer call on to its connect. Tests stop at the stage they
// need and then feed further line events by hand.
class TelecommuterTest : public OutgoingFixture {
protected:
    TelecommuterTest()
    {
        // The real telecommuter session, on the fixture's dialing rules.
        extendPorts = [this](Control::CSessionManagerPorts& ports) { ports.dialingRules = &rules; };
    }

    void SetUp() override
    {
        OutgoingFixture::SetUp();
        Set(Config::Param::LoginMode, L"3");
        Set(Config::Param::TelecommuteNumber, L"5550100");
        AddLocalAppearances({1, 2, 3, 4});
    }

    CTelecommuterSession* Telecommuter() const
    {
        // Gives null when the manager has no telecommuter session. The session can go away during
        // a Deliver, so tests that end calls ask again afterwards instead of keeping the pointer.
        return dynamic_cast<CTelecommuterSession*>(manager->GetTelecommuterSession());
    }

    // A create request in telecommuter mode: the line to the remote phone
    // is called first (on kTCLine) and the request is kept.
    Msg::CCreateSessionRequest RequestCallOverTheLine(const wchar_t* address)
    {
        const Msg::CCreateSessionRequest request = Call(address);
        // This number becomes the line of the remote phone, because in this mode the first
        // StartSession is for that phone and not for the requested address.
        signal.answers["StartSession"] = kTCLine;
        Create(request);
        return request;
    }

    // The line connects; the kept request's call goes out on kCustomerLine.
    void ConnectLine()
    {
        // The media manager's formats (the fake one offers none).
        if (Utils::CBaseMediaConnection* audio = Telecommuter()->GetCallSession()->GetAudioConnection()) {
            const Utils::CAudioFormat pcmu(0, 4, 8000, 20, 160, 1);
            audio->txCapabilities.AddFormat(&pcmu);
            audio->rxCapabilities.AddFormat(&pcmu);
        }
        Deliver(Ringing(kTCLine));
        signal.answers["StartSession"] = kCustomerLine;
        Deliver(Connect(kTCLine));
    }

    // The line and one outgoing customer call, both connected and shuffled.
    CCallSession* EstablishCustomerCall()
    {
        RequestCallOverTheLine(L"2003");
        ConnectLine();
        CTelecommuterSession* telecommuter = Telecommuter();
        // A function that returns a value cannot use the fatal assertions, so a failed setup is
        // passed on as null and the callers assert on it.
        if (!telecommuter || telecommuter->GetParticipantCount() != 1)
            return nullptr;
        CCallSession* customer = telecommuter->GetParticipant(0)->session;
        // The call appearance is reserved, the INVITE goes out, the far end
        // answers.
        auto reserved = OnLine<Msg::CSignalLineReservationEvent>(kCustomerLine);
        // The call appearance counts as reserved with a 200. The ringing and the connect follow in
        // the order a real far end would produce them.
        reserved.responseCode = 200;
        Deliver(reserved);
        Deliver(Ringing(kCustomerLine));
        Deliver(Connect(kCustomerLine));
        return customer;
    }

    // A further call joined to the session on the line, in the state.
    CCallSession* JoinCall(int32_t state, int32_t line)
    {
        CCallSession* call = AddCall(state, line, 1, Control::CBaseSession::kIncomingCall);
        // Passing false joins the call as a customer; true would offer it as the line to the
        // remote phone. The call is put straight into its state, with no signalling beforehand.
        Telecommuter()->JoinParticipant(call, false);
        return call;
    }

    int Count(const char* operation) const
    {
        return static_cast<int>(std::count(signal.calls.begin(), signal.calls.end(), operation));
    }
    bool Denied491(int32_t line) const
    {
        for (const auto& denied : signal.deniedSessions)
            if (denied.sessionId == line && denied.statusCode == 491)
                return true;
        return false;
    }
    // Hands the ended events the manager posted back to it, as the bus would.
    void DeliverEndedEvents()
    {
        for (const auto& ended : Posted<Msg::CSessionEndedEvent>())
            Deliver(*ended);
        // Empties the posted messages, so a second use of this helper in the same test does not
        // deliver the same ended events again.
        TakeAll();
    }
};

// ----- the line and the kept request -----

TEST_F(TelecommuterTest, TheKeptRequestIsCarriedOutWhenTheLineConnects)
{
    const Msg::CCreateSessionRequest request = RequestCallOverTheLine(L"2003");
    CTelecommuterSession* telecommuter = Telecommuter();
    ASSERT_NE(telecommuter, nullptr);
    ASSERT_NE(telecommuter->GetCallSession(), nullptr);
    EXPECT_EQ(telecommuter->GetCallSession()->GetUALineId(), kTCLine);
    // The line exists but nothing has been put on it: no customer call has joined, and the create
    // request stays unanswered until the line connects.
    EXPECT_EQ(telecommuter->GetCallState(), CTelecommuterSession::SHUFFLE_IDLE);
    EXPECT_EQ(telecommuter->GetParticipantCount(), 0);
    EXPECT_TRUE(Posted<Msg::CCreateSessionResponse>().empty()) << "answered once the line is up";

    TakeAll();
    ConnectLine();
    EXPECT_EQ(telecommuter->GetCallState(), CTelecommuterSession::SHUFFLE_CONNECTED);
    ASSERT_EQ(telecommuter->GetParticipantCount(), 1);
    CCallSession* customer = telecommuter->GetParticipant(0)->session;
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->GetUALineId(), kCustomerLine);
    // The link has to hold in both directions, since either leg must be able to find the other.
    EXPECT_EQ(customer->GetLinkedSession(), telecommuter->GetCallSession());
    EXPECT_EQ(telecommuter->GetCallSession()->GetLinkedSession(), customer);

    const auto responses = Posted<Msg::CCreateSessionResponse>();
    ASSERT_FALSE(responses.empty());
    const auto& last = *responses.back();
    EXPECT_EQ(last.requestId, request.requestId);
    EXPECT_EQ(last.statusCode, 0u);
    // The answer names the customer call. The line to the remote phone was started by the same
    // request but is not what the requester asked for.
    EXPECT_EQ(last.connectionId, customer->GetSessionId());
    EXPECT_EQ(last.remoteAddress, customer->GetDestinationURL());
}

TEST_F(TelecommuterTest, AnIncomingCallWaitingForTheLineIsAcceptedThroughTheBus)
{
    RequestCallOverTheLine(L"2003");
    CTelecommuterSession* telecommuter = Telecommuter();
    ASSERT_NE(telecommuter, nullptr);
    // No kept destination: the waiting incoming call is what the line is for.
    telecommuter->SetPendingDialString(L"");
    CCallSession* incoming = AddCall(CSessionState::IncomingRinging, 9, 2, Control::CBaseSession::kIncomingCall);
    incoming->SetWaitingForTelecommuter(true);
    telecommuter->SetPendingIncomingSession(incoming);

    TakeAll();
    Deliver(Connect(kTCLine));
    EXPECT_FALSE(incoming->IsWaitingForTelecommuter());
    EXPECT_EQ(telecommuter->GetPendingIncomingSession(), nullptr);
    const auto accepts = Posted<Msg::CAcceptSessionRequest>();
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_EQ(accepts[0]->connectionId, incoming->GetSessionId());
    // The manager posts the accept to itself instead of answering the call within the connect. The
    // test therefore ends at the posted request and expects no answered call.
    EXPECT_EQ(accepts[0]->targetId, kManagerId);
}

TEST_F(TelecommuterTest, AKeptCallThatCannotBeMadeIsAnsweredWithItsFailure)
{
    const Msg::CCreateSessionRequest request = RequestCallOverTheLine(L"2003");
    TakeAll();
    Deliver(Ringing(kTCLine));
    signal.answers["StartSession"] = -1; // no line for the customer call
    Deliver(Connect(kTCLine));
    const auto responses = Posted<Msg::CCreateSessionResponse>();
    // Exactly one answer is wanted: the request was left open while the line rang, so its failure
    // must be told, but not twice. The failed call must not stay behind as a participant either.
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->requestId, request.requestId);
    EXPECT_NE(responses[0]->statusCode, 0u);
    EXPECT_EQ(Telecommuter()->GetParticipantCount(), 0);
}

TEST_F(TelecommuterTest, NothingKeptAndNoWaitingCallMeansNothingToCarryOut)
{
    RequestCallOverTheLine(L"2003");
    Telecommuter()->SetPendingDialString(L"");
    TakeAll();
    // Counted after the line's own call was added, so an equal number later means that the connect
    // created no further call.
    const size_t callsBefore = sessions.GetCallSessions().size();
    Deliver(Ringing(kTCLine));
    Deliver(Connect(kTCLine));
    EXPECT_TRUE(Posted<Msg::CCreateSessionResponse>().empty());
    EXPECT_TRUE(Posted<Msg::CAcceptSessionRequest>().empty());
    EXPECT_EQ(sessions.GetCallSessions().size(), callsBefore);
    EXPECT_EQ(Telecommuter()->GetCallState(), CTelecommuterSession::SHUFFLE_CONNECTED);
}

TEST_F(TelecommuterTest, ASecondLineIsRefusedAndTheFirstStays)
{
    // A session of the test's own, separate from the one the manager may hold. The manager fills
    // all three roles the constructor asks for, and the calls are joined directly without any
    // signal events.
    CTelecommuterSession telecommuter(manager.get(), manager.get(), manager.get());
    CCallSession* first = AddCall(CSessionState::Ringing, 1);
    CCallSession* second = AddCall(CSessionState::Ringing, 2);

    EXPECT_EQ(telecommuter.JoinParticipant(first, true), 0);
    EXPECT_EQ(telecommuter.GetTelecommuterState(), CSessionState::Active);
    // A different call offered as the line is refused with 1, while offering the present line
    // again gives 0 and changes nothing. The refused call can still join as a customer, as the
    // later joins show.
    EXPECT_EQ(telecommuter.JoinParticipant(second, true), 1);
    EXPECT_EQ(telecommuter.GetCallSession(), first);
    EXPECT_EQ(telecommuter.GetTCLineSessionId(), first->GetSessionId());
    EXPECT_EQ(telecommuter.JoinParticipant(first, true), 0) << "the same line again";
    EXPECT_EQ(telecommuter.GetCallSession(), first);

    EXPECT_EQ(telecommuter.JoinParticipant(second, false), 0);
    EXPECT_EQ(telecommuter.JoinParticipant(second, false), 0) << "already joined";
    EXPECT_EQ(telecommuter.GetParticipantCount(), 1);
    EXPECT_TRUE(telecommuter.OwnsLine(1));
    EXPECT_TRUE(telecommuter.OwnsLine(2));
    EXPECT_FALSE(telecommuter.OwnsLine(3));
    // The calls outlive this session; it forgets them without ending them.
    telecommuter.ClearTCLine();
    telecommuter.RemoveParticipant(second->GetSessionId());
}

TEST_F(TelecommuterTest, TheLineTakesNoneOfTheConfiguredSessionAppearances)
{
    Set(Config::Param::MaxSessionAppearances, L"3");
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    customer->SetState(CSessionState::Held);
    // The line, the customer call and two further held calls: four, one
    // over the three appearances the line does not count against.
    AddCall(CSessionState::Held, 31, 2);
    CCallSession* held = AddCall(CSessionState::Held, 32, 3);
    // The next call needs a line number that no present call uses.
    signal.answers["StartSession"] = 33;
    {
        LogCapture log;
        // The line's calls are dialed off-hook, which answers any failure
        // as failed.
        EXPECT_EQ(Status(Create(Call(L"2004"))), 1);
        EXPECT_TRUE(log.Contains("Too many existing call sessions")) << log.Text();
    }

    sessions.RemoveCallSession(held->GetSessionId());
    // Removing the call from the list does not delete it, so the test has to. One customer and one
    // held call now remain beside the line, and the new call is the third of three allowed.
    delete held;
    // A fresh capture is needed, because the one above has seen the message whose absence is
    // checked here.
    LogCapture log;
    EXPECT_EQ(Status(Create(Call(L"2004"))), 0) << "three calls with the line";
    EXPECT_FALSE(log.Contains("Too many existing call sessions"));
}

// ----- shuffling -----

TEST_F(TelecommuterTest, AConnectedCustomerCallIsOfferedToTheLine)
{
    // A direct-media call asks the remote phone for an offer (null INVITE);
    // otherwise the line is re-offered the customer's media.
    struct SCase {
        const char* name;
        const wchar_t* shuffling;
        const char* sent;
        bool awaitsMediaAccept;
    } const cases[] = {
        {"direct media", L"1", "MediaQuery", true},
        {"media through the proxy", L"0", "RenegotiateMedia", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a manager without the calls of the previous one. The line appearances
        // are added again after the restart, and the shuffling setting is in place before the
        // customer call connects, when the choice between the two requests is made.
        Restart();
        AddLocalAppearances({1, 2, 3, 4});
        signal.calls.clear();
        Set(Config::Param::ShufflingEnabled, c.shuffling);
        CCallSession* customer = EstablishCustomerCall();
        ASSERT_NE(customer, nullptr);
        CTelecommuterSession* telecommuter = Telecommuter();
        ASSERT_NE(telecommuter, nullptr);
        EXPECT_EQ(customer->GetStateId(), CSessionState::Active);
        EXPECT_EQ(telecommuter->GetCallState(), CTelecommuterSession::SHUFFLE_SHUFFLING);
        // The customer's leg already counts as stable while the session as a whole is still
        // shuffling, because the open request is on the line's side.
        EXPECT_EQ(telecommuter->GetParticipant(0)->shuffleState, CTelecommuterSession::SHUFFLE_STABLE);
        EXPECT_EQ(Count(c.sent), 1);
        // The sum rules out that the other kind of request was sent as well.
        EXPECT_EQ(Count("MediaQuery") + Count("RenegotiateMedia"), 1);
        EXPECT_EQ(telecommuter->IsWaitingForMediaAccept(), c.awaitsMediaAccept);
    }
}

TEST_F(TelecommuterTest, TheLinesOfferIsAnsweredWithTheCustomersMedia)
{
    Set(Config::Param::ShufflingEnabled, L"1");
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    CTelecommuterSession* telecommuter = Telecommuter();
    signal.calls.clear();

    // The same event that first brought the line up now arrives while a media accept is awaited,
    // so it is taken as the remote phone's offer. It leads to one MediaAccept, clears the waiting
    // and makes the session stable.
    Deliver(Connect(kTCLine));
    EXPECT_EQ(telecommuter->GetCallState(), CTelecommuterSession::SHUFFLE_STABLE);
    EXPECT_EQ(Count("MediaAccept"), 1);
    EXPECT_FALSE(telecommuter->IsWaitingForMediaAccept());
}

TEST_F(TelecommuterTest, AReInviteFromAHoldingLineIsAnswered491AndRenegotiatesNothing)
{
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    CCallSession* line = Telecommuter()->GetCallSession();
    // The state is forced, so that the re-INVITE meets a hold still in progress on the line.
    // Refusing it with 491 leaves the far end to try again later.
    line->SetState(CSessionState::Holding);
    signal.calls.clear();
    signal.deniedSessions.clear();

    auto reInvite = OnLine<Msg::CSignalRemoteMediaChangeEvent>(kTCLine);
    reInvite.AddConnection(FarEndAudio());
    Deliver(reInvite);
    EXPECT_TRUE(Denied491(kTCLine));
    EXPECT_EQ(Count("RenegotiateMedia"), 0) << "the customer leg is left alone";
}

TEST_F(TelecommuterTest, ANullInviteFromACustomerWhileMediaAcceptIsAwaitedIsAnswered491)
{
    // A direct-media customer call is put on the line with a null INVITE,
    // whose answer is then awaited.
    Set(Config::Param::ShufflingEnabled, L"1");
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    CTelecommuterSession* telecommuter = Telecommuter();
    ASSERT_TRUE(telecommuter->IsWaitingForMediaAccept());
    signal.deniedSessions.clear();
    // Setting up the call has already recorded one MediaQuery to the line. Without clearing it,
    // the zero expected below could not show that nothing new was relayed.
    signal.calls.clear();

    Deliver(OnLine<Msg::CSignalRemoteMediaQueryEvent>(kCustomerLine));
    EXPECT_TRUE(Denied491(kCustomerLine));
    EXPECT_EQ(Count("MediaQuery"), 0) << "nothing is relayed to the line";
}

TEST_F(TelecommuterTest, AnUnheldCustomerCallIsPutBackOnTheLineWithOneRequest)
{
    Set(Config::Param::ShufflingEnabled, L"1");
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    CTelecommuterSession* telecommuter = Telecommuter();
    // The first shuffle has to finish before the unheld event. Otherwise its request would still
    // be open, and the state expected at the end would already be there.
    Deliver(Connect(kTCLine));
    ASSERT_EQ(telecommuter->GetCallState(), CTelecommuterSession::SHUFFLE_STABLE);
    signal.calls.clear();

    Msg::CUnheldEvent unheld;
    unheld.connectionId = customer->GetSessionId();
    Deliver(unheld);
    EXPECT_EQ(Count("MediaQuery") + Count("RenegotiateMedia"), 1) << "one re-INVITE to the line at a time";
    EXPECT_EQ(telecommuter->GetCallState(), CTelecommuterSession::SHUFFLE_SHUFFLING);
    // The session also remembers that this shuffle was forced by the resume.
    EXPECT_TRUE(telecommuter->IsForceShuffle());

    // Without shuffling the unheld event is not the session's business.
    Set(Config::Param::ShufflingEnabled, L"0");
    signal.calls.clear();
    Deliver(unheld);
    EXPECT_TRUE(signal.calls.empty());
}

// ----- requests that wait for the line -----

TEST_F(TelecommuterTest, AWaitingUnholdRunsOnceAtTheLinesNextConnect)
{
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    CTelecommuterSession* telecommuter = Telecommuter();
    Deliver(Connect(kTCLine));
    ASSERT_EQ(telecommuter->GetCallState(), CTelecommuterSession::SHUFFLE_STABLE);

    customer->SetState(CSessionState::Held);
    auto unhold = Request<Msg::CUnholdSessionRequest>();
    unhold.requestId = 77;
    unhold.connectionId = customer->GetSessionId();
    // These four settings together form the waiting state: the flag, the kind of operation, the
    // request itself and its mode. They are set by hand, so the test starts directly at the point
    // where the line's next connect carries the operation out.
    telecommuter->SetWaitingForHold(true);
    telecommuter->SetPendingOperation(CTelecommuterSession::PENDING_UNHOLD);
    telecommuter->SetUnholdRequest(unhold);
    telecommuter->SetUnholdMode(1);
    TakeAll();

    Deliver(Connect(kTCLine));
    auto responses = Posted<Msg::CUnholdSessionResponse>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->requestId, 77u);
    EXPECT_EQ(responses[0]->connectionId, customer->GetSessionId());
    // Everything that described the waiting operation must be reset, or the next connect would run
    // the unhold again.
    EXPECT_EQ(telecommuter->GetPendingOperation(), CTelecommuterSession::PENDING_NONE);
    EXPECT_FALSE(telecommuter->IsWaitingForHold());
    EXPECT_EQ(telecommuter->GetUnholdMode(), 0);

    Deliver(Connect(kTCLine));
    // The first response is still among the posted messages, so a total of one means the second
    // connect added none.
    EXPECT_EQ(Posted<Msg::CUnholdSessionResponse>().size(), 1u) << "a second connect does nothing";
}

TEST_F(TelecommuterTest, AWaitingConferenceResumeIsAnsweredAndAnnouncedAtTheLinesConnect)
{
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    CTelecommuterSession* telecommuter = Telecommuter();
    Deliver(Connect(kTCLine));
    ASSERT_EQ(telecommuter->GetCallState(), CTelecommuterSession::SHUFFLE_STABLE);
    AddConference(5, CSessionState::Held, 20);
    auto resume = Request<Msg::CConferenceResumeRequest>();
    resume.requestId = 78;
    resume.conferenceId = 5;
    telecommuter->SetWaitingForHold(true);
    // The conference variant waits in the same way but keeps its own request, and its success
    // shows twice: as the answer to request 78 and as a resumed event for conference 5.
    telecommuter->SetPendingOperation(CTelecommuterSession::PENDING_UNHOLD_CONFERENCE);
    telecommuter->SetResumeConferenceRequest(resume);
    TakeAll();

    Deliver(Connect(kTCLine));
    const auto responses = Posted<Msg::CConferenceResumeResponse>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->requestId, 78u);
    EXPECT_EQ(responses[0]->statusCode, 0u) << "a resume in progress counts as done";
    const auto resumed = Posted<Msg::CConferenceResumedEvent>();
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0]->conferenceId, 5);
    EXPECT_EQ(telecommuter->GetPendingOperation(), CTelecommuterSession::PENDING_NONE);
}

TEST_F(TelecommuterTest, TwoAcceptsWhileTheLineRingsGiveOneAnswerAndOneFailure)
{
    RequestCallOverTheLine(L"2003");
    // The line is put into Ringing by hand, so both accepts arrive before there is a remote phone
    // to carry the audio.
    Telecommuter()->GetCallSession()->SetState(CSessionState::Ringing);
    CCallSession* first = AddCall(CSessionState::IncomingRinging, 9, 2, Control::CBaseSession::kIncomingCall);
    CCallSession* second = AddCall(CSessionState::IncomingRinging, 10, 3, Control::CBaseSession::kIncomingCall);
    TakeAll();

    // There is room for one waiting call. The first accept is answered with 0 and its call marked
    // as waiting, although nothing has been answered on the network; the second gets no response
    // but a failed event with error 1 for its own call.
    for (CCallSession* call : {first, second}) {
        auto accept = Request<Msg::CAcceptSessionRequest>();
        accept.connectionId = call->GetSessionId();
        Deliver(accept);
    }
    const auto responses = Posted<Msg::CAcceptSessionResponse>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->connectionId, first->GetSessionId());
    EXPECT_EQ(responses[0]->statusCode, 0u);
    EXPECT_TRUE(first->IsWaitingForTelecommuter());
    EXPECT_FALSE(second->IsWaitingForTelecommuter());
    const auto failures = Posted<Msg::CFailedEvent>();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0]->connectionId, second->GetSessionId());
    EXPECT_EQ(failures[0]->errorCode, 1);
    EXPECT_EQ(Count("AnswerCallSession"), 0) << "nothing is answered before the line connects";
}

// ----- the end of either side -----

TEST_F(TelecommuterTest, TheLineEndingEndsEveryCustomerCallAndTheSession)
{
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    // The ids are read before the line ends, because the calls are gone by the time they are
    // looked up.
    const int32_t customerId = customer->GetSessionId();
    const int32_t otherId = JoinCall(CSessionState::Held, 9)->GetSessionId();
    ASSERT_EQ(Telecommuter()->GetParticipantCount(), 2);

    Deliver(OnLine<Msg::CSignalRemoteDisconnectEvent>(kTCLine));
    EXPECT_EQ(manager->GetTelecommuterSession(), nullptr);
    EXPECT_EQ(manager->GetCallSession(customerId), nullptr);
    EXPECT_EQ(manager->GetCallSession(otherId), nullptr);
    // Zero includes the line itself, so the disconnect has cleared both customers, the remote
    // phone's call and the session.
    EXPECT_EQ(manager->GetCallSessionCount(), 0);
}

TEST_F(TelecommuterTest, TheLastCustomerCallEndingEndsTheLine)
{
    CCallSession* customer = EstablishCustomerCall();
    ASSERT_NE(customer, nullptr);
    CCallSession* other = JoinCall(CSessionState::Held, 9);
    // Taken while the session still exists; after the last customer leaves there is no session
    // left to ask.
    const int32_t lineId = Telecommuter()->GetTCLineSessionId();
    TakeAll();

    // The first customer leaves: the line stays for the other.
    Deliver(OnLine<Msg::CSignalRemoteDisconnectEvent>(kCustomerLine));
    // The ended events go back into the manager, and the line's fate is checked after that. One of
    // two customers has left, so one participant remains and the line must stay.
    DeliverEndedEvents();
    ASSERT_NE(Telecommuter(), nullptr);
    EXPECT_EQ(Telecommuter()->GetParticipantCount(), 1);
    EXPECT_NE(manager->GetCallSession(lineId), nullptr);

    // A customer call being transferred keeps its disconnect to the transfer.
    other->SetState(CSessionState::Transferring);
    Deliver(OnLine<Msg::CSignalRemoteDisconnectEvent>(9));
    EXPECT_EQ(other->GetStateId(), CSessionState::Transferring);
    ASSERT_NE(Telecommuter(), nullptr);

    other->SetState(CSessionState::Held);
    // The same disconnect on the same line now ends the call, since the call is no longer in
    // transfer. With it the last participant goes, and the session along with it.
    Deliver(OnLine<Msg::CSignalRemoteDisconnectEvent>(9));
    DeliverEndedEvents();
    EXPECT_EQ(manager->GetTelecommuterSession(), nullptr);
    const CCallSession* line = manager->GetCallSession(lineId);
    // Ending the line may still wait for the far end, so a call in the Ending state is as good as
    // one already removed.
    EXPECT_TRUE(!line || line->GetStateId() == CSessionState::Ending)
        << "the line to the remote phone ends with the last customer";
}

TEST_F(TelecommuterTest, EndingTheSessionReportsItAndTheManagerDeletesItAfterTheDispatch)
{
    RequestCallOverTheLine(L"2003");
    ASSERT_NE(Telecommuter(), nullptr);
    // Ending every session ends the telecommuter session too; the manager
    // keeps nothing of it (ASan reports a use after free or a leak).
    manager->EndSessions();
    // The manager lets go of the session at once, while the object itself lives until a later
    // dispatch.
    EXPECT_EQ(manager->GetTelecommuterSession(), nullptr);
    // The next dispatch deletes it.
    Deliver(OnLine<Msg::CSignalRemoteDisconnectEvent>(kTCLine));
    EXPECT_EQ(manager->GetTelecommuterSession(), nullptr);
}

} // namespace
