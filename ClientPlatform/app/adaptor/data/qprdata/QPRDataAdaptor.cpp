#include "adaptor/data/qprdata/QPRDataAdaptor.h"

#include "adaptor/data/qprdata/QPRAdaptorRules.h"
#include "adaptor/data/qprdata/QPRSOAPMessage.h"
#include "adaptor/http/httpcurl/SOAPInterface.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"

namespace QPR {

using Utils::CStringW;
using Utils::Log;
namespace Param = Config::Param;

const wchar_t kQPRNamespace[] = L"http://xml.qelto.com/service/ProfileManagement/112004";

std::atomic<bool> CQPRDataAdaptor::s_requestInProgress{false};

namespace {

constexpr int kThreadPriority = 210;
constexpr uint32_t kEndWaitMs = 5000;
constexpr uint32_t kCancelRepeatMs = 100;
constexpr int kMessageLogFiles = 50;
// What the adaptor tells about itself (GetAdaptorInfo).
constexpr int32_t kAdaptorKind = 16;

} // namespace

// The runner's view of the adaptor: its state, its clock and its events.
class CQPRDataAdaptor::RunnerHost : public IQPRRequestHost {
public:
    explicit RunnerHost(CQPRDataAdaptor& adaptor) : m_adaptor(adaptor) {}

    int CheckReady() override
    {
        if (!m_adaptor.m_soap)
            return QPR_INTERFACE_FAILED;
        return m_adaptor.m_initialized ? QPR_OK : QPR_NOT_READY;
    }
    bool IsStopped() override { return m_adaptor.m_downloadStopped || m_adaptor.m_exit; }
    bool IsWaitCancelled() override { return IsStopped() || !m_adaptor.m_initialized; }
    void WaitSeconds(int32_t seconds) override
    {
        m_adaptor.WaitForWork(static_cast<uint32_t>(seconds) * m_adaptor.m_waitStepMs);
    }
    void OnCertificateError(int32_t code) override
    {
        Msg::CCertificateErrorEvent event;
        event.errorCode = code;
        GetMessageManager()->SendMessage(&event, 0);
    }

private:
    CQPRDataAdaptor& m_adaptor;
};

CQPRDataAdaptor::CQPRDataAdaptor(Config::IConfigurationManager& configuration)
    : m_config(configuration), m_soap(std::make_unique<CSOAPInterface>())
{
    SetAdaptorKind(kAdaptorKind, true);
    m_vzrVersion = L"vzr6.0.1.0.611023-1";
}

CQPRDataAdaptor::~CQPRDataAdaptor()
{
    // The thread is joined, and an initial configuration on another thread
    // has ended, before any member they use goes.
    Terminate();
    std::lock_guard<std::mutex> wait(m_initialLock);
}

int CQPRDataAdaptor::NotInitialized(const char* message)
{
    Log()->LogError(Utils::LOG_CAT_QPRDATA, message);
    return QPR_NOT_INITIALIZED;
}

CQPRRetrySettings CQPRDataAdaptor::RetrySettings()
{
    std::lock_guard<std::mutex> lock(m_retryLock);
    if (!m_retrySettingsSet) {
        m_retry = CorrectRetrySettings(m_config.GetIntValue(Param::RDSInitialRetryAttempts, 15),
                                       m_config.GetIntValue(Param::RDSInitialRetryTime, 2),
                                       m_config.GetIntValue(Param::RDSMaxRetryTime, 600));
        m_retrySettingsSet = true;
    }
    return m_retry;
}

int CQPRDataAdaptor::Initialize(const CQPRAdaptorSettings& settings)
{
    const int result = SetUp(settings);
    // The observers hear of the outcome once the request lock is released,
    // so that they may call the adaptor back.
    Utils::CArray<IBaseDataObserver*> observers;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        observers = m_baseObservers;
    }
    for (unsigned i = 0; i < observers.GetCount(); ++i)
        (*observers.GetAt(static_cast<int>(i)))->OnDataAdaptorInitialized(result, CAdaptorInfo(this));
    return result;
}

