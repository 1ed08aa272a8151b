#pragma once
// The upgrade adaptor as the upgrade manager sees it, and the status record
// an upgrade adaptor reports to its observer.
//
// On this platform the settings-script adaptor is the upgrade adaptor: it
// never offers an upgrade, and reports only the progress of its settings
// downloads (a file download beginning, the execution status of the
// settings file).
#include "core/base/StringW.h"

#include <cstdint>

namespace Config {

struct CUpgradeStatusInfo {
    // What the record reports.
    enum eKind : int32_t {
        KIND_FILE_DOWNLOAD = 0,        // a download begins: state "filename", file the URL
        KIND_APPLICATION_DOWNLOAD = 1, // applicationDownloadStatus below
        KIND_FILE_EXECUTION = 2,       // upgradeFileExecutionStatus below
        KIND_RFS_DOWNLOAD = 3,         // rfsDownloadStatus below
    };
    // Values of upgradeFileExecutionStatus.
    enum eExecution : int32_t {
        EXECUTION_DONE = 0,
        EXECUTION_PARSE_FAILED = 1,
        EXECUTION_RUNNING = 2,
    };

    int32_t kind = KIND_FILE_DOWNLOAD;
    Utils::CStringW state;
    int32_t progress = 0;
    Utils::CStringW file;
    int32_t applicationDownloadStatus = 0;
    int32_t upgradeFileExecutionStatus = 0;
    int32_t rfsDownloadStatus = 0;
};

class IUpgradeObserver {
public:
    virtual ~IUpgradeObserver() = default;
    // Called on the adaptor's thread; the record is valid during the call.
    virtual void OnUpgradeStatus(const CUpgradeStatusInfo& status) = 0;
};

class IUpgradeAdaptor {
public:
    virtual ~IUpgradeAdaptor() = default;
    virtual Utils::CStringW GetUpgradeAdaptorName() const { return L"Upgrade"; }
    virtual bool IsApplicationUpgradeAvailable() = 0;
    virtual bool IsKernelUpgradeAvailable() = 0;
    // The download and apply steps of an offered upgrade, 0 on success. An
    // adaptor that offers none is never asked; its defaults fail.
    virtual int DownloadUpgradeFile() { return -1; }
    virtual int DownloadKernelUpgradeFile() { return -1; }
    virtual int ApplyUpgrade() { return -1; }
    virtual int ApplyKernelUpgrade() { return -1; }
    // Finishes an applied application upgrade.
    virtual void CompleteUpgrade() {}
    virtual void SetKernelUpgradePending(bool /*pending*/) {}
    // One observer at a time; Clear sets none, whatever the argument.
    virtual void SetUpgradeObserver(IUpgradeObserver* observer) = 0;
    virtual void ClearUpgradeObserver(IUpgradeObserver* observer) = 0;
};

} // namespace Config
