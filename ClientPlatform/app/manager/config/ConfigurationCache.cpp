#include "manager/config/ConfigurationCache.h"

#include "core/base/FileReplace.h"
#include "core/base/LogCategories.h"

#include "core/base/DateTime.h"
#include "core/base/File.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "core/data/Serializable.h"
#include "core/xml/MarkupText.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace Config {

namespace {

using Utils::CStringW;

const wchar_t* const kCacheFileName = L"configcache.xml";
const wchar_t* const kSourceStart = L"<source>";
const wchar_t* const kDataStart = L"<data>";
const wchar_t* const kDataEnd = L"</data>";
const wchar_t* const kParameterStart = L"<parameter>";

using Utils::Log;

void AppendEscaped(std::wstring& out, const CStringW& text)
{
    // Attribute escaping covers both quotes as well as "<", ">" and "&".
    XML::AppendEscaped(out, text.GetString(), true);
}

// Finds the start tag (or empty-element tag) of the element at or after the
// position and before the limit: "<" + tag followed by ">", "/" or white
// space, so that "name" does not stop at a longer tag that begins with it.
int FindStartTag(const CStringW& text, const CStringW& open, int position, int limit)
{
    for (int at = text.Find(open, position); at >= 0 && at < limit; at = text.Find(open, at + 1)) {
        const wchar_t next = text.GetAt(at + open.GetLength());
        if (next == L'>' || next == L'/' || XML::IsMarkupSpace(next))
            return at;
    }
    return -1;
}

// Reads the content of the element with the tag at or after the position; the
// element must end before the limit. An empty-element tag gives the empty
// text and leaves the position; otherwise the position moves past the end
// tag. The content is unescaped, not trimmed. False when the element is
// missing or not closed before the limit.
bool ReadTagValue(const CStringW& text, const wchar_t* tag, CStringW& value, int& position, int limit)
{
    const CStringW name(tag);
    const int open = FindStartTag(text, L"<" + name, position, limit);
    if (open < 0)
        return false;
    const int close = text.Find(L'>', open);
    if (close < 0 || close >= limit)
        return false;
    if (text.GetAt(close - 1) == L'/') {
        value.Empty();
        return true;
    }
    const CStringW endTag = L"</" + name + L">";
    const int end = text.Find(endTag, close + 1);
    if (end < 0 || end + endTag.GetLength() > limit)
        return false;
    const wchar_t* content = text.GetString() + close + 1;
    value = CStringW(XML::Unescape(content, text.GetString() + end));
    position = end + endTag.GetLength();
    return true;
}

// Reads the parameters of one source's data, [position, dataEnd), until one
// is missing or damaged; position ends after the last parameter read.
void ReadParameters(const CStringW& text, int& position, int dataEnd, CConfigData& data)
{
    for (;;) {
        const int start = text.Find(kParameterStart, position);
        if (start < 0 || start >= dataEnd) {
            position = dataEnd;
            return;
        }
        // A parameter's elements lie before the next parameter, so a damaged
        // one never takes its value from the one after it.
        const int next = text.Find(kParameterStart, start + 1);
        const int parameterEnd = next < 0 || next > dataEnd ? dataEnd : next;
        position = start;
        CStringParameter parameter;
        if (!ReadTagValue(text, L"name", parameter.name, position, parameterEnd) ||
            !ReadTagValue(text, L"value", parameter.value, position, parameterEnd))
            return;
        data.parameters.Add(parameter);
    }
}

} // namespace

void CConfigurationCache::SetCachePath(const CStringW& directory)
{
    ZH_LOCK_SCOPE(m_lock);
    m_path = directory + kCacheFileName;
}

int CConfigurationCache::FindSource(const CStringW& name) const
{
    for (unsigned i = 0; i < m_sources.GetCount(); ++i) {
        if (m_sources.GetAt(static_cast<int>(i))->name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int CConfigurationCache::GetSourceData(const CStringW& source, CConfigData& data)
{
    if (source.IsEmpty())
        return 14;
    ZH_LOCK_SCOPE(m_lock);
    const int index = FindSource(source);
    if (index < 0)
        return 8;
    data = m_sources.GetAt(index)->data;
    return 0;
}

int CConfigurationCache::SetSourceData(const CStringW& source, const CConfigData& data)
{
    if (source.IsEmpty())
        return 14;
    ZH_LOCK_SCOPE(m_lock);
    const int index = FindSource(source);
    if (index < 0) {
        CachedSource added;
        added.name = source;
        added.data = data;
        m_sources.Add(added);
        m_dirty = true;
    } else if (m_sources.GetAt(index)->data != data) {
        m_sources.GetAt(index)->data = data;
        m_dirty = true;
    }
    return 0;
}

int CConfigurationCache::LoadCache()
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::CDateTime created, accessed, written;
    int64_t size = 0;
    if (m_path.IsEmpty() || !Utils::CFile::GetFileTimes(m_path, created, accessed, written, size))
        return 0;
    Utils::CFile file;
    if (file.Open(m_path, Utils::CFile::MODE_READ) != 0) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"Configuration cache %s cannot be opened\n", m_path.GetString());
        return 1;
    }
    ParseCacheText(file.ToString());
    file.Close();
    return 0;
}

