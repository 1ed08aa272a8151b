/*
 * Keeps the process-wide settings object behind a mutex and supplies the default answers.
 * GetHTTPSettings creates the defaults on first use, or after null was installed. It hands out a
 * shared pointer, so a request keeps its object alive when another is installed.
 */
#include "adaptor/http/httpcurl/HTTPSettings.h"

#include "core/base/Paths.h"

#include <mutex>

namespace {

std::mutex g_settingsLock;
std::shared_ptr<IHTTPSettings> g_settings;

} // namespace

bool CDefaultHTTPSettings::GetIdentityCertType(int32_t& type)
{
    type = IDENTITY_NONE;
    return true;
}

bool CDefaultHTTPSettings::GetIdentityCertPath(Utils::CStringW& path)
{
    path.Empty();
    return true;
}

bool CDefaultHTTPSettings::GetIdentityCertPassword(Utils::CStringW& password)
{
    password.Empty();
    return true;
}

Utils::CStringW CDefaultHTTPSettings::GetDataDirectory()
{
    Utils::CStringW folder = Utils::GetDataRoot();
    // A root of "/data" becomes "/data/"; an empty root stays empty, because a lone slash would
    // name the file system's root.
    if (!folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) != L'/')
        folder += L"/";
    return folder;
}

Utils::CStringW CDefaultHTTPSettings::GetLanguageInUse()
{
    return Utils::CStringW();
}

void CDefaultHTTPSettings::GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates)
{
    certificates.DeleteAll();
}

void SetHTTPSettings(std::shared_ptr<IHTTPSettings> settings)
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    g_settings = std::move(settings);
}

std::shared_ptr<IHTTPSettings> GetHTTPSettings()
{
    std::lock_guard<std::mutex> lock(g_settingsLock);
    if (!g_settings)
        g_settings = std::make_shared<CDefaultHTTPSettings>();
    return g_settings;
}
