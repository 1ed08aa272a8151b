/*
 * Sends parameter lists through SetKORPSettings, the server's settings pass, and checks what it
 * leaves behind: stored settings, log lines and the calls that fakes recorded. The fixture starts
 * a configuration and lends the module a fake bridge before the test body runs. Tests that need
 * more lend it further objects by pointer, such as a map for local values, a password store or a
 * lock manager. Local values run the other way: a pass or SaveKORPLocalSettings fills the lent
 * map, and a restore writes it back directly or by way of the local file. State carries over
 * between passes within a test, so the order of calls and table rows matters.
 */
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/settings/korp/KorpLocalFile.h"
#include "agent/settings/korp/KorpSettings.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "media/wrtc/WEQCallback.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/KorpPasswordsDouble.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/pattern/TextPattern.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

namespace W = WEQConfigurationModule;

namespace {

// Rows go in as given, with no sorting and no check for duplicates. Tests depend on both: one
// sends MYCERT_CA_PASSWORD twice, another needs LOG_LEVEL to come last.
Utils::CArray<CParameter> List(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& rows)
{
    Utils::CArray<CParameter> list;
    for (const auto& [name, value] : rows) {
        CParameter parameter;
        parameter.name = name;
        parameter.value.stringValue.Set(value);
        list.Add(parameter);
    }
    return list;
}

// The bridge's part as the pass sees it.
class FakeBridge : public W::IKorpBridge {
public:
    // Accepting a single name gives CONTROL_DEVICE_NAME both outcomes: "Headset A" is stored,
    // "Headset B" is rejected.
    bool SetControlDevice(const Utils::CStringW& name) override { return name == L"Headset A"; }
    bool IsDeviceSupportedAdvancedSDK(const Utils::CStringW&) override { return false; }
    void UpdateFeaturesLockState() override { steps.push_back("locks"); }
    void ChangeAgentReadyMode() override
    {
        ++readyModeChanges;
        steps.push_back("ready mode");
    }
    void RaiseAlwaysOnTop(bool) override {}
    void SetExternalAppMode(bool enabled) override { externalApp.push_back(enabled); }
    void RestoreCachedServerLists() override { ++listRestores; }
    void DeleteKORPOAuthToken() override { ++tokenDeletions; }
    bool HasKorpParameter(int32_t id) override { return id == 740; }

    int readyModeChanges = 0;
    // Shared by UpdateFeaturesLockState and ChangeAgentReadyMode, so that a test can check their
    // order and not just that both were called.
    std::vector<std::string> steps;
    int listRestores = 0;
    int tokenDeletions = 0;
    // Keeps each value passed, so that "called with false" can be told from "not called".
    std::vector<bool> externalApp;
};

// GoogleTest builds a new fixture object for each test, so the bridge's counters and lists start
// empty every time.
class KorpPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no pass runs on a
        // configuration that did not start.
        ASSERT_TRUE(config.Started());
        W::SetKorpBridge(&bridge);
    }
    // The module holds plain pointers to objects that end with the test, so they are cleared here.
    // A pass drops the lent map by itself, but direct calls of SaveKORPLocalSettings leave it
    // lent.
    void TearDown() override
    {
        W::SetKorpBridge(nullptr);
        W::SetKorpLocalSettingsMap(nullptr);
    }

    // Reads a setting as text whatever its kind, so switches and numbers compare as "0", "1" or
    // "7". A failed read is reported with its id, but the test goes on.
    static Utils::CStringW Text(int32_t id)
    {
        Utils::CStringW value;
        // The newest value: a restart-relevant change waits for the restart.
        EXPECT_EQ(W::GetSetting(id, value, false), 0) << id;
        return value;
    }
    static std::string Log() { return AppConfiguration::AppLogText(); }
    // Searches all the text of the log, not just the last pass's. A line from an earlier pass in
    // the same test satisfies it too, so the text looked for has to be specific enough.
    static bool Logged(const std::string& line) { return Log().find(line) != std::string::npos; }

    AppConfiguration config;
    FakeBridge bridge;
};

