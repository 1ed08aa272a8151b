// The endpoint's third start-up phase, run once the network is ready.
#include "endpoint/Endpoint.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/AsyncConnector.h"
#include "core/params/ParameterNumbers.h"
#include "endpoint/ConferencePool.h"
#include "endpoint/SecurityManager.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/calendar/CalendarManager.h"
#include "manager/calendar/PopUpNotifyManager.h"
#include "manager/conference/StationConferenceSessions.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "manager/datetime/DateTimeManager.h"
#include "manager/dialingrules/DialingRulesMgr.h"
#include "manager/favorites/FavoriteManager.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "manager/history/HistoryManager.h"
#include "manager/message/ThreadWdog.h"
#include "manager/onetouchdial/OneTouchDialManager.h"
#include "manager/perslabels/PersonalizeLabelsManager.h"
#include "manager/presence/PresenceManager.h"
#include "manager/session/ContactManagerDirectory.h"
#include "manager/signal/MasterSignalingManager.h"
#include "manager/upgrade/UpgradeManager.h"

#include <cstdio>
#include <memory>

namespace {

// Each user-data manager the switches enable, in start-up order. Once the
// contact manager runs, the sessions find their parties' contacts in it.
bool InitializeUserDataManagers(const CStartupInfo& info)
{
    // A switch that is off counts as success, and its manager is left alone. The first enabled
    // manager that fails ends the function, so the managers below it stay uninitialised: if
    // history fails, one-touch dial, favorites and the personalized labels are never tried.
    if (info.enableContacts) {
        Contacts::CContactManager* contacts = Contacts::CContactManager::GetInstance();
        if (!contacts->Initialize())
            return false;
        // Over the manager of this start; the teardown clears it before
        // that manager goes.
        static std::unique_ptr<Control::CContactManagerDirectory> directory;
        // The new directory is registered before the old one is replaced. The move assignment
        // deletes whatever the static pointer held, so in the reverse order the sessions would for
        // a moment be left with a pointer to a deleted directory.
        auto started = std::make_unique<Control::CContactManagerDirectory>(*contacts);
        Control::SetContactDirectory(started.get());
        directory = std::move(started);
    }
    // The pop-up manager is initialised only after the calendar manager succeeded, and a failure
    // of either one stops start-up.
    if (info.enableCalendar && (!Calendar::CCalendarManager::GetInstance()->Initialize() ||
                                !PopUpNotify::CPopUpNotifyManager::GetInstance()->Initialize()))
        return false;
    if (info.enableHistory && !History::CHistoryManager::GetInstance()->Initialize())
        return false;
    if (info.enableOneTouchDial && !OneTouchDial::COneTouchDialManager::GetInstance().Initialize())
        return false;
    if (info.enableFavorites && !Favorite::CFavoriteManager::GetInstance().Initialize())
        return false;
    if (info.enablePersonalizeLabels && !PersonalizeLabels::CPersonalizeLabelsManager::GetInstance().Initialize())
        return false;
    // Also the result when all switches are off.
    return true;
}

// The core's dialing-rules manager as the station's dialing rules; while it
// is gone (at shutdown) numbers stay as they are.
class CStationDialingRules : public H323Control::IStationDialingRules {
public:
    Utils::CStringW ApplyDialingRulesToNumber(const Utils::CStringW& number) override
    {
        // The accessor is asked on each call instead of keeping the pointer, because this object
        // is a static that lives on after the manager has been shut down. From then on the number
        // comes back unchanged.
        Control::CDialingRulesMgr* rules = Control::CDialingRulesMgr::GetInstance();
        return rules ? rules->ApplyDialingRulesToNumber(number) : number;
    }
    Utils::CStringW NormalizeNumber(const Utils::CStringW& number, bool incomingCall) override
    {
        Control::CDialingRulesMgr* rules = Control::CDialingRulesMgr::GetInstance();
        return rules ? rules->NormalizeNumber(number, incomingCall) : number;
    }
    void SetStringParameter(int32_t id, const Utils::CStringW& value) override
    {
        // With the manager gone the value is dropped silently; nothing keeps it for later.
        if (Control::CDialingRulesMgr* rules = Control::CDialingRulesMgr::GetInstance())
            rules->SetStringParameter(id, value);
    }
    void SetIntegerParameter(int32_t id, int32_t value) override
    {
        if (Control::CDialingRulesMgr* rules = Control::CDialingRulesMgr::GetInstance())
            rules->SetIntegerParameter(id, value);
    }
};

// The station's signal manager with its presence manager, the core's
// dialing rules and contacts, its call control building the sessions that
// mirror the station's named conferences.
void InitializeStationSignalManager(Media::IMediaManager& mediaManager)
{
    // Both objects are handed to the signal manager by address, so they are static: as plain
    // locals they would be gone when this function returns. The presence manager is different,
    // since its ownership moves into the signal manager.
    static Control::CWJPConferenceSessionFactory conferenceSessions;
    static CStationDialingRules dialingRules;
    H323Control::CH323SignalMgr* manager = H323Control::CH323SignalMgr::GetInstance();
    manager->SetPresenceManager(std::make_unique<Control::CPresenceManager>(0));
    manager->SetDialingRules(&dialingRules);
    // The lookup captures nothing and finds the contact manager at the moment of the call. That
    // matters because it is set here before InitializeUserDataManagers has initialised the contact
    // manager.
    manager->SetContactLookup(
        [](CContact& contact) { return Contacts::CContactManager::GetInstance()->GetContactFromExtension(contact); });
    manager->SetConferenceSessions(&conferenceSessions);
    // Comes last, so that the presence manager, dialing rules, contact lookup and session factory
    // are in place when the manager starts.
    manager->Initialize(&mediaManager);
}

} // namespace

