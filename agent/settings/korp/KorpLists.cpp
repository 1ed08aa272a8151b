#include "agent/settings/korp/KorpLists.h"

#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/korp/KorpParameters.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <regex>

namespace WEQConfigurationModule {

namespace {

IKorpLists* g_lists = nullptr;
std::string g_greetingsFolder;
bool g_screenPopsFromKorp = false;
bool g_greetingFilesPending = false;
Utils::CStringW g_pendingGreetingRules;

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

void Log(const char* function, int level, const std::string& text)
{
    WriteSettingsLog(function, level, text);
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towlower(ch));
    return text;
}

std::wstring Upper(std::wstring text)
{
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towupper(ch));
    return text;
}

std::wstring Trimmed(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// The parts between separators that no escape precedes; empty ones dropped.
std::vector<std::wstring> SplitUnescaped(const std::wstring& text, wchar_t separator, wchar_t escape)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == separator && (i == 0 || text[i - 1] != escape))) {
            if (i > start)
                parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::wstring Unescape(std::wstring text, wchar_t separator, wchar_t escape)
{
    const std::wstring escaped{escape, separator};
    for (size_t at = text.find(escaped); at != std::wstring::npos; at = text.find(escaped, at + 1))
        text.erase(at, 1);
    return text;
}

// A name from the server names a file in the greetings folders only: no
// folder part, never "." or "..".
bool IsPlainFileName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"/\\") == std::wstring::npos;
}

} // namespace

void SetKorpLists(IKorpLists* lists)
{
    g_lists = lists;
}

void SetGreetingsFolder(const std::string& folder)
{
    g_greetingsFolder = folder;
}

IKorpLists* KorpLists()
{
    return g_lists;
}

std::string KorpServerGreetingsFolder()
{
    return g_greetingsFolder.empty() ? std::string() : g_greetingsFolder + "/KORP";
}

std::vector<TextRecord> ParseEscapedRecords(const Utils::CStringW& text, wchar_t recordSeparator,
                                            wchar_t fieldSeparator, wchar_t keyValueSeparator, wchar_t escape)
{
    std::vector<TextRecord> records;
    for (const std::wstring& part : SplitUnescaped(text.GetString(), recordSeparator, escape)) {
        const std::wstring record = Unescape(part, recordSeparator, escape);
        TextRecord fields;
        for (const std::wstring& piece : SplitUnescaped(record, fieldSeparator, escape)) {
            const std::wstring field = Unescape(piece, fieldSeparator, escape);
            size_t at = field.find(keyValueSeparator);
            while (at != std::wstring::npos && at > 0 && field[at - 1] == escape)
                at = field.find(keyValueSeparator, at + 1);
            if (at == std::wstring::npos)
                continue;
            const std::wstring key = Lower(Trimmed(field.substr(0, at)));
            if (key.empty())
                continue;
            fields[key.c_str()] = Unescape(Trimmed(field.substr(at + 1)), keyValueSeparator, escape).c_str();
        }
        if (!fields.empty())
            records.push_back(std::move(fields));
    }
    return records;
}

