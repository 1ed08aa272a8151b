// The directory-server settings (dirserver.xml): the list of servers with
// the current one. Passwords are sealed in the file and plain in memory.
#include "adaptor/data/local/LocalDataAdaptor.h"

#include "adaptor/data/local/LocalFiles.h"
#include "adaptor/data/local/LocalListFiles.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"

namespace {

using Utils::Log;

} // namespace

bool CLocalDataAdaptor::WriteDirServerSettings()
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    return LocalData::WriteTextFile(m_dirServerSettingsPath, LocalData::BuildDirServerSettings(m_dirSettings),
                                    Utils::LOG_CAT_LOCALDATA);
}

bool CLocalDataAdaptor::ReadDirServerSettings()
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    Utils::CStringW text;
    if (!LocalData::ReadTextFile(m_dirServerSettingsPath, text))
        return false;
    if (!LocalData::ParseDirServerSettings(text, m_dirSettings) && !text.Trim().IsEmpty())
        LocalData::SetAsideDamagedFile(m_dirServerSettingsPath, Utils::LOG_CAT_LOCALDATA);
    return true;
}

int CLocalDataAdaptor::GetDirServerSettings(CSearchDirectory& directory)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    Utils::CArray<CSearchDirectory>& list = m_dirSettings.searchDirectories;
    if (list.GetCount() == 0) {
        Log()->LogInfo(Utils::LOG_CAT_LOCALDATA, "No LDAP directory configured.\n");
        return Config::kResultNotFound;
    }
    if (directory.id < 0) {
        if (const CSearchDirectory* current = list.GetAt(m_dirSettings.currentSearchServerIndex)) {
            directory = *current;
            return 0;
        }
    } else {
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            if (list.GetAt(static_cast<int>(i))->id == directory.id) {
                directory = *list.GetAt(static_cast<int>(i));
                return 0;
            }
        }
    }
    Log()->LogError(Utils::LOG_CAT_LOCALDATA, "GetDirServerSettings: failed to retrieve LDAP directory information.\n");
    return 1;
}

int CLocalDataAdaptor::GetAllDirServerSettings(CSearchDirectorySettings& settings)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (m_dirSettings.searchDirectories.GetCount() == 0)
        return Config::kResultNotFound;
    settings = m_dirSettings;
    return 0;
}

int CLocalDataAdaptor::AddDirServerSettings(CSearchDirectory& directory)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    Utils::CArray<CSearchDirectory>& list = m_dirSettings.searchDirectories;
    int32_t id = 0;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        const int32_t held = list.GetAt(static_cast<int>(i))->id;
        if (held + 1 > id)
            id = held + 1;
    }
    directory.id = id;
    int index = 0;
    list.Add(directory, &index);
    m_dirSettings.currentSearchServerIndex = index;
    return WriteDirServerSettings() ? 0 : 1;
}

int CLocalDataAdaptor::ChangeDirServerSettings(CSearchDirectory& directory)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    Utils::CArray<CSearchDirectory>& list = m_dirSettings.searchDirectories;
    if (directory.id >= 0) {
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            if (list.GetAt(static_cast<int>(i))->id == directory.id) {
                *list.GetAt(static_cast<int>(i)) = directory;
                m_dirSettings.currentSearchServerIndex = static_cast<int32_t>(i);
                return WriteDirServerSettings() ? 0 : 1;
            }
        }
    }
    Log()->LogDebug(Utils::LOG_CAT_LOCALDATA, "ChangeDirServerSettings not found. So add a new one\n");
    return AddDirServerSettings(directory);
}

int CLocalDataAdaptor::DeleteDirServerSettings(int32_t id)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (id < 0) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "DeleteDirServerSettings: nId=%d\n", id);
        return Config::kResultNotFound;
    }
    Utils::CArray<CSearchDirectory>& list = m_dirSettings.searchDirectories;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (list.GetAt(static_cast<int>(i))->id == id) {
            list.RemoveAt(static_cast<int>(i));
            m_dirSettings.currentSearchServerIndex = 0;
            return WriteDirServerSettings() ? 0 : 1;
        }
    }
    Log()->LogError(Utils::LOG_CAT_LOCALDATA, "DeleteDirServerSettings: nId: %d\n", id);
    return Config::kResultNotFound;
}