// Each value through the pass: the stored form, or rejected with the INF
// line and the setting untouched.
TEST_F(KorpPass, ServerWordingIsConvertedOrRejected)
{
    // The rows share one configuration and run in order: H323_SIGNALING is at 1 when "2" and "x"
    // are refused, and must stay there. Wording is matched by case, so "Deskphone" gives 2 while
    // "deskphone" is refused. AGENT_DISABLE_ACW is stored inverted, 1 as 0 and 0 as 1. In plain
    // characters the last row turns ^\d+"x into ^\\d+\"x.
    const struct {
        const wchar_t* name;
        const wchar_t* value;
        int32_t id;
        const wchar_t* stored; // null: rejected
        const char* logged;    // the value as the line shows it
    } cases[] = {
        {L"H323_SIGNALING", L"0", 1, L"2", nullptr},
        {L"H323_SIGNALING", L"1", 1, L"1", nullptr},
        {L"H323_SIGNALING", L"2", 1, nullptr, "2"},
        {L"H323_SIGNALING", L"x", 1, nullptr, "x"},
        {L"LOGINMODE", L"Deskphone", 169, L"2", nullptr},
        {L"LOGINMODE", L"deskphone", 169, nullptr, "deskphone"},
        {L"QPR_SECURE_MODE", L"https", 344, L"1", nullptr},
        {L"AGENT_DISABLE_ACW", L"1", 735, L"0", nullptr},
        {L"AGENT_DISABLE_ACW", L"0", 735, L"1", nullptr},
        {L"AGENT_DISABLE_ACW", L"yes", 735, nullptr, "yes"},
        {L"SIPDOMAIN", L"sip.example.com", 260, L"sip.example.com", nullptr},
        {L"SIPDOMAIN", L"-sip.example.com", 260, nullptr, "-sip.example.com"},
        {L"SIPDOMAIN", L"sip.-example.com", 260, nullptr, "sip.-example.com"},
        {L"RTCPMON_SRV", L"", 275, L"", nullptr},
        {L"RTCPMON_SRV", L"rtcp_monitor", 275, nullptr, "rtcp_monitor"},
        {L"MYCERTKEYLEN", L"4096", 402, nullptr, "4096"},
        {L"MYCERTKEYLEN", L"2048", 402, L"2048", nullptr},
        {L"PHNCC", L"+49", 305, L"+49", nullptr},
        {L"PHNCC", L"+1234", 305, nullptr, "+1234"},
        {L"DTMF_TYPE", L"rtp-payload", 771, L"2", nullptr},
        {L"CONTROL_DEVICE_NAME", L"Headset A", 789, L"Headset A", nullptr},
        {L"CONTROL_DEVICE_NAME", L"Headset B", 789, nullptr, "Headset B"},
        // Escaped to stand between double quotes: an odd run of backslashes
        // before a letter made even, a quote escaped.
        {L"CLICK_TO_DIAL_REGEXP", L"^\\d+\"x", 790, L"^\\\\d+\\\"x", nullptr},
    };
    for (const auto& c : cases) {
        const std::string name = Utils::WideToUtf8(c.name).GetString();
        // Read again for each row, because an accepted row for the same id may just have changed
        // it.
        const Utils::CStringW before = Text(c.id);
        W::SetKORPSettings(List({{c.name, c.value}}));
        if (c.stored) {
            // A null logged pointer is harmless in this message: GoogleTest prints a null C string
            // as (null), and only when the check fails.
            EXPECT_EQ(Text(c.id), Utils::CStringW(c.stored)) << name << " " << c.logged;
        } else {
            EXPECT_EQ(Text(c.id), before) << name << " " << c.logged;
            // Each rejected row has its own pair of name and value, so the line found cannot stem
            // from another row.
            EXPECT_TRUE(Logged("KORP Parameter " + name + " has an invalid value: " + c.logged)) << name;
        }
    }
}

// The sign-in mode delivered once stays the configuration's for the rest of
// the run: a later pass without it (a refresh of other values) does not
// hand it back to the agent. Whether a pass wrote it is the pass's own.
TEST_F(KorpPass, LoginModeStaysSetByConfigurationForTheRunAndChangedForItsPass)
{
    W::SetKORPSettings(List({{L"LOGINMODE", L"Deskphone"}}));
    EXPECT_TRUE(W::IsLoginModeSetByConfiguration());
    EXPECT_TRUE(W::IsLoginModeChanged());
    // LOGINMODE is absent from this pass: the flag for the run has to survive it, the flag for the
    // pass has to be reset.
    W::SetKORPSettings(List({{L"SIPDOMAIN", L"sip.example.com"}}));
    EXPECT_TRUE(W::IsLoginModeSetByConfiguration());
    EXPECT_FALSE(W::IsLoginModeChanged());
    W::SetKORPSettings(List({{L"LOGINMODE", L"My Computer"}}));
    EXPECT_TRUE(W::IsLoginModeSetByConfiguration());
    EXPECT_TRUE(W::IsLoginModeChanged());
    // A value the pass refuses writes nothing.
    W::SetKORPSettings(List({{L"LOGINMODE", L"carrier pigeon"}}));
    // The pass before left this flag true, so false shows that the reset also happens when
    // LOGINMODE is present but refused.
    EXPECT_FALSE(W::IsLoginModeChanged());
}

