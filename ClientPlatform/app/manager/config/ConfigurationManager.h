#pragma once
// Config::CConfigurationManager: the single store of the core's
// configuration. It owns the master table of parameters (MasterTable.h) and
// the configuration cache, keeps the registered data adaptors, and serves
// Config::IConfigurationManager (slot order there) to every component.
//
// Until the parameter specification is loaded the manager is not
// initialised: reads and stores answer CONFIG_NOT_INITIALIZED and the typed
// getters give the caller's default. The main lock is re-entrant; every
// read and store by number holds it for its whole work.
//
// The implementation is split by job: ConfigurationManager.cpp (instance,
// adaptors, small queries), ...Read.cpp (reads and lists), ...Store.cpp
// (stores and restores), ...Sources.cpp (values per source, adaptor data,
// withdrawals), ...Startup.cpp (the start-up phases, Shutdown),
// ...Events.cpp (change announcements, timers), ...Save.cpp,
// ...Callbacks.cpp (the adaptors' reports), ...Requests.cpp and
// ...UserData.cpp (the bus messages), ...Paths.cpp, ...SipServers.cpp,
// ...Ports.cpp, DerivedReadings.cpp, ParameterDump.cpp and
// BinaryValueText.cpp.
//
// Life: the adaptor manager adds the data sources, Initialize reads them,
// CompleteInitialization runs the settings-script read, Terminate ends it.
// The listener "tConfigurationManager" handles the timers and the bus
// requests from Initialize on.
//
// Secret values:
// The two pairs of secret-value operations replace the value in place and
// write the same printable form (StoredValueText.h), so each store knows
// which pair its values use; a value carries no marker.
//
// EncryptString / DecryptString: RC4 under the deployment's 16-byte key, the
// keystream restarted for every value. Servers deliver values in this form,
// so it is kept for them; it hides a value from a casual look only. The key
// comes from the file deployment.key in the configuration folder, which its
// owner alone may read (0600); LoadDeploymentKey reads it, as Initialize
// does before the stored values are read (creating a key of the
// installation's own when the deployment supplied none).
//
// EncryptStringByMSCApi / DecryptStringByMSCApi: secrets this installation
// stores for itself, sealed with AES-256-GCM under the user's own random key
// (keys/local.key in the data folder, 0600, created on first use); a changed
// value fails to open. Values hold at most 1023 UTF-16 units.
//
// Log lines go to the "CONFIG" category and never show the value of a secret
// parameter (CMasterTableEntry::IsSecret) or a key. Every operation may run
// on any thread.
#include "core/base/Array.h"
#include "core/base/Event.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/config/ConfigurationCache.h"
#include "manager/config/FeatureConfiguration.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/config/MasterTable.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/message/BaseResponse.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace Config {

