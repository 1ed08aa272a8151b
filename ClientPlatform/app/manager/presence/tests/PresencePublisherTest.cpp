// The presence publisher against a fake signal interface: the PUBLISH cycle
// (the queue, the answers, the end of the publication, the tuples it
// carries), the automatic on-the-phone state and NOTIFY mode.
#include "manager/presence/PresencePublisher.h"

#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/presence/tests/PresenceTestSupport.h"
#include "message/CallEventMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sched.h>
#include <unistd.h>

namespace {

using Control::CPresencePublisher;
using Control::CSubscriptionMgr;
using TestConfig::ScopedParameter;
using TestText::Str;
using Utils::CStringW;

constexpr int kPublisherOwner = 4;
constexpr int32_t kVoiceChannel = 5;
constexpr int32_t kVideoChannel = 4;

struct CFakePublisherContext : Control::IPresencePublisherContext {
    bool ownerActive = true;
    bool idle = false;
    bool IsOwnerActiveSignalingManager() const override { return ownerActive; }
    bool IsActiveManagerIdle() const override { return idle; }
};

// The tuple of a class in a published body, or null.
const SipEvents::CPresenceTuple* TupleOf(const SipEvents::CRichPresenceEvent& body, const wchar_t* classText,
                                         const wchar_t* contact = nullptr)
{
    for (unsigned i = 0; i < body.GetAllTuples().GetCount(); ++i) {
        const SipEvents::CPresenceTuple* tuple = body.GetAllTuples().GetAt(static_cast<int>(i));
        // Where no contact is given, the first tuple of the class wins; the contact picks one out
        // when the class may not be unique. The pointer leads into the body, so the body must live
        // as long as the tuple is read, as a temporary does to the end of its expression.
        if (tuple->classText == classText && (!contact || tuple->contact == contact))
            return tuple;
    }
    return nullptr;
}

// One element of each channel with the state.
CPresenceData Channels(int32_t state, std::initializer_list<int32_t> channels)
{
    CPresenceData data;
    for (int32_t channel : channels) {
        CPresenceElement element;
        element.channel = channel;
        element.state = state;
        data.channelData.Add(element);
    }
    return data;
}

// Runs one publisher in PUBLISH mode, with answers and timer expiries handed to it by direct
// calls, so no test waits for a real timer. The publisher is declared last because it is given the
// addresses of the signal interface, observer and context, and is destroyed before them.
class PresencePublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPresencePublisher::ResetSharedFlags();
        ASSERT_TRUE(publisher.Initialize(&signal, timers.ListenerId()));
        publisher.SetPresenceServerComponentAvailable(true);
        publisher.InitPublication(false);
    }
    void TearDown() override { CPresencePublisher::ResetSharedFlags(); }

    // The answer on the pending line (or the given one); whether the
    // publisher took it.
    bool Answer(int32_t code, int32_t expires = 3600, int32_t minExpires = -1, int32_t line = -2)
    {
        Msg::CSignalPublishResponseEvent response;
        // -2 stands for the pending line, because -1 is itself a line a test wants to send: the
        // value of a publication that has none.
        response.lineNumber = line == -2 ? publisher.GetPendingLine() : line;
        response.responseCode = code;
        response.expires = expires;
        response.minExpires = minExpires;
        return publisher.OnSignalPublishResponseEvent(response);
    }
    // The initial publication, accepted.
    void Establish()
    {
        // A fatal failure ends this helper but not the test that called it, so the checks after a
        // failed Establish still run.
        ASSERT_TRUE(publisher.SendPublish());
        ASSERT_TRUE(Answer(200));
        ASSERT_GE(publisher.GetEstablishedLine(), 0);
    }
    SipEvents::CRichPresenceEvent Body(size_t index) const
    {
        SipEvents::CRichPresenceEvent body;
        // The index counts each PUBLISH the fixture's interface has recorded, from 0. A missing
        // one makes at() throw rather than read past the end. A body that can't be parsed is a
        // failure that doesn't stop the test, since a function with a result can't use ASSERT.
        EXPECT_TRUE(body.parseXML(CStringW(signal.publishes.at(index).body.c_str())));
        return body;
    }
    int32_t StateOf(int32_t channel) const
    {
        const CPresenceData& data = publisher.GetPresenceData();
        for (unsigned i = 0; i < data.channelData.GetCount(); ++i)
            if (data.channelData.GetAt(static_cast<int>(i))->channel == channel)
                return data.channelData.GetAt(static_cast<int>(i))->state;
        // A value no test expects as a state, so a missing element can't pass for state 0.
        return -99;
    }

    ScopedParameter account{Config::Param::SipUserAccount, CStringW(L"2001@corp.test")};
    ScopedParameter environment{Config::Param::PrimaryProxyEnvironment, 2};
    ScopedParameter grant{Config::Param::InboundSubscriptionGrantDuration, 3600};
    ScopedParameter loginMode{Config::Param::LoginMode, 0};
    ScopedParameter automatic{Config::Param::EnableAutomaticOnThePhonePresence, 1};
    CSteppedTimers timers{Msg::MSG_CATEGORY_PRESENCE};
    CLineSignalInterface signal;
    CRecordingPresenceObserver observer;
    CFakePublisherContext context;
    CPresencePublisher publisher{kPublisherOwner, &observer, &context};
};

