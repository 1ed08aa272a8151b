#pragma once
// Control::CAdaptorManager: owns the core's data adaptors. At start-up it
// creates them, registers each under its name and hands the configuration
// sources to the configuration manager.
//
// Registration order: the profile-manager source "qpr" (SIP mode; created
// here unless the caller supplies one), the WebDAV adaptor "dav" (created
// here with the calendar switch on), the source of kind 0, the LLDP source
// (the supplied one, else a CGenericLLDPAdaptor created here), the local
// data adaptor (created here, with the configuration manager's application
// data folder), the settings-script adaptor "ScriptData" (created here
// unless the caller supplies a source of that kind), the system adaptor, the
// module driver adaptor and, with the contacts switch, the LDAP directory
// adaptor "WinLDAPAdaptor". Supplied adaptors stay the caller's, the ones
// created here are deleted by Reset.
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/calendar/ExchangeCalendar.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <functional>

namespace Config {
class CConfigurationManager;
class CScriptDataAdaptor;
} // namespace Config
class CConfigData;
class CLocalDataAdaptor;
namespace QPR {
class CQPRDataAdaptor;
}
namespace DAV {
class CDAVDataAdaptor;
}
namespace History {
class CHistoryManager;
}
class CLocalHistoryAdaptor;
namespace OneTouchDial {
class COneTouchDialManager;
}
namespace DIRDATA {
class CWinLDAPAdaptor;
}
namespace Contacts {
class CContactManager;
}
namespace InstantMsg {
class CXMPPAdaptor;
}
namespace Msg {
class CConfigurationUpdatedEvent;
class CFeatureSetDiscovered;
class CLoginStatusEvent;
class CRemoteDataDownloadEndedEvent;
class CRemoteDataDownloadRequest;
class CSetSettingsRequest;
class CVolumeUpdatedEvent;
} // namespace Msg
class CLLDPDataAdaptor;
class IContactDataAdaptor;

namespace Control {

class ISystemAdaptor;

// The endpoint's feature switches, in the endpoint's order.
struct CAdaptorFeatures {
    bool sharedControl = true;
    bool contacts = true;
    bool history = true;
    bool calendar = true;
    bool oneTouchDial = true;
    bool favorites = true;
    bool personalizeLabels = true;
};

// Its listener "tAdaptorController" takes: login status (the LLDP
// adaptor's registered item and a rebuild; on a logout the profile-manager
// adaptor forgets its volumes and stops its downloads; a login of another
// user than before removes the previous user's cached profile-manager
// responses; the Exchange start's login and logout), the network status
// (handed to the system adaptor), configuration updates of the network and
// LLDP categories (the LLDP settings copied again), of the Exchange category
// (connect again once the Exchange start ran) and of the SSH category
// (handed to the system adaptor), LLDP start requests
// (answered 0 "success" or 1 "failed"), remote-data download requests (the
// profile-manager downloads they name, answered with status 0 when any but
// the maintenance data was named), the end of a remote-data download,
// volume updates (handed to the profile-manager adaptor for upload),
// settings requests naming QeltoSearchDirectory (the LDAP adaptor added to
// or removed from the contact manager's directory sources), the discovered
// feature set (the contact manager's primary source) and the Exchange start
// timer.
class CAdaptorManager : public IMessageListenerObserver {
public:
    // The signalling protocol of H.323 mode; any other value is SIP mode.
    static constexpr int32_t kH323Protocol = 1;
    // The timer of the Exchange start after login.
    static constexpr int kExchangeSyncTimerId = 50;
    static constexpr unsigned kExchangeSyncStartMs = 32000;

    static CAdaptorManager& GetInstance();

    CAdaptorManager();
    ~CAdaptorManager() override;
    CAdaptorManager(const CAdaptorManager&) = delete;
    CAdaptorManager& operator=(const CAdaptorManager&) = delete;

    // The configuration manager the sources are given to.
    // Test seam: the process-wide one unless set before Initialize;
    // manager_adaptor_tests give their own.
    void SetConfigurationManager(Config::CConfigurationManager* manager) { m_config = manager; }
    // The contact manager the contact sources are given to.
    // Test seam: the process-wide one, made on first use, unless set;
    // manager_adaptor_tests (AdaptorManagerDAVTest, AdaptorManagerQPRTest)
    // give their own.
    void SetContactManager(Contacts::CContactManager* manager) { m_contacts = manager; }
    // The history and one-touch dial managers the sources are given to.
    // Test seam: the process-wide ones unless set; manager_adaptor_tests
    // (AdaptorManagerQPRTest) give their own.
    void SetHistoryManager(History::CHistoryManager* manager) { m_historyManager = manager; }
    void SetOneTouchDialManager(OneTouchDial::COneTouchDialManager* manager) { m_oneTouchManager = manager; }
    // The local history adaptor, created with the history switch.
    CLocalHistoryAdaptor* GetLocalHistoryAdaptor() const { return m_localHistory; }

