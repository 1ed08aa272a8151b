/*
 * Checks how the H.323 settings record and its free helper functions turn stored parameters into
 * working values, and what they write back. Each test puts texts into a configuration manager of
 * its own, calls Load, PrepareLogin or a helper, and compares the record's fields or the stored
 * text. Settings changed after a Load reach the record with the next call that reads the store, so
 * the order of Set and Load matters in these tests.
 */
#include "manager/h323/H323Config.h"
#include "manager/h323/StationSettings.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace P = Config::Param;
using H323::CH323Config;

std::vector<std::wstring> Texts(const std::vector<Utils::CStringW>& list)
{
    std::vector<std::wstring> texts;
    for (const Utils::CStringW& text : list)
        texts.emplace_back(text.GetString());
    return texts;
}

class H323ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TestConfig::LoadParameterTable(m_config)); }
    void Set(int32_t number, const wchar_t* value)
    {
        // A failed ASSERT leaves only this helper: a refused value is reported with its parameter
        // number, and the test itself runs on.
        ASSERT_EQ(0, m_config.SetParameter(number, Utils::CStringW(value), false, true)) << number;
    }
    // The newest stored value, also of a parameter whose change waits for a reboot.
    std::wstring Text(int32_t number) { return m_config.GetPendingStringValue(number, Utils::CStringW()).GetString(); }

    // Declared before m_record, which is constructed from it; members are built in the order of
    // declaration.
    Config::CConfigurationManager m_config;
    CH323Config m_record{m_config};
};

TEST_F(H323ConfigTest, LoadConvertsTheTimeOutsAndWritesThemBack)
{
    Set(P::H323DialCompleteTimeout, L"1");
    Set(P::H323CallEndWaitTimeout, L"20");
    Set(P::H323CompleteTransferTimeout, L"3");
    Set(P::SipControllerList, L"0.0.0.0,10.0.0.2:1720,10.0.0.3");
    ASSERT_TRUE(m_record.Load());
    // A stored 1 becomes 500 ms here, while 20 and 3 below become 20000 and 3000 ms. The 15000
    // belongs to a setting this test leaves alone.
    EXPECT_EQ(500, m_record.dialCompleteTimeoutMs);
    EXPECT_EQ(20000, m_record.callEndWaitTimeoutMs);
    EXPECT_EQ(15000, m_record.newCallWaitTimeoutMs);
    EXPECT_EQ(3000, m_record.completeTransferTimeoutMs);
    // The store keeps its own units. If the 500 were left there, the next Load would convert it a
    // second time.
    EXPECT_EQ(L"1", Text(P::H323DialCompleteTimeout));
    EXPECT_EQ(L"20", Text(P::H323CallEndWaitTimeout));
    EXPECT_EQ(L"10.0.0.2", std::wstring(m_record.serverInUse.GetString()));
}

TEST_F(H323ConfigTest, TheProtocolLogFollowsItsSetting)
{
    ASSERT_TRUE(m_record.Load());
    EXPECT_FALSE(m_record.protocolLogEnabled);
    Set(P::EnableH323ProtocolLog, L"1");
    ASSERT_TRUE(m_record.Load());
    EXPECT_TRUE(m_record.protocolLogEnabled);
}