TEST_F(KorpPass, LanguageMustBeOneOfTheTranslations)
{
    // Only files named Agent_ plus a code and ending in .qm count as translations. Other_fr.qm has
    // the wrong start and Agent_it.txt the wrong ending, which is why fr, French and it are
    // refused below.
    TempDir messages;
    for (const char* name : {"Agent_de.qm", "Agent_pt_BR.qm", "Other_fr.qm", "Agent_it.txt"})
        std::ofstream(messages.Path() + "/" + name) << "x";
    W::SetTranslationsFolder(messages.Path());
    // A code is matched in any case and stored in the file's spelling, so PT_br becomes pt_BR.
    // English language names work as well: GERMAN gives de. The refused rows come last and must
    // all leave the pt_BR that "Portuguese" stored.
    const struct {
        const wchar_t* value;
        const wchar_t* stored; // null: rejected
    } cases[] = {{L"PT_br", L"pt_BR"}, {L"de", L"de"},       {L"GERMAN", L"de"},
                 {L"Portuguese", L"pt_BR"}, {L"fr", nullptr}, {L"French", nullptr}, {L"it", nullptr}};
    for (const auto& c : cases) {
        const Utils::CStringW before = Text(769);
        W::SetKORPSettings(List({{L"SYSTEM_LANGUAGE", c.value}}));
        EXPECT_EQ(Text(769), c.stored ? Utils::CStringW(c.stored) : before) << Utils::WideToUtf8(c.value).GetString();
    }
    // The folder disappears with the TempDir, so the module must not keep its path.
    W::SetTranslationsFolder("");
}

TEST_F(KorpPass, PasswordStorageModeIsTakenInAnyCaseButNotWhenUnchanged)
{
    // A known start makes both results clear: the 0 after the refused wording is the value left
    // alone, and the 2 after the accepted one is a real change.
    ASSERT_EQ(W::SetSetting(W::kPasswordStorageMode, 0), 0);
    W::SetKORPSettings(List({{L"PASSW_STORAGE_MODE", L"SECURITY STORAGE ONLY"}}));
    EXPECT_TRUE(Logged("KORP Parameter PASSW_STORAGE_MODE has an invalid value"));
    EXPECT_EQ(Text(W::kPasswordStorageMode), L"0");
    W::SetKORPSettings(List({{L"PASSW_STORAGE_MODE", L"NON-SECURE storage only"}}));
    EXPECT_EQ(Text(W::kPasswordStorageMode), L"2");
    // The new mode needs a restart, yet the read above already gives 2, because Text asks for the
    // newest value and not the one in force.
    EXPECT_TRUE(W::IsRestartRequired());
}

TEST_F(KorpPass, LogLevelReachesTheLoggerAndTheCore)
{
    // One parameter feeds two settings, the application's level and the core's, and both must show
    // the same number: Error is 3. The second pass shows that the level can go up again to Debug,
    // 7.
    W::SetKORPSettings(List({{L"LOG_LEVEL", L"Error"}}));
    EXPECT_EQ(Text(W::kApplicationLogLevel), L"3");
    EXPECT_EQ(Text(Config::Param::LocalLogLevel), L"3");
    W::SetKORPSettings(List({{L"LOG_LEVEL", L"Debug"}}));
    EXPECT_EQ(Text(Config::Param::LocalLogLevel), L"7");
}

TEST_F(KorpPass, UnmappedParametersRunOnceAfterTheMappedOnes)
{
    // The unsupported name stands first in the list on purpose, so its line can only come last in
    // the log if the pass defers it.
    W::SetKORPSettings(
        List({{L"NO_SUCH_PARAMETER", L"1"}, {L"HEADSET_INTEGRATION", L"Basic"}, {L"SIPDOMAIN", L"a.example"}}));
    EXPECT_TRUE(Logged("KORP Parameter NO_SUCH_PARAMETER is not supported on Tumk "));
    EXPECT_EQ(Text(W::kControlDeviceMode), L"1");
    const std::string log = Log();
    // rfind gives npos, the largest value, when nothing is found, so a missing SIPDOMAIN line
    // fails this check. A missing second line would pass it, but the check for the unsupported
    // name above rules that out.
    EXPECT_LT(log.rfind("KORP Parameter SIPDOMAIN"), log.rfind("is not supported on Tumk"))
        << "the unmapped batch comes after every mapped parameter";
}

TEST_F(KorpPass, ExternalAppHeadsetModeNeedsTheInterface)
{
    // With 717 off, "External App" must not take effect: the mode ends at 0 and the bridge is told
    // false.
    ASSERT_EQ(W::SetSetting(717, false), 0);
    W::LocalSettingsMap local;
    W::SetKorpLocalSettingsMap(&local);
    W::SetKORPSettings(List({{L"HEADSET_INTEGRATION", L"External App"}}));
    EXPECT_EQ(Text(W::kControlDeviceMode), L"0");
    // Must be fatal: back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(bridge.externalApp.empty());
    EXPECT_FALSE(bridge.externalApp.back());
    EXPECT_EQ(W::KorpLocalSettingsMap(), nullptr) << "the lent map is dropped at the end of the pass";
}

