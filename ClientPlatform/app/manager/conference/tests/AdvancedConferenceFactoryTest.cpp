// The factory's server conferences in its decision order: the factory
// address before the conference server, a KW conference on a resource of
// the pool or the fall-back with its log lines, the conferences around a
// call (also those a focus answer names), and the ZTL-2 conference a
// redirected generic conference becomes.
#include "adaptor/signal/ccmp/CCMPAdaptor.h"
#include "manager/conference/ConferenceFactory.h"
#include "manager/conference/ConferenceResourceHelper.h"
#include "manager/conference/KindConferenceSessions.h"
#include "manager/conference/tests/RecordingCCMPAdaptor.h"
#include "manager/conference/tests/RecordingConferenceObserver.h"
#include "manager/session/tests/CallSessionFixture.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/SessionState.h"
#include "message/SignalLineEvents.h"
#include "message/SignalSessionEvents.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace P = Config::Param;
using Control::CAdvancedConferenceSession;

// The session manager's SIP side of CCMP, as the factory sees it.
class CAdvFactoryCCMP : public Control::ICCMPAdaptor {
public:
    // The adaptor is borrowed: the fake hands the same pointer back from GetConferenceControl and
    // does not delete it, so whoever builds the fake keeps the adaptor alive as long as the
    // factory may ask for it.
    explicit CAdvFactoryCCMP(CCMP::CBaseCCMPAdaptor* control) : m_control(control) {}
    bool Initialize(const Utils::CStringW&, const Utils::CStringW&) override { return true; }
    void OnSignalEvent(const Msg::CSignalBaseEvent&) override {}
    CCMP::CBaseCCMPAdaptor* GetConferenceControl() override { return m_control; }

private:
    CCMP::CBaseCCMPAdaptor* m_control;
};

// A pool with `free` resources to hand out.
class CAdvFactoryPool : public Control::IConferenceResourceHelper {
public:
    // Goes down by one with each resource handed out and is not raised when a resource is given
    // back, so a test that needs a resource sets it again before each creation.
    int free = 0;
    bool IsConferenceResourceAvailable() override { return free > 0; }
    bool GetNextAvailableConferenceResource(CConferenceResource& resource) override
    {
        // With 0 the caller's resource stays as it was. With 1 the first call fills it, returns
        // true and leaves 0, and the second call returns false.
        if (free == 0)
            return false;
        --free;
        // The values are fixed, so two resources taken one after the other have the same id and
        // addresses and cannot be told apart.
        resource.resourceID = L"kw-1";
        resource.moderatorConferenceURI = L"sip:kw-1-mod@kw.test";
        resource.participantConferenceURI = L"sip:kw-1@kw.test";
        return true;
    }
    bool SetConferenceResourceAsAvailable(const Utils::CStringW&) override { return true; }
    // The plain pool has no CCMP adaptor of its own; the meet-me test derives from it to supply
    // one.
    CCMP::CCCMPAdaptor* GetCCMPAdaptor() override { return nullptr; }
};

class AdvancedConferenceFactoryTest : public CCallSessionFixture {
protected:
    void SetUp() override
    {
        CCallSessionFixture::SetUp();
        // The static makes the first test load the table and the later ones reuse the result. The
        // assertion still runs for each test, and a failure in SetUp keeps the test body from
        // running.
        static const bool loaded = TestConfig::LoadParameterTable(Config());
        ASSERT_TRUE(loaded);
        factory.SetQeltoEnvironment(true);
        // The SIP side of CCMP is set for the shared factory, so a test that wants to see the
        // factory without it builds its own one.
        factory.SetCCMPAdaptor(&sipSide);
    }
    void TearDown() override
    {
        // The configuration is a singleton that outlives the test. These two addresses steer the
        // factory's choice, so a value left behind would change what the next test creates.
        Set(P::ConferenceFactoryURI, L"");
        Set(P::ConferenceServerAddress, L"");
    }
    static Config::CConfigurationManager& Config() { return *Config::CConfigurationManager::GetInstance(); }
    static void Set(int32_t parameter, const wchar_t* value)
    {
        // A failed ASSERT returns from this helper and not from the test that called it: the test
        // is marked as failed but runs on with the parameter unchanged.
        ASSERT_EQ(0, Config().SetParameter(parameter, Utils::CStringW(value), false, true));
    }
    std::unique_ptr<Control::CBaseConferenceSession> Create()
    {
        // Starts as null so that a failed creation gives an empty pointer, which the callers
        // check. The check below is an EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        Control::CBaseConferenceSession* made = nullptr;
        EXPECT_EQ(0, factory.CreateOutgoingConference(0, 2, made, L"sip:"));
        return std::unique_ptr<Control::CBaseConferenceSession>(made);
    }

