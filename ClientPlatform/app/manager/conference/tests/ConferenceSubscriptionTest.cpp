// The conference-event subscription on a fake signal interface, with the
// bus's timers stepped by the test: subscribing and its refusals, the end,
// the new subscriptions after "terminated" NOTIFYs and the give-up, and
// what full and partial conference-info documents do to the participant
// list and the conference's data.
#include "manager/conference/ConferenceSubscriptionManager.h"
#include "manager/conference/tests/RecordingSubscriptionObserver.h"

#include "core/params/ParameterNumbers.h"
#include "manager/conference/tests/ConferenceSignalInterface.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Control::CConferenceSubscriptionManager;
using Reports = std::vector<std::string>;

// Drives the subscription manager without a network: the manager asks a recording signal interface
// to subscribe, and the tests play the server by handing it the SUBSCRIBE answer and NOTIFYs built
// from XML helpers. What the manager makes of them comes back as report strings from the observer,
// as participant ids and as log lines. The fixture builds a manager in SetUp, and a test usually
// calls Subscribe() before it delivers documents. Time moves only when a test runs the stepped
// clock, so nothing here waits for real seconds. The interface, observer and clock outlive a
// rebuilt manager, so call counts add up within one test.
constexpr int32_t kSubscriptionLine = 41;
constexpr int32_t kSubscriptionConferenceId = 7;

// The signal interface's subscription operations, recorded.
class CSubscriptionSignalInterface : public CConferenceSignalInterface {
public:
    // The texts are copied into owned strings, because the references handed to StartSubscription
    // need not outlive that call.
    struct SSubscribe {
        std::wstring target;
        std::wstring package;
        int32_t duration;
    };
    std::vector<SSubscribe> subscribes;
    std::vector<int32_t> unsubscribedLines;

    // Records the attempt before the base fake decides on it, so `subscribes` counts refused
    // attempts as well as accepted ones. The result comes from the base, where a test sets it
    // through `answers`: 2 stands for "in progress" and 1 for a refusal.
    int32_t StartSubscription(const CStringW& target, const CStringW& package, int32_t duration, int32_t& lineId,
                              const CStringW&, const CStringW&, const CStringW&) override
    {
        subscribes.push_back({target.GetString(), package.GetString(), duration});
        lineId = kSubscriptionLine;
        return CFakeSignalInterface::StartSubscription(target, package, duration, lineId, {}, {}, {});
    }
    // Notes only the line, since the tests check which subscription is ended and not with what
    // texts. As with subscribing, a refused attempt is recorded too.
    int32_t StartUnsubscription(const CStringW&, const CStringW&, int32_t lineId) override
    {
        unsubscribedLines.push_back(lineId);
        return CFakeSignalInterface::StartUnsubscription({}, {}, lineId);
    }
};

// The search goes on one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa". For whole log lines this makes no difference.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

CConferenceResource Resource(const wchar_t* moderatorUri, const wchar_t* participantUri)
{
    CConferenceResource resource;
    resource.moderatorConferenceURI = moderatorUri;
    resource.participantConferenceURI = participantUri;
    // The documents below give the audio medium the id 1, and this value is what lets the manager
    // recognise it. A test that needs a resource without an audio id has to build its own.
    resource.audioID.Set(L"1");
    return resource;
}

std::unique_ptr<Msg::CSignalConferenceStateNotificationEvent> Notify(const std::wstring& state,
                                                                     std::vector<std::wstring> bodies)
{
    // The event carries the line that the fake interface handed out. An empty `bodies` vector
    // gives a NOTIFY without attachments, while a vector holding one empty string gives a NOTIFY
    // with an empty body; the manager logs the two differently.
    auto notify = std::make_unique<Msg::CSignalConferenceStateNotificationEvent>();
    notify->lineNumber = kSubscriptionLine;
    notify->state = state.c_str();
    notify->package = L"conference";
    for (const std::wstring& body : bodies)
        notify->bodies.Add(Utils::CStringW(body.c_str()));
    return notify;
}