int CQPRDataAdaptor::SetUp(const CQPRAdaptorSettings& settings)
{
    ZH_LOCK_SCOPE(m_requestLock);
    m_initialized = false;
    // A retry wait on another thread ends.
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
    }
    m_wake.notify_all();
    m_standby = false;
    m_ringPatternAllowed = true;
    {
        std::lock_guard<std::mutex> lock(m_retryLock);
        m_retry = CorrectRetrySettings(settings.retryAttempts, settings.initialRetryTime, settings.maxRetryTime);
        m_retrySettingsSet = true;
    }
    StartMessageLog(settings.logDirectory);
    ResetVolumes();
    m_ringerCadence = -1;
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"Initialize(server= %ls, username= %ls).\n",
                   settings.serverAddress.GetString(), settings.credentials.account.GetString());

    const CStringW url = ServiceUrl(settings.serverAddress, settings.port);
    m_cache = std::make_unique<CQPRResponseCache>(m_config.GetApplicationDataPath());
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"Initialize(cache path= %ls\n", m_cache->GetCachePath().GetString());
    m_serverAddress = settings.serverAddress;
    m_credentials = settings.credentials;
    // The queue of contact changes is the user's: it is read again from
    // the user's file when next needed.
    m_contactQueueLoaded = false;
    m_oneTouchMap.clear();
    m_oneTouchCounter = 0;
    m_vendorName = settings.clientText1;
    m_productName = settings.clientText2;
    m_deviceType = settings.modelCode == L"Vyrn Emulator" ? CStringW(L"Vyrn Deskphone") : settings.modelCode;
    m_localAddress = settings.localAddress;
    m_group = settings.group;
    // A user name that cannot name a folder leaves the adaptor without a
    // cache (logged); the service is still used.
    m_cache->EnsureUserFolder(m_credentials.account);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                   L"Initialize:\n\tservice URL= %ls,\n\tservice name= %ls,\n\tservice port= %ls,\n\tnamespace= %ls.\n",
                   url.GetString(), L"QPRService", L"QPR", kQPRNamespace);

    m_soap->SetUserAgent(settings.userAgent);
    m_soap->SetUseHttps(settings.secure);
    if (m_soap->Configure(kQPRNamespace, url, m_credentials.userPart, m_credentials.password, m_credentials.ha1Password,
                          settings.localAddress) != SOAP_RESULT_OK) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, "SOAP interface failed to initialize\n");
        return QPR_INTERFACE_FAILED;
    }
    {
        ZH_LOCK_SCOPE(m_dataLock);
        m_serverVersion = L"4.0";
        m_deviceDataSupported = true;
        m_deviceDataVersion2 = false;
    }
    SetFirstInfoList(VolumeSettingsList(true));
    m_downloadStopped = false;

    if (!m_thread.IsRunning()) {
        m_exit = false;
        if (m_thread.Start(L"tQPRUpdate", &CQPRDataAdaptor::UpdateThread, this, kThreadPriority, 0) != 0)
            return QPR_NOT_INITIALIZED;
    }
    Log()->LogDebug(Utils::LOG_CAT_QPRDATA, "m_bAdaptorInitialized= true.\n");
    m_initialized = true;
    RequestUpdatePass();
    if (!m_pendingCacheRemoval.IsEmpty()) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"Processing pending RemoveCachedResponses(%ls)\n",
                       m_pendingCacheRemoval.GetString());
        const CStringW user = m_pendingCacheRemoval;
        m_pendingCacheRemoval.Empty();
        RemoveCachedResponses(user);
    }
    return QPR_OK;
}

void CQPRDataAdaptor::StartMessageLog(const CStringW& logDirectory)
{
    m_messageLog.Stop();
    m_soap->SetMessageLog(nullptr);
    if (Log()->GetLogLevel() < Utils::LOG_INFO)
        return;
    CStringW path = logDirectory;
    if (!path.IsEmpty() && path.GetAt(path.GetLength() - 1) != L'/' && path.GetAt(path.GetLength() - 1) != L'\\')
        path += L"/";
    path += L"QPRMessages.txt";
    m_messageLog.SetFile(path.GetString(), MessageLogFileSize(m_config.GetIntValue(Param::LogFileMaxSizeInMb, 100)),
                         kMessageLogFiles);
    if (m_messageLog.Start())
        m_soap->SetMessageLog(&m_messageLog);
}

