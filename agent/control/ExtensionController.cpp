// The extension controller's object: its listeners, the station sign-in
// operations, link recovery with the silent-failover worker, the ring alert
// and the accessors over the sessions manager.
#include "agent/control/ExtensionController.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "core/params/ParameterNumbers.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/Random.h"
#include "endpoint/IClientPlatform.h"
#include "manager/config/IConfigurationManager.h"
#include "media/BaseMediaAdaptor.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"

#include <chrono>
#include <exception>
#include <regex>

namespace {

constexpr int32_t kAutoAnswerSupport = 744;
constexpr int32_t kTelecommuteNumber = 170;
constexpr const char* kApplicationVersion = "2.0.6.26.3004";

// Runs the step; an exception is logged (its text at ERR, any other at
// CRT) and swallowed.
template <typename Step>
void Traced(Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(2) << "Unexpected exception";
    }
}

// "2.0.6.26.3004" gives "2.0626".
std::string ProductVersion()
{
    return std::regex_replace(kApplicationVersion, std::regex(R"((\d+\.\d+)\.(\d+)\.?(\d+)\..*)"), "$1$2$3");
}

Config::IConfigurationManager* Configuration()
{
    return IClientPlatform::GetInstance()->GetConfigurationManager();
}

} // namespace

CExtensionController::CExtensionController(IExtensionServices& services)
    : m_services(services), m_pSessionsManager(CSessionsManager::instance())
{
}

CExtensionController::~CExtensionController()
{
    stopFailoverWorker();
    delete m_pSessionsManager;
    m_pSessionsManager = nullptr;
}

void CExtensionController::AddListener(IControlListener* listener)
{
    WEQ_TRACE() << "Enter";
    auto* extensionListener = dynamic_cast<IExtensionEventListener*>(listener);
    if (!extensionListener) {
        WEQ_TRACE().SetLevel(3) << "NULL pointer passed as listener";
        return;
    }
    std::lock_guard<std::mutex> guard(m_listenersLock);
    m_listeners.insert(extensionListener);
}

void CExtensionController::RemoveListener(IControlListener* listener)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::mutex> guard(m_listenersLock);
    if (m_listeners.erase(dynamic_cast<IExtensionEventListener*>(listener)) == 0)
        WEQ_TRACE().SetLevel(3) << "Listener for removal not found";
}

void CExtensionController::notify(const std::function<void(IExtensionEventListener&)>& operation)
{
    std::set<IExtensionEventListener*> listeners;
    {
        std::lock_guard<std::mutex> guard(m_listenersLock);
        listeners = m_listeners;
    }
    for (IExtensionEventListener* listener : listeners)
        operation(*listener);
}

void CExtensionController::notifyFailure(int operation, int statusCode)
{
    const OperationFailureInfo failure{operation, statusCode};
    notify([&](IExtensionEventListener& listener) { listener.OperationFailed(failure); });
}

int CExtensionController::send(Msg::CBaseRequest& request, bool logContent)
{
    try {
        return CClientPlatformAdaptor::GetInstance()->SendRequest(&request, logContent);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << error.what();
        throw;
    } catch (...) {
        WEQ_TRACE().SetLevel(2) << "Unexpected exception";
        throw;
    }
}

void CExtensionController::Login(const QString& userName, const QString& password, const QString& digest, bool force)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    WEQ_TRACE().SetLevel(6) << "Login attempt: user = " << userName;
    m_bCheckTCDeviceOnManualLogin = false;

    bool autoAnswer = false;
    Traced([&] { WEQConfigurationModule::GetSetting(kAutoAnswerSupport, autoAnswer); });
    Traced([&] { CClientPlatformAdaptor::SetAutoAnswerSupport(autoAnswer); });
    Traced([&] {
        const int32_t mode = WEQConfigurationModule::GetLoginMode();
        Configuration()->SetIntParameter(Config::Param::LoginMode, mode);
        if (mode != 3)
            return;
        Utils::CStringW number;
        WEQConfigurationModule::GetSetting(kTelecommuteNumber, number);
        Configuration()->SetParameter(kTelecommuteNumber, number, false, false);
        if (WEQConfigurationModule::GetSignaling() == kH323) {
            Msg::CSetSettingsRequest settings;
            CParameter parameter;
            parameter.name = L"TelecommuteNumber";
            parameter.value.stringValue.Set(number);
            settings.data.Add(parameter);
            send(settings, true);
        }
    });

    m_services.RaiseStationLoginAttempt(m_nLoginRetryCount);

    Msg::CLoginRequest request;
    request.targetId = -2;
    request.username = ToCString(userName);
    request.password = ToCString(password);
    Utils::ScrambleText(request.password);
    request.HA1Password = ToCString(digest);
    request.forceLogin = force;
    request.productId.Set(L"IP_Phone");
    request.productVersion.Set(ToCString(QString::fromStdString(ProductVersion())));
    send(request, false);

    if (WEQConfigurationModule::GetSignaling() != kSip && m_bLinkRecovery) {
        WEQ_TRACE().SetLevel(7) << "Login request is send during recovery.";
        return;
    }
    m_bCheckTCDeviceOnManualLogin = true;
    m_bLoginStarted = true;
}