int CConfigurationCache::SaveCache()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_path.IsEmpty()) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"Configuration cache not saved: no path set\n");
        return 1;
    }
    // The new text replaces the file in one step, so a crash while saving
    // leaves the old cache file whole.
    const Utils::CStringA bytes = Utils::WideToUtf8(BuildCacheText());
    CStringW failure;
    if (!Utils::ReplaceFileContent(m_path, bytes.GetString(), static_cast<size_t>(bytes.GetLength()), failure)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"Configuration cache %s not saved: %s\n", m_path.GetString(),
                        failure.GetString());
        return 1;
    }
    m_dirty = false;
    return 0;
}

void CConfigurationCache::ClearCache()
{
    ZH_LOCK_SCOPE(m_lock);
    m_sources.DeleteAll();
    m_dirty = true;
}

bool CConfigurationCache::IsDirty()
{
    return m_dirty;
}

void CConfigurationCache::RemoveParameter(const CStringParameter& parameter)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_sources.GetCount(); ++i) {
        if (m_sources.GetAt(static_cast<int>(i))->data.parameters.RemoveValue(parameter))
            m_dirty = true;
    }
}

void CConfigurationCache::RemoveParameterByName(const CStringW& name)
{
    RemoveFirstWhere([&name](const CStringParameter& parameter) { return parameter.name == name; });
}

void CConfigurationCache::RemoveParameterByText(const CStringW& text)
{
    RemoveFirstWhere([&text](const CStringParameter& parameter) { return parameter.value == text; });
}

void CConfigurationCache::RemoveFirstWhere(const std::function<bool(const CStringParameter&)>& matches)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_sources.GetCount(); ++i) {
        Utils::CArray<CStringParameter>& parameters = m_sources.GetAt(static_cast<int>(i))->data.parameters;
        for (unsigned p = 0; p < parameters.GetCount(); ++p) {
            if (matches(*parameters.GetAt(static_cast<int>(p)))) {
                parameters.RemoveAt(static_cast<int>(p));
                m_dirty = true;
                break;
            }
        }
    }
}

CStringW CConfigurationCache::BuildCacheText()
{
    ZH_LOCK_SCOPE(m_lock);
    std::wstring out = L"<ConfigCache xmlns=\"";
    out += Utils::kEndpointApiNamespace;
    out += L"\">\r\n";
    for (unsigned i = 0; i < m_sources.GetCount(); ++i) {
        const CachedSource& source = *m_sources.GetAt(static_cast<int>(i));
        out += L"<source>\r\n<name>";
        AppendEscaped(out, source.name);
        out += L"</name>\r\n<data>\r\n\t<version>";
        AppendEscaped(out, source.data.version);
        out += L"</version>\r\n";
        for (unsigned p = 0; p < source.data.parameters.GetCount(); ++p) {
            const CStringParameter& parameter = *source.data.parameters.GetAt(static_cast<int>(p));
            out += L"\t<parameter>\r\n\t\t<name>";
            AppendEscaped(out, parameter.name);
            out += L"</name>\r\n\t\t<value>";
            AppendEscaped(out, parameter.value);
            out += L"</value>\r\n\t</parameter>\r\n";
        }
        out += L"</data>\r\n</source>\r\n";
    }
    out += L"</ConfigCache>";
    return CStringW(std::move(out));
}

void CConfigurationCache::ParseCacheText(const CStringW& text)
{
    ZH_LOCK_SCOPE(m_lock);
    m_sources.DeleteAll();
    const CStringW sourceStart(kSourceStart);
    int position = 0;
    for (;;) {
        const int start = text.Find(kSourceStart, position);
        if (start < 0)
            return;
        // A source's elements lie before the next source, so a damaged source
        // never takes its name or data from the one after it.
        const int next = text.Find(kSourceStart, start + sourceStart.GetLength());
        const int sourceEnd = next < 0 ? text.GetLength() : next;
        position = start + sourceStart.GetLength();
        CachedSource source;
        if (!ReadTagValue(text, L"name", source.name, position, sourceEnd))
            return;
        const int dataStart = text.Find(kDataStart, position);
        if (dataStart < 0 || dataStart >= sourceEnd)
            return;
        const int dataEnd = text.Find(kDataEnd, dataStart);
        if (dataEnd < 0 || dataEnd >= sourceEnd)
            return;
        position = dataStart;
        if (!ReadTagValue(text, L"version", source.data.version, position, dataEnd))
            return;
        ReadParameters(text, position, dataEnd, source.data);
        m_sources.Add(source);
    }
}

} // namespace Config