void CQPRDataAdaptor::InitializeOnStandby(const CQPRCredentials& credentials)
{
    ZH_LOCK_SCOPE(m_requestLock);
    m_standby = true;
    m_initialized = true;
    RequestUpdatePass();
    m_credentials = credentials;
    m_contactQueueLoaded = false;
    m_cache = std::make_unique<CQPRResponseCache>(m_config.GetApplicationDataPath());
    // Without a service address every later send fails at once.
    if (m_soap->Configure(CStringW(), CStringW(), credentials.userPart, credentials.password, credentials.ha1Password,
                          CStringW()) != SOAP_RESULT_OK)
        Log()->LogError(Utils::LOG_CAT_QPRDATA, "InitializeOnStandby() error initializing SOAP interface");
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"InitializeOnStandby(): cache directory= %ls.\n",
                   m_cache->GetCachePath().GetString());
    m_cache->EnsureUserFolder(m_credentials.account);
}

void CQPRDataAdaptor::EndThread()
{
    // The exit flag ends the thread's waits; the request on the wire is
    // cancelled, again until the thread has seen the flag, since a request
    // it starts right after a cancel would not know of it.
    // Set under the wake lock: a thread that has just found it unset is
    // then already waiting when the notice comes, so it cannot miss it.
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_exit = true;
    }
    m_wake.notify_all();
    uint32_t waited = 0;
    bool reported = false;
    {
        std::lock_guard<std::mutex> lock(m_initialSoapLock);
        if (m_initialSoap)
            m_initialSoap->Cancel();
    }
    while (m_thread.IsRunning()) {
        m_soap->Cancel();
        if (m_thread.End(kCancelRepeatMs))
            break;
        waited += kCancelRepeatMs;
        if (waited >= kEndWaitMs && !reported) {
            Log()->LogError(Utils::LOG_CAT_QPRDATA, "Terminate(): tQPRUpdate has not ended yet; still waiting.\n");
            reported = true;
        }
    }
}

void CQPRDataAdaptor::Terminate()
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "Terminate().\n");
    EndThread();
    m_soap->SetMessageLog(nullptr);
    m_messageLog.Stop();
    m_initialized = false;
    ResetVolumes();
    ZH_LOCK_SCOPE(m_dataLock);
    m_serverVersion.Empty();
}

int CQPRDataAdaptor::StartConfigDataRead()
{
    if (!m_thread.IsRunning())
        return QPR_NOT_READY;
    if (m_requestConfigRead.exchange(true))
        return QPR_IN_PROGRESS;
    return QPR_OK;
}

void CQPRDataAdaptor::SetConfigDataObserver(IConfigDataObserver* observer)
{
    ZH_LOCK_SCOPE(m_dataLock);
    m_observer = observer;
}

void CQPRDataAdaptor::ClearConfigDataObserver(IConfigDataObserver*)
{
    ZH_LOCK_SCOPE(m_dataLock);
    m_observer = nullptr;
}

void CQPRDataAdaptor::AddConfigDataObserver(IBaseDataObserver* observer)
{
    ZH_LOCK_SCOPE(m_dataLock);
    if (observer && !Utils::Contains(m_baseObservers, observer))
        m_baseObservers.Add(observer);
}

void CQPRDataAdaptor::RemoveConfigDataObserver(IBaseDataObserver* observer)
{
    ZH_LOCK_SCOPE(m_dataLock);
    m_baseObservers.RemoveValue(observer);
}

int CQPRDataAdaptor::BeginGetHomeServer()
{
    ZH_LOCK_SCOPE(m_requestLock);
    if (!m_initialized)
        return NotInitialized("ERROR: QPR: BeginGetHomeServer: Adaptor has to be initialized first.\n");
    m_requestHomeServer = true;
    RequestUpdatePass();
    return QPR_OK;
}

int CQPRDataAdaptor::BeginUpdateServerInfo()
{
    if (!m_initialized)
        return NotInitialized("BeginUpdateServerInfo: Adaptor has to be initialized first.\n");
    m_requestServerInfo = true;
    RequestUpdatePass();
    return QPR_OK;
}