bool CExtensionController::CancelLogin()
{
    WEQ_TRACE() << "Enter";
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    if (!m_bLoginStarted) {
        m_services.SetStationRegistered(false);
        WEQAUserInterfaceController::Instance()->raiseStationLogoutCompleted(true);
        return true;
    }
    if (WEQConfigurationModule::GetSignaling() == kSip) {
        Logoff();
    } else {
        Msg::CCancelLoginRequest request;
        send(request, true);
    }
    m_bLoginStarted = false;
    m_bLoginCancelled = true;
    m_nLoginRetryCount = 0;
    return true;
}

bool CExtensionController::Logoff()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    WEQ_TRACE().SetLevel(6) << "Logoff attempt";
    Msg::CLogoffRequest request;
    request.forceLogoff = true;
    request.userLogoff = true;
    request.unregistered = false;
    m_bUserLogoff = true;
    m_bCheckTCDeviceOnManualLogin = false;
    send(request, true);
    return true;
}

void CExtensionController::CheckTCDevice()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    WEQ_TRACE() << "Enter";
    Utils::CStringW number;
    Traced([&] { WEQConfigurationModule::GetSetting(kTelecommuteNumber, number); });
    Msg::CCheckTCDeviceRequest request;
    request.targetId = -1;
    request.number = number;
    request.answerRequired = false;
    send(request, false);
}

void CExtensionController::InitializeQoSForAudio()
{
    WEQ_TRACE() << "Enter";
}

void CExtensionController::clearCalls()
{
    WEQ_TRACE() << "Enter";
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    for (const SessionDetails& details : m_pSessionsManager->getSessionDetailsList()) {
        m_pSessionsManager->endCall(details.callId);
        RemoveListener(m_pSessionsManager->getSessionListener(details.callId));
        m_pSessionsManager->destroySession(details.callId);
    }
}

void CExtensionController::StartLinkRecovery()
{
    if (m_bMaintenanceTest)
        return;
    m_bLinkRecovery = true;
    m_services.SetRecoveryFlag();
    notify([](IExtensionEventListener& listener) { listener.ExtensionRecovery(); });
}

bool CExtensionController::endMaintenanceTest()
{
    const bool was = m_bMaintenanceTest.exchange(false);
    {
        std::lock_guard<std::mutex> guard(m_failoverLock);
    }
    m_failoverWake.notify_all();
    return was;
}

bool CExtensionController::OnSilentFailoverExpired()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    WEQ_TRACE() << "Enter; m_bMaintenanceTest=" << bool(m_bMaintenanceTest);
    if (!endMaintenanceTest())
        return false;
    StartLinkRecovery();
    return true;
}

void CExtensionController::startFailoverWorker(int delayMs)
{
    // A previous worker has ended its wait: the maintenance test it waited
    // on is over.
    if (m_failoverWorker.joinable())
        m_failoverWorker.join();
    {
        std::lock_guard<std::mutex> guard(m_failoverLock);
        m_failoverWaiting = true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(delayMs, 0));
    m_failoverWorker = std::thread([this, deadline] {
        std::unique_lock<std::mutex> lock(m_failoverLock);
        m_failoverWake.wait_until(lock, deadline, [this] { return m_failoverStop || !m_bMaintenanceTest; });
        m_failoverWaiting = false;
        const bool stop = m_failoverStop;
        lock.unlock();
        if (!stop)
            OnSilentFailoverExpired();
    });
}

void CExtensionController::stopFailoverWorker()
{
    {
        std::lock_guard<std::mutex> guard(m_failoverLock);
        m_failoverStop = true;
    }
    m_failoverWake.notify_all();
    if (m_failoverWorker.joinable())
        m_failoverWorker.join();
}

bool CExtensionController::isFailoverWaiting()
{
    std::lock_guard<std::mutex> guard(m_failoverLock);
    return m_failoverWaiting;
}

void CExtensionController::StartAlert(int kind, bool continuous)
{
    Media::IBaseAudioAdaptor* audio = m_services.GetAudioAdaptor();
    if (!audio) {
        WEQ_TRACE().SetLevel(3) << "No audio adaptor for the alert";
        return;
    }
    m_nAlertPlayId = static_cast<int32_t>(audio->PlayAlertAdvanced(kind, continuous, 9, 4));
    m_nAlertKind.exchange(kind);
    m_bIncomingAlertAllowed.exchange(false);
}

void CExtensionController::StopAlert()
{
    if (Media::IBaseAudioAdaptor* audio = m_services.GetAudioAdaptor())
        audio->StopPlay(static_cast<uint32_t>(m_nAlertPlayId), false);
    m_nAlertKind.exchange(-1);
}

void CExtensionController::StopRinging()
{
    if (m_nAlertKind != 0)
        return;
    m_bIncomingAlertAllowed.exchange(true);
    StopAlert();
}

void CExtensionController::UpdateConferenceConnectionId(int conferenceId, int connectionId)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    m_pSessionsManager->setConferenceSessionId(conferenceId, connectionId);
}