std::vector<SReasonCode> ParseReasonCodes(const Utils::CStringW& text, int type)
{
    std::vector<SReasonCode> codes;
    for (const std::wstring& entry : SplitUnescaped(text.GetString(), L',', L'\0')) {
        const std::string shown = " [" + Utf8(entry.c_str()) + "]";
        const size_t colon = entry.find(L':');
        int32_t number = 0;
        if (colon == std::wstring::npos) {
            Log("WEQConfigurationModule::SetReasonCodesFromString", kLogDebug, "Reason code has a wrong format");
            continue;
        }
        const Utils::CStringW code = entry.substr(0, colon).c_str();
        if (!ParseDecimal(code, number)) {
            Log("WEQConfigurationModule::SetReasonCodesFromString", kLogDebug, "The code must be a number" + shown);
            continue;
        }
        if (number < 0) {
            Log("WEQConfigurationModule::SetReasonCodesFromString", kLogDebug,
                "The code must be a non-negative number" + shown);
            continue;
        }
        if (type != 2 && number > 99) {
            Log("WEQConfigurationModule::SetReasonCodesFromString", kLogDebug,
                "Code must be less than or equal to 99" + shown);
            continue;
        }
        SReasonCode record{type, code, entry.substr(colon + 1).c_str(), code == L"0" ? kDefaultReasonCode : 0};
        const auto same = std::find_if(codes.begin(), codes.end(),
                                       [number](const SReasonCode& c) { return c.value.ToInt() == number; });
        if (same != codes.end())
            *same = record;
        else
            codes.push_back(record);
    }
    const bool hasZero = std::any_of(codes.begin(), codes.end(), [](const SReasonCode& c) { return c.value == L"0"; });
    if (!codes.empty() && !hasZero)
        codes.front().readOnly |= kDefaultReasonCode;
    return codes;
}

void SetReasonCodesFromString(const Utils::CStringW& text, int type)
{
    const std::vector<SReasonCode> codes = ParseReasonCodes(text, type);
    if (codes.empty())
        return;
    if (!g_lists) {
        Log("WEQConfigurationModule::SetReasonCodesFromString", kLogWarning, "No reason-code list to replace");
        return;
    }
    if (!g_lists->ReasonCodesHasCachedData())
        g_lists->CacheReasonCodesData();
    g_lists->ClearReasonCodes(type);
    for (const SReasonCode& code : codes)
        g_lists->AddReasonCode(code);
}

void SetDefaultReasonCode(const Utils::CStringW& text, int type)
{
    if (text.IsEmpty())
        return;
    int32_t code = 0;
    if (!ParseDecimal(text, code)) {
        Log("WEQConfigurationModule::SetDefaultReasonCode", kLogDebug, "Invalid reason code: " + Utf8(text));
        return;
    }
    if (!g_lists)
        return;
    if (!g_lists->ReasonCodesHasCachedData())
        g_lists->CacheReasonCodesData();
    g_lists->SetDefaultReasonCode(code, type);
}

bool GetGreetingFromParsedData(const TextRecord& fields, SGreeting& greeting)
{
    greeting = SGreeting();
    for (const auto& [key, value] : fields) {
        if (key == L"filepath") {
            if (!IsPlainFileName(value.GetString())) {
                Log("WEQConfigurationModule::SetGreetingsFromString", kLogError,
                    "Greetings file name is not a plain file name: " + Utf8(value));
                continue;
            }
            std::error_code error;
            std::string path;
            for (const std::string& folder : {KorpServerGreetingsFolder(), g_greetingsFolder}) {
                const std::string candidate = folder + "/" + Utf8(value);
                if (!folder.empty() && std::filesystem::is_regular_file(candidate, error)) {
                    path = std::filesystem::absolute(candidate, error).string();
                    break;
                }
            }
            if (path.empty())
                continue;
            if (!std::regex_match(path, std::regex(R"(.*\.lbc$)"))) {
                Log("WEQConfigurationModule::SetGreetingsFromString", kLogError,
                    "Greetings file must be a *.lbc file: " + path);
                continue;
            }
            const int duration = g_lists ? g_lists->GetFileDuration(path) : -1;
            if (duration >= 0) {
                greeting.filePath = path;
                greeting.duration = duration;
            }
        } else if (key == L"autoplay") {
            const std::wstring word = Upper(value.GetString());
            const wchar_t* words[] = {L"NOT-PLAY", L"AGENT-READY", L"AGENT-LOGGEDIN", L"INCOMING-CALL"};
            const auto found = std::find(std::begin(words), std::end(words), word);
            if (found == std::end(words))
                Log("WEQConfigurationModule::SetGreetingsFromString", kLogError,
                    "Unknown auto play value, default value will be used: " + Utf8(value));
            else
                greeting.autoPlay = static_cast<int>(found - std::begin(words));
        } else if (key == L"description") {
            greeting.description = value;
        } else if (key == L"kxz") {
            greeting.hasKxz = true;
            greeting.kxz = value;
        }
    }
    if (Trimmed(greeting.description.GetString()).empty() && Trimmed(greeting.kxz.GetString()).empty()) {
        Log("WEQConfigurationModule::SetGreetingsFromString", kLogError,
            "Greeting description or KXZ must be specified.");
        return false;
    }
    if (greeting.duration == -1) {
        Log("WEQConfigurationModule::SetGreetingsFromString", kLogError,
            "Unknown greeting duration. Greeting will not be added");
        return false;
    }
    return true;
}

