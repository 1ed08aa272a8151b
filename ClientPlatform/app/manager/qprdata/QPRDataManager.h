#pragma once
// Control::CQPRDataManager: the process's coordinator of the profile-manager
// data adaptor. It (re)initialises the adaptor when the server or the account
// changes and asks, with one download request on the bus, which data to
// fetch; it follows the home-server answer to another server, keeps the
// ProxyServiceType setting in line with the adaptor's proxy servers, runs
// the 30-minute contacts polling timer, and passes a few bus events on to the
// adaptor.
//
// Threads: OnMessageReceived and the polling timer's callback run on
// "tDefaultListener"; StartQPRDataDownload, OnHomeServerEvent and
// InitializeOnStandby on the master signaling manager's thread. The adaptor
// serialises its own state; the manager holds no lock across an adaptor call,
// so an event can cancel a request that the adaptor's set-up is waiting on.
#include "core/base/StringW.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/TimerMessage.h"
#include "manager/qprdata/QPRDataAdaptorPort.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Config {
class IConfigurationManager;
}

namespace Control {

// The texts of the configuration that the adaptor's set-up passes on.
struct CQPRClientTexts {
    Utils::CStringW userAgent;
    Utils::CStringW clientText1;
    Utils::CStringW clientText2;
    Utils::CStringW localAddress; // the HTTP client's local interface
    Utils::CStringW modelText;    // used when the model code is empty or "n/a"
};

class CQPRDataManager : public IMessageListenerObserver {
public:
    static constexpr unsigned kPollingIntervalMs = 1800000;
    using ClientTexts = std::function<CQPRClientTexts()>;

    // The process-wide manager over the process's configuration manager.
    static CQPRDataManager& GetInstance();

    CQPRDataManager(Config::IConfigurationManager& config, ClientTexts clientTexts);
    ~CQPRDataManager() override;
    CQPRDataManager(const CQPRDataManager&) = delete;
    CQPRDataManager& operator=(const CQPRDataManager&) = delete;

    // Keeps the adaptor (not owned) and the listener that the adaptor's
    // answers go to, observes the default listener and prepares the polling
    // timer (not started).
    void Initialize(QPR::IQPRDataAdaptorPort* adaptor, int responseListener);
    // (Re)initialises the adaptor when needed and sends the download
    // request; false (logged) without a known address or when the adaptor's
    // set-up fails.
    bool StartQPRDataDownload(const Utils::CStringW& address, int32_t port, bool includeHomeServer);
    // A home-server answer (118) or a download end (344); others are ignored.
    void OnHomeServerEvent(const Msg::CBaseMessage& message);
    void InitializeOnStandby(const Utils::CStringW& address);
    // Terminates and forgets the adaptor, stops the timer, leaves the
    // default listener and resets ConfigurationServerInUse.
    void Shutdown();

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // The polling timer's callback: a contacts refresh event to everyone.
    void OnPollingTimer();
    bool IsPollingTimerActive() const { return m_pollingTimer.IsActive(); }

private:
    QPR::CQPRCredentials ReadCredentials();
    Utils::CStringW FirstSipController();
    // Initialises the adaptor for the server; false (logged) on failure.
    bool InitializeAdaptor(QPR::IQPRDataAdaptorPort& adaptor, const Utils::CStringW& address, int32_t port,
                           const Utils::CStringW& account);
    void UpdateProxyServiceType(QPR::IQPRDataAdaptorPort& adaptor, const Utils::CStringW& address);
    void StartPolling(QPR::IQPRDataAdaptorPort& adaptor);
    void StopPolling(QPR::IQPRDataAdaptorPort& adaptor);

    Config::IConfigurationManager& m_config;
    ClientTexts m_clientTexts;
    std::atomic<QPR::IQPRDataAdaptorPort*> m_adaptor{nullptr};
    int m_responseListener = 0;
    Msg::CTimerMessage m_pollingTimer;
    std::atomic<bool> m_observing{false};
    // The account the adaptor was last initialised with (tMSM only), and
    // the timer's starts and stops, which come from two threads.
    std::mutex m_lock;
    Utils::CStringW m_sLastAccount;
};

} // namespace Control
