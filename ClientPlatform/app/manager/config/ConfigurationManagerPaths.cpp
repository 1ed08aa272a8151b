// The process's environment as the manager keeps it: the installation,
// application-data, customer-data and log folders, the registry settings
// outside the parameter table, and the product texts.
//
// Folders are Linux paths ("\" separators are taken as "/"); every folder
// handed out ends with "/" so that file names are appended directly. The
// user's application-data folder is the data root (core/base/Paths.h);
// names the application or the registry give are placed below it.
#include "manager/config/ConfigurationManager.h"

#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/FileReplace.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/RegistryKey.h"

#include <vector>

namespace Config {

namespace {

using Utils::Log;

constexpr wchar_t kSeparator = L'/';

// "\" separators become "/".
Utils::CStringW LinuxPath(const Utils::CStringW& path)
{
    Utils::CStringW native(path);
    native.Replace(L'\\', kSeparator);
    return native;
}

void AppendSeparator(Utils::CStringW& path)
{
    if (!path.IsEmpty() && path.GetAt(path.GetLength() - 1) != kSeparator)
        path += kSeparator;
}

// The folder below the data root named by the text; the root itself for an
// empty text.
Utils::CStringW BelowDataRoot(const Utils::CStringW& name)
{
    Utils::CStringW folder = Utils::GetDataRoot();
    Utils::CStringW rest = LinuxPath(name);
    while (!rest.IsEmpty() && rest.GetAt(0) == kSeparator)
        rest = rest.Mid(1);
    if (!rest.IsEmpty())
        folder += Utils::CStringW(L"/") + rest;
    return folder;
}

// Creates a missing folder with its parents; each setter logs its own lines.
void CheckFolder(const wchar_t* setter, const Utils::CStringW& folder)
{
    if (Utils::PathExists(folder)) {
        Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::%ls(): Directory : %ls is already exists \n",
                       setter, folder.GetString());
    } else if (Utils::CDir::CreateDirectoryTree(folder)) {
        Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::%ls(): Directory : %ls is created. \n", setter,
                       folder.GetString());
    } else {
        Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::%ls(): Directory : %ls Could not be created. \n",
                       setter, folder.GetString());
    }
}

// Copies the file unless the target exists; the outcome is not reported.
void CopyFileIfMissing(const Utils::CStringW& source, const Utils::CStringW& target)
{
    if (Utils::CFile::Exists(target) || !Utils::CFile::Exists(source))
        return;
    Utils::CFile file;
    if (file.Open(source, Utils::CFile::MODE_READ) != 0)
        return;
    std::vector<char> bytes;
    char buffer[4096];
    int read;
    while ((read = file.Read(buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    file.Close();
    Utils::CStringW failure;
    Utils::ReplaceFileContent(target, bytes.data(), bytes.size(), failure);
}

} // namespace

void CConfigurationManager::SetRegistryKeyPath(const Utils::CStringW& path)
{
    if (!path.IsEmpty())
        m_registryKeyPath = path;
}

void CConfigurationManager::SetInstallationPath(const Utils::CStringW& path)
{
    Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::SetInstallationPath(): Received Installation Path: %ls. \n",
                   path.GetString());
    Utils::CStringW registered;
    if (!m_registryKeyPath.IsEmpty()) {
        registered = LinuxPath(CRegistryKey(HKEY_LOCAL_MACHINE)
                                   .ReadString(m_registryKeyPath + L"\\Settings", L"InstallPath", Utils::CStringW()));
        Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                       L"CConfigurationManager::SetInstallationPath():Reg Entry For Installation Path is: %ls. \n",
                       registered.GetString());
        if (!registered.IsEmpty() && registered.GetAt(registered.GetLength() - 1) == kSeparator)
            registered.RemoveRight(1);
    }
    Utils::CStringW folder;
    if (!registered.IsEmpty()) {
        folder = registered;
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::SetInstallationPath(): Installation Path Could not be set. \n");
    } else if (!path.IsEmpty()) {
        folder = LinuxPath(path);
        Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                       L"CConfigurationManager::SetInstallationPath(): Reg Entry is Empty. New Installation Path is: %ls.  \n",
                       path.GetString());
    } else {
        folder = L".";
    }
    CheckFolder(L"SetInstallationPath", folder);
    AppendSeparator(folder);
    m_installationPath = folder;
    Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::SetInstallationPath(): Final Installation Path is: %ls. \n",
                   m_installationPath.GetString());
}

