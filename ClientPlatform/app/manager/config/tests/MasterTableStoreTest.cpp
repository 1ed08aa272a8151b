#include "manager/config/MasterTable.h"

#include "MasterTableTesting.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace Config;
using namespace MasterTableTesting;

namespace {

constexpr int kRange = 0;          // integer 0 to 10, default 5
constexpr int kNoRange = 1;        // select without options
constexpr int kIdentity = 2;       // default cell 9, like the device identity rows
constexpr int kNoInternal = 3;     // internalSWproc -1
constexpr int kSecret = 4;         // "AdminUserPassword", listed as an address
// Parameters whose values the table checks as addresses.
constexpr int kAddressList = Param::DefaultGatewayAddressList;
constexpr int kRegistrarList = Param::SipRegistrarList;
constexpr int kRegistrar = Param::SipRegistrarInUse;
constexpr int kSecureAddress = Param::OwnIPAddress;
constexpr int kCount = 260;

std::wstring TestDocument()
{
    Row range;
    range.type = IntegerType(L"RANGE", L"0", L"10", L"5");
    range.action = L"reboot";
    range.resetOnClear = true;
    Row noRange;
    noRange.type = SelectType(L"FREE", L"0", {});
    Row identity;
    identity.cells = {{L"default", L"9"}, {L"configXML", L"2"}, {L"internalSWproc", L"9"}};
    Row noInternal;
    noInternal.cells = {{L"default", L"0"}, {L"configXML", L"2"}, {L"DHCP", L"3"}, {L"QPR", L"12"},
                        {L"internalSWproc", L""}};
    noInternal.action = L"logoff";
    noInternal.resetOnReset = true;
    Row secret;
    secret.name = L"AdminUserPassword";
    Row list;
    list.name = L"DefaultGatewayAddressList";
    Row registrarList;
    registrarList.name = L"SipRegistrarList";
    Row registrar;
    registrar.name = L"SipRegistrarInUse";
    Row secureAddress;
    secureAddress.secure = true;
    return Document(kCount, {{kRange, range}, {kNoRange, noRange}, {kIdentity, identity}, {kNoInternal, noInternal},
                             {kSecret, secret}, {kAddressList, list}, {kRegistrarList, registrarList},
                             {kRegistrar, registrar}, {kSecureAddress, secureAddress}});
}

class MasterTableStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Load(table, TestDocument(), false, 0)); }

    bool Store(int number, const wchar_t* value, int source = eSCRIPT, bool stale = false, bool track = false)
    {
        return table.SetParameterToMasterTable(number, value, track, source, stale);
    }
    std::vector<int32_t> Remove(int source, int mode = CMasterTable::REMOVE_ALL,
                                std::initializer_list<int32_t> numbers = {})
    {
        Utils::CArray<int32_t> changed;
        table.RemoveSourceValues(source, changed, mode, Numbers(numbers));
        return ToVector(changed);
    }

    CMasterTable table;
};