Utils::CStringW ResolveKorpUrl(const Utils::CStringW& url)
{
    if (!g_lists || std::wstring(url.GetString()).find(L"://") != std::wstring::npos)
        return url;
    return (std::wstring(g_lists->ConfigurationAddress().GetString()) + url.GetString()).c_str();
}

void SetGreetingsFilesFromString(const Utils::CStringW& text)
{
    std::vector<Utils::CStringW> urls;
    for (const std::wstring& part : SplitUnescaped(text.GetString(), L',', L'\0')) {
        if (part.find_first_of(L" \t\r\n") != std::wstring::npos)
            continue;
        urls.push_back(ResolveKorpUrl(part.c_str()));
    }
    if (urls.empty() || !g_lists)
        return;
    g_greetingFilesPending = true;
    g_lists->DownloadGreetingFiles(urls);
}

void onKORPGreetingsFilesDownloaded(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    Log("WEQConfigurationModule::onKORPGreetingsFilesDownloaded", kLogDebug, "Downloaded Greetings files: " + joined);
    g_greetingFilesPending = false;
    if (!g_pendingGreetingRules.IsEmpty()) {
        const Utils::CStringW rules = g_pendingGreetingRules;
        g_pendingGreetingRules = Utils::CStringW();
        SetGreetingsFromString(rules);
    }
}

void ResetPendingGreetings()
{
    g_greetingFilesPending = false;
    g_pendingGreetingRules = Utils::CStringW();
}

void SetGreetingsFromString(const Utils::CStringW& text)
{
    if (g_greetingFilesPending) {
        g_pendingGreetingRules = text;
        return;
    }
    std::vector<SGreeting> greetings;
    for (const TextRecord& record : ParseEscapedRecords(text)) {
        SGreeting greeting;
        if (GetGreetingFromParsedData(record, greeting))
            greetings.push_back(greeting);
    }
    if (greetings.empty() || !g_lists)
        return;
    if (!g_lists->GreetingsHasCachedData())
        g_lists->CacheGreetingsData();
    g_lists->ClearGreetingsModel();
    for (const SGreeting& greeting : greetings)
        g_lists->AddGreeting(greeting);
    g_lists->SaveGreetings();
}

Utils::CStringW GetScreenPopFieldName(const Utils::CStringW& key)
{
    const wchar_t* names[] = {
        L"name", L"url", L"params", L"kxz", L"type", L"trigger", L"triggerOnlyForKXZ", L"thirdpartyComplete"};
    for (const wchar_t* name : names) {
        if (Lower(name) == Lower(key.GetString()))
            return name;
    }
    return Utils::CStringW();
}