// A pass records what it replaced; the restore writes it back, except the
// settings that need a restart.
TEST_F(KorpPass, RestoreBringsBackEverySettingButTheRebootRequiredOnes)
{
    // The order matters: before[4] below is the old value of 385. ENABLE_SRTP is sent as its
    // opposite, "0" if it was "1" and "1" otherwise, so the pass is sure to change it and the
    // later comparison can tell the server's value from the old one.
    const int32_t ids[] = {260, 746, 735, 305, 385, 829, 799};
    std::vector<Utils::CStringW> before;
    for (int32_t id : ids)
        before.push_back(Text(id));
    W::LocalSettingsMap local;
    W::SetKorpLocalSettingsMap(&local);
    // LOG_LEVEL last: from then on the log holds errors only.
    W::SetKORPSettings(List({{L"SIPDOMAIN", L"korp.example"},
                             {L"AGENT_DISABLE_ACW", L"1"},
                             {L"PHNCC", L"+44"},
                             {L"ENABLE_SRTP", before[4] == L"1" ? L"0" : L"1"},
                             {L"GREETINGS_DELAY", L"9"},
                             {L"SIP_CONTROLLER_LIST", L"10.1.1.1,5060;transport=udp"},
                             {L"LOG_LEVEL", L"Error"}}));
    EXPECT_EQ(Text(260), L"korp.example");
    // A setting that needs a restart is not recorded, and this is what keeps the restore from
    // touching it.
    EXPECT_EQ(local.count(385), 0u);
    EXPECT_TRUE(Logged("Skip reboot required parameters"));

    // The pass has dropped its pointer to the map, but the map belongs to the test and still holds
    // the replaced values.
    W::RestoreKORPLocalSettings(local);
    // 799 is composed from parts when written back, so a list that was empty before returns as the
    // bare separators, not as an empty text.
    for (size_t i = 0; i < std::size(ids); ++i) {
        if (ids[i] == 385)
            EXPECT_NE(Text(ids[i]), before[i]) << "EnableSRTP stays the server's";
        else if (ids[i] == 799 && before[i].IsEmpty())
            EXPECT_EQ(Text(ids[i]), L",:;transport=");
        else
            EXPECT_EQ(Text(ids[i]), before[i]) << ids[i];
    }
    // The server lists have a cache of their own, which the restore asks the bridge to bring back
    // once.
    EXPECT_EQ(bridge.listRestores, 1);
}

TEST_F(KorpPass, SecretsFollowThePasswordStorageMode)
{
    W::LocalSettingsMap local;
    W::SetKorpLocalSettingsMap(&local);
    ASSERT_EQ(W::SetSetting(W::kPasswordStorageMode, 0), 0);
    // Called directly, without a pass, it records the given value in the lent map in the form the
    // current mode allows. at() throws for a missing key, so the check below also proves that mode
    // 0 makes an entry, only an empty one.
    W::SaveKORPLocalSettings(712, L"Ha1-secret-value");
    EXPECT_EQ(local.at(712), L"") << "mode 0 keeps secrets out";

    ASSERT_EQ(W::SetSetting(W::kPasswordStorageMode, 2), 0);
    // The same id saved again replaces the empty entry with the sealed one.
    W::SaveKORPLocalSettings(712, L"Ha1-secret-value");
    const std::string sealed = Utils::WideToUtf8(local.at(712)).GetString();
    EXPECT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find("Ha1-secret-value"), std::string::npos) << "sealed, never in clear";
    // Overwritten first, so that the secret read afterwards must come from the map.
    ASSERT_EQ(W::SetSetting(712, L"other"), 0);
    W::RestoreKORPLocalSettings(local);
    EXPECT_EQ(Text(712), L"Ha1-secret-value");

    // The map still holds the sealed secret. The mode at the time of the restore decides, not the
    // mode in which the value was saved, so 712 ends empty.
    ASSERT_EQ(W::SetSetting(W::kPasswordStorageMode, 0), 0);
    W::RestoreKORPLocalSettings(local);
    EXPECT_EQ(Text(712), L"") << "mode 0 writes an empty secret back";
}

// The credential store as the local values see it.
using FakePasswords = TestDoubles::CKorpPasswords;

