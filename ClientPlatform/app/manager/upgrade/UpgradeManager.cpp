/*
 * Runs an offered upgrade through the adaptor, the application before the kernel, and reports the
 * progress as bus messages and configuration parameters. CheckForUpgrade drives the sequence: a
 * step that returns nonzero ends it at once, with the shutdown priority and the upgrade state put
 * back. Success ends in ResetToNewSoftware, which requests the shutdown and then blocks the
 * calling thread. OnUpgradeStatus works apart from that sequence and does not touch its state.
 */
#include "manager/upgrade/UpgradeManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ApplicationMessages.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace Upgrade {

namespace {

using Utils::Log;

// Serves both as the limit set while applying and as the priority of the manager's own shutdown
// request, so the two change together.
constexpr int32_t kUpgradePriority = 1;
constexpr int32_t kDefaultPriority = 100;
constexpr int kNoticeLevel = 5;
// The application upgrade's staging folders under the data folder.
constexpr const char* kStagingFolders[] = {"upgradeapp", "upgradeapptmp"};

} // namespace

CUpgradeManager& CUpgradeManager::GetInstance()
{
    // Built on first use and destroyed at program exit, where the destructor still calls an
    // adaptor that is set. That adaptor must live until then or be unset first.
    static CUpgradeManager instance(*Config::CConfigurationManager::GetInstance());
    return instance;
}

