/*
 * Checks how a number as typed becomes a dialable one (ApplyDialingRulesToNumber) or an
 * international one (NormalizeNumber), and how changed settings reach those rules. Most of the
 * tests build their own manager from the shared configuration after the fixture has set the US
 * plan, so they start from the same rules. Changes then come in as a settings request, directly or
 * through the master signaling manager, or by the parameter setters, and show in the next number
 * converted. Further tests cover pattern rules read from a file, reading while settings change,
 * and the life of the process-wide instance.
 */
#include "manager/dialingrules/DialingRulesMgr.h"

#include "core/base/TextConversion.h"
#include "testing/TempDir.h"
#include "manager/dialingrules/tests/DialTestSettings.h"
#include "manager/signal/MasterSignalingManager.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace {

namespace P = Config::Param;

// No rule document: the simple rules alone.
const wchar_t* const kNoDocument = L"/nonexistent/dialingRules.xml";

// The plan is set in SetUp, before a test builds its manager, so the manager starts with these
// values. `settings` restores the defaults after the test body and its manager are gone.
class DialingRulesManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.SetUsDialPlan();
        settings.Set(P::EmergencyNumber, L"911");
    }

    // Fills the string value, even for settings that hold a number. A setting sent as an integer
    // has to fill intValue instead, as the extension length does in the settings test.
    static void AddSetting(Msg::CSetSettingsRequest& request, const wchar_t* name, const wchar_t* value)
    {
        CParameter parameter;
        parameter.name = name;
        parameter.value.stringValue.Set(value);
        request.data.Add(parameter);
    }

    CDialTestSettings settings;
};