TEST_F(PresencePublisherTest, TheInitialPublicationRemovesStaleTuplesAndQueuesOncePerKind)
{
    ASSERT_TRUE(publisher.UsesPublishMethod());
    ASSERT_TRUE(publisher.SendPublish());
    ASSERT_EQ(1u, signal.publishes.size());
    EXPECT_EQ(std::wstring(L"2001@corp.test"), signal.publishes[0].target);
    EXPECT_EQ(std::wstring(L"presence"), signal.publishes[0].package);
    EXPECT_EQ(3600, signal.publishes[0].duration);
    // -1 asks for a new line: nothing is established yet that this publication could continue.
    EXPECT_EQ(-1, signal.publishes[0].lineAsked);
    const SipEvents::CRichPresenceEvent first = Body(0);
    EXPECT_EQ(CStringW(L"sip:2001@corp.test"), first.GetEntity());
    const SipEvents::CPresenceTuple* phone = TupleOf(first, L"Phone");
    ASSERT_NE(nullptr, phone);
    // The initial body asks for retention 2, where a regular one has -1 and the final one 1; the
    // later tests tell the kinds of publication apart by it.
    EXPECT_EQ(2, phone->retention);
    EXPECT_EQ(1, phone->basicStatus);

    // Three availability changes while the PUBLISH is pending: one entry.
    for (int32_t availability : {2, 3, 5})
        EXPECT_TRUE(publisher.PublishAvailability(false, availability));
    // The queue holds the kind of publication and not its content. The body is made when the entry
    // is sent, so 2 and 3 are never published and 5 is.
    EXPECT_EQ((std::deque<int>{CPresencePublisher::PUB_AVAILABILITY}), publisher.GetPendingQueue());
    EXPECT_EQ(1u, signal.publishes.size());

    ASSERT_TRUE(Answer(200, 3600));
    EXPECT_TRUE(publisher.GetRefreshTimer().IsStarted());
    // Nine tenths of the 3600 seconds granted: 3240 seconds, or 3240000 milliseconds.
    EXPECT_EQ(3240000u, publisher.GetRefreshTimer().GetTimeout());
    ASSERT_EQ(2u, signal.publishes.size());
    EXPECT_EQ(publisher.GetEstablishedLine(), signal.publishes[1].lineAsked);
    EXPECT_EQ(600, signal.publishes[1].duration);
    SipEvents::CPresenceTuple latest;
    PresenceUtils::StateToUserTuple(5, latest);
    const SipEvents::CRichPresenceEvent second = Body(1);
    const SipEvents::CPresenceTuple* manual = TupleOf(second, L"Qelto Application", L"Manual Disposition");
    ASSERT_NE(nullptr, manual);
    EXPECT_EQ(Str(latest.id), Str(manual->id));
    ASSERT_EQ(1u, manual->activities.GetCount());
    EXPECT_EQ(*latest.activities.GetAt(0), *manual->activities.GetAt(0));
    EXPECT_TRUE(publisher.GetPendingQueue().empty());
}

