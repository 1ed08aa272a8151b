#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "core/base/Errors.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace W = WEQConfigurationModule;
namespace P = Config::Param;

namespace {

class SettingsById : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(config.Started()); }

    static Utils::CStringW Text(int32_t id)
    {
        Utils::CStringW value;
        EXPECT_EQ(W::GetSetting(id, value), 0) << id;
        return value;
    }

    AppConfiguration config;
};

// The restart-required flag is sticky and set only by an accepted change of
// a restart-relevant setting. The flag lives for the process, so the steps
// run in one test, in order.
TEST_F(SettingsById, RestartRequiredFollowsAcceptedChangesOfRestartRelevantSettings)
{
    const Utils::CStringW present = Text(P::UseRandomSigPort);
    struct Step {
        const char* what;
        int32_t id;
        Utils::CStringW value;
        bool accepted;
        bool requiredAfter;
    };
    const Step steps[] = {
        {"same value", P::UseRandomSigPort, present, true, false},
        {"another setting changed", P::SipDomain, L"changed.example", true, false},
        {"rejected value", P::PortForHttpDownload, L"999999", false, false},
        {"changed value", P::UseRandomSigPort, present == L"1" ? L"0" : L"1", true, true},
        {"old value back", P::UseRandomSigPort, present, true, true},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(W::SetSetting(step.id, step.value) == 0, step.accepted) << step.what;
        EXPECT_EQ(W::IsRestartRequired(), step.requiredAfter) << step.what;
    }
}

TEST_F(SettingsById, ApplicationLogLevelTextSetsTheLoggerLevel)
{
    const struct {
        const wchar_t* text;
        int level;
    } cases[] = {{L"5", 5}, {L"0x7", 7}, {L"x", -1}, {L"3", 3}};
    for (const auto& c : cases) {
        W::SetSetting(W::kApplicationLogLevel, Utils::CStringW(c.text));
        EXPECT_EQ(trc::CWEQLogger::Instance()->GetLogLevel(), c.level) << Utils::WideToUtf8(c.text).GetString();
    }
    trc::CWEQLogger::Instance()->SetLogLevel(7);
    EXPECT_EQ(Text(W::kApplicationLogLevel), L"3");
}

TEST_F(SettingsById, SetCPLogLevelMapsOntoTheCoreLevels)
{
    const struct {
        unsigned level;
        int32_t stored;
    } cases[] = {{0, 0}, {5, 5}, {6, 5}, {7, 7}, {8, 7}};
    for (const auto& c : cases) {
        W::SetCPLogLevel(c.level);
        int32_t stored = -1;
        W::GetSetting(P::LocalLogLevel, stored, false);
        EXPECT_EQ(stored, c.stored) << c.level;
    }
    try {
        W::SetCPLogLevel(9);
        ADD_FAILURE() << "no config_error";
    } catch (const config_error& error) {
        EXPECT_STREQ(error.what(), "Invalid log level: 9. Please correct log level or contact system administrator.");
    }
    EXPECT_NE(AppConfiguration::AppLogText().find("Invalid log level: 9"), std::string::npos);
}

TEST_F(SettingsById, FailedReadKeepsTheCallersValueAndLogsTheCode)
{
    int32_t value = 42;
    EXPECT_EQ(W::GetSetting(5000, value), Config::CONFIG_FAILED);
    EXPECT_EQ(value, 42);
    EXPECT_NE(
        AppConfiguration::AppLogText().find("Error retrieving param from Client Platform, id: 5000 Error code: 1"),
        std::string::npos);
}

