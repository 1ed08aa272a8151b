// Control::CMasterSignalingManager: the states IDLE, INIT, CONTROLLER_SEARCH,
// ACTIVATING, FAILING_OVER and CONTROLLER_SHUTDOWN, and the search over the
// per-server managers they share. ACTIVE lives in MasterActiveState.cpp.
//
// Servers are numbered by their place in the configured list; a lower id has
// a higher priority. Walks over the managers hold the global lock.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/signal/SignalingManager.h"
#include "message/LoginMessages.h"

#include <algorithm>
#include <cstdint>

namespace Control {

namespace {

constexpr int kStatesLog = Utils::LOG_CAT_MSM;

// Results of a per-server manager's StartRegistration.
constexpr int32_t kRegistrationStarted = 29;
// StartRegistration may be called on a manager that is already registering, since a new search
// asks all of them; this result is therefore not logged as an error.
constexpr int32_t kRegistrationRunning = 20;

// Login and logoff answers.
constexpr int32_t kNoServerConfigured = 35;
// Used in two ways: as the answer to a user's logoff and as a return code that an unregistration
// may carry.
constexpr int32_t kLogoffDone = 0;
// Also set by CONTROLLER_SHUTDOWN itself when a deactivated manager turns out to hold no
// registration.
constexpr int32_t kUnregistrationRemoved = 50;
// Not a final result: CONTROLLER_SEARCH counts it as a response but sends the user no answer.
constexpr int32_t kLoginAwaitingRetry = 30;
constexpr int32_t kLogoffRefused = 19;

void LogEnter(const wchar_t* state, const wchar_t* operation)
{
    Utils::Log()->LogInfo(kStatesLog, L"%ls::%ls(): ENTER.\n", state, operation);
}

void LogCompleteLogin(const wchar_t* state, int id, int32_t rc, bool fatal)
{
    Utils::Log()->LogInfo(kStatesLog,
                          L"%ls::CompleteLogin(id= %d, rc= %d, bFatalError= %d. Error message= %ls.): ENTER.\n", state,
                          id, rc, fatal ? 1 : 0, Config::ResultCodeToText(rc).GetString());
}

// Compares only the user part, so an anonymous account counts as such whatever domain follows it.
bool IsAnonymousAccount(const Utils::CStringW& account)
{
    return Utils::CURI(account).GetUser() == L"anonymous";
}

} // namespace

// --- shared by the states ------------------------------------------------------------

int CMasterSignalingManager::SearchControllers(int start, int state, bool checkState, bool maintenance)
{
    // Returns the lowest id from start upwards whose manager is registered and passes the optional
    // tests, which makes it the one with the highest priority, or -1 if there is none. A negative
    // start means 0.
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (int id = std::max(start, 0); id < GetSignalingManagerCount(); ++id) {
        const std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(id);
        if (!manager || !IsManagerRegistered(*manager))
            continue;
        if (checkState && manager->GetStateId() != state)
            continue;
        // A maintenance search passes over the active server and accepts only managers whose
        // status is 2.
        if (maintenance && (id == m_nActiveId || manager->GetMaintenanceStatus() != 2))
            continue;
        return id;
    }
    Utils::Log()->LogInfo(kStatesLog,
                          L"Search Controllers: No Controllers found in registered or registered active state");
    return -1;
}

void CMasterSignalingManager::ActivateFully(CSignalingManager& manager)
{
    // Used for the one server chosen as active. Secondaries go through ActivateAsSecondary, which
    // passes false first and the ZTL flag second.
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    manager.Activate(true, false);
}

void CMasterSignalingManager::ActivateAsSecondary(CSignalingManager& manager)
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    manager.Activate(false, m_bZTLCapable);
}

// --- IDLE -----------------------------------------------------------------------------

void CMasterSignalingManager::CIdleState::ProcessLoginRequest(CMasterSignalingManager& msm,
                                                              const Msg::CLoginRequest& request)
{
    LogEnter(GetStateName(), L"ProcessLoginRequest");
    // Stored before the state changes, because INIT takes a held request as a user login and would
    // otherwise start an anonymous one. The started message is also posted first, so that it
    // precedes an answer INIT may give at once.
    msm.StoreLoginRequest(request);
    msm.PostLoginStarted();
    msm.ChangeState(msm.m_InitState);
}

void CMasterSignalingManager::CIdleState::OnSipConfigChange(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnSipConfigChange");
    if (!msm.HasSipConfigChanged())
        return;
    // INIT treats whatever request it finds as a user's. The anonymous one is dropped so that INIT
    // builds a new one and keeps m_bAnonymous true; a user's request stays and is tried again with
    // the new settings.
    if (msm.m_bAnonymous)
        msm.DropLoginRequest();
    msm.ChangeState(msm.m_InitState);
}

// --- INIT -----------------------------------------------------------------------------