// A conference-info document of the given state ("" for none) around the
// users' XML.
std::wstring Info(const std::wstring& state, const std::wstring& users, const std::wstring& more = L"")
{
    // An empty state leaves the attribute out altogether instead of writing state="". Every
    // document has version 1, so the tests that send several in a row also rely on the manager not
    // dropping one whose version has not risen. `more` goes in front of the users.
    return L"<conference-info xmlns=\"urn:ietf:params:xml:ns:conference-info\" entity=\"sip:conf1@conf.test\"" +
           (state.empty() ? L"" : L" state=\"" + state + L"\"") + L" version=\"1\">" + more + L"<users>" + users +
           L"</users></conference-info>";
}

// A user with one endpoint of the status ("" for none) and further
// endpoint children.
std::wstring User(const std::wstring& name, const std::wstring& status, const std::wstring& endpointXml = L"",
                  const std::wstring& userState = L"")
{
    // The user and its endpoint get different display texts and hosts on purpose: for bob they are
    // "bob user" at conf.test and "bob pc" at pc.test. A test can therefore tell from a
    // participant's name or address which of the two elements it was taken from.
    return L"<user entity=\"sip:" + name + L"@conf.test\"" +
           (userState.empty() ? L"" : L" state=\"" + userState + L"\"") + L"><display-text>" + name +
           L" user</display-text><endpoint entity=\"sip:" + name + L"@pc.test\"><display-text>" + name +
           L" pc</display-text>" + (status.empty() ? L"" : L"<status>" + status + L"</status>") + endpointXml +
           L"</endpoint></user>";
}

class ConferenceSubscriptionTest : public ::testing::Test {
protected:
    // The mode has to be known at construction because SetUp() already builds the manager with it.
    // The default argument keeps the fixture default-constructible, which TEST_F requires.
    explicit ConferenceSubscriptionTest(int32_t namingMode = CConferenceSubscriptionManager::NAMING_KW)
        : m_namingMode(namingMode)
    {
    }
    void SetUp() override
    {
        // The static makes the parameter table load once per process, into the shared
        // configuration singleton. Each test still asserts the result, so a failed load shows up
        // in all of them and not just in the first.
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
        Make();
    }

    void Make()
    {
        // The old manager is destroyed before its successor is built, so two managers never share
        // the interface, the observer and the timer listener at the same time. The recorded calls,
        // the set answers and any untaken reports stay, which is why later counts in a test
        // include those of earlier managers.
        m_manager.reset();
        Utils::CArray<CUserIdentity> identities;
        CUserIdentity extra;
        // An identity besides the "alice" given when subscribing; a participant with this id must
        // be marked as the local user too.
        extra.identity = L"alice.work";
        identities.Add(extra);
        m_manager = std::make_unique<CConferenceSubscriptionManager>(&m_si, kSubscriptionConferenceId, identities,
                                                                     m_namingMode, m_clock.ListenerId());
        m_manager->SetObserver(&m_observer);
    }
    // Subscribed, and the SUBSCRIBE answered with the status.
    void Subscribe(int32_t status = 202)
    {
        // A failed ASSERT in a helper leaves only the helper, not the test that called it. The
        // answer is delivered on the same line: 202 takes the manager to ACTIVE, 403 back to IDLE
        // with a "failed" report.
        ASSERT_TRUE(m_manager->StartSubscription(Resource(L"sip:conf1@conf.test", L""), L"alice"));
        Msg::CSignalSubscribeResponseEvent answer;
        answer.lineNumber = kSubscriptionLine;
        answer.responseCode = status;
        m_manager->OnConferenceSubscriptionEvent(answer);
    }
    void Deliver(const std::wstring& state, std::vector<std::wstring> bodies)
    {
        m_manager->OnConferenceSubscriptionEvent(*Notify(state, std::move(bodies)));
    }
    void Document(const std::wstring& body) { Deliver(L"active", {body}); }
    Reports Taken()
    {
        // Reading also clears, so each expectation covers only what was reported since the
        // previous call. A call whose result is dropped discards the reports of a test's
        // preparation.
        Reports reports = m_observer.Reports();
        m_observer.Clear();
        return reports;
    }
    std::string Ids() const
    {
        // Joins the ids in list order, so comparisons also check the order of participants. An
        // empty list gives an empty string.
        std::string ids;
        const auto& list = m_manager->GetParticipants();
        for (unsigned i = 0; i < list.GetCount(); ++i)
            ids += (i ? "," : "") + std::string(Utils::WideToUtf8(list.GetAt(static_cast<int>(i))->participantId.Get()).GetString());
        return ids;
    }
    // There is no range check; callers first assert the expected Ids(), which guarantees that the
    // index exists.
    const CConferenceParticipant& Participant(int index) const { return *m_manager->GetParticipants().GetAt(index); }
    void RunSeconds(double seconds)
    {
        // The clock runs in tenths of a second. Adding 0.5 before the cast rounds to the nearest
        // step, so a product that lands just below a whole number does not lose one: 0.8 gives 8
        // steps and 1.1 gives 11. Timer messages that carry no callback are skipped; invoking the
        // callback is what lets a delayed resubscription happen.
        m_clock.Run(static_cast<int>(seconds * 10 + 0.5), [](const Msg::CBaseMessage& timer) {
            if (const Msg::CTimerMessage* callback = Msg::CTimerMessage::AsCallbackTimer(timer))
                callback->InvokeCallback();
        });
    }