// A number kept in a setting of text (the history window's period, 812):
// read as a number once written, the caller's value while it is empty or
// not a number, and no error logged for either.
TEST_F(SettingsById, NumberInATextSettingIsReadAsOne)
{
    constexpr int32_t kTextSetting = 812;
    const size_t before = AppConfiguration::AppLogText().size();
    const struct {
        const wchar_t* text;
        int32_t expected;
    } cases[] = {{L"", -1}, {L"4", 4}, {L"-3", -3}, {L"x4", -1}, {L"4 ", -1}};
    for (const auto& c : cases) {
        ASSERT_EQ(W::SetSetting(kTextSetting, Utils::CStringW(c.text)), 0);
        int32_t value = -1;
        EXPECT_EQ(W::GetSetting(kTextSetting, value), 0) << Utils::WideToUtf8(c.text).GetString();
        EXPECT_EQ(value, c.expected) << Utils::WideToUtf8(c.text).GetString();
    }
    ASSERT_EQ(W::SetSetting(kTextSetting, int32_t(6)), 0);
    int32_t period = -1;
    EXPECT_EQ(W::GetSetting(kTextSetting, period), 0);
    EXPECT_EQ(period, 6);
    EXPECT_EQ(AppConfiguration::AppLogText().find("id: 812", before), std::string::npos)
        << AppConfiguration::AppLogText().substr(before);
}