TEST_F(PresencePublisherTest, ARefreshIsArmedAtNineTenthsOfWholeSeconds)
{
    ASSERT_TRUE(publisher.SendPublish());
    // Nine tenths of the one second granted is 0 in whole seconds, so the timer isn't started.
    ASSERT_TRUE(Answer(200, 1));
    EXPECT_FALSE(publisher.GetRefreshTimer().IsStarted());
    publisher.OnNotifyPublishRefreshTimerExpired();
    ASSERT_EQ(2u, signal.publishes.size());
    EXPECT_TRUE(signal.publishes[1].body.empty());
    EXPECT_EQ(publisher.GetEstablishedLine(), signal.publishes[1].lineAsked);
}

TEST_F(PresencePublisherTest, AnswersOnAnotherLineAreNotTaken)
{
    ASSERT_TRUE(publisher.SendPublish());
    const int32_t pending = publisher.GetPendingLine();
    EXPECT_FALSE(Answer(200, 3600, -1, pending + 1));
    // -1 must not match either, although it is the value of a missing line.
    EXPECT_FALSE(Answer(200, 3600, -1, -1));
    EXPECT_TRUE(publisher.IsPublishPending());
    EXPECT_EQ(pending, publisher.GetPendingLine());
}

TEST_F(PresencePublisherTest, A412StartsAFreshPublicationWithoutTheEstablishedLine)
{
    Establish();
    ASSERT_TRUE(publisher.PublishPresence(CPresencePublisher::PUB_REGULAR));
    ASSERT_EQ(2u, signal.publishes.size());
    EXPECT_EQ(publisher.GetEstablishedLine(), signal.publishes[1].lineAsked);
    EXPECT_EQ(-1, TupleOf(Body(1), L"Phone")->retention);

    // The publisher drops the established line and sends a full initial publication by itself,
    // without a call from the test; line -1 and retention 2 show it.
    ASSERT_TRUE(Answer(412));
    ASSERT_EQ(3u, signal.publishes.size());
    EXPECT_EQ(-1, signal.publishes[2].lineAsked);
    EXPECT_EQ(2, TupleOf(Body(2), L"Phone")->retention);
    EXPECT_EQ(3240000u, publisher.GetRefreshTimer().GetTimeout());
}

TEST_F(PresencePublisherTest, A423RepeatsWithTheServersMinimumWhenGiven)
{
    struct Case {
        int32_t minExpires;
        int32_t repeatedFor;
    };
    // With a minimum of 7200 the repeat asks for 7200 seconds; -1 means the answer gave none, and
    // the repeat asks for 3600.
    for (const Case& c : {Case{7200, 7200}, Case{-1, 3600}}) {
        SCOPED_TRACE(c.minExpires);
        CLineSignalInterface fresh;
        // Each case has a publisher and signal interface of its own, so the count of two is the
        // first try and its repeat. The fixture's Answer speaks to the other publisher, so the
        // response is built by hand.
        CPresencePublisher one{kPublisherOwner, &observer, &context};
        ASSERT_TRUE(one.Initialize(&fresh, timers.ListenerId()));
        one.SetPresenceServerComponentAvailable(true);
        one.InitPublication(false);
        ASSERT_TRUE(one.SendPublish());
        Msg::CSignalPublishResponseEvent response;
        response.lineNumber = one.GetPendingLine();
        response.responseCode = 423;
        response.minExpires = c.minExpires;
        EXPECT_TRUE(one.OnSignalPublishResponseEvent(response));
        ASSERT_EQ(2u, fresh.publishes.size());
        EXPECT_EQ(c.repeatedFor, fresh.publishes[1].duration);
    }
}