void CMasterSignalingManager::CInitState::OnEntry(CMasterSignalingManager& msm)
{
    // All the work of this state is done on entry, and each path through Login ends in a change to
    // IDLE or CONTROLLER_SEARCH.
    LogEnter(GetStateName(), L"OnEntry");
    Login(msm);
}

void CMasterSignalingManager::CInitState::Login(CMasterSignalingManager& msm)
{
    Utils::Log()->LogInfo(kStatesLog, L"%ls::Login(req = 0x%08x): ENTER.\n", GetStateName(),
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(msm.m_pLoginRequest.get())));
    Config::CConfigurationManager& config = msm.Configuration();
    // The managers of the previous round go before the policy and the server list are read, so
    // that the new set is built from current settings alone.
    if (msm.GetSignalingManagerCount() > 0)
        msm.DestroySignalingManagers();
    msm.ReadRegistrationPolicy();

    if (msm.m_pLoginRequest) {
        msm.m_bAnonymous = false;
        msm.InitializeLogin(*msm.m_pLoginRequest);
    } else {
        // After a logoff that did not come from the user, with no login held, no anonymous session
        // is started. CONTROLLER_SHUTDOWN clears such a request before it enters INIT, and so
        // avoids this exit.
        if (msm.m_pLogoffRequest && !msm.m_pLogoffRequest->userLogoff) {
            msm.ChangeState(msm.m_IdleState);
            return;
        }
        msm.m_bAnonymous = true;
        auto request = std::make_shared<Msg::CLoginRequest>();
        request->targetId = Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS;
        request->username = L"anonymous";
        request->userId.Set(L"anonymous");
        request->autoRetry.Set(true);
        const Utils::CStringW account = config.GetStringValue(Config::Param::SipUserAccount, L"");
        // Keeps the last real account on record. An empty or anonymous one is left out, as it
        // would overwrite the name worth keeping.
        if (!account.IsEmpty() && !IsAnonymousAccount(account))
            config.SetParameter(Config::Param::PrevSipUserAccount, account, false, true);
        // From here on a held request does not prove that a user is logging in; the other states
        // check m_bAnonymous to tell the two apart.
        msm.m_pLoginRequest = request;
        msm.InitializeLogin(*request);
    }

    Utils::CArray<Config::CSipConfigParameter> servers;
    config.GetSipParameters(servers);
    // An empty server list ends the login only when SipMode is 0. With another mode the managers
    // are still created.
    if (servers.GetSize() == 0 && config.GetIntValue(Config::Param::SipMode, 0) == 0) {
        // Only a user's login gets the answer 35, as nobody waits for one to the request made up
        // above.
        if (!msm.m_bAnonymous && msm.m_pLoginRequest) {
            Msg::CLoginResponse response;
            msm.GenerateResponse(response, msm.m_pLoginRequest.get(), kNoServerConfigured);
        }
        // With no configuration server named, the credentials are reset and the login is
        // forgotten. Otherwise a user's request stays held, and a later settings change in IDLE
        // takes it back into INIT.
        if (config.GetStringValue(Config::Param::ConfigurationServerList, L"").IsEmpty()) {
            config.RestoreDefaultParameterValue(Config::Param::SipUserId);
            config.RestoreDefaultParameterValue(Config::Param::SipUserAccount);
            config.RestoreDefaultParameterValue(Config::Param::SipUserPassword);
            msm.DropLoginRequest();
        }
        msm.ChangeState(msm.m_IdleState);
        return;
    }
    if (msm.CreateSignalingManagers(0)) {
        msm.ChangeState(msm.m_ControllerSearchState);
    } else {
        Utils::Log()->LogError(kStatesLog, L"Failed to create signaling managers.");
        msm.ChangeState(msm.m_IdleState);
    }
}

// --- CONTROLLER_SEARCH ------------------------------------------------------------------

void CMasterSignalingManager::CControllerSearchState::OnEntry(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnEntry");
    if (msm.GetSignalingManagerCount() == 0) {
        Utils::Log()->LogError(kStatesLog, L"Cannot start registration because no SM exist.\n");
        msm.ChangeState(msm.m_IdleState);
        return;
    }
    StartRegistration(msm);
}