// Mode 1 keeps secrets in the credential store: out of the local values
// while the store works, recorded sealed (never in clear) when it failed to
// load, so that they are not lost.
TEST_F(KorpPass, SecretsAreKeptLocallyOnlyWhenTheCredentialStoreFailed)
{
    FakePasswords passwords;
    W::SetKorpPasswords(&passwords);
    W::LocalSettingsMap local;
    W::SetKorpLocalSettingsMap(&local);
    ASSERT_EQ(W::SetSetting(W::kPasswordStorageMode, 1), 0);

    W::SaveKORPLocalSettings(712, L"Ha1-secret-value");
    EXPECT_EQ(local.at(712), L"") << "the working store keeps it";
    // A different value makes the restore visible: the empty entry is written over it, since the
    // secret itself is in the store and not in the map.
    ASSERT_EQ(W::SetSetting(712, L"other"), 0);
    W::RestoreKORPLocalSettings(local);
    EXPECT_EQ(Text(712), L"");

    // Same mode and same call as before; only the store's load error switches from the empty entry
    // to the sealed one.
    passwords.loadError = true;
    W::SaveKORPLocalSettings(712, L"Ha1-secret-value");
    const std::string sealed = Utils::WideToUtf8(local.at(712)).GetString();
    EXPECT_FALSE(sealed.empty()) << "the failed store cannot keep it";
    EXPECT_EQ(sealed.find("Ha1-secret-value"), std::string::npos) << "sealed, never in clear";
    ASSERT_EQ(W::SetSetting(712, L"other"), 0);
    W::RestoreKORPLocalSettings(local);
    EXPECT_EQ(Text(712), L"Ha1-secret-value");

    // Taken back while the local object still exists; the module must not be left with a pointer
    // to it.
    W::SetKorpPasswords(nullptr);
    ASSERT_EQ(W::SetSetting(W::kPasswordStorageMode, 0), 0);
}

// A local file written when the three passwords carried each other's names
// gives each password back to its own credential; the next file names them
// as they are named now.
TEST_F(KorpPass, LocalFileOfFormerPasswordNamesRestoresEachPassword)
{
    FakePasswords passwords;
    W::SetKorpPasswords(&passwords);
    // Without the load error mode 1 would record empty entries, and there would be no three
    // different secrets to tell apart in the file.
    passwords.loadError = true;
    ASSERT_EQ(W::SetSetting(W::kPasswordStorageMode, 1), 0);
    W::LocalSettingsMap sealed;
    W::SetKorpLocalSettingsMap(&sealed);
    W::SaveKORPLocalSettings(741, L"station-pw");
    W::SaveKORPLocalSettings(761, L"directory-pw");
    W::SaveKORPLocalSettings(785, L"manager-pw");
    W::SetKorpLocalSettingsMap(nullptr);

    TempDir cache;
    const std::string file = cache.Path() + "/KORPLocalConfig.xml";
    W::SetKorpLocalConfigFile(file);
    // This first file is written only to check the present names. It is then replaced by one built
    // by hand from the same sealed values.
    ASSERT_TRUE(W::SaveKorpLocalConfigFile(sealed));
    const std::string now = TestFiles::ReadFileText(file);
    for (const char* name : {"StationLoginPassword", "DirectoryLoginPassword", "ControlManagerLoginPassword"})
        EXPECT_NE(now.find(std::string("<name>") + name + "</name>"), std::string::npos) << name;
    // The version is 1, as in a file written today, so only the names mark the file as a former
    // one. They are crossed: the station password, 741, stands under DirectoryPassword and has to
    // reach slot 0, not the directory's slot 3.
    std::string former = "<ConfigData>\n <version>1</version>\n";
    for (const auto& [name, id] : {std::pair<const char*, int32_t>{"DirectoryPassword", 741},
                                   {"DeviceServicesPassword", 761},
                                   {"StationPassword", 785}})
        former += std::string(" <parameter>\n  <name>") + name + "</name>\n  <value>" +
                  Utils::WideToUtf8(sealed.at(id)).GetString() + "</value>\n </parameter>\n";
    ASSERT_TRUE(TestFiles::WriteFileText(file, former + "</ConfigData>\n"));
    W::RestoreFromKorpLocalConfigFile();
    // The values arrive unsealed, and in the store although it still reports its load error.
    EXPECT_EQ(passwords.passwords[0], L"station-pw");
    EXPECT_EQ(passwords.passwords[3], L"directory-pw");
    EXPECT_EQ(passwords.passwords[2], L"manager-pw");

    W::SetKorpLocalConfigFile("");
    W::SetKorpPasswords(nullptr);
    ASSERT_EQ(W::SetSetting(W::kPasswordStorageMode, 0), 0);
}

TEST_F(KorpPass, NoSecretReachesTheLog)
{
    // MYCERT_CA_PASSWORD comes twice, first with a secret and then empty, so that one pass covers
    // both an accepted and a refused password.
    W::SetKORPSettings(List({{L"MYCERT_PASSWORD", L"Cert-pw-707"},
                             {L"MYCERT_CA_PASSWORD", L"Scep-pw-407"},
                             {L"SIPHA1", L"Ha1-pw-712"},
                             {L"SIPPASSWORD", L"Station-pw-15"},
                             {L"MYCERT_CA_PASSWORD", L""}}));
    // The line break in the searched text is the point: for a password the line must end after
    // "invalid value", without the colon and value that other parameters get.
    EXPECT_TRUE(Logged("KORP Parameter MYCERT_CA_PASSWORD has an invalid value\n")) << Log();
    for (const char* secret : {"Cert-pw-707", "Scep-pw-407", "Ha1-pw-712", "Station-pw-15"})
        EXPECT_EQ(Log().find(secret), std::string::npos) << secret;
}

