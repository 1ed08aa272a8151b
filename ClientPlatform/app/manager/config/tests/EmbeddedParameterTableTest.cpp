// The embedded parameter specification document read through the master
// table's own loader, as the configuration manager reads it at start-up.
#include "manager/config/DataSource.h"
#include "manager/config/MasterTable.h"
#include "manager/config/ParameterSpecDocument.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"

#include <gtest/gtest.h>

using namespace Config;

namespace {

class EmbeddedParameterTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string_view document = ParameterSpecDocument();
        ASSERT_TRUE(table.Load(Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())),
                               false, 0));
    }

    CMasterTableEntry Entry(int32_t number)
    {
        CMasterTableEntry entry;
        EXPECT_TRUE(table.GetParameterFromMasterTable(number, entry)) << number;
        return entry;
    }

    CMasterTable table;
};

TEST_F(EmbeddedParameterTable, LoadsEveryRowAtItsNumber)
{
    ASSERT_EQ(kParameterCount, table.GetCount());
    for (int32_t number = 0; number < kParameterCount; ++number) {
        const CMasterTableEntry entry = Entry(number);
        EXPECT_EQ(number, entry.number);
        EXPECT_FALSE(entry.name.IsEmpty()) << number;
        EXPECT_EQ(entry.defaultValue, entry.currentValue) << number;
        EXPECT_EQ(-1, entry.currentPrecedence) << number;
    }
}

TEST_F(EmbeddedParameterTable, FullRowsAsDefined)
{
    // 0: integer 0 to 999, reboot, 466, systemValueControl, C/R, default 0 and configXML 5.
    CMasterTableEntry entry = Entry(Param::GroupAllocation);
    EXPECT_EQ(L"GroupAllocation", entry.name);
    EXPECT_EQ(L"GROUP", entry.scriptName);
    EXPECT_EQ(PARAMETER_TYPE_INTEGER, entry.type);
    EXPECT_TRUE(entry.hasMinimum && entry.hasMaximum);
    EXPECT_EQ(0, entry.minimum);
    EXPECT_EQ(999, entry.maximum);
    EXPECT_EQ(L"0", entry.defaultValue);
    EXPECT_EQ(REQUIRED_ACTION_REBOOT, entry.requiredAction);
    EXPECT_EQ(4 * 64 + 6 * 8 + 6, entry.permissionLevel);
    EXPECT_EQ(0x02u, entry.categories);
    EXPECT_TRUE(entry.resetOnClear && entry.resetOnReset);
    const int32_t group[] = {0, 5, -1, -1, -1, -1, -1, -1, -1};
    for (int source = 0; source < 9; ++source)
        EXPECT_EQ(group[source], entry.precedence[source]) << source;

    // 3: a select of 0 and 1 that only the settings file may set, reset on clear only.
    entry = Entry(Param::SettingsFileSecureDownloadRequired);
    EXPECT_EQ(L"AUTH", entry.scriptName);
    EXPECT_EQ(0, entry.minimum);
    EXPECT_EQ(1, entry.maximum);
    EXPECT_EQ(0, entry.permissionLevel);
    EXPECT_TRUE(entry.resetOnClear);
    EXPECT_FALSE(entry.resetOnReset);
    EXPECT_EQ(9, entry.precedence[eSCRIPT]);
    EXPECT_EQ(0x04u, entry.categories);

    // 176: a text row that DHCP may set; 177: one that only the program sets.
    entry = Entry(Param::OwnIPAddress);
    EXPECT_EQ(L"OwnIPAddress", entry.name);
    EXPECT_EQ(PARAMETER_TYPE_TEXT, entry.type);
    EXPECT_EQ(L"0.0.0.0", entry.defaultValue);
    EXPECT_EQ(0x84u, entry.categories);
    EXPECT_EQ(5, entry.precedence[eDHCP]);
    EXPECT_EQ(0x84u | 0x100u, Entry(Param::VirtualIPAddress).categories);
}

TEST_F(EmbeddedParameterTable, LookupsByNameAndScriptName)
{
    EXPECT_EQ(Param::SignalProtocol, table.GetParameterIndex(L"SignalProtocol"));
    EXPECT_EQ(Param::SignalProtocol, table.GetParameterIndex(L"SIG_IN_USE"));
    // Three script names keep trailing blanks, so the bare name finds nothing.
    EXPECT_EQ(-1, table.GetParameterIndex(L"PERSONALWAV"));
    EXPECT_EQ(Param::PersonalRingToneWave, table.GetParameterIndex(L"PERSONALWAV "));
    EXPECT_EQ(Param::AudioAlertMode, table.GetParameterIndex(L"AUDASYS "));
    EXPECT_EQ(Param::SipProxyServerList, table.GetParameterIndex(L"SIPPROXYSRVR  "));
    // Two rows share one script name; the first is found.
    EXPECT_EQ(Param::VideoH264Payload, table.GetParameterIndex(L"VIDEO_H264_PAYLOAD"));
    EXPECT_EQ(Param::H264DynamicPayload, table.GetParameterIndex(L"H264DynamicPayload"));
}

TEST_F(EmbeddedParameterTable, NoBuiltInAccessCodeAndSecretsAreMarked)
{
    const CMasterTableEntry admin = Entry(table.GetParameterIndex(L"AdminUserPassword"));
    EXPECT_TRUE(admin.defaultValue.IsEmpty());
    EXPECT_TRUE(admin.IsSecret());
    EXPECT_TRUE(Entry(table.GetParameterIndex(L"SIPPasswordHA1")).IsSecret());
    EXPECT_TRUE(Entry(table.GetParameterIndex(L"Dot1xPassword")).IsSecret());
    EXPECT_FALSE(Entry(Param::GroupAllocation).IsSecret());
}

TEST_F(EmbeddedParameterTable, StoresFollowTheRows)
{
    // SipRegistrarInUse (set by the program only) is checked as an address;
    // GroupAllocation as an integer in its range.
    EXPECT_TRUE(table.SetParameterToMasterTable(Param::SipRegistrarInUse, L"10.0.0.1", false, eINTERNAL, false));
    EXPECT_FALSE(table.SetParameterToMasterTable(Param::SipRegistrarInUse, L"10.0.0.256", false, eINTERNAL, false));
    EXPECT_TRUE(table.SetParameterToMasterTable(Param::GroupAllocation, L"999", false, eCONFIG_XML, false));
    EXPECT_FALSE(table.SetParameterToMasterTable(Param::GroupAllocation, L"1000", false, eCONFIG_XML, false));
    // GroupAllocation takes no value from the settings file.
    EXPECT_FALSE(table.SetParameterToMasterTable(Param::GroupAllocation, L"1", false, eSCRIPT, false));
}

} // namespace