void CMasterSignalingManager::CControllerSearchState::StartRegistration(CMasterSignalingManager& msm)
{
    Utils::Log()->LogInfo(kStatesLog, L"%ls::StartRegistration(): invoking StartRegistration().\n", GetStateName());
    // Zeroed before the first manager starts, because CompleteLogin counts one response per result
    // and an early one must not be lost.
    msm.m_nResponses = 0;
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        for (int id = 0; id < msm.GetSignalingManagerCount(); ++id) {
            const std::shared_ptr<CSignalingManager> manager = *msm.m_SignalingManagers.GetAt(id);
            if (!manager)
                continue;
            // A manager that fails to start is logged and the loop goes on, so that one bad server
            // does not keep the others from being tried. It may send no result, which is why the
            // timer below is needed.
            const int32_t result = manager->StartRegistration();
            if (result == kRegistrationStarted)
                Utils::Log()->LogInfo(kStatesLog, L"Registration process for SM[%d] has been started.\n", id);
            else if (result != CSignalingManager::RESULT_SUCCESS && result != kRegistrationRunning)
                Utils::Log()->LogError(kStatesLog, L"Failed to start registration process for SM[%d].\n", id);
        }
    }
    // A missing search interval is read as -1 and becomes -1000 ms. Cast to a 32-bit unsigned
    // value that would be 4294966296, a wait of some 49 days, so negative values are raised to 0.
    msm.m_ActivationTimer.SetTimeout(static_cast<unsigned>(std::max(msm.m_nActivationTimeoutMs, 0)));
    msm.m_ActivationTimer.Start();
}

void CMasterSignalingManager::CControllerSearchState::ProcessLoginRequest(CMasterSignalingManager& msm,
                                                                          const Msg::CLoginRequest& request)
{
    LogEnter(GetStateName(), L"ProcessLoginRequest");
    // The new request replaces the held one and the running round is canceled. INIT picks the
    // request up once the shutdown is through.
    msm.StoreLoginRequest(request);
    msm.CancelLogin();
    msm.PostLoginStarted();
}

void CMasterSignalingManager::CControllerSearchState::ProcessLogoffRequest(CMasterSignalingManager& msm,
                                                                           const Msg::CLogoffRequest& request)
{
    LogEnter(GetStateName(), L"ProcessLogoffRequest");
    msm.StoreLogoffRequest(request);
    // An anonymous login is neither dropped nor canceled, so the search goes on; the logoff is
    // merely stored and announced.
    if (!msm.m_bAnonymous) {
        msm.DropLoginRequest();
        msm.CancelLogin();
        if (request.userLogoff)
            msm.SetLastLoginStatus(false);
    }
    msm.PostLogoffStarted(request.userLogoff);
}

void CMasterSignalingManager::CControllerSearchState::CompleteLogin(CMasterSignalingManager& msm, int id, int32_t rc,
                                                                    bool fatal, Msg::CLoginCompleteRequest*)
{
    LogCompleteLogin(GetStateName(), id, rc, fatal);
    if (!msm.m_bAnonymous) {
        msm.SetLastLoginStatus(rc == 0);
        // The request is kept after the answer, since further servers may still report. A result
        // of 30 is held back from the user but counted below.
        if (msm.m_pLoginRequest && rc != kLoginAwaitingRetry) {
            msm.m_nCachedLoginResult = rc;
            msm.m_nCachedLoginId = id;
            Msg::CLoginResponse response;
            msm.GenerateResponse(response, msm.m_pLoginRequest.get(), rc);
        }
    }
    const int count = msm.GetSignalingManagerCount();
    if (!fatal) {
        ++msm.m_nResponses;
        Utils::Log()->LogInfo(kStatesLog, L"Checking conditions (responses=%d,size=%d,id=%d,active=%d,policy=%ls).\n",
                              msm.m_nResponses, count, id, msm.m_nActiveId, msm.m_sFailbackPolicy.GetString());
        // Selection waits for all servers unless server 0 reports and is either the active one or
        // allowed to take over by itself, since no other has a higher priority. With three servers
        // under "auto", results from 2 and 1 make the count 1 and 2 and nothing happens, while one
        // from 0 decides at once.
        if (msm.m_nResponses >= count || (id == 0 && (msm.m_nActiveId == 0 || msm.m_sFailbackPolicy == L"auto"))) {
            // A canceled round must not activate a server, so it ends in the shutdown. If the
            // selection finds no server, the state stays and the timer gives it another try.
            if (msm.m_bLoginCanceled)
                msm.ChangeState(msm.m_ControllerShutdownState);
            else
                SelectActiveSignalingManager(msm, nullptr, -1, false);
        }
        return;
    }

    msm.DropLoginRequest();
    // A user's logoff still waiting is refused with 19 and cleared, so that the shutdown does not
    // answer it a second time.
    if (msm.m_pLogoffRequest && msm.m_pLogoffRequest->userLogoff) {
        Msg::CLogoffResponse response;
        msm.GenerateResponse(response, msm.m_pLogoffRequest.get(), kLogoffRefused);
        msm.m_pLogoffRequest.reset();
    }
    msm.CancelLogin();
    msm.PostLogoffStarted(false);
    ++msm.m_nResponses;
    // Without this the timeout could begin a selection while the remaining registrations run out.
    if (msm.m_ActivationTimer.IsActive())
        msm.m_ActivationTimer.Stop();
    // The shutdown starts only when no manager is still registering. If one is, its result comes
    // back to CompleteLogin and raises the count: with three servers, a fatal result and two
    // ordinary ones reach 3, and the canceled round then leaves for the shutdown.
    bool registering = false;
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        for (int i = 0; i < msm.GetSignalingManagerCount(); ++i) {
            const std::shared_ptr<CSignalingManager>& manager = *msm.m_SignalingManagers.GetAt(i);
            if (manager && manager->GetRegistrationState() == REG_REGISTERING)
                registering = true;
        }
    }
    if (!registering)
        msm.ChangeState(msm.m_ControllerShutdownState);
}