class CConfigurationManager : public IConfigurationManager,
                              public IConfigDataObserver,
                              public IMessageListenerObserver {
public:
    // The process-wide manager, created on the first call. The first call is
    // made during start-up, before a second thread can make it.
    static CConfigurationManager* GetInstance();

    CConfigurationManager();
    ~CConfigurationManager() override;
    CConfigurationManager(const CConfigurationManager&) = delete;
    CConfigurationManager& operator=(const CConfigurationManager&) = delete;

    // Loads the parameter specification document into the master table and,
    // when it loads, makes the manager initialised and keeps the feature
    // configuration (may be null; not owned). False (logged) when the
    // document cannot be loaded; the manager then stays uninitialised. The
    // start-up sequence calls it with the embedded document.
    bool InitializeFromSpecification(const Utils::CStringW& document, int32_t signalingAllocation,
                                     IFeatureConfiguration* features);
    bool IsInitialized();

    // --- IConfigurationManager, in slot order ------------------------------
    Utils::CStringW GetCurrentSipController() override;
    const Utils::CStringW& GetInstallationPath() override { return m_installationPath; }
    void SetInstallationPath(const Utils::CStringW& path) override;
    const Utils::CStringW& GetApplicationDataPath() override { return m_applicationDataPath; }
    const Utils::CStringW& GetCustomerDataPath() override { return m_customerDataPath; }
    void SetApplicationDataPath(const Utils::CStringW& path) override;
    void SetCustomerDataPath(const Utils::CStringW& path) override;
    void SetRegistryKeyPath(const Utils::CStringW& path) override;
    Utils::CStringW GetProductVersion() override { return productVersion; }
    Utils::CStringW GetProductName() override;
    Utils::CStringW GetSipUserAccount() override;
    Utils::CStringW GetSipUserName() override;
    Utils::CStringW GetLongFormUserId() override;
    Utils::CStringW GetShortFormUserId() override;
    int ConnectQprDataAdaptor() override;
    bool IsUserBlocked(const Utils::CStringW& user, int32_t accessType) override;
    void GetCurrentSkin(CResourceInfo& info) override;
    void GetCurrentLogo(CResourceInfo& info) override;
    int32_t GetParameterIdByName(const Utils::CStringW& name) override;
    Utils::CStringW GetParameterName(int32_t number) override;
    Utils::CStringW GetParameterScriptName(int32_t number) override;
    bool IsSecretParameter(const Utils::CStringW& name) override;
    int32_t GetIntValue(int32_t number, int32_t defaultValue) override;
    int32_t GetPendingIntValue(int32_t number, int32_t defaultValue) override;
    bool GetBoolValue(int32_t number, bool defaultValue) override;
    bool GetPendingBoolValue(int32_t number, bool defaultValue) override;
    Utils::CStringW GetStringValue(int32_t number, const Utils::CStringW& defaultValue) override;
    Utils::CStringW GetPendingStringValue(int32_t number, const Utils::CStringW& defaultValue) override;
    int GetParameter(const Utils::CStringW& name, int32_t& type, Utils::CStringW& text, int32_t& integer,
                     bool preferSaved) override;
    int GetParameterList(int32_t number, Utils::CArray<Utils::CStringW>& list, bool preferSaved) override;
    int GetParameter(int32_t number, bool& value, bool preferSaved) override;
    int GetParameter(int32_t number, int32_t& value, bool preferSaved) override;
    int GetParameter(int32_t number, Utils::CStringW& value, bool preferSaved) override;
    int SplitList(const Utils::CStringW& text, Utils::CArray<Utils::CStringW>& list) override;
    int GetParameterAggregate(int32_t number, Utils::CArray<Utils::CStringW>& values,
                              Utils::CArray<etDataSource>& sources) override;
    bool GetParameterValueFromSource(int32_t number, etDataSource source, Utils::CStringW& value) override;
    int SetBoolParameter(int32_t number, bool value) override;
    int SetIntParameter(int32_t number, int32_t value) override;
    int SetParameter(int32_t number, const Utils::CStringW& value, bool quiet, bool applyAtOnce) override;
    Utils::CStringW EncodeBinaryValue(const unsigned char* bytes, int count) override;
    std::vector<unsigned char> DecodeBinaryValue(const Utils::CStringW& text, int count) override;
    Utils::CStringW EncodeBinaryData(const unsigned char* bytes, int count) override;
    std::vector<unsigned char> DecodeBinaryData(const Utils::CStringW& text, int count) override;
    void ExcludeParameterFromSave(int32_t number) override;
    void IncludeParameterInSave(int32_t number) override;
    int GetSipParameters(Utils::CArray<CSipConfigParameter>& servers) override;
    int GetPermSipParameters(Utils::CArray<CSipConfigParameter>& servers) override;
    int GetParameters(Utils::CArray<CParameterById>& parameters, Utils::CArray<int32_t>& results) override;
    int GetParameterRange(int32_t number, int32_t& minimum, int32_t& maximum) override;
    int32_t GetRequiredAction(int32_t number) override;
    etDataSource GetCurrentDataSource(int32_t number) override;
    int SetParameters(const Utils::CArray<CParameterById>& parameters, Utils::CArray<int32_t>& results) override;
    int GetResourceList(int32_t number, Utils::CArray<CResourceInfo>& list) override;
    void RemoveCachedParameter(const CStringParameter& parameter) override;
    void RemoveCachedParameterByName(const Utils::CStringW& name) override;
    // Removes from every cached source the first parameter holding the text.
    void RemoveCachedText(const Utils::CStringW& text);
    int SetResourceList(int32_t number, const Utils::CArray<CResourceInfo>& list) override;
    int GetHostAddressList(int32_t number, Utils::CArray<Utils::CHostAddress>& list) override;
    bool HasHostAddress(int32_t number) override;
    // Interface kept: a caller of the manager may replace a host address list.
    int SetHostAddressList(int32_t number, const Utils::CArray<Utils::CHostAddress>& list) override;
    int GetMediaEncryptionOptions(Utils::CArray<int32_t>& options) override;
    bool IsSrtpRequested() override;
    bool IsUnencryptedMediaAllowed() override;
    Utils::CHostAddress GetHostAddress(int32_t number) override;
    int RestoreDefaultParameterValue(int32_t number) override;
    int RestoreUserPrefParameterToDefault() override;
    int ClearParameterSource(int32_t number, etDataSource source) override;
    Utils::CStringW GetProductDescription() override;
    Utils::CStringW GetDataPath() override { return m_dataPath; }
    void SetDataPath(const Utils::CStringW& path) override { m_dataPath = path; }
    Utils::CStringW GetLogDirectory() override;
    void SetLogDirectory(const Utils::CStringW& path) override;
    void SetReservedStartupValue(int32_t value) override { m_reservedStartupValue = value; }
    void SetStartupValue(int32_t value) override { m_startupValue = value; }
    void SetSipPortOverride(int32_t port) override { m_sipPortOverride = port; }
    void SetCredentials(const CCredentialRecord& credentials) override { m_credentials = credentials; }
    int32_t GetReservedStartupValue() override { return m_reservedStartupValue; }
    int32_t GetSipPortOverride() override { return m_sipPortOverride; }
    int32_t GetStartupValue() override { return m_startupValue; }
    CCredentialRecord GetCredentials() override { return m_credentials; }
    bool GetDefaultValue(int32_t number, Utils::CStringW& value) override;
    int32_t GetProcessPriorityClass() override;
    Utils::CStringW GetNetworkAdaptorName() override;
    Utils::CStringW GetWaveFilesPath() override;
    bool IsAudioEnabled() override;
    int ClearAllLocalData() override;
    bool AddAdaptor(IConfigDataAdaptor* adaptor) override;
    // Forgets an adaptor given with AddAdaptor, before its owner deletes it;
    // false when it was not given.
    bool RemoveAdaptor(IConfigDataAdaptor* adaptor);
    IConfigDataAdaptor* GetDataAdaptor(etDataSource source) override;
    int UpdatePhoneFeatureLabels() override;
    void ShowParameter(int32_t number) override;
    void ShowParameterByName(const Utils::CStringA& name) override;
    void Save(bool synchronous, bool localOnly) override;
    bool GetFeatureBooleanQuery() override;
    int32_t GetFeatureIntegerQuery() override;
    bool IsConfigurationLost() override { return m_configurationLost; }

    // --- start-up, change events and saving --------------------------------
    // (ConfigurationManagerStartup.cpp, ...Events.cpp, ...Save.cpp)
    //
    // Where Initialize takes the parameter specification: fills the document
    // (UTF-8) and returns true, or false when there is none.
    // Test seam: the embedded document unless set; config_tests
    // (LifecycleTesting.h) give their own.
    using SpecificationSource = std::function<bool(std::string& document)>;
    void SetSpecificationSource(SpecificationSource source) { m_specificationSource = std::move(source); }
    // The delays of the update-event and auto-save timers (500 and 5,000 ms
    // unless set before Initialize).
    void SetTimerDelays(uint32_t updateEventMs, uint32_t autoSaveMs);
    // The first start-up phase: loads the specification, starts the listener
    // "tConfigurationManager", loads the cache, applies cached values of the
    // sources not read at start, reads the others and waits for them (at
    // most 40,000 ms, or until Terminate), and announces category 1. A
    // second call after a successful one returns true at once.
    bool Initialize(int32_t signalingAllocation, IFeatureConfiguration* features);
    // The second phase: the settings-script read, seeded with the script
    // variables, and what it found. Its wait ends when the read reports or
    // at Terminate.
    bool CompleteInitialization();
    // Announces the categories 17, 14 and 23.
    void SendStartupUpdateEvents();
    // Broadcasts a Msg::CConfigurationUpdatedEvent.
    void SendConfigurationUpdatedEvent(int32_t category, int32_t parameter);
    void ProcessTimeoutGenerateUpdateEvents();
    void ProcessTimeoutAutoSave();
    // Hands the adaptor the values its save filter takes; false when the
    // adaptor is not initialised or refuses the write.
    bool SaveToAdaptor(IConfigDataAdaptor* adaptor);
    // Stops the listener and the timers (collected categories not yet
    // announced are dropped), runs the save an armed auto-save timer waited
    // for, releases every start-up wait and clears every adaptor's
    // observer. The object stays usable for reads.
    void Shutdown();
    // Shutdown, then deletes the process-wide instance when this is it, so
    // that GetInstance creates a new one. Returns true. A manager that
    // started its listener is shut down before it is destroyed: the
    // listener and the adaptors' threads call into it until then.
    bool Terminate();

    // --- requests and data-adaptor callbacks (ConfigurationManagerRequests.cpp,
    // ...Callbacks.cpp) --------------------------------------------------------
    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;
    void OnConfigDataRead(CAdaptorInfo adaptor, int32_t status, CConfigData* data) override;
    void OnConfigDataWrite(CAdaptorInfo adaptor, int32_t status) override;
    // Applies the settings locally (remote false) or on the profile
    // manager's server first (remote true); 0 on success.
    int32_t SetAccessControlSettings(const CAccessControlSettings& settings, bool remote);
    // Stores the audio port range the H.323 server gives, with the video
    // ports that follow from it. Returns false.
    bool SetRtpPortRange(uint16_t low, uint16_t range);
    int GetListenerId() const { return m_listener.GetListenerId(); }

    // --- parameter access outside the interface ----------------------------
    // The store of a source's value (source 0 to 9); slot 38 stores through
    // eINTERNAL_FORCED.
    int SetParameter(int32_t number, const Utils::CStringW& value, int source, bool quiet, bool applyAtOnce);
    // Applies a data adaptor's values for source S (names are trimmed in
    // place). The caller holds the main lock and arms the auto-save timer.
    void SetConfigDataToMasterTable(CConfigData& data, int source, bool stale);
    // Withdraws a source's values (CMasterTable::RemoveSourceValues) and
    // announces every parameter whose value in force changed.
    void RemoveSourceData(int source, int mode, const Utils::CArray<int32_t>& numbers);
    // 10 while not initialised; otherwise the listed parameters' value comes
    // from the feature configuration (controlled) or the table again.
    int SetFeatureControlledParameters(const Utils::CArray<int32_t>& numbers, bool controlled);
    int GetParameterEntry(int32_t number, CMasterTableEntry& entry);
    // -1 while not initialised; else CMasterTable::GetParameterMinFromMasterTable.
    int GetParameterMinValue(int32_t number);
    void SetConfigurationLost() { m_configurationLost = true; }
    // The text the parameter dump (ShowParameter) writes to the standard
    // output; secret values are masked.
    Utils::CStringA FormatParameterDump(int32_t number);

    // --- environment (ConfigurationManagerPaths.cpp) -----------------------
    const Utils::CStringW& GetRegistryKeyPath() const { return m_registryKeyPath; }
    void SetParameterSpecFileName(const Utils::CStringW& name) { m_parameterSpecFileName = name; }
    const Utils::CStringW& GetParameterSpecFileName() const { return m_parameterSpecFileName; }
    void SetStartupText(const Utils::CStringW& text) { m_startupText = text; }
    Utils::CStringW GetStartupText() const { return m_startupText; }
    // The machine-wide registry value "SignalProtocol" (0 when it cannot be
    // read), and whether it equals 1, respectively 2.
    int32_t ReadSignalProtocol();
    bool IsSignalProtocolMode1() { return ReadSignalProtocol() == 1; }
    bool IsSignalProtocolMode2() { return ReadSignalProtocol() == 2; }

    // --- port ranges (ConfigurationManagerPorts.cpp) -----------------------
    // False, outputs unchanged, when the low port or the range is 0.
    bool GetAudioRtpPortRange(uint16_t& low, uint16_t& range);
    // False while video is off; else the video ports follow the audio ports
    // (from an even port) and are stored as VideoRtpPortLow/Range.
    bool DeriveVideoRtpPortRange(uint16_t& low, uint16_t& range);
    bool GetSignalingPortRange(uint16_t& low, uint16_t& range);

    // --- derived readings (DerivedReadings.cpp) ----------------------------
    Utils::CStringW GetMediaEncryptionText();
    int32_t GetSessionMaxBitRate();
    int32_t GetTrustCertCount();
    bool IsEmergencyPhoneNumber(const Utils::CStringW& number);
    bool IsVideoEnabled();
    bool IsVyrnPortalEnabled();
    // Appends the five SIP feature tags ("+qelto.gmtoffset=\"...\"", ...).
    void GetSipFeatureTags(Utils::CArray<Utils::CStringA>& tags);

    // The product identity, assigned by the endpoint at start-up, each
    // already trimmed and defaulted.
    Utils::CStringW vendorName;
    Utils::CStringW productName;
    Utils::CStringW modelName;
    Utils::CStringW productText4;
    Utils::CStringW productVersion;
    Utils::CStringW productText6;

    // --- secret values (StoredValueEncryption.cpp) -------------------------
    // The most UTF-16 units a value of the local scheme may hold.
    static constexpr int kMaxLocalValueUnits = 1023;

    // The deployment key file: <configuration root>/deployment.key.
    static Utils::CStringW DeploymentKeyPath();
    // Reads the deployment key; false (logged) when the file is missing, open
    // to other users, or does not hold exactly 16 bytes. With
    // createWhenMissing, a missing file is created with a random key of this
    // installation's own (0600), as Initialize does, so that the secrets it
    // stores itself are kept; a deployment's own file replaces it.
    static bool LoadDeploymentKey(bool createWhenMissing = false);
    // Forgets both keys, as the manager does when it shuts down.
    static void ForgetKeys();

    // False while no deployment key is loaded and for an empty value;
    // otherwise the value becomes its encrypted form, respectively its plain
    // text, and the result is true.
    static bool EncryptString(Utils::CStringW& value);
    static bool DecryptString(Utils::CStringW& value);

    // The local key file: <data root>/keys/local.key.
    static Utils::CStringW LocalKeyPath();
    // Reads or creates the local key and records whether that succeeded.
    static void InitializeMSCApi();
    // Run InitializeMSCApi first when needed; false when it fails. A value
    // longer than its limit is emptied (true). An empty value gives true. A
    // failure to seal or open leaves the value unchanged and gives false.
    static bool EncryptStringByMSCApi(Utils::CStringW& value);
    static bool DecryptStringByMSCApi(Utils::CStringW& value);

    // Removes every server whose address text equals (case-sensitive) that
    // of an earlier server; the first one stays, whatever its port and
    // transport.
    static void RemoveDuplicateSipServers(Utils::CArray<CSipConfigParameter>& servers);

protected:
    // Seams the start-up, change-event and saving work fills in: a stored
    // change of the parameter's value in force (its configuration category
    // is announced or collected), and the arming of the auto-save timer
    // (restarted when running, else started). Both run under the main lock.
    virtual void TrackUpdateEventCategories(int32_t number);
    virtual void ArmAutoSaveTimer();

    // The settings-script seed; configDownload takes ConfigFileName for
    // CONFIG_FILE_NAME. oldAllocation receives the signaling allocation.
    CConfigData BuildScriptSeed(bool configDownload, int32_t& oldAllocation);
    // After a script read: the signaling-protocol change check, the values
    // the script adaptor found, the reboot tracking and the certificate
    // library's refresh of the file servers' identity setting. Runs without
    // the main lock.
    void ApplyScriptResults(Config::IScriptDataSource* script, int32_t oldAllocation);
    // Waits for the read-done event; false on time-out or at Terminate.
    bool WaitForReads(uint32_t milliseconds);
    // Waits until no write of a synchronous save is pending; false on time-out.
    bool WaitForWrites(uint32_t milliseconds);
    void PromotePermanentSipControllerLists();

    // The request handlers (ConfigurationManagerRequests.cpp and, for the
    // local data, ConfigurationManagerUserData.cpp).
    void SendResponse(const Msg::CBaseRequest* request, Msg::CBaseResponse* response);
    void ProcessLoginStatusEvent(const Msg::CBaseMessage& message);
    void ProcessCapabilitiesUpdatedEvent(const Msg::CBaseMessage& message);
    void ProcessGetEndpointInfoRequest(const Msg::CBaseMessage& message);
    void ProcessGetSettingsRequest(const Msg::CBaseMessage& message);
    void ProcessGetClientDataRequest(const Msg::CBaseMessage& message);
    void ProcessSetSettingsRequest(const Msg::CBaseMessage& message);
    void ProcessResetSettingsRequest(const Msg::CBaseMessage& message);
    void ProcessDownloadConfigFileRequest(const Msg::CBaseMessage& message);
    void ProcessAccessControlMessage(const Msg::CBaseMessage& message);
    void ProcessFeatureMessage(const Msg::CBaseMessage& message);
    void ProcessAcceptedRequest(const Msg::CBaseMessage& message);
    // False when the message is none of the user-mode, user-address and
    // directory requests.
    bool ProcessUserDataRequest(const Msg::CBaseMessage& message);
    void StartTimer(Msg::CTimerMessage& timer);

    // The feature configuration when it serves the parameter, else null.
    // Called under the main lock.
    IFeatureConfiguration* FeatureFor(int32_t number);
    // The master table's integer form of the parameter; called under the
    // main lock for a parameter that the feature configuration does not serve.
    int ReadTableInt(int32_t number, int32_t& value, bool preferSaved);
    // The SIP server list of the parameter from every source, highest rank
    // first; with skipUnusable, servers without a usable address are left out.
    int CollectSipServers(int32_t number, bool skipUnusable, Utils::CArray<CSipConfigParameter>& servers);

    com::qelto::sip::ZHSyncLock m_lock;
    bool m_initialized = false;
    // The login state (set by the login-status handling); logoff-bound
    // changes are held back while it is set.
    bool m_registered = false;
    // Set by the login handling when the same user logged in again; the next
    // delivered PersonalLabels refresh the phone-feature labels first.
    bool m_sameUserLogin = false;
    CAccessControlSettings m_accessControl;
    CMasterTable m_masterTable;
    CConfigurationCache* m_cache;
    Utils::CArray<IConfigDataAdaptor*> m_adaptors;
    IFeatureConfiguration* m_features = nullptr;

    // Start-up and saving state (guarded by the main lock unless atomic).
    uint32_t m_updateEventDelay = 500;
    uint32_t m_autoSaveDelay = 5000;
    bool m_readsPending = false;
    bool m_synchronousSave = false;
    bool m_readsSucceeded = false;
    std::atomic<bool> m_saving{false};
    std::atomic<bool> m_terminating{false};
    com::qelto::sip::ZHSyncLock m_saveLock;
    Utils::CArray<int32_t> m_pendingCategories;
    Utils::CArray<etDataSource> m_pendingReads;
    Utils::CArray<etDataSource> m_pendingWrites;
    Utils::CEvent m_readDone;
    Utils::CEvent m_saveDone;
    Utils::CEvent m_terminated;  // set by Shutdown: ends every wait at once
    Msg::CTimerMessage m_updateEventTimer;
    Msg::CTimerMessage m_autoSaveTimer;
    SpecificationSource m_specificationSource;
    // Stopped first by the destructor, before the members its thread reaches.
    CMessageListener m_listener;

private:
    // The ids of the manager's two timers: the update-event delay and the
    // automatic save.
    static constexpr int kUpdateEventTimerId = 0;
    static constexpr int kAutoSaveTimerId = 1;
    int32_t m_sipPortOverride = -1;
    int32_t m_startupValue = -1;
    int32_t m_reservedStartupValue = -1;
    Utils::CStringW m_startupText;
    CCredentialRecord m_credentials;
    Utils::CStringW m_dataPath;
    Utils::CStringW m_logDirectory;
    Utils::CStringW m_installationPath;
    Utils::CStringW m_applicationDataPath;
    Utils::CStringW m_customerDataPath;
    Utils::CStringW m_parameterSpecFileName;
    Utils::CStringW m_registryKeyPath;
    bool m_configurationLost = false;
};

} // namespace Config