    int32_t m_namingMode;
    CSteppedTimers m_clock{Msg::MSG_CATEGORY_CALL};
    CSubscriptionSignalInterface m_si;
    CRecordingSubscriptionObserver m_observer;
    // Declared last so that it is destroyed first: the manager holds plain pointers to the
    // interface and the observer above, which must still exist while it goes away.
    std::unique_ptr<CConferenceSubscriptionManager> m_manager;
};

TEST_F(ConferenceSubscriptionTest, SubscribesAtTheModeratorUriElseTheParticipantUriAndNeedsAUserPart)
{
    ASSERT_TRUE(m_manager->StartSubscription(Resource(L"sip:mod@conf.test", L"sip:part@conf.test"), L"alice"));
    ASSERT_EQ(1u, m_si.subscribes.size());
    EXPECT_EQ(L"sip:mod@conf.test", m_si.subscribes[0].target);
    EXPECT_EQ(L"conference", m_si.subscribes[0].package);
    EXPECT_EQ(3600, m_si.subscribes[0].duration);
    EXPECT_EQ(kSubscriptionLine, m_manager->GetSubscriptionSessionId());
    // No answer has been delivered yet, so the state stays at SUBSCRIBING although the interface
    // accepted the call.
    EXPECT_EQ(CConferenceSubscriptionManager::STATE_SUBSCRIBING, m_manager->GetState());
    // A running subscription is not started again.
    EXPECT_TRUE(m_manager->StartSubscription(Resource(L"sip:other@conf.test", L""), L""));
    EXPECT_EQ(1u, m_si.subscribes.size());

    Make();
    ASSERT_TRUE(m_manager->StartSubscription(Resource(L"", L"sip:part@conf.test"), L"alice"));
    EXPECT_EQ(L"sip:part@conf.test", m_si.subscribes.back().target);

    Make();
    LogCapture log;
    EXPECT_FALSE(m_manager->StartSubscription(Resource(L"sip:conf.test", L""), L"alice"));
    EXPECT_TRUE(log.Contains("CONF[7]: StartSubscription: Conference URI does not include a valid identifier. "
                             "URI= sip:conf.test."));
    // Still the two calls for mod and part: the URI without a user part is turned down before the
    // interface is asked.
    EXPECT_EQ(2u, m_si.subscribes.size());

    // The interface's "in progress" is taken; a refusal is not.
    Make();
    m_si.answers["StartSubscription"] = 2;
    EXPECT_TRUE(m_manager->StartSubscription(Resource(L"sip:conf1@conf.test", L""), L"alice"));
    // The manager above counts as running, and a running subscription returns true without asking
    // the interface. Without a new one the refusal set next would go unnoticed.
    Make();
    m_si.answers["StartSubscription"] = 1;
    EXPECT_FALSE(m_manager->StartSubscription(Resource(L"sip:conf1@conf.test", L""), L"alice"));
    EXPECT_EQ(CConferenceSubscriptionManager::STATE_IDLE, m_manager->GetState());
}

