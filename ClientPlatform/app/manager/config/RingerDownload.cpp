#include "manager/config/RingerDownload.h"

#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/FileReplace.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "manager/config/RingerFile.h"
#include "manager/config/ScriptList.h"
#include "manager/config/ServerFileName.h"

namespace Config {
namespace {

using Utils::Log;

// Stores the text as the named file of the ringer folder; false (logged)
// when it cannot be written, the older file then being kept.
bool StoreRingerFile(const Utils::CStringW& name, const Utils::CStringW& text)
{
    const Utils::CStringW folder = GetRingerFolder();
    if (!Utils::CFile::DirectoryExists(folder) && !Utils::CDir::CreateDirectoryTree(folder))
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Failed to create the Ringer folder\n");

    const Utils::CStringW path = folder + L"/" + name;
    const Utils::CStringA bytes = Utils::WideToUtf8(text);
    Utils::CStringW failure;
    if (!Utils::ReplaceFileContent(path, bytes.GetString(), static_cast<size_t>(bytes.GetLength()), failure)) {
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"Save: Unable to write ringer file '%ls'.\n", path.GetString());
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"DownloadRingerFiles: %ls\n", failure.GetString());
        return false;
    }
    return true;
}

} // namespace

Utils::CStringW GetRingerFolder()
{
    return Utils::GetDataRoot() + L"/ringer";
}

void DownloadRingerFiles(const Utils::CStringW& list, const ServerFileFetch& fetch, IMessageManager& bus)
{
    Utils::CArray<Utils::CStringW> entries;
    SplitScriptList(list, entries, true);
    for (unsigned i = 0; i < entries.GetCount(); ++i) {
        const Utils::CStringW& entry = *entries.GetAt(static_cast<int>(i));
        Utils::CStringW name;
        if (!LocalNameOfServerFile(entry, name))
            continue;
        Utils::CStringW text;
        if (!fetch(entry, text)) {
            Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"Unable to get the ringer file\n");
            continue;
        }
        if (StoreRingerFile(name, text))
            ParseRingerFile(text, bus);
    }
}

} // namespace Config