    // Members are destroyed in reverse order, so the factory goes first, while the observer, the
    // adaptors and the pool it holds pointers to still exist. Keep it last when adding members.
    CRecordingConferenceObserver conferences;
    CRecordingCCMPAdaptor sipControl;
    CRecordingCCMPAdaptor httpControl;
    CAdvFactoryCCMP sipSide{&sipControl};
    CAdvFactoryPool pool;
    Control::CConferenceFactory factory{&conferences, &observer, &helper, L"corp.test"};
};

TEST_F(AdvancedConferenceFactoryTest, TheDecisionOrderPicksTheKindAndLogsEachStep)
{
    struct Case {
        const char* what;
        const wchar_t* factoryURI;
        const wchar_t* server;
        bool pooled; // the pool and its HTTP side are set, with a free resource
        int32_t advancedType; // -2: not a server conference
        std::vector<const char*> logged;
    };
    // Rows differ in few inputs, so that the result has one cause. The first row has a server and
    // a free resource as well, so its type -1 can come only from the factory address being looked
    // at first. The third row takes away the pool side: the KW attempt is still logged before the
    // fall-back.
    const Case cases[] = {
        {"the factory address beats the server", L"sip:factory@corp.test", L"kw.test", true, -1,
         {"Create TRQS or ZTL-2 ZQ type Conference."}},
        {"a free resource of the pool", L"", L"kw.test", true, 0,
         {"Create KW Type Conference .", "CreateOutgoingKWConference: KW Conferencing"}},
        {"no pool", L"", L"kw.test", false, -2,
         {"Create KW Type Conference .", "CCMPOverHHTP is not initialized.",
          "Create KW Type Conference failed, fall back to ZTL-1 conference.", "Create ZTL-1 Conference ."}},
        {"no server", L"", L"", true, -2, {"Create ZTL-1 Conference ."}},
    };
    for (const Case& c : cases) {
        Set(P::ConferenceFactoryURI, c.factoryURI);
        Set(P::ConferenceServerAddress, c.server);
        // Filled again for each row, since a KW conference uses the resource up. The last row
        // therefore shows that a free resource alone, without a server address, does not lead to a
        // KW conference.
        pool.free = 1;
        factory.SetCCMPOverHTTPAdaptor(c.pooled ? &httpControl : nullptr);
        factory.SetConferenceResourceHelper(c.pooled ? &pool : nullptr);
        // Made anew in each pass, so that a line logged for an earlier row cannot satisfy this
        // one; the ZTL-1 line, for one, is expected in two rows.
        LogCapture log;
        auto conference = Create();
        ASSERT_NE(nullptr, conference) << c.what;
        // IsAdvanced is asked first because -1 is itself a valid type, that of the generic server
        // conference; -2 therefore stands for a conference that is not advanced.
        EXPECT_EQ(c.advancedType, conference->IsAdvanced() ? conference->GetAdvancedType() : -2) << c.what;
        for (const char* line : c.logged)
            EXPECT_NE(std::string::npos, log.Text().find(line)) << c.what << ": " << line;
        // A KW line here would mean that the server had been tried before the factory address,
        // even if the conference came out right.
        if (c.advancedType == -1)
            EXPECT_EQ(std::string::npos, log.Text().find("Create KW Type")) << c.what;
    }
}

TEST_F(AdvancedConferenceFactoryTest, AnEmptyPoolFallsBackWithItsReason)
{
    Set(P::ConferenceServerAddress, L"kw.test");
    // The server, the HTTP side and the pool are all in place, so the empty pool is the one reason
    // left for the fall-back.
    factory.SetCCMPOverHTTPAdaptor(&httpControl);
    factory.SetConferenceResourceHelper(&pool);
    pool.free = 0;
    LogCapture log;
    auto conference = Create();
    ASSERT_NE(nullptr, conference);
    EXPECT_FALSE(conference->IsAdvanced());
    EXPECT_NE(std::string::npos, log.Text().find("No available KW conference resource"));
}

