// The SIP adaptor's discovery: the transport, the line manager and the line
// sets are brought up, reconfigured when the local address changes, and
// removed again.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/SipSignalObserver.h"
#include "adaptor/signal/zhsip/UAConfigurationSettings.h"
#include "adaptor/signal/zhsip/UANetworkInterface.h"
#include "adaptor/signal/zhsip/UASignalBus.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/base/URI.h"
#include "core/net/BaseSocket.h"
#include "core/params/ParameterNumbers.h"
#include "core/security/SecureNetIf.h"
#include "manager/config/ConfigurationManager.h"
#include "message/NetworkMessages.h"
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/transport/NetworkCallbacks.h"

#include <algorithm>
#include <memory>
#include <string>

using Utils::Log;
using Utils::LOG_CAT_SIGADAP;

namespace {

// Marks a local address that is not known yet: Discover() stores it before connecting and checks
// for it again once a TCP or TLS connection is made.
constexpr wchar_t kNoAddress[] = L"0.0.0.0";

// Socket connection event types.
constexpr int32_t kSocketConnected = 0;
constexpr int32_t kSocketClosed = 3;
// Only the transport acts on this one, whereas kSocketConnected is what leads the adaptor on to
// its addresses and the line manager.
constexpr int32_t kSocketConnectCompleted = 4;

} // namespace

// Returns 1 when the configuration, the listening socket or the connection fails, 8 when no server
// address resolves, and otherwise the transport's connect result. After CONNECT_IN_PROGRESS on TCP
// or TLS the work is only half done: ProcessConnectEvent() takes over the local address, the
// contact and the line manager once the socket connects.
int32_t CZHSIPAdaptor::Discover()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "Discover(%d).\n", m_adaptorId);
    CUANetworkInterface& transport = Transport();
    transport.Initialize(this, m_adaptorId);
    Log()->LogInfo(LOG_CAT_SIGADAP, "Initialize: SIP User Agent has been initialized successfully.\n");

    // Saved before the record is reset on the next line, because the decision to configure the
    // line sets again compares the new address with this one.
    const CStringW previousLocalAddress = m_userRecord.localAddress.GetAddress();
    m_userRecord.SetLocalAddress(kNoAddress);

    CSipConfigInformation& config = m_userRecord.configuration;
    if (m_signalHelper == nullptr || !m_signalHelper->GetConfigInformation(config))
        return 1;

    m_userAgentName = config.userAgentText;
    // The adaptor registers itself as the observer only while tracing is on; the null pointer also
    // clears an observer left by an earlier run with tracing enabled.
    m_userRecord.rawTraceObserver = config.sipTraceOn ? this : nullptr;
    m_userRecord.SetIdentity(config.userName, config.password, config.userId, config.displayName, config.ha1Password);
    m_userRecord.peerToPeer = config.peerToPeerAllowed;
    m_userRecord.transportCode = config.transportType;
    m_userRecord.SetSipPrefix();
    // The two ends of the range may be configured in either order: 5070 and 5060 still give a
    // range that starts at 5060 and ends at 5070.
    m_userRecord.listeningPortRangeStart = std::min(config.sigPortRangeStart, config.sigPortRangeEnd);
    m_userRecord.listeningPortRangeEnd = std::max(config.sigPortRangeStart, config.sigPortRangeEnd);
    m_userRecord.tcpUdpListeningPort = config.sipPort;
    m_userRecord.tlsListeningPort = config.secureSipPort;
    m_userRecord.registrationDuration = config.registrationTimer;

    // The server is settled before the transport is selected, and both come before
    // ConnectToServer(), which is given only the adaptor's number and takes no server or transport
    // argument.
    if (m_userRecord.ResolveServerAddress() == 0) {
        Log()->LogError(LOG_CAT_SIGADAP, "Unable to find next available server.\n");
        return 8;
    }
    m_userRecord.SelectTransport();

    Log()->LogInfo(LOG_CAT_SIGADAP, "Initializing UAS network resources...\n");
    if (!config.localAddress.IsEmpty())
        m_userRecord.SetLocalAddress(config.localAddress);
    // Zero means that no listening port could be opened. Any other value is the port that later
    // goes into the contact, the line set calls and the line manager's start.
    const int32_t uasPort = transport.StartUASServices(m_adaptorId);
    if (uasPort == 0) {
        Log()->LogError(LOG_CAT_SIGADAP, "Unable to open User Agent Server network interface.\n");
        return 1;
    }
    m_userRecord.uasPort = uasPort;

    // Read only after SelectTransport(), and from transportType rather than the configured
    // transportCode, since this is the value the line sets and ProcessConnectEvent() work with.
    const bool udp = m_userRecord.transportType == UA_TRANSPORT_UDP;
    CStringW localAddress = kNoAddress;
    const int32_t result = transport.ConnectToServer(m_adaptorId, m_transportStartValue, localAddress);
    if (result == CUANetworkInterface::CONNECT_DONE) {
        // A UDP socket keeps the configured local address.
        if (!udp) {
            Log()->LogInfo(LOG_CAT_SIGADAP, "Discover(%d). PrepareSIPInformation\n", m_adaptorId);
            if (localAddress == kNoAddress)
                Log()->LogError(LOG_CAT_SIGADAP, "Discover(%d). BestLocalIPaddress == 0.0.0.0\n", m_adaptorId);
            m_userRecord.SetLocalAddress(localAddress);
            if (localAddress != previousLocalAddress) {
                ConfigureLinesets();
                Log()->LogInfo(LOG_CAT_SIGADAP, "Discover(%d)(): Lineset configured.\n", m_adaptorId);
            }
            m_userRecord.BuildUserAddresses();
        }
        Log()->LogInfo(LOG_CAT_SIGADAP, "Discover(%d). ConnectToServer: connection complete\n", m_adaptorId);
    } else if (result == CUANetworkInterface::CONNECT_IN_PROGRESS) {
        Log()->LogInfo(LOG_CAT_SIGADAP, "Discover(%d). ConnectToServer: async connect in progress\n", m_adaptorId);
    } else {
        Log()->LogError(LOG_CAT_SIGADAP, "Discover(%d). ConnectToServer: failed\n", m_adaptorId);
        return 1;
    }

    // Set for every transport before any UDP addresses are built, so that they carry the listening
    // port. For TLS without a certificate of the station's own, ProcessConnectEvent() later
    // replaces it with the connection's port.
    m_userRecord.SetLocalPort(uasPort);
    // Over TCP and TLS the line manager follows when the socket connects.
    if (udp) {
        m_userRecord.BuildUserAddresses();
        // A repeated Discover() must not start the line manager twice. The flag stays set until
        // PostUnregistration() clears it.
        if (m_lineManagerInitialized)
            Log()->LogInfo(LOG_CAT_SIGADAP, "Discover(): Line Manager was already initialized.\n");
        else
            InitializeLineManager();
    }
    return result;
}

