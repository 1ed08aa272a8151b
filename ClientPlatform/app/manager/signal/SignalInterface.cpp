// The signal interface's life cycle (InitializeSip, Terminate) and its
// observer side: signal events onto the bus, raw SIP messages into the trace.
#include "manager/signal/SignalInterface.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/SipTraceFile.h"
#include "message/SignalBaseEvent.h"
#include "message/SocketConnectionPoster.h"

CSignalInterface::CSignalInterface()
    : m_adaptorFactory([this](ISipSignalObserver& observer, ISipSignalHelper& helper, int32_t managerId) {
          return MakeZHSIPAdaptor(observer, helper, managerId, m_configuration);
      })
{
}

CSignalInterface::~CSignalInterface() = default;

Config::CConfigurationManager& CSignalInterface::Configuration() const
{
    return m_configuration ? *m_configuration : *Config::CConfigurationManager::GetInstance();
}

int32_t CSignalInterface::InitializeSip(const CStringW& userName, const CStringW& password, const CStringW& userId,
                                        bool defer, int32_t managerId, const CStringW& proxyServer,
                                        int32_t transportType, int32_t transportPort, bool peerToPeer,
                                        int32_t adaptorStartValue, const CStringW& ha1Password)
{
    m_userName = userName;
    m_password = password;
    m_userId = userId;
    m_ha1Password = ha1Password;
    m_proxyServer = proxyServer;
    m_transportType = transportType;
    m_transportPort = transportPort;
    m_peerToPeer = peerToPeer;
    // Another signaling stack serves this manager.
    if (defer)
        return 0;

    // The transport's asynchronous connects report through the bus.
    Msg::InstallSocketConnectionPoster();
    m_adaptor = m_adaptorFactory(*this, *this, managerId);
    const int32_t result = m_adaptor->Initialize(adaptorStartValue);
    if (result != 0)
        m_adaptor.reset();

    CSipTraceFile::Configure(Configuration());
    return result;
}

int32_t CSignalInterface::UnsupportedOperation(int32_t /*operation*/)
{
    return Config::kResultMethodNotSupported;
}

int32_t CSignalInterface::Terminate()
{
    // The pointer is cleared first: the adaptor ends without being reached
    // through this interface again.
    if (std::unique_ptr<ISipSignalAdaptor> adaptor = std::move(m_adaptor)) {
        adaptor->Terminate();
        adaptor.reset();
    }
    CSipTraceFile::Stop();
    return 0;
}

void CSignalInterface::OnSignalEvent(Msg::CSignalBaseEvent& event)
{
    if (event.typeId == Msg::eMSG_SIGNAL_SOCKET_CONNECTED || event.typeId == Msg::eMSG_SIGNAL_SOCKET_CLOSED)
        return;
    GetMessageManager()->SendMessage(&event, 0);
}

void CSignalInterface::OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort)
{
    m_pendingFragments.OnRawSipMessageSent(bytes, length, peerHost, peerPort);
}

void CSignalInterface::OnRawSipMessageReceived(const char* text, int32_t length, const char* peerHost,
                                               uint16_t peerPort)
{
    m_pendingFragments.OnRawSipMessageReceived(text, length, peerHost, peerPort);
}

bool CSignalInterface::GetSipUserAccount(Utils::CStringW& account)
{
    account = Configuration().GetStringValue(Config::Param::SipUserAccount, L"");
    return true;
}
