#include "agent/ui/managers/QuitSteps.h"

#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/managers/ExternalLinks.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

#include <QUrl>

namespace QuitSteps {

namespace {

constexpr int32_t kDirectoryPassword = 761;
constexpr int32_t kPasswordStorageMode = 786;
constexpr int32_t kSaveDirectoryPassword = 795;
constexpr int kDirectoryCredential = 3;

} // namespace

void EndControlManagerSession()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->IsBREXNLoggedIn())
        bridge->BREXNLocalLogout();
}

void MarkQuitRequested()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (bridge->closeState() == 0)
        bridge->setCloseState(AdaptorConstants::kQuitRequested);
}

void ForgetDirectoryPassword()
{
    const bool savePassword = MainWindowSettings::ReadBool(kSaveDirectoryPassword, false);
    if (commandLineStorageModeGiven() || MainWindowSettings::ReadInt(kPasswordStorageMode, 0) == 0)
        WEQConfigurationModule::RestoreDefaultValue(kDirectoryPassword);
    if (!savePassword) {
        if (SecurityStorageModule* store = SecurityStorageModule::instance())
            store->deletePasswordAsync(kDirectoryCredential);
    }
}

bool AcceptLink(const QString& url)
{
    if (IsWebLink(url))
        return true;
    // Only the scheme: the rest of a link may carry a session's secrets.
    WEQ_TRACE().SetLevel(trc::kLevelWarning) << "Link not opened, only http and https links are: scheme \""
                                             << QUrl(url).scheme() << "\"";
    return false;
}

} // namespace QuitSteps
