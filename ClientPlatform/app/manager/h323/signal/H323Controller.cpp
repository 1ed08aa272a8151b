// CH323Controller: its start and end, the registration sequence, the
// unregistration and the RAS client's events.
#include "manager/h323/signal/H323Controller.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "manager/h323/ASN1Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/RASEvent.h"

#include <filesystem>

namespace H323Control {
namespace {

constexpr int kControlLog = Utils::LOG_CAT_H323EVENTS;
constexpr int kControlListenerPriority = 120;
constexpr int kControlTimerCategory = 18;
constexpr int kControlInternalCategory = 16;
constexpr int kControlAddressRetrySeconds = 2;

} // namespace

CH323Controller::CH323Controller(H323::IRASHost& host, const H323::IGKAgentHost& servers, H323::CH323Config& config)
    : m_host(host), m_serverHost(servers), m_config(config),
      m_featureNegotiator(H323::kFeatureQZF | H323::kFeatureEFC, &H245::CH245Controller::GetInstance())
{
}

CH323Controller::~CH323Controller()
{
    Terminate();
    m_listener.Stop();
    m_listener.RemoveObserver(this);
}

bool CH323Controller::Initialize()
{
    m_userServers = std::make_unique<H323::CGKAgent>(&m_serverHost);
    m_currentServers = std::make_unique<H323::CGKAgent>(&m_serverHost);
    if (m_config.protocolLogEnabled)
        StartProtocolLog();
    if (!H323::CRASControl::GetInstance()->Initialize(this, &m_host, &m_config))
        return false;
    Utils::CArray<int> categories;
    categories.Add(kControlTimerCategory);
    categories.Add(kControlInternalCategory);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kControlListenerPriority);
    m_listener.SetName(L"tH323Control");
    m_listener.AddObserver(this);
    if (m_listener.Start() != 0)
        return false;
    const int listener = m_listener.GetListenerId();
    m_reRegistrationTimer.InitCallback(
        [this] {
            com::qelto::sip::ZHSyncLockGuard lock(m_host.SignalLock());
            Utils::Log()->LogInfo(kControlLog, L"ReRegistration Timer calling re-registration.\n");
            StartRegistration();
        },
        listener, 101, L"ReRegistration Timer", -1);
    InitRecoveryTimers(listener);
    m_waitForURQTimer.InitCallback(
        [this] {
            com::qelto::sip::ZHSyncLockGuard lock(m_host.SignalLock());
            WaitForURQTimerExpired();
        },
        listener, unsigned(m_config.GetRetryCount() * 1000), L"WaitForURQ Timer", -1);
    m_initialized = true;
    return true;
}

void CH323Controller::StartProtocolLog()
{
    H323::CASN1Logger& protocolLog = H323::CASN1Logger::Instance();
    const std::filesystem::path file =
        std::filesystem::path(Utils::WideToUtf8(m_config.logDirectory).GetString()) / "H323ASN1.txt";
    protocolLog.SetFile(file.string(), H323::CASN1Logger::MaxSizeFor(m_config.logFileMaxSizeInMb));
    protocolLog.MakeBackupCopy();
    if (!protocolLog.Start())
        return;
    Utils::Log()->LogInfo(kControlLog, L"ASN.1 logging is enabled.\n");
    Utils::Log()->LogInfo(kControlLog, L"NOTE: Logging ASN.1 information for a long period of time will use up\n");
    Utils::Log()->LogInfo(kControlLog, L"significant amount of disk space.\n");
    H323::CASN1Logger::PrintMessage("ASN1 Logging started\n");
}

void CH323Controller::Terminate()
{
    {
        // The listener's events, the RAS client's and the channel's threads
        // start and stop the same timers and change the same state under
        // this lock.
        com::qelto::sip::ZHSyncLockGuard lock(m_host.SignalLock());
        StopTimers();
        m_registrationStatus = 0;
        m_controlQoS = H323::QoSInfo();
    }
    if (!m_initialized)
        return;
    // Without the lock: these ends wait for threads that take it. The
    // listener first, as its events and timers use the RAS client.
    m_listener.Stop();
    if (H323::CRASControl* ras = H323::CRASControl::Existing())
        ras->terminate();
    if (m_channel)
        m_channel->terminate();
    com::qelto::sip::ZHSyncLockGuard lock(m_host.SignalLock());
    // Once more: a datagram or a channel event before their end may have
    // started one.
    StopTimers();
    m_channel = nullptr;
    m_initialized = false;
}