TEST_F(PresencePublisherTest, ServerErrorsRetryAfterTenSecondsAndAreNotTaken)
{
    for (int32_t code : {500, 503}) {
        SCOPED_TRACE(code);
        const size_t before = signal.publishes.size();
        ASSERT_TRUE(publisher.SendPublish());
        // False although the publisher acts on the answer: the publication counts as still
        // pending, and the retry timer holds it.
        EXPECT_FALSE(Answer(code));
        EXPECT_TRUE(publisher.IsPublishPending());
        EXPECT_TRUE(publisher.GetRetryAfterTimer().IsStarted());
        EXPECT_EQ(10000u, publisher.GetRetryAfterTimer().GetTimeout());
        // A publication meanwhile waits for the retry.
        publisher.PublishNote(L"back soon");
        EXPECT_EQ(before + 1, signal.publishes.size());
        publisher.OnRetryAfterTimerExpired();
        ASSERT_EQ(before + 2, signal.publishes.size());
        EXPECT_TRUE(Answer(200));
        // The queued note follows the accepted retry.
        ASSERT_EQ(before + 3, signal.publishes.size());
        EXPECT_NE(std::wstring::npos, signal.publishes.back().body.find(L"back soon"));
        // Leaves nothing pending, which the round with 503 needs to send its own first
        // publication.
        ASSERT_TRUE(Answer(200));
    }
}

TEST_F(PresencePublisherTest, A489StopsPublishingUntilTheEnd)
{
    Establish();
    ASSERT_TRUE(publisher.PublishPresence(CPresencePublisher::PUB_REGULAR));
    ASSERT_TRUE(Answer(489));
    // No line is established: the next change goes out as a new initial
    // publication; once that exists, regular ones are held back.
    ASSERT_TRUE(publisher.SendPublish());
    ASSERT_EQ(3u, signal.publishes.size());
    ASSERT_TRUE(Answer(200));
    // Held back, yet the result is true: it doesn't tell whether a PUBLISH went out.
    EXPECT_TRUE(publisher.PublishPresence(CPresencePublisher::PUB_REGULAR));
    EXPECT_EQ(3u, signal.publishes.size());
    publisher.End();
    publisher.InitPublication(false);
    ASSERT_TRUE(publisher.SendPublish());
    EXPECT_EQ(5u, signal.publishes.size()); // the final one of End, then the new initial
}

TEST_F(PresencePublisherTest, AnInitialPublicationThatTimedOutIsSentAgain)
{
    ASSERT_TRUE(publisher.SendPublish());
    context.ownerActive = true;
    // Drops what was posted so far, so that the one status event found below comes from the 408.
    timers.TakePosted();
    ASSERT_TRUE(Answer(408));
    ASSERT_EQ(2u, signal.publishes.size());
    EXPECT_EQ(-1, signal.publishes[1].lineAsked);
    EXPECT_EQ(2, TupleOf(Body(1), L"Phone")->retention);
    const auto lost = PostedOf<Msg::CPresenceConnectionStatusEvent>(timers.TakePosted());
    ASSERT_EQ(1u, lost.size());
    EXPECT_FALSE(lost[0]->status);
}