bool CMasterSignalingManager::CControllerSearchState::SelectActiveSignalingManager(CMasterSignalingManager& msm,
                                                                                   Msg::CLoginCompleteRequest*, int,
                                                                                   bool)
{
    LogEnter(GetStateName(), L"SelectActiveSignalingManager");
    Config::CConfigurationManager& config = msm.Configuration();
    Utils::CStringW policy;
    if (config.GetParameter(Config::Param::FailbackPolicy, policy, false) != 0)
        Utils::Log()->LogWarning(kStatesLog,
                                 L"%ls::SelectActiveSignalingManager(): Could not get failback policy info from "
                                 L"config manager. \n",
                                 GetStateName());

    // The active server is kept unless an administrator's failback is due, the policy is "auto" or
    // it is no longer established. With servers 0 and 1 established and 1 active, "admin" keeps 1
    // while "auto" picks 0.
    int candidate = msm.m_nActiveId;
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        std::shared_ptr<CSignalingManager> active = msm.GetSignalingManager(msm.m_nActiveId);
        if (active && (msm.m_bAdminFailback || msm.m_sFailbackPolicy == L"auto" ||
                       active->GetStateId() != CSignalingManager::STATE_ESTABLISHED)) {
            candidate = -1;
            // Runs upwards and stops at the first hit, so the established server with the highest
            // priority wins.
            for (int id = 0; id < msm.GetSignalingManagerCount(); ++id) {
                const std::shared_ptr<CSignalingManager>& manager = *msm.m_SignalingManagers.GetAt(id);
                if (manager && manager->GetStateId() == CSignalingManager::STATE_ESTABLISHED) {
                    candidate = id;
                    break;
                }
            }
        }
    }
    // A candidate needs a manager to activate: without one the search goes on.
    std::shared_ptr<CSignalingManager> chosen = candidate >= 0 ? msm.GetSignalingManager(candidate) : nullptr;
    // The false result tells OnActivationTimeout to report that the service is still being
    // acquired and to wait again.
    if (!chosen)
        return false;

    // The interval is turned from seconds into milliseconds, so 60 gives 60000. It applies from
    // the next start of the timer.
    msm.m_nActivationTimeoutMs = config.GetIntValue(Config::Param::ControllerSearchInterval, -1) * 1000;
    msm.m_ActivationTimer.Stop();
    // Set before the activation is requested, because ACTIVATING compares the id in the completion
    // event with it and deactivates a server that does not match.
    msm.SetActiveId(candidate);
    config.SetIntParameter(Config::Param::SipSignalTransportType, chosen->GetTransportType());
    msm.ActivateFully(*chosen);
    msm.ChangeState(msm.m_ActivatingState);
    // Cleared only after a successful choice, so a forced failback that found no server is still
    // in force at the next timeout.
    msm.m_bAdminFailback = false;
    return true;
}

void CMasterSignalingManager::CControllerSearchState::OnActivationTimeout(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnActivationTimeout");
    // Servers that have not answered count as if they had. A late result then passes the count
    // test in CompleteLogin and leads straight to another selection.
    msm.m_nResponses = msm.GetSignalingManagerCount();
    if (msm.m_bLoginCanceled) {
        msm.ChangeState(msm.m_ControllerShutdownState);
        return;
    }
    // The timer was stopped before this call, so it has to be started again here or the search
    // would end without a server.
    if (!SelectActiveSignalingManager(msm, nullptr, -1, false)) {
        msm.UpdateSignalingServiceStatus(STATUS_ACQUIRING, true);
        msm.m_ActivationTimer.SetTimeout(static_cast<unsigned>(std::max(msm.m_nActivationTimeoutMs, 0)));
        msm.m_ActivationTimer.Start();
    }
}

void CMasterSignalingManager::CControllerSearchState::OnSipConfigChange(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnSipConfigChange");
    if (!msm.HasSipConfigChanged())
        return;
    if (msm.m_pLoginRequest) {
        Utils::Log()->LogInfo(kStatesLog, L"LoginRequest Username = %ls\n", msm.m_pLoginRequest->username.GetString());
        // Only the made-up request is dropped, so that INIT builds a new anonymous one. A user's
        // request is kept and is tried with the changed settings after the canceled round has shut
        // down.
        if (msm.m_bAnonymous && msm.m_pLoginRequest->username == L"anonymous")
            msm.DropLoginRequest();
    }
    msm.CancelLogin();
}

