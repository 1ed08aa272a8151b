#include "manager/history/IMHistoryFolder.h"

#include "adaptor/data/local/LocalFiles.h"
#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cwctype>
#include <string>
#include <sys/types.h>
#include <vector>

namespace History {

namespace {

constexpr const wchar_t* kIndexName = L"IM_List.txt";

bool FitsField(const Utils::CStringW& word)
{
    return !word.IsEmpty() &&
           static_cast<size_t>(Utils::WideToUtf8(word).GetLength()) <= CIMHistoryFolder::kMaxFieldBytes;
}

// A file name "<user>_<month>_<day>[.<anything>]" into its three fields:
// text up to the first "_", up to the next "_", up to the first ".".
bool SplitFileName(const Utils::CStringW& name, Utils::CStringW fields[3])
{
    const int first = name.Find(L'_');
    if (first <= 0)
        return false;
    const int second = name.Find(L'_', first + 1);
    if (second <= first + 1)
        return false;
    int end = name.Find(L'.', second + 1);
    if (end < 0)
        end = name.GetLength();
    if (end <= second + 1)
        return false;
    fields[0] = name.Left(first);
    fields[1] = name.Mid(first + 1, second - first - 1);
    fields[2] = name.Mid(second + 1, end - second - 1);
    return FitsField(fields[0]) && FitsField(fields[1]) && FitsField(fields[2]);
}

// The blank-separated words of a line; false unless there are three that
// each fit a field.
bool SplitIndexLine(const Utils::CStringW& line, Utils::CStringW words[3])
{
    int count = 0;
    int at = 0;
    const int length = line.GetLength();
    while (count < 3) {
        while (at < length && std::iswspace(line.GetAt(at)))
            ++at;
        if (at == length)
            break;
        const int begin = at;
        while (at < length && !std::iswspace(line.GetAt(at)))
            ++at;
        words[count] = line.Mid(begin, at - begin);
        if (!FitsField(words[count]))
            return false;
        ++count;
    }
    return count == 3;
}

Utils::CStringW Number(int value)
{
    return Utils::CStringW(std::to_wstring(value).c_str());
}

bool AppendBytes(const Utils::CStringW& path, const Utils::CStringA& bytes)
{
    FILE* file = Utils::OpenPrivateFile(Utils::ToNativePath(path).GetString(), "ab");
    if (!file)
        return false;
    const size_t count = static_cast<size_t>(bytes.GetLength());
    const bool written = std::fwrite(bytes.GetString(), 1, count, file) == count;
    return std::fclose(file) == 0 && written;
}

} // namespace

Utils::CStringW SanitizeIMUserWord(const Utils::CStringW& word)
{
    Utils::CStringW safe = word;
    safe.Replace(L'\\', L'_');
    safe.Replace(L'/', L'_');
    safe.Replace(L':', L'_');
    while (safe.Replace(L"..", L"_") > 0) {
    }
    safe.Remove(L'\0');
    return safe;
}

Utils::CStringW IMUserWordOf(const Utils::CStringW& address)
{
    const int at = address.Find(L'@');
    return at < 0 ? address : address.Left(at);
}

void CIMHistoryFolder::SetFolder(const Utils::CStringW& folder)
{
    m_folder = folder;
    if (!m_folder.IsEmpty() && m_folder.GetAt(m_folder.GetLength() - 1) != L'/')
        m_folder += L"/";
}

Utils::CStringW CIMHistoryFolder::FileFor(const Utils::CStringW& userWord, int month, int day) const
{
    const Utils::CStringW safe = SanitizeIMUserWord(userWord);
    if (m_folder.IsEmpty() || !Utils::IsSafePathComponent(safe))
        return Utils::CStringW();
    return m_folder + safe + L"_" + Number(month) + L"_" + Number(day) + L".IM";
}

Utils::CStringW CIMHistoryFolder::IndexPath() const
{
    return m_folder + kIndexName;
}

bool CIMHistoryFolder::AppendToIndex(const Utils::CStringW& line) const
{
    return AppendBytes(IndexPath(), Utils::WideToUtf8(line + L"\n"));
}

bool CIMHistoryFolder::AppendText(const Utils::CStringW& userWord, int month, int day, const Utils::CStringW& text)
{
    const Utils::CStringW path = FileFor(userWord, month, day);
    if (path.IsEmpty())
        return false;
    if (!Utils::CFile::DirectoryExists(m_folder) && !Utils::CFile::CreateDirectory(m_folder)) {
        Utils::Log()->LogError(Utils::LOG_CAT_HISTORY, L"Could not create the folder %ls\n", m_folder.GetString());
        return false;
    }
    EnsureIndex();
    const bool created = !LocalData::FileExists(path);
    if (!AppendBytes(path, Utils::WideToUtf8(text))) {
        Utils::Log()->LogError(Utils::LOG_CAT_HISTORY, L"Could not write %ls\n", path.GetString());
        return false;
    }
    if (created)
        AppendToIndex(SanitizeIMUserWord(userWord) + L" " + Number(month) + L" " + Number(day));
    return true;
}

void CIMHistoryFolder::DeleteDay(const Utils::CStringW& userWord, int month, int day)
{
    const Utils::CStringW path = FileFor(userWord, month, day);
    if (path.IsEmpty())
        return;
    if (LocalData::FileExists(path))
        Utils::CFile::Remove(path);
    if (EnsureIndex() == -1)
        return;
    Utils::CArray<CIndexLine> lines;
    if (!ReadIndex(lines) || lines.GetCount() == 0)
        return;
    const Utils::CStringW user = SanitizeIMUserWord(userWord);
    std::wstring kept;
    for (unsigned i = 0; i < lines.GetCount(); ++i) {
        const CIndexLine& line = *lines.GetAt(static_cast<int>(i));
        if (line.user == user && line.month == Number(month) && line.day == Number(day))
            continue;
        kept += (line.user + L" " + line.month + L" " + line.day + L"\n").GetString();
    }
    LocalData::WriteTextFile(IndexPath(), Utils::CStringW(kept.c_str()), Utils::LOG_CAT_HISTORY);
}

int CIMHistoryFolder::EnsureIndex()
{
    if (m_folder.IsEmpty() || LocalData::FileExists(IndexPath()))
        return 0;
    // No folder yet: no message file and nowhere to put an index.
    if (!Utils::CFile::DirectoryExists(m_folder))
        return -1;
    Utils::CArray<Utils::CStringW> names;
    Utils::CDir::GetContentList(m_folder, names, Utils::CDir::CONTENT_FILES);
    if (names.GetCount() == 0) {
        LocalData::WriteTextFile(IndexPath(), Utils::CStringW(), Utils::LOG_CAT_HISTORY);
        return -1;
    }
    std::wstring index;
    for (unsigned i = 0; i < names.GetCount(); ++i) {
        Utils::CStringW fields[3];
        if (SplitFileName(*names.GetAt(static_cast<int>(i)), fields))
            index += (fields[0] + L" " + fields[1] + L" " + fields[2] + L"\n").GetString();
    }
    LocalData::WriteTextFile(IndexPath(), Utils::CStringW(index.c_str()), Utils::LOG_CAT_HISTORY);
    return 1;
}

bool CIMHistoryFolder::ReadIndex(Utils::CArray<CIndexLine>& lines) const
{
    Utils::CStringW text;
    if (!LocalData::ReadTextFile(IndexPath(), text))
        return false;
    int at = 0;
    while (at < text.GetLength()) {
        int end = text.Find(L'\n', at);
        if (end < 0)
            end = text.GetLength();
        Utils::CStringW words[3];
        if (!SplitIndexLine(text.Mid(at, end - at), words))
            break;
        CIndexLine line;
        line.user = words[0];
        line.month = words[1];
        line.day = words[2];
        lines.Add(line);
        at = end + 1;
    }
    return true;
}

void CIMHistoryFolder::LoadEntries(Utils::CArray<CCallHistoryData>& entries)
{
    if (m_folder.IsEmpty() || EnsureIndex() == -1)
        return;
    Utils::CArray<CIndexLine> lines;
    if (!ReadIndex(lines))
        return;
    for (unsigned i = 0; i < lines.GetCount(); ++i) {
        const CIndexLine& line = *lines.GetAt(static_cast<int>(i));
        CCallHistoryData entry;
        entry.type = L"IM";
        entry.xmppId = line.user;
        std::tm midnight{};
        midnight.tm_year = 72; // a leap year, so that 29 February exists
        midnight.tm_mon = line.month.ToInt() - 1;
        midnight.tm_mday = line.day.ToInt();
        midnight.tm_isdst = -1;
        entry.startTime = static_cast<int32_t>(std::mktime(&midnight));
        entries.Add(entry);
    }
}

CIMHistoryRead CIMHistoryFolder::ReadTail(const Utils::CStringW& path, int32_t size) const
{
    CIMHistoryRead read;
    if (size <= 0) {
        read.status = 1;
        read.reason = L"Size is incorrect";
        return read;
    }
    if (path.IsEmpty() || !LocalData::FileExists(path)) {
        read.status = 8;
        read.reason = L"Data is not found";
        return read;
    }
    FILE* file = std::fopen(Utils::ToNativePath(path).GetString(), "rb");
    if (!file) {
        Utils::Log()->LogError(Utils::LOG_CAT_HISTORY,
                               L"CHistoryManager::GetIMHistoryFromFile() IMHistoryFile exists, but not opened.\n");
        read.status = 1;
        read.reason = L"Data is not read";
        return read;
    }
    int64_t position = -1;
    if (fseeko(file, 0, SEEK_END) == 0)
        position = ftello(file);
    if (position <= 0) {
        std::fclose(file);
        read.status = 8;
        read.reason = L"Data is not found";
        return read;
    }
    const int64_t fileEnd = position;
    int64_t budget = static_cast<int64_t>(size) * 4;
    int32_t taken = 0;
    std::wstring line;
    std::vector<std::wstring> lines; // newest first
    std::vector<char> chunk;
    bool readFailed = false;
    bool atStart = false; // every character up to the file's start was walked
    while (taken < size && budget > 0 && position > 0) {
        const int64_t length = std::min<int64_t>({position, budget, kChunkBytes});
        chunk.resize(static_cast<size_t>(length));
        if (fseeko(file, position - length, SEEK_SET) != 0 ||
            std::fread(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
            readFailed = true;
            break;
        }
        // A chunk begins on a character: continuation bytes before the first
        // lead byte belong to the next chunk.
        size_t skip = 0;
        while (skip < chunk.size() && (static_cast<unsigned char>(chunk[skip]) & 0xC0) == 0x80)
            ++skip;
        if (skip == chunk.size())
            break; // no character starts in the budget left
        const int64_t chunkEnd = position;
        position -= length - static_cast<int64_t>(skip);
        budget -= length - static_cast<int64_t>(skip);
        std::wstring text;
        Utils::DecodeUtf8Text(chunk.data() + skip, chunk.size() - skip, text);
        size_t i = text.size();
        for (; i > 0 && taken < size; --i) {
            const wchar_t c = text[i - 1];
            ++taken;
            if (c == L'\n') {
                const bool lastOfFile = chunkEnd == fileEnd && i == text.size() && lines.empty() && line.empty();
                if (!lastOfFile)
                    lines.push_back(line);
                line.clear();
                continue;
            }
            line.insert(line.begin(), c);
        }
        atStart = position == 0 && i == 0;
    }
    std::fclose(file);
    if (readFailed) {
        read.status = 1;
        read.reason = L"Data is not read";
        return read;
    }
    // A walk that reached the file's start gathered its first line; one the
    // limits stopped keeps its partial line only when it has no other.
    if (atStart || (lines.empty() && !line.empty()))
        lines.push_back(line);
    for (size_t i = lines.size(); i > 0; --i)
        read.messages.Add(Utils::CStringW(lines[i - 1].c_str()));
    read.status = 0;
    read.reason = L"Success";
    return read;
}

} // namespace History