    // Creates and registers the adaptors (see above). False at the first
    // adaptor that cannot be registered (its name is taken); the adaptors
    // registered before stay. When the local data adaptor finds neither
    // config.xml nor a usable backup, the configuration manager's
    // configuration-lost mark is raised. A system adaptor that implements
    // ISystemAdaptor (SystemAdaptor.h) is given the network status and the
    // SSH settings' updates.
    bool Initialize(const Utils::CArray<IConfigDataAdaptor*>& sources, const CAdaptorFeatures& features,
                    IBaseAdaptor* moduleDriver, IBaseAdaptor* systemAdaptor);

    // The registered adaptor with exactly that name; null for none or an
    // empty name.
    IBaseAdaptor* GetAdaptor(const Utils::CStringW& name) const;
    // Appends the adaptor; false (nothing appended) for null or a name
    // already registered.
    bool RegisterAdaptor(IBaseAdaptor* adaptor);

    CLocalDataAdaptor* GetLocalDataAdaptor() const { return m_localData; }
    // The profile-manager adaptor in use (created here unless the caller
    // supplied one); null in H.323 mode or when the supplied source is not
    // one.
    QPR::CQPRDataAdaptor* GetQPRDataAdaptor() const { return m_qprData; }
    // The LLDP adaptor in use; null before Initialize.
    CLLDPDataAdaptor* GetLLDPAdaptor() const { return m_lldp; }
    // The LDAP adaptor created with the contacts switch; null without it.
    DIRDATA::CWinLDAPAdaptor* GetLDAPAdaptor() const { return m_ldap; }

    // The settings-script adaptor's parse of settings text that the
    // device-services client obtained; the callback hears the values and
    // whether the text parsed, once, on this thread. False (the callback not
    // called) without a settings-script adaptor.
    bool ParseKORPConfigData(const Utils::CStringA& text,
                             const std::function<void(CConfigData& data, bool parsed)>& callback);

    // The LLDP start test: true when the LLDP adaptor runs already, or once
    // it was initialised with LLDPEnabled, given the settings and started;
    // false without an LLDP adaptor or when a step fails.
    bool StartLLDP();
    // Copies the settings into the LLDP adaptor's items and rebuilds its
    // unit; false without an LLDP adaptor or at the first setting that
    // cannot be read (nothing rebuilt then).
    bool UpdateLLDPSettings();
    const CAdaptorFeatures& GetFeatures() const { return m_features; }

    // Hands the adaptors to the managers that use them: the settings-script
    // adaptor to the upgrade manager as its upgrade adaptor; with the
    // contacts switch, the local data adaptor to the contact manager as its
    // primary source (unless EnableQeltoEnvironmentOperations is on in SIP
    // mode) and, with that switch on, the local directory settings to the
    // LDAP adaptor, which joins the directory sources while
    // QeltoSearchDirectory is on. Returns true.
    bool AssignAdaptorsToIM();
    // Adds the LDAP adaptor to (on) or removes it from the contact
    // manager's directory sources; without one logs "LDAPAdaptor was not
    // created".
    void SetLDAPDirectorySource(bool on);

    // The Exchange (WebDAV) connection (AdaptorManagerDAV.cpp). With the
    // calendar switch on, Initialize creates and registers the WebDAV
    // adaptor "dav" after the profile-manager one. After login the start
    // runs when the 32,000 ms timer "EXCHANGE SYNC START TIMEOUT" fires or
    // the "DeviceData" download ends: it asks for credentials (always
    // prompt) or connects. InitializeDAVAdaptor validates the servers of
    // ExchangeServerList, connects to the one in use, starts the
    // notifications, and while they run applies one feature change per call
    // (the calendar first); failures go to the calendar as a failed
    // download.
    DAV::CDAVDataAdaptor* GetDAVAdaptor() const { return m_dav; }
    // The calendar manager the Exchange start drives; none by default.
    // Unreachable in the program: nothing there sets one while the
    // application's start-up record (CClientPlatformAdaptor) switches the
    // calendar off (enableCalendar false), so the Exchange start reaches no
    // calendar.
    // Test seam: none unless set; manager_adaptor_tests (AdaptorManagerDAVTest)
    // give one.
    void SetExchangeCalendar(IExchangeCalendar* calendar) { m_exchangeCalendar = calendar; }
    // The local address of the notification call-back for the server.
    // Test seam: the network manager's local address of the route toward it
    // unless set; manager_adaptor_tests (AdaptorManagerDAVTest) give their
    // own.
    void SetLocalAddressSource(std::function<Utils::CStringW(const Utils::CStringW& server)> source)
    {
        m_localAddress = std::move(source);
    }
    void InitializeDAVAdaptor();
    void OnExchangeSyncStartTimeout();
    void ProcessRemoteDataDownloadEndedEvent(const Msg::CRemoteDataDownloadEndedEvent& event);

    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // Stops the listener and forgets every adaptor, deleting those created
    // here.
    void Reset();
    // The endpoint's shutdown step; the adaptors stay registered until
    // Reset or destruction. The signalling protocol becomes the registry's
    // "SignalProtocol" (0 when it cannot be read). Returns true.
    bool Stop();
    // The signalling protocol in force (1 H.323, else SIP).
    int32_t GetSignalingProtocol() const { return m_signalingProtocol; }

private:
    // AdaptorManagerIM.cpp: the XMPP adaptor made, started and handed to
    // the IM manager; taken back from it and deleted.
    void AssignXMPPAdaptor();
    void ReleaseXMPPAdaptor();
    // The first supplied source of that kind, or null.
    IConfigDataAdaptor* SuppliedSource(Config::etDataSource kind) const;
    // Registers a configuration source and hands it to the configuration
    // manager; false when the registration fails.
    bool AddSource(IConfigDataAdaptor* source);
    bool StartListener();
    void ProcessLoginStatus(bool registered);
    void ProcessConfigurationUpdated(const Msg::CConfigurationUpdatedEvent& event);
    // AdaptorManagerRemoteData.cpp
    void ProcessRemoteDataDownloadRequest(const Msg::CRemoteDataDownloadRequest& request);
    void ProcessVolumeUpdated(const Msg::CVolumeUpdatedEvent& event);
    // AdaptorManagerContacts.cpp
    Contacts::CContactManager& ContactManager();
    History::CHistoryManager& HistoryManager();
    OneTouchDial::COneTouchDialManager& OneTouchManager();
    bool CreateLDAPAdaptor();
    void AssignContactSources();
    void SetPrimaryContactSource(IContactDataAdaptor* source, const Utils::CStringW& name);
    void ProcessSetSettings(const Msg::CSetSettingsRequest& request);
    void ProcessFeatureSetDiscovered(const Msg::CFeatureSetDiscovered& event);