// A flag kept in a setting of text (the agent's automatic sign-in, 733,
// empty until first chosen) reads as the caller's value while empty, and a
// setting of text has no range: neither is an error in the log.
TEST_F(SettingsById, FlagsAndRangesOfTextSettingsAreNoErrors)
{
    constexpr int32_t kAutoAgentSignIn = 733;
    constexpr int32_t kVolume = 728;
    const size_t before = AppConfiguration::AppLogText().size();
    const struct {
        const wchar_t* text;
        bool preset;
        bool expected;
    } cases[] = {{L"", false, false}, {L"", true, true}, {L"1", false, true}, {L"0", true, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(W::SetSetting(kAutoAgentSignIn, Utils::CStringW(c.text)), 0);
        bool value = c.preset;
        EXPECT_EQ(W::GetSetting(kAutoAgentSignIn, value), 0) << Utils::WideToUtf8(c.text).GetString();
        EXPECT_EQ(value, c.expected) << Utils::WideToUtf8(c.text).GetString() << " " << c.preset;
    }
    int32_t minimum = 0, maximum = 0;
    W::GetRange(kVolume, minimum, maximum);
    EXPECT_EQ(minimum, -1);
    EXPECT_EQ(maximum, -1);
    const std::string log = AppConfiguration::AppLogText().substr(before);
    EXPECT_EQ(log.find("id: 733"), std::string::npos) << log;
    EXPECT_EQ(log.find("id: 728"), std::string::npos) << log;
}

TEST_F(SettingsById, DefaultsRangesAndRestore)
{
    int32_t minimum = 0, maximum = 0;
    W::GetRange(W::kSettingsVersion, minimum, maximum);
    EXPECT_EQ(maximum, 5);
    W::GetRange(W::kSettingsRevision, minimum, maximum);
    EXPECT_EQ(maximum, 3);
    W::GetRange(P::SipDomain, minimum, maximum);
    EXPECT_EQ(minimum, -1);
    EXPECT_EQ(maximum, -1);

    // A new user's calls and ringing are heard: the volumes start at full.
    for (int32_t volume : {728, 729, 730})
        EXPECT_EQ(Text(volume), L"255") << volume;

    EXPECT_EQ(W::GetDefaultValue(W::kApplicationLogLevel), L"7");
    W::SetSetting(W::kApplicationLogLevel, 4);
    W::RestoreDefaultValue(W::kApplicationLogLevel);
    EXPECT_EQ(Text(W::kApplicationLogLevel), L"7");
}

// Passwords reach neither the core's log nor the application's, whether the
// write is accepted or refused.
TEST_F(SettingsById, HiddenValuesNeverReachTheLogs)
{
    LogCapture core;
    const int32_t hidden[] = {P::SipUserPassword,
                              W::kAgentPassword,
                              W::kStationLoginPassword,
                              W::kDirectoryLoginPassword,
                              W::kControlManagerLoginPassword,
                              W::kConfigurationServerPassword,
                              P::SCEPPassword};
    for (int32_t id : hidden) {
        EXPECT_TRUE(W::IsHiddenValue(id)) << id;
        W::SetSetting(id, Utils::CStringW(L"Pa55-word-secret"));
    }
    W::SetSetting(W::kAgentPassword, Utils::CStringW(std::wstring(5000, L'S').c_str()) + L"Pa55-word-secret");
    EXPECT_FALSE(W::IsHiddenValue(P::SipDomain));
    // The manager's own secrets (a password by its name) are hidden too; an
    // unknown id is not.
    const struct {
        int32_t id;
        bool hidden;
    } managers[] = {{P::AdminUserPassword, true}, {P::Dot1xPassword, true}, {P::SipDomain, false}, {5000, false}};
    for (const auto& c : managers)
        EXPECT_EQ(W::IsHiddenValue(c.id), c.hidden) << c.id;
    EXPECT_EQ(core.Text().find("Pa55-word-secret"), std::string::npos);
    EXPECT_EQ(AppConfiguration::AppLogText().find("Pa55-word-secret"), std::string::npos);
}

TEST_F(SettingsById, ApplicationSettingSurvivesARestartOfTheManager)
{
    ASSERT_EQ(W::SetSetting(W::kControlDeviceName, Utils::CStringW(L"Jabra Evolve")), 0);
    ASSERT_EQ(W::SetSetting(W::kSettingsVersion, 4), 0);
    config.Restart();
    ASSERT_TRUE(config.Started());
    EXPECT_EQ(Text(W::kControlDeviceName), L"Jabra Evolve");
    int32_t version = 0;
    W::GetSetting(W::kSettingsVersion, version);
    EXPECT_EQ(version, 4);
}

// The three passwords were once saved under each other's names: a file of
// then is read into the settings that hold each password, and the next save
// writes the names of now.
TEST_F(SettingsById, PasswordsSavedUnderTheirFormerNamesAreReadAndSavedUnderTheirNames)
{
    const struct {
        int32_t id;
        const char* name;
        const char* former;
        const wchar_t* password;
    } passwords[] = {
        {W::kStationLoginPassword, "StationLoginPassword", "DirectoryPassword", L"station-pw"},
        {W::kDirectoryLoginPassword, "DirectoryLoginPassword", "DeviceServicesPassword", L"directory-pw"},
        {W::kControlManagerLoginPassword, "ControlManagerLoginPassword", "StationPassword", L"manager-pw"}};
    for (const auto& p : passwords)
        ASSERT_EQ(W::SetSetting(p.id, Utils::CStringW(p.password)), 0) << p.name;
    config.Restart();
    // The same file as an earlier version saved it (values sealed alike).
    std::string former = TestFiles::ReadFileText(config.ConfigXmlPath());
    for (const auto& p : passwords) {
        const std::string tag = std::string("<name>") + p.name + "</name>";
        const size_t at = former.find(tag);
        ASSERT_NE(at, std::string::npos) << p.name;
        former.replace(at, tag.size(), std::string("<name>") + p.former + "</name>");
        ASSERT_EQ(W::SetSetting(p.id, Utils::CStringW(L"other")), 0);
    }
    config.RestartOn(former);
    ASSERT_TRUE(config.Started());
    for (const auto& p : passwords)
        EXPECT_EQ(Text(p.id), Utils::CStringW(p.password)) << p.name;

    config.Restart();
    ASSERT_TRUE(config.Started());
    const std::map<std::string, std::string> saved = TestFiles::ConfigXmlValues(config.ConfigXmlPath());
    for (const auto& p : passwords) {
        EXPECT_EQ(saved.count(p.former), 0u) << p.former;
        EXPECT_EQ(saved.count(p.name), 1u) << p.name;
        EXPECT_EQ(Text(p.id), Utils::CStringW(p.password)) << p.name;
    }
}

TEST(SettingsByIdUninitialised, LoginModeAndSignalingFallBack)
{
    EXPECT_EQ(W::GetLoginMode(), 1);
    EXPECT_EQ(W::GetSignaling(), 2);
}

} // namespace