void CH323Controller::StopTimers()
{
    m_reRegistrationTimer.Stop();
    m_primarySearchTimer.Stop();
    m_sendARQTimer.Stop();
    m_waitForURQTimer.Stop();
}

void CH323Controller::Report(int code, int parameter)
{
    if (m_observer)
        m_observer->NotifyStatus(code, parameter);
}

int CH323Controller::StartUserRegistration(const Utils::CStringW& extension, const Utils::CStringW& password,
                                           bool autoRetry, bool forceLogin)
{
    Utils::Log()->LogInfo(kControlLog,
                          L"StartUserRegistration: sExtension: %ls autoRetryRegistration: %d, bForceLogin=%d\n",
                          extension.GetString(), autoRetry, forceLogin);
    m_linkRecoveryOn = false;
    if (m_reRegistrationTimer.IsActive()) {
        Utils::Log()->LogInfo(kControlLog,
                              L"StartUserRegistration: cancel re-registration timer since user requested to login\n");
        m_reRegistrationTimer.Stop();
    }
    IsPrimaryServerSearchTimerStarted();
    StartPrimaryServerSearchTimer(true);
    if (extension.IsEmpty()) {
        Utils::Log()->LogError(kControlLog, L"ERROR: H323: A valid extension must be entered for registration.\n");
        return 1;
    }
    m_extension = extension;
    // Scrambled already: the login request carries the password so.
    m_password = password;
    m_autoRetry = autoRetry;
    m_cancelled = false;
    m_listNotWrapped = true;
    m_userInitiatedLogin = true;
    m_featureNegotiator.Reconfigure(m_config.videoEnabled ? H323::kFeatureQZF | H323::kFeatureEFC : H323::kFeatureEFC);
    H245::CH245Controller::GetInstance().SetVideoEnabled(m_config.videoEnabled);
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ras->setProductInfo(m_config.productId, m_config.productVersion);
    if (forceLogin) {
        Report(1, 0);
        return ras->forcedRegistration();
    }
    m_userServers->InitToUserAddresses();
    *m_currentServers = *m_userServers;
    if (ras->initializeForRegistration() == 1)
        return 1;
    return StartRegistration();
}

int CH323Controller::StartRegistration()
{
    if (!m_initialized)
        return 1;
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ras->deleteRASSession();
    if (m_cancelled) {
        Utils::Log()->LogInfo(kControlLog, L"StartRegistration: registration cancelled\n");
        m_registrationStatus = 1;
        Report(5, 0);
        return 0;
    }
    if (m_currentServers->CurrentServerIndex() < 0) {
        NotifyRegistrationFailure(54, true);
        return 1;
    }
    const H323::CGKAddress server = m_currentServers->CopyCurrentAddress();
    m_config.SetServerInUse(server.addressText);
    Report(1, 0);
    Report(0, 0);
    const Utils::CStringW local = m_host.LocalAddressTowards(server.addressText, server.port);
    if (local.IsEmpty()) {
        Utils::Log()->LogError(kControlLog,
                               L"H323: Local IP address determination failed. Proceeding with the next address.\n");
        NextRegistration(25, false, false, kControlAddressRetrySeconds);
        if (m_userInitiatedLogin && !m_listNotWrapped) {
            m_reRegistrationTimer.Stop();
            Utils::Log()->LogError(kControlLog, L"H323: Servers IP determination failed. Stop registration.\n");
            ResetIdle();
            NotifyRegistrationFailure(44, true);
            return 1;
        }
        return 0;
    }
    Utils::Log()->LogInfo(kControlLog, L"H323: Local IP address to reach %ls is %ls.\n", server.addressText.GetString(),
                          local.GetString());
    m_config.localIpAddress = local;
    ras->setARQCondition(false);
    m_lastCallWasConference = false;
    return RASRegistration();
}

int CH323Controller::RASRegistration()
{
    if (m_cancelled) {
        Utils::Log()->LogInfo(kControlLog, L"RASRegistration: registration cancelled\n");
        m_registrationStatus = 1;
        Report(5, 0);
        return 0;
    }
    Report(2, 0);
    H323::CRASControl::GetInstance()->startRegistration(m_extension, m_password,
                                                        m_currentServers->CopyCurrentAddress());
    return 0;
}

