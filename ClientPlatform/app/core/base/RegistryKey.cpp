#include "core/base/RegistryKey.h"

#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/FileReplace.h"
#include "core/base/HexDigit.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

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

// A quoted text with "\\" and "\"" escaped.
CStringW Quoted(const CStringW& text)
{
    CStringW quoted(L"\"");
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t ch = text.GetAt(i);
        if (ch == L'\\' || ch == L'"')
            quoted += L'\\';
        quoted += ch;
    }
    return quoted + L"\"";
}

bool HasLineBreak(const CStringW& text)
{
    return text.Find(L'\n') >= 0 || text.Find(L'\r') >= 0;
}

// Sets the value line (or, when empty, only makes sure the key exists) in
// the hive's file: the last section of the key gets it, in place of a value
// of the same name or after its last line; a missing key is appended.
int WriteHive(eRegistryRoot root, const CStringW& path, const CStringW& name, const CStringW& valueLine)
{
    static std::mutex writeLock;
    std::lock_guard<std::mutex> guard(writeLock);

    const CStringW file = CRegistryKey::GetHiveFile(root);
    CStringW content;
    if (CFile::Exists(file) && !ReadHiveText(file, content))
        return EIO;

    std::vector<CStringW> lines;
    for (int start = 0; start < content.GetLength();) {
        int end = content.Find(L'\n', start);
        if (end < 0)
            end = content.GetLength();
        CStringW line = content.Mid(start, end - start);
        if (line.GetLength() > 0 && line.GetAt(line.GetLength() - 1) == L'\r')
            line.RemoveRight(1);
        lines.push_back(line);
        start = end + 1;
    }

    const CStringW key = KeyForm(path);
    const CStringW wanted = Lower(name);
    int section = -1;    // header line of the key's last section
    int sectionEnd = -1; // one past its last value line
    int existing = -1;   // its line of the value
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        CStringW line(lines[i]);
        line.Trim();
        if (line.IsEmpty() || line.GetAt(0) == L';' || line.GetAt(0) == L'#')
            continue;
        if (line.GetAt(0) == L'[') {
            if (section >= 0 && sectionEnd < 0)
                sectionEnd = i;
            if (line.GetAt(line.GetLength() - 1) == L']' && KeyForm(line.Mid(1, line.GetLength() - 2)) == key) {
                section = i;
                sectionEnd = -1;
                existing = -1;
            }
            continue;
        }
        CStringW valueName;
        RegistryValue value;
        if (section >= 0 && sectionEnd < 0 && !valueLine.IsEmpty() && ParseValueLine(line, valueName, value) &&
            Lower(valueName) == wanted)
            existing = i;
    }
    if (section >= 0 && sectionEnd < 0)
        sectionEnd = static_cast<int>(lines.size());

    if (section < 0) {
        if (!lines.empty() && !lines.back().IsEmpty())
            lines.emplace_back();
        lines.push_back(L"[" + path + L"]");
        if (!valueLine.IsEmpty())
            lines.push_back(valueLine);
    } else if (valueLine.IsEmpty()) {
        return 0;
    } else if (existing >= 0) {
        lines[existing] = valueLine;
    } else {
        // After the section's last non-empty line, so blank separators stay.
        int at = sectionEnd;
        while (at > section + 1 && lines[at - 1].IsEmpty())
            --at;
        lines.insert(lines.begin() + at, valueLine);
    }

    CStringW text;
    for (const CStringW& line : lines)
        text += line + L"\n";
    const Utils::CStringA bytes = Utils::WideToUtf8(text);
    CStringW folder = Utils::GetConfigRoot();
    if (!Utils::PathExists(folder) && !Utils::CDir::CreateDirectoryTree(folder))
        return errno ? errno : EIO;
    CStringW failure;
    if (!Utils::ReplaceFileContent(file, bytes.GetString(), static_cast<size_t>(bytes.GetLength()), failure)) {
        const int error = errno ? errno : EIO;
        CLogger::GetInstance()->LogError(Utils::LOG_CAT_CORE, L"Registry file '%ls' cannot be written: %ls\n",
                                         file.GetString(), failure.GetString());
        return error;
    }
    return 0;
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

int CRegistryKey::CreateKey(const CStringW& path) const
{
    if (HasLineBreak(path))
        return EINVAL;
    return WriteHive(m_root, path, CStringW(), CStringW());
}

int CRegistryKey::SetString(const CStringW& path, const CStringW& name, const CStringW& text) const
{
    if (HasLineBreak(path) || HasLineBreak(name) || HasLineBreak(text) || name.IsEmpty())
        return EINVAL;
    return WriteHive(m_root, path, name, Quoted(name) + L"=" + Quoted(text));
}

int CRegistryKey::SetDword(const CStringW& path, const CStringW& name, uint32_t value) const
{
    if (HasLineBreak(path) || HasLineBreak(name) || name.IsEmpty())
        return EINVAL;
    CStringW data;
    data.Format(L"dword:%08x", value);
    return WriteHive(m_root, path, name, Quoted(name) + L"=" + data);
}
