// Construction, the check of config.xml against its backup, and the reader
// and writer threads of the configuration source.
#include "adaptor/data/local/LocalDataAdaptor.h"

#include "adaptor/data/local/LocalFiles.h"
#include "adaptor/data/local/LocalListFiles.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"

namespace {

using Utils::Log;

// Parameters whose values are secrets: never saved to config.xml.
constexpr int32_t kExcludedParameters[] = {
    Config::Param::SipUserPassword,
    Config::Param::ExchangeUserPassword,
    Config::Param::NonPersistentExchangeUserPassword,
    Config::Param::TessmarMessagingUserPassword,
    Config::Param::WmlPassword,
    Config::Param::InstantMsgPassword,
    Config::Param::HtmlPassword,
    Config::Param::VyrnPortalPassword,
    Config::Param::Dot1xPassword,
};

} // namespace

CLocalDataAdaptor::CLocalDataAdaptor(const Utils::CStringW& folder) : m_folder(folder)
{
    m_name = L"LocalData";
    m_source = Config::eCONFIG_XML;
    m_readAtStart = true;
    m_writable = true;
    m_filter.categoryMask = 0xFFFFFFFFu;
    m_filter.allValues = false;
    for (int32_t number : kExcludedParameters)
        m_filter.exclude.Add(number);

    m_configPath = folder + L"config.xml";
    m_backupPath = folder + L"config_bak.xml";
    m_contactsPath = folder + L"contacts.xml";
    m_userProfilePath = folder + L"userprofile.xml";
    m_userAddressPath = folder + L"addresses.xml";
    m_dirServerSettingsPath = folder + L"dirserver.xml";
    Log()->LogDebug(Utils::LOG_CAT_LOCALDATA, L"CLocalDataAdaptor() : ConfigPath = (%ls)!\n", m_configPath.GetString());
    Log()->LogDebug(Utils::LOG_CAT_LOCALDATA, L"CLocalDataAdaptor() : UserProfilePath = (%ls)!\n",
                    m_userProfilePath.GetString());
    Log()->LogDebug(Utils::LOG_CAT_LOCALDATA, L"CLocalDataAdaptor() : UserAddressPath = (%ls)!\n",
                    m_userAddressPath.GetString());
    Log()->LogDebug(Utils::LOG_CAT_LOCALDATA, L"CLocalDataAdaptor() : DirServerSettingsPath = (%ls)!\n",
                    m_dirServerSettingsPath.GetString());
    CreateBuiltInModes();
    m_initialized = true;
}

CLocalDataAdaptor::~CLocalDataAdaptor()
{
    m_reader.End(Utils::CThread::kDefaultEndWaitMs);
    m_writer.End(Utils::CThread::kDefaultEndWaitMs);
}

bool CLocalDataAdaptor::ReadFile()
{
    CConfigData data;
    if (LocalData::ReadConfigFile(data, m_configPath)) {
        Log()->LogInfo(Utils::LOG_CAT_ZTL, "CLocalDataAdapotr::ReadFile: applyed original config.");
        LocalData::WriteConfigData(data, m_backupPath, Utils::LOG_CAT_LOCALDATA);
        return true;
    }
    CConfigData backup;
    if (LocalData::ReadConfigFile(backup, m_backupPath)) {
        Log()->LogWarning(Utils::LOG_CAT_ADAPMGR,
                          "CLocalDataAdapotr::ReadFile: original config corrupted. Restored from backup.");
        if (LocalData::FileExists(m_configPath))
            LocalData::SetAsideDamagedFile(m_configPath, Utils::LOG_CAT_LOCALDATA);
        LocalData::WriteConfigData(backup, m_configPath, Utils::LOG_CAT_LOCALDATA);
        return true;
    }
    Log()->LogWarning(Utils::LOG_CAT_ADAPMGR,
                      "CLocalDataAdapotr::ReadFile: Both original and backup files are corrupted. "
                      "Configuration is lost.");
    // Kept for inspection rather than deleted: whatever they still hold can
    // be recovered by hand.
    for (const Utils::CStringW* path : {&m_configPath, &m_backupPath}) {
        if (LocalData::FileExists(*path))
            LocalData::SetAsideDamagedFile(*path, Utils::LOG_CAT_LOCALDATA);
    }
    return false;
}

bool CLocalDataAdaptor::IsBusy()
{
    return m_reader.IsRunning() || m_writer.IsRunning();
}

