#include "endpoint/SecurityManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/security/SecureNetIf.h"
#include "core/security/SecurityUtils.h"
#include "endpoint/CertificateLibraryProvider.h"
#include "endpoint/ConfigCertificateSettings.h"
#include "external/certmgmt/CmtRenew.h"
#include "external/certmgmt/CmtStatus.h"
#include "external/certmgmt/CmtTaskFlags.h"
#include "external/certmgmt/CmtTasks.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/NetworkMessages.h"

#include <algorithm>

namespace SecurityUtils {

namespace {

using Utils::Log;

} // namespace

CSecurityManager* CSecurityManager::GetInstance()
{
    static CSecurityManager* instance = [] {
        Config::IConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
        InstallCertificateSettings(configuration);
        InstallCertificateLibraryProvider(configuration);
        static CSecurityManager manager(configuration, &tsk_cmt_init);
        return &manager;
    }();
    return instance;
}

CSecurityManager::CSecurityManager(Config::IConfigurationManager& configuration,
                                   Utils::CThread::ThreadRoutine certificateTask)
    : m_configuration(configuration), m_certificateTask(certificateTask), m_secureNetIf(CSecureNetIf::GetInstance())
{
}

CSecurityManager::~CSecurityManager()
{
    if (!m_stopped.exchange(true))
        Shutdown();
}

bool CSecurityManager::Initialize()
{
    // A second call reports how the first went: a start whose TLS context
    // failed stays failed.
    if (m_initialized.exchange(true))
        return m_initializeResult;
    m_myCertEvent.Reset();

    m_listener.SetName(L"tSecurityManager");
    m_listener.AddObserver(this);
    Utils::CArray<int> categories;
    for (int category : {Msg::MSG_CATEGORY_NETWORK, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_CERTIFICATES})
        categories.Add(category);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kPriority);
    if (m_listener.Start() != 0)
        Log()->LogError(Utils::LOG_CAT_SECURITY, "Cannot start the tSecurityManager listener.\n");

    m_waitForMyCert = true;
    // The system clock is taken as set unless the core was told otherwise;
    // the clock event confirms it.
    m_clockInitialized = CSecurityUtils::GetInstance()->IsClockInitialized();
    if (!m_secureNetIf->SslInitialize()) {
        Log()->LogError(Utils::LOG_CAT_SECURITY, "Unable to initialize Secure network interface.\n");
        m_initializeResult = false;
        return false;
    }

    // The task reports on the bus.
    cmt_set_message_manager(GetMessageManager());
    if (m_certThread.Start(L"cmt_main", m_certificateTask, this, kPriority, 0) != 0)
        Log()->LogError(Utils::LOG_CAT_SECURITY, "Cannot start the certificate task cmt_main.\n");
    if (m_certsLoadedEvent.Wait(kLoadCertsWaitMs) != Utils::CEvent::WAIT_SIGNALLED)
        Log()->LogError(Utils::LOG_CAT_SECURITY,
                        "SECUREMGR : Timeout during certificate initialization - proceeding anyway\n");
    return true;
}

bool CSecurityManager::Stop()
{
    if (m_stopped.exchange(true))
        return true;
    Shutdown();
    return true;
}

void CSecurityManager::Shutdown()
{
    // A start-up wait in progress ends at its next step.
    m_myCertEvent.Set();
    ZH_LOCK_SCOPE(m_lock);
    cmt_assign_task_flags(CMT_SHUTDOWN);
    if (!m_certThread.End(kTaskEndWaitMs))
        Log()->LogError(Utils::LOG_CAT_SECURITY, "The certificate task cmt_main did not end in time.\n");
    m_listener.Stop();
    m_renewTimer.Stop();
    m_renewTimeout = 0;
    // Last, so that no status handled meanwhile builds the context anew.
    m_secureNetIf->Stop();
}

void CSecurityManager::ReloadTlsContext(const char* failureText)
{
    if (m_stopped)
        return;
    if (!m_secureNetIf->SslInitialize())
        Log()->LogError(Utils::LOG_CAT_SECURITY, "%s\n", failureText);
}

void CSecurityManager::SendNetworkStatus(const wchar_t* text, int seconds)
{
    Msg::CNetworkStatusEvent event;
    event.type = text;
    if (seconds != 0)
        event.data.Format(L"%d secs", seconds);
    GetMessageManager()->SendMessage(&event, 0);
}

void CSecurityManager::StartCertRenewTimer()
{
    m_renewTimer.Stop();
    m_renewTimeout = 0;
    uint32_t seconds = 0;
    if (cmt_GetCertRenewInterval(&seconds) != 0) {
        Log()->LogWarning(Utils::LOG_CAT_SECURITY,
                          "Error calculating cert renewal interval. Cert renew timer will not be started\n");
        return;
    }
    m_renewInterval = seconds;
    if (m_renewInterval == 0) {
        Log()->LogInfo(Utils::LOG_CAT_SECURITY, "The own certificate is due for renewal: renewal requested\n");
        m_failureShown = false;
        cmt_set_task_flags(CMT_RENEW);
        return;
    }
    m_renewInterval = std::min(m_renewInterval, kMaxRenewIntervalSeconds);
    m_renewTimer.SetPeriodic(false);
    m_renewTimer.Init(kRenewTimerId, m_listener.GetListenerId(), m_renewInterval * 1000U, L"CertRenewTimer", -2);
    if (m_renewTimer.Start())
        m_renewTimeout = m_renewInterval * 1000U;
    else
        Log()->LogError(Utils::LOG_CAT_SECURITY, "Cannot start the certificate renewal timer.\n");
}


} // namespace SecurityUtils