TEST_F(ConferenceSubscriptionTest, ARefusedSubscribeFailsOnceWithoutRetry)
{
    LogCapture log;
    Subscribe(403);
    EXPECT_EQ(CConferenceSubscriptionManager::STATE_IDLE, m_manager->GetState());
    EXPECT_EQ(Reports{"failed"}, Taken());
    EXPECT_TRUE(log.Contains("CONF[7]: OnConferenceSubscriptionResponseEvent: Failed. SIP error code= 403"));
    // Three seconds are well past the one-second delay that follows a "terminated" NOTIFY, so a
    // retry would show up as a second recorded call.
    RunSeconds(3);
    EXPECT_EQ(1u, m_si.subscribes.size());
}

TEST_F(ConferenceSubscriptionTest, EndUnsubscribesARunningSubscriptionOnly)
{
    Subscribe();
    ASSERT_EQ(CConferenceSubscriptionManager::STATE_ACTIVE, m_manager->GetState());
    EXPECT_TRUE(m_manager->EndSubscription());
    EXPECT_EQ(std::vector<int32_t>{kSubscriptionLine}, m_si.unsubscribedLines);
    EXPECT_EQ(CConferenceSubscriptionManager::STATE_ENDING, m_manager->GetState());
    // Ending twice is no error, but the second call must not send another un-SUBSCRIBE while the
    // first is under way.
    EXPECT_TRUE(m_manager->EndSubscription());
    EXPECT_EQ(1u, m_si.unsubscribedLines.size());

    // A refused un-SUBSCRIBE leaves the subscription idle; Restart starts
    // a new one.
    Make();
    Subscribe();
    // The refusal makes the manager idle inside RestartSubscription, which can then subscribe at
    // the new URI within the same call. An accepted un-SUBSCRIBE would leave it in ENDING, as seen
    // above.
    m_si.answers["StartUnsubscription"] = 1;
    EXPECT_TRUE(m_manager->RestartSubscription(Resource(L"sip:conf2@conf.test", L"")));
    EXPECT_EQ(L"sip:conf2@conf.test", m_si.subscribes.back().target);
    EXPECT_EQ(CConferenceSubscriptionManager::STATE_SUBSCRIBING, m_manager->GetState());
}

// Nine ends in a row subscribe again, each a second later; the tenth gives
// up. A NOTIFY with a body in between starts the count again.
TEST_F(ConferenceSubscriptionTest, TerminatedNotifiesSubscribeAgainNineTimesThenGiveUp)
{
    LogCapture log;
    Subscribe();
    // With end = 1 there is one call so far; after 0.8 s there is still one, and after 1.1 s there
    // are two. The new SUBSCRIBEs are never answered here, so an end that arrives while still
    // SUBSCRIBING must count as well.
    for (int end = 1; end <= 9; ++end) {
        Deliver(L"terminated", {});
        EXPECT_EQ(CConferenceSubscriptionManager::STATE_IDLE, m_manager->GetState());
        RunSeconds(0.8);
        EXPECT_EQ(static_cast<size_t>(end), m_si.subscribes.size()) << "not before the second";
        RunSeconds(0.3);
        ASSERT_EQ(static_cast<size_t>(end + 1), m_si.subscribes.size()) << end;
        EXPECT_EQ(CConferenceSubscriptionManager::STATE_SUBSCRIBING, m_manager->GetState());
    }
    EXPECT_EQ(Reports{}, Taken());
    Deliver(L"terminated", {});
    EXPECT_EQ(Reports{"failed"}, Taken());
    EXPECT_TRUE(log.Contains("CONF[7]: OnConferenceNotificationEvent: Maximum number of subscription attempts has "
                             "been reached. Aborting conference subscription attempts."));
    RunSeconds(3);
    // The first subscription and nine repeats make ten; the tenth end adds none.
    EXPECT_EQ(10u, m_si.subscribes.size());

    Make();
    Subscribe();
    // The clock stands still during these nine ends, so no resubscription starts between them.
    // They use up all allowed repeats, and without the document that follows the next end would
    // report "failed".
    for (int end = 0; end < 9; ++end)
        Deliver(L"terminated", {});
    Document(Info(L"full", User(L"bob", L"connected")));
    Deliver(L"terminated", {});
    EXPECT_EQ(0u, m_observer.Count("failed"));
    RunSeconds(1.1);
    // Ten calls come from the first manager, one from Subscribe() and one from the timer. Ten ends
    // without clock steps thus lead to a single new subscription and not to ten.
    EXPECT_EQ(12u, m_si.subscribes.size()) << "the new manager's own and one after its last end";
}

