#include "manager/config/ConfigurationManager.h"

#include "ConfigurationManagerTesting.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <sys/stat.h>

using namespace Config;
using namespace ConfigurationManagerTesting;

namespace {


class ManagerStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(manager.Initialize()); }

    std::vector<std::wstring> Aggregate(int number, std::vector<int>* sources = nullptr)
    {
        Utils::CArray<Utils::CStringW> values;
        Utils::CArray<etDataSource> from;
        EXPECT_EQ(manager.GetParameterAggregate(number, values, from), CONFIG_SUCCESS);
        std::vector<std::wstring> texts;
        for (unsigned i = 0; i < values.GetCount(); ++i) {
            texts.push_back(values.GetAt(static_cast<int>(i))->GetString());
            if (sources)
                sources->push_back(*from.GetAt(static_cast<int>(i)));
        }
        return texts;
    }

    TestManager manager;
};

} // namespace

TEST_F(ManagerStore, StoreAnnouncesOnlyChanges)
{
    EXPECT_EQ(manager.SetParameter(kTextLetters, L"new", false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.announced, std::vector<int32_t>{kTextLetters});
    EXPECT_EQ(manager.autoSaveArmed, 1);
    EXPECT_EQ(manager.GetCurrentDataSource(kTextLetters), eINTERNAL);

    // The same value again: stored, nothing announced, no save armed.
    EXPECT_EQ(manager.SetParameter(kTextLetters, L"new", false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.announced.size(), 1u);
    EXPECT_EQ(manager.autoSaveArmed, 1);

    // A parameter only the internal source may set is announced but not saved.
    EXPECT_EQ(manager.SetParameter(kInternalOnly, L"x", false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.announced.back(), kInternalOnly);
    EXPECT_EQ(manager.autoSaveArmed, 1);

    // Refused by the table: result 1, nothing announced.
    EXPECT_EQ(manager.SetParameter(kSmallRange, L"3", false, false), CONFIG_FAILED);
    EXPECT_EQ(manager.SetParameter(kCount, L"1", false, false), CONFIG_FAILED);
    EXPECT_EQ(manager.announced.size(), 2u);

    EXPECT_EQ(manager.SetBoolParameter(kBoolRange, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.Value(kBoolRange), L"0");
    EXPECT_EQ(manager.SetIntParameter(kSmallRange, 1), CONFIG_SUCCESS);
    EXPECT_EQ(manager.GetIntValue(kSmallRange, 5), 1);
}

TEST_F(ManagerStore, RebootTrackedStoreKeepsValueInForce)
{
    manager.announced.clear();
    // Tracking starts once the start-up is complete.
    CMasterTableEntry entry;
    ASSERT_EQ(manager.GetParameterEntry(Param::SignalingProtocolAllocation, entry), CONFIG_SUCCESS);
    ASSERT_EQ(entry.requiredAction, REQUIRED_ACTION_REBOOT);
    manager.StartTracking(REQUIRED_ACTION_REBOOT);

    EXPECT_EQ(manager.SetParameter(Param::SignalingProtocolAllocation, L"2", false, false), CONFIG_SUCCESS);
    EXPECT_TRUE(manager.announced.empty());
    EXPECT_EQ(manager.autoSaveArmed, 1);
    EXPECT_EQ(manager.GetIntValue(Param::SignalingProtocolAllocation, 5), 0);
    EXPECT_EQ(manager.GetPendingIntValue(Param::SignalingProtocolAllocation, 5), 2);

    // Apply at once: both reads give the new value.
    EXPECT_EQ(manager.SetParameter(kBoolRange, L"0", false, true), CONFIG_SUCCESS);
    TestManager other;
    ASSERT_TRUE(other.Initialize());
    other.StartTracking(REQUIRED_ACTION_REBOOT);
    EXPECT_EQ(other.SetParameter(Param::SignalingProtocolAllocation, L"2", false, true), CONFIG_SUCCESS);
    EXPECT_EQ(other.GetIntValue(Param::SignalingProtocolAllocation, 5), 2);
    EXPECT_EQ(other.GetPendingIntValue(Param::SignalingProtocolAllocation, 5), 2);
    EXPECT_EQ(other.announced, std::vector<int32_t>{1});
}

TEST_F(ManagerStore, LogoffBoundChangeIsHeldWhileRegistered)
{
    manager.StartTracking(REQUIRED_ACTION_LOGOFF);
    EXPECT_EQ(manager.SetParameter(kLogoff, L"4", false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.GetIntValue(kLogoff, -1), 4);  // not registered: in force at once

    manager.SetRegistered(true);
    EXPECT_EQ(manager.SetParameter(kLogoff, L"5", false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.GetIntValue(kLogoff, -1), 4);
    EXPECT_EQ(manager.GetPendingIntValue(kLogoff, -1), 5);
}

TEST_F(ManagerStore, LowerPrecedenceStoreIsKeptAndStillAnnounced)
{
    ASSERT_EQ(manager.SetParameter(kTextLetters, L"qpr", eQPR, false, false), CONFIG_SUCCESS);
    manager.announced.clear();
    EXPECT_EQ(manager.SetParameter(kTextLetters, L"script", eSCRIPT, false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.Value(kTextLetters), L"qpr");
    EXPECT_EQ(manager.announced, std::vector<int32_t>{kTextLetters});
    Utils::CStringW value;
    EXPECT_TRUE(manager.GetParameterValueFromSource(kTextLetters, eSCRIPT, value));
    EXPECT_EQ(value, L"script");
    EXPECT_TRUE(manager.GetParameterValueFromSource(kTextLetters, eQPR, value));
    EXPECT_EQ(value, L"qpr");
    EXPECT_TRUE(manager.GetParameterValueFromSource(kTextLetters, eDEFAULT, value));
    EXPECT_EQ(value, L"abc");
    EXPECT_FALSE(manager.GetParameterValueFromSource(kTextLetters, eLLDP, value));
    EXPECT_FALSE(manager.GetParameterValueFromSource(kCount, eDEFAULT, value));

    // Clearing a source stores its empty value.
    EXPECT_EQ(manager.ClearParameterSource(kTextLetters, eQPR), CONFIG_SUCCESS);
    EXPECT_EQ(manager.Value(kTextLetters), L"");
}

TEST_F(ManagerStore, AggregateRanksSources)
{
    // SipControllerList: settingsFile 4, QPR 5, internal 9.
    ASSERT_EQ(manager.SetParameter(Param::SipControllerList, L"script", eSCRIPT, false, false), CONFIG_SUCCESS);
    ASSERT_EQ(manager.SetParameter(Param::SipControllerList, L"qpr", eQPR, false, false), CONFIG_SUCCESS);
    ASSERT_EQ(manager.SetParameter(Param::SipControllerList, L"", eLLDP, false, false), CONFIG_SUCCESS);
    std::vector<int> sources;
    EXPECT_EQ(Aggregate(Param::SipControllerList, &sources), (std::vector<std::wstring>{L"qpr", L"script"}));
    EXPECT_EQ(sources, (std::vector<int>{eQPR, eSCRIPT}));

    // The default ranks with the internal precedence (7 here): above both.
    ASSERT_EQ(manager.SetParameter(kTextLetters, L"script", eSCRIPT, false, false), CONFIG_SUCCESS);
    ASSERT_EQ(manager.SetParameter(kTextLetters, L"xml", eCONFIG_XML, false, false), CONFIG_SUCCESS);
    sources.clear();
    EXPECT_EQ(Aggregate(kTextLetters, &sources), (std::vector<std::wstring>{L"abc", L"script", L"xml"}));
    EXPECT_EQ(sources, (std::vector<int>{eDEFAULT, eSCRIPT, eCONFIG_XML}));
    EXPECT_TRUE(Aggregate(kCount).empty());
}

TEST_F(ManagerStore, SetParametersDispatchesByPresentMember)
{
    Utils::CArray<CParameterById> parameters;
    CParameterById boolean;
    boolean.id = kBoolRange;
    boolean.value.boolValue.Set(false);
    parameters.Add(boolean);
    CParameterById integer;
    integer.id = kSmallRange;
    integer.value.intValue.Set(5);  // out of range
    parameters.Add(integer);
    CParameterById text;
    text.id = kTextLetters;
    text.value.stringValue.Set(L"set");
    parameters.Add(text);
    Utils::CArray<int32_t> results;
    EXPECT_EQ(manager.SetParameters(parameters, results), CONFIG_FAILED);
    ASSERT_EQ(results.GetCount(), 3u);
    EXPECT_EQ(*results.GetAt(0), CONFIG_SUCCESS);
    EXPECT_EQ(*results.GetAt(1), CONFIG_FAILED);
    EXPECT_EQ(*results.GetAt(2), CONFIG_SUCCESS);
    EXPECT_EQ(manager.Value(kBoolRange), L"0");
    EXPECT_EQ(manager.Value(kSmallRange), L"2");
    EXPECT_EQ(manager.Value(kTextLetters), L"set");
}

TEST_F(ManagerStore, Restores)
{
    ASSERT_EQ(manager.SetParameter(kTextLetters, L"changed", eSCRIPT, false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.RestoreDefaultParameterValue(kTextLetters), CONFIG_SUCCESS);
    EXPECT_EQ(manager.Value(kTextLetters), L"abc");
    EXPECT_EQ(manager.GetCurrentDataSource(kTextLetters), eINTERNAL);  // not a reset to the default source
    EXPECT_EQ(manager.RestoreDefaultParameterValue(kCount), CONFIG_FAILED);

    ASSERT_EQ(manager.SetParameter(kUserPref, L"mine", false, false), CONFIG_SUCCESS);
    ASSERT_EQ(manager.SetParameter(kUserPrefInt, L"7", false, false), CONFIG_SUCCESS);
    ASSERT_EQ(manager.SetParameter(kTextLetters, L"other", false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.RestoreUserPrefParameterToDefault(), CONFIG_SUCCESS);
    EXPECT_EQ(manager.Value(kUserPref), L"d14");
    EXPECT_EQ(manager.Value(kUserPrefInt), L"3");
    EXPECT_EQ(manager.Value(kTextLetters), L"other");
}

TEST_F(ManagerStore, SecretValuesNeverLogged)
{
    LogCapture log;
    EXPECT_EQ(manager.SetParameter(kSecure, L"s3cr3t-secure", false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.SetParameter(Param::AdminUserPassword, L"9402817", false, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.SetParameter(kTextLetters, L"plain-visible", true, false), CONFIG_SUCCESS);
    EXPECT_EQ(manager.SetParameter(kCount + 5, L"unknown-value", false, false), CONFIG_FAILED);
    EXPECT_EQ(manager.SetParameter(kUserPref, L"shown-value", false, false), CONFIG_SUCCESS);
    const std::string text = log.Text();
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
    EXPECT_EQ(text.find("9402817"), std::string::npos) << text;
    EXPECT_EQ(text.find("plain-visible"), std::string::npos) << text;
    EXPECT_EQ(text.find("unknown-value"), std::string::npos) << text;
    EXPECT_TRUE(log.Contains("SetParameter(value for id= 15 have been set)."));
    EXPECT_TRUE(log.Contains("SetParameter(id= 14, value= shown-value)."));

    const std::string dump = manager.FormatParameterDump(Param::AdminUserPassword).GetString();
    EXPECT_EQ(dump.find("9402817"), std::string::npos) << dump;
    EXPECT_NE(dump.find("value:*****"), std::string::npos) << dump;
}

TEST_F(ManagerStore, BinaryValueIsLoggedAsHex)
{
    LogCapture log;
    const unsigned char bytes[] = {0x01, 0xFE};
    EXPECT_EQ(manager.SetParameter(Param::LLDPTransmitContent, manager.EncodeBinaryValue(bytes, 2), false, false),
              CONFIG_SUCCESS);
    EXPECT_TRUE(log.Contains("SetParameter(id= 411, value=<binary data:\\n10111F1E>).")) << log.Text();
}

TEST_F(ManagerStore, ParameterDump)
{
    ASSERT_EQ(manager.SetParameter(Param::SipControllerList, L"10.0.0.1", eSCRIPT, false, false), CONFIG_SUCCESS);
    ASSERT_EQ(manager.SetParameter(Param::SipControllerList, L"10.0.0.2", eQPR, false, false), CONFIG_SUCCESS);
    const std::string expected =
        "\nSipControllerList\n \tid: 257\n \tcurrent value\n\t\tsource:eQPR   value:10.0.0.2\n"
        "\tprecedence values (0=lowest) \n\t\teDEFAULT: 0\n\t\teCONFIG_XML: 6\n\t\teDHCP: 3\n\t\teLLDP: 1\n"
        "\t\teSCRIPT: 4\n\t\teQPR: 5\n\t\teINTERNAL: 9\n"
        "\tvalues\n\t\tsource:eQPR   value:10.0.0.2\n\t\tsource:eSCRIPT   value:10.0.0.1\n";
    EXPECT_EQ(std::string(manager.FormatParameterDump(Param::SipControllerList).GetString()), expected);
    EXPECT_EQ(std::string(manager.FormatParameterDump(-3).GetString()), "Unable to show param -3\n");
}

TEST_F(ManagerStore, AdaptorDataSpecialCases)
{
    CConfigData first = AdaptorData({{L"AdminUserPassword", L"1234"}});
    manager.SetConfigDataToMasterTable(first, eCONFIG_XML, false);
    manager.announced.clear();
    CConfigData data = AdaptorData({
        {L"  Letters ", L"from-script"},
        {L"Nowhere", L"x"},
        {L"Ethernet1InterfaceStatus", L"6"},
        {L"MediaEncryptionParameters", L"1,2,3,4,5,6,7,8,9,1,2,3"},
        {L"AdminUserPassword", L"12345678"},
        {L"SmallRange", L"7"},
    });
    LogCapture log;
    manager.SetConfigDataToMasterTable(data, eCONFIG_XML, false);
    EXPECT_EQ(data.parameters.GetAt(0)->name, L"Letters");  // trimmed in place
    EXPECT_EQ(manager.Value(kTextLetters), L"from-script");
    EXPECT_EQ(manager.GetCurrentDataSource(kTextLetters), eCONFIG_XML);
    EXPECT_EQ(manager.Value(Param::Ethernet1InterfaceStatus), L"1");
    EXPECT_EQ(manager.Value(Param::MediaEncryptionParameters), L"1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(manager.Value(Param::AdminUserPassword), L"1234");
    EXPECT_EQ(manager.Value(kSmallRange), L"2");
    EXPECT_EQ(manager.announced, (std::vector<int32_t>{kTextLetters, Param::MediaEncryptionParameters}));
    EXPECT_TRUE(log.Contains("SetConfigDataToMasterTable: Parameter Nowhere not found in master table"));
    EXPECT_TRUE(log.Contains("No gigabit ethernet support. Ethernet1InterfaceStatus value not set to 6"));
    EXPECT_TRUE(log.Contains("Media Encryption Parameters shouldn't be more than 9."));
    EXPECT_TRUE(log.Contains("Could not set parameter SmallRange into master table!"));
    EXPECT_EQ(log.Text().find("12345678"), std::string::npos);

    // Gigabit support lets status 6 through; other access codes.
    struct Code {
        const wchar_t* value;
        const wchar_t* stored;
    };
    const Code codes[] = {{L"", L""}, {L"-5", L""}, {L"abc", L""}, {L"1234567", L"1234567"}, {L"99999999", L"1234567"}};
    manager.SetParameter(Param::SupportGigabit, L"1", false, false);
    for (const Code& code : codes) {
        CConfigData more = AdaptorData({{L"Ethernet1InterfaceStatus", L"6"}, {L"AdminUserPassword", code.value}});
        manager.SetConfigDataToMasterTable(more, eCONFIG_XML, false);
        EXPECT_EQ(manager.Value(Param::AdminUserPassword), code.stored);
    }
    EXPECT_EQ(manager.Value(Param::Ethernet1InterfaceStatus), L"6");
}

TEST_F(ManagerStore, AdaptorDataAnnouncements)
{
    CConfigData data = AdaptorData({{L"Letters", L"abc"}});
    manager.SetConfigDataToMasterTable(data, eCONFIG_XML, false);
    EXPECT_TRUE(manager.announced.empty());  // unchanged value
    manager.SetConfigDataToMasterTable(data, eDHCP, false);
    EXPECT_EQ(manager.announced, std::vector<int32_t>{kTextLetters});  // DHCP always announces

    // A logoff-bound change while registered is held back and not announced.
    manager.announced.clear();
    manager.StartTracking(REQUIRED_ACTION_LOGOFF);
    manager.SetRegistered(true);
    CConfigData logoff = AdaptorData({{L"LogoffBound", L"3"}});
    manager.SetConfigDataToMasterTable(logoff, eCONFIG_XML, false);
    EXPECT_TRUE(manager.announced.empty());
    EXPECT_EQ(manager.GetIntValue(kLogoff, -1), 0);
    EXPECT_EQ(manager.GetPendingIntValue(kLogoff, -1), 3);
}

TEST_F(ManagerStore, WithdrawingASourceAnnouncesChangedParameters)
{
    CConfigData script = AdaptorData({{L"Letters", L"script"}, {L"UserPref", L"script"}});
    manager.SetConfigDataToMasterTable(script, eSCRIPT, false);
    CConfigData qpr = AdaptorData({{L"Letters", L"qpr"}});
    manager.SetConfigDataToMasterTable(qpr, eQPR, false);
    manager.announced.clear();
    manager.RemoveSourceData(eQPR, CMasterTable::REMOVE_ALL, Utils::CArray<int32_t>());
    EXPECT_EQ(manager.Value(kTextLetters), L"script");
    EXPECT_EQ(manager.announced, std::vector<int32_t>{kTextLetters});
    manager.RemoveSourceData(eSCRIPT, CMasterTable::REMOVE_LISTED_ONLY, MasterTableTesting::Numbers({kUserPref}));
    EXPECT_EQ(manager.Value(kUserPref), L"d14");
    EXPECT_EQ(manager.Value(kTextLetters), L"script");
    EXPECT_EQ(manager.announced, (std::vector<int32_t>{kTextLetters, kUserPref}));
}

TEST_F(ManagerStore, SecureAdaptorValuesAreDecryptedOrRefused)
{
    TempDir dir;
    ScopedEnv home("QELTO_AGENT_HOME", dir.Path().c_str());
    CConfigurationManager::ForgetKeys();
    LogCapture log;
    CConfigData delivered = AdaptorData({{L"StationSecret", L"0123ABCD"}});
    manager.SetConfigDataToMasterTable(delivered, eCONFIG_XML, false);
    EXPECT_EQ(manager.Value(kSecure), L"");  // no key: not stored as if it were clear text
    EXPECT_TRUE(log.Contains("StationSecret could not be decrypted and is not set"));

    std::string key;
    for (char b = 0; b < 16; ++b)
        key.push_back(b);
    const std::string keyPath = Utils::WideToUtf8(CConfigurationManager::DeploymentKeyPath()).GetString();
    std::ofstream(keyPath, std::ios::binary) << key;
    ASSERT_EQ(chmod(keyPath.c_str(), 0600), 0);
    ASSERT_TRUE(CConfigurationManager::LoadDeploymentKey());
    Utils::CStringW sealed = L"pass-phrase";
    ASSERT_TRUE(CConfigurationManager::EncryptString(sealed));
    CConfigData encrypted = AdaptorData({{L"StationSecret", sealed.GetString()}});
    manager.SetConfigDataToMasterTable(encrypted, eCONFIG_XML, false);
    EXPECT_EQ(manager.Value(kSecure), L"pass-phrase");
    EXPECT_EQ(log.Text().find("pass-phrase"), std::string::npos);
    CConfigurationManager::ForgetKeys();
}

TEST(ManagerAdaptors, RegistryAndForwarding)
{
    TestManager manager;
    LogCapture log;
    FakeAdaptor local(eCONFIG_XML);
    FakeAdaptor script(eSCRIPT);
    FakeAdaptor duplicate(eSCRIPT);
    EXPECT_FALSE(manager.AddAdaptor(nullptr));
    EXPECT_TRUE(log.Contains("AddAdaptor: adaptor pointer NULL"));
    EXPECT_TRUE(manager.AddAdaptor(&local));
    EXPECT_TRUE(manager.AddAdaptor(&script));
    EXPECT_FALSE(manager.AddAdaptor(&duplicate));
    EXPECT_TRUE(log.Contains("AddAdaptor: adaptor with datasource (5) already existing"));
    EXPECT_EQ(manager.GetDataAdaptor(eSCRIPT), &script);
    EXPECT_EQ(manager.GetDataAdaptor(eQPR), nullptr);

    manager.ExcludeParameterFromSave(12);
    manager.IncludeParameterInSave(13);
    EXPECT_EQ(local.excluded, std::vector<int32_t>{12});
    EXPECT_EQ(script.excluded, std::vector<int32_t>{12});
    EXPECT_EQ(script.included, std::vector<int32_t>{13});

    EXPECT_EQ(manager.ClearAllLocalData(), 0);
    EXPECT_EQ(script.scriptFilesRemoved, 1);

    // Profile-manager adaptor: missing, uninitialised, ready.
    EXPECT_EQ(manager.ConnectQprDataAdaptor(), CONFIG_FAILED);
    EXPECT_TRUE(log.Contains("Initialize: Unable to initialize QPR data adaptor pointer."));
    EXPECT_EQ(manager.UpdatePhoneFeatureLabels(), CONFIG_FAILED);
    FakeAdaptor qpr(eQPR, false);
    ASSERT_TRUE(manager.AddAdaptor(&qpr));
    EXPECT_EQ(manager.ConnectQprDataAdaptor(), CONFIG_SUCCESS);
    EXPECT_EQ(manager.UpdatePhoneFeatureLabels(), CONFIG_FAILED);
    EXPECT_EQ(qpr.labelUpdates, 0);

    TestManager withoutScript;
    EXPECT_EQ(withoutScript.ClearAllLocalData(), CONFIG_FAILED);
    EXPECT_TRUE(log.Contains("ClearAllLocalData: Could not find script data adaptor!"));
}

TEST(ManagerAdaptors, SameUserLoginRefreshesLabelsOnce)
{
    TestManager manager;
    ASSERT_TRUE(manager.Initialize());
    FakeAdaptor qpr(eQPR);
    ASSERT_TRUE(manager.AddAdaptor(&qpr));
    manager.SetSameUserLogin(true);
    CConfigData data = AdaptorData({{L"PersonalLabels", L"a"}});
    manager.SetConfigDataToMasterTable(data, eQPR, false);
    manager.SetConfigDataToMasterTable(data, eQPR, false);
    EXPECT_EQ(qpr.labelUpdates, 1);
    EXPECT_EQ(manager.Value(Param::PersonalLabels), L"a");
}

TEST(ManagerAccessControl, BlockedUsersOnlyForPresence)
{
    TestManager manager;
    manager.AccessControl().blockedUsers.Add(L"alice");
    EXPECT_TRUE(manager.IsUserBlocked(L"alice", 0));
    EXPECT_FALSE(manager.IsUserBlocked(L"alice", 1));
    EXPECT_FALSE(manager.IsUserBlocked(L"Alice", 0));
    EXPECT_FALSE(manager.IsUserBlocked(L"bob", 0));
}

TEST(ManagerThreads, ConcurrentStoresAndReads)
{
    TestManager manager;
    ASSERT_TRUE(manager.Initialize());
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&manager, t] {
            for (int i = 0; i < 200; ++i) {
                manager.SetParameter(kTextLetters, std::to_wstring(i).c_str(), eSCRIPT + t % 2, false, false);
                manager.GetIntValue(kTextLetters, -1);
                Utils::CArray<Utils::CStringW> values;
                Utils::CArray<etDataSource> sources;
                manager.GetParameterAggregate(kTextLetters, values, sources);
                EXPECT_EQ(values.GetCount(), sources.GetCount());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(manager.Pending(kTextLetters), L"199");
}
