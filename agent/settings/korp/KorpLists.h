#pragma once
// The agent's lists handed down as text: reason codes, greetings and screen
// pops. The platform bridge keeps the lists, their caches and their storage
// (IKorpLists); the agent's list is cached before a server list replaces
// it, so that the local settings' restore can put it back.
//
// Threads: the GUI thread.
#include "core/base/StringW.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace WEQConfigurationModule {

// One record: key (lower case) to value text.
using TextRecord = std::map<Utils::CStringW, Utils::CStringW>;

struct SReasonCode {
    int type = 0; // 0 auxiliary work, 1 logout, 2 call work
    Utils::CStringW value;
    Utils::CStringW description;
    int readOnly = 0; // kDefaultReasonCode marks the default of its type
};
constexpr int kDefaultReasonCode = 4;

struct SGreeting {
    Utils::CStringW description = L"New Greeting";
    int autoPlay = 0; // 1 agent ready, 2 agent logged in, 3 incoming call
    int duration = -1;
    std::string filePath;
    bool hasKxz = false;
    Utils::CStringW kxz;
};

struct SScreenPop {
    Utils::CStringW name = L"New Rule";
    Utils::CStringW url;
    Utils::CStringW params;
    bool triggerOnlyForKXZ = false;
    Utils::CStringW kxz;
    bool readOnly = false;
    int type = 2;
    int trigger = 1;
    bool thirdpartyComplete = false;
};

// The bridge's lists.
class IKorpLists {
public:
    virtual ~IKorpLists() = default;
    virtual bool ReasonCodesHasCachedData() = 0;
    virtual void CacheReasonCodesData() = 0;
    virtual void ClearReasonCodes(int type) = 0;
    virtual void AddReasonCode(const SReasonCode& code) = 0;
    virtual void SetDefaultReasonCode(int32_t code, int type) = 0;
    virtual void SaveReasonCodes() = 0;
    virtual bool GreetingsHasCachedData() = 0;
    virtual void CacheGreetingsData() = 0;
    virtual void ClearGreetingsModel() = 0;
    virtual void AddGreeting(const SGreeting& greeting) = 0;
    virtual void SaveGreetings() = 0;
    // The play length the media engine gives the file; -1 when unknown.
    virtual int GetFileDuration(const std::string& path) = 0;
    virtual bool ScreenPopsHasCachedData() = 0;
    virtual void CacheScreenPopsData() = 0;
    virtual void ClearScreenPops() = 0;
    virtual void AddScreenPop(const SScreenPop& pop) = 0;
    virtual void SaveScreenPopList() = 0;
    // Through the device-services client: the greeting files to download
    // into the "KORP" greetings folder, and the address relative URLs are
    // resolved against (its configuration address, ending in "/").
    virtual void DownloadGreetingFiles(const std::vector<Utils::CStringW>& urls) = 0;
    virtual Utils::CStringW ConfigurationAddress() = 0;
};

void SetKorpLists(IKorpLists* lists);
IKorpLists* KorpLists();
// The greetings folder ("Greetings" in the data folder); server files sit
// in its sub-folder "KORP".
void SetGreetingsFolder(const std::string& folder);
std::string KorpServerGreetingsFolder();

// Records split at unescaped record separators, fields at unescaped field
// separators, each field "key=value" (key trimmed and lower-cased, value
// trimmed); empty parts, fields without a key and empty records dropped, a
// repeated key keeps its last value.
std::vector<TextRecord> ParseEscapedRecords(const Utils::CStringW& text, wchar_t recordSeparator = L';',
                                            wchar_t fieldSeparator = L',', wchar_t keyValueSeparator = L'=',
                                            wchar_t escape = L'\\');

// "code:description" entries separated by ",": the checked records, the
// same code replaced in place, the default flagged.
std::vector<SReasonCode> ParseReasonCodes(const Utils::CStringW& text, int type);
void SetReasonCodesFromString(const Utils::CStringW& text, int type);
void SetDefaultReasonCode(const Utils::CStringW& text, int type);

// Greeting records; false when the record is to be dropped.
bool GetGreetingFromParsedData(const TextRecord& fields, SGreeting& greeting);
// A URL that names its scheme as it is; any other relative to the
// device-services client's configuration address (without the lists, as it
// is).
Utils::CStringW ResolveKorpUrl(const Utils::CStringW& url);
// While greeting files download, greeting rules wait for them.
void SetGreetingsFilesFromString(const Utils::CStringW& text);
void SetGreetingsFromString(const Utils::CStringW& text);
void onKORPGreetingsFilesDownloaded(const std::vector<std::string>& names);
// At the start of every applying pass.
void ResetPendingGreetings();

Utils::CStringW GetScreenPopFieldName(const Utils::CStringW& key);
int ScreenPopTriggerFromText(const Utils::CStringW& text);
int ScreenPopTypeFromText(const Utils::CStringW& text);
// False (logged) when the record lacks its url, or its kxz while it
// triggers only for one.
bool GetScreenPopFromParsedData(const TextRecord& fields, SScreenPop& pop);
std::vector<SScreenPop> ParseScreenPops(const Utils::CStringW& text);
// The device-services list replaces the agent's (kept aside); the control
// manager's augment adds to it.
void SetScreenPopsFromString(const Utils::CStringW& text);
void SetPRVAugmentScreenPops(const Utils::CStringW& text);
bool AreScreenPopsFromKORP();
void ClearScreenPopsFromKORP();

} // namespace WEQConfigurationModule