TEST_F(MasterTableStore, ValueChecks)
{
    struct Case {
        int number;
        const wchar_t* value;
        bool stored;
        const char* log;  // expected log text, or null
    };
    const Case cases[] = {
        {kRange, L"5.0", false, "(nId: 0)  Numeric value is a decimal value, aborting!"},
        {kRange, L"", false, "(nId: 0)  Numeric value to set is empty or invalid, aborting!"},
        {kRange, L"x1", false, "Numeric value to set is empty or invalid"},
        {kRange, L"-1", false, "(nId: 0)  Value to set = -1 < minimum value field = 0, aborting!"},
        {kRange, L"11", false, "(nId: 0) Value to set = 11 > maximum value field = 10, aborting!"},
        {kRange, L"99999999999", false, "Value to set = 2147483647 > maximum value field = 10"},
        {kRange, L"007", true, nullptr},
        {kNoRange, L"-123456", true, nullptr},
        {kNoRange, L"1.5", false, "Numeric value is a decimal value"},
        {kRegistrar, L"sipserver.example", true, nullptr},
        {kRegistrar, L"10.0.0.1", true, nullptr},
        {kRegistrar, L"", true, nullptr},
        {kRegistrar, L"10.0.0.256", false, "(nId: 255), SipRegistrarInUse has invalid value 10.0.0.256, aborting!"},
        {kRegistrar, L"10.0.1", false, "has invalid value 10.0.1"},
        {kRegistrar, L"10.0.0.1.2", false, "has invalid value 10.0.0.1.2"},
        {kRegistrar, L"-1.0.0.1", false, "has invalid value -1.0.0.1"},
        {kRegistrarList, L"10.0.0.1;10.0.0.2,sipserver", true, nullptr},
        {kRegistrarList, L",;10.0.0.1,,", true, nullptr},
        {kRegistrarList, L"10.0.0.1,300.0.0.1", false, "SipRegistrarList has invalid value 10.0.0.1,300.0.0.1"},
        {kAddressList, L"10.0.0.1;1.2.3", false, "has invalid value"},
        {-1, L"1", false, "SetParameterToMasterTable: nId (-1) less than zero, aborting!"},
        {kCount, L"1", false, "SetParameterToMasterTable: nId (260) greater than table size (260), aborting!"},
    };
    for (const Case& c : cases) {
        const std::wstring value(c.value);
        SCOPED_TRACE(std::string(value.begin(), value.end()));
        LogCapture log;
        const std::wstring before = Value(table, c.number);
        EXPECT_EQ(Store(c.number, c.value), c.stored);
        if (c.number >= 0 && c.number < kCount) {
            EXPECT_EQ(Value(table, c.number), c.stored ? value : before);
        }
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log)) << log.Text();
        }
    }

    LogCapture log;
    EXPECT_FALSE(Store(kRange, L"1", 10));
    EXPECT_FALSE(Store(kRange, L"1", -1));
    EXPECT_TRUE(log.Contains("SetParameterToMasterTable: (nId: 0) Invalid data source, aborting!"));
    EXPECT_FALSE(Store(kRange, L"1", eLLDP));
    EXPECT_TRUE(log.Contains(
        "SetParameterToMasterTable: (nId: 0) No precedence setting for source 4 for parameter P0 - source not valid"));
}

// The value of a secret row never reaches the log: a refused address of a
// secure row and a refused number of a password row show a mask.
TEST_F(MasterTableStore, SecretValuesAreMaskedInTheLog)
{
    EXPECT_TRUE(Entry(table, kSecret).IsSecret());
    EXPECT_TRUE(Entry(table, kSecureAddress).IsSecret());
    EXPECT_FALSE(Entry(table, kRegistrar).IsSecret());

    CMasterTable passwords;
    Row pin;
    pin.name = L"PhonePin";
    pin.type = IntegerType(L"PIN_PSWD", L"0", L"99", L"0");
    ASSERT_TRUE(Load(passwords, Document(1, {{0, pin}}), false, 0));

    LogCapture log;
    EXPECT_FALSE(Store(kSecureAddress, L"10.20.30.999"));
    EXPECT_FALSE(passwords.SetParameterToMasterTable(0, L"940281736", false, eSCRIPT, false));
    EXPECT_TRUE(log.Contains("(nId: 176), P176 has invalid value *****, aborting!")) << log.Text();
    EXPECT_TRUE(log.Contains("Value to set = ***** > maximum value field = 99")) << log.Text();
    EXPECT_FALSE(log.Contains("10.20.30"));
    EXPECT_FALSE(log.Contains("940281736"));
}

