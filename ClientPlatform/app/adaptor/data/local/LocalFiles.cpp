#include "adaptor/data/local/LocalFiles.h"

#include "core/base/DateTime.h"
#include "core/base/FileReplace.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "core/data/Serializable.h"
#include "core/xml/MarkupText.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace LocalData {

namespace {

using Utils::Log;

// Element text as written: "<", "&" and the quotes escaped, so a value such as
// "</value>" stays inside its element and reads back unchanged.
Utils::CStringW Escaped(const Utils::CStringW& text)
{
    std::wstring out;
    XML::AppendEscaped(out, text.GetString(), true);
    return Utils::CStringW(out.c_str());
}

} // namespace

Utils::CStringW BuildConfigText(const CConfigData& data)
{
    Utils::CStringW text = Utils::CStringW(L"<ConfigData xmlns=\"") + Utils::kEndpointApiNamespace + L"\">\r\n";
    text += L"<version>" + Escaped(data.version) + L"</version>\r\n";
    for (unsigned i = 0; i < data.parameters.GetCount(); ++i) {
        const CStringParameter& parameter = *data.parameters.GetAt(static_cast<int>(i));
        text += L"<parameter>\r\n<name>" + Escaped(parameter.name) + L"</name>\r\n<value>" +
                Escaped(parameter.value) + L"</value>\r\n</parameter>\r\n";
    }
    text += L"</ConfigData>";
    return text;
}

bool FindElementText(const Utils::CStringW& text, const wchar_t* tag, int& position, Utils::CStringW& value)
{
    const Utils::CStringW open = Utils::CStringW(L"<") + tag;
    const int start = text.Find(open.GetString(), position);
    if (start < 0)
        return false;
    const int close = text.Find(L'>', start + open.GetLength());
    if (close < 0)
        return false;
    if (text.GetAt(close - 1) == L'/') {
        value.Empty();
        position = close + 1;
        return true;
    }
    const Utils::CStringW end = Utils::CStringW(L"</") + tag + L">";
    const int endAt = text.Find(end.GetString(), close + 1);
    if (endAt < 0)
        return false;
    value = Utils::CStringW(XML::Unescape(text.GetString() + close + 1, text.GetString() + endAt).c_str());
    position = endAt + end.GetLength();
    return true;
}

bool ReadConfigText(const Utils::CStringW& text, CConfigData& data)
{
    int position = 0;
    FindElementText(text, L"version", position, data.version);
    if (!data.version.IsEmpty()) {
        for (;;) {
            const int at = text.Find(L"<parameter>", position);
            if (at < 0)
                break;
            position = at;
            CStringParameter parameter;
            if (!FindElementText(text, L"name", position, parameter.name) ||
                !FindElementText(text, L"value", position, parameter.value))
                break;
            data.parameters.Add(parameter);
        }
    }
    if (data.version.IsEmpty()) {
        data.parameters.DeleteAll();
        return false;
    }
    return true;
}

bool ReadTextFile(const Utils::CStringW& path, Utils::CStringW& text)
{
    FILE* file = std::fopen(Utils::ToNativePath(path).GetString(), "rb");
    if (!file)
        return false;
    std::string bytes;
    char buffer[8192];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    std::wstring wide;
    Utils::DecodeUtf8Text(bytes.data(), bytes.size(), wide);
    text = wide.c_str();
    return true;
}

bool FileExists(const Utils::CStringW& path)
{
    struct stat info;
    return stat(Utils::ToNativePath(path).GetString(), &info) == 0;
}

bool WriteTextFile(const Utils::CStringW& path, const Utils::CStringW& text, int logCategory)
{
    const Utils::CStringA bytes = Utils::WideToUtf8(text);
    Utils::CStringW failure;
    if (Utils::ReplaceFileContent(path, bytes.GetString(), static_cast<size_t>(bytes.GetLength()), failure))
        return true;
    Log()->LogError(logCategory, L"Could not write %ls: %ls\n", path.GetString(), failure.GetString());
    return false;
}

bool WriteConfigData(const CConfigData& data, const Utils::CStringW& path, int logCategory)
{
    const Utils::CStringW text = BuildConfigText(data);
    Utils::CStringW old;
    if (ReadTextFile(path, old) && old == text)
        return true;
    return WriteTextFile(path, text, logCategory);
}

bool ReadConfigFile(CConfigData& data, const Utils::CStringW& path)
{
    Utils::CStringW text;
    if (!ReadTextFile(path, text))
        return false;
    return ReadConfigText(text, data);
}

void SetAsideDamagedFile(const Utils::CStringW& path, int logCategory)
{
    // An empty file holds nothing worth keeping.
    struct stat info;
    if (stat(Utils::ToNativePath(path).GetString(), &info) == 0 && info.st_size == 0) {
        std::remove(Utils::ToNativePath(path).GetString());
        return;
    }
    const Utils::CStringW stamp = path + L".damaged-" + Utils::CDateTime::CurrentTime().FormatUtc(L"%Y%m%dT%H%M%SZ");
    // A name of its own, so that an earlier damaged copy is never overwritten.
    Utils::CStringW aside = stamp;
    for (int n = 1; FileExists(aside) && n < 1000; ++n)
        aside = stamp + L"-" + Utils::CStringW(std::to_wstring(n).c_str());
    if (std::rename(Utils::ToNativePath(path).GetString(), Utils::ToNativePath(aside).GetString()) == 0) {
        Log()->LogWarning(logCategory, L"Damaged file %ls set aside as %ls\n", path.GetString(), aside.GetString());
        return;
    }
    const int error = errno;
    Log()->LogError(logCategory, L"Damaged file %ls could not be set aside: %ls\n", path.GetString(),
                    Utils::FormatSystemErrorText(error).GetString());
}

} // namespace LocalData