TEST_F(AdvancedConferenceFactoryTest, TheConferencesAroundACallNeedTheSipSideOfCcmp)
{
    auto call = MakeOutgoing(L"sip:conf@trqs.test");
    // The call is released to the conference, which owns it from here on. The calls passed to the
    // bare factory below use get() instead: creation is expected to return null there, and the
    // test keeps the call.
    std::unique_ptr<Control::CBaseConferenceSession> trqs(
        factory.CreateTRQSConference(L"sip:c1@trqs.test", call.release(), L"sip:", 44, 3));
    ASSERT_NE(nullptr, trqs);
    EXPECT_EQ(1, trqs->GetAdvancedType());
    EXPECT_EQ(44, trqs->GetConferenceId());

    // This factory was not given a CCMP adaptor, unlike the one of the fixture, and so it must
    // return null for both kinds.
    Control::CConferenceFactory bare(&conferences, &observer, &helper, L"corp.test");
    auto other = MakeOutgoing(L"sip:conf@ztl.test");
    EXPECT_EQ(nullptr, bare.CreateZTLIIConference(L"sip:c2@ztl.test", other.get(), L"sip:", -1, -1));
    EXPECT_EQ(nullptr, bare.CreateKWConferenceSession(nullptr, other.get(), CConferenceResource(), L"corp.test",
                                                      L"sip:", L"1000", Utils::CArray<CUserIdentity>()));
}