// Starts the line manager, then the registration line set, then the user's and the anonymous line
// set. The initialized flag is set only at the very end, so a failure that returns early leaves it
// at 0 and the next Discover() or connect event tries the whole sequence again. That is why line
// set names that already exist have to be tolerated along the way.
void CZHSIPAdaptor::InitializeLineManager()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "InitializeLineManager().\n");
    const CSipConfigInformation& config = m_userRecord.configuration;
    // This local holds the converted text for as long as the calls below use raw pointers into it;
    // converting inside an initializer for a plain pointer would leave that pointer dangling.
    const Utils::CStringA userAgent = Utils::WideToUtf8(m_userAgentName);
    const char* localAddress = m_userRecord.lineSetAddress.GetString();

    // The first station to start the line manager gives it its settings;
    // those that follow share them.
    if (!LineMgr_UseSettings(std::make_shared<CUAConfigurationSettings>(Configuration()),
                             std::make_shared<CUASignalBus>()))
        Log()->LogInfo(LOG_CAT_SIGADAP, "InitializeLineManager(%d): the line manager keeps its settings.\n",
                       m_adaptorId);

    uint32_t code;
    // With its native transport library the line manager gets port 0 and no callbacks, so it does
    // its own networking. Otherwise it gets the listening port and the callbacks that route its
    // traffic through CUANetworkInterface.
    if (config.nativeTransportLibrary) {
        code = LineMgr_InitializeLineManager(userAgent.GetString(), kLineManagerEventType, localAddress, 0, nullptr,
                                             config.fastResponseTimeout, m_adaptorId);
    } else {
        Log()->LogInfo(LOG_CAT_SIGADAP,
                       "LineManager(user agent= %s, event type= %d, local address= %s, UAS port= %d).\n",
                       userAgent.GetString(), kLineManagerEventType, localAddress, m_userRecord.uasPort);
        const ZHSIP::SNetworkCallbacks callbacks = CUANetworkInterface::GetNetworkCallbacks();
        code = LineMgr_InitializeLineManager(userAgent.GetString(), kLineManagerEventType, localAddress,
                                             m_userRecord.uasPort, &callbacks, config.fastResponseTimeout, m_adaptorId);
    }
    if (LineManagerResult::Failed(code)) {
        Log()->LogError(LOG_CAT_SIGADAP, "UA line manager cannot be started. Error code= %d. Error message= %s.\n",
                        static_cast<int>(code), LineManagerResult::Text(code));
        return;
    }

    // Only the first configured server is used. A missing or blank entry, or a failure to set it,
    // is logged and the start goes on, so DNS trouble alone does not keep the station from
    // starting.
    const Utils::CStringW* dnsServer = config.dnsServers.GetAt(0);
    if (dnsServer != nullptr && !dnsServer->IsEmpty()) {
        Log()->LogInfo(LOG_CAT_SIGADAP, L"DNS server address is: %ls.\n", dnsServer->GetString());
        code = LineMgr_SetDNSServer(Utils::WideToUtf8(*dnsServer).GetString());
        if (LineManagerResult::Failed(code))
            Log()->LogError(LOG_CAT_SIGADAP,
                            "Unable to set UA's DNS server address. Error code= %d. Error message= %s.\n",
                            static_cast<int>(code), LineManagerResult::Text(code));
    } else {
        Log()->LogWarning(LOG_CAT_SIGADAP, "Unable to determine DNS server address.\n");
    }

    Log()->LogInfo(LOG_CAT_SIGADAP, "InitializeRegLineSet(%s= %s, %s= %s, %s= %d).\n",
                   "\n\tuser agent name= ", userAgent.GetString(), "\n\tline set address= ", localAddress,
                   "\n\tevent type= ", kLineSetEventType);
    code = LineMgr_InitializeRegLineSet(localAddress, kLineSetEventType, config.fastResponseTimeout,
                                        config.waitForInviteResponseTimeout, m_adaptorId, m_userRecord.uasPort);
    // A duplicate name means the registration line set survives from an earlier attempt, which is
    // good enough to carry on with.
    if (LineManagerResult::Failed(code) &&
        !LineManagerResult::IsError(code, LineManagerResult::kDuplicateLineSetName)) {
        Log()->LogError(LOG_CAT_SIGADAP, "InitializeRegLineSet() failed. Error: %s.\n", LineManagerResult::Text(code));
        SetRegistrationState(kNotRegistered);
        return;
    }

    // The code may still hold the duplicate-name result that was just tolerated. For an anonymous
    // user ConfigureLineset() is skipped, so without this reset the check below would take that
    // old result for a failure and leave out the anonymous line set.
    code = ZHSIP::kSuccessCode;
    if (m_userRecord.userId != L"anonymous")
        code = ConfigureLineset();
    if (!LineManagerResult::Failed(code))
        code = ConfigureAnonymousLineset();
    // Catches a failure of either line set, because the anonymous one is attempted only if the
    // first step succeeded and the code then holds its result.
    if (LineManagerResult::Failed(code)) {
        Log()->LogError(LOG_CAT_SIGADAP, "ConfigureLineset() failed. Error: %s.\n", LineManagerResult::Text(code));
        SetRegistrationState(kNotRegistered);
        return;
    }
    // From here on, connect events only reconfigure line sets after an address change, and
    // DeActivate() has a default line set to clear.
    m_lineManagerInitialized = 1;
}