TEST_F(DialingRulesManager, TheFrontEndCleansTheNumberAndKeepsItsTail)
{
    // The tail starts at ',', '~' or '@' and is put back unchanged. In front of it separators go
    // and letters become keypad digits, so 1-800-FLOWERS is 18003569377 and gets the 9 in front.
    // 555 1234 has no area code: dialing needs only the 9, while normalizing adds +1 and 303. The
    // emergency number 911 stays bare in both forms, and so does a number that starts with '-'.
    Control::CDialingRulesMgr rules(settings.Config(), kNoDocument);
    struct SCase {
        const wchar_t* number;
        const wchar_t* dialable;
        const wchar_t* normalized;
    } const cases[] = {
        {L"(303) 555-1234", L"93035551234", L"+13035551234"},
        {L"303-555-1234,,123", L"93035551234,,123", L"+13035551234,,123"},
        {L"1-800-FLOWERS", L"918003569377", L"+18003569377"},
        {L"555 1234~p12", L"95551234~p12", L"+13035551234~p12"},
        {L"5551234~w9~x", L"95551234~w9~x", L"+13035551234~w9~x"},
        {L"5551234@pbx.test", L"95551234@pbx.test", L"+13035551234@pbx.test"},
        {L"abc@host", L"abc@host", L"abc@host"},
        {L"-5551234", L"-5551234", L"-5551234"},
        {L"911", L"911", L"911"},
        {L"(,5)", L"(,5)", L",5)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Utils::WideToNarrow(c.number).GetString());
        EXPECT_EQ(Utils::CStringW(c.dialable), rules.ApplyDialingRulesToNumber(c.number));
        EXPECT_EQ(Utils::CStringW(c.normalized), rules.NormalizeNumber(c.number, false));
    }
    // An empty number stays empty; no outside-line code is put in front of it.
    EXPECT_EQ(Utils::CStringW(), rules.ApplyDialingRulesToNumber(L""));
}

TEST_F(DialingRulesManager, SettingsRequestsUpdateTheRulesAndTheEmergencyNumber)
{
    Control::CDialingRulesMgr rules(settings.Config(), kNoDocument);
    Msg::CSetSettingsRequest request;
    AddSetting(request, L"DialPlanOutsideLineAccessCode", L"0");
    AddSetting(request, L"EmergencyNumber", L"5550000");
    AddSetting(request, L"DialPlanEnableDialRules", L"0");
    CParameter length;
    length.name = L"DialPlanInternalExtensNumbLength";
    // Sent as an integer. The length 4 takes the place of the 5 from SetUp: 1234 now counts as an
    // extension and stays bare, while 12345 gets the outside-line code 0.
    length.value.intValue.Set(4);
    request.data.Add(length);
    static_cast<Control::IDialingRulesMgr&>(rules).OnMessageReceived(request);

    EXPECT_EQ(Utils::CStringW(L"05551234"), rules.ApplyDialingRulesToNumber(L"5551234"))
        << "the settings request does not switch the rules off";
    EXPECT_EQ(Utils::CStringW(L"1234"), rules.ApplyDialingRulesToNumber(L"1234"));
    EXPECT_EQ(Utils::CStringW(L"012345"), rules.ApplyDialingRulesToNumber(L"12345"));
    EXPECT_EQ(Utils::CStringW(L"5550000"), rules.ApplyDialingRulesToNumber(L"5550000")) << "the new emergency number";
    // One digit away from the new emergency number, so the outside-line code applies again.
    EXPECT_EQ(Utils::CStringW(L"05550001"), rules.ApplyDialingRulesToNumber(L"5550001"));

    // The setter does switch the rules off, unlike the same setting in the request. The number is
    // still cleaned of its '-', but no code is added.
    rules.SetIntegerParameter(P::DialPlanEnableDialRules, 0);
    EXPECT_EQ(Utils::CStringW(L"5551234"), rules.ApplyDialingRulesToNumber(L"555-1234"));
    rules.SetIntegerParameter(P::DialPlanEnableDialRules, 1);
    rules.SetStringParameter(P::DialPlanOutsideLineAccessCode, L"8");
    EXPECT_EQ(Utils::CStringW(L"85551234"), rules.ApplyDialingRulesToNumber(L"555-1234"));
}

TEST_F(DialingRulesManager, TheMasterSignalingManagerHandsItTheSettingsRequests)
{
    Control::CDialingRulesMgr rules(settings.Config(), kNoDocument);
    Control::CMasterSignalingManager master;
    Control::CMasterSignalingManager::CPorts ports;
    ports.dialingRules = &rules;
    // The ports must be set before the message comes, since that is how the master finds the
    // rules. The result is checked as soon as OnMessageReceived returns, so the request has to be
    // handled within that call.
    master.SetPorts(ports);
    auto request = std::make_shared<Msg::CSetSettingsRequest>();
    AddSetting(*request, L"DialPlanOutsideLineAccessCode", L"7");
    master.OnMessageReceived(request);
    EXPECT_EQ(Utils::CStringW(L"75551234"), rules.ApplyDialingRulesToNumber(L"5551234"));
}

TEST_F(DialingRulesManager, ThePatternRulesOfTheDataFolderComeFirst)
{
    TempDir folder;
    const std::string path = folder.Path() + "/dialingRules.xml";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the manager below reads it.
    std::ofstream(path)
        << "<DialingRules><DialingRulesPattern><type>0</type><pattern>^555</pattern><minLength>7</minLength>"
           "<maxLength>7</maxLength><deleteLength>3</deleteLength><subString>22</subString></DialingRulesPattern>"
           "</DialingRules>";
    Control::CDialingRulesMgr rules(settings.Config(), Utils::NarrowToWide(path.c_str()));

    // The rule sees the cleaned number without its tail: 5551234 has 7 digits and starts with 555,
    // so three digits go, 22 comes in front, and ",9" is added again.
    EXPECT_EQ(Utils::CStringW(L"221234,9"), rules.ApplyDialingRulesToNumber(L"555-1234,9"));
    // No pattern rule: the simple rules decide.
    EXPECT_EQ(Utils::CStringW(L"94441234"), rules.ApplyDialingRulesToNumber(L"444-1234"));
    // The rule has type 0 and so serves dialing alone; normalizing falls to the simple rules.
    EXPECT_EQ(Utils::CStringW(L"+13035551234"), rules.NormalizeNumber(L"555-1234", true));
}

TEST_F(DialingRulesManager, ConcurrentUseSeesOneConfigurationOrTheOther)
{
    Control::CDialingRulesMgr rules(settings.Config(), kNoDocument);
    std::atomic<bool> stop{false};
    // The readers count instead of asserting, and the total is checked once they have been joined.
    std::atomic<int> unexpected{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                const Utils::CStringW dialed = rules.ApplyDialingRulesToNumber(L"(303) 555-1234");
                // The first text belongs to the US values, the second to the other set with
                // outside-line code 0. A third text would mean that a reader met a mix of the two.
                if (dialed != L"93035551234" && dialed != L"03035551234")
                    ++unexpected;
            }
        });
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (bool other = true; std::chrono::steady_clock::now() < end; other = !other) {
        // All five values travel in one request, so that the manager can change them in one step;
        // separate requests would let readers see states between the two sets.
        Msg::CSetSettingsRequest request;
        AddSetting(request, L"DialPlanCountryCode", other ? L"49" : L"1");
        AddSetting(request, L"DialPlanOutsideLineAccessCode", other ? L"0" : L"9");
        AddSetting(request, L"DialPlanNationalPhoneNumbLengthList", other ? L"11,12" : L"10");
        AddSetting(request, L"DialPlanLocalCallPrefix", other ? L"089" : L"303");
        AddSetting(request, L"DialPlanLongDistanceAccessCode", other ? L"0" : L"1");
        rules.ProcessSetSettingsRequest(request);
    }
    // Must be set before the joins, because the readers loop until they see it. The joins in turn
    // must come before `rules` and the counters leave scope, as the threads hold references to
    // them.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(0, unexpected.load());
}

// The process-wide instance; the only test that touches it, as its
// teardown lasts for the rest of the process.
TEST(DialingRulesManagerInstance, IsCreatedOnceAndNeverAgainAfterTeardown)
{
    CDialTestSettings settings;
    Control::CDialingRulesMgr* instance = Control::CDialingRulesMgr::GetInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(instance, Control::CDialingRulesMgr::GetInstance());
    Control::CDialingRulesMgr::SetShuttingDown();
    EXPECT_EQ(instance, Control::CDialingRulesMgr::GetInstance()) << "shutting down keeps the instance";
    Control::CDialingRulesMgr::DestroyInstance();
    EXPECT_EQ(nullptr, Control::CDialingRulesMgr::GetInstance());
    // Asked twice, to show that the first call after the teardown did not create a new instance
    // for the second to find.
    EXPECT_EQ(nullptr, Control::CDialingRulesMgr::GetInstance());
}

} // namespace
