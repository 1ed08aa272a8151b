#pragma once
// QPR::CQPRDataAdaptor: the core's client of the profile-manager service.
// One object per process: it holds the user's connection settings, a SOAP
// client bound to the service, the per-user cache of the service's answers,
// and the update thread "tQPRUpdate" that serves the download and upload
// flags the Begin operations set. It is the configuration manager's source
// "qpr" (eQPR) and the profile-manager data manager's adaptor port.
//
// Threads and locks: the Begin operations, the port and the configuration
// manager call from their own threads; the thread does the downloads and
// hands the configuration to the observer after releasing its locks. The
// request lock covers Initialize and each pass of the thread, the data lock
// the parameter sets and proxy lists. Terminate and the destructor stop the
// thread cooperatively: the exit flag ends its waits, the SOAP request on
// the wire is cancelled, and the thread is joined before anything it uses
// goes.
//
// It is also the contact manager's primary contact source: the user's
// server-side contact list read and changed on the caller's thread under the
// request lock; changes that do not reach the service wait in
// "ContactCache.xml" and are replayed later (QPRContacts.cpp,
// QPRContactChanges.cpp, QPRContactCache.cpp), and the directory search
// (QPRDirectorySearch.cpp).
#include "adaptor/data/qpr/QPRConfigRecords.h"
#include "adaptor/data/qpr/QPRMessages.h"
#include "adaptor/data/qprdata/QPRContactRules.h"
#include "adaptor/data/qprdata/QPRRequestRunner.h"
#include "adaptor/data/qprdata/QPRResponseCache.h"
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/ButtonRecords.h"
#include "core/log/FileLogger.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/contact/IContactDataAdaptor.h"
#include "manager/onetouchdial/IOneTouchDialDataAdaptor.h"
#include "manager/qprdata/QPRDataAdaptorPort.h"
#include "message/ContactCalendarMessages.h"
#include "message/SettingsMessages.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CSOAPInterface;
class IBaseSOAPInterface;

namespace Config {
class IConfigurationManager;
class CSipConfigParameter;
} // namespace Config