TEST_F(H323ConfigTest, PrepareLoginReversesTheServersAndReadsTheLoginSettings)
{
    Set(P::SipControllerList, L"10.0.0.1,10.0.0.2,10.0.0.3");
    Set(P::FontScriptValue, L"0");
    Set(P::UseOwnExtForEmergencyCall, L"0");
    Set(P::EmergencyPhoneNumber, L"911");
    Set(P::OverrideLocalIPAddress, L"0.0.0.0");
    Set(P::TelecommuteNumber, L"5551234");
    m_record.alternateGatekeepers = {Utils::CStringW(L"old")};
    ASSERT_TRUE(m_record.Load());
    // The callback turns the raw telecommuter number into the one to dial: 5551234 becomes
    // 95551234.
    m_record.PrepareLogin([](const Utils::CStringW& raw) { return Utils::CStringW(L"9") + raw; });
    EXPECT_EQ((std::vector<std::wstring>{L"10.0.0.3", L"10.0.0.2", L"10.0.0.1"}), Texts(m_record.gatekeepers));
    EXPECT_TRUE(m_record.alternateGatekeepers.empty());
    EXPECT_EQ(-1, m_record.fontScript);
    EXPECT_FALSE(m_record.useOwnExtensionForEmergency);
    EXPECT_EQ(L"911", std::wstring(m_record.emergencyNumber.GetString()));
    EXPECT_FALSE(m_record.localIpOverrideSet);
    EXPECT_EQ(L"95551234", std::wstring(m_record.telecommuterNumber.GetString()));

    Set(P::FontScriptValue, L"3");
    Set(P::OverrideLocalIPAddress, L"192.168.1.5");
    // No Load comes between, so PrepareLogin itself reads the font script and the address override
    // from the store. It also accepts an empty callback.
    m_record.PrepareLogin(nullptr);
    EXPECT_EQ(3, m_record.fontScript);
    EXPECT_TRUE(m_record.localIpOverrideSet);
}

TEST_F(H323ConfigTest, GatekeeperListHoldsFiftyDistinctServers)
{
    EXPECT_FALSE(m_record.AddGatekeeper(Utils::CStringW(), false));
    for (int i = 0; i < CH323Config::kMaxGatekeepers; ++i)
        ASSERT_TRUE(m_record.AddGatekeeper(Utils::CStringW(i), false)) << i;
    // A full list refuses a new server but still reports success for "7", which the loop has
    // already added; the size does not grow.
    EXPECT_FALSE(m_record.AddGatekeeper(Utils::CStringW(L"extra"), true));
    EXPECT_TRUE(m_record.AddGatekeeper(Utils::CStringW(L"7"), true));
    EXPECT_EQ(static_cast<size_t>(CH323Config::kMaxGatekeepers), m_record.gatekeepers.size());

    m_record.gatekeepers = {Utils::CStringW(L"b"), Utils::CStringW(L"c")};
    m_record.SetServerInUse(Utils::CStringW(L"a"));
    EXPECT_EQ(L"a", Text(P::SipProxyServerInUse));
    m_record.SetAlternateGatekeepers({Utils::CStringW(L"c"), Utils::CStringW(L"D"), Utils::CStringW(L"d")});
    std::vector<Utils::CStringW> search;
    // The search order is the server in use, the gatekeepers, then the alternates. The second "c"
    // is dropped, while "D" and "d" both stay because case counts. The saved alternates still
    // include "c", since duplicates are removed only in the merged list.
    m_record.BuildGatekeeperSearchList(search);
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c", L"D", L"d"}), Texts(search));
    m_record.SaveAlternateGatekeepers();
    EXPECT_EQ(L"c,D,d", Text(P::AlternateGKAddressList));
}

TEST_F(H323ConfigTest, QoSValuesGoToTheMediaTypesParameters)
{
    m_record.StoreQoSValues(12, 6, 46, 1);
    m_record.StoreQoSValues(13, 5, 34, 2);
    // Media type 1 is audio and 2 is video; type 3 changes none of the values checked here. The
    // VLAN id is still 12 after calls with 13 and 99, so it comes from the audio call.
    m_record.StoreQoSValues(99, 1, 1, 3);
    EXPECT_EQ(L"12", Text(P::VlanId));
    EXPECT_EQ(L"6", Text(P::QPRLayer2PriorityForAudio));
    EXPECT_EQ(L"46", Text(P::QPRDscpForAudio));
    EXPECT_EQ(L"5", Text(P::Layer2PriorityForVideo));
    EXPECT_EQ(L"34", Text(P::DscpForVideo));
}

