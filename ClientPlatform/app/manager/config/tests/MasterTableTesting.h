#pragma once
// Builds small parameter specification documents for the master table tests.
#include "manager/config/MasterTable.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace MasterTableTesting {

// The type element of a row.
inline std::wstring IntegerType(const std::wstring& script, const std::wstring& min, const std::wstring& max,
                                const std::wstring& def)
{
    return L"<integer name=\"" + script + L"\" min=\"" + min + L"\" max=\"" + max + L"\" default=\"" + def + L"\"/>";
}
inline std::wstring TextType(const std::wstring& script, const std::wstring& def)
{
    return L"<string name=\"" + script + L"\" pattern=\"\" maxLength=\"255\" default=\"" + def + L"\"/>";
}
inline std::wstring SelectType(const std::wstring& script, const std::wstring& def,
                               const std::vector<std::wstring>& options)
{
    std::wstring xml = L"<select name=\"" + script + L"\" default=\"" + def + L"\">";
    for (const std::wstring& option : options)
        xml += L"<option value=\"" + option + L"\">o</option>";
    return xml + L"</select>";
}

// "precedence" children as (element, text) pairs.
using Cells = std::vector<std::pair<std::wstring, std::wstring>>;

// default 0, configXML 2, DHCP 3, settingsFile 5, QPR 6, internalSWproc 7.
inline Cells DefaultCells()
{
    return {{L"default", L"0"}, {L"configXML", L"2"}, {L"DHCP", L"3"}, {L"settingsFile", L"5"},
            {L"QPR", L"6"},     {L"internalSWproc", L"7"}};
}

struct Row {
    std::wstring name;  // "P<number>" when empty
    std::wstring type;  // a text parameter with script name "S<number>" when empty
    std::wstring permission = L"466";
    std::wstring action = L"none";
    bool resetOnClear = false;
    bool resetOnReset = false;
    bool secure = false;
    std::vector<std::wstring> trueCategories;
    Cells cells = DefaultCells();
};

inline const wchar_t* Bool(bool value) { return value ? L"true" : L"false"; }

inline std::wstring RowXml(int number, const Row& row)
{
    static const wchar_t* const kCategories[] = {L"deviceSpecific", L"extensionSpecific", L"usageRestriction",
                                                 L"userPreference", L"account", L"system",
                                                 L"systemValueControl", L"operatingState"};
    const std::wstring n = std::to_wstring(number);
    std::wstring xml = L"<parameter>\r\n<name>" + (row.name.empty() ? L"P" + n : row.name) + L"</name>\r\n";
    xml += L"<parameterID>" + n + L"</parameterID>\r\n";
    xml += (row.type.empty() ? TextType(L"S" + n, L"d" + n) : row.type) + L"\r\n";
    xml += L"<defaultPermissionLevel>" + row.permission + L"</defaultPermissionLevel>\r\n";
    xml += L"<actionRequiredOnChange>" + row.action + L"</actionRequiredOnChange>\r\n";
    xml += std::wstring(L"<setToDefaultOnCLEAR>") + Bool(row.resetOnClear) + L"</setToDefaultOnCLEAR>\r\n";
    xml += std::wstring(L"<setToDefaultOnRESET>") + Bool(row.resetOnReset) + L"</setToDefaultOnRESET>\r\n";
    xml += L"<dataCategory>";
    for (const wchar_t* category : kCategories) {
        bool on = false;
        for (const std::wstring& name : row.trueCategories)
            on = on || name == category;
        xml += std::wstring(L"<") + category + L">" + Bool(on) + L"</" + category + L">";
    }
    xml += L"</dataCategory>\r\n";
    xml += std::wstring(L"<secure>") + Bool(row.secure) + L"</secure>\r\n<precedence>";
    for (const auto& cell : row.cells)
        xml += L"<" + cell.first + L">" + cell.second + L"</" + cell.first + L">";
    return xml + L"</precedence>\r\n</parameter>\r\n";
}

// A document of rows 0 to count - 1: the given rows where listed, filler rows
// elsewhere. It opens as the embedded document does, with a document type
// declaration and a string pattern that the table skips.
inline std::wstring Document(int count, const std::map<int, Row>& rows = {})
{
    std::wstring xml =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        L"<!DOCTYPE parameterDefinitions [ <!ENTITY D \"[0-9]\"> <!ENTITY empty \"\"> ]>\r\n"
        L"<parameterDefinitions xsi:noNamespaceSchemaLocation=\"./ConfigParameterSpec.xsd\" "
        L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xh=\"http://www.w3.org/1999/xhtml\">\r\n"
        L"<stringPattern name=\"NumericString\"><pattern>&D;+</pattern>"
        L"<documentation>Digits <xh:b>only</xh:b>.</documentation></stringPattern>\r\n";
    for (int number = 0; number < count; ++number) {
        auto found = rows.find(number);
        xml += RowXml(number, found == rows.end() ? Row() : found->second);
    }
    return xml + L"</parameterDefinitions>\r\n";
}

inline bool Load(Config::CMasterTable& table, const std::wstring& text, bool merge, int32_t signalingAllocation)
{
    return table.Load(Utils::CStringW(text.c_str()), merge, signalingAllocation);
}

inline Config::CMasterTableEntry Entry(Config::CMasterTable& table, int number)
{
    Config::CMasterTableEntry entry;
    table.GetParameterFromMasterTable(number, entry);
    return entry;
}

inline std::wstring Value(Config::CMasterTable& table, int number, bool preferSaved = false)
{
    Utils::CStringW value;
    table.GetParameterValueFromMasterTable(number, value, preferSaved);
    return value.GetString();
}

inline Utils::CArray<int32_t> Numbers(std::initializer_list<int32_t> values)
{
    Utils::CArray<int32_t> list;
    for (int32_t value : values)
        list.Add(value);
    return list;
}

inline std::vector<int32_t> ToVector(const Utils::CArray<int32_t>& list)
{
    std::vector<int32_t> values;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        values.push_back(*list.GetAt(static_cast<int>(i)));
    return values;
}

// True when a captured line holds both the level tag and the text.
inline bool LoggedAt(const std::string& captured, const std::string& level, const std::string& text)
{
    size_t start = 0;
    while (start < captured.size()) {
        size_t end = captured.find('\n', start);
        if (end == std::string::npos)
            end = captured.size();
        const std::string line = captured.substr(start, end - start);
        if (line.find(" " + level + " ") != std::string::npos && line.find(text) != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace MasterTableTesting