TEST_F(ConferenceSubscriptionTest, AnEndedSubscriptionDropsItsPendingResubscription)
{
    Subscribe();
    Deliver(L"terminated", {});
    // The manager is already idle, so there is nothing to un-SUBSCRIBE, but the timer is still
    // pending. Two seconds would let it fire if it were not dropped.
    m_manager->EndSubscription();
    RunSeconds(2);
    EXPECT_EQ(1u, m_si.subscribes.size());
}

// Missing, empty and unreadable bodies leave the list as it is; the body of
// a terminated NOTIFY is read at once.
TEST_F(ConferenceSubscriptionTest, BodiesThatSayNothingAreLoggedAndIgnored)
{
    LogCapture log;
    Subscribe();
    Document(Info(L"full", User(L"bob", L"connected")));
    Taken();
    Deliver(L"active", {});
    Deliver(L"active", {L""});
    // This body is cut off XML, the next one is well formed but has the wrong root element. Both
    // must leave bob in the list and cause no report.
    Deliver(L"active", {L"<conference-info><users>"});
    Deliver(L"active", {L"<dialog-info/>"});
    EXPECT_EQ(Reports{}, Taken());
    EXPECT_EQ("bob", Ids());
    EXPECT_TRUE(log.Contains("CONF[7]: OnConferenceNotificationEvent: No attachments available."));
    EXPECT_TRUE(log.Contains(
        "CONF[7]: Notification with active subscription state and empty body reported. Ignoring the message."));
    EXPECT_TRUE(log.Contains("CONF[7]: Unable to parse conference notification. Body= <dialog-info/>"));
    // The pass codes of a body are not logged.
    Deliver(L"active", {L"<conference-info><conference-password>Conf-Pass-Wren</conference-password>"});
    // The body is also unclosed, so it takes the parse failure's path into the log, where the text
    // of the element must already be masked.
    EXPECT_TRUE(log.Contains("Body= <conference-info><conference-password>****</conference-password>"));
    EXPECT_FALSE(log.Contains("Conf-Pass-Wren"));

    Deliver(L"terminated", {Info(L"full", L"")});
    EXPECT_EQ((Reports{"exited [bob]", "listed "}), Taken());
}

TEST_F(ConferenceSubscriptionTest, AFullDocumentReplacesTheListAndReportsEveryoneOutAndIn)
{
    Subscribe();
    // Nothing before and nothing after: no participant report.
    Document(Info(L"full", L""));
    // The entity is reported when it first becomes known. The later documents carry the same one
    // and do not report it again.
    EXPECT_EQ(Reports{"entity sip:conf1@conf.test"}, Taken());
    Document(Info(L"full", User(L"alice", L"connected") + User(L"carol", L"connected")));
    EXPECT_EQ((Reports{"entered [alice,carol]", "listed alice,carol"}), Taken());
    Document(Info(L"full", User(L"alice", L"connected") + User(L"bob", L"connected") +
                               User(L"dave", L"connected", L"", L"deleted")));
    // alice is in both lists and is still reported out and in, because a full document is not
    // compared user by user. dave is marked deleted and never enters, even though his endpoint is
    // connected.
    EXPECT_EQ((Reports{"exited [alice,carol]", "entered [alice,bob]", "listed alice,bob"}), Taken());
    Document(Info(L"full", L""));
    EXPECT_EQ((Reports{"exited [alice,bob]", "listed "}), Taken());
    EXPECT_EQ("", Ids());
}

// One row of the table below: the users put into a partial document, the exact reports it must
// cause and the ids left afterwards. Empty `reports` means that not even "listed" may be reported.
struct SPartialCase {
    const char* what;
    std::wstring users;
    Reports reports;
    std::string ids;
};