void CMasterSignalingManager::CControllerSearchState::OnExit(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnExit");
    // Keeps the timeout of this search from reaching the state that follows.
    msm.m_ActivationTimer.Stop();
}

// --- ACTIVATING -------------------------------------------------------------------------

void CMasterSignalingManager::CActivatingState::ProcessLoginRequest(CMasterSignalingManager& msm,
                                                                    const Msg::CLoginRequest& request)
{
    LogEnter(GetStateName(), L"ProcessLoginRequest");
    msm.StoreLoginRequest(request);
    msm.CancelLogin();
    msm.PostLoginStarted();
}

void CMasterSignalingManager::CActivatingState::ProcessLogoffRequest(CMasterSignalingManager& msm,
                                                                     const Msg::CLogoffRequest& request)
{
    LogEnter(GetStateName(), L"ProcessLogoffRequest");
    msm.StoreLogoffRequest(request);
    // For an anonymous session the request is stored and nothing else happens: no login is dropped
    // and no start of a logoff is announced.
    if (msm.m_bAnonymous)
        return;
    msm.DropLoginRequest();
    msm.CancelLogin();
    msm.PostLogoffStarted(request.userLogoff);
    if (request.userLogoff)
        msm.SetLastLoginStatus(false);
}

void CMasterSignalingManager::CActivatingState::OnActivationCompleteEvent(CMasterSignalingManager& msm,
                                                                          const Msg::CSMActivationCompleteEvent& event)
{
    LogEnter(GetStateName(), L"OnActivationCompleteEvent");
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    // A late completion from a server that is no longer the chosen one. It is deactivated again
    // and this state goes on waiting for the right one.
    if (event.targetId != msm.m_nActiveId) {
        if (std::shared_ptr<CSignalingManager> other = msm.GetSignalingManager(event.targetId))
            other->DeActivate();
        return;
    }
    const int count = msm.GetSignalingManagerCount();
    // Under "alternate" a single registration is kept, so established servers with a lower
    // priority than the active one are unregistered. Those with a higher priority are not touched
    // here.
    if (msm.m_sRegistrationPolicy == L"alternate") {
        for (int id = msm.m_nActiveId + 1; id < msm.GetSignalingManagerCount(); ++id) {
            const std::shared_ptr<CSignalingManager> manager = *msm.m_SignalingManagers.GetAt(id);
            if (manager && manager->GetStateId() == CSignalingManager::STATE_ESTABLISHED)
                manager->StopRegistration();
        }
    } else if (msm.m_sRegistrationPolicy == L"simultaneous" && !msm.m_bAnonymous) {
        // The servers after the active one and before the next window become secondaries, and
        // those beyond are unregistered. With three servers, 0 active and the next window at 2,
        // server 1 is activated and server 2 is stopped. The minimum keeps the loop within the
        // list.
        const int windowEnd = std::min(msm.GetNextWindowStart(msm.m_nActiveId), count);
        for (int id = msm.m_nActiveId + 1; id < windowEnd; ++id) {
            const std::shared_ptr<CSignalingManager> manager = *msm.m_SignalingManagers.GetAt(id);
            if (manager && manager->GetStateId() == CSignalingManager::STATE_ESTABLISHED &&
                msm.IsManagerRegistered(*manager)) {
                Utils::Log()->LogInfo(kStatesLog, L"%ls::Activating the secondary SM [%d].\n", GetStateName(), id);
                msm.ActivateAsSecondary(*manager);
            }
        }
        // The lower bound guards the index in case the window end is negative.
        for (int id = std::max(windowEnd, 0); id < msm.GetSignalingManagerCount(); ++id) {
            if (const std::shared_ptr<CSignalingManager> manager = *msm.m_SignalingManagers.GetAt(id))
                manager->StopRegistration();
        }
    }
    msm.ChangeState(msm.m_ActiveState);
}

bool CMasterSignalingManager::CActivatingState::SelectActiveSignalingManager(CMasterSignalingManager& msm,
                                                                             Msg::CLoginCompleteRequest*, int, bool)
{
    LogEnter(GetStateName(), L"SelectActiveSignalingManager");
    // Picks no server itself: it either leaves for FAILING_OVER, whose search makes the choice, or
    // puts the switch off so as not to cut a call. The pending flag is taken up by the call idle
    // and session events.
    if (msm.m_bCallStateActive) {
        msm.m_bControllerSwitchPending = true;
        msm.UpdateSignalingServiceStatus(STATUS_UNAVAILABLE, true);
    } else {
        msm.ChangeState(msm.m_FailingOverState);
    }
    return true;
}