// Sets up the user's own line set. It logs in with the user id, while the alternate names are
// built from the user part of the user name; the two can differ.
uint32_t CZHSIPAdaptor::ConfigureLineset()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "ConfigureLineset(%d).\n", m_adaptorId);
    const Utils::CStringA userId = Utils::WideToUtf8(m_userRecord.userId);
    return ConfigureLineSet({m_userRecord.lineSetNameA.GetString(), userId.GetString(),
                             Utils::CURI(m_userRecord.userName).GetUser(), true});
}

// Sets up the line set for anonymous calls through the same steps, but with no login user and
// without logging each step.
uint32_t CZHSIPAdaptor::ConfigureAnonymousLineset()
{
    return ConfigureLineSet({m_userRecord.anonymousLineSetNameA.GetString(), nullptr,
                             Utils::CURI(m_userRecord.anonymousLineSetName).GetUser(), false});
}

// Runs the steps both line sets share: create, log in, add alternate names, set the proxy. It
// returns the first code that stops it, or else the result of setting the proxy. The results of
// adding alternate names and of the last environment call are not looked at, so they cannot fail
// the setup.
uint32_t CZHSIPAdaptor::ConfigureLineSet(const SLineSetSetup& setup)
{
    const CSipConfigInformation& config = m_userRecord.configuration;
    const Utils::CStringA userAgent = Utils::WideToUtf8(m_userAgentName);
    uint32_t code = LineMgr_InitializeLineSet(m_userRecord.lineSetAddress.GetString(), setup.lineSetName,
                                              m_userRecord.transportType, userAgent.GetString(), kLineSetEventType,
                                              config.fastResponseTimeout, config.waitForInviteResponseTimeout,
                                              m_adaptorId, m_userRecord.uasPort);
    // An existing line set is accepted and simply given its settings again. ConfigureLinesets()
    // relies on this, as it runs after an address change without destroying anything first.
    if (LineManagerResult::Failed(code) &&
        !LineManagerResult::IsError(code, LineManagerResult::kDuplicateLineSetName)) {
        Log()->LogError(LOG_CAT_SIGADAP, "InitializeLineSet() failed. Error: %s.\n", LineManagerResult::Text(code));
        return code;
    }

    code = LineMgr_SetLoginInfo(setup.lineSetName, setup.loginUser, m_userRecord.passwordA.GetString(), m_adaptorId,
                                m_userRecord.ha1PasswordA.GetString());
    if (LineManagerResult::Failed(code)) {
        Log()->LogError(LOG_CAT_SIGADAP, L"Register: Registering user %s failed. Error: %hs.\n",
                        m_userRecord.userName.GetString(), LineManagerResult::Text(code));
        return code;
    }

    // A server that routes by the registered contact names the station with
    // the contact's port, which the line set's own name leaves out.
    if (m_userRecord.uasPort > 0) {
        const std::string contactName = std::string(Utils::WideToUtf8(m_userRecord.sipPrefix + setup.alternateUser +
                                                                      L"@" + m_userRecord.localAddress.GetHost())
                                                        .GetString()) +
                                        ":" + std::to_string(m_userRecord.uasPort);
        LineMgr_AddAlternateLineSetName(setup.lineSetName, contactName.c_str(), m_adaptorId);
    }
    for (const CStringW* domain :
         {&m_userRecord.proxyDomain, &m_userRecord.alternateDomain1, &m_userRecord.alternateDomain2}) {
        if (domain->IsEmpty())
            continue;
        const CStringW alternateName = m_userRecord.sipPrefix + setup.alternateUser + L"@" + *domain;
        if (setup.logSteps)
            Log()->LogInfo(LOG_CAT_SIGADAP, L"Adding alternate line set name: %ls.\n", alternateName.GetString());
        LineMgr_AddAlternateLineSetName(setup.lineSetName, Utils::WideToUtf8(alternateName).GetString(), m_adaptorId);
    }

    const CStringW serverAddress = m_userRecord.serverAddress.ToString();
    if (setup.logSteps)
        Log()->LogInfo(LOG_CAT_SIGADAP,
                       L"Calling SetDefaultProxy(line set name= %ls, proxy domain= %ls, server address= %ls).\n",
                       Utils::NarrowToWide(setup.lineSetName).GetString(), m_userRecord.proxyDomain.GetString(),
                       serverAddress.GetString());
    code = LineMgr_SetDefaultProxy(setup.lineSetName, Utils::WideToUtf8(m_userRecord.proxyDomain).GetString(),
                                   Utils::WideToUtf8(serverAddress).GetString(), m_adaptorId);
    if (LineManagerResult::Failed(code)) {
        Log()->LogError(LOG_CAT_SIGADAP, "Register: Setting default outbound proxy failed. Error: %s.\n",
                        LineManagerResult::Text(code));
        return code;
    }
    LineMgr_SetQeltoEnvironment(config.qeltoEnvironment ? 1 : 0, setup.lineSetName, m_adaptorId);
    return code;
}

