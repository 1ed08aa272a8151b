#pragma once
// CEndpoint: the core's top object. It owns the core's log outputs and the
// media manager, keeps the start-up record and brings every core manager up
// and down in a fixed order:
//   Initialize (application's thread): sockets, process priority, the
//     default listener "tDefaultListener", the configuration, adaptor, QoS
//     and resource managers, the logger's settings and file output, the
//     logger on the bus;
//   Start (core thread "ClientPlatform"): log outputs, crash handler,
//     network, syslog, media and security managers, LLDP; then the network
//     manager, whose "ready" triggers
//   CompleteInitialization (default listener, once per process): the server
//     waits, the configuration's completion, date and time, upgrades, the
//     user-data managers, trust certificates and the SIP master signaling
//     manager.
// Progress goes out as start-up statuses: "NetworkInit", "SecurityInit",
// "no_file_server", "no_call_server" and "started" (exactly one).
//
// Threads: the bus handler, the completion, the log settings and the server
// waits run on "tDefaultListener"; Start, Teardown and the shutdown on the
// core thread. The flags are written on one thread at a time in the order
// of start-up; the wait events carry their own lock.
#include "core/base/ConsoleLevel.h"
#include "core/base/Event.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/log/FileLogger.h"
#include "core/log/RemoteLogger.h"
#include "core/log/StreamLogger.h"
#include "core/log/SysLogger.h"
#include "endpoint/EndpointExtensions.h"
#include "endpoint/SignalingAssembly.h"
#include "endpoint/StartupInfo.h"
#include "manager/media/MediaManager.h"
#include "manager/message/IMessageListenerObserver.h"

#include <atomic>
#include <cstdio>
#include <functional>

class CConfigData;
namespace Config {
class CConfigurationManager;
}
namespace Msg {
class CConfigurationUpdatedEvent;
class CSetSettingsRequest;
class CVersionInformationRequest;
} // namespace Msg

class CEndpoint : public IMessageListenerObserver {
public:
    using ConfigDataCallback = std::function<void(CConfigData& data, bool parsed)>;
    // How long the completion waits for a file server and a call server.
    static constexpr uint32_t kServerWaitMs = 1000;
    static constexpr int kRemoteLogDefaultPort = 54000;
    static constexpr int kSysLogDefaultPort = 514;
    static constexpr int kLogFileCount = 50;

    // The process-wide endpoint, created on first call (no lock: the first
    // call comes from the application's thread before the core thread runs).
    static CEndpoint* GetInstance();
    // The final release on the core thread, once the default listener has
    // stopped: the endpoint's shutdown ends the managers, then the
    // process-wide instances are released.
    static void Teardown();

    CEndpoint();
    // Runs Shutdown.
    ~CEndpoint() override;
    CEndpoint(const CEndpoint&) = delete;
    CEndpoint& operator=(const CEndpoint&) = delete;

    // Before Initialize: the managers of the later subsystems.
    // Test seam: the program registers them one by one (the two setters
    // below, from the core's facade) and the station's own H.323 signal
    // manager and the process's conference pool stand for the others;
    // endpoint_tests and endpoint_h323_tests give a whole record.
    void SetExtensions(const CEndpointExtensions& extensions) { m_extensions = extensions; }
    // Before Initialize: the external-application interface alone.
    void SetExternalAppManager(IExternalAppManager* manager) { m_extensions.externalApps = manager; }
    void SetInstantMessageManager(IInstantMessageManager* manager) { m_extensions.instantMessages = manager; }

    // Copies the record; enableFavorites brings enableContacts and
    // enableOneTouchDial with it.
    void SetStartupInfo(const CStartupInfo& info);
    const CStartupInfo& GetStartupInfo() const { return m_info; }

    bool Initialize();
    bool Start();
    bool CompleteInitialization();
    // Runs in place of CompleteInitialization when set.
    // Test seam: CompleteInitialization unless set; endpoint_tests give a
    // completion of their own.
    void SetCompletion(std::function<bool()> completion) { m_completion = std::move(completion); }

    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    void SendStartupStatus(const Utils::CStringW& status);
    // A step of Initialize: gives the file log output its file
    // "EndpointLog.txt" in the log folder and starts writing it, so that no
    // line of the start-up is lost while the core is not yet started.
    void InitializeLogging();
    // The logging parameters to the logger and its outputs. The file output
    // is started only once InitializeLogging has given it its file (a
    // logging event handled before that would find none); the terminal
    // (standard output, with syslog on or DebugEnabled) gets the lines of
    // the console level only (core/base/ConsoleLevel.h).
    void ApplyLogSettings();
    void UpdateServerWaits();
    // The completion's waits: up to kServerWaitMs each for the file server
    // (on time-out "no_file_server", and CraftProcedureRestrictions back to
    // its default) and for the call server (on time-out "no_call_server").
    // True when the server was there in time.
    bool WaitForFileServer();
    bool WaitForCallServer();
    void ProcessVersionInformationRequest(const Msg::CVersionInformationRequest* request);
    // Has the adaptor manager parse the device-services configuration text;
    // the callback hears the outcome once. False when no settings-script
    // adaptor parses it (the callback then hears false).
    bool SetKORPConfigData(const Utils::CStringA& text, const ConfigDataCallback& callback);
    // Ends the managers in order; effective once, and only after
    // Initialize ran (before it there is nothing to end). Always true.
    bool Shutdown();

    // Adds the syslog output to the logger's remote outputs and starts it
    // with the configured server (port 514 unless it names one); false when
    // it does not start. Without a server it is left for the log settings
    // to start once one is configured (true).
    bool StartSysLogOutput();

    // The per-file size limit of the log file for LogFileMaxSizeInMb.
    static int64_t LogFileSizeLimit(int32_t megabytes);

private:
    static CEndpoint* s_instance;
    static Config::CConfigurationManager& Configuration();

    bool InitializeConfiguration();
    void ProcessNetworkStatus(const Utils::CStringW& type);
    void ProcessConfigurationUpdated(const Msg::CConfigurationUpdatedEvent& event);
    void ProcessSetSettings(const Msg::CSetSettingsRequest& request);
    void RequestInitialEndpointConfiguration();
    void ApplyRemoteLogSettings(bool remoteEnabled);
    void ApplySysLogSettings(bool sysLogEnabled);
    void ApplyStreamLogSettings(bool on);
    bool IsH323() const { return m_signalingMode == 1; }

    Utils::CFileLogger m_fileLogger;
    Utils::CRemoteLogger m_remoteLogger;
    Utils::CSysLogger m_sysLogger;
    Utils::CStreamLogger m_streamLogger{stdout, Utils::ConsoleLevelFromEnvironment()};
    Media::CMediaManager m_mediaManager;
    CSignalingAssembly m_signaling;
    CStartupInfo m_info;
    CEndpointExtensions m_extensions;
    std::function<bool()> m_completion;
    bool m_infoGiven = false;
    bool m_userInterrupt = false;
    bool m_networkReady = false;
    bool m_completed = false;
    std::atomic<bool> m_registered{false};
    Utils::CEvent m_fileServerWait;
    Utils::CEvent m_callServerWait;
    bool m_lldpSeen = false;
    std::atomic<bool> m_networkInit{false};
    std::atomic<bool> m_logFilePlaced{false};
    int32_t m_signalingMode = 0;
    bool m_initialized = false;
    bool m_shutDown = false;
    Utils::CStringW m_localAddress;
};
