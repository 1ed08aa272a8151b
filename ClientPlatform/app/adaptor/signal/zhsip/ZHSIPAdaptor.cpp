// The SIP adaptor's life cycle (construction, Initialize, Terminate), its
// read-only operations and the faces it shows the UA event handler and the
// transport.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/SipSignalObserver.h"
#include "adaptor/signal/zhsip/UAEventHandler.h"
#include "adaptor/signal/zhsip/UANetworkInterface.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/base/URI.h"
#include "manager/config/ConfigurationManager.h"
#include "sipua/events/AppEventListener.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/support/Str.h"

using Utils::Log;
using Utils::LOG_CAT_SIGADAP;

CZHSIPAdaptor::CZHSIPAdaptor(ISipSignalObserver* observer, ISipSignalHelper* helper, int32_t adaptorId)
    : m_signalObserver(observer), m_signalHelper(helper), m_adaptorId(adaptorId)
{
}

CZHSIPAdaptor::~CZHSIPAdaptor()
{
    Terminate();
}

void CZHSIPAdaptor::SetConfigurationManager(Config::CConfigurationManager* configuration)
{
    m_configuration = configuration;
    m_userRecord.SetConfigurationManager(configuration);
}

Config::CConfigurationManager& CZHSIPAdaptor::Configuration() const
{
    return m_configuration != nullptr ? *m_configuration : *Config::CConfigurationManager::GetInstance();
}

CUANetworkInterface& CZHSIPAdaptor::Transport()
{
    return *CUANetworkInterface::GetInstance();
}

int32_t CZHSIPAdaptor::Initialize(int32_t transportStartValue)
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "Initialize(%d).\n", m_adaptorId);
    if (m_signalObserver.load() == nullptr || m_signalHelper == nullptr)
        return 1;

    m_transportStartValue = transportStartValue;
    ZHSIP::CStr version;
    LineMgr_GetVersion(version);
    m_userAgentVersion = Utils::NarrowToWide(version.GetText());
    Log()->LogInfo(LOG_CAT_SIGADAP, L"SIP User Agent Version= %ls.\n", m_userAgentVersion.GetString());

    m_eventListener = std::make_unique<CAppEventListener>();
    m_eventHandler = std::make_unique<CUAEventHandler>(this, this, m_adaptorId);
    ZHSIP::CreateModuleRegistry();

    uint32_t code = DataMgr_Init(m_adaptorId);
    if (LineManagerResult::Failed(code)) {
        AbandonInitialize();
        Log()->LogError(LOG_CAT_SIGADAP, "UA data manager cannot be started. Error code= %d.Error message= %s.\n",
                        static_cast<int>(code), LineManagerResult::Text(code));
        return 28;
    }
    code = EventMgr_Init(m_adaptorId);
    if (LineManagerResult::Failed(code)) {
        DataMgr_Shutdown(m_adaptorId);
        AbandonInitialize();
        Log()->LogError(LOG_CAT_SIGADAP, "UA event manager cannot be started. Error code= %d. Error message= %s.\n",
                        static_cast<int>(code), LineManagerResult::Text(code));
        return 28;
    }

    Log()->LogInfo(LOG_CAT_SIGADAP, "Initialize: Starting Event Listener.\n");
    const int32_t eventTypes[] = {kLineSetEventType, kLineManagerEventType};
    m_eventListener->RegisterHandler(m_adaptorId, eventTypes, 2, m_eventHandler.get());
    if (m_eventListener->Start() == 1)
        return 0;

    Log()->LogError(LOG_CAT_SIGADAP, "Event listener cannot be started.\n");
    LineMgr_Shutdown(m_adaptorId);
    EventMgr_Shutdown(m_adaptorId);
    DataMgr_Shutdown(m_adaptorId);
    AbandonInitialize();
    return 28;
}

void CZHSIPAdaptor::AbandonInitialize()
{
    m_eventHandler.reset();
    m_eventListener.reset();
    m_signalObserver = nullptr;
    m_signalHelper = nullptr;
}