void CMasterSignalingManager::CActivatingState::OnConnectError(CMasterSignalingManager& msm, int id, bool)
{
    LogEnter(GetStateName(), L"OnConnectError");
    // An error on another server does not disturb this activation.
    if (id != msm.m_nActiveId)
        return;
    // When the login is canceled there is no point in looking for another server, so the state
    // goes straight to the shutdown.
    if (msm.m_bLoginCanceled)
        msm.ChangeState(msm.m_ControllerShutdownState);
    else
        msm.ChangeState(msm.m_FailingOverState);
}

void CMasterSignalingManager::CActivatingState::OnRegistrationTimeout(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnRegistrationTimeout");
    // The forced search timer ends up here after m_bAdminFailback was set, so the search that
    // follows may choose a server with a higher priority.
    SelectActiveSignalingManager(msm, nullptr, -1, false);
}

void CMasterSignalingManager::CActivatingState::OnSipConfigChange(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnSipConfigChange");
    if (!msm.HasSipConfigChanged())
        return;
    if (msm.m_bAnonymous)
        msm.DropLoginRequest();
    msm.CancelLogin();
}

void CMasterSignalingManager::CActivatingState::OnIncomingCall(CMasterSignalingManager& msm, int id)
{
    LogEnter(GetStateName(), L"OnIncomingCall");
    // The call itself waits in the master manager's buffer and is judged again when an activation
    // completes.
    if (id != msm.m_nActiveId)
        msm.ChangeState(msm.m_FailingOverState);
}

void CMasterSignalingManager::CActivatingState::CompleteLogin(CMasterSignalingManager& msm, int id, int32_t rc,
                                                              bool fatal, Msg::CLoginCompleteRequest*)
{
    LogCompleteLogin(GetStateName(), id, rc, fatal);
    if (fatal) {
        // Ending the login now would cut the call, so the result is put aside. The event for an
        // idle call sends it and starts the shutdown.
        if (msm.m_bCallStateActive) {
            msm.m_nCachedLoginResult = rc;
            msm.m_nCachedLoginId = id;
            return;
        }
        msm.SendLoginStatusMessage(id, rc);
        msm.SetLastLoginStatus(rc == 0);
        msm.DropLoginRequest();
        msm.CancelLogin();
        msm.PostLogoffStarted(false);
        return;
    }
    // A server with a higher priority has answered: with 1 active, a result from 0 starts a switch
    // under "auto". Results from lower priorities are ignored.
    if (!msm.m_bLoginCanceled && id < msm.m_nActiveId && msm.m_sFailbackPolicy == L"auto")
        SelectActiveSignalingManager(msm, nullptr, -1, false);
}

void CMasterSignalingManager::CActivatingState::OnExit(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnExit");
    // These marks belong to one activation. A switch or login result left over would otherwise be
    // acted on in a later state at the next idle event.
    msm.m_bControllerSwitchPending = false;
    msm.m_nCachedLoginResult = 0;
    msm.m_nCachedLoginId = 0;
    msm.m_bFailoverInProgress = false;
    msm.m_bFailbackInProgress = false;
    msm.m_bFailover = false;
}

// --- FAILING_OVER -------------------------------------------------------------------------

void CMasterSignalingManager::CFailingOverState::OnEntry(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnEntry");
    // Cleared because the search that follows would otherwise end in the shutdown instead of
    // activating a server.
    msm.m_bLoginCanceled = false;
    msm.UpdateSignalingServiceStatus(STATUS_ACQUIRING, true);
    // Counts the deactivations whose completion events will move this state on.
    int deactivated = 0;
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        for (int id = 0; id < msm.GetSignalingManagerCount(); ++id) {
            const std::shared_ptr<CSignalingManager> manager = *msm.m_SignalingManagers.GetAt(id);
            if (!manager)
                continue;
            const int32_t state = manager->GetStateId();
            if (state == CSignalingManager::STATE_ACTIVE) {
                manager->DeActivate();
                ++deactivated;
            } else if (state == CSignalingManager::STATE_ESTABLISHED) {
                ISessionManager* sessions = manager->GetSessionManager();
                if (sessions && sessions->IsStarted())
                    sessions->Stop(true);
            }
        }
    }
    // With nothing to deactivate no completion event is due, so the state has to move on by
    // itself.
    if (deactivated == 0)
        msm.ChangeState(msm.m_ControllerSearchState);
}

void CMasterSignalingManager::CFailingOverState::OnActivationCompleteEvent(CMasterSignalingManager& msm,
                                                                           const Msg::CSMActivationCompleteEvent& event)
{
    LogEnter(GetStateName(), L"OnActivationCompleteEvent");
    // The activation was under way when the failover began and has only now finished. It is
    // undone, and its deactivation event then carries the failover on.
    if (event.targetId == msm.m_nActiveId)
        DeActivate(msm);
}

void CMasterSignalingManager::CFailingOverState::DeActivate(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"DeActivate");
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    if (std::shared_ptr<CSignalingManager> active = msm.GetSignalingManager(msm.m_nActiveId))
        active->DeActivate();
}