int CQPRDataAdaptor::BeginUpdateEndpointConfiguration()
{
    if (!m_initialized)
        return NotInitialized("BeginUpdateEndpointConfiguration: Adaptor has to be initialized first.\n");
    m_requestEndpointConfig = true;
    RequestUpdatePass();
    return QPR_OK;
}

int CQPRDataAdaptor::BeginUpdateAccessControlList()
{
    if (!m_initialized)
        return NotInitialized("BeginUpdateAccessControlList: Adaptor has to be initialized first.\n");
    m_requestAccessControl = true;
    RequestUpdatePass();
    return QPR_OK;
}

int CQPRDataAdaptor::BeginGetMaintenanceData()
{
    if (!m_initialized)
        return NotInitialized("BeginGetMaintenanceData: Adaptor has to be initialized first.\n");
    m_requestMaintenance = true;
    RequestUpdatePass();
    return QPR_OK;
}

int CQPRDataAdaptor::BeginRDDRequestProcessing()
{
    if (!m_initialized)
        return NotInitialized("BeginRDDRequestProcessing: Adaptor has to be initialized first.\n");
    m_requestDataInfo = true;
    RequestUpdatePass();
    return QPR_OK;
}

void CQPRDataAdaptor::BeginUpdateContactsList()
{
    m_requestContactsList = true;
    RequestUpdatePass();
}

void CQPRDataAdaptor::BeginSetTerminalInfo()
{
    if (!m_initialized) {
        NotInitialized("ERROR: QPR: BeginSetTerminalInfo: Adaptor has to be initialized first.\n");
        return;
    }
    m_requestTerminalInfo = true;
    RequestUpdatePass();
}

void CQPRDataAdaptor::OnQPRTimerRunning(bool running)
{
    m_contactTimerRunning = running;
    if (running)
        m_contactReplayDue = true;
    NotifyContactObservers(&IContactDataObserver::OnQPRTimerRunning, running);
}

Utils::CArray<ProxyServerInfo> CQPRDataAdaptor::GetProxyServers()
{
    ZH_LOCK_SCOPE(m_dataLock);
    return m_qprProxyServers;
}

void CQPRDataAdaptor::SetQPRDownloadStopped(bool stopped)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "CQPRDataAdaptor::SetQPRDownloadStopped-Set m_bQPRDownloadStopped=[%d]\n",
                   stopped ? 1 : 0);
    m_downloadStopped = stopped;
    RequestUpdatePass();
}

bool CQPRDataAdaptor::SetForceServerDownload(bool force)
{
    const bool before = m_forceServerDownload.exchange(force);
    RequestUpdatePass();
    return before;
}

bool CQPRDataAdaptor::SetDownloadFromServer(bool fromServer)
{
    const bool before = m_downloadFromServer.exchange(fromServer);
    RequestUpdatePass();
    return before;
}

void CQPRDataAdaptor::CancelPendingWork()
{
    if (m_requestHomeServer.exchange(false))
        PostEnded(L"HomeServer", QPR_CANCELLED);
    if (m_requestServerInfo.exchange(false))
        PostEnded(L"ServerCapabilities", QPR_CANCELLED);
    if (m_requestEndpointConfig.exchange(false))
        PostEnded(L"EndpointInfo", QPR_CANCELLED);
    if (m_requestAccessControl.exchange(false))
        PostEnded(L"AccessControlList", QPR_CANCELLED);
    m_requestConfigRead = false;
    m_requestConfigSave = false;
    m_requestMaintenance = false;
    m_requestContactsList = false;
    m_requestTerminalInfo = false;
    m_requestVolumes = false;
    m_deviceDataDownloaded = false;
    m_endpointConfigProcessed = false;
}

void CQPRDataAdaptor::StopQPRDownloads()
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "CQPRDataAdaptor::StopQPRDownloads-Set m_bQPRDownloadsStopped=[true]\n");
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_downloadStopped = true;
    }
    m_wake.notify_all();
    // The flags go first, so the thread, once its request is closed, finds
    // nothing left to send.
    CancelPendingWork();
    if (s_requestInProgress)
        CloseConnection();
    m_config.RestoreDefaultParameterValue(Param::ConfigurationServerInUse);
    PostEndpointConfigurationStatus(false);
}