    // The Exchange parts of Initialize, the login status and Stop.
    bool InitializeExchange();
    void ProcessExchangeLogin(const Msg::CLoginStatusEvent& event);
    // Exchange settings changed: once the start ran, connect again.
    void OnExchangeSettingsUpdated();
    void StopExchange();
    void StartExchangeSync(bool downloadEnded);
    // Stops the notifications when they run.
    void ShutdownNotifications();
    // Validates the candidates in order; the server in use on success.
    bool ValidateExchangeServer(const Utils::CStringW& user, const Utils::CStringW& password,
                                const Utils::CStringW& domain, Utils::CStringW& serverInUse, int& result);
    // Tells the calendar of a failed download and has it clear its cache.
    void ReportExchangeFailure(int result);
    void SetEmpty(int32_t number);

    // The Exchange start's state, under m_davLock.
    struct SExchangeState {
        bool subscribed = false;
        bool loggedIn = false;
        bool alwaysPrompt = true;
        bool syncStarted = false;
        bool promptShown = false;
        bool calendarSubscribed = false;
        bool contactsSubscribed = false;
    };

    Config::CConfigurationManager* m_config = nullptr;
    Utils::CArray<IBaseAdaptor*> m_registered;
    Utils::CArray<IConfigDataAdaptor*> m_supplied;
    CLocalDataAdaptor* m_localData = nullptr;
    QPR::CQPRDataAdaptor* m_qprData = nullptr;
    QPR::CQPRDataAdaptor* m_createdQPR = nullptr;
    CLLDPDataAdaptor* m_lldp = nullptr;
    CLLDPDataAdaptor* m_createdLLDP = nullptr;
    // The XMPP adaptor, made once InstantMsgEnabled is on (AdaptorManagerIM.cpp).
    InstantMsg::CXMPPAdaptor* m_xmpp = nullptr;
    // The settings-script source in use, the one created here (or null) and
    // the one in use as the settings-script adaptor (null when the supplied
    // source is not one).
    IConfigDataAdaptor* m_script = nullptr;
    Config::CScriptDataAdaptor* m_createdScript = nullptr;
    Config::CScriptDataAdaptor* m_scriptData = nullptr;
    // The settings-script source was given to the upgrade manager.
    bool m_upgradeAdaptorSet = false;
    ISystemAdaptor* m_system = nullptr;
    DIRDATA::CWinLDAPAdaptor* m_ldap = nullptr;
    Contacts::CContactManager* m_contacts = nullptr;
    // A primary contact source was given to the contact manager.
    bool m_contactSourceSet = false;
    CAdaptorFeatures m_features;
    int32_t m_signalingProtocol = -1;
    CMessageListener m_listener;
    com::qelto::sip::ZHSyncLock m_davLock;
    DAV::CDAVDataAdaptor* m_dav = nullptr;
    CLocalHistoryAdaptor* m_localHistory = nullptr;
    History::CHistoryManager* m_historyManager = nullptr;
    bool m_oneTouchSourceSet = false;
    OneTouchDial::COneTouchDialManager* m_oneTouchManager = nullptr;
    IExchangeCalendar* m_exchangeCalendar = nullptr;
    std::function<Utils::CStringW(const Utils::CStringW& server)> m_localAddress;
    SExchangeState m_exchange;
    Msg::CTimerMessage m_exchangeTimer;
};

} // namespace Control
