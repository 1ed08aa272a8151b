#include "manager/config/MasterTable.h"

#include "MasterTableTesting.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Config;
using namespace MasterTableTesting;

namespace {

std::wstring Replaced(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::wstring::npos) << "no " << std::string(from.begin(), from.end());
    if (at != std::wstring::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(MasterTableLoad, RowsBecomeEntriesAtTheirPositions)
{
    Row integer;
    integer.name = L"SignalProtocol";
    integer.type = IntegerType(L"SIG_IN_USE", L"0", L"10", L"3");
    integer.permission = L"644";
    integer.action = L"reboot";
    integer.resetOnClear = true;
    integer.trueCategories = {L"deviceSpecific", L"userPreference", L"operatingState"};
    Row select;
    select.type = SelectType(L"MODE ", L"1", {L"1", L"2", L"3"});
    select.action = L"logoff";
    select.secure = true;
    select.resetOnReset = true;
    select.cells = {{L"default", L"9"}, {L"internalSWproc", L""}};  // no outside source
    Row oneOption;
    oneOption.type = SelectType(L"ONE", L"4", {L"4"});
    oneOption.action = L"sometimes";
    Row noOptions;
    noOptions.type = SelectType(L"NONE", L"x", {});
    noOptions.cells = {{L"default", L"0"}, {L"internalSWproc", L"3"}, {L"elsewhere", L"7"}};

    CMasterTable table;
    ASSERT_TRUE(Load(table, Document(5, {{0, integer}, {1, select}, {2, oneOption}, {3, noOptions}}), false, 0));
    ASSERT_EQ(table.GetCount(), 5);

    const CMasterTableEntry a = Entry(table, 0);
    EXPECT_EQ(a.name, L"SignalProtocol");
    EXPECT_EQ(a.number, 0);
    EXPECT_EQ(a.scriptName, L"SIG_IN_USE");
    EXPECT_EQ(a.type, PARAMETER_TYPE_INTEGER);
    EXPECT_TRUE(a.hasMinimum && a.hasMaximum);
    EXPECT_EQ(a.minimum, 0);
    EXPECT_EQ(a.maximum, 10);
    EXPECT_EQ(a.defaultValue, L"3");
    EXPECT_EQ(a.currentValue, L"3");
    EXPECT_EQ(a.permissionLevel, 6 * 64 + 4 * 8 + 4);
    EXPECT_EQ(a.requiredAction, REQUIRED_ACTION_REBOOT);
    EXPECT_TRUE(a.resetOnClear);
    EXPECT_FALSE(a.resetOnReset);
    EXPECT_EQ(a.categories, 0x80u | 0x10u | 0x01u);
    const int32_t expected[9] = {0, 2, -1, 3, -1, 5, 6, -1, 7};
    for (int source = 0; source < 9; ++source)
        EXPECT_EQ(a.precedence[source], expected[source]) << "source " << source;
    EXPECT_EQ(a.currentPrecedence, -1);
    EXPECT_EQ(a.currentSource, eDEFAULT);
    EXPECT_FALSE(a.differsFromDefault || a.stale || a.secure || a.featureControlled || a.HasSavedValue());

    const CMasterTableEntry b = Entry(table, 1);
    EXPECT_EQ(b.scriptName, L"MODE ");  // kept with its trailing blank
    EXPECT_EQ(table.GetParameterIndex(L"MODE"), -1);
    EXPECT_EQ(table.GetParameterIndex(L"MODE "), 1);
    EXPECT_EQ(b.minimum, 1);
    EXPECT_EQ(b.maximum, 3);
    EXPECT_EQ(b.requiredAction, REQUIRED_ACTION_LOGOFF);
    EXPECT_TRUE(b.secure && b.resetOnReset);
    EXPECT_EQ(b.categories, static_cast<uint32_t>(CATEGORY_INTERNAL_ONLY));
    EXPECT_EQ(b.precedence[eDEFAULT], 9);
    EXPECT_EQ(b.precedence[eINTERNAL], -1);

    const CMasterTableEntry c = Entry(table, 2);
    EXPECT_TRUE(c.hasMinimum && c.hasMaximum);
    EXPECT_EQ(c.minimum, 4);
    EXPECT_EQ(c.maximum, 4);
    EXPECT_EQ(c.requiredAction, REQUIRED_ACTION_NONE);

    // Without options there is no range; a child naming no source is skipped
    // and does not count as an outside source.
    const CMasterTableEntry d = Entry(table, 3);
    EXPECT_EQ(d.type, PARAMETER_TYPE_INTEGER);
    EXPECT_FALSE(d.hasMinimum || d.hasMaximum);
    EXPECT_EQ(d.categories, static_cast<uint32_t>(CATEGORY_INTERNAL_ONLY));

    const CMasterTableEntry e = Entry(table, 4);
    EXPECT_EQ(e.type, PARAMETER_TYPE_TEXT);
    EXPECT_EQ(e.currentValue, L"d4");
    EXPECT_EQ(table.GetParameterMinFromMasterTable(0), 0);
    EXPECT_EQ(table.GetParameterMinFromMasterTable(4), -1);  // text
    EXPECT_EQ(table.GetParameterMinFromMasterTable(5), -1);  // outside
}

// Each damaged row stops the load with false; the rows before it stay, the
// rows after it are not read.
TEST(MasterTableLoad, DamagedRowStopsTheLoad)
{
    const std::wstring good = Document(3);
    const std::wstring secondRow = RowXml(1, Row());
    struct Case {
        const char* what;
        std::wstring from, to;
        const char* log;  // expected log text, or null
    };
    const Case cases[] = {
        {"nine children", L"<secure>false</secure>", L"", nullptr},
        {"permission digit 7", L"466", L"476", "Default permission level field invalid for attribute P1"},
        {"permission with a sign", L"466", L"-12", "Default permission level field invalid"},
        {"permission with a point", L"466", L"4.6", "Default permission level field invalid"},
        {"permission of two digits", L"466", L"46", "Default permission level field invalid"},
        {"category out of order", L"<deviceSpecific>false</deviceSpecific><extensionSpecific>false</extensionSpecific>",
         L"<extensionSpecific>false</extensionSpecific><deviceSpecific>false</deviceSpecific>",
         "DeserializeParameterCategory: Data category information invalid for attribute P1, aborting!"},
        {"bad precedence", L"<QPR>6</QPR>", L"<QPR>high</QPR>",
         "DeserializeParameterPrecedence: Precedence table information invalid for attribute P1, aborting!"},
        {"children swapped", L"<setToDefaultOnCLEAR>false</setToDefaultOnCLEAR>\r\n<setToDefaultOnRESET>false</setToDefaultOnRESET>",
         L"<setToDefaultOnRESET>false</setToDefaultOnRESET>\r\n<setToDefaultOnCLEAR>false</setToDefaultOnCLEAR>", nullptr},
        {"unknown type", L"<string name", L"<text name", nullptr},
        {"negative number", L"<parameterID>1<", L"<parameterID>-1<", nullptr},
        {"empty number", L"<parameterID>1<", L"<parameterID><", nullptr},
        {"name tag in other case", L"<name>P1</name>", L"<Name>P1</Name>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring damagedRow = Replaced(secondRow, c.from, c.to);
        LogCapture log;
        CMasterTable table;
        EXPECT_FALSE(Load(table, Replaced(good, secondRow, damagedRow), false, 0));
        EXPECT_EQ(table.GetCount(), 1);
        EXPECT_TRUE(log.Contains("ParseParameterSpec: Parameter definition 1"));
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log)) << log.Text();
        }
    }