TEST_F(H323ConfigTest, TheServersRtpRangeIsStoredWithAtLeastTheSmallestCount)
{
    // 30010 - 30000 = 10 is below the smallest count, so 32 is stored. The result is false
    // although both parameters have been written.
    EXPECT_FALSE(m_record.SetRtpPortRange(30000, 30010));
    EXPECT_EQ(L"30000", Text(P::RtpPortLow));
    EXPECT_EQ(L"32", Text(P::RtpPortRange));
    m_record.SetRtpPortRange(40000, 40100);
    EXPECT_EQ(L"100", Text(P::RtpPortRange));
}

TEST_F(H323ConfigTest, SignallingQoSIsTheLocalOrTheQoSServersValues)
{
    const struct {
        const wchar_t* local;
        const wchar_t* layer2On;
        const wchar_t* dscpOn;
        int priority;
        int dscp;
    } cases[] = {
        {L"0", L"1", L"1", 6, 46}, // the QoS server's defaults
        {L"1", L"1", L"1", 6, 34}, // the local defaults
        {L"1", L"0", L"1", 0, 34},
        {L"1", L"1", L"0", 6, 0},
    };
    for (const auto& c : cases) {
        // The cases share one configuration, so each sets all three switches. A switch that is off
        // gives 0 for its own value and leaves the other as it was.
        Set(P::EnableLocalQOS, c.local);
        Set(P::EnableLayer2PriorityForSignalling, c.layer2On);
        Set(P::EnableDSCPForSignaling, c.dscpOn);
        // Starting from -1 shows an output that was not written, as 0 is a valid result.
        int priority = -1;
        int dscp = -1;
        H323::GetSignallingQoS(m_config, priority, dscp);
        EXPECT_EQ(priority, c.priority) << c.local << c.layer2On << c.dscpOn;
        EXPECT_EQ(dscp, c.dscp) << c.local << c.layer2On << c.dscpOn;
    }
}

TEST_F(H323ConfigTest, SignallingRangeSplitsIntoRasAndCallSignalling)
{
    Set(P::SigPortLow, L"5000");
    Set(P::SigPortRange, L"100");
    uint16_t first = 0;
    uint16_t last = 0;
    // RAS takes the first 20 ports, 5000-5019, and call signalling the next 50, 5020-5069. The
    // last port is inclusive, and 5070-5099 belong to neither range.
    ASSERT_TRUE(H323::GetRasPortRange(m_config, first, last));
    EXPECT_EQ(5000, first);
    EXPECT_EQ(5019, last);
    ASSERT_TRUE(H323::GetCallSignalPortRange(m_config, first, last));
    EXPECT_EQ(5020, first);
    EXPECT_EQ(5069, last);

    Set(P::RtpPortLow, L"20000");
    Set(P::RtpPortRange, L"64");
    ASSERT_TRUE(H323::GetRtpPortRange(m_config, first, last));
    EXPECT_EQ(20000, first);
    EXPECT_EQ(20063, last);
}

TEST_F(H323ConfigTest, MediaEncryptionNeedsSrtpAndAChoiceFromOneToEight)
{
    // One choice from 1 to 8 is enough, so "0,3" passes. "12,0" fails because an entry is read as
    // a whole number and not digit by digit.
    const struct {
        const wchar_t* srtp;
        const wchar_t* choices;
        bool configured;
    } cases[] = {
        {L"1", L"0,9", false}, {L"1", L"0,3", true}, {L"1", L"8", true}, {L"0", L"1", false}, {L"1", L"12,0", false},
    };
    for (const auto& c : cases) {
        Set(P::EnableSRTP, c.srtp);
        Set(P::MediaEncryptionParameters, c.choices);
        EXPECT_EQ(c.configured, H323::IsMediaEncryptionConfigured(m_config)) << c.srtp << " " << c.choices;
    }
    Set(P::EnableSignalChannelEncryption, L"0");
    EXPECT_FALSE(H323::IsSignalChannelEncryptionEnabled(m_config));
    Set(P::EnableSignalChannelEncryption, L"1");
    EXPECT_TRUE(H323::IsSignalChannelEncryptionEnabled(m_config));
}

} // namespace
