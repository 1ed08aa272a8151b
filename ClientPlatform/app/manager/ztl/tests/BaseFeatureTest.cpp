// Control::CBaseFeature: the invocation URI, the publish template and body,
// the invocation forms and the signaling events of an invocation.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "core/base/DateTime.h"
#include "testing/LogCapture.h"
#include "message/SignalLineEvents.h"
#include "message/SignalSessionEvents.h"

namespace {

using Control::CBaseFeature;

// One row of the URI table. The attributes are set in the order listed and expected is the whole
// URI; a row that expects "earlier" says that PrepareInvocationURI leaves the old URI in place.
struct SUriCase {
    const char* what;
    const wchar_t* name;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> attributes;
    const wchar_t* expected;
};

// Sets the name through SetFnu instead of assigning fnu, because one row passes it behind a
// marker: "x;qelto-zq-fnu=call-park" has to end up as call-park. The user set here becomes the
// head of the invocation URI.
CBaseFeature UriFeature(const SUriCase& row)
{
    CBaseFeature feature;
    feature.SetFnu(row.name);
    feature.m_sUser = L"sip:2001@pbx.test";
    for (const auto& attribute : row.attributes)
        Attribute(feature, attribute.first, attribute.second);
    return feature;
}

TEST(BaseFeatureUri, IsBuiltFromUserNameAndAttributes)
{
    // Parameters follow the order of the attributes, but not all are sent: an action of off drops
    // the destination even though that was set first, and no-hold-conf drops dialog-id. The third
    // row is used again by index after the loop, so a row put in ahead of it changes what that
    // check looks at.
    const SUriCase rows[] = {
        {"every attribute in order",
         L"call-forwarding-all",
         {{L"qelto-zq-action", L"on"}, {L"qelto-zq-destination", L"3001"}},
         L"sip:2001@pbx.test;qelto-zq-fnu=call-forwarding-all;qelto-zq-action=on;qelto-zq-destination=3001"},
        {"action off sends only itself",
         L"call-forwarding-all",
         {{L"qelto-zq-destination", L"3001"}, {L"qelto-zq-action", L"off"}},
         L"sip:2001@pbx.test;qelto-zq-fnu=call-forwarding-all;qelto-zq-action=off"},
        {"a destination URI is cut to its user part",
         L"priority-call",
         {{L"qelto-zq-destination", L"sip:3002@pbx.test;user=phone"}},
         L"sip:2001@pbx.test;qelto-zq-fnu=priority-call;qelto-zq-destination=3002"},
        {"an empty value gives the name alone",
         L"mct",
         {{L"qelto-zq-flag", L""}},
         L"sip:2001@pbx.test;qelto-zq-fnu=mct;qelto-zq-flag"},
        {"no attributes, no parameters", L"mct", {}, L"sip:2001@pbx.test;qelto-zq-fnu=mct"},
        {"the name after a marker", L"x;qelto-zq-fnu=call-park", {}, L"sip:2001@pbx.test;qelto-zq-fnu=call-park"},
        {"no-hold-conf takes only its destination",
         L"no-hold-conf",
         {{L"dialog-id", L"d1"}, {L"qelto-zq-destination", L"sip:3003@pbx.test"}},
         L"sip:2001@pbx.test;qelto-zq-fnu=no-hold-conf;qelto-zq-destination=3003"},
        {"no-hold-conf without one is not rebuilt", L"no-hold-conf", {{L"dialog-id", L"d1"}}, L"earlier"},
    };
    for (const SUriCase& row : rows) {
        SCOPED_TRACE(row.what);
        CBaseFeature feature = UriFeature(row);
        // A known old value tells "not rebuilt" apart from "rebuilt as an empty string", which a
        // fresh feature could not show.
        feature.m_sInvocationURI = L"earlier";
        feature.PrepareInvocationURI();
        EXPECT_EQ(Utils::CStringW(row.expected), feature.m_sInvocationURI);
    }
    CBaseFeature reduced = UriFeature(rows[2]);
    reduced.PrepareInvocationURI();
    EXPECT_EQ(Utils::CStringW(L"3002"), reduced.GetAttributeValue(L"qelto-zq-destination"));
}

TEST(BaseFeatureUri, AgentLoginCarriesThePasswordButNeverLogsIt)
{
    // The capture has to exist before the URI is prepared, since the log line looked for below is
    // written during that call.
    LogCapture log;
    CBaseFeature login = UriFeature(
        {"", L"agent-login", {{L"qelto-zq-agent-id", L"4711"}, {L"qelto-zq-agent-password", L"1928374650"}}, L""});
    login.PrepareInvocationURI();
    EXPECT_EQ(Utils::CStringW(L"sip:2001@pbx.test;qelto-zq-fnu=agent-login;qelto-zq-agent-id=4711;"
                              L"qelto-zq-agent-password=1928374650"),
              login.m_sInvocationURI);
    EXPECT_TRUE(log.Contains("Prepared URI: sip:2001@pbx.test;qelto-zq-fnu=agent-login;qelto-zq-agent-id=4711;"));
    EXPECT_FALSE(log.Contains("1928374650"));
    // Forgetting clears the password in two places, the attribute and the URI already built from
    // it. The parameter name and its "=" stay in the URI, unlike an attribute that was empty when
    // the URI was built, which gives the name without "=".
    login.ForgetAgentPassword();
    EXPECT_EQ(Utils::CStringW(L"sip:2001@pbx.test;qelto-zq-fnu=agent-login;qelto-zq-agent-id=4711;"
                              L"qelto-zq-agent-password="),
              login.m_sInvocationURI);
    EXPECT_TRUE(login.GetAttributeValue(L"qelto-zq-agent-password").IsEmpty());
}

// One payload and the fields it should fill. The two entity flags follow the $REQUIRED marker, not
// the mere presence of the element: the first row carries an agentEntity and expects agentPresent
// false, the second stores the native text "n" and still expects nativePresent false.
struct SPayloadCase {
    const char* what;
    const wchar_t* pubType;
    const wchar_t* payload;
    bool parsed;
    bool agentPresent;
    bool nativePresent;
    const wchar_t* native;
    // The request's own argument lands here: stroke code 7 gives "7", a code that is not a number
    // gives "0", and skill 12 gives "12". The other rows leave it empty.
    const wchar_t* address;
};

TEST(BaseFeaturePayload, ResolvesTheRequiredMarkers)
{
    const SPayloadCase rows[] = {
        {"native entity required: the station's user, alone", L"auto-in",
         L"<PUBPayload><SIPEvent> qelto-zq-cc-info </SIPEvent><clientPublish><agentEntity>a@pbx</agentEntity>"
         L"<nativeEntity>$REQUIRED</nativeEntity><requestedAutoIn/></clientPublish></PUBPayload>",
         true, false, true, L"sip:2001@pbx.test", L""},
        {"agent entity required: agent only", L"auto-in",
         L"<PUBPayload><clientPublish><agentEntity>$Required</agentEntity><nativeEntity>n</nativeEntity>"
         L"</clientPublish></PUBPayload>",
         true, true, false, L"n", L""},
        {"stroke count from the code", L"stroke-cnt",
         L"<PUBPayload><clientPublish><requestedStrokeCount><code>7</code></requestedStrokeCount>"
         L"</clientPublish></PUBPayload>",
         true, false, false, L"", L"7"},
        {"stroke count code not a number", L"stroke-cnt",
         L"<PUBPayload><clientPublish><requestedStrokeCount><code>x</code></requestedStrokeCount>"
         L"</clientPublish></PUBPayload>",
         true, false, false, L"", L"0"},
        {"queue statistics by skill", L"q-calls",
         L"<PUBPayload><clientPublish><requestedQStats><objectSkill>12</objectSkill></requestedQStats>"
         L"</clientPublish></PUBPayload>",
         true, false, false, L"", L"12"},
        {"another root", L"auto-in", L"<CCInfoEvent/>", false, false, false, L"", L""},
        {"not XML", L"auto-in", L"not <xml", false, false, false, L"", L""},
    };
    for (const SPayloadCase& row : rows) {
        SCOPED_TRACE(row.what);
        CBaseFeature feature;
        feature.fnu = L"pub";
        feature.pubType.Set(row.pubType);
        // Set before parsing, because a nativeEntity of $REQUIRED is filled with this user during
        // the parse.
        feature.m_sUser = L"sip:2001@pbx.test";
        EXPECT_EQ(row.parsed, feature.ParsePubPayload(row.payload));
        EXPECT_EQ(row.agentPresent, feature.m_Publish.agentEntityPresent);
        EXPECT_EQ(row.nativePresent, feature.m_Publish.nativeEntityPresent);
        EXPECT_EQ(Utils::CStringW(row.native), feature.m_Publish.nativeEntity);
        EXPECT_EQ(Utils::CStringW(row.address), feature.address);
    }
    CBaseFeature event;
    // A payload may wrap the package name in blanks and line breaks. They are stripped, as the
    // name is later sent as the package of the PUBLISH.
    event.ParsePubPayload(L"<PUBPayload><SIPEvent> qelto-zq-cc-info\r\n</SIPEvent></PUBPayload>");
    EXPECT_EQ(Utils::CStringW(L"qelto-zq-cc-info"), event.m_sPublishEvent);
    CBaseFeature assist;
    assist.pubType.Set(L"assist");
    // A dialogID of $REQUIRED turns into the text "none" with its present flag false, while the
    // skill goes to the address, as objectSkill does for queue statistics.
    assist.ParsePubPayload(L"<PUBPayload><clientPublish><requestedSupAssist><skill>3</skill><dialogID>$REQUIRED"
                           L"</dialogID></requestedSupAssist></clientPublish></PUBPayload>");
    EXPECT_EQ(Utils::CStringW(L"3"), assist.address);
    EXPECT_EQ(Utils::CStringW(L"none"), assist.m_Publish.requestedSupAssist.dialogID);
    EXPECT_FALSE(assist.m_Publish.requestedSupAssist.dialogIDPresent);
}

TEST(BaseFeaturePublish, SendsTheClientPublishBodyWithTheSequenceAsVersion)
{
    CFeatureSignalInterface signal;
    CBaseFeature feature;
    feature.fnu = L"pub";
    feature.pubType.Set(L"aux-work");
    feature.m_sUser = L"sip:2001@pbx.test";
    feature.SetSignalingInterface(&signal);
    // Parsing stores the template in m_Publish and Invoke fills it in, so there is no point in
    // going on after a failed parse.
    ASSERT_TRUE(feature.ParsePubPayload(L"<PUBPayload><SIPEvent>qelto-zq-cc-info</SIPEvent><clientPublish>"
                                        L"<agentEntity>$REQUIRED</agentEntity><requestedAux><reasonCode>4"
                                        L"</reasonCode></requestedAux></clientPublish></PUBPayload>"));
    // The arguments come back in what is sent: the agent replaces the $REQUIRED entity, 12 becomes
    // version="12" in the body, and the last 1 is the flag.
    EXPECT_EQ(CBaseFeature::RESULT_IN_PROGRESS, feature.Invoke(L"agent7@pbx.test", 12, L"", L"", 1));
    ASSERT_EQ(1u, signal.publishes.size());
    const CFeatureSignalInterface::CPublish& sent = signal.publishes[0];
    EXPECT_EQ(Utils::CStringW(L"sip:2001@pbx.test"), sent.user);
    EXPECT_EQ(Utils::CStringW(L"qelto-zq-cc-info"), sent.package);
    EXPECT_EQ(Utils::CStringW(L"application/qelto-zq-cc-info+xml"), sent.contentType);
    EXPECT_EQ(0, sent.duration);
    EXPECT_EQ(1, sent.flag);
    const std::wstring body = sent.body.GetString();
    EXPECT_EQ(0u,
              body.find(L"<?xml version=\"1.0\"?>\r\n<CCInfoEvent xmlns=\"http://www.qelto.com/schemas/ccinfo.xsd\" "
                        L"version=\"12\" state=\"partial\">"))
        << body;
    EXPECT_NE(std::wstring::npos, body.find(L"<clientPublish>")) << body;
    EXPECT_NE(std::wstring::npos, body.find(L"<agentEntity>agent7@pbx.test</agentEntity>")) << body;
    EXPECT_NE(std::wstring::npos, body.find(L"<reasonCode>4</reasonCode>")) << body;
    EXPECT_EQ(40, feature.m_nSessionId);
    EXPECT_TRUE(feature.IsInvocationPending());

    CBaseFeature fnuFeature;
    fnuFeature.fnu = L"mct";
    EXPECT_EQ(CBaseFeature::RESULT_FAILED, fnuFeature.Invoke(L"agent", 1, L"", L"", 0)); // only "pub" publishes
}

TEST(BaseFeatureInvoke, ReportsFailuresAndFollowsTheSessionEvents)
{
    CFeatureSignalInterface signal;
    CBaseFeature feature;
    feature.fnu = L"call-park";
    feature.m_sUser = L"sip:2001@pbx.test";
    Utils::CArray<CFeatureAttribute> attributes;
    EXPECT_EQ(CBaseFeature::RESULT_FAILED, feature.Invoke(attributes)); // no signaling interface
    EXPECT_EQ(CBaseFeature::RESULT_FAILED, feature.CancelInvoke());     // no session
    feature.SetSignalingInterface(&signal);
    // A refused request must leave nothing pending, or a time-out could later be reported for an
    // invocation that never started.
    signal.invokeAnswer = -1;
    EXPECT_EQ(CBaseFeature::RESULT_FAILED, feature.Invoke(attributes));
    EXPECT_FALSE(feature.IsInvocationPending());
    signal.invokeAnswer = 0;
    CFeatureAttribute action;
    action.name = L"qelto-zq-action";
    action.value.Value() = L"on";
    attributes.Add(action);
    EXPECT_EQ(CBaseFeature::RESULT_IN_PROGRESS, feature.Invoke(attributes));
    EXPECT_TRUE(feature.IsInvocationPending());

    Msg::CSignalRemoteAlertEvent alert;
    feature.OnSignalingEvent(alert);
    EXPECT_EQ(Utils::CStringW(L"pending"), feature.state);
    Msg::CSignalRemoteConnectEvent connect;
    feature.OnSignalingEvent(connect);
    EXPECT_EQ(Utils::CStringW(L"on"), feature.state); // the action value
    EXPECT_FALSE(feature.IsInvocationPending());
    EXPECT_EQ(std::vector<int32_t>{40}, signal.endedLines); // it creates no session: ended
    EXPECT_EQ(-1, feature.m_nSessionId);

    // A team feature keeps its own state on the same event: "alerting" is not overwritten by
    // "pending".
    CBaseFeature team;
    team.fnu = L"team";
    team.state = L"alerting";
    team.OnSignalingEvent(alert);
    EXPECT_EQ(Utils::CStringW(L"alerting"), team.state);

    CBaseFeature conference;
    conference.fnu = L"no-hold-conf";
    conference.SetSignalingInterface(&signal);
    EXPECT_EQ(CBaseFeature::RESULT_IN_PROGRESS, conference.Invoke(-1));
    EXPECT_FALSE(conference.IsInvocationPending()); // no time-out for it
}

TEST(BaseFeatureInvoke, TimesOutAfterParameter355)
{
    PrepareLoopbackConfiguration();
    CParameterScope parameters;
    CBaseFeature feature;
    feature.fnu = L"mct";
    EXPECT_FALSE(feature.IsInvocationTimedOut()); // nothing sent
    ASSERT_EQ(0, parameters.Set(Config::Param::ZTLFeatureTimeoutValue, 30));
    // The start time is moved back by hand instead of waiting: 5 seconds are within the limit of
    // 30, and a further 30 make 35, which is beyond it.
    feature.m_tInvocationTime = Utils::CDateTime::CurrentTime().GetTime() - 5;
    EXPECT_FALSE(feature.IsInvocationTimedOut());
    feature.m_tInvocationTime -= 30;
    EXPECT_TRUE(feature.IsInvocationTimedOut());
    // The check itself resets the time, so a time-out is reported once and the next call says
    // false. A caller that drops the first true loses it.
    EXPECT_EQ(0, feature.m_tInvocationTime);
    EXPECT_FALSE(feature.IsInvocationTimedOut());
}

} // namespace