TEST_F(MasterTableStore, PrecedenceAndWithdrawal)
{
    // A lower source loses but is kept; it comes into force on withdrawal.
    ASSERT_TRUE(Store(kRange, L"6", eQPR));
    {
        LogCapture log;
        EXPECT_TRUE(Store(kRange, L"7", eSCRIPT));
        EXPECT_TRUE(log.Contains(
            "SetParameterToMasterTable:(nId: 0) Precedence of data source not high enough to allow data update P0 5<6"));
    }
    CMasterTableEntry entry = Entry(table, kRange);
    EXPECT_EQ(entry.currentValue, L"6");
    EXPECT_EQ(entry.currentSource, eQPR);
    EXPECT_EQ(entry.currentPrecedence, 6);
    ASSERT_EQ(entry.altValues.GetCount(), 1u);
    EXPECT_EQ(entry.altValues.GetAt(0)->source, eSCRIPT);

    // An equal precedence wins.
    EXPECT_TRUE(Store(kRange, L"8", eQPR));
    EXPECT_EQ(Value(table, kRange), L"8");

    EXPECT_EQ(Remove(eQPR), std::vector<int32_t>{kRange});
    entry = Entry(table, kRange);
    EXPECT_EQ(entry.currentValue, L"7");
    EXPECT_EQ(entry.currentSource, eSCRIPT);
    EXPECT_EQ(entry.currentPrecedence, 5);
    EXPECT_EQ(entry.altValues.GetCount(), 0u);
    EXPECT_TRUE(entry.differsFromDefault);

    // Withdrawing the only value restores the default with the default cell
    // as the precedence in force.
    EXPECT_EQ(Remove(eSCRIPT), std::vector<int32_t>{kRange});
    entry = Entry(table, kRange);
    EXPECT_EQ(entry.currentValue, L"5");
    EXPECT_EQ(entry.currentSource, eDEFAULT);
    EXPECT_EQ(entry.currentPrecedence, 0);
    EXPECT_FALSE(entry.differsFromDefault);

    // Right after loading any source with a cell wins on an identity row;
    // once its value is withdrawn, a store needs the default cell's 9.
    EXPECT_TRUE(Store(kIdentity, L"a", eCONFIG_XML));
    EXPECT_EQ(Value(table, kIdentity), L"a");
    EXPECT_EQ(Remove(eCONFIG_XML), std::vector<int32_t>{kIdentity});
    EXPECT_EQ(Entry(table, kIdentity).currentPrecedence, 9);
    EXPECT_TRUE(Store(kIdentity, L"b", eCONFIG_XML));
    EXPECT_EQ(Value(table, kIdentity), L"d2");
    EXPECT_TRUE(Store(kIdentity, L"c", eINTERNAL));
    EXPECT_EQ(Value(table, kIdentity), L"c");
}

TEST_F(MasterTableStore, ForcedStoreAndReElection)
{
    // Source 9 on a row whose internalSWproc cell is -1: eINTERNAL with 9,
    // even over the higher precedence in force (12).
    ASSERT_TRUE(Store(kNoInternal, L"q", eQPR));
    ASSERT_EQ(Entry(table, kNoInternal).currentPrecedence, 12);
    EXPECT_TRUE(Store(kNoInternal, L"forced", eINTERNAL_FORCED));
    CMasterTableEntry entry = Entry(table, kNoInternal);
    EXPECT_EQ(entry.currentValue, L"forced");
    EXPECT_EQ(entry.currentSource, eINTERNAL);
    EXPECT_EQ(entry.currentPrecedence, 9);
    ASSERT_EQ(entry.altValues.GetCount(), 1u);
    EXPECT_EQ(entry.altValues.GetAt(0)->value, L"q");
    // Plain eINTERNAL may not set it.
    EXPECT_FALSE(Store(kNoInternal, L"plain", eINTERNAL));

    // Re-election: ties go to the later alternative value.
    CMasterTable tie;
    Row row;
    row.cells = {{L"default", L"0"}, {L"configXML", L"3"}, {L"DHCP", L"3"}, {L"QPR", L"8"}};
    ASSERT_TRUE(Load(tie, Document(1, {{0, row}}), false, 0));
    ASSERT_TRUE(tie.SetParameterToMasterTable(0, L"qpr", false, eQPR, false));
    ASSERT_TRUE(tie.SetParameterToMasterTable(0, L"dhcp", false, eDHCP, false));
    ASSERT_TRUE(tie.SetParameterToMasterTable(0, L"xml", false, eCONFIG_XML, false));
    Utils::CArray<int32_t> changed;
    tie.RemoveSourceValues(eQPR, changed, CMasterTable::REMOVE_ALL, Numbers({}));
    entry = Entry(tie, 0);
    EXPECT_EQ(entry.currentValue, L"xml");
    EXPECT_EQ(entry.currentSource, eCONFIG_XML);
    EXPECT_EQ(entry.currentPrecedence, 3);
    ASSERT_EQ(entry.altValues.GetCount(), 1u);
    EXPECT_EQ(entry.altValues.GetAt(0)->source, eDHCP);
}