TEST_F(PresencePublisherTest, EndSendsTheFinalPublicationAndLeavesTheRemovalQueued)
{
    Establish();
    EXPECT_TRUE(publisher.EndPublication());
    ASSERT_EQ(2u, signal.publishes.size());
    EXPECT_EQ(600, signal.publishes[1].duration);
    const SipEvents::CRichPresenceEvent final = Body(1);
    // The final publication reports each of the three classes as gone, with basic status 0,
    // retention 1 and activity 29, instead of leaving them out.
    for (const wchar_t* classText : {L"Phone", L"Video", L"Enterprise IM"}) {
        SCOPED_TRACE(Str(CStringW(classText)));
        const SipEvents::CPresenceTuple* tuple = TupleOf(final, classText);
        ASSERT_NE(nullptr, tuple);
        EXPECT_EQ(0, tuple->basicStatus);
        EXPECT_EQ(1, tuple->retention);
        ASSERT_EQ(1u, tuple->activities.GetCount());
        EXPECT_EQ(29, *tuple->activities.GetAt(0));
    }
    // The removal waits behind the final publication. It is never sent in this test: after the
    // answer the queue is empty and the count of publications is still two.
    EXPECT_EQ((std::deque<int>{CPresencePublisher::PUB_REMOVAL}), publisher.GetPendingQueue());
    EXPECT_FALSE(publisher.IsActive());
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERING, publisher.GetRegistrationState());
    // The answer to the final publication sends nothing more: inactive, and
    // publishing is over for the presence manager.
    observer.ended.clear();
    Answer(200);
    EXPECT_EQ(2u, signal.publishes.size());
    EXPECT_EQ(CSubscriptionMgr::eRS_UNREGISTERED, publisher.GetRegistrationState());
    EXPECT_EQ(std::vector<int>{Control::IPresenceSubsystemObserver::KIND_PUBLISHER}, observer.ended);
    EXPECT_TRUE(publisher.GetPendingQueue().empty());
}

TEST_F(PresencePublisherTest, InvisiblePublishesAnOfflineManualDisposition)
{
    Establish();
    ASSERT_TRUE(publisher.PublishAvailability(false, 14));
    EXPECT_EQ(1, publisher.GetManualAvailability());
    ASSERT_EQ(2u, signal.publishes.size());
    EXPECT_EQ(600, signal.publishes[1].duration);
    const SipEvents::CRichPresenceEvent body = Body(1);
    // Only the manual tuple is published; the phone, video and message tuples are left out.
    ASSERT_EQ(1u, body.GetAllTuples().GetCount());
    const SipEvents::CPresenceTuple& manual = *body.GetAllTuples().GetAt(0);
    EXPECT_EQ(std::wstring(L"Manual Disposition"), Str(manual.contact));
    EXPECT_EQ(0, manual.basicStatus);
    EXPECT_EQ(1, manual.disposition);
    EXPECT_EQ(1, manual.retention);
    EXPECT_EQ(29, *manual.activities.GetAt(0));
    // While manually offline a regular change publishes nothing.
    Answer(200);
    EXPECT_TRUE(publisher.PublishPresence(CPresencePublisher::PUB_REGULAR));
    EXPECT_EQ(2u, signal.publishes.size());
}

TEST_F(PresencePublisherTest, TupleIdsAreTheClassTextAndOneInstanceUuid)
{
    CStringW phone, im;
    ASSERT_TRUE(publisher.GetTupleId(L"Phone", phone));
    ASSERT_TRUE(publisher.GetTupleId(L"Enterprise IM", im));
    const std::wstring p = Str(phone), i = Str(im);
    // The prefix is the class in lower case with a hyphen for the space: "Enterprise IM" gives
    // "enterprise-im_". Calling rfind with position 0 checks just the start of the text.
    ASSERT_EQ(0u, p.rfind(L"phone_", 0)) << p;
    ASSERT_EQ(0u, i.rfind(L"enterprise-im_", 0)) << i;
    // Cuts off the prefixes, 6 and 14 characters long; what remains is the same instance for both
    // classes.
    EXPECT_EQ(p.substr(6), i.substr(14));
    // Version 1: the network adapter's address names the device.
    EXPECT_EQ(0u, p.rfind(L"phone_00000000-0000-1000-8000-", 0)) << p;
    EXPECT_EQ(36u, p.size() - 6);
}

// Without a network adapter there is no instance to name the tuples by, so
// there is no tuple id. The instance, once found, is kept for the process:
// the check runs in a process of its own, in a network namespace that holds
// only its loopback.
int TupleIdWithoutAnAdapter()
{
    // A result of its own for a namespace that could not be made, so it isn't mistaken for 1, a
    // wrong answer of the publisher.
    if (unshare(CLONE_NEWNET) != 0)
        return 2;
    LogCapture log;
    CPresencePublisher publisher(kPublisherOwner, nullptr);
    CStringW id;
    const bool made = publisher.GetTupleId(L"Phone", id);
    const bool logged = log.Contains("CPresencePublisher::GetTupleId: Failed to obtain UUID to form Tuple ID");
    return !made && id.IsEmpty() && logged ? 0 : 1;
}