int CQPRDataAdaptor::CloseConnection()
{
    if (!m_soap)
        return 0;
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "Closing HTTP Connection\n");
    m_soap->Cancel();
    m_soap->CloseConnection();
    s_requestInProgress = false;
    return 0;
}

void CQPRDataAdaptor::RemoveCachedResponses(const CStringW& userName)
{
    if (!m_initialized || !m_cache) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "RemoveCachedResponses - QPR Adaptor not initialized\n");
        m_pendingCacheRemoval = userName;
        return;
    }
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"RemoveCachedResponses(cache path= %ls  user= %ls\n",
                   m_cache->GetCachePath().GetString(), userName.GetString());
    m_cache->RemoveUser(userName);
}

int CQPRDataAdaptor::SendRequest(CQPRSOAPBody& request, CQPRSOAPBody* response, IBaseSOAPInterface* alternative)
{
    RunnerHost host(*this);
    CQPRRequestRunner runner(host, RetrySettings());
    CQPRSOAPMessage message(request, request.GetName(), kQPRNamespace);
    std::unique_ptr<CQPRSOAPMessage> reply;
    if (response)
        reply = std::make_unique<CQPRSOAPMessage>(*response, request.GetName() + L"Response", kQPRNamespace);
    return runner.Run(request.GetName(), alternative != nullptr, [&](SOAPCallInfo& info) {
        IBaseSOAPInterface* soap = alternative ? alternative : m_soap.get();
        s_requestInProgress = true;
        const int result = soap->Call(message, reply.get(), &info);
        s_requestInProgress = false;
        return result;
    });
}

int CQPRDataAdaptor::ReportStatus(const CStringW& ipAddress, const CStringW& hostName, const CStringW& switchHookStatus,
                                  bool presenceOn)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"ReportStatus(account= %ls).\n", m_credentials.account.GetString());
    ReportStatusMessage request;
    request.handle = m_credentials.account;
    request.briselExtension = m_credentials.userPart;
    request.ipAddress = ipAddress;
    request.hostName = hostName;
    request.switchHookStatus = switchHookStatus;
    request.presenceStatus = presenceOn ? L"On" : L"Off";
    ReportStatusResponse answer;
    return SendRequest(request, &answer);
}

bool CQPRDataAdaptor::CacheAnswer(const wchar_t* file, CQPRSOAPBody& answer, const wchar_t* operation)
{
    if (!m_cache)
        return false;
    CQPRSOAPMessage message(answer, CStringW(operation) + L"Response", kQPRNamespace);
    return m_cache->Write(m_credentials.account, file, message.BuildEnvelope());
}

bool CQPRDataAdaptor::ReadCachedAnswer(const wchar_t* file, CQPRSOAPBody& answer)
{
    CStringW text;
    if (!m_cache || !m_cache->Read(m_credentials.account, file, text))
        return false;
    CQPRSOAPMessage message(answer, CStringW(), CStringW());
    message.ParseResponseText(text);
    return true;
}

CStringW CQPRDataAdaptor::GetServerVersion()
{
    ZH_LOCK_SCOPE(m_dataLock);
    return m_serverVersion;
}

Utils::CArray<CQPRDataAdaptor::SipProxy> CQPRDataAdaptor::GetSipProxies()
{
    ZH_LOCK_SCOPE(m_dataLock);
    return m_capabilityProxies.GetCount() > 0 ? m_capabilityProxies : m_homeProxies;
}

void CQPRDataAdaptor::PostStarted(const wchar_t* item)
{
    Msg::CRemoteDataDownloadStartedEvent event;
    event.type = item;
    GetMessageManager()->SendMessage(&event, 0);
}

void CQPRDataAdaptor::PostEnded(const wchar_t* item, int32_t status)
{
    Msg::CRemoteDataDownloadEndedEvent event;
    event.type = item;
    event.statusCode = status;
    GetMessageManager()->SendMessage(&event, 0);
}

void CQPRDataAdaptor::PostEndpointConfigurationStatus(bool complete)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "SendGetAllEndpointConfigurationStatusEvent[%d]\n", complete ? 1 : 0);
    Msg::CGetAllEndpointConfigurationStatusEvent event;
    event.isComplete = complete;
    GetMessageManager()->SendMessage(&event, -2);
}

} // namespace QPR