    // Integer attributes and select options must be numeric.
    const std::wstring integerTypes[] = {IntegerType(L"I", L"a", L"9", L"1"), IntegerType(L"I", L"0", L"", L"1"),
                                         IntegerType(L"I", L"0", L"9", L"one"),
                                         SelectType(L"S", L"1", {L"1", L"two"}),
                                         L"<select name=\"S\" default=\"1\"><choice value=\"1\"/></select>"};
    for (const std::wstring& type : integerTypes) {
        Row row;
        row.type = type;
        CMasterTable table;
        EXPECT_FALSE(Load(table, Document(2, {{1, row}}), false, 0)) << std::string(type.begin(), type.end());
        EXPECT_EQ(table.GetCount(), 1);
    }
}

TEST(MasterTableLoad, TenChildrenAreEnoughAndFewerCategoriesAreAccepted)
{
    const std::wstring row = RowXml(0, Row());
    const std::wstring shortened = Replaced(
        Replaced(row, L"</precedence>\r\n", L"</precedence>\r\n<extra>ignored</extra>\r\n"),
        L"<operatingState>false</operatingState>", L"");
    CMasterTable table;
    EXPECT_TRUE(Load(table, Replaced(Document(1), row, shortened), false, 0));
    EXPECT_EQ(table.GetCount(), 1);
}

