#include "agent/settings/byid/InstallationRoot.h"

#include <mutex>

namespace WEQConfigurationModule {

namespace {

std::mutex g_installationRootLock;
Utils::CStringW g_installationRoot;

} // namespace

void SetInstallationRoot(const Utils::CStringW& root)
{
    std::lock_guard<std::mutex> hold(g_installationRootLock);
    g_installationRoot = root;
}

Utils::CStringW GetInstallationRoot()
{
    std::lock_guard<std::mutex> hold(g_installationRootLock);
    return g_installationRoot;
}

} // namespace WEQConfigurationModule