int ScreenPopTriggerFromText(const Utils::CStringW& text)
{
    const wchar_t* words[] = {L"INCOMING-RINGING",  L"INCOMING-ANSWERED",    L"INCOMING-MISSED",
                              L"INCOMING-RELEASED", L"OUTGOING-ESTABLISHED", L"OUTGOING-RELEASED",
                              L"OUTGOING-TRANSFER", L"OUTGOING-CONFERENCE"};
    const std::wstring word = Upper(text.GetString());
    for (size_t i = 0; i < std::size(words); ++i) {
        std::wstring joined = words[i];
        joined.erase(std::remove(joined.begin(), joined.end(), L'-'), joined.end());
        if (word == words[i] || word == joined)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

int ScreenPopTypeFromText(const Utils::CStringW& text)
{
    const std::wstring word = Upper(text.GetString());
    if (word == L"APPLICATION")
        return 1;
    if (word == L"EXTERNAL-BROWSER" || word == L"EXTERNALBROWSER")
        return 2;
    if (word == L"INTERNAL-BROWSER" || word == L"INTERNALBROWSER")
        return 3;
    return -1;
}

bool GetScreenPopFromParsedData(const TextRecord& fields, SScreenPop& pop)
{
    pop = SScreenPop();
    for (const auto& [key, value] : fields) {
        const Utils::CStringW name = GetScreenPopFieldName(key);
        if (name == L"name")
            pop.name = value;
        else if (name == L"url")
            pop.url = value;
        else if (name == L"params")
            pop.params = value;
        else if (name == L"kxz")
            pop.kxz = value;
        else if (name == L"type" && ScreenPopTypeFromText(value) > 0)
            pop.type = ScreenPopTypeFromText(value);
        else if (name == L"trigger" && ScreenPopTriggerFromText(value) > 0)
            pop.trigger = ScreenPopTriggerFromText(value);
        else if (name == L"triggerOnlyForKXZ" || name == L"thirdpartyComplete") {
            int32_t number = 0;
            if (!ParseDecimal(value, number)) {
                Log("WEQConfigurationModule::GetScreenPopFromParsedData", kLogWarning,
                    "Unable to apply \"" + Utf8(name) + "\" field for screen pop. Default value will be used instead.");
                continue;
            }
            (name == L"triggerOnlyForKXZ" ? pop.triggerOnlyForKXZ : pop.thirdpartyComplete) = number != 0;
        }
    }
    if (pop.url.IsEmpty()) {
        Log("WEQConfigurationModule::GetScreenPopFromParsedData", kLogWarning,
            "Screen Pop 'url' parameter is missed or empty!");
        return false;
    }
    if (pop.triggerOnlyForKXZ && pop.kxz.IsEmpty()) {
        Log("WEQConfigurationModule::GetScreenPopFromParsedData", kLogWarning,
            "Screen Pop 'kxz'parameter is missed or empty!");
        return false;
    }
    return true;
}

std::vector<SScreenPop> ParseScreenPops(const Utils::CStringW& text)
{
    std::vector<SScreenPop> pops;
    for (const TextRecord& record : ParseEscapedRecords(text)) {
        SScreenPop pop;
        if (GetScreenPopFromParsedData(record, pop))
            pops.push_back(pop);
    }
    return pops;
}

void SetScreenPopsFromString(const Utils::CStringW& text)
{
    const std::vector<SScreenPop> pops = ParseScreenPops(text);
    if (pops.empty() || !g_lists)
        return;
    if (!g_lists->ScreenPopsHasCachedData())
        g_lists->CacheScreenPopsData();
    g_lists->ClearScreenPops();
    for (const SScreenPop& pop : pops)
        g_lists->AddScreenPop(pop);
    g_screenPopsFromKorp = true;
    g_lists->SaveScreenPopList();
}

void SetPRVAugmentScreenPops(const Utils::CStringW& text)
{
    const std::vector<SScreenPop> pops = ParseScreenPops(text);
    if (pops.empty() || !g_lists)
        return;
    for (const SScreenPop& pop : pops)
        g_lists->AddScreenPop(pop);
    g_lists->SaveScreenPopList();
}

bool AreScreenPopsFromKORP()
{
    return g_screenPopsFromKorp;
}

void ClearScreenPopsFromKORP()
{
    g_screenPopsFromKorp = false;
}

} // namespace WEQConfigurationModule