int CLocalDataAdaptor::StartConfigDataRead()
{
    std::lock_guard<std::mutex> start(m_startMutex);
    if (IsBusy()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "StartConfigDataRead: read/write operation already in progress, aborting!\n");
        return 2;
    }
    if (m_reader.Start(L"tReader", &CLocalDataAdaptor::ReaderRoutine, this, kThreadPriority, 0) != 0) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "StartConfigDataRead: could not start read thread, aborting!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::StartConfigDataWrite(const CConfigData& data)
{
    std::lock_guard<std::mutex> start(m_startMutex);
    if (IsBusy()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "StartConfigDataWrite: read/write operation already in progress, aborting!\n");
        return 2;
    }
    m_configData = data;
    if (m_writer.Start(L"tWriter", &CLocalDataAdaptor::WriterRoutine, this, kThreadPriority, 0) != 0) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "StartConfigDataWrite: could not start write thread, aborting!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::ReaderRoutine(void* self) { return static_cast<CLocalDataAdaptor*>(self)->Reader(); }

int CLocalDataAdaptor::WriterRoutine(void* self) { return static_cast<CLocalDataAdaptor*>(self)->Writer(); }

template <class Parse>
bool CLocalDataAdaptor::ReadListFile(const Utils::CStringW& path, Parse parse)
{
    Utils::CStringW text;
    if (LocalData::ReadTextFile(path, text)) {
        Log()->LogDebug(Utils::LOG_CAT_LOCALDATA, L"%ls\n", text.GetString());
        if (parse(text) || text.Trim().IsEmpty())
            return true;
        LocalData::SetAsideDamagedFile(path, Utils::LOG_CAT_LOCALDATA);
    }
    return LocalData::WriteTextFile(path, Utils::CStringW(), Utils::LOG_CAT_LOCALDATA);
}

int CLocalDataAdaptor::Reader()
{
    Log()->LogDebug(Utils::LOG_CAT_LOCALDATA, "CLocalDataAdaptor::Reader()");
    CConfigData data;
    int32_t status = 0;

    Log()->LogDebug(Utils::LOG_CAT_LOCALDATA, L"CLocalDataAdaptor::ReadFile: sConfigPath [%ls]",
                    m_configPath.GetString());
    if (!LocalData::ReadConfigFile(data, m_configPath)) {
        data.version = L"1";
        bool created = true;
        if (LocalData::FileExists(m_configPath)) {
            Utils::CStringW text;
            // An empty file is what an earlier start created; anything else
            // that does not read is damaged and kept.
            if (!LocalData::ReadTextFile(m_configPath, text) || !text.Trim().IsEmpty())
                LocalData::SetAsideDamagedFile(m_configPath, Utils::LOG_CAT_LOCALDATA);
            else
                created = false;
        }
        if (created && !LocalData::WriteTextFile(m_configPath, Utils::CStringW(), Utils::LOG_CAT_LOCALDATA)) {
            Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                            "Reader: Local configuration file can neither be read nor be created, abort !!.\n");
            status = 1;
        }
    }
    if (!ReadListFile(m_userProfilePath,
                      [this](const Utils::CStringW& text) {
                          std::lock_guard<std::recursive_mutex> lists(m_listMutex);
                          return LocalData::ParseUserModeList(text, m_UserModes);
                      })) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "Reader: Local user profile file can neither be read nor be created, abort !!.\n");
        status = 1;
    }
    if (!ReadListFile(m_userAddressPath, [this](const Utils::CStringW& text) {
            std::lock_guard<std::recursive_mutex> lists(m_listMutex);
            return LocalData::ParseUserAddressList(text, m_addresses);
        })) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "Reader: Local user address file can neither be read nor be created, abort !!.\n");
        status = 1;
    }
    if (!ReadDirServerSettings())
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "Reader: Local Directory Server file cannot be read !!!\n");

    if (IConfigDataObserver* observer = m_observer.load())
        observer->OnConfigDataRead(CAdaptorInfo(this), status, &data);
    return 0;
}

int CLocalDataAdaptor::Writer()
{
    int32_t status = 0;
    if (!LocalData::WriteConfigData(m_configData, m_configPath, Utils::LOG_CAT_LOCALDATA))
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "Writer: New local configuration file could not be written!\n");
    if (!WriteUserModes())
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "Writer: New local user modes file could not be written!\n");
    if (!WriteUserAddresses())
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "Writer: New local user addresses file could not be written!\n");
    if (!WriteDirServerSettings()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "Writer: New Directory Server Settings file could not be written!\n");
        status = 1;
    }
    if (IConfigDataObserver* observer = m_observer.load())
        observer->OnConfigDataWrite(CAdaptorInfo(this), status);
    return 0;
}

bool CLocalDataAdaptor::WriteUserModes()
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    ZH_LOCK_SCOPE(m_fileLock);
    return LocalData::WriteTextFile(m_userProfilePath, LocalData::BuildUserModeList(m_UserModes),
                                    Utils::LOG_CAT_LOCALDATA);
}

bool CLocalDataAdaptor::WriteUserAddresses()
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    ZH_LOCK_SCOPE(m_fileLock);
    return LocalData::WriteTextFile(m_userAddressPath, LocalData::BuildUserAddressList(m_addresses),
                                    Utils::LOG_CAT_LOCALDATA);
}