// Each case starts from the list {bob, carol}.
TEST_F(ConferenceSubscriptionTest, PartialDocumentsChangeTheListUserByUser)
{
    const std::vector<SPartialCase> cases = {
        {"an unknown pending endpoint adds nobody", User(L"dave", L"pending"), {"listed bob,carol"}, "bob,carol"},
        {"an unknown alerting endpoint is added",
         User(L"dave", L"alerting"),
         {"entered dave", "listed bob,carol,dave"},
         "bob,carol,dave"},
        {"a deleted user leaves", User(L"bob", L"connected", L"", L"deleted"), {"exited bob", "listed carol"}, "carol"},
        {"a disconnected endpoint counts as deleted",
         User(L"carol", L"disconnected", L"", L"partial"),
         {"exited carol", "listed bob"},
         "bob"},
        {"a disconnecting endpoint leaves", User(L"bob", L"disconnecting"), {"exited bob", "listed carol"}, "carol"},
        {"a known endpoint is updated", User(L"carol", L"on-hold"), {"updated carol", "listed bob,carol"}, "bob,carol"},
        {"an unknown deleted user changes nothing", User(L"erin", L"", L"", L"deleted"), {}, "bob,carol"},
        {"a user without endpoint still counts",
         L"<user entity=\"sip:frank@conf.test\"/>",
         {"listed bob,carol"},
         "bob,carol"},
    };
    for (const SPartialCase& test : cases) {
        // A new manager for each row keeps one row's changes out of the next. The Taken() after
        // the full document drops the reports of the starting list.
        Make();
        Subscribe();
        Document(Info(L"full", User(L"bob", L"connected") + User(L"carol", L"connected")));
        Taken();
        Document(Info(L"partial", test.users));
        EXPECT_EQ(test.reports, Taken()) << test.what;
        EXPECT_EQ(test.ids, Ids()) << test.what;
    }
    // Without a state attribute the document is partial: nothing is
    // reported as exited.
    Document(Info(L"", User(L"gina", L"connected")));
    EXPECT_EQ((Reports{"entered gina", "listed bob,carol,gina"}), Taken());
}

TEST_F(ConferenceSubscriptionTest, ParticipantsTakeTheirRoleHoldMediaAndLocalUserFromTheDocument)
{
    Subscribe();
    const std::wstring audioMuted = L"<media id=\"1\"><type>audio</type><src-id>123</src-id><status>recvonly</status>"
                                    L"</media><media id=\"2\"><type>video</type><src-id>456</src-id></media>";
    const std::wstring moderatorRole = L"<roles><entry>Moderator</entry></roles>";
    Document(Info(
        L"full",
        User(L"alice", L"connected", L"<joining-method>focus-owner</joining-method>") +
            L"<user entity=\"sip:bob@conf.test\">" + moderatorRole +
            L"<endpoint entity=\"sip:bob@pc.test\"><status>on-hold</status>" + audioMuted + L"</endpoint></user>" +
            User(L"alice.work", L"connected") + L"<user entity=\"sip:room@conf.test\"/><user entity=\"\"/>" +
            L"<user entity=\"sip:x@conf.test\"><endpoint entity=\"\"/></user>"));
    ASSERT_EQ("alice,bob,alice.work,sip:room@conf.test,Unknown,Unknown", Ids());
    const CConferenceParticipant& alice = Participant(0);
    EXPECT_TRUE(alice.participantModerator.Get());
    EXPECT_TRUE(alice.localUser);
    EXPECT_EQ(L"alice pc", alice.participantName.Get()) << "the endpoint's name for this kind";
    EXPECT_EQ(L"sip:alice@conf.test", alice.participantAddress.Get());
    const CConferenceParticipant& bob = Participant(1);
    EXPECT_TRUE(bob.participantModerator.Get());
    EXPECT_FALSE(bob.localUser);
    EXPECT_TRUE(bob.participantOnHold.Get());
    EXPECT_TRUE(bob.participantMuted.Get());
    EXPECT_EQ(123, bob.participantAudioId.Get());
    EXPECT_TRUE(bob.participantHasVideo.Get());
    EXPECT_EQ(456, bob.participantVideoId.Get());
    EXPECT_TRUE(Participant(2).localUser) << "an own identity";
    // Nothing in the document speaks of the room's role, so the value must stay unset, which is
    // different from a known "no".
    EXPECT_FALSE(Participant(3).participantModerator.IsSet());

    // A partial update: sendrecv unmutes, a first role other than
    // moderator takes the role away.
    Taken();
    // The medium here has an id but no type, so it can only be recognised as the audio by matching
    // the resource's audio id 1.
    Document(Info(L"partial", L"<user entity=\"sip:bob@conf.test\"><roles><entry>participant</entry></roles>"
                              L"<endpoint entity=\"sip:bob@pc.test\"><status>connected</status><media id=\"1\">"
                              L"<status>sendrecv</status></media></endpoint></user>"));
    EXPECT_EQ((Reports{"updated bob", "listed alice,bob,alice.work,sip:room@conf.test,Unknown,Unknown"}), Taken());
    EXPECT_FALSE(Participant(1).participantMuted.Get());
    EXPECT_FALSE(Participant(1).participantModerator.Get());
}