// A definition may name what earlier versions stored it under: that name
// finds it, unless another definition is called so now.
TEST(MasterTableLoad, FormerNamesFindTheirParameterAfterTheCurrentNames)
{
    const auto withFormerName = [](int number, const std::wstring& former) {
        return Replaced(RowXml(number, Row()), L"</precedence>\r\n",
                        L"</precedence>\r\n<formerName>" + former + L"</formerName>\r\n");
    };
    CMasterTable table;
    ASSERT_TRUE(Load(table,
                     Replaced(Replaced(Document(3), RowXml(1, Row()), withFormerName(1, L"Earlier")), RowXml(2, Row()),
                              withFormerName(2, L"P0")),
                     false, 0));
    EXPECT_EQ(Entry(table, 1).formerName, L"Earlier");
    EXPECT_EQ(table.GetParameterIndex(L"Earlier"), 1);
    EXPECT_EQ(table.GetParameterIndex(L"P1"), 1);
    EXPECT_EQ(table.GetParameterIndex(L"P0"), 0);
    EXPECT_EQ(table.GetParameterIndex(L"earlier"), -1);
}

TEST(MasterTableLoad, DocumentsWithoutRows)
{
    const std::wstring texts[] = {L"", L"not a document", L"<parameterDefinitions/>",
                                  L"<parameterDefinitions><stringPattern name=\"x\"/></parameterDefinitions>",
                                  L"<parameterDefinitions><parameter>"};
    for (const std::wstring& text : texts) {
        CMasterTable table;
        EXPECT_FALSE(Load(table, text, false, 0)) << std::string(text.begin(), text.end());
        EXPECT_EQ(table.GetCount(), 0);
    }
}

// A merged row of a known name replaces that entry where it stands; a new
// name is appended; without merge the table starts afresh.
TEST(MasterTableLoad, MergeKeepsPositionEqualToNumber)
{
    CMasterTable table;
    ASSERT_TRUE(Load(table, Document(4), false, 0));
    ASSERT_TRUE(table.SetParameterToMasterTable(2, L"live", false, eSCRIPT, false));

    Row redefined;
    redefined.name = L"P2";
    redefined.type = IntegerType(L"S2", L"0", L"5", L"1");
    Row byScriptName;
    byScriptName.name = L"Renamed";
    byScriptName.type = TextType(L"S3", L"r");
    Row added;
    added.name = L"P4";
    std::wstring extension = L"<parameterDefinitions>" + RowXml(2, redefined) + RowXml(3, byScriptName) +
                             RowXml(4, added) + L"</parameterDefinitions>";
    ASSERT_TRUE(Load(table, extension, true, 0));
    ASSERT_EQ(table.GetCount(), 5);
    for (int number = 0; number < 5; ++number)
        EXPECT_EQ(Entry(table, number).number, number);
    EXPECT_EQ(Entry(table, 2).type, PARAMETER_TYPE_INTEGER);
    EXPECT_EQ(Value(table, 2), L"1");  // the new definition starts at its default
    EXPECT_EQ(Entry(table, 3).name, L"Renamed");
    EXPECT_EQ(table.GetParameterIndex(L"P4"), 4);

    ASSERT_TRUE(Load(table, Document(2), false, 0));
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(MasterTableLoad, SignalingAllocationSetsParameterOne)
{
    CMasterTable table;
    ASSERT_TRUE(Load(table, Document(3), false, 2));
    const CMasterTableEntry entry = Entry(table, 1);
    EXPECT_EQ(entry.currentValue, L"2");
    EXPECT_EQ(entry.currentSource, eDEFAULT);
    EXPECT_EQ(entry.currentPrecedence, -1);
    EXPECT_TRUE(entry.differsFromDefault);
    EXPECT_EQ(Value(table, 0), L"d0");

    // A table too short for parameter 1 is left alone.
    CMasterTable shortTable;
    EXPECT_TRUE(Load(shortTable, Document(1), false, 2));
    EXPECT_EQ(shortTable.GetCount(), 1);
    EXPECT_FALSE(Load(shortTable, L"", false, 2));
}

TEST(DataSource, Texts)
{
    const wchar_t* const expected[] = {L"eDEFAULT", L"eCONFIG_XML", L"eUSB_DEVICE", L"eDHCP", L"eLLDP",
                                       L"eSCRIPT", L"eQPR", L"eBACKUP", L"eINTERNAL", L"eINTERNAL_FORCED"};
    for (int source = 0; source < 10; ++source)
        EXPECT_EQ(DataSourceToText(source), expected[source]);
    EXPECT_EQ(DataSourceToText(10), L"UNKNOWN");
    EXPECT_EQ(DataSourceToText(-1), L"UNKNOWN");
}

} // namespace