TEST_F(MasterTableStore, WithdrawalModes)
{
    for (int number : {10, 11, 12})
        ASSERT_TRUE(Store(number, L"s", eSCRIPT));
    EXPECT_EQ(Remove(eSCRIPT, CMasterTable::REMOVE_LISTED_ONLY, {11}), std::vector<int32_t>{11});
    EXPECT_EQ(Remove(eSCRIPT, CMasterTable::REMOVE_ALL_EXCEPT_LISTED, {12}), std::vector<int32_t>{10});
    EXPECT_EQ(Value(table, 12), L"s");
    EXPECT_EQ(Remove(eSCRIPT, 7), std::vector<int32_t>{12});
    EXPECT_EQ(Remove(eSCRIPT), std::vector<int32_t>{});
}

// Refreshing a source: its cached values are marked stale, the fresh data is
// stored, and what stayed stale is withdrawn, falling back to the next source.
TEST_F(MasterTableStore, StaleRefresh)
{
    ASSERT_TRUE(Store(20, L"xml", eCONFIG_XML));
    ASSERT_TRUE(Store(20, L"cached", eSCRIPT, true));
    ASSERT_TRUE(Store(21, L"cached", eSCRIPT, true));
    ASSERT_TRUE(Store(22, L"qpr", eQPR));
    ASSERT_TRUE(Store(22, L"cached", eSCRIPT, true));  // kept as alternative
    ASSERT_TRUE(Store(23, L"current", eSCRIPT, false));

    table.MarkSourceValuesStale(eSCRIPT);
    EXPECT_TRUE(Entry(table, 23).stale);
    EXPECT_TRUE(Entry(table, 22).altValues.GetAt(0)->stale);
    ASSERT_TRUE(Store(21, L"fresh", eSCRIPT, false));

    EXPECT_EQ(Remove(eSCRIPT, CMasterTable::REMOVE_STALE_ONLY), (std::vector<int32_t>{20, 23}));
    CMasterTableEntry entry = Entry(table, 20);
    EXPECT_EQ(entry.currentValue, L"xml");
    EXPECT_EQ(entry.currentSource, eCONFIG_XML);
    EXPECT_EQ(Value(table, 21), L"fresh");
    EXPECT_EQ(Entry(table, 22).altValues.GetCount(), 0u);
    EXPECT_EQ(Value(table, 23), L"d23");
    EXPECT_EQ(Entry(table, 23).currentSource, eDEFAULT);
}

TEST_F(MasterTableStore, ActionTrackingWithPreferSavedReads)
{
    // Without tracking the store keeps nothing.
    ASSERT_TRUE(Store(kRange, L"6", eSCRIPT, false, false));
    EXPECT_FALSE(Entry(table, kRange).HasSavedValue());

    table.StartActionTracking(REQUIRED_ACTION_REBOOT);
    ASSERT_TRUE(Store(kRange, L"7", eSCRIPT, false, true));
    ASSERT_TRUE(Store(kRange, L"8", eSCRIPT, false, true));
    EXPECT_EQ(Value(table, kRange, true), L"6");  // the value before the first change
    EXPECT_EQ(Value(table, kRange, false), L"8");
    const CMasterTableEntry copy = Entry(table, kRange);

    // A withdrawal during tracking keeps the value it replaced.
    ASSERT_TRUE(Store(kNoInternal, L"q", eQPR));
    table.StartActionTracking(REQUIRED_ACTION_LOGOFF);
    Remove(eQPR);
    EXPECT_EQ(Value(table, kNoInternal, true), L"q");
    EXPECT_EQ(Value(table, kNoInternal), L"d3");

    Utils::CArray<int32_t> numbers = Numbers({99});
    table.TakeChangedParametersForAction(REQUIRED_ACTION_REBOOT, numbers);
    EXPECT_EQ(ToVector(numbers), std::vector<int32_t>{kRange});
    EXPECT_EQ(Value(table, kRange, true), L"8");
    EXPECT_FALSE(Entry(table, kRange).HasSavedValue());
    // A copy handed out before keeps its own reference.
    ASSERT_TRUE(copy.HasSavedValue());
    EXPECT_EQ(*copy.savedValue, L"6");

    table.TakeChangedParametersForAction(REQUIRED_ACTION_REBOOT, numbers);
    EXPECT_TRUE(numbers.GetCount() == 0);
    numbers = Numbers({99});
    table.TakeChangedParametersForAction(4, numbers);
    table.TakeChangedParametersForAction(-1, numbers);
    EXPECT_EQ(ToVector(numbers), std::vector<int32_t>{99});
    table.StartActionTracking(7);  // ignored

    // Restoring defaults drops the saved value and keeps the alternatives.
    ASSERT_TRUE(Store(kNoInternal, L"xml", eCONFIG_XML));
    ASSERT_TRUE(Store(kNoInternal, L"dhcp", eDHCP));
    ASSERT_TRUE(Entry(table, kNoInternal).HasSavedValue());
    table.RestoreDefaultsOnReset();
    const CMasterTableEntry reset = Entry(table, kNoInternal);
    EXPECT_EQ(reset.currentValue, L"d3");
    EXPECT_EQ(reset.currentSource, eDEFAULT);
    EXPECT_EQ(reset.currentPrecedence, -1);
    EXPECT_FALSE(reset.HasSavedValue());
    ASSERT_EQ(reset.altValues.GetCount(), 1u);
    EXPECT_EQ(reset.altValues.GetAt(0)->value, L"xml");
    EXPECT_EQ(Value(table, kRange), L"8");  // reset on clear only
    table.RestoreDefaultsOnClear();
    EXPECT_EQ(Value(table, kRange), L"5");
    EXPECT_EQ(Entry(table, kRange).currentSource, eDEFAULT);
}