// Without an audio id in the resource, a medium without an id is not taken
// for the audio: the participant's video does not mute it.
TEST_F(ConferenceSubscriptionTest, AMediumWithoutIdIsNotTheAudioByItsId)
{
    CConferenceResource withoutAudioId;
    withoutAudioId.moderatorConferenceURI = L"sip:conf2@conf.test";
    ASSERT_TRUE(m_manager->StartSubscription(withoutAudioId, L"alice"));
    // The SUBSCRIBE has not been answered at this point; a NOTIFY that overtakes the answer must
    // be read all the same.
    Document(Info(L"full", User(L"bob", L"connected", L"<media><type>video</type><status>recvonly</status></media>")));
    ASSERT_EQ("bob", Ids());
    // Checks that no mute state was written at all. An empty medium id compared with the empty
    // audio id would match, and recvonly would then mute bob.
    EXPECT_FALSE(Participant(0).participantMuted.IsSet());
    EXPECT_TRUE(Participant(0).participantHasVideo.Get());
}

class ConferenceSubscriptionTrqsTest : public ConferenceSubscriptionTest {
protected:
    ConferenceSubscriptionTrqsTest() : ConferenceSubscriptionTest(CConferenceSubscriptionManager::NAMING_TRQS) {}
};

// This kind names participants by their user and identifies a dialled-out
// party by its user's entity.
TEST_F(ConferenceSubscriptionTrqsTest, NamesComeFromTheUserAndDialledOutPartiesFromItsEntity)
{
    Subscribe();
    Document(Info(L"full", L"<user entity=\"sip:2001@conf.test\"><display-text>Desk</display-text>"
                           L"<endpoint entity=\"sip:gw7@trunk.test\"><joining-method>dialed-out</joining-method>"
                           L"</endpoint></user>" +
                               User(L"carol", L"connected", L"<joining-method>dialed-in</joining-method>")));
    // The first user is known as 2001 from its own entity and not as gw7 from its endpoint. For
    // carol both elements give the same id, so only her name below shows which element is used.
    ASSERT_EQ("2001,carol", Ids());
    EXPECT_EQ(L"Desk", Participant(0).participantName.Get());
    EXPECT_EQ(L"carol user", Participant(1).participantName.Get());
}

