#include "manager/config/PluginScripts.h"

#include "core/base/Array.h"
#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ScriptList.h"
#include "manager/config/ServerFileName.h"

#include <algorithm>
#include <functional>

namespace Config {
namespace {

// The parameter's range: a value from elsewhere never lets more through.
constexpr int32_t kMostEcmaScripts = 10;

using Utils::Log;

// The local names of the entries, in order; empty for a refused entry.
Utils::CArray<Utils::CStringW> LocalNames(const Utils::CArray<Utils::CStringW>& entries)
{
    Utils::CArray<Utils::CStringW> names;
    for (unsigned i = 0; i < entries.GetCount(); ++i) {
        Utils::CStringW name;
        LocalNameOfServerFile(*entries.GetAt(static_cast<int>(i)), name);
        names.Add(name);
    }
    return names;
}

// Deletes the folder's files that `keep` does not keep; each folder inside
// is logged and kept. Nothing is deleted when the folder cannot be listed.
void DeleteFiles(const Utils::CStringW& folder, const std::function<bool(const Utils::CStringW&)>& keep)
{
    Utils::CArray<Utils::CStringW> folders;
    Utils::CArray<Utils::CStringW> files;
    if (folder.IsEmpty() || !Utils::CDir::GetContentList(folder, folders, Utils::CDir::CONTENT_FOLDERS) ||
        !Utils::CDir::GetContentList(folder, files, Utils::CDir::CONTENT_FILES))
        return;
    for (unsigned i = 0; i < folders.GetCount(); ++i)
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Directory %ls\n", folders.GetAt(static_cast<int>(i))->GetString());
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        const Utils::CStringW& name = *files.GetAt(static_cast<int>(i));
        if (!keep(name))
            Utils::CFile::Remove(folder + L"/" + name);
    }
}

void PruneToNames(const Utils::CArray<Utils::CStringW>& names, const Utils::CStringW& pluginFolder)
{
    DeleteFiles(pluginFolder, [&names](const Utils::CStringW& name) { return Utils::Contains(names, name); });
}

} // namespace

Utils::CStringW GetPluginFolder(const Utils::CStringW& applicationDataPath)
{
    if (applicationDataPath.IsEmpty())
        return Utils::CStringW();
    return applicationDataPath + L"plugins/com.qelto.endpoint";
}

void LocatePluginScript(const Utils::CStringW& entry, const CFileServer& inUse, CFileServer& from,
                        Utils::CStringW& file)
{
    from = inUse;
    Utils::CStringW path = entry;
    const bool secure = entry.StartsWith(L"https://");
    if (secure || entry.StartsWith(L"http://")) {
        const Utils::CStringW rest = entry.Mid(entry.Find(L"//") + 2);
        const int slash = rest.Find(L'/');
        from.server = slash < 0 ? rest : rest.Left(slash);
        from.secure = secure;
        path = slash < 0 ? rest : rest.Mid(slash + 1);
    } else if (path.StartsWith(L"/")) {
        path = path.Mid(1);
    }
    const int last = path.ReverseFind(L'/');
    file = path.Mid(last + 1);
    from.directory = inUse.directory + path.Left(last + 1);
}

void PruneEcmaScripts(const Utils::CStringW& list, const Utils::CStringW& pluginFolder)
{
    Utils::CArray<Utils::CStringW> entries;
    SplitScriptList(list, entries, false);
    PruneToNames(LocalNames(entries), pluginFolder);
}

void RemoveScriptFiles(const Utils::CStringW& pluginFolder)
{
    Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA,
                    L"CScriptDataAdaptor::RemoveScriptFiles - Deleting all files in ecmaScript folder\n");
    DeleteFiles(pluginFolder, [](const Utils::CStringW&) { return false; });
}

void DownloadEcmaScripts(const Utils::CStringW& list, const CFileServer& inUse, IScriptFileSettings& settings,
                         const CachedFileFetch& fetch)
{
    const Utils::CStringW folder = GetPluginFolder(settings.GetApplicationDataPath());
    if (folder.IsEmpty()) {
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"DownloadEcmaScripts: no application data folder is set\n");
        return;
    }
    Utils::CArray<Utils::CStringW> entries;
    SplitScriptList(list, entries, true);
    const Utils::CArray<Utils::CStringW> names = LocalNames(entries);
    if (!list.IsEmpty())
        PruneToNames(names, folder);
    if (!EnsureScriptFileFolder(folder))
        return;

    const int32_t most = std::clamp(settings.GetIntValue(Param::MaxNumberOfEcmaScripts, -1), 0, kMostEcmaScripts);
    const unsigned count = std::min(entries.GetCount(), static_cast<unsigned>(most));
    for (unsigned i = 0; i < count; ++i) {
        const Utils::CStringW& name = *names.GetAt(static_cast<int>(i));
        if (name.IsEmpty())
            continue;
        CFileServer from;
        Utils::CStringW file;
        LocatePluginScript(*entries.GetAt(static_cast<int>(i)), inUse, from, file);
        Utils::CStringW text;
        if (!FetchIntoFile(fetch, from, file, folder + L"/" + name, text))
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Unable to get the script file\n");
    }
}

} // namespace Config