TEST_F(KorpPass, VolumesInPercentBecomeTheEngineScale)
{
    // The scale is percent * 255 / 100, cut to a whole number and limited to 0 to 255. So 50 gives
    // 127.5, stored as 127; 150 gives 382.5, cut to 382 and limited to 255; -10 falls below zero
    // and becomes 0.
    const struct {
        const wchar_t* name;
        const wchar_t* percent;
        int32_t id;
        const wchar_t* stored;
    } cases[] = {
        {L"AUDIO_OUTPUT_VOL", L"50", 728, L"127"},
        {L"AUDIO_INPUT_VOL", L"100", 729, L"255"},
        {L"AUDIO_RINGER_VOL", L"150", 730, L"255"},
        {L"AUDIO_RINGER_VOL", L"-10", 730, L"0"},
    };
    for (const auto& c : cases) {
        W::SetKORPSettings(List({{c.name, c.percent}}));
        EXPECT_EQ(Text(c.id), Utils::CStringW(c.stored)) << c.percent;
    }
    // Only the row with 150 percent yields 382, and the line shows the value as it was before the
    // limit.
    EXPECT_TRUE(Logged("Audio Output Volume = 382, set it to 255"));
    W::SetKORPSettings(List({{L"AUDIO_RINGER_VOL", L"loud"}}));
    EXPECT_TRUE(Logged("The volume value must be a number"));
    // 0 is what the row with -10 left behind; the word must not change it.
    EXPECT_EQ(Text(730), L"0");
}

// Holds the date outside the settings, so a test can preset it and then see whether the pass
// replaced it.
class FakeStartup : public W::IKorpStartupSettings {
public:
    Utils::CStringW EulaAcceptance() override { return stored; }
    void SetEulaAcceptance(const Utils::CStringW& date) override { stored = date; }
    Utils::CStringW stored;
};

TEST_F(KorpPass, EulaDateOnlyMovesForward)
{
    FakeStartup startup;
    W::SetKorpStartupSettings(&startup);
    // The date changes only if one is stored already and the offered one is valid and later.
    // 2025-13 is refused for its month although it would sort after 2024-05, and an empty stored
    // date stays empty even for a valid offer.
    const struct {
        const wchar_t* stored;
        const wchar_t* offered;
        const wchar_t* after;
    } cases[] = {{L"2024-05", L"2025-01", L"2025-01"}, {L"2024-05", L"2024-05", L"2024-05"},
                 {L"2024-05", L"2023-12", L"2024-05"}, {L"", L"2025-01", L""},
                 {L"2024-05", L"2025-13", L"2024-05"}, {L"2024-05", L"soon", L"2024-05"}};
    for (const auto& c : cases) {
        // Set anew for each row, so no row depends on the result of the one before.
        startup.stored = c.stored;
        W::SetKORPSettings(List({{L"EULA_ACCEPT_DATE", c.offered}}));
        EXPECT_EQ(startup.stored, Utils::CStringW(c.after)) << Utils::WideToUtf8(c.offered).GetString();
    }
    EXPECT_TRUE(Logged("New EULA accept date is set by the KORP configuration: 2025-01"));
    EXPECT_TRUE(Logged("New EULA accept date from KORP ignored: 2023-12"));
    W::SetKorpStartupSettings(nullptr);
}

// Only records the calls and never touches the disk, so whatever happens to the rules file in the
// test is the pass's own doing.
class FakeLockManager : public W::IKorpLockManager {
public:
    void DownloadLockManagerFile(const Utils::CStringW& url) override { downloads.push_back(url); }
    void ReloadLockRules() override { ++reloads; }
    std::vector<Utils::CStringW> downloads;
    int reloads = 0;
};

TEST_F(KorpPass, LockPreferencesUrlDownloadsOrRemovesTheRules)
{
    TempDir data;
    const std::string file = data.Path() + "/LockManager.xml";
    std::ofstream(file) << "<rules/>";
    FakeLockManager lockManager;
    W::SetKorpLockManager(&lockManager, file);
    // An address only asks for a download. The rules already on disk must stay, as the check for
    // the file below shows.
    W::SetKORPSettings(List({{L"LOCKED_PREFERENCES_URL", L"https://korp.example/LockManager.xml"}}));
    EXPECT_EQ(lockManager.downloads, (std::vector<Utils::CStringW>{L"https://korp.example/LockManager.xml"}));
    EXPECT_TRUE(std::filesystem::exists(file));
    W::SetKORPSettings(List({{L"LOCKED_PREFERENCES_URL", L""}}));
    EXPECT_FALSE(std::filesystem::exists(file));
    // One reload over both passes together.
    EXPECT_EQ(lockManager.reloads, 1);
    W::SetKorpLockManager(nullptr, "");
}