void CMasterSignalingManager::CFailingOverState::OnDeActivationCompleteEvent(
    CMasterSignalingManager& msm, const Msg::CSMDeactivationCompleteEvent& event)
{
    Utils::Log()->LogInfo(kStatesLog, L"%ls::OnDeActivationCompleteEvent(%d): ENTER.\n", GetStateName(),
                          event.targetId);
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        // Waits until no manager from the active id upwards is active or deactivating, which
        // covers the secondaries too. With 0 and 1 going down, the event for 0 finds 1 still
        // deactivating and returns; the event for 1 starts the search.
        for (int id = std::max(msm.m_nActiveId, 0); id < msm.GetSignalingManagerCount(); ++id) {
            const std::shared_ptr<CSignalingManager>& manager = *msm.m_SignalingManagers.GetAt(id);
            if (!manager)
                continue;
            const int32_t state = manager->GetStateId();
            if (state == CSignalingManager::STATE_ACTIVE || state == CSignalingManager::STATE_DEACTIVATING) {
                Utils::Log()->LogInfo(kStatesLog, L"Delaying shutdown. SM[%d] is still registered.\n", id);
                return;
            }
        }
    }
    msm.ChangeState(msm.m_ControllerSearchState);
}

void CMasterSignalingManager::CFailingOverState::ProcessLogoffRequest(CMasterSignalingManager& msm,
                                                                      const Msg::CLogoffRequest& request)
{
    LogEnter(GetStateName(), L"ProcessLogoffRequest");
    msm.StoreLogoffRequest(request);
    if (!msm.m_bAnonymous) {
        msm.DropLoginRequest();
        msm.PostLogoffStarted(request.userLogoff);
        if (request.userLogoff)
            msm.SetLastLoginStatus(false);
    }
    // Unlike in ACTIVATING, an anonymous session is shut down too, and the change is made at once
    // without canceling the login first.
    msm.ChangeState(msm.m_ControllerShutdownState);
}

// --- CONTROLLER_SHUTDOWN -----------------------------------------------------------------

void CMasterSignalingManager::CControllerShutdownState::OnEntry(CMasterSignalingManager& msm)
{
    LogEnter(GetStateName(), L"OnEntry");
    // Counts the managers that owe a completion event. Those in other states are logged and not
    // waited for.
    int pending = 0;
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        for (int id = 0; id < msm.GetSignalingManagerCount(); ++id) {
            const std::shared_ptr<CSignalingManager> manager = *msm.m_SignalingManagers.GetAt(id);
            if (!manager)
                continue;
            const int32_t state = manager->GetStateId();
            // An active manager is taken down in two steps: deactivation here, then unregistration
            // when OnDeActivationCompleteEvent arrives. The others have only the registration to
            // give up.
            if (state == CSignalingManager::STATE_ACTIVE) {
                manager->DeActivate();
                ++pending;
            } else if (state == CSignalingManager::STATE_TRYING || state == CSignalingManager::STATE_ESTABLISHED) {
                manager->StopRegistration();
                ++pending;
            } else {
                Utils::Log()->LogError(kStatesLog, L"%ls::OnEntry(): Calling Deactive in state %d, doing nothing.\n",
                                       GetStateName(), state);
            }
        }
    }
    // No event would come to move the state on, so it goes to INIT directly.
    if (pending == 0)
        msm.ChangeState(msm.m_InitState);
}

void CMasterSignalingManager::CControllerShutdownState::ProcessLoginRequest(CMasterSignalingManager& msm,
                                                                            const Msg::CLoginRequest& request)
{
    LogEnter(GetStateName(), L"ProcessLoginRequest");
    // A login that arrives during the shutdown is only stored; INIT, which follows, starts it.
    msm.StoreLoginRequest(request);
    msm.PostLoginStarted();
}

void CMasterSignalingManager::CControllerShutdownState::ProcessLogoffRequest(CMasterSignalingManager& msm,
                                                                             const Msg::CLogoffRequest& request)
{
    LogEnter(GetStateName(), L"ProcessLogoffRequest");
    msm.StoreLogoffRequest(request);
    if (msm.m_bAnonymous)
        return;
    msm.DropLoginRequest();
    msm.PostLogoffStarted(request.userLogoff);
    if (request.userLogoff)
        msm.SetLastLoginStatus(false);
}

void CMasterSignalingManager::CControllerShutdownState::OnActivationCompleteEvent(
    CMasterSignalingManager& msm, const Msg::CSMActivationCompleteEvent& event)
{
    Utils::Log()->LogInfo(kStatesLog, L"%ls::OnActivationCompleteEvent() m_nActiveId[%d], m_nTargetId[%d]\n",
                          GetStateName(), msm.m_nActiveId, event.targetId);
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    // Whichever server finishes its activation now is taken down again, so that it joins the
    // shutdown through its deactivation event.
    if (std::shared_ptr<CSignalingManager> manager = msm.GetSignalingManager(event.targetId))
        manager->DeActivate();
}

