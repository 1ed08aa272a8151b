#include "manager/config/NameValueList.h"

#include "core/base/DateTime.h"
#include "core/base/Dir.h"
#include "core/base/FileReplace.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"

#include <string>

namespace Config {
namespace {

bool IsDamaged(IConfigurationManager& config, const Utils::CStringW& text)
{
    Utils::CArray<Utils::CStringW> items;
    config.SplitList(text, items);
    for (unsigned i = 0; i < items.GetCount(); ++i) {
        const Utils::CStringW& item = *items.GetAt(static_cast<int>(i));
        const int equals = item.Find(L'=');
        if (equals < 0 || item.Find(L'=', equals + 1) >= 0)
            return true;
    }
    return false;
}

// Writes the text to a new file of its own beside the configuration; the
// file's path, or empty (logged) when it cannot be written.
Utils::CStringW KeepAside(IConfigurationManager& config, int32_t number, const Utils::CStringW& text, int logCategory)
{
    Utils::CStringW folder = config.GetApplicationDataPath();
    if (folder.IsEmpty())
        folder = Utils::GetConfigRoot();
    if (folder.GetAt(folder.GetLength() - 1) != L'/')
        folder += L'/';
    if (!Utils::CDir::CreateDirectoryTree(folder))
        return Utils::CStringW();
    const Utils::CStringW stamp = folder + config.GetParameterName(number) + L".damaged-" +
                                  Utils::CDateTime::CurrentTime().FormatUtc(L"%Y%m%dT%H%M%SZ");
    // A name of its own, so that an earlier copy is never replaced.
    Utils::CStringW path = stamp;
    for (int n = 1; Utils::PathExists(path) && n < 1000; ++n)
        path = stamp + L"-" + Utils::CStringW(std::to_wstring(n).c_str());
    const Utils::CStringA bytes = Utils::WideToUtf8(text);
    Utils::CStringW failure;
    if (Utils::ReplaceFileContent(path, bytes.GetString(), static_cast<size_t>(bytes.GetLength()), failure))
        return path;
    Utils::Log()->LogError(logCategory, L"Could not write %ls: %ls\n", path.GetString(), failure.GetString());
    return Utils::CStringW();
}

} // namespace

bool ReadNameValueList(IConfigurationManager& config, int32_t number, Utils::CArray<CResourceInfo>& pairs,
                       int logCategory)
{
    pairs.DeleteAll();
    Utils::CStringW text;
    if (config.GetParameter(number, text, true) != CONFIG_SUCCESS)
        return true;
    if (!IsDamaged(config, text)) {
        config.GetResourceList(number, pairs);
        return true;
    }
    const Utils::CStringW aside = KeepAside(config, number, text, logCategory);
    if (aside.IsEmpty()) {
        Utils::Log()->LogError(logCategory,
                               L"The stored %ls does not parse and could not be kept aside; it is left "
                               L"as it is and read as an empty list.\n",
                               config.GetParameterName(number).GetString());
        return false;
    }
    Utils::Log()->LogError(logCategory, L"The stored %ls does not parse: kept aside as %ls, the list starts empty.\n",
                           config.GetParameterName(number).GetString(), aside.GetString());
    config.SetParameter(number, Utils::CStringW(), false, false);
    return false;
}

bool IsNameValueListText(const Utils::CStringW& text)
{
    return text.Find(L',') < 0 && text.Find(L'=') < 0;
}

} // namespace Config
