#pragma once
// CConferenceResourceManager: the pool of meet-me conferences the station
// keeps on the KW conference server. After the station registered it reads
// the conferences the server holds for the user, creates more from a
// blueprint up to MaxNumConferenceResources (635), watches every conference
// freshly created or given back until the server reports it inactive (the
// "Conference Resource Monitor Timer", id 42, every 60 s while needed), and
// announces whether a free one exists (ConferenceResourcesAvailableEvent,
// "advanced" or "basic"). It speaks to the server only through the HTTP
// side of a CCMP adaptor of its own.
//
// Resource states: 0 active (handed out), 1 monitor, 2 idle (free). Read
// again at a later registration, a conference already in the pool keeps its
// state: one handed out stays active, so it is never handed out twice.
//
// Threads and locks: its listener "tConferenceResourceManager" runs the
// messages, the initialisation and the monitor; conference code calls the
// IConferenceResourceHelper operations from the session manager's thread.
// One lock guards every field; the initialisation and the monitor hold it
// across their HTTP exchanges (the pool's lock before the adaptor's). The
// resource-list answer is a copy made under the lock.
#include "adaptor/signal/ccmp/CCMPAdaptor.h"
#include "core/base/Array.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/ConferenceRecords.h"
#include "manager/conference/ConferenceResourceHelper.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <memory>

namespace Msg {
class CLoginStatusEvent;
class CConfigurationUpdatedEvent;
class CGetConferenceResourceListRequest;
} // namespace Msg

namespace Control {

class CConferenceResourceManager : public IMessageListenerObserver, public IConferenceResourceHelper {
public:
    static constexpr int kMonitorTimerId = 42;
    static constexpr unsigned kMonitorIntervalMs = 60000;
    static constexpr int kConferenceIntegrationCategory = 21;

    enum eResourceState : int32_t { RESOURCE_ACTIVE = 0, RESOURCE_MONITOR = 1, RESOURCE_IDLE = 2 };

    // The process's manager, made on first use.
    static CConferenceResourceManager* GetInstance();

    CConferenceResourceManager();
    ~CConferenceResourceManager() override;

    // Starts the listener and prepares the monitor timer; true.
    bool Start();
    // Stops the listener and the timer and deletes the adaptor; the
    // process's manager is deleted with it.
    bool Shutdown();

    void OnMessageReceived(Msg::MessagePtr message) override;

    bool IsConferenceResourceAvailable() override;
    bool GetNextAvailableConferenceResource(CConferenceResource& resource) override;
    bool SetConferenceResourceAsAvailable(const Utils::CStringW& conferenceId) override;
    CCMP::CCCMPAdaptor* GetCCMPAdaptor() override { return m_adaptor.get(); }

    // For tests: a copy of the pool, and whether the monitor timer runs.
    Utils::CArray<CConferenceResource> GetResources();
    bool IsMonitoring();

private:
    void ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event);
    void ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event);
    void ProcessResourceListRequest(const Msg::CGetConferenceResourceListRequest& request);
    void InitializeConferenceResources();
    // Reads the server's conferences into the pool; false when that fails.
    bool ReadServerResources();
    void CreateMissingResources(bool& monitoring);
    void MonitorResources();
    void RunMonitorTimer(bool monitoring);
    void DropAdaptor();
    static void GenerateConferenceResourcesAvailableEvent(int count);

    Utils::CArray<CConferenceResource> m_resources;
    CMessageListener m_listener;
    std::unique_ptr<CCMP::CCCMPAdaptor> m_adaptor;
    com::qelto::sip::ZHSyncLock m_lock;
    bool m_registered = false;
    bool m_initialised = false;
    int m_available = 0;
    Msg::CTimerMessage m_monitorTimer;
    bool m_timerPrepared = false;
};

// The manager's helper interface; null for a null manager.
IConferenceResourceHelper* GetConferenceResourceHelperInterface(CConferenceResourceManager* manager);

} // namespace Control
