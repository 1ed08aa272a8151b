// The endpoint's shutdown, run by its destructor, and the core's final
// release of the process-wide instances.
#include "endpoint/Endpoint.h"

#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/AsyncConnector.h"
#include "core/net/Winsock.h"
#include "endpoint/LoggerInterface.h"
#include "endpoint/SecurityManager.h"
#include "endpoint/resource/ResourceManager.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/calendar/CalendarManager.h"
#include "manager/calendar/PopUpNotifyManager.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "manager/datetime/DateTimeManager.h"
#include "manager/dialingrules/DialingRulesMgr.h"
#include "manager/favorites/FavoriteManager.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "manager/history/HistoryManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/ThreadWdog.h"
#include "manager/network/NetworkManager.h"
#include "manager/network/QoSManager.h"
#include "manager/onetouchdial/OneTouchDialManager.h"
#include "manager/perslabels/PersonalizeLabelsManager.h"
#include "manager/qprdata/QPRDataManager.h"
#include "manager/session/ContactDirectory.h"
#include "manager/signal/MasterSignalingManager.h"
#include "sipua/transport/UASIPStack.h"

namespace {

// The text goes in as the log call's format, so it must not contain a percent sign; the callers
// pass fixed texts.
void Ending(const wchar_t* text)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI, text);
}

void Skipped(const wchar_t* what)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"No %ls: its end is skipped.\n", what);
}

} // namespace

// Does its work once. A second call, or a call on an endpoint that was never initialised, returns
// true and touches nothing. The managers are ended but mostly not released; Teardown does that
// afterwards.
bool CEndpoint::Shutdown()
{
    if (m_shutDown || !m_initialized)
        return true;
    // Set before the first step, so a call that comes in while the managers are ending returns
    // straight away.
    m_shutDown = true;
    m_infoGiven = false;
    // Taken off the listener first, so that bus messages no longer lead OnMessageReceived to
    // managers that are being ended.
    GetDefaultListener()->RemoveObserver(this);

    Ending(L"Ending Dialing Rules Manager...\n");
    // Asking the accessor would make one: marking it ended needs none.
    Control::CDialingRulesMgr::SetShuttingDown();
    Ending(L"Ending External App Manager...\n");
    if (m_extensions.externalApps)
        m_extensions.externalApps->StopInterface();
    else
        Skipped(L"external-application manager");
    Ending(L"Ending Security Manager...\n");
    SecurityUtils::CSecurityManager::GetInstance()->Stop();
    if (IsH323()) {
        Ending(L"Ending H323 Signaling Manager...\n");
        // Follows the choice made in CompleteInitialization: a registered manager ends itself
        // through its interface, the station's own is destroyed.
        if (m_extensions.h323)
            m_extensions.h323->End();
        else
            H323Control::CH323SignalMgr::DestroyInstance();
    } else {
        Ending(L"Ending SIP Master Signaling Manager...\n");
        // Only terminated here. The instance stays until Teardown releases it.
        Control::CMasterSignalingManager::Instance()->Terminate();
    }
    // The same switches that guarded start-up guard the end, so a manager that was switched off is
    // not touched. The contact manager has no step here; Teardown deletes it.
    if (m_info.enableHistory) {
        Ending(L"Ending History Manager...\n");
        History::CHistoryManager::GetInstance()->End();
    }
    if (m_info.enableCalendar) {
        Ending(L"Ending Calendar Manager...\n");
        Calendar::CCalendarManager::GetInstance()->End();
        Ending(L"Ending PopUpNotify Manager...\n");
        PopUpNotify::CPopUpNotifyManager::GetInstance()->Terminate();
    }
    if (m_info.enableOneTouchDial) {
        Ending(L"Ending OneTouchDial Manager...\n");
        OneTouchDial::COneTouchDialManager::GetInstance().Terminate();
    }
    if (m_info.enableFavorites) {
        Ending(L"Ending Favorite Manager...\n");
        Favorite::CFavoriteManager::GetInstance().Terminate();
    }
    if (m_info.enablePersonalizeLabels) {
        Ending(L"Ending PersonalizeLabels Manager...\n");
        PersonalizeLabels::CPersonalizeLabelsManager::GetInstance().Terminate();
    }
    Network::CQoSManager::GetInstance().Stop();
    Ending(L"Ending Media Manager...\n");
    // Media ends after the signaling above, which was given this media manager at start-up.
    m_mediaManager.Terminate();
    Ending(L"Ending Conference Resource Manager...\n");
    // Null when nothing was registered and the completion stopped, or never ran, before it stored
    // the default pool.
    if (m_extensions.conferenceResources)
        m_extensions.conferenceResources->End();
    else
        Skipped(L"conference-resource manager");
    Ending(L"Ending Date Time Manager...\n");
    Control::CDateTimeManager::GetInstance()->End();
    Ending(L"Ending Adaptor Manager...\n");
    Control::CAdaptorManager::GetInstance().Stop();
    Ending(L"Ending HTTP Interface...\n");
    // The HTTP interface is cleaned up before the socket layer below it.
    CHTTPInterface::Cleanup();
    Ending(L"Ending platform resources...\n");
    CleanupWinsock();
    Ending(L"Platform resources were ended.\nEnding thread watchdog timer...\n");
    CThreadWdog::GetInstance()->Terminate();
    Ending(L"Thread watchdog timer was ended.\n");
    ZHSIP::CUASIPStack::Destroy();
    Control::CQPRDataManager::GetInstance().Shutdown();
    Ending(L"Ending Configuration Manager...\n");
    // The configuration ends after the managers above, since they may read their settings while
    // ending.
    Config::CConfigurationManager::GetInstance()->Terminate();
    // The log outputs stop last, so that the lines above can still be written.
    Utils::Log()->StopLogAdaptors();
    return true;
}

// Releases in two stages: first the endpoint, then the process-wide instances, which are released
// even when there is no endpoint.
void CEndpoint::Teardown()
{
    // The endpoint's shutdown ends the managers through their accessors
    // first, so that none is made afresh once released below.
    if (s_instance) {
        // The file output is a member of the endpoint, so the logger must let go of it before the
        // delete or it would keep a pointer into freed memory. Lines logged during the delete
        // therefore no longer reach the file.
        Utils::Log()->RemoveLogAdaptor(&s_instance->m_fileLogger);
        s_instance->m_fileLogger.Stop();
        // Copied out because the extensions go with the endpoint. The manager itself is released
        // only after the delete, as the signaling that received its pointer ends during it.
        IInstantMessageManager* instantMessages = s_instance->m_extensions.instantMessages;
        delete s_instance;
        s_instance = nullptr;
        if (instantMessages)
            instantMessages->Release();
        else
            Skipped(L"instant-message manager");
    }
    Control::CMasterSignalingManager::ReleaseInstance();
    Control::CDialingRulesMgr::DestroyInstance();
    Network::CNetworkManager::ReleaseInstance();
    // This clears only the registration. The directory object stays in its static pointer in the
    // completion code, but it refers to the contact manager deleted next, so no session may reach
    // it any more.
    Control::SetContactDirectory(nullptr);
    Contacts::CContactManager::DeleteInstance();
    CLoggerInterface::ReleaseInstance();
    Control::CResourceManager::ReleaseInstance();
    Utils::CAsyncConnector::ReleaseInstance();
}
