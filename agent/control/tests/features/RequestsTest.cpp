// The work-state requests: the feature-access codes, the agent login and
// logout requests with and without codes, and the aux-work buttons chosen
// by reason code.
#include "FeatureTesting.h"

#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"

#include <QSignalSpy>

#include <thread>

namespace FeatureTest {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Builds the list that setFACList takes. Rows keep their order and repeated names are kept, which
// the test of a name given twice depends on.
Utils::CArray<CFacParameter> Codes(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& rows)
{
    Utils::CArray<CFacParameter> codes;
    for (const auto& row : rows) {
        CFacParameter code;
        code.name = row.first;
        code.value = row.second;
        codes.Add(code);
    }
    return codes;
}

// The number a request dials; "" for another request.
std::string Dialled(const std::unique_ptr<Msg::CBaseRequest>& request)
{
    // The cast gives null both for a null request and for one of another type, so "" cannot tell
    // the two apart. Tests that expect no request compare with nullptr instead.
    const auto* call = dynamic_cast<const Msg::CCreateSessionRequest*>(request.get());
    return call ? Narrow(call->remoteAddress) : "";
}

// The invoked feature's name and attributes; empty for another request.
std::pair<std::string, Attributes> Invoked(const std::unique_ptr<Msg::CBaseRequest>& request)
{
    const auto* invocation = dynamic_cast<const Msg::CFeatureInvocationRequest*>(request.get());
    if (!invocation)
        return {};
    Attributes attributes;
    // Attributes are copied in list order and none are skipped, so comparing the result with an
    // expected list also checks their order and number.
    const auto& list = invocation->feature.attributeList;
    for (unsigned i = 0; i < list.GetSize(); ++i) {
        const CFeatureAttribute& attribute = *list.GetAt(static_cast<int>(i));
        EXPECT_TRUE(attribute.value.IsSet());
        attributes.emplace_back(Narrow(attribute.name), Narrow(attribute.value.Get()));
    }
    return {Narrow(invocation->feature.fnu), attributes};
}

// The text "null" keeps a missing button distinct from a button whose label is empty.
std::string Label(const CFeature* feature)
{
    return feature ? Narrow(feature->label) : "null";
}

TEST_F(FeatureManagerTest, AccessCodesMakeTheLoginAndLogoutCalls)
{
    // The spy has to exist before setFACList runs, since it records only signals emitted after its
    // construction.
    QSignalSpy logout(manager, &CAgentFeatureManager::logoutFeatureAvailable);
    manager->setFACList(Codes({{L"LOGIN", L"112"}, {L"Logout", L"113"}, {L"aux work", L"114"}}));
    const std::string log = Log();
    EXPECT_NE(log.find("FAC: LOGIN - 112"), std::string::npos);
    EXPECT_NE(log.find("FAC: Logout - 113"), std::string::npos);
    // A fatal check, because last() on an empty spy has no element to return.
    ASSERT_GE(logout.size(), 1);
    EXPECT_TRUE(logout.last().at(0).toBool());

    struct Case {
        const wchar_t* password;
        const char* reasonCode;
        const char* login;
        const char* logout;
    };
    // A login dials code, agent id and password: 112, 1234 and an empty password give 1121234. A
    // logout dials code, reason code and a closing #, without the agent id: 113 and 5 give 1135#,
    // and an empty reason code leaves 113#. The names were given as "LOGIN" and "Logout", so
    // letter case does not matter when they are matched.
    const Case cases[] = {
        {L"", "5", "1121234", "1135#"},
        {L"8642097531", "", "11212348642097531", "113#"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dialled(manager->getAgentLoginRequest(L"1234", c.password)), c.login);
        EXPECT_EQ(Dialled(manager->getAgentLogoutRequest("1234", c.reasonCode)), c.logout);
    }
    // The login call carries the password: neither it nor the dialled text
    // reaches the log.
    EXPECT_EQ(Log().find("11212348642097531"), std::string::npos);
    // The stricter of the two searches: the password is part of the dialled text, so this one also
    // catches a password logged alone.
    EXPECT_EQ(Log().find("8642097531"), std::string::npos);

    // A later list replaces the codes; the last entry of a name wins.
    manager->setFACList(Codes({{L"login", L"1"}, {L"login", L"2"}}));
    // Code 2 followed by agent id 7 gives 27; had the first entry won, the call would be 17.
    EXPECT_EQ(Dialled(manager->getAgentLoginRequest(L"7", L"")), "27");
    // The new list has no logout code and no feature list was loaded, so there is neither a number
    // to dial nor a feature to invoke. The signal then reports false.
    EXPECT_EQ(manager->getAgentLogoutRequest("7", ""), nullptr);
    EXPECT_FALSE(logout.last().at(0).toBool());
}

TEST_F(FeatureManagerTest, WithoutCodesTheLoginAndLogoutFeaturesAreInvokedWithExactlyTwoAttributes)
{
    // With neither codes nor features loaded, both requests are null, so a caller must test the
    // result before using it.
    EXPECT_EQ(manager->getAgentLoginRequest(L"1234", L"agent-pw-Wren"), nullptr);
    EXPECT_EQ(manager->getAgentLogoutRequest("1234", ""), nullptr);
    CFeatureList list = MakeList({{L"agent-login", 1}, {L"agent-logout", 2}});
    CFeatureAttribute extra;
    extra.name = L"qelto-zq-destination";
    extra.value.Set(L"100");
    // The extra attribute sits on the login button itself. The request built from that button must
    // carry the agent id and password and leave this one out.
    list.feature.GetAt(0)->attributeList.Add(extra);
    bool changed = false;
    manager->updateFeatureList(list, 0, 1, L"", true, changed);

    EXPECT_EQ(Invoked(manager->getAgentLoginRequest(L"1234", L"agent-pw-Wren")),
              std::make_pair(std::string("agent-login"), Attributes({{"qelto-zq-agent-id", "1234"},
                                                                     {"qelto-zq-agent-password", "agent-pw-Wren"}})));
    // An empty reason code is still sent, as an attribute with an empty value, rather than being
    // dropped.
    EXPECT_EQ(Invoked(manager->getAgentLogoutRequest("1234", "")),
              std::make_pair(std::string("agent-logout"),
                             Attributes({{"qelto-zq-agent-id", "1234"}, {"qelto-zq-reason-code", ""}})));
    // The button's own feature keeps its attributes.
    EXPECT_EQ(manager->getFeatureByIndex(0)->attributeList.GetSize(), 1u);
    EXPECT_EQ(Log().find("agent-pw-Wren"), std::string::npos);
}

TEST_F(FeatureManagerTest, H323AuxButtonsAreChosenByTheDigitsOfTheirLabels)
{
    TestConfig::ScopedParameter signaling(kSignaling, kH323);
    // These rows carry no reason code of their own, so the label is the source: "Lunch 2" answers
    // to 2. Code 7 matches no label and falls back to "Aux", the label without a final digit,
    // which is also the default button.
    Update({{L"aux-work", 1, L"off", nullptr, L"Break 1"},
            {L"aux-work", 2, L"off", nullptr, L"Lunch 2"},
            {L"aux-work", 3, L"off", nullptr, L"Aux"}});
    EXPECT_EQ(Label(manager->getAuxFeatureWithSpecifiedReasonCode("2")), "Lunch 2");
    EXPECT_EQ(Label(manager->getAuxFeatureWithSpecifiedReasonCode("7")), "Aux");
    EXPECT_EQ(Label(manager->getDefaultAuxFeature()), "Aux");
    // While every aux button is off, the active code is "-1". The partial update below turns the
    // second button to flutter, and the code then comes from the 2 that ends its label.
    EXPECT_EQ(manager->getActiveAuxReasonCode(), "-1");
    Update({{L"aux-work", 2, L"flutter", nullptr, L"Lunch 2"}}, 2, 1, L"", L"partial");
    EXPECT_EQ(manager->getActiveAuxReasonCode(), "2");
    // Without a label lacking a final digit, the first aux button.
    Update({{L"aux-work", 1, L"off", nullptr, L"Break 1"}, {L"aux-work", 2, L"off", nullptr, L"Lunch 2"}});
    // Both labels now end in a digit and neither matches 7, which leaves the first button as the
    // last resort.
    EXPECT_EQ(Label(manager->getAuxFeatureWithSpecifiedReasonCode("7")), "Break 1");
    Update({});
    EXPECT_EQ(manager->getAuxFeatureWithSpecifiedReasonCode("7"), nullptr);
    EXPECT_EQ(manager->getDefaultAuxFeature(), nullptr);
}

TEST_F(FeatureManagerTest, SipDefaultAuxButtonIsTheOneWithAnEmptyReasonCode)
{
    // The button with the empty code is neither first nor without a digit in its label, so picking
    // "Aux 9" shows that the code field decides here, before label or position.
    Update({{L"aux-work", 1, L"off", nullptr, L"Aux 1", L"1"},
            {L"aux-work", 2, L"off", nullptr, L"Aux 9", L""},
            {L"aux-work", 3, L"off", nullptr, L"Aux 3", L"3"}});
    EXPECT_EQ(Label(manager->getDefaultAuxFeature()), "Aux 9");
    EXPECT_EQ(Label(manager->getAuxFeatureByReasonCode("3")), "Aux 3");
    // This lookup has no fallback: an unmatched code gives null, unlike
    // getAuxFeatureWithSpecifiedReasonCode above.
    EXPECT_EQ(manager->getAuxFeatureByReasonCode("4"), nullptr);
    Update({{L"aux-work", 1, L"off", nullptr, L"Aux 1", L"1"},
            {L"aux-work", 2, L"off", nullptr, L"Aux", L"2"},
            {L"aux-work", 3, L"off", nullptr, L"Aux 3", L"3"}});
    // No row has an empty code now, so the label without a final digit is chosen, although it is
    // second and carries code 2.
    EXPECT_EQ(Label(manager->getDefaultAuxFeature()), "Aux");
}

TEST_F(FeatureManagerTest, TheSpecifiedReasonCodeKeepsOnlyItsDigits)
{
    // "-1" passes through whole, minus sign included, while text without digits becomes empty. An
    // empty code and "-1" are therefore different results.
    const std::pair<const char*, const char*> cases[] = {{"Code 12", "12"}, {"-1", "-1"}, {"none", ""}, {"7", "7"}};
    for (const auto& c : cases) {
        manager->setSpecifiedAuxReasonCode(c.first);
        EXPECT_EQ(manager->getSpecifiedAuxReasonCode(), c.second) << c.first;
    }
    // A cleared list forgets it.
    Update({});
    // The loop left "7" behind, so "-1" here comes from the empty update.
    EXPECT_EQ(manager->getSpecifiedAuxReasonCode(), "-1");
}

// The code is written on the GUI thread (a button, an aux request) while
// the listener thread reads it for an agent-state record (and writes it
// for a feature list); under ThreadSanitizer an unguarded code is a
// reported race.
TEST_F(FeatureManagerTest, SpecifiedAuxReasonCodeIsWrittenAndReadOnTwoThreads)
{
    // "-1" is what the reader may see before the first write and "12" after it. Seeing "Code 12"
    // would mean the raw text was stored before its digits were picked out.
    std::thread listener([this] {
        for (int i = 0; i < 2000; ++i) {
            const QString code = manager->getSpecifiedAuxReasonCode();
            EXPECT_TRUE(code == "12" || code == "-1") << code.toStdString();
        }
        manager->setSpecifiedAuxReasonCode(QStringLiteral("-1"));
    });
    for (int i = 0; i < 200; ++i)
        manager->setSpecifiedAuxReasonCode(QStringLiteral("Code 12"));
    // The thread uses the fixture through this, so it must end before the test does. The final
    // code is not checked, because either thread may write last.
    listener.join();
}

} // namespace
} // namespace FeatureTest