TEST(PresencePublisherTupleIds, WithoutANetworkAdapterThereIsNone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a network namespace of its own needs root";
    // This style runs the test program anew for the child, so the child doesn't inherit an
    // instance that an earlier test already found.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(TupleIdWithoutAnAdapter()), ::testing::ExitedWithCode(0), "");
}

TEST_F(PresencePublisherTest, PresenceActionsHoldAwayUntilBothAreCleared)
{
    // After 1 and 3, the action 2 alone leaves the state at 2; it takes 4 as well to bring it to
    // 0. The order of the list is therefore part of the test.
    for (int32_t action : {1, 3, 2}) {
        publisher.ApplyPresenceAction(action);
        EXPECT_EQ(2, CPresencePublisher::GetAutomaticPresenceState()) << action;
    }
    publisher.ApplyPresenceAction(4);
    EXPECT_EQ(0, CPresencePublisher::GetAutomaticPresenceState());
}

TEST_F(PresencePublisherTest, TheVideoElementIsOnTheCallOnlyWhileAVideoCallIsFirst)
{
    Establish();
    // Puts both elements into the data first, since StateOf can tell a state only for an element
    // that exists.
    publisher.MergePresenceData(Channels(0, {kVoiceChannel, kVideoChannel}), false);
    Msg::CEstablishedEvent established;
    established.connectionId = 1;
    publisher.OnSessionEvent(established);
    EXPECT_EQ(4, StateOf(kVoiceChannel));
    EXPECT_EQ(0, StateOf(kVideoChannel));

    Msg::CSessionCreatedEvent video;
    video.connectionId = 2;
    // Media types 6 and 1 put the video element on the call, 0 takes it off. The call is still
    // followed after its type changes, so a later update can raise the element again.
    video.mediaType = 6;
    publisher.OnSessionEvent(video);
    EXPECT_EQ(4, StateOf(kVideoChannel));
    Msg::CSessionUpdatedEvent audioOnly;
    audioOnly.connectionId = 2;
    audioOnly.mediaType.Set(0);
    publisher.OnSessionEvent(audioOnly);
    EXPECT_EQ(0, StateOf(kVideoChannel));
    audioOnly.mediaType.Set(1);
    publisher.OnSessionEvent(audioOnly);
    EXPECT_EQ(4, StateOf(kVideoChannel));

    Msg::CSessionEndedEvent ended;
    ended.connectionId = 2;
    publisher.OnSessionEvent(ended);
    // Connection 1 still exists, so voice stays at 4 while video falls to 0 with its own call.
    EXPECT_EQ(4, StateOf(kVoiceChannel));
    EXPECT_EQ(0, StateOf(kVideoChannel));
    ended.connectionId = 1;
    publisher.OnSessionEvent(ended);
    EXPECT_EQ(0, StateOf(kVoiceChannel));
    EXPECT_TRUE(publisher.GetCallList().empty());
}

TEST_F(PresencePublisherTest, AVoiceOnTheCallMergedWhileIdleForcesTheNextUpdate)
{
    for (bool idle : {true, false}) {
        SCOPED_TRACE(idle);
        context.idle = idle;
        Establish();
        // Voice is already 4 after this, so setting 4 again is no change and publishes nothing;
        // merged while idle, it is published all the same.
        publisher.MergePresenceData(Channels(4, {kVoiceChannel}), false);
        const size_t before = signal.publishes.size();
        publisher.SetAutoUpdatePresenceState(4, true);
        EXPECT_EQ(before + (idle ? 1u : 0u), signal.publishes.size());
        // In the idle round a PUBLISH is pending and has to be answered, or it would still be
        // pending in the next round's Establish.
        if (idle)
            Answer(200);
    }
}