// Runs the start-up steps in a fixed order and returns false at the first checked failure: date
// and time, a user-data manager, the trust certificates or the master signaling manager. Steps
// already done are not undone here; that is left to Shutdown.
bool CEndpoint::CompleteInitialization()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"CEndpoint::CompleteInitialization().\n");
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    m_signalingMode = 0;
    m_signalingMode = config.GetIntValue(Config::Param::SignalingProtocolAllocation, -1);

    // The result is ignored on purpose of flow: on a timeout the wait has already reported
    // "no_file_server" and restored one parameter to its default, and the configuration is
    // completed either way.
    WaitForFileServer();
    config.CompleteInitialization();
    config.SendStartupUpdateEvents();
    if (!Control::CDateTimeManager::GetInstance()->Initialize())
        return false;
    Upgrade::CUpgradeManager::GetInstance().CheckForUpgrade();
    // A timeout here only reports "no_call_server" and start-up goes on. With neither server
    // known, the two waits together can hold the completion for twice kServerWaitMs.
    WaitForCallServer();

    if (IsH323()) {
        // A registered manager takes the place of the station's own. Shutdown makes the same
        // choice by the same pointer, so the registration must not change in between.
        if (m_extensions.h323)
            m_extensions.h323->Initialize(m_mediaManager);
        else
            InitializeStationSignalManager(m_mediaManager);
        std::fputs("H323 initialized.\n", stdout);
    }
    CThreadWdog::GetInstance()->Initialize();
    if (!InitializeUserDataManagers(m_info))
        return false;
    // The default pool is stored in the extensions, not just used here, so that Shutdown finds it
    // there and ends it like a registered manager.
    if (!m_extensions.conferenceResources)
        m_extensions.conferenceResources = &ProcessConferencePool();
    m_extensions.conferenceResources->Initialize();
    Utils::CAsyncConnector::GetInstance()->Start();
    if (!SecurityUtils::CSecurityManager::GetInstance()->ProcessTrustCerts())
        return false;

    // SIP signaling starts only now, after the user-data managers, the conference resources and
    // the certificates, while H.323 signaling was started before them.
    if (!IsH323()) {
        if (m_extensions.instantMessages)
            m_extensions.instantMessages->Initialize();
        else
            Utils::Log()->LogInfo(Utils::LOG_CAT_UI, L"No instant-message manager: its initialisation is skipped.\n");
        IBaseAdaptor* qpr = Control::CAdaptorManager::GetInstance().GetAdaptor(L"qpr");
        Control::CMasterSignalingManager* master = Control::CMasterSignalingManager::Instance();
        // Wiring comes before Initialize, which already works with the master manager's
        // connections. The instant-message pointer passed to Initialize may be null.
        m_signaling.Wire(*master, &m_mediaManager, m_extensions);
        if (!master->Initialize(qpr, &m_info, m_extensions.instantMessages))
            return false;
        Utils::Log()->LogInfo(Utils::LOG_CAT_UI, L"MSM initialized.\n");
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"CEndpoint::CompleteInitialization() completed.\n");
    SendStartupStatus(L"started");
    return true;
}