void CH323Controller::RegistrationConfirmed()
{
    m_phase = 2;
    m_registrationStatus = 3;
    m_userInitiatedLogin = false;
    Report(3, 0);
}

void CH323Controller::RASDiscoveryDone()
{
    Utils::Log()->LogInfo(kControlLog, L"RASDiscoveryDone entered\n");
    StopPrimaryServerSearchTimer();
    m_phase = 2;
}

void CH323Controller::RegistrationCancelled()
{
    Utils::Log()->LogInfo(kControlLog, L"RegistrationCancelled\n");
    m_registrationStatus = 1;
    Report(5, 0);
}

int CH323Controller::CancelRegistration(bool sendUnregistration)
{
    Utils::Log()->LogInfo(kControlLog, L"CancelRegistration entered: %d\n", sendUnregistration);
    if (m_linkRecoveryOn && m_userHasCall) {
        Utils::Log()->LogError(kControlLog, L"CancelRegistration: failed - user on call\n");
        return 42;
    }
    m_cancelled = true;
    m_reRegistrationTimer.Stop();
    H323::CRASControl* ras = H323::CRASControl::GetInstance();
    ras->deleteRASSession();
    if (!ras->cancelRegistration(sendUnregistration))
        return 1;
    if (m_channel)
        m_channel->closeSignalingChannel(0, 0);
    m_linkRecoveryOn = false;
    return 0;
}

int CH323Controller::SendUnregistration(bool forceLogout)
{
    return H323::CRASControl::GetInstance()->sendURQ(forceLogout, false);
}

void CH323Controller::UnregistrationReceived(int code, bool reRegister)
{
    const int result = code == 4 ? 45 : code == 24 ? 44 : code == 25 ? 408 : code == 26 ? 407 : 43;
    Utils::Log()->LogInfo(kControlLog,
                          L"H323: UnregistrationReceived(error code= %d, re-register= %ls). Error message= %ls\n", code,
                          reRegister ? L"true" : L"false", H323::GetH323ResultText(result).GetString());
    m_registrationStatus = 1;
    if (reRegister) {
        m_linkRecoveryOn = true;
        Report(7, result);
        NextRegistration(0, false, !IsUserOnCall(), 0);
        return;
    }
    m_linkRecoveryOn = false;
    if (m_observer)
        m_observer->DropPendingLogin();
    Report(6, result);
}

void CH323Controller::UnregistrationFinished(int code)
{
    if (code == 0) {
        Utils::Log()->LogInfo(kControlLog, L"UnregistrationDone entered\n");
        m_registrationStatus = 1;
        m_phase = 0;
        if (H323::CRASControl* ras = H323::CRASControl::Existing())
            ras->closeRASSocket();
        Report(6, 0);
        return;
    }
    Utils::Log()->LogInfo(kControlLog, L"UnregistrationFailed entered: errorCode: %d. Error message= %ls.\n", code,
                          H323::CH323ResultTexts::GetInstance()->GetRegistrationFailureText(code).GetString());
    const int mapped = code == 2 ? 42 : code == 4 ? 45 : code == 43 ? 44 : 43;
    if (code != 2)
        m_registrationStatus = 1;
    Report(8, mapped);
}

void CH323Controller::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message || message->typeId != Msg::CH323RASEvent::kTypeId)
        return;
    com::qelto::sip::ZHSyncLockGuard lock(m_host.SignalLock());
    const auto& event = static_cast<const Msg::CH323RASEvent&>(*message);
    switch (event.rasKind) {
    case Msg::CH323RASEvent::DISCOVERY_FAILED:
        RASDiscoveryFailed(event.code);
        break;
    case Msg::CH323RASEvent::REGISTRATION_FAILED:
        RegistrationFailed(event.code);
        break;
    case Msg::CH323RASEvent::UNREGISTRATION_FINISHED:
        UnregistrationFinished(event.code);
        break;
    default:
        break;
    }
}

void CH323Controller::StartReRegistrationTimer(int milliseconds)
{
    m_reRegistrationMs = milliseconds;
    m_reRegistrationTimer.Stop();
    m_reRegistrationTimer.SetTimeout(unsigned(milliseconds));
    const bool started = m_reRegistrationTimer.Start();
    Utils::Log()->LogInfo(kControlLog, L"timer post: rc: %d\n", started ? 0 : 1);
}

} // namespace H323Control