TEST_F(PresencePublisherTest, CallsFollowOnlyWithTheAutomaticStateOn)
{
    // Lies over the fixture's value 1. The publisher under test is made after it, so it never sees
    // the automatic state switched on.
    ScopedParameter off{Config::Param::EnableAutomaticOnThePhonePresence, 0};
    CLineSignalInterface fresh;
    CPresencePublisher manual{kPublisherOwner, &observer, &context};
    ASSERT_TRUE(manual.Initialize(&fresh, timers.ListenerId()));
    manual.InitPublication(false);
    Msg::CSessionCreatedEvent created;
    created.connectionId = 9;
    manual.OnCallStateActive();
    manual.OnSessionEvent(created);
    EXPECT_TRUE(manual.GetCallList().empty());
}

// Replaces the base SetUp instead of extending it, so the presence server component isn't set
// available. The environment 0 is a member of this class and so set after the base publisher is
// built, but before SetUp runs, in time for Initialize and InitPublication. TearDown is inherited
// and resets the shared flags.
class PresenceNotifyModeTest : public PresencePublisherTest {
protected:
    void SetUp() override
    {
        CPresencePublisher::ResetSharedFlags();
        ASSERT_TRUE(publisher.Initialize(&signal, timers.ListenerId()));
        publisher.InitPublication(false);
        ASSERT_FALSE(publisher.UsesPublishMethod());
    }
    // The line identifies the watcher's subscription, and expires 0 on a known line ends it.
    void Subscribe(int32_t line, int32_t expires, const wchar_t* from = L"sip:3001@corp.test")
    {
        Msg::CSignalRemoteSubscribeEvent request;
        request.SetPackage(L"presence");
        request.lineNumber = line;
        request.from = from;
        request.to = L"sip:2001@corp.test";
        request.expires = expires;
        publisher.OnSignalSubscriptionRequest(request);
    }
    ScopedParameter notifyEnvironment{Config::Param::PrimaryProxyEnvironment, 0};
};

TEST_F(PresenceNotifyModeTest, WatchersAreAnsweredAndNotifiedByTheClient)
{
    EXPECT_EQ(std::wstring(L"2001@corp.test;qelto-sc-enabled;transport=tcp"), Str(publisher.GetAccountAddress()));
    Subscribe(11, 3600);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{11, 3600}}), signal.accepted);
    EXPECT_EQ(1, publisher.GetInboundSubscriptionCount());
    EXPECT_TRUE(signal.notified.empty()); // nothing stored to tell yet

    publisher.SetPresence(4, kVoiceChannel, true);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{11, 4}}), signal.notified);
    EXPECT_TRUE(signal.publishes.empty());

    Subscribe(11, 0);
    EXPECT_EQ((std::pair<int32_t, int32_t>{11, 0}), signal.accepted.back());
    EXPECT_EQ(0, publisher.GetInboundSubscriptionCount());
    EXPECT_EQ(1u, signal.notified.size());

    Subscribe(12, 3600, L"tel:+4930123");
    EXPECT_EQ(2u, signal.accepted.size());
}

TEST_F(PresenceNotifyModeTest, TheProxyEnvironmentSwitchesToPublishOnlyOnce)
{
    // The event names the parameter but is given no value here, so the publisher has to read it
    // from the configuration at that moment.
    Msg::CConfigurationUpdatedEvent changed;
    changed.configCategory = 26;
    changed.param = Config::Param::PrimaryProxyEnvironment;
    {
        ScopedParameter toPublish{Config::Param::PrimaryProxyEnvironment, 2};
        publisher.OnConfigurationUpdated(changed);
        EXPECT_TRUE(publisher.UsesPublishMethod());
    }
    // The inner scope has ended, so the parameter is back at 0. The same event now changes
    // nothing: PUBLISH mode is kept.
    publisher.OnConfigurationUpdated(changed);
    EXPECT_TRUE(publisher.UsesPublishMethod());
    EXPECT_EQ(std::wstring(L"2001@corp.test"), Str(publisher.GetAccountAddress()));
}

} // namespace