// Applies changed addresses to line sets that may already exist. A failure of the first does not
// stop the second, and errors are only logged: unlike InitializeLineManager(), this leaves the
// registration state alone.
void CZHSIPAdaptor::ConfigureLinesets()
{
    uint32_t code = ConfigureLineset();
    if (LineManagerResult::Failed(code))
        Log()->LogError(LOG_CAT_SIGADAP, "ConfigureLineset() failed. Error: %s.\n", LineManagerResult::Text(code));
    code = ConfigureAnonymousLineset();
    if (LineManagerResult::Failed(code))
        Log()->LogError(LOG_CAT_SIGADAP, "ConfigureAnonymousLineset() failed. Error: %s.\n",
                        LineManagerResult::Text(code));
}

// Handles the socket events that follow Discover(). Closed and connect-completed events go to the
// transport alone, and unknown types are ignored. A connected event brings the station's address
// and contact up to date, then starts the line manager or, if it already runs, reconfigures its
// line sets where needed.
void CZHSIPAdaptor::ProcessConnectEvent(const Msg::CSocketConnectionEvent& event)
{
    CUANetworkInterface& transport = Transport();
    if (event.eventType == kSocketClosed) {
        transport.CloseConnectionBySocket(event.socketHandle);
        return;
    }
    if (event.eventType == kSocketConnectCompleted) {
        transport.OnSocketConnected(m_transportStartValue, event.socketHandle);
        return;
    }
    if (event.eventType != kSocketConnected)
        return;

    bool localAddressChanged = false;
    // For UDP the addresses were already built in Discover(), so only the line manager check at
    // the end applies.
    if (m_userRecord.transportType != UA_TRANSPORT_UDP) {
        // The shared pointer keeps the socket alive while its address and port are read. If the
        // transport no longer knows the handle, nothing is updated and the line manager is not
        // started.
        const std::shared_ptr<Utils::CBaseSocket> socket = transport.GetOutboundSocket(event.socketHandle);
        if (!socket) {
            Log()->LogError(LOG_CAT_SIGADAP, "Unable to retrieve local address.\n");
            return;
        }
        const CStringW localAddress = socket->GetLocalAddress();
        // The flag is needed because the record is overwritten at once, while the line sets can be
        // reconfigured only after the port and the contact are settled.
        if (localAddress != m_userRecord.localAddress.GetAddress()) {
            m_userRecord.SetLocalAddress(localAddress);
            localAddressChanged = true;
        }
        // The contact keeps the listening port, where a connection the
        // server opens to the contact is taken; the connection's own port
        // accepts none. Over TLS that takes a certificate of the station's
        // own: without one the server reaches the station only through the
        // connection the station opened, and the contact names its port.
        const int32_t localPort = socket->GetLocalPort();
        // If the station listens on 5061 and this connection uses local port 49200, the contact
        // keeps 5061 when there is a certificate and changes to 49200 when there is none. uasPort
        // changes along with it because the line sets' contact name is built from that field.
        if (m_userRecord.transportType == UA_TRANSPORT_TLS && !CSecureNetIf::GetInstance()->HasOwnCertificate()) {
            m_userRecord.SetLocalPort(localPort);
            m_userRecord.uasPort = localPort;
        }
        Config::CConfigurationManager& configuration = Configuration();
        // The port is remembered per server address, and only if reuse is enabled and the
        // transport parameter matches the transport in the station's configuration. An unset
        // parameter reads as -1.
        if (configuration.GetBoolValue(Config::Param::ReuseTLSConnectionEnabled, false) &&
            configuration.GetIntValue(Config::Param::SipSignalTransportType, -1) ==
                m_userRecord.configuration.transportType)
            transport.RememberLocalPort(m_userRecord.serverAddress.GetAddress(), localPort);
        // Must follow the address and port updates above, since the contact address is put
        // together from them.
        m_userRecord.BuildUserAddresses();
        Log()->LogInfo(LOG_CAT_SIGADAP, L"Contact address= %ls.\n", m_userRecord.contactAddress.GetString());
    }

    // InitializeLineManager() configures both line sets with the addresses just stored, so a first
    // start needs no separate reconfiguration and returns here.
    if (!m_lineManagerInitialized) {
        InitializeLineManager();
        return;
    }
    Log()->LogInfo(LOG_CAT_SIGADAP, "ProcessConnectEvent(): Line Manager was already initialized.\n");
    if (localAddressChanged) {
        ConfigureLinesets();
        Log()->LogInfo(LOG_CAT_SIGADAP, "ProcessConnectEvent(): Lineset configured.\n");
    }
}