// A focus answer that names the conference the call reaches: a CCMP
// conference's URI makes a TRQS conference around the call, else the call
// server's ZTL-2 conference URI a ZTL-2 conference, which keeps the
// conference id but takes no line appearance; the CCMP conference wins when
// both are named, and the focus contact's code is not looked at.
TEST_F(AdvancedConferenceFactoryTest, PromotionBuildsTheServerConferenceTheFocusNames)
{
    const struct {
        const char* what;
        const wchar_t* ccmpUri;
        const wchar_t* ztlUri;
        int32_t advancedType;
        int32_t lineAppearanceId;
        const char* uri;
    } cases[] = {
        {"a CCMP conference", L"sip:c1@trqs.test;token=9", L"", 1, 3, "sip:c1@trqs.test;token=9"},
        {"the call server's conference", L"", L"sip:conf-7@ztl.test", 2, -1, "sip:conf-7@ztl.test"},
        {"both", L"sip:c1@trqs.test;token=9", L"sip:conf-7@ztl.test", 1, 3, "sip:c1@trqs.test;token=9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Msg::CSignalRemoteConnectEvent focus;
        focus.conferenceUri = c.ccmpUri;
        focus.ztlIIConferenceUri = c.ztlUri;
        focus.focusContact = L"sip:4711@ztl.test;isfocus";
        auto call = MakeOutgoing(L"sip:conf@ztl.test");
        // The call is passed with get() and released only after the result proved not to be null.
        // If the promotion fails, the test still owns the call and deletes it; if it succeeds, the
        // release keeps it from being deleted twice.
        std::unique_ptr<Control::CBaseConferenceSession> promoted(
            factory.PromoteSessionToConference(call.get(), focus, L"sip:", 3, 44));
        ASSERT_NE(nullptr, promoted);
        call.release();
        EXPECT_EQ(c.advancedType, promoted->GetAdvancedType());
        EXPECT_EQ(44, promoted->GetConferenceId());
        EXPECT_EQ(c.lineAppearanceId, promoted->GetLineAppearanceId());
        // The resource is reached through the advanced class. The cast is not checked at run time
        // and relies on the promotion having built a server conference.
        const std::string uri =
            Utils::WideToUtf8(
                static_cast<CAdvancedConferenceSession&>(*promoted).GetConferenceResource().participantConferenceURI)
                .GetString();
        EXPECT_EQ(0u, uri.find(c.uri)) << uri;
    }

    // Without the SIP side of CCMP the ZTL-2 conference cannot be built.
    Control::CConferenceFactory bare(&conferences, &observer, &helper, L"corp.test");
    Msg::CSignalRemoteConnectEvent ztl;
    ztl.ztlIIConferenceUri = L"sip:conf-7@ztl.test";
    auto other = MakeOutgoing(L"sip:conf@ztl.test");
    LogCapture log;
    EXPECT_EQ(nullptr, bare.PromoteSessionToConference(other.get(), ztl, L"sip:", 3, -1));
    // The log line shows that the factory did choose the ZTL-2 path and failed there, and did not
    // just find no conference in the event.
    EXPECT_TRUE(log.Contains("CreateZTLIIConference()."));
}

TEST_F(AdvancedConferenceFactoryTest, AFocusNamingAMeetMeCodeBecomesAnActiveKwConferenceAroundTheCall)
{
    struct Case {
        const char* what;
        const wchar_t* server;
        bool pooled; // the pool (with its HTTP side of CCMP) is set
        bool built;
    };
    const Case cases[] = {
        {"the server and the pool", L"kw.test", true, true},
        {"no conference server", L"", true, false},
        {"no pool", L"kw.test", false, false},
    };
    // Declared outside the loop, so that it outlives the conferences built in each pass.
    CCMP::CCCMPAdaptor poolSide{CCMP::CCCMPAdaptor::InfoSender()};
    // The inherited count of free resources stays at 0, so the row that is built also shows that
    // this path takes no resource from the pool: the conference's address comes from the focus
    // contact.
    struct CPooledAdaptor : CAdvFactoryPool {
        CCMP::CCCMPAdaptor* adaptor = nullptr;
        CCMP::CCCMPAdaptor* GetCCMPAdaptor() override { return adaptor; }
    } pooled;
    pooled.adaptor = &poolSide;
    Msg::CSignalRemoteConnectEvent focus;
    focus.focusContact = L"sip:8041739552@kw.test;isfocus";
    for (const Case& c : cases) {
        Set(P::ConferenceServerAddress, c.server);
        // The factory outlives this test body, but the pool is local to it. The last row sets
        // null, so no pointer to the local pool is left in the factory; keep that in mind when
        // adding rows after it.
        factory.SetConferenceResourceHelper(c.pooled ? &pooled : nullptr);
        auto call = MakeOutgoing(L"sip:8041739552@kw.test");
        LogCapture log;
        std::unique_ptr<Control::CBaseConferenceSession> promoted(
            factory.PromoteSessionToConference(call.get(), focus, L"sip:", -1, -1));
        // Checked before the rows part, so that the code must stay out of the log when the
        // promotion is refused too.
        EXPECT_EQ(std::string::npos, log.Text().find("8041739552")) << c.what << ": the code is a pass code";
        ASSERT_EQ(c.built, promoted != nullptr) << c.what;
        if (!promoted)
            continue;
        // Reached only by the built row, whose conference now owns the call. In the other rows the
        // unique_ptr deletes the call at the end of the pass.
        call.release();
        auto& kw = static_cast<CAdvancedConferenceSession&>(*promoted);
        EXPECT_EQ(0, kw.GetAdvancedType());
        // Mode 2 and Active are what a KW conference has when it is marked active at construction;
        // an unmarked one around an incoming call has mode 3 and is still being set up.
        EXPECT_EQ(2, kw.GetConferenceMode());
        EXPECT_EQ(CSessionState::Active, kw.GetConferenceState());
        // The user part of the contact, 8041739552, is used twice: behind "directSubscribe" in the
        // participant address, at the contact's host, and alone as the participant password.
        EXPECT_EQ("sip:directSubscribe8041739552@kw.test;transport=tcp",
                  std::string(Utils::WideToUtf8(kw.GetConferenceResource().participantConferenceURI).GetString()));
        EXPECT_EQ("8041739552",
                  std::string(Utils::WideToUtf8(kw.GetConferenceResource().participantPassword).GetString()));
        EXPECT_NE(nullptr, kw.GetFocusSession());
    }
}

TEST_F(AdvancedConferenceFactoryTest, ARedirectedGenericConferenceBecomesAZtlTwoConferenceUnderItsId)
{
    Set(P::ConferenceFactoryURI, L"sip:factory@corp.test");
    auto generic = Create();
    // The start places the generic conference's own focus call, which is the first entry in the
    // list of started calls; the successor's call is looked up as the second one below.
    ASSERT_EQ(2, generic->Start(Utils::CHostAddress()));
    Msg::CSignalRemoteRedirectEvent redirect;
    redirect.redirectURL = L"sip:conf-9@ztl.test";
    std::unique_ptr<Control::CBaseConferenceSession> successor(factory.CreateRedirectSuccessor(*generic, redirect));
    ASSERT_NE(nullptr, successor);
    EXPECT_EQ(2, successor->GetAdvancedType());
    EXPECT_EQ(generic->GetConferenceId(), successor->GetConferenceId());
    EXPECT_EQ(CSessionState::ConfSessionSetup, successor->GetConferenceState());
    // The old conference has given up its focus call. The successor does not take that call over
    // but places a new one to the redirect's address, hence two started calls in all.
    EXPECT_EQ(nullptr, static_cast<CAdvancedConferenceSession&>(*generic).GetFocusSession());
    ASSERT_EQ(2u, si.startedCalls.size());
    EXPECT_EQ("sip:conf-9@ztl.test;transport=tcp",
              std::string(Utils::WideToUtf8(si.startedCalls[1].remoteUser).GetString()));

    // A conference of a known kind is not converted.
    EXPECT_EQ(nullptr, factory.CreateRedirectSuccessor(*successor, redirect));
}

} // namespace