TEST_F(ConferenceSubscriptionTest, TheConferenceLevelDataUpdatesTheResourceAndTheRecord)
{
    Subscribe();
    const std::wstring description =
        L"<conference-description><conf-uris>"
        L"<entry><uri>sip:part@conf.test</uri><kw-passcode-type>CONFEREE</kw-passcode-type>"
        L"<conference-password>1111</conference-password></entry>"
        L"<entry><uri>sip:chair@conf.test</uri><kw-passcode-type>CO-CHAIR</kw-passcode-type>"
        L"<conference-password>2222</conference-password></entry>"
        L"<entry><uri>sip:plain@conf.test</uri></entry>"
        L"</conf-uris><maximum-user-count>10</maximum-user-count></conference-description>"
        L"<conference-state><user-count>3</user-count><locked>true</locked>"
        L"<extended-conference-features>"
        L"<conference-data><name>lecture</name><value>true</value></conference-data>"
        L"<conference-data><name>continue</name><value>false</value></conference-data>"
        L"<conference-data><name>video</name><value>true</value></conference-data>"
        L"<conference-data><name>tones</name><value>true</value></conference-data>"
        L"<conference-data><name>moderator</name><value>true</value></conference-data>"
        L"</extended-conference-features></conference-state>";
    Document(Info(L"full", L"", description));
    // The passcode type decides the role: CONFEREE fills the participant's URI and password,
    // CO-CHAIR the moderator's. The third entry has no type and must neither be reported nor
    // overwrite either pair. With no users before or after, there is no "listed" report.
    EXPECT_EQ((Reports{"entity sip:conf1@conf.test", "participant sip:part@conf.test 1111",
                       "moderator sip:chair@conf.test 2222", "state"}),
              Taken());
    const CConference state = m_observer.LastState();
    EXPECT_EQ(L"sip:conf1@conf.test", state.conferenceURI);
    EXPECT_EQ(3, state.conferenceParticipantCount.Get());
    EXPECT_TRUE(state.conferenceLocked.Get());
    EXPECT_EQ(10, state.maxNumParticipantsAllowed.Get());
    EXPECT_TRUE(state.conferenceLectureOn.Get());
    EXPECT_FALSE(state.conferenceContinueAfterModeratorHangup.Get());
    // The sense is turned round here: the document says video is true, and the record holds
    // whether video is disabled.
    EXPECT_FALSE(state.conferenceVideoDisabled.Get());
    EXPECT_TRUE(state.conferenceEntryExitTonesOn.Get());
    const CConferenceResource& resource = m_manager->GetConferenceResource();
    EXPECT_EQ(L"sip:conf1@conf.test", resource.resourceID);
    EXPECT_EQ(L"2222", resource.moderatorPassword);
    EXPECT_EQ(L"1111", resource.participantPassword);

    // The same data again changes nothing but the state; a document
    // without conference-state reports no state.
    Document(Info(L"full", L"", description));
    EXPECT_EQ(Reports{"state"}, Taken());
    Document(Info(L"partial", L""));
    EXPECT_EQ(Reports{}, Taken());
}

// With the cap a 26th participant from a partial document is left out and
// logged once, until a participant leaves and another joins.
TEST_F(ConferenceSubscriptionTest, CappedModelsTakeAtMostTwentyFiveParticipantsFromPartialDocuments)
{
    TestConfig::ScopedParameter model(Config::Param::PhoneModelIdentifierShortCode, Utils::CStringW(L"Q420"));
    // SetUp() built its manager before the model was set, so a new one is made under the capped
    // model.
    Make();
    ASSERT_TRUE(m_manager->IsParticipantCapped());
    Subscribe();
    LogCapture log;
    const char kCapLine[] =
        "CONF[7]: AddParticipant: Maximum num of participants (25) has been reached. Ignoring incoming conference "
        "notify packets.";
    // Each document brings one more user, p0 to p24, which fills the list exactly to the limit.
    for (int i = 0; i < 25; ++i)
        Document(Info(L"partial", User(L"p" + std::to_wstring(i), L"connected")));
    EXPECT_EQ(25u, m_manager->GetParticipants().GetCount());
    Document(Info(L"partial", User(L"late1", L"connected")));
    Document(Info(L"partial", User(L"late2", L"connected")));
    EXPECT_EQ(25u, m_manager->GetParticipants().GetCount());
    EXPECT_EQ(1u, Occurrences(log.Text(), kCapLine));
    // p0 leaves and 24 remain, late1 brings the list back to 25, and late2 is turned away again.
    // That refusal is logged anew, making two lines in all.
    Document(Info(L"partial", User(L"p0", L"connected", L"", L"deleted")));
    Document(Info(L"partial", User(L"late1", L"connected")));
    Document(Info(L"partial", User(L"late2", L"connected")));
    EXPECT_EQ(2u, Occurrences(log.Text(), kCapLine));
    EXPECT_EQ(25u, m_manager->GetParticipants().GetCount());
    // A full document is not capped.
    std::wstring many;
    for (int i = 0; i < 27; ++i)
        many += User(L"f" + std::to_wstring(i), L"connected");
    // The 27 users replace the 25 in the list and all of them stay, since the limit applies only
    // to partial documents.
    Document(Info(L"full", many));
    EXPECT_EQ(27u, m_manager->GetParticipants().GetCount());

    // This overrides the same parameter a second time. Locals are destroyed in reverse order, so
    // this override ends before the outer one.
    TestConfig::ScopedParameter other(Config::Param::PhoneModelIdentifierShortCode, Utils::CStringW(L"n/a"));
    Make();
    EXPECT_FALSE(m_manager->IsParticipantCapped());
}

} // namespace