void CMasterSignalingManager::CControllerShutdownState::OnDeActivationCompleteEvent(
    CMasterSignalingManager& msm, const Msg::CSMDeactivationCompleteEvent& event)
{
    Utils::Log()->LogInfo(kStatesLog, L"%ls::OnDeActivationCompleteEvent(%d): ENTER.\n", GetStateName(),
                          event.targetId);
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        std::shared_ptr<CSignalingManager> manager = msm.GetSignalingManager(event.targetId);
        // The second step for a manager that was active. Its unregistration reports back later and
        // goes on from there, hence the early return.
        if (manager && msm.IsManagerRegistered(*manager)) {
            manager->StopRegistration();
            return;
        }
    }
    // A manager that holds no registration (the start-up's anonymous one)
    // has nothing to unregister: the shutdown goes on as after an
    // unregistration, so that a waiting login is not stranded here.
    Msg::CUnregistrationCompleteRequest done;
    done.targetId = event.targetId;
    done.returnCode = kUnregistrationRemoved;
    ProcessUnregistrationCompleteRequest(msm, done);
}

void CMasterSignalingManager::CControllerShutdownState::CompleteLogin(CMasterSignalingManager& msm, int id, int32_t rc,
                                                                      bool fatal, Msg::CLoginCompleteRequest*)
{
    LogCompleteLogin(GetStateName(), id, rc, fatal);
    // The count carries on from CONTROLLER_SEARCH. If one of three servers had reported there, two
    // more results here make 3 and set off the sweep below, which unregisters servers that
    // registered after the shutdown began. The test for equality makes it run once, not again for
    // later results.
    ++msm.m_nResponses;
    if (msm.m_nResponses != msm.GetSignalingManagerCount())
        return;
    msm.m_ActivationTimer.Stop();
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (int i = 0; i < msm.GetSignalingManagerCount(); ++i) {
        const std::shared_ptr<CSignalingManager> manager = *msm.m_SignalingManagers.GetAt(i);
        if (manager && msm.IsManagerRegistered(*manager))
            manager->StopRegistration();
    }
}

void CMasterSignalingManager::CControllerShutdownState::ProcessUnregistrationCompleteRequest(
    CMasterSignalingManager& msm, const Msg::CUnregistrationCompleteRequest& request)
{
    Utils::Log()->LogInfo(kStatesLog, L"%ls::ProcessUnregistrationCompleteRequest(%d)\n", GetStateName(),
                          request.targetId);
    // After a return code of 0 or 50 the shutdown waits until no server in the active window is
    // registered. Another code means the unregistration failed, and the shutdown goes on without
    // that wait.
    if (request.returnCode == kLogoffDone || request.returnCode == kUnregistrationRemoved) {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        // The window runs from the active id to the start of the next one. With 0 active and the
        // next at 2, servers 0 and 1 must both be free before this passes.
        const int windowEnd = std::min(msm.GetNextWindowStart(msm.m_nActiveId), msm.GetSignalingManagerCount());
        for (int id = std::max(msm.m_nActiveId, 0); id < windowEnd; ++id) {
            const std::shared_ptr<CSignalingManager>& manager = *msm.m_SignalingManagers.GetAt(id);
            if (manager && msm.IsManagerRegistered(*manager)) {
                Utils::Log()->LogInfo(kStatesLog, L"Delaying shutdown. SM[%d] is still registered.\n", id);
                return;
            }
        }
    }
    // The canceled round ends here; left set, the flag would send the next search back into the
    // shutdown.
    msm.m_bLoginCanceled = false;
    msm.m_nActivationTimeoutMs = msm.Configuration().GetIntValue(Config::Param::ControllerSearchInterval, -1) * 1000;

    if (msm.m_pLogoffRequest && !msm.m_pLogoffRequest->userLogoff) {
        msm.SendLoginStatusMessage(false, false, false);
        // Cleared before INIT runs, because INIT goes to IDLE when it finds such a request and no
        // login, and no anonymous session would start.
        msm.m_pLogoffRequest.reset();
        msm.ChangeState(msm.m_InitState);
        return;
    }
    if (msm.m_pLogoffRequest) {
        // The user's logoff is confirmed only now, after the unregistration, and then cleared so
        // that it is not answered again.
        Msg::CLogoffResponse response;
        msm.GenerateResponse(response, msm.m_pLogoffRequest.get(), kLogoffDone);
        msm.m_pLogoffRequest.reset();
    }
    // When the settings have changed, no status is sent, and INIT goes on to log in with the new
    // ones.
    if (!msm.HasSipConfigChanged())
        msm.SendLoginStatusMessage(false, false, false);
    msm.ChangeState(msm.m_InitState);
}

} // namespace Control
