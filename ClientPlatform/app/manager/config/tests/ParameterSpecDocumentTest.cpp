#include "manager/config/ParameterSpecDocument.h"

#include "core/params/ParameterNumbers.h"
#include "testing/TestText.h"
#include "core/xml/Markup.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

using XML::CMarkup;

namespace {

using TestText::Str;

const wchar_t* const kPatternNames[] = {
    L"Generic", L"NumericString", L"DialString", L"DirName", L"FileName", L"FilePath", L"DirPath",
    L"HttpDirUri", L"HttpFileUri", L"AbsoluteOrRelativeFileUri", L"IPv4Address", L"DNSName",
    L"IPv4AddressOrName", L"AddressPort", L"AddressPortTransport", L"SipUri", L"RegPolicyString",
    L"FailBackPolicyString", L"LogCategoryString", L"LabelUriString", L"Label", L"DstSwitchString",
    L"EapTypeString", L"DateFormatString", L"CountryNameString", L"GmtOffsetString", L"LocalCallPrefix"};

const wchar_t* const kParameterChildren[] = {
    L"name", L"parameterID", nullptr /* the type element */, L"defaultPermissionLevel",
    L"actionRequiredOnChange", L"setToDefaultOnCLEAR", L"setToDefaultOnRESET", L"dataCategory", L"secure",
    L"precedence"};

// Category elements with the table's letter for each.
const struct {
    const wchar_t* tag;
    wchar_t letter;
} kCategories[] = {{L"deviceSpecific", L'd'}, {L"extensionSpecific", L'e'}, {L"usageRestriction", L'r'},
                   {L"userPreference", L'p'}, {L"account", L'a'},           {L"system", L's'},
                   {L"systemValueControl", L'v'}, {L"operatingState", L'o'}};

const struct {
    const wchar_t* tag;
    wchar_t letter;
} kSources[] = {{L"default", L'D'}, {L"configXML", L'X'},    {L"USB", L'U'},
                {L"DHCP", L'H'},    {L"LLDP", L'L'},         {L"settingsFile", L'S'},
                {L"QPR", L'Q'},     {L"backupServer", L'B'}, {L"internalSWproc", L'I'}};

// One parameter element read back in the table's notation: the type element's
// attributes as "key=value" items in the order of the keys in TypeAttributes,
// categories and precedence as in the table's columns.
struct Row {
    std::wstring name;
    std::wstring id;
    std::wstring type;
    std::wstring script;
    std::wstring attributes;
    std::wstring options;
    std::wstring permission;
    std::wstring action;
    std::wstring clear;
    std::wstring reset;
    std::wstring categories;
    std::wstring secure;
    std::wstring precedence;
};

struct Document {
    std::vector<std::wstring> patternNames;
    int documented = 0;
    std::vector<Row> rows;
    std::vector<std::wstring> problems;  // structure errors, by row
};

std::wstring TypeAttributes(const CMarkup& xml)
{
    std::wstring out;
    for (const wchar_t* key : {L"name", L"min", L"max", L"pattern", L"maxLength", L"maxListLength", L"default"}) {
        // Only the attributes the type carries are listed (an empty default
        // is listed too).
        bool listed = std::wstring(key) == L"name" || std::wstring(key) == L"default";
        std::wstring value = Str(xml.GetElemAttrib(key));
        if (!listed && value.empty())
            continue;
        out += std::wstring(out.empty() ? L"" : L" ") + key + L"=" + value;
    }
    return out;
}

Row ReadRow(CMarkup& xml, std::vector<std::wstring>& problems)
{
    Row row;
    xml.IntoElem();
    int position = 0;
    while (xml.FindElem()) {
        std::wstring tag = Str(xml.GetTagName());
        if (position >= 10) {
            problems.push_back(L"more than ten children");
            break;
        }
        const wchar_t* expected = kParameterChildren[position];
        if (expected && tag != expected)
            problems.push_back(L"child " + std::to_wstring(position) + L" is " + tag);
        switch (position) {
        case 0: row.name = Str(xml.GetElemData()); break;
        case 1: row.id = Str(xml.GetElemData()); break;
        case 2:
            row.type = tag;
            row.script = Str(xml.GetElemAttrib(L"name"));
            row.attributes = TypeAttributes(xml);
            xml.IntoElem();
            while (xml.FindElem(L"option"))
                row.options += (row.options.empty() ? L"" : L",") + Str(xml.GetElemAttrib(L"value"));
            xml.OutOfElem();
            break;
        case 3: row.permission = Str(xml.GetElemData()); break;
        case 4: row.action = Str(xml.GetElemData()); break;
        case 5: row.clear = Str(xml.GetElemData()); break;
        case 6: row.reset = Str(xml.GetElemData()); break;
        case 7: {
            xml.IntoElem();
            for (const auto& category : kCategories) {
                if (!xml.FindElem() || Str(xml.GetTagName()) != category.tag) {
                    problems.push_back(std::wstring(L"category element out of order before ") + category.tag);
                    break;
                }
                if (xml.GetDataBool())
                    row.categories += (row.categories.empty() ? L"" : L",") + std::wstring(1, category.letter);
            }
            if (xml.FindElem())
                problems.push_back(L"more than eight category elements");
            xml.OutOfElem();
            break;
        }
        case 8: row.secure = Str(xml.GetElemData()); break;
        case 9: {
            xml.IntoElem();
            while (xml.FindElem()) {
                std::wstring source = Str(xml.GetTagName());
                wchar_t letter = L'?';
                for (const auto& s : kSources) {
                    if (source == s.tag)
                        letter = s.letter;
                }
                std::wstring value = Str(xml.GetElemData());
                row.precedence += std::wstring(row.precedence.empty() ? L"" : L" ") + letter +
                                  (value.empty() ? L"-" : value);
            }
            xml.OutOfElem();
            break;
        }
        }
        ++position;
    }
    if (position < 10)
        problems.push_back(L"only " + std::to_wstring(position) + L" children");
    xml.OutOfElem();
    return row;
}

Document Load()
{
    Document doc;
    CMarkup xml;
    std::string text(Config::ParameterSpecDocument());
    if (!xml.SetDoc(text.c_str()) || !xml.FindElem(L"parameterDefinitions"))
        return doc;
    xml.IntoElem();
    while (xml.FindElem()) {
        std::wstring tag = Str(xml.GetTagName());
        if (tag == L"stringPattern") {
            doc.patternNames.push_back(Str(xml.GetElemAttrib(L"name")));
            xml.IntoElem();
            if (xml.FindElem(L"documentation"))
                ++doc.documented;
            xml.OutOfElem();
        } else if (tag == L"parameter") {
            std::vector<std::wstring> problems;
            doc.rows.push_back(ReadRow(xml, problems));
            for (const auto& p : problems)
                doc.problems.push_back(L"row " + std::to_wstring(doc.rows.size() - 1) + L": " + p);
        }
    }
    return doc;
}

// The document is read once for all tests.
const Document& Read()
{
    static const Document doc = Load();
    return doc;
}

void ExpectRow(const Row& expected, const Row& actual)
{
    EXPECT_EQ(expected.name, actual.name);
    EXPECT_EQ(expected.script, actual.script);
    EXPECT_EQ(expected.id, actual.id);
    EXPECT_EQ(expected.type, actual.type);
    EXPECT_EQ(expected.attributes, actual.attributes);
    EXPECT_EQ(expected.options, actual.options);
    EXPECT_EQ(expected.permission, actual.permission);
    EXPECT_EQ(expected.action, actual.action);
    EXPECT_EQ(expected.clear, actual.clear);
    EXPECT_EQ(expected.reset, actual.reset);
    EXPECT_EQ(expected.categories, actual.categories);
    EXPECT_EQ(expected.secure, actual.secure);
    EXPECT_EQ(expected.precedence, actual.precedence);
}

TEST(ParameterSpecDocumentTest, IsWellFormedAndEndsWithANewline)
{
    std::string_view text = Config::ParameterSpecDocument();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ('\n', text.back());
    EXPECT_EQ(0u, text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE parameterDefinitions [", 0));
    EXPECT_EQ(std::string_view::npos, text.find('\0'));
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(std::string(text).c_str())) << Str(xml.GetError());
    ASSERT_TRUE(xml.FindElem(L"parameterDefinitions"));
    EXPECT_EQ(L"./ConfigParameterSpec.xsd", Str(xml.GetElemAttrib(L"xsi:noNamespaceSchemaLocation")));
    EXPECT_EQ(L"http://www.w3.org/1999/xhtml", Str(xml.GetElemAttrib(L"xmlns:xh")));
}

TEST(ParameterSpecDocumentTest, PatternsInTheirOrderAllButOneDocumented)
{
    const Document& doc = Read();
    ASSERT_EQ(std::size(kPatternNames), doc.patternNames.size());
    for (size_t i = 0; i < doc.patternNames.size(); ++i)
        EXPECT_EQ(kPatternNames[i], doc.patternNames[i]) << i;
    EXPECT_EQ(26, doc.documented);
}

TEST(ParameterSpecDocumentTest, EveryRowHasTenChildrenAndItsPositionAsNumber)
{
    const Document& doc = Read();
    ASSERT_FALSE(doc.rows.empty());
    for (const auto& problem : doc.problems)
        ADD_FAILURE() << std::string(problem.begin(), problem.end());
    for (size_t i = 0; i < doc.rows.size(); ++i)
        ASSERT_EQ(std::to_wstring(i), doc.rows[i].id) << "row at position " << i;
}

TEST(ParameterSpecDocumentTest, RowsCopiedFromTheCatalogue)
{
    const Row expected[] = {
        {L"GroupAllocation", L"0", L"integer", L"GROUP", L"name=GROUP min=0 max=999 default=0", L"", L"466", L"reboot",
         L"true", L"true", L"v", L"false", L"D0 X5"},
        {L"SignalProtocol", L"2", L"integer", L"SIG_IN_USE", L"name=SIG_IN_USE min=0 max=1 default=0", L"", L"466", L"logoff",
         L"true", L"true", L"s", L"false", L"D0 X5 S2 I9"},
        {L"SettingsFileSecureDownloadRequired", L"3", L"select", L"AUTH", L"name=AUTH default=0", L"0,1", L"000",
         L"none", L"true", L"false", L"s", L"false", L"D0 S9"},
        {L"OwnIPAddress", L"176", L"string", L"IPADD", L"name=IPADD pattern=IPv4Address maxLength=255 default=0.0.0.0",
         L"", L"466", L"reboot", L"true", L"true", L"d,s", L"false", L"D0 X5 H5"},
        {L"SipControllerList", L"257", L"stringList", L"SIP_CONTROLLER_LIST",
         L"name=SIP_CONTROLLER_LIST pattern=AddressPortTransport maxLength=255 maxListLength=255 default=", L"",
         L"444", L"takeEffect", L"true", L"true", L"s", L"false", L"D0 X6 H3 L1 S4 Q5 I9"},
    };
    const Document& doc = Read();
    for (const Row& row : expected) {
        size_t number = std::stoul(row.id);
        SCOPED_TRACE(number);
        ASSERT_LT(number, doc.rows.size());
        ExpectRow(row, doc.rows[number]);
    }
}

// The rows per type and per required action are fixed numbers; a row edited
// by hand must not move them.
TEST(ParameterSpecDocumentTest, TypeAndActionTotals)
{
    std::map<std::wstring, int> types;
    std::map<std::wstring, int> actions;
    for (const Row& row : Read().rows) {
        ++types[row.type];
        ++actions[row.action];
    }
    EXPECT_EQ((std::map<std::wstring, int>{{L"integer", 376}, {L"select", 95}, {L"string", 225}, {L"stringList", 24}}),
              types);
    EXPECT_EQ((std::map<std::wstring, int>{{L"none", 360}, {L"takeEffect", 303}, {L"logoff", 40}, {L"reboot", 17}}),
              actions);
}

TEST(ParameterSpecDocumentTest, ScriptNamesKeepTheirTrailingBlanks)
{
    const struct {
        size_t number;
        const wchar_t* script;
    } cases[] = {{Config::Param::PersonalRingToneWave, L"PERSONALWAV "},
                 {Config::Param::AudioAlertMode, L"AUDASYS "},
                 {Config::Param::SipProxyServerList, L"SIPPROXYSRVR  "}};
    const Document& doc = Read();
    for (const auto& c : cases) {
        ASSERT_LT(c.number, doc.rows.size());
        EXPECT_EQ(c.script, doc.rows[c.number].script) << c.number;
    }
}

TEST(ParameterSpecDocumentTest, HoldsAllParametersWithTheSharedScriptName)
{
    const Document& doc = Read();
    ASSERT_EQ(static_cast<size_t>(Config::kParameterCount), doc.rows.size());
    EXPECT_EQ(L"VideoH264Payload", doc.rows[Config::Param::VideoH264Payload].name);
    EXPECT_EQ(L"H264DynamicPayload", doc.rows[Config::Param::H264DynamicPayload].name);
    EXPECT_EQ(L"VIDEO_H264_PAYLOAD", doc.rows[Config::Param::VideoH264Payload].script);
    EXPECT_EQ(L"VIDEO_H264_PAYLOAD", doc.rows[Config::Param::H264DynamicPayload].script);
}

}  // namespace