TEST_F(MasterTableStore, LookupsAndFeatureControl)
{
    int32_t index = -1;
    EXPECT_TRUE(table.FindParameterIndex(L"SipRegistrarInUse", index));
    EXPECT_EQ(index, kRegistrar);
    EXPECT_EQ(table.GetParameterIndex(L"S255"), kRegistrar);
    EXPECT_EQ(table.GetParameterIndex(L"sipregistrarinuse"), -1);

    LogCapture log;
    EXPECT_FALSE(table.FindParameterIndex(L"", index));
    CMasterTableEntry entry;
    EXPECT_FALSE(table.GetParameterFromMasterTable(-3, entry));
    Utils::CStringW value;
    EXPECT_FALSE(table.GetParameterValueFromMasterTable(kCount, value, false));
    EXPECT_FALSE(table.GetParameterValueFromMasterTable(-4, value, true));
    const std::string text = log.Text();
    EXPECT_TRUE(LoggedAt(text, "ERR", "GetParameterFromMasterTable: Name to search empty, aborting!"));
    EXPECT_TRUE(LoggedAt(text, "WRN", "GetParameterFromMasterTable: nId (-3) less than zero, aborting!"));
    EXPECT_TRUE(LoggedAt(text, "ERR", "GetParameterFromMasterTable: nId (-4) less than zero, aborting!"));
    EXPECT_TRUE(LoggedAt(text, "ERR", "GetParameterFromMasterTable: nId (260) greater than table size (260), aborting!"));
    EXPECT_EQ(table.GetParameterMinFromMasterTable(-1), -1);
    EXPECT_TRUE(LoggedAt(log.Text(), "INF",
                         "CMasterTable::GetParameterMinFromMasterTable: Parameter value could not be fetched"));

    table.SetFeatureControlled(Numbers({5, -1, kCount, 7}), true);
    EXPECT_TRUE(Entry(table, 5).featureControlled);
    EXPECT_TRUE(Entry(table, 7).featureControlled);
    EXPECT_FALSE(Entry(table, 6).featureControlled);
    table.SetFeatureControlled(Numbers({5}), false);
    EXPECT_FALSE(Entry(table, 5).featureControlled);
}

// Two threads store while a third copies entries; the sanitizer builds
// catch any unguarded access.
TEST_F(MasterTableStore, ConcurrentStoresAndReads)
{
    std::atomic<bool> done{false};
    auto writer = [this](int source) {
        for (int i = 0; i < 400; ++i)
            table.SetParameterToMasterTable(30 + i % 20, std::to_wstring(i).c_str(), true, source, false);
    };
    std::thread reader([&] {
        while (!done.load()) {
            for (int number = 30; number < 50; ++number) {
                CMasterTableEntry entry;
                ASSERT_TRUE(table.GetParameterFromMasterTable(number, entry));
            }
        }
    });
    table.StartActionTracking(REQUIRED_ACTION_NONE);
    std::thread a(writer, eSCRIPT);
    std::thread b(writer, eQPR);
    a.join();
    b.join();
    done = true;
    reader.join();
    for (int number = 30; number < 50; ++number)
        EXPECT_EQ(Entry(table, number).currentSource, eQPR);
}

} // namespace