CUpgradeManager::CUpgradeManager(Config::IConfigurationManager& configuration, Wait wait)
    : m_configuration(configuration), m_wait(std::move(wait))
{
    // Calling an empty std::function throws, so a missing wait is replaced by a real sleep.
    if (!m_wait)
        m_wait = [](uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
}

CUpgradeManager::~CUpgradeManager()
{
    // Unregisters this object, so the adaptor is not left with a dangling observer pointer.
    SetUpgradeAdaptor(nullptr);
}

void CUpgradeManager::SetUpgradeAdaptor(Config::IUpgradeAdaptor* adaptor)
{
    if (adaptor == m_adaptor)
        return;
    if (m_adaptor)
        m_adaptor->ClearUpgradeObserver(this);
    m_adaptor = adaptor;
    if (m_adaptor)
        m_adaptor->SetUpgradeObserver(this);
}

bool CUpgradeManager::CheckForUpgrade()
{
    if (!m_adaptor)
        return false;
    // Both offers are read before any work starts, and these two answers decide the whole run.
    const bool application = m_adaptor->IsApplicationUpgradeAvailable();
    const bool kernel = m_adaptor->IsKernelUpgradeAvailable();
    bool applied = false;
    if (application) {
        if (kernel)
            m_adaptor->SetKernelUpgradePending(true);
        SendUpgradeState(1);
        // The priority is still untouched here, so a failed download only has to take back the
        // state.
        if (m_adaptor->DownloadUpgradeFile() != 0) {
            Log()->LogError(Utils::LOG_CAT_UPGRADE, "DownloadUpgradeFile failed!\n");
            SendUpgradeState(0);
            return false;
        }
        AllowShutdownPriority(kUpgradePriority);
        if (m_adaptor->ApplyUpgrade() != 0) {
            Log()->LogError(Utils::LOG_CAT_UPGRADE, "ApplyUpgrade failed!\n");
            AllowShutdownPriority(kDefaultPriority);
            SendUpgradeState(0);
            return false;
        }
        applied = true;
    } else {
        Log()->LogDebug(Utils::LOG_CAT_UPGRADE, "No new Application upgrade available.\n");
    }
    if (!kernel) {
        Log()->LogDebug(Utils::LOG_CAT_UPGRADE, "No new upgrade available.\n");
    } else {
        SendUpgradeState(1);
        const char* failed = nullptr;
        if (m_adaptor->DownloadKernelUpgradeFile() != 0) {
            failed = "DownloadKernelUpgradeFile failed!\n";
        } else {
            AllowShutdownPriority(kUpgradePriority);
            if (m_adaptor->ApplyKernelUpgrade() != 0)
                failed = "ApplyKernelUpgrade failed!\n";
        }
        // Both kernel failures end here. The priority is restored even when the kernel download
        // failed, because an application applied earlier has already lowered it to 1.
        if (failed) {
            Log()->LogError(Utils::LOG_CAT_UPGRADE, failed);
            if (application)
                RemoveStagingFolders();
            AllowShutdownPriority(kDefaultPriority);
            SendUpgradeState(0);
            return false;
        }
        // Completion waits until the kernel is applied too; if the kernel fails, the application
        // upgrade is left uncompleted and its staging folders are removed.
        if (applied)
            m_adaptor->CompleteUpgrade();
        std::fputs("Before call to CLogger end\n", stdout);
        Log()->StopLogAdaptors();
        ResetToNewSoftware();
    }
    if (applied) {
        Log()->StopLogAdaptors();
        std::fputs("After call to CLogger end\n", stdout);
        m_adaptor->CompleteUpgrade();
        ResetToNewSoftware();
    }
    // With nothing offered the run comes straight here, so true means that no step failed, not
    // that something was installed.
    SendUpgradeState(0);
    return true;
}

void CUpgradeManager::ResetToNewSoftware()
{
    SendUpgradeState(0);
    Log()->LogDebug(Utils::LOG_CAT_UPGRADE, "Resetting phone\n");
    Log()->LogEventAtLevel(Utils::LOG_CAT_UPGRADE, kNoticeLevel, 1, L".TEL RESET-504 Resetting to run new software");
    Msg::CShutdownRequest shutdown;
    shutdown.priority.Set(kUpgradePriority);
    GetMessageManager()->SendMessage(&shutdown, 0);
    // Holds the start thread for up to ten minutes (600000 ms), so that the start does not carry
    // on with the old software while the shutdown is under way.
    m_wait(kResetWaitMs);
}

void CUpgradeManager::SendUpgradeState(int32_t value)
{
    Msg::CUpgradeStateEvent event;
    event.UpgradeProcess = value != 0;
    GetMessageManager()->SendMessage(&event, 0);
}

void CUpgradeManager::AllowShutdownPriority(int32_t priority)
{
    Msg::CSetAllowedShutdownPriorityRequest request;
    request.priority.Set(priority);
    GetMessageManager()->SendMessage(&request, 0);
}

void CUpgradeManager::RemoveStagingFolders()
{
    // Only ever below the data folder: with none known nothing is removed.
    const Utils::CStringW root = m_configuration.GetApplicationDataPath();
    // An empty root would turn "upgradeapp" into a path relative to the working directory.
    if (root.IsEmpty())
        return;
    const Utils::CStringA rootText = Utils::WideToUtf8(root);
    for (const char* name : kStagingFolders) {
        std::error_code error;
        // With the error code, a file system failure does not throw and the second folder is still
        // tried. A folder that does not exist is no error.
        std::filesystem::remove_all(std::filesystem::path(rootText.GetString()) / name, error);
        if (error)
            Log()->LogError(Utils::LOG_CAT_UPGRADE, "Cannot remove the staging folder %s (%s).\n", name,
                            error.message().c_str());
    }
}

void CUpgradeManager::OnUpgradeStatus(const Config::CUpgradeStatusInfo& status)
{
    // A file download becomes a bus event, while the other known kinds each store their own status
    // field in a parameter. Unknown kinds are ignored.
    switch (status.kind) {
    case Config::CUpgradeStatusInfo::KIND_FILE_DOWNLOAD: {
        Msg::CUpgradeStatusEvent event;
        event.state = status.state;
        event.progress.Set(status.progress);
        event.file.Set(status.file);
        GetMessageManager()->SendMessage(&event, 0);
        break;
    }
    case Config::CUpgradeStatusInfo::KIND_APPLICATION_DOWNLOAD:
        m_configuration.SetIntParameter(Config::Param::ApplicationDownloadStatus, status.applicationDownloadStatus);
        break;
    case Config::CUpgradeStatusInfo::KIND_FILE_EXECUTION:
        m_configuration.SetIntParameter(Config::Param::UpgradeFileExecutionStatus, status.upgradeFileExecutionStatus);
        break;
    case Config::CUpgradeStatusInfo::KIND_RFS_DOWNLOAD:
        m_configuration.SetIntParameter(Config::Param::RfsDownloadStatus, status.rfsDownloadStatus);
        break;
    default:
        break;
    }
}

} // namespace Upgrade