int32_t CZHSIPAdaptor::Terminate()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "Terminate().\n");
    if (!m_eventListener) {
        Log()->LogInfo(LOG_CAT_SIGADAP, "Was already terminated.\n");
        return 0;
    }
    m_eventListener->Stop();
    m_eventListener.reset();
    m_eventHandler.reset();
    // No event is posted from here on.
    m_signalObserver = nullptr;
    m_signalHelper = nullptr;

    LineMgr_Shutdown(m_adaptorId);
    EventMgr_Shutdown(m_adaptorId);
    DataMgr_Shutdown(m_adaptorId);
    Transport().Cleanup(m_adaptorId, true);
    Log()->LogInfo(LOG_CAT_SIGADAP, "Terminate has been completed.\n");
    return 0;
}

int32_t CZHSIPAdaptor::GetLineDialogInfo(int32_t lineId, CStringW& callId, CStringW& localTag, CStringW& remoteTag)
{
    ZHSIP::CStr call;
    ZHSIP::CStr local;
    ZHSIP::CStr remote;
    if (LineMgr_GetLineDialogInfo(lineId, call, local, remote) != 1)
        return 1;
    callId = Utils::NarrowToWide(call.GetText());
    localTag = Utils::NarrowToWide(local.GetText());
    remoteTag = Utils::NarrowToWide(remote.GetText());
    return 0;
}

void CZHSIPAdaptor::GetLocalAddress(Utils::CHostAddress& address)
{
    address = Utils::CHostAddress(m_userRecord.localAddress.GetAddress());
}

void CZHSIPAdaptor::GetServerAddress(Utils::CHostAddress& address)
{
    address = m_userRecord.serverAddress;
}

void CZHSIPAdaptor::GetSipAddressUser(CStringW& user, const CStringW& address)
{
    CStringW normalized;
    NormalizeSipAddress(normalized, address, false);
    user = Utils::CURI(normalized).GetUser();
}

void CZHSIPAdaptor::NormalizeSipAddress(CStringW& normalized, const CStringW& address, bool keepParameters)
{
    normalized = FormatAddressWithParams(address, keepParameters);
}

int32_t CZHSIPAdaptor::DestroyLine(int32_t lineId)
{
    return LineManagerResult::Failed(LineMgr_DestroyLine(m_userRecord.lineSetNameA.GetString(), lineId, m_adaptorId))
               ? 1
               : 0;
}

void CZHSIPAdaptor::GetContactAddress(CStringW& contact)
{
    contact = m_userRecord.contactAddress;
}

void CZHSIPAdaptor::GetContactAddressForLine(CStringW& contact, int32_t)
{
    contact = m_userRecord.contactAddress;
}

int32_t CZHSIPAdaptor::GetTransportType()
{
    return m_userRecord.transportCode;
}

void CZHSIPAdaptor::GetUserAgentVersion(CStringW& version)
{
    version = m_userAgentVersion;
}

int32_t CZHSIPAdaptor::GetAdaptorId()
{
    return m_adaptorId;
}

int32_t CZHSIPAdaptor::StopOutboundNetworkServices()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "StopOutboundNetworkServices\n");
    Transport().Cleanup(m_adaptorId, false);
    return 0;
}

void CZHSIPAdaptor::OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort)
{
    if (ISipSignalObserver* observer = m_signalObserver.load())
        observer->OnRawSipMessageSent(bytes, length, peerHost, peerPort);
}

void CZHSIPAdaptor::OnRawSipMessageReceived(const char* text, int32_t length, const char* peerHost, uint16_t peerPort)
{
    if (ISipSignalObserver* observer = m_signalObserver.load())
        observer->OnRawSipMessageReceived(text, length, peerHost, peerPort);
}

ISipSignalObserver* CZHSIPAdaptor::GetSignalObserver()
{
    return m_signalObserver.load();
}

CUserRecord* CZHSIPAdaptor::GetUserRecord()
{
    return &m_userRecord;
}

int32_t CZHSIPAdaptor::GetRegistrationState()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_userRecord.registrationState;
}

void CZHSIPAdaptor::SetRegistrationState(int32_t state)
{
    ZH_LOCK_SCOPE(m_lock);
    m_userRecord.registrationState = state;
}

void CZHSIPAdaptor::DumpUserRecord()
{
    // The event thread changes the registration state under the lock.
    ZH_LOCK_SCOPE(m_lock);
    m_userRecord.Dump();
}

IUAEventHandlerObserver* CZHSIPAdaptor::GetEventHandlerObserver()
{
    return this;
}
