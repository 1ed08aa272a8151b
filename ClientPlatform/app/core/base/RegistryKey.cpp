#include "core/base/RegistryKey.h"

#include "core/base/HexDigit.h"
#include "core/base/File.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <string>

using Utils::CFile;
using Utils::CLogger;
using Utils::CStringW;

namespace {

struct RegistryValue {
    uint32_t type = 0;
    uint32_t dword = 0;
    CStringW text;
};


// 1 to 8 hexadecimal digits and nothing else.
bool ParseHex32(const CStringW& digits, uint32_t& value)
{
    int length = digits.GetLength();
    if (length < 1 || length > 8)
        return false;
    value = 0;
    for (int i = 0; i < length; ++i) {
        int digit = Utils::HexDigitValue(digits.GetAt(i));
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// A key path in the form keys are compared in: lower case, no trailing "\".
CStringW KeyForm(const CStringW& path)
{
    CStringW key(path);
    key.Trim();
    while (key.GetLength() > 0 && key.GetAt(key.GetLength() - 1) == L'\\')
        key.RemoveRight(1);
    return key.MakeLower();
}

CStringW Lower(const CStringW& text)
{
    CStringW lower(text);
    return lower.MakeLower();
}

// A quoted text starting at index at, with "\\" and "\"" escapes; at moves
// past the closing quote.
bool ReadQuoted(const CStringW& line, int& at, CStringW& text)
{
    if (line.GetAt(at) != L'"')
        return false;
    text.Empty();
    for (++at; at < line.GetLength(); ++at) {
        wchar_t ch = line.GetAt(at);
        if (ch == L'"') {
            ++at;
            return true;
        }
        if (ch == L'\\') {
            ch = line.GetAt(++at);
            if (ch != L'\\' && ch != L'"')
                return false;
        }
        text += ch;
    }
    return false;
}

// The value after "=": a quoted text, dword:XXXXXXXX, hex:.. or hex(n):..
bool ParseData(const CStringW& data, RegistryValue& value)
{
    if (data.GetAt(0) == L'"') {
        int at = 0;
        value.type = REG_SZ;
        return ReadQuoted(data, at, value.text) && at == data.GetLength();
    }
    CStringW lower = Lower(data);
    if (lower.StartsWith(L"dword:")) {
        value.type = REG_DWORD;
        return ParseHex32(lower.Mid(6), value.dword);
    }
    int colon = lower.Find(L':');
    CStringW kind = lower.Left(colon);
    if (kind == L"hex")
        value.type = REG_BINARY;
    else if (!(kind.StartsWith(L"hex(") && kind.GetAt(kind.GetLength() - 1) == L')' &&
               ParseHex32(kind.Mid(4, kind.GetLength() - 5), value.type)))
        return false;
    // The bytes themselves are not needed: only their form is checked.
    CStringW bytes = lower.Mid(colon + 1);
    for (int i = 0; i < bytes.GetLength(); ++i) {
        wchar_t ch = bytes.GetAt(i);
        if (Utils::HexDigitValue(ch) < 0 && ch != L',' && ch != L' ')
            return false;
    }
    return true;
}

// "Name"=data or Name=data.
bool ParseValueLine(const CStringW& line, CStringW& name, RegistryValue& value)
{
    int at = 0;
    if (line.GetAt(0) == L'"') {
        if (!ReadQuoted(line, at, name))
            return false;
        while (line.GetAt(at) == L' ' || line.GetAt(at) == L'\t')
            ++at;
        if (line.GetAt(at) != L'=')
            return false;
    } else {
        at = line.Find(L'=');
        if (at <= 0)
            return false;
        name = line.Left(at);
        name.Trim();
    }
    CStringW data = line.Mid(at + 1);
    data.Trim();
    return ParseData(data, value);
}

// The hive file's text: UTF-8 with or without a byte-order mark, or UTF-16
// in either byte order with its byte-order mark. False when the file cannot
// be read.
bool ReadHiveText(const CStringW& file, CStringW& text)
{
    CFile hive;
    if (hive.Open(file, CFile::MODE_READ) != 0)
        return false;
    std::string bytes;
    char buffer[8192];
    int count;
    while ((count = hive.Read(buffer, static_cast<int>(sizeof buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(count));
    hive.Close();
    if (count < 0) {
        CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE, L"Registry file '%ls' cannot be read.\n",
                                         file.GetString());
        return false;
    }

    const bool littleEndian = bytes.compare(0, 2, "\xFF\xFE") == 0;
    if (littleEndian || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        if (bytes.size() % 2 != 0)
            CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE,
                                             L"Registry file '%ls': UTF-16 text with an odd last byte, left out.\n",
                                             file.GetString());
        text = Utils::Utf16BytesToWide(reinterpret_cast<const unsigned char*>(bytes.data()) + 2, bytes.size() - 2,
                                       !littleEndian);
        return true;
    }
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    text = Utils::MultiByteToWideString(bytes.data() + start, static_cast<int>(bytes.size() - start));
    return true;
}

// Looks the value up in the hive's file, reading the file afresh.
bool Query(eRegistryRoot root, const CStringW& path, const CStringW& name, RegistryValue& found)
{
    CStringW file = CRegistryKey::GetHiveFile(root);
    if (!CFile::Exists(file))
        return false;
    CStringW content;
    if (!ReadHiveText(file, content))
        return false;

    CStringW key = KeyForm(path);
    CStringW wanted = Lower(name);
    CStringW section;
    bool inSection = false;
    bool seen = false;
    int number = 0;
    int firstBad = 0;
    int badCount = 0;
    for (int start = 0; start <= content.GetLength(); ++number) {
        int end = content.Find(L'\n', start);
        if (end < 0)
            end = content.GetLength();
        CStringW line = content.Mid(start, end - start);
        start = end + 1;
        line.Trim();
        if (line.IsEmpty() || line.GetAt(0) == L';' || line.GetAt(0) == L'#')
            continue;
        CStringW valueName;
        RegistryValue value;
        bool good;
        if (line.GetAt(0) == L'[') {
            good = line.GetAt(line.GetLength() - 1) == L']';
            section = KeyForm(line.Mid(1, line.GetLength() - 2));
            inSection = good && section == key;
        } else {
            good = !section.IsEmpty() && ParseValueLine(line, valueName, value);
            // A later line of the same value overrides an earlier one.
            if (good && inSection && Lower(valueName) == wanted) {
                found = value;
                seen = true;
            }
        }
        if (!good && badCount++ == 0)
            firstBad = number + 1;
    }
    if (badCount > 0)
        CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE,
                                         L"Registry file '%ls': %d malformed line(s) skipped, the first is line %d.\n",
                                         file.GetString(), badCount, firstBad);
    return seen;
}

} // namespace

bool CRegistryKey::ReadBool(const CStringW& path, const CStringW& name, bool defaultValue) const
{
    RegistryValue value;
    if (!Query(m_root, path, name, value))
        return defaultValue;
    if (value.type != REG_DWORD) {
        CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE,
                                         L"Invalid data type '%x' for value '%s' in registry '%s'\n",
                                         value.type, name.GetString(), path.GetString());
        return defaultValue;
    }
    return value.dword != 0;
}

CStringW CRegistryKey::ReadString(const CStringW& path, const CStringW& name, const CStringW& defaultValue) const
{
    RegistryValue value;
    if (!Query(m_root, path, name, value))
        return defaultValue;
    if (value.type != REG_SZ) {
        CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE, L"Invalid type (%x). Expecting String for key '%s'\n",
                                         value.type, path.GetString());
        return defaultValue;
    }
    return value.text;
}

uint32_t CRegistryKey::ReadDword(eRegistryRoot root, const CStringW& path, const CStringW& name,
                                 uint32_t defaultValue)
{
    RegistryValue value;
    if (!Query(root, path, name, value))
        return defaultValue;
    if (value.type != REG_DWORD) {
        CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE,
                                         L"Invalid data type '%x' for value '%s' in registry '%s'",
                                         value.type, name.GetString(), path.GetString());
        return defaultValue;
    }
    return value.dword;
}

CStringW CRegistryKey::GetHiveFile(eRegistryRoot root)
{
    return Utils::GetConfigRoot() +
           (root == HKEY_LOCAL_MACHINE ? L"/HKEY_LOCAL_MACHINE.ini" : L"/HKEY_CURRENT_USER.ini");
}