TEST_F(KorpPass, AutoStartWritesAndRemovesTheDesktopEntry)
{
    TempDir home;
    // Moves the user's configuration folder into the temporary one, so the test neither reads nor
    // changes the real autostart entries.
    ScopedEnv env("XDG_CONFIG_HOME", home.Path().c_str());
    const std::string entry = home.Path() + "/autostart/qelto-agent.desktop";
    W::SetKORPSettings(List({{L"APPLICATION_AUTO_START", L"1"}}));
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_TRUE(W::IsApplicationAutoStartEnabled());
    std::ifstream in(entry);
    std::stringstream text;
    text << in.rdbuf();
    // The entry has to start the running program, here the test binary itself, by its resolved
    // path. The quotes keep a path with spaces in one piece.
    EXPECT_NE(text.str().find("Exec=\"" + std::filesystem::read_symlink("/proc/self/exe").string() + "\""),
              std::string::npos);
    W::SetKORPSettings(List({{L"APPLICATION_AUTO_START", L"x"}}));
    EXPECT_TRUE(std::filesystem::exists(entry)) << "not an integer: ignored";
    W::SetKORPSettings(List({{L"APPLICATION_AUTO_START", L"0"}}));
    EXPECT_FALSE(std::filesystem::exists(entry));
}

// The local values kept in the file across a session that ended without a
// restore; a damaged file is logged and kept, nothing applied from it.
TEST_F(KorpPass, LocalConfigFileRoundTripsAndDamagedFilesAreKept)
{
    TempDir cache;
    const std::string file = cache.Path() + "/KORPLocalConfig.xml";
    W::SetKorpLocalConfigFile(file);
    const Utils::CStringW domain = Text(260);
    // Four values go in and two come out: 826 and 831 are left out of the file. 829 has no name of
    // its own there and is written as ApplicationSetting829, and the markup characters in the
    // domain are escaped.
    ASSERT_TRUE(W::SaveKorpLocalConfigFile({{260, L"local & <old>"}, {826, L"x"}, {831, L"1"}, {829, L"4"}}));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The file can carry sealed passwords, so only its owner may read and write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "<ConfigData>\n <version>1</version>\n <parameter>\n  <name>SipDomain</name>\n"
                          "  <value>local &amp; &lt;old&gt;</value>\n </parameter>\n <parameter>\n"
                          "  <name>ApplicationSetting829</name>\n  <value>4</value>\n </parameter>\n</ConfigData>\n");

    // Two kinds of damage: well-formed XML under the wrong root element, and a file cut off inside
    // a tag. Both contain a complete SipDomain name, so a reader that applied values as it went
    // could be caught.
    const struct {
        const char* content;
        const char* logged;
    } damaged[] = {
        {"<Other><parameter><name>SipDomain</name><value>x.example</value></parameter></Other>",
         "KORPLocalConfig.xml doesn't contains following tag at the beginning: ConfigData"},
        {"<ConfigData>\n <parameter>\n  <name>SipDomain</name>\n  <val",
         "KORPLocalConfig.xml cannot be parsed. Error: "},
    };
    for (const auto& d : damaged) {
        std::ofstream(file, std::ios::trunc) << d.content;
        W::RestoreFromKorpLocalConfigFile();
        EXPECT_TRUE(Logged(d.logged)) << d.content;
        EXPECT_TRUE(std::filesystem::exists(file)) << "kept: " << d.content;
        EXPECT_EQ(Text(260), domain) << "nothing applied";
    }
    // The position is given as line and column. The second text breaks off in its fourth line, at
    // the unfinished tag, hence the 4.
    EXPECT_TRUE(TextPattern::Search(Log(), R"(cannot be parsed\. Error: .+ \[4:[0-9]+\])")) << Log();

    ASSERT_TRUE(W::SaveKorpLocalConfigFile({{260, L"restored.example"}}));
    W::RestoreFromKorpLocalConfigFile();
    EXPECT_EQ(Text(260), L"restored.example");
    EXPECT_FALSE(std::filesystem::exists(file)) << "restored, the file is removed";
    // Counted over all three restores in this test, so the two damaged files did not trigger the
    // server lists.
    EXPECT_EQ(bridge.listRestores, 1);
    W::SetKorpLocalConfigFile("");
}

