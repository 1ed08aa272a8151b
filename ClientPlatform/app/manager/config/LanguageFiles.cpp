#include "manager/config/LanguageFiles.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "core/xml/Markup.h"
#include "manager/config/ScriptList.h"
#include "manager/config/ServerFileName.h"

#include <algorithm>

namespace Config {

const wchar_t* const kBuiltInLanguagePath = L"res://mls/Mlf_English.xml";
const wchar_t* const kBuiltInLanguageName = L"English";

namespace {

// The parameter's range: a value from elsewhere never lets more through.
constexpr int32_t kMostAdditionalLanguages = 10;
// The large-font list has no built-in entry; it takes limit + 1 files.
constexpr int32_t kLargeFontLimit = 1;

const wchar_t* const kLanguageFolder = L"lang";
// A large-font file may carry this name; the ordinary list refuses it.
const wchar_t* const kLargeFontEnglishName = L"Englarge";

using Utils::Log;

bool IsListed(const Utils::CStringW& displayName, bool largeFont)
{
    return !displayName.IsEmpty() && displayName != kBuiltInLanguageName &&
           (largeFont || displayName != kLargeFontEnglishName);
}

} // namespace

Utils::CStringW ReadLanguageDisplayName(const Utils::CStringW& text)
{
    XML::CMarkup xml;
    if (!xml.SetDoc(text) || !xml.FindElem() || !xml.IntoElem())
        return Utils::CStringW();
    while (xml.FindElem()) {
        const Utils::CStringW name = xml.GetElemAttrib(L"name");
        if (name.IsEmpty())
            continue;
        if (name == L"languageName" && xml.FindChildElem(L"value"))
            return xml.GetChildData();
        break;
    }
    return Utils::CStringW();
}

void DownloadLanguageFiles(const Utils::CStringW& list, const CFileServer& from, bool largeFont,
                           IScriptFileSettings& settings, const CachedFileFetch& fetch,
                           Utils::CArray<CResourceInfo>& resources)
{
    Utils::CArray<Utils::CStringW> entries;
    SplitScriptList(list, entries, true);
    resources.DeleteAll();

    const Utils::CStringW customerData = settings.GetCustomerDataPath();
    bool haveFolder = false;
    if (customerData.IsEmpty())
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"DownloadLanguageFiles: no customer data folder is set\n");
    else
        haveFolder = EnsureScriptFileFolder(customerData + kLanguageFolder);

    int32_t limit = kLargeFontLimit;
    if (!largeFont) {
        resources.Add(CResourceInfo{kBuiltInLanguagePath, kBuiltInLanguageName});
        limit = std::clamp(settings.GetIntValue(Param::MaxNumberOfAdditionalLanguages, -1), 0,
                           kMostAdditionalLanguages);
    }
    const unsigned room = static_cast<unsigned>(limit) + 1;

    for (unsigned i = 0; haveFolder && i < entries.GetCount() && resources.GetCount() < room; ++i) {
        const Utils::CStringW& entry = *entries.GetAt(static_cast<int>(i));
        Utils::CStringW name;
        if (!LocalNameOfServerFile(entry, name))
            continue;
        const Utils::CStringW relativePath = Utils::CStringW(kLanguageFolder) + L"/" + name;
        Utils::CStringW text;
        if (!FetchIntoFile(fetch, from, entry, customerData + relativePath, text)) {
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Unable to get the language file\n");
            continue;
        }
        const Utils::CStringW displayName = ReadLanguageDisplayName(text);
        if (IsListed(displayName, largeFont))
            resources.Add(CResourceInfo{relativePath, displayName});
        else
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Language file '%ls' stored, not listed (name '%ls')\n",
                            name.GetString(), displayName.GetString());
    }

    settings.SetResourceList(largeFont ? Param::LargeFontFile : Param::LanguagesResourceList, resources);
}

} // namespace Config