// Makes the user's line set the line manager's default and clears the network error. If the
// default cannot be set, the error state stays as it was.
void CZHSIPAdaptor::Activate()
{
    const uint32_t code = LineMgr_SetDefaultLineSet(m_userRecord.lineSetNameA.GetString(), m_adaptorId);
    if (LineManagerResult::Failed(code)) {
        Log()->LogError(LOG_CAT_SIGADAP, "SetDefaultLineSet(%s,%d) failed. Error: %s.\n",
                        m_userRecord.lineSetNameA.GetString(), m_adaptorId, LineManagerResult::Text(code));
        return;
    }
    SetNetworkErrorDetected(false);
}

// Takes back the default chosen by Activate(). After PostUnregistration() the flag is 0, so a line
// manager that was shut down is not called again.
void CZHSIPAdaptor::DeActivate()
{
    // A blank name clears the line manager's default line set.
    if (m_lineManagerInitialized)
        LineMgr_SetDefaultLineSet("", m_adaptorId);
}

// Replaces both line sets with fresh ones. Each must be destroyed first: ConfigureLineSet()
// accepts a name that already exists, so otherwise the old line set would just be kept. A failed
// destroy is logged and the setup is still attempted.
void CZHSIPAdaptor::ClearDialogs()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "ClearDialogs(%d).\n", m_adaptorId);
    uint32_t code = LineMgr_DestroyLineSet(m_userRecord.lineSetNameA.GetString(), m_adaptorId);
    if (LineManagerResult::Failed(code))
        Log()->LogError(LOG_CAT_SIGADAP, "DestroyLineSet() failed. Error: %s.\n", LineManagerResult::Text(code));
    code = ConfigureLineset();
    if (LineManagerResult::Failed(code))
        Log()->LogError(LOG_CAT_SIGADAP, "ConfigureLineset() failed. Error: %s.\n", LineManagerResult::Text(code));
    code = LineMgr_DestroyLineSet(m_userRecord.anonymousLineSetNameA.GetString(), m_adaptorId);
    if (LineManagerResult::Failed(code))
        Log()->LogError(LOG_CAT_SIGADAP, "DestroyLineSet() failed. Error: %s.\n", LineManagerResult::Text(code));
    code = ConfigureAnonymousLineset();
    if (LineManagerResult::Failed(code)) {
        Log()->LogError(LOG_CAT_SIGADAP, "ConfigureAnonymousLineset() failed. Error: %s.\n",
                        LineManagerResult::Text(code));
        SetRegistrationState(kNotRegistered);
    }
}