TEST_F(KorpPass, AutoSignInDeletesTheTokenOnlyForANewAddress)
{
    W::SetKORPAutoSignInInfo(L"https://korp.example", true);
    EXPECT_EQ(bridge.tokenDeletions, 1);
    // The same address with the other flag: the token stays, yet the flag is still stored, as the
    // 0 in 836 shows.
    W::SetKORPAutoSignInInfo(L"https://korp.example", false);
    EXPECT_EQ(bridge.tokenDeletions, 1);
    EXPECT_TRUE(Logged("KORP Url is the same. OAuth token will not be deleted."));
    EXPECT_EQ(Text(835), L"https://korp.example");
    EXPECT_EQ(Text(836), L"0");

    // Emptied so that the address found in 818 afterwards must have been copied from 835.
    ASSERT_EQ(W::SetSetting(818, Utils::CStringW()), 0);
    W::UpdateConfigParameters(L"");
    EXPECT_EQ(Text(818), L"https://korp.example") << "copied from the automatic sign-in";
    // A given address wins over the stored one: it goes to 818, and 835 is cleared.
    W::UpdateConfigParameters(L"https://other.example");
    EXPECT_EQ(Text(818), L"https://other.example");
    EXPECT_EQ(Text(835), L"") << "the start-up option overrides the automatic sign-in";
    // One more than before, for both calls of UpdateConfigParameters together.
    EXPECT_EQ(bridge.tokenDeletions, 2);
}

} // namespace

namespace {

// The voice processing and the media log reach the media engine behind the
// registered adaptor, as the server's settings switch them.
TEST_F(KorpPass, VoiceProcessingAndTheMediaLogReachTheMediaEngine)
{
    // The module gets the bare pointer, so this shared pointer keeps the engine alive until the
    // adaptor is taken back at the end.
    const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> engine = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    ASSERT_NE(engine, nullptr);
    W::SetMediaAdaptor(engine.get());
    // Mode and switch are separate values: echo cancellation "aec" is mode 0 and still enabled,
    // while noise suppression at mode 0 is off.
    const struct {
        const wchar_t* name;
        const wchar_t* value;
        const char* line;
    } cases[] = {
        {L"NOISE_SUPPRESSION", L"High", "Noise suppression mode 4 Enabled 1"},
        {L"NOISE_SUPPRESSION", L"Disabled", "Noise suppression mode 0 Enabled 0"},
        {L"ECHO_CANCELLATION", L"aec", "Echo cancellation mode 0 Enabled 1"},
        {L"USE_DIRECTSOUND", L"1", "Use DirectSound 1"},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so a line counts only if this row's pass wrote it.
        LogCapture log;
        W::SetKORPSettings(List({{c.name, c.value}}));
        EXPECT_TRUE(log.Contains(c.line)) << c.line << "\n" << log.Text();
    }
    const auto mediaLog = trc::CWEQLogger::Instance(WEQMedia::CWEQCallback::kLogName);
    // Set to a different level first, so that the 7 below must come from the pass.
    mediaLog->SetLogLevel(3);
    W::SetKORPSettings(List({{L"LOG_LEVEL", L"Debug"}}));
    EXPECT_EQ(mediaLog->GetLogLevel(), 7);

    // The agent's own choice comes back from the local file.
    TempDir cache;
    W::SetKorpLocalConfigFile(cache.Path() + "/KORPLocalConfig.xml");
    // The table's last row switched 832 on, so the 0 from the file is a real change that has to
    // reach the engine too, not only the setting.
    ASSERT_TRUE(W::SaveKorpLocalConfigFile({{832, L"0"}}));
    LogCapture log;
    W::RestoreFromKorpLocalConfigFile();
    EXPECT_TRUE(log.Contains("Use DirectSound 0")) << log.Text();
    W::SetKorpLocalConfigFile("");
    W::SetMediaAdaptor(nullptr);
}

// A change of the automatic availability re-evaluates the feature locks
// before the ready mode changes; the same value changes nothing.
TEST_F(KorpPass, AvailabilityChangeUpdatesTheLocksThenTheReadyMode)
{
    // AGENT_AVAILABILITY_AUTO is stored inverted: "0" becomes 1. Starting from false makes the
    // first pass a change and the second, with the same value, none.
    ASSERT_EQ(W::SetSetting(745, false), 0);
    W::SetKORPSettings(List({{L"AGENT_AVAILABILITY_AUTO", L"0"}}));
    EXPECT_EQ(Text(745), L"1");
    EXPECT_EQ(bridge.steps, (std::vector<std::string>{"locks", "ready mode"}));
    W::SetKORPSettings(List({{L"AGENT_AVAILABILITY_AUTO", L"0"}}));
    // Still the two steps of the first pass, so neither the locks nor the ready mode were touched
    // again.
    EXPECT_EQ(bridge.steps.size(), 2u);
}

} // namespace
