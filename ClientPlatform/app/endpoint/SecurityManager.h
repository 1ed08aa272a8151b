#pragma once
// SecurityUtils::CSecurityManager: the core's owner of the station's
// certificates at run time. It brings up the core's TLS context, runs the
// certificate task ("cmt_main") of the certificate management library on a
// thread of its own and drives it through the task flag word, hands the
// library the certificate settings of the configuration, holds the
// endpoint's second start-up phase until the station's own certificate is
// settled (when so configured), reloads the TLS context whenever the library
// reports new certificates, keeps the renewal timer of the own certificate,
// and answers the requests for the own certificate (to the requester alone)
// and the trusted list (broadcast on the certificate category).
//
// Its listener "tSecurityManager" takes the network (3), device and UI (2)
// and certificate (43) categories. Log lines go to "SECURITY".
#include "core/base/Event.h"
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

class CSecureNetIf;

namespace Config {
class IConfigurationManager;
}

namespace Msg {
class CGetMyCertRequest;
class CGetTrustedCertListRequest;
}

namespace SecurityUtils {

class CSecurityManager : public IMessageListenerObserver {
public:
    static constexpr int kRenewTimerId = 51;
    // The longest renewal timer: its milliseconds fit a signed 32-bit value.
    static constexpr uint32_t kMaxRenewIntervalSeconds = 2147483;
    static constexpr int kPriority = 210;
    static constexpr uint32_t kTaskEndWaitMs = 5000;
    static constexpr uint32_t kLoadCertsWaitMs = 10;

    // Identity certificate kinds (IdentityCertType).
    enum eIdentityType : int32_t {
        IDENTITY_NONE = 0,
        IDENTITY_PKCS12_FILE = 1,
        IDENTITY_PKCS12_DOWNLOAD = 2,
        IDENTITY_SCEP = 3,
    };

    // The process-wide manager over the process's configuration manager and
    // the library's certificate task, created on first use. Its creation
    // installs the configuration-backed settings of the certificate library,
    // the name checks and the HTTP client, and the certificate provider of
    // the core's TLS code.
    static CSecurityManager* GetInstance();

    // A manager whose certificate thread runs `certificateTask` with this
    // object as its argument.
    CSecurityManager(Config::IConfigurationManager& configuration, Utils::CThread::ThreadRoutine certificateTask);
    ~CSecurityManager() override;
    CSecurityManager(const CSecurityManager&) = delete;
    CSecurityManager& operator=(const CSecurityManager&) = delete;

    // Starts the listener, the TLS context and the certificate task. False
    // when the TLS context cannot be built (the core must not start). A
    // second call starts nothing and gives the first call's result.
    bool Initialize();
    // Hands the certificate settings to the library, raises the task's
    // requests, releases the task, and waits (on the caller's thread) for
    // the own certificate when so configured. The wait also ends when the
    // certificate task has ended or Stop is called. Always true.
    bool ProcessTrustCerts();
    // Ends the TLS context, the certificate task and the listener; ends a
    // start-up wait in progress. Effective once; always true.
    bool Stop();

    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    int GetListenerId() const { return m_listener.GetListenerId(); }
    // The length of the start-up wait's steps (1,000 ms); tests shorten it.
    void SetWaitStep(std::chrono::milliseconds step) { m_waitStep = step; }
    // The renewal timer's time-out in milliseconds while it is armed, else 0.
    unsigned GetRenewTimerTimeout() const { return m_renewTimeout; }

private:
    bool PopulateEnrollList();
    // Reads the parameter and sets the member of the enrolment node; false
    // (with the node removed and the wait cleared) when that fails.
    bool AddEnrollMember(int member, int32_t parameter, bool isInteger);
    void AbandonEnrollNode();
    // Whether the start-up wait is over after a step in which the own
    // certificate was not settled.
    bool WaitStepEnds(int32_t identityType);
    // A step of the start-up wait passed without an outcome: shows the count
    // and ends the wait when the kind needs no further work. True when the
    // wait is over (also when an outcome took it meanwhile).
    bool EndOfWaitStep(int32_t identityType, int waited);
    void Pause();

    void ProcessNetworkStatus(const Utils::CStringW& status);
    // An outcome of the own certificate: when start-up waits for it, or it
    // is the identity download's outcome that the ended wait left due, the
    // wait ends and `display` (when given) is shown.
    void TakeOutcome(const wchar_t* display, bool ofIdentityDownload);
    void ProcessGetMyCertRequest(const Msg::CGetMyCertRequest& request);
    void ProcessGetTrustedCertListRequest(const Msg::CGetTrustedCertListRequest& request);
    void ReloadTlsContext(const char* failureText);
    void SendNetworkStatus(const wchar_t* text, int seconds);
    void StartCertRenewTimer();
    void Shutdown();

    Config::IConfigurationManager& m_configuration;
    const Utils::CThread::ThreadRoutine m_certificateTask;
    CMessageListener m_listener;
    com::qelto::sip::ZHSyncLock m_lock;
    CSecureNetIf* const m_secureNetIf;
    Utils::CThread m_certThread;
    Utils::CEvent m_myCertEvent;
    Utils::CEvent m_certsLoadedEvent;
    Msg::CTimerMessage m_renewTimer;  // armed on the listener's thread only
    std::atomic<bool> m_waitForMyCert{false};
    // The identity download ended while start-up waited for it. The task
    // posts the download's outcome before it clears the request, so the
    // outcome may still be on its way: its handler shows it as if start-up
    // still waited.
    std::atomic<bool> m_identityOutcomeDue{false};
    // Orders the hand-over between the wait loop and the outcome handlers,
    // with the displays each sends, so that an outcome is shown once and
    // after the wait's last count.
    std::mutex m_waitLock;
    std::atomic<bool> m_clockInitialized{false};
    // A failure is on display; set until the next outcome or request.
    std::atomic<bool> m_failureShown{false};
    uint32_t m_renewInterval = 1;
    std::atomic<unsigned> m_renewTimeout{0};  // of the armed renewal timer, for tests
    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_initializeResult{true};
    std::atomic<bool> m_stopped{false};
    std::atomic<std::chrono::milliseconds> m_waitStep{std::chrono::milliseconds(1000)};
};

} // namespace SecurityUtils