namespace QPR {

// The namespace of the profile-management operations.
extern const wchar_t kQPRNamespace[];

class CQPRDataAdaptor : public IConfigDataAdaptor,
                        public IQPRDataAdaptorPort,
                        public IContactDataAdaptor,
                        public Config::IQprAccessControl,
                        public Config::IPhoneFeatureLabelSource,
                        public IOneTouchDialDataAdaptor {
public:
    // One SIP proxy as the answers name it: host, transport (-1 unknown),
    // port (0 unknown).
    struct SipProxy {
        Utils::CStringW host;
        int32_t transport = -1;
        int32_t port = 0;
        bool operator==(const SipProxy& other) const
        {
            return host == other.host && transport == other.transport && port == other.port;
        }
    };

    explicit CQPRDataAdaptor(Config::IConfigurationManager& configuration);
    ~CQPRDataAdaptor() override;
    CQPRDataAdaptor(const CQPRDataAdaptor&) = delete;
    CQPRDataAdaptor& operator=(const CQPRDataAdaptor&) = delete;

    // The configuration source.
    Utils::CStringW GetName() const override { return L"qpr"; }
    Config::etDataSource GetDataSource() const override { return Config::eQPR; }
    bool IsInitialized() const override { return m_initialized; }
    void ExcludeFromSave(int32_t) override {}
    void IncludeInSave(int32_t) override {}
    // 10 without the update thread, 2 while a read is pending, else marks
    // the read for the next endpoint-configuration processing and 0.
    int StartConfigDataRead() override;
    // Keeps the changed "Config" settings and uploads them as the device
    // data (QPRDeviceData.cpp): 0, 2 while a save is pending, 10 without
    // the update thread.
    int StartConfigDataWrite(const CConfigData& data) override;
    void SetConfigDataObserver(IConfigDataObserver* observer) override;
    void ClearConfigDataObserver(IConfigDataObserver* observer) override;
    // Told the outcome of each Initialize (0, 1 or 5001).
    void AddConfigDataObserver(IBaseDataObserver* observer) override;
    void RemoveConfigDataObserver(IBaseDataObserver* observer) override;

    // The data manager's port.
    int Initialize(const CQPRAdaptorSettings& settings) override;
    void InitializeOnStandby(const CQPRCredentials& credentials) override;
    void Terminate() override;
    void BeginSetTerminalInfo() override;
    void OnQPRTimerRunning(bool running) override;
    Utils::CArray<ProxyServerInfo> GetProxyServers() override;
    bool HasProxyServerList() override { return m_proxyServiceTypeKnown; }
    void SetProxyTypeChanged(bool changed) override { SetDownloadFromServer(changed); }
    void SetCacheBypass(bool bypass) override { SetForceServerDownload(bypass); }
    void SetContactRefreshPending(bool pending) override { m_contactReplayDue = pending; }
    void SetSignalingAvailable(bool available) override { m_signalingAvailable = available; }
    void SetContactsHistoryCleared(bool cleared) override { m_contactsHistoryCleared = cleared; }
    bool IsRequestInProgress() override { return s_requestInProgress; }
    void CloseHttpConnection() override { CloseConnection(); }

    // The contact source. Results: 0; 8 an address the list does not hold;
    // 73 not sent, signaling is down; 74 queued for a later replay; 75 not
    // queued, the queue is full; 76 a queued change of the same contact
    // waits; 77 the list is full; else the runner's result.
    int GetContacts(Utils::CArray<CContact>& contacts, int first, int count) override;
    int AddContact(CContact& contact) override;
    int UpdateContact(CContact& contact, const Utils::CStringW& oldAddress) override;
    int DeleteContact(const Utils::CStringW& address) override;
    int DeleteAllContacts() override;
    // The directory: searchUser for a service above version 6.0, else
    // searchContact, whichever is called; 55 when there is nothing to
    // search for.
    int SearchContacts(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int count,
                       int first) override;
    int SearchUser(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int count, int first) override;
    void GetContactDataRules(CContactDataRules& rules) override;
    void AddContactDataObserver(IContactDataObserver* observer) override;
    void RemoveContactDataObserver(IContactDataObserver* observer) override;
    // The index of the address in the contact map and its contact id; -1
    // when absent.
    int GetContactMap(const Utils::CStringW& address);
    int32_t GetIdFromURI(const Utils::CStringW& address);
    // Whether a queued change names the address.
    bool IsContactRequestQueued(const Utils::CStringW& address);

    // The watcher access-control list (QPRAccessControl.cpp): the default
    // policy and the users allowed, blocked or taken off the list for an
    // access type (0 presence, 1 im, 2 voice, 3 video); the runner's
    // result. The configuration manager's calls are for presence.
    int SetPermissionsType(int32_t policy, int32_t accessType);
    int AuthorizeUser(const Utils::CStringW& address, int32_t accessType);
    int BlockUser(const Utils::CStringW& address, int32_t accessType);
    int RemoveUserFromList(const Utils::CStringW& address, int32_t accessType);
    int SetPermissionsType(int32_t policy) override;
    int AuthorizeUser(const Utils::CStringW& user) override;
    int BlockUser(const Utils::CStringW& user) override;
    int RemoveUserFromList(const Utils::CStringW& user) override;
    // Whether the call server offers the Qelto feature set, as the
    // configuration manager learns it.
    void SetEnvironmentFlag(bool on) override { m_qeltoEnvironment = on; }

    // The one-touch dial buttons and the feature labels (QPRButtons.cpp).
    // A change of one button: 1 for an id the adaptor did not give, else
    // the runner's result.
    int UpdateOneTouchButtonInfo(const COneTouchButton& button) override;
    void AddOneTouchDialDataObserver(IOneTouchDialDataObserver* observer) override;
    void RemoveOneTouchDialDataObserver(IOneTouchDialDataObserver* observer) override;
    // The index of the button id in the one-touch map, and the id given to
    // the button at location with address; -1 when absent.
    int GetOneTouchButtonMap(int32_t buttonId);
    int32_t FindOneTouchButton(int32_t location, const Utils::CStringW& address);
    Utils::CArray<COneTouchButton> GetOneTouchButtons();
    // Labels the feature buttons and features again from "PersonalLabels"
    // and posts them (buttons, then features); 1 when there are none.
    int UpdatePhoneFeatureLabels() override;

    // The download starters: 0, or 1 (logged) before Initialize.
    int BeginGetHomeServer();
    int BeginUpdateServerInfo();
    int BeginUpdateEndpointConfiguration();
    int BeginGetMaintenanceData();
    // The presence access-control list: downloaded and cached here; what
    // it permits is applied by the access operations.
    int BeginUpdateAccessControlList();
    int BeginRDDRequestProcessing();
    // Asks the thread to tell the contact observers that the list is to be
    // read again (OnContactDataChanged with the name "qpr").
    void BeginUpdateContactsList();
    // Volumes 1..100 (-1 keeps the stored receiver volume and cadence):
    // 0, 1 before Initialize, 10 for a negative ringer volume, 21 before an
    // endpoint configuration was processed.
    int BeginSetVolumeSettings(int32_t ringer, int32_t speaker, int32_t receiver, int32_t cadence);
    // The volumes as last set: the stored ringer and speaker volumes, the
    // receiver volume and cadence kept.
    int BeginStoredVolumeSettings();
    void SetRingerVolume(int32_t value);
    void SetReceiverVolume(int32_t value);
    void SetSpeakerVolume(int32_t value);
    void ResetVolumes();

    // Ends every download and wait within a second; Initialize or
    // SetQPRDownloadStopped(false) lifts it.
    void StopQPRDownloads() override;
    void SetQPRDownloadStopped(bool stopped);
    // Atomic exchanges of the thread's switches; the previous value.
    bool SetForceServerDownload(bool force);
    bool SetDownloadFromServer(bool fromServer);

    // The initial endpoint configuration (emergency numbers) from the SIP
    // controllers: 0 downloaded, 1 not available, from the cache or not
    // supported, 5001 no SOAP interface.
    int GetInitialEndpointConfiguration();

    // Every operation goes through here (QPRRequestRunner.h); alternative
    // is a SOAP client other than the adaptor's own.
    // One device-data record: 0, 21 before the device data was downloaded, 9
    // without device-data support, 14 for an empty category or name, else
    // the runner's result.
    int SetDeviceData(const Utils::CStringW& category, const Utils::CStringW& name, const Utils::CStringW& value);

    // One device-data record's value, from the service or the cached
    // answer: 0, 8 no cached answer, 9 without device-data support, 14 for
    // an empty category or name, else the runner's result.
    int GetDeviceData(const Utils::CStringW& category, const Utils::CStringW& name, Utils::CStringW& value,
                      bool fromCache);

    int SendRequest(CQPRSOAPBody& request, CQPRSOAPBody* response, IBaseSOAPInterface* alternative = nullptr);
    int CloseConnection();
    void RemoveCachedResponses(const Utils::CStringW& userName);

    // Reports the endpoint's address, host name and switch-hook state with
    // the presence on or off; the runner's result.
    int ReportStatus(const Utils::CStringW& ipAddress, const Utils::CStringW& hostName,
                     const Utils::CStringW& switchHookStatus, bool presenceOn);

    // Whether the session-manager version the service reported is above
    // version; false when it reported none.
    bool InitialVZRVersion(double version);

    // The milliseconds of one second of the waits (1000); tests make it
    // shorter.
    void SetWaitStepMs(uint32_t milliseconds) { m_waitStepMs = milliseconds; }
    // Called on the update thread, with the wake lock held, each time it
    // has found neither a request nor the end and is about to sleep until
    // one comes. Set before Initialize.
    // Test seam: none unless set; adaptor_qprdata_tests hold the thread
    // there while the adaptor is terminated.
    void SetSleepProbe(std::function<void()> probe) { m_sleepProbe = std::move(probe); }
    // What the thread and the tests read.
    Utils::CStringW GetServerVersion();
    Utils::CArray<SipProxy> GetSipProxies();

private:
    class RunnerHost;
    friend class RunnerHost;

    int SetUp(const CQPRAdaptorSettings& settings);
    static int UpdateThread(void* argument);
    void UpdateThreadProcess();
    // The downloads asked for when a pass starts: its cache pass and its
    // server pass serve the same ones, so that one asked for meanwhile is
    // served by the next pass from the cache too, not by the server alone.
    struct SPassRequests {
        bool homeServer;
        bool serverInfo;
        bool endpointConfig;
        bool accessControl;
        bool maintenance;
    };
    SPassRequests PassRequests() const;
    void CachePass(const SPassRequests& pass);
    void ServerPass(const SPassRequests& pass);
    void PendingUploads();
    void EndThread();
    void StartMessageLog(const Utils::CStringW& logDirectory);
    // Waits the milliseconds; true when they went by, false when the wait
    // ended early (the end, downloads stopped, or no longer initialised).
    bool WaitForWork(uint32_t milliseconds);
    // Wakes the update thread for another pass; every change that may give
    // a pass work (a request flag set, where downloads come from) calls it.
    void RequestUpdatePass();

    // Downloads and their processing (fromCache: the answer was read from
    // the cache file).
    void DownloadHomeServer();
    void DownloadServerInfo();
    void DownloadAccessControlList();
    // The buttons and features of the endpoint configuration and the home
    // capabilities, added to the event that carries them.
    void ProcessButtonAssignments(const CQPRAllConfigInfo& answer, Msg::CCapabilitiesUpdatedEvent& event);
    void ProcessFnuFeatures(const GetHomeCapabilitiesResponse& answer, Msg::CCapabilitiesUpdatedEvent& event);
    void ProcessOneTouchButtons(const CQPROneTouchDialListInfo& list);
    // Posts the list as the configuration manager's settings.
    void ProcessAccessControlList(const GetPermissionsTypeResponse& answer);
    int UpdateEndpointConfigurationAll();
    int GetMaintenanceData(bool fromCache);
    void ProcessHomeServer(const GetHomeServerResponse& answer, bool fromCache);
    void ProcessCapabilities(const GetHomeCapabilitiesResponse& answer, bool fromCache);
    void ProcessServiceFeatures(const CQPRServiceData& service);
    void ProcessAllEndpointConfiguration(const CQPRAllConfigInfo& answer, bool fromCache);
    void ProcessInitialEndpointConfiguration(const CQPRInitialEndpointConfigInfo& answer, bool fromCache);
    void UpdateConfigDataObserver(int32_t status);
    // The device data "Config" (QPRDeviceData.cpp).
    void LoadConfigData(bool fromCache, bool keepStatus);
    void SaveConfigData();
    CQPRDeviceIdentity DeviceIdentity() const;
    // Contacts: the address a change is sent under, the queue of changes
    // and its file, the events and the observers.
    Utils::CStringW CompletedAddress(CContact& contact, const Utils::CStringW& oldAddress);
    Utils::CStringW UniqueContactId();
    void EnsureContactQueue();
    bool HasQueuedDeleteAll();
    // oldAddress: for an update that moves the contact to a new address,
    // the address the service knows it by (empty otherwise).
    int QueueContactRequest(const wchar_t* message, const Utils::CStringW& address, const CContact& contact,
                            const Utils::CStringW& oldAddress = Utils::CStringW());
    int HoldUnsentChange(int result, const wchar_t* message, const Utils::CStringW& address, const CContact& contact,
                         const Utils::CStringW& oldAddress = Utils::CStringW());
    void ReplayAfterChange();
    void AppendContactRequest(const wchar_t* message, const Utils::CStringW& address, const CContact& contact,
                              const Utils::CStringW& oldAddress = Utils::CStringW());
    int ReplayContactRequest(CContactCache& entry);
    void LoadContactData();
    bool GetContactCache(Msg::CContactListRequest& queue);
    bool SaveContactCache();
    bool RemoveContactCache();
    bool ContactCacheExists();
    Utils::CStringW ContactCachePath();
    void RemoveDuplicateCacheEntries();
    void PostCacheTimer(bool enableSoftkey, int32_t timerState);
    void ForEachContactObserver(const std::function<void(IContactDataObserver&)>& report);
    void NotifyContactObservers(void (IContactDataObserver::*report)(bool), bool value);
    void NotifyContactListChanged();
    int SearchRequest(Utils::CArray<CContact>& results, const CContactSearchCriteria& criteria, int count,
                      bool userSearch);
    bool GetConfigDeviceDataCache(CConfigData& data);
    bool SaveConfigDeviceDataCache(const CConfigData& data);
    bool RemoveConfigDeviceDataCache();
    int SendVolumeSettings();
    int SetTerminalInfo();
    void CancelPendingWork();
    void PostStarted(const wchar_t* item);
    void PostEnded(const wchar_t* item, int32_t status);
    void PostEndpointConfigurationStatus(bool complete);
    // The port (0 none) and transport of the configured controller of host.
    static int32_t ConfiguredControllerFor(const Utils::CArray<Config::CSipConfigParameter>& controllers,
                                           const Utils::CStringW& host, int32_t& transport);
    GetAllEndpointConfigurationRequest EndpointConfigurationRequest() const;
    CQPRRetrySettings RetrySettings();
    int NotInitialized(const char* message);
    bool CacheAnswer(const wchar_t* file, CQPRSOAPBody& answer, const wchar_t* operation);
    bool ReadCachedAnswer(const wchar_t* file, CQPRSOAPBody& answer);

    Config::IConfigurationManager& m_config;
    std::unique_ptr<CSOAPInterface> m_soap;
    std::unique_ptr<CQPRResponseCache> m_cache;
    Utils::CThread m_thread;
    // "QPRMessages.txt": the SOAP envelopes sent and received (secrets
    // masked by the SOAP client), at informational or debug log level.
    Utils::CFileLogger m_messageLog;

    mutable com::qelto::sip::ZHSyncLock m_requestLock;
    com::qelto::sip::ZHSyncLock m_dataLock;
    // Held for the whole initial configuration; the destructor takes it, so
    // the call ends before the members go. Its SOAP client, while it runs,
    // so that Terminate can cancel its request.
    std::mutex m_initialLock;
    std::mutex m_initialSoapLock;
    CSOAPInterface* m_initialSoap = nullptr;

    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_standby{false};
    // Set by Initialize: the ring pattern may be handed over.
    std::atomic<bool> m_ringPatternAllowed{false};
    std::atomic<bool> m_exit{false};
    std::atomic<bool> m_downloadStopped{false};
    std::atomic<bool> m_forceServerDownload{false};
    std::atomic<bool> m_downloadFromServer{true};
    std::atomic<bool> m_proxyServiceTypeKnown{false};
    // Kept for the contact operations, which read them: a replay of the
    // queued contact changes is due, signaling is up, the contacts history
    // was cleared, the contact manager's refresh timer runs.
    std::atomic<bool> m_contactReplayDue{true};
    std::atomic<bool> m_contactTimerRunning{false};
    std::atomic<bool> m_qeltoEnvironment{false};
    std::atomic<bool> m_signalingAvailable{false};
    std::atomic<bool> m_contactsHistoryCleared{false};
    std::atomic<uint32_t> m_waitStepMs{1000};
    static std::atomic<bool> s_requestInProgress;

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    uint64_t m_updateRequests = 0; // under m_wakeMutex
    std::function<void()> m_sleepProbe;

    // The request flags, set by the Begin operations, cleared by the thread.
    std::atomic<bool> m_requestHomeServer{false};
    std::atomic<bool> m_requestServerInfo{false};
    std::atomic<bool> m_requestEndpointConfig{false};
    std::atomic<bool> m_requestAccessControl{false};
    std::atomic<bool> m_requestMaintenance{false};
    std::atomic<bool> m_requestContactsList{false};
    std::atomic<bool> m_requestConfigRead{false};
    std::atomic<bool> m_requestTerminalInfo{false};
    std::atomic<bool> m_requestConfigSave{false};
    std::atomic<bool> m_requestVolumes{false};
    std::atomic<bool> m_requestDataInfo{false};
    std::atomic<bool> m_endpointConfigProcessed{false};
    std::atomic<bool> m_deviceDataDownloaded{false};
    bool m_initialConfigDownloaded = false;

    // Settings of Initialize (under the request lock).
    CQPRCredentials m_credentials;
    Utils::CStringW m_serverAddress;
    Utils::CStringW m_vendorName;
    Utils::CStringW m_productName;
    Utils::CStringW m_deviceType;
    Utils::CStringW m_localAddress;
    int32_t m_group = -1;
    // Behind a lock of their own: the runner reads them on any caller's
    // thread, also while the update thread holds the request lock.
    std::mutex m_retryLock;
    CQPRRetrySettings m_retry;
    bool m_retrySettingsSet = false;
    Utils::CStringW m_pendingCacheRemoval;
    Utils::CArray<Utils::CStringW> m_failedInitialServers;

    // What the answers gave (under the data lock).
    IConfigDataObserver* m_observer = nullptr;
    Utils::CArray<IBaseDataObserver*> m_baseObservers;
    Utils::CStringW m_serverVersion;
    Utils::CStringW m_vzrVersion;
    bool m_deviceDataSupported = false;
    bool m_deviceDataVersion2 = false;
    Utils::CArray<CStringParameter> m_endpointParameters;
    Utils::CArray<CStringParameter> m_maintenanceParameters;
    Utils::CArray<CStringParameter> m_homeServerParameters;
    CConfigData m_deviceData;
    CConfigData m_pendingDeviceData;
    // Changed settings of other categories: kept apart, never uploaded.
    CConfigData m_otherPendingData;
    Utils::CArray<SipProxy> m_homeProxies;
    Utils::CArray<SipProxy> m_capabilityProxies;
    Utils::CArray<ProxyServerInfo> m_qprProxyServers;

    // Volumes as last set (-1 unknown) and the request waiting for the
    // thread.
    int32_t m_ringerVolume = -1;
    int32_t m_receiverVolume = -1;
    int32_t m_speakerVolume = -1;
    int32_t m_ringerCadence = -1;
    bool m_volumeChanged = false;
    SetVolumeSettingsRequest m_pendingVolumes;

    // Contacts (under the request lock): the ids of the service's contacts,
    // the queue of changes waiting for a replay (the content of
    // "ContactCache.xml"), the replay and delete-all states, and the last
    // generated address number. The observers have a lock of their own.
    CQPRContactIds m_contactIds;
    Msg::CContactListRequest m_contactQueue;
    bool m_contactQueueLoaded = false;
    // Set by the first list read that succeeds; the replay waits for it.
    bool m_contactListRead = false;
    bool m_loadingContactCache = false;
    bool m_deleteAllInProgress = false;
    int64_t m_lastContactId = 0;
    std::recursive_mutex m_contactObserverLock;
    std::vector<IContactDataObserver*> m_contactObservers;
    // Under the request lock.
    std::vector<IOneTouchDialDataObserver*> m_oneTouchObservers;

    // One-touch buttons (under the request lock): the ids given to the
    // service's buttons, the last id given and the current list. Feature
    // buttons and features (under the feature-button lock).
    struct QPROneTouchButtonMap {
        int32_t buttonId = -1;
        int32_t buttonLocation = -1;
        Utils::CStringW address;
    };
    std::vector<QPROneTouchButtonMap> m_oneTouchMap;
    int32_t m_oneTouchCounter = 0;
    Utils::CArray<COneTouchButton> m_oneTouchButtons;
    com::qelto::sip::ZHSyncLock m_featureButtonLock;
    Utils::CArray<CFeatureButton> m_ztlFeatureButtons;
    Utils::CArray<CFNUFeature> m_fnuFeatures;
};

} // namespace QPR