void CConfigurationManager::SetApplicationDataPath(const Utils::CStringW& path)
{
    Utils::CStringW settingsKey = m_registryKeyPath;
    if (!settingsKey.IsEmpty() && settingsKey.GetAt(settingsKey.GetLength() - 1) != L'\\')
        settingsKey += L'\\';
    const Utils::CStringW extension =
        CRegistryKey(HKEY_LOCAL_MACHINE).ReadString(settingsKey + L"Settings", L"DataPathExtension", Utils::CStringW());
    Utils::CStringW folder = BelowDataRoot(extension.IsEmpty() ? path : extension);
    CheckFolder(L"SetApplicationDataPath", folder);
    AppendSeparator(folder);
    // A new user's folder starts with the installed default settings file.
    CopyFileIfMissing(m_installationPath + L"config.xml", folder + L"config.xml");
    m_applicationDataPath = folder;
    SetDataPath(folder);
    Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::SetApplicationDataPath(): Application Data Path is: %ls. \n",
                   m_applicationDataPath.GetString());
    m_cache->SetCachePath(m_applicationDataPath);
}

void CConfigurationManager::SetCustomerDataPath(const Utils::CStringW& path)
{
    Utils::CStringW folder = BelowDataRoot(path.IsEmpty() ? Utils::CStringW(L"customerdata") : path);
    CheckFolder(L"SetCustomerDataPath", folder);
    AppendSeparator(folder);
    m_customerDataPath = folder;
    Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::SetCustomerDataPath(): Customer Data Path is: %ls. \n",
                   m_customerDataPath.GetString());
}

void CConfigurationManager::SetLogDirectory(const Utils::CStringW& path)
{
    Utils::CStringW folder = LinuxPath(path);
    // An empty text leaves the folder to GetLogDirectory.
    if (!folder.IsEmpty())
        CheckFolder(L"SetLogDirectory", folder);
    AppendSeparator(folder);
    m_logDirectory = folder;
    Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::SetLogDirectory(): Log Data Path is: %ls. \n",
                   m_logDirectory.GetString());
}

Utils::CStringW CConfigurationManager::GetLogDirectory()
{
    if (m_logDirectory.IsEmpty()) {
        m_logDirectory = m_applicationDataPath + L"LogFiles/";
        Utils::CDir::CreateDirectoryTree(m_logDirectory);
    }
    return m_logDirectory;
}

Utils::CStringW CConfigurationManager::GetWaveFilesPath()
{
    if (Utils::PathExists(L"waveFiles"))
        return m_installationPath + L"waveFiles/";
    return Utils::CStringW(L"../../../application/winem/waveFiles/");
}

int32_t CConfigurationManager::GetProcessPriorityClass()
{
    constexpr int32_t kNormalPriorityClass = 0x20;
    constexpr int32_t kHighPriorityClass = 0x80;
    constexpr int32_t kAboveNormalPriorityClass = 0x8000;
    switch (CRegistryKey::ReadDword(HKEY_LOCAL_MACHINE, m_registryKeyPath, L"ProcessPriority", 1)) {
    case 0: return kNormalPriorityClass;
    case 2: return kHighPriorityClass;
    default: return kAboveNormalPriorityClass;
    }
}

bool CConfigurationManager::IsAudioEnabled()
{
    return CRegistryKey(HKEY_CURRENT_USER).ReadBool(m_registryKeyPath, L"EnableAudio", true);
}

Utils::CStringW CConfigurationManager::GetNetworkAdaptorName()
{
    return CRegistryKey(HKEY_CURRENT_USER).ReadString(m_registryKeyPath, L"NetworkAdaptor", Utils::CStringW());
}

int32_t CConfigurationManager::ReadSignalProtocol()
{
    return static_cast<int32_t>(
        CRegistryKey::ReadDword(HKEY_LOCAL_MACHINE, m_registryKeyPath + L"\\Settings", L"SignalProtocol", 0));
}

Utils::CStringW CConfigurationManager::GetProductName() { return vendorName + L" " + productName; }

Utils::CStringW CConfigurationManager::GetProductDescription()
{
    Utils::CStringW text = GetProductName();
    if (productVersion != L"n/a")
        text += L" " + productVersion;
    if (productText6 != L"n/a")
        text += L" (" + productText6 + L")";
    return text;
}

} // namespace Config