// Takes things down in roughly the reverse order of their start: line sets, registration line set,
// line manager, transport. Each failure is logged and the next step still runs, so one stuck part
// does not hold up the rest, and the result is 0 in every case.
int32_t CZHSIPAdaptor::PostUnregistration()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "PostUnregistration().\n");
    // Cleared before the teardown, so that a later Discover() or connect event starts the line
    // manager from the beginning.
    m_lineManagerInitialized = 0;
    Log()->LogInfo(LOG_CAT_SIGADAP, "Removing line sets for Adaptor(%d).\n", m_adaptorId);
    for (const char* lineSetName :
         {m_userRecord.lineSetNameA.GetString(), m_userRecord.anonymousLineSetNameA.GetString()}) {
        const uint32_t code = LineMgr_DestroyLineSet(lineSetName, m_adaptorId);
        if (LineManagerResult::Failed(code))
            Log()->LogError(LOG_CAT_SIGADAP, "DestroyLineSet() failed. Error: %s.\n", LineManagerResult::Text(code));
    }
    uint32_t code = LineMgr_DestroyRegLineSet(m_adaptorId);
    if (LineManagerResult::Failed(code))
        Log()->LogError(LOG_CAT_SIGADAP, "PostUnregistration: DestroyRegLineSet failed. Error: %s.\n",
                        LineManagerResult::Text(code));
    code = LineMgr_Shutdown(m_adaptorId);
    if (LineManagerResult::Failed(code))
        Log()->LogError(LOG_CAT_SIGADAP, "PostUnregistration: LineManagerStop failed. Error: %s.\n",
                        LineManagerResult::Text(code));
    // Comes last because, without the native transport library, the line manager does its
    // networking through this transport's callbacks until it is shut down.
    Transport().Cleanup(m_adaptorId, true);
    return 0;
}
