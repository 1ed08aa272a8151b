// Control::CSessionManager: construction, initialisation, start and end, the
// deferred deletion of sessions, responses and pending requests, and the
// identity and address operations the handlers share.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/BaseResponse.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/AudioMessages.h"
#include "message/SettingsMessages.h"

#include <algorithm>

namespace Control {
namespace {

// Dereferences the singleton without a check, so it must exist before any operation here reads a
// setting.
Config::CConfigurationManager& SmConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

// A SIP domain with this value counts as no domain at all: QualifyAddress does not append it to an
// address.
constexpr const wchar_t* kNoHost = L"0.0.0.0";

} // namespace

// Members are built in the order the header declares them, not the order written here. The dial
// plan is moved out first, so m_ports.dialPlan is empty afterwards and m_pDialPlanManager is the
// only way to it. m_sleeper and m_random are declared after m_ports because they read its
// pointers. The pending request list is held by reference and must outlive the manager.
CSessionManager::CSessionManager(int32_t signalingManagerId, CPendingRequestList& pendingRequests,
                                 CSessionManagerPorts ports)
    : m_pDialPlanManager(std::move(ports.dialPlan)), m_pendingRequests(pendingRequests),
      m_signalingManagerId(signalingManagerId), m_ports(std::move(ports)),
      m_sleeper(m_ports.sleeper ? *m_ports.sleeper : DefaultSleeper()),
      m_random(m_ports.random ? *m_ports.random : DefaultRandomSource())
{
}

// Tears down in dependency order. The explicit resets matter because members are destroyed in
// reverse order of declaration, which would delete the CCMP adaptor before the conference factory
// that was given a raw pointer to it.
CSessionManager::~CSessionManager()
{
    // Runs while the factory and the adaptor still exist, so sessions and conferences being
    // deleted can still reach them.
    DeleteDisposedSessions();
    if (m_pConferenceFactory)
        m_pConferenceFactory->End();
    m_pConferenceFactory.reset();
    m_pCCMPAdaptor.reset();
}

// Stores the neighbours, reads the settings, creates the timers and builds the conference parts,
// then hands over to the dial plan, whose result becomes the return value. On a false return the
// pointers stored so far stay set, null ones included, which is why later operations test them
// again.
bool CSessionManager::Initialize(const Utils::CStringW&, ISignalInterface* signalInterface, void*,
                                 IRemoteSessionManager* remoteSessions, IFeatureManager* features,
                                 CSessionList* sessions, CPreservedSessionList*, const Utils::CStringW& sipDomain,
                                 int listenerId)
{
    m_pSignalInterface = signalInterface;
    m_pMediaManager = m_ports.media;
    m_pRemoteSessionManager = remoteSessions;
    m_pFeatureManager = features;
    m_pSessionList = sessions;
    m_timerListenerId = listenerId;
    m_sipDomain = sipDomain;
    m_bQeltoEnvironment = false;
    m_bTcCheckAnswerRequired = false;
    if (m_pDialPlanManager)
        m_pDialPlanManager->SetObserver(this);
    // These values are process-wide, so initialising one manager clears them for the others too.
    ResetConferenceFromCallValues();

    // The audio manager is asked for last: the short-circuit guarantees that m_pMediaManager is
    // not null by then.
    if (!m_pSignalInterface || !m_pMediaManager || !m_pRemoteSessionManager || !m_pFeatureManager || !m_pSessionList ||
        !m_pMediaManager->GetAudioManager()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"SM[%d]: Initialize(): a neighbour is missing.",
                               m_signalingManagerId);
        return false;
    }

    Config::CConfigurationManager& config = SmConfig();
    m_bInstantMsgEnabled = config.GetBoolValue(Config::Param::InstantMsgEnabled, false);
    m_bPlayToneUntilRtp = config.GetBoolValue(Config::Param::PlayToneUntilRtp, false);

    // The setting is in seconds and the timer takes milliseconds: 5 gives 5000. A negative value
    // is raised to 0 before the cast, since -1 as unsigned would become a huge timeout.
    const int32_t failedSessionSeconds = config.GetIntValue(Config::Param::FailedSessionRemovalTimer, 0);
    m_pSessionErrorTimer = std::make_unique<Msg::CTimerMessage>();
    m_pSessionErrorTimer->Init(TIMER_SESSION_ERROR, m_timerListenerId,
                               static_cast<unsigned>(std::max(failedSessionSeconds, 0)) * 1000u, L"Session Error Timer",
                               m_signalingManagerId);

    // The factory receives this manager in three roles: conference observer, session observer and
    // session helper. It keeps calling back into it, so it must not outlive the manager.
    if (m_ports.makeConferenceFactory)
        m_pConferenceFactory = m_ports.makeConferenceFactory(this, this, this, m_sipDomain);
    if (m_ports.makeCCMPAdaptor)
        m_pCCMPAdaptor = m_ports.makeCCMPAdaptor(m_pSignalInterface);
    if (!m_ports.makeConferenceFactory) {
        // A build without the conference subsystem: calls work, conferences
        // are refused where they would start.
        m_pCCMPAdaptor.reset();
        Utils::Log()->LogWarning(Utils::LOG_CAT_SESSION,
                                 L"SM[%d]: Initialize(): no conference subsystem, conferences are not available.",
                                 m_signalingManagerId);
    } else if (!m_pConferenceFactory || (m_ports.makeCCMPAdaptor && !m_pCCMPAdaptor)) {
        // Reached only when a factory builder was supplied. A builder that returns nothing is an
        // error, whereas a port without an adaptor builder is accepted and leaves the conferences
        // without CCMP.
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"SM[%d]: Initialize(): the conference factory or the CCMP adaptor is missing.",
                               m_signalingManagerId);
        return false;
    } else if (m_pCCMPAdaptor) {
        // Only a raw pointer is passed; ownership stays with m_pCCMPAdaptor.
        m_pConferenceFactory->SetCCMPAdaptor(m_pCCMPAdaptor.get());
    }
    if (m_pConferenceFactory)
        m_pConferenceFactory->SetListenerId(m_timerListenerId);

    const Utils::CStringW account = config.GetStringValue(Config::Param::SipUserAccount, L"");
    const Utils::CStringW password = config.GetStringValue(Config::Param::SipUserPassword, L"");
    m_pGlareTimer = std::make_unique<Msg::CTimerMessage>();
    m_pGlareTimer->Init(TIMER_GLARE_BACKOFF, m_timerListenerId, 0, L"GLARE BACKOFF TIMER", m_signalingManagerId);
    // The user's account is used for CCMP only when no conference server address is configured. A
    // failure is logged but does not fail Initialize, because calls do not depend on it.
    if (m_pCCMPAdaptor && config.GetStringValue(Config::Param::ConferenceServerAddress, L"").IsEmpty() &&
        !m_pCCMPAdaptor->Initialize(account, password))
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"Initialize(): Unable to initialize CCMP Adaptor with user info. CCMP-based "
                               L"mute/unmute participant feature will not be available.");

    // The dial plan is optional; without one there is nothing left that could fail.
    if (!m_pDialPlanManager)
        return true;
    // The defaults are 20 for the wait for a first digit and 5 for the wait between digits.
    return m_pDialPlanManager->Initialize(m_timerListenerId,
                                          config.GetIntValue(Config::Param::NoDigitsEnteredTimeoutDuration, 20),
                                          config.GetIntValue(Config::Param::InterDigitDialingTimeoutDuration, 5));
}

// Needs a signal interface from Initialize. The shutdown mark is cleared and the dialing rules are
// read even when the start then fails, but m_bStarted is set only after the local addresses and
// the feature set are in place.
bool CSessionManager::Start(bool qeltoEnvironment)
{
    m_bShuttingDown = false;
    RetrieveDialingRules();
    if (!m_pSignalInterface) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Start(%d) failed; no SI", m_signalingManagerId);
        return false;
    }
    Utils::CHostAddress local;
    m_pSignalInterface->GetLocalAddress(local);
    // One address serves for both signaling and media here.
    SetLocalAddresses(local, local);
    OnFeatureSetDiscovered(qeltoEnvironment);
    m_bCallsActiveOnServer = false;
    m_bNetworkErrorDetected = false;
    m_pSavedEndAudioEvent.reset();
    m_bStarted = true;
    m_bRegistrationInactive = false;
    // Told last, so that a conference calling back finds the manager already started and its
    // registration active. Entries that are not CBaseConferenceSession are skipped by the cast.
    if (m_pSessionList)
        for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions())
            if (auto* conference = dynamic_cast<CBaseConferenceSession*>(entry))
                conference->SignalingLinkRecovered();
    return true;
}

// Keeps the manager, the dial plan and the conference factory on the same value. It is used by
// Start and by UpdateFeatureSet, so it can run more than once.
void CSessionManager::OnFeatureSetDiscovered(bool qeltoEnvironment)
{
    m_bQeltoEnvironment = qeltoEnvironment;
    if (m_pDialPlanManager)
        m_pDialPlanManager->SetQeltoEnvironment(qeltoEnvironment);
    if (m_pConferenceFactory)
        m_pConferenceFactory->SetQeltoEnvironment(qeltoEnvironment);
}

// The helper is not owned. Null is allowed and reports the conference resource as unavailable. The
// factory gets the availability as it is at this moment, not the helper itself.
void CSessionManager::SetConferenceResourceHelper(CConferenceResources* helper)
{
    m_pConferenceResourceHelper = helper;
    if (m_pConferenceFactory)
        m_pConferenceFactory->SetConferenceResourceAvailable(helper && helper->IsConferenceResourceAvailable());
}

void CSessionManager::End()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"SM[%d]: End.", m_signalingManagerId);
    // Sessions are stopped before the dial plan ends.
    Stop(true);
    Utils::Log()->LogInfo(Utils::LOG_CAT_DIAL, L"End().");
    if (m_pDialPlanManager) {
        m_pDialPlanManager->End();
        m_pDialPlanManager->GoOnHook();
    }
}

// Callers do not see a negative state: a missing port or an unknown manager id both give -1
// inside, which is logged and returned as 0.
int32_t CSessionManager::GetRegState() const
{
    const int32_t state = m_ports.registrationState ? m_ports.registrationState(m_signalingManagerId) : -1;
    if (state < 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"GetRegState - No Signalling Manager Id = [%d].",
                               m_signalingManagerId);
        return 0;
    }
    return state;
}

bool CSessionManager::IsDeviceCheckPending() const
{
    // Session id 0 counts as a real check; only a negative id means none.
    return m_tcCheckSessionId >= 0;
}

void CSessionManager::EndDeviceCheck()
{
    // Gives this call a dispatch of its own when it comes from outside one. The session ended
    // below is then deleted when the scope closes instead of waiting for the next message; inside
    // a dispatch the outermost scope still does it.
    CDispatchScope scope(*this);
    // The id is copied and cleared before the session ends, so callbacks raised by EndSession no
    // longer see a pending check.
    const int32_t sessionId = m_tcCheckSessionId;
    m_tcCheckSessionId = -1;
    m_bTcCheckAnswerRequired = false;
    if (sessionId >= 0)
        EndSession(sessionId);
}

// ----- deferred deletion -----

void CSessionManager::DisposeSession(CBaseSession* session)
{
    // Takes ownership of the session. Null is ignored.
    if (!session)
        return;
    // A session may be disposed of twice, for example by its removal callback and by the code that
    // ended it. A second entry would make two owners delete the same object.
    for (const std::unique_ptr<CBaseSession>& disposed : m_disposedSessions)
        if (disposed.get() == session)
            return;
    // Cleared now, because the pointer would dangle once the session is deleted.
    if (m_pOffHookDialedSession && static_cast<CBaseSession*>(m_pOffHookDialedSession) == session)
        m_pOffHookDialedSession = nullptr;
    // The list gives up a session it still holds, so that only one owner
    // deletes it.
    if (m_pSessionList && m_pSessionList->FindSession(session->GetSessionId()) == session)
        m_pSessionList->FindSession(session->GetSessionId(), true);
    // Never at once: the caller (often the session itself, from its removal
    // callback) may still be running in it.
    m_disposedSessions.emplace_back(session);
}

void CSessionManager::DeleteDisposedSessions()
{
    // Each round swaps the list into a local one before deleting. A session's destructor may
    // dispose of another session, which then lands in the emptied member list instead of one being
    // destroyed, and the loop takes it in the next round.
    while (!m_disposedSessions.empty()) {
        std::vector<std::unique_ptr<CBaseSession>> doomed;
        doomed.swap(m_disposedSessions);
    }
    // Ended telecommuter sessions and conferences go after the call sessions. Both local lists are
    // destroyed at the end of the function, the conferences first.
    std::vector<std::unique_ptr<ITelecommuterSession>> endedTelecommuters;
    endedTelecommuters.swap(m_endedTelecommuters);
    std::vector<std::unique_ptr<CBaseConferenceSession>> endedConferences;
    endedConferences.swap(m_endedConferences);
}

// ----- responses and pending requests -----

void CSessionManager::SetResponseInfo(Msg::CBaseResponse& response, const Msg::CBaseRequest& request,
                                      int32_t resultCode)
{
    // Links the response to its request, then sets status and reason from the same code, so the
    // two always agree. A negative code wraps in the cast: -1 becomes 4294967295.
    response.SetRequestInfo(&request);
    response.statusCode = static_cast<unsigned>(resultCode);
    response.reason = Config::ResultCodeToText(resultCode);
}

void CSessionManager::SendResponse(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, int32_t resultCode)
{
    // Overwrites any status and reason the caller set; other fields must be filled in before this
    // call, since the response goes out at once to the request's sender.
    SetResponseInfo(response, request, resultCode);
    GetMessageManager()->SendMessage(&response, request.senderId);
}

void CSessionManager::QueuePendingRequest(const Msg::CBaseRequest& request)
{
    // Stores a clone, because the caller's request may be gone by the time the answer is known.
    m_pendingRequests.emplace_back(request.Clone());
}

Msg::MessagePtr CSessionManager::FindAndRemovePendingRequest(int typeId)
{
    for (auto it = m_pendingRequests.begin(); it != m_pendingRequests.end(); ++it) {
        if (*it && (*it)->typeId == typeId) {
            // The pointer is copied before the erase, which destroys the list's own entry.
            // Searching from the front returns the request queued first when several share a type.
            Msg::MessagePtr found = *it;
            m_pendingRequests.erase(it);
            return found;
        }
    }
    return nullptr;
}

// ----- identities and addresses -----

Utils::CStringW CSessionManager::QualifyAddress(Utils::CStringW& address) const
{
    Utils::CURI uri(address);
    if (!uri.GetUser().IsEmpty() && uri.GetHost().IsEmpty() && !m_sipDomain.IsEmpty() && m_sipDomain != kNoHost)
        address = uri.GetUser() + L"@" + m_sipDomain;
    return address;
}

bool CSessionManager::IsOwnLineOwner(const Utils::CStringW& owner) const
{
    // An appearance without an owner counts as the station's own.
    if (owner.IsEmpty())
        return true;
    Config::CConfigurationManager& config = SmConfig();
    const Utils::CStringW account = config.GetStringValue(Config::Param::SipUserAccount, L"");
    if (owner == account)
        return true;
    const Utils::CStringW user = Utils::CURI(account).GetUser();
    // Without a user part in the account the answer is no, even when a long-form id is configured.
    if (user.IsEmpty())
        return false;
    if (owner == user + L"@" + m_sipDomain)
        return true;
    const Utils::CStringW longForm = config.GetStringValue(Config::Param::LongFormUserId, L"");
    return !longForm.IsEmpty() && owner == longForm + L"@" + m_sipDomain;
}

void CSessionManager::SetLocalAddresses(const Utils::CHostAddress& signalingAddress,
                                        const Utils::CHostAddress& mediaAddress)
{
    m_localSignalingAddress = signalingAddress;
    m_localMediaAddress = mediaAddress;
    // Set here only after both addresses are stored; AreLocalAddressesKnown reports it.
    m_bLocalAddressesKnown = true;
    if (m_pMediaManager)
        m_pMediaManager->SetLocalAddress(signalingAddress.GetHost());
}

// Reads each dialing setting once and logs those that cannot be read. The values are dropped after
// each pass, so this changes no state and does not stop Start.
void CSessionManager::RetrieveDialingRules()
{
    struct CRule {
        int32_t number;
        // Chooses the GetParameter overload: true reads a string, false an integer.
        bool text;
        // Null means that a failed read of this setting is passed over in silence.
        const wchar_t* failure;
    };
    static const CRule kRules[] = {
        {Config::Param::DialPlanCountryCode, true,
         L"CSessionManager: RetrieveDialingRules: Could not read DialPlanCountryCode!"},
        {Config::Param::DialPlanInternationalAccessCode, true,
         L"CSessionManager: RetrieveDialingRules: Could not read DialPlanInternationalAccessCode!"},
        {Config::Param::DialPlanLongDistanceAccessCode, true,
         L"CSessionManager: RetrieveDialingRules: Could not read DialPlanLongDistanceAccessCode!"},
        {Config::Param::DialPlanOutsideLineAccessCode, true,
         L"CSessionManager: RetrieveDialingRules: Could not read DialPlanOutsideLineAccessCode!"},
        {Config::Param::EnableRemovePSTNAccessPrefix, false, nullptr},
        {Config::Param::DialPlanLocalAreaCode, true,
         L"CSessionManager: RetrieveDialingRules: Could not read user Area Code!"},
        {Config::Param::DialPlanLocalDialAreaCode, true, nullptr},
        {Config::Param::DialPlanInternalExtensNumbLength, false,
         L"CSessionManager: RetrieveDialingRules: Could not read InternalExtensNumbLength!"},
        {Config::Param::DialPlanNationalPhoneNumbLength, false,
         L"CSessionManager: RetrieveDialingRules: Could not read NationalPhoneNumbLength!"},
    };
    Config::CConfigurationManager& config = SmConfig();
    for (const CRule& rule : kRules) {
        int result = 0;
        if (rule.text) {
            Utils::CStringW value;
            result = config.GetParameter(rule.number, value, false);
        } else {
            int32_t value = 0;
            result = config.GetParameter(rule.number, value, false);
        }
        if (result != 0 && rule.failure)
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION, rule.failure);
    }
}

// The numbers are the join types StartJoinSession takes. Any other text, empty included, gives -1,
// which callers must handle before using the result as a join type.
int32_t CSessionManager::ParseBridgeMode(const Utils::CStringW& text)
{
    if (text == L"bridge")
        return 0;
    if (text == L"single-step-conference")
        return 1;
    if (text == L"bridge-no-join-header")
        return 2;
    return -1;
}

// ----- session helper -----

bool CSessionManager::IsAnyOtherSessionInProgress(const CBaseSession* excluded)
{
    // The helper queries from here on accept a missing session list and answer as if it were
    // empty: false, 0 or null.
    return m_pSessionList && m_pSessionList->IsAnyOtherSessionInProgress(excluded);
}

int CSessionManager::GetCallSessionCount()
{
    return m_pSessionList ? static_cast<int>(m_pSessionList->GetCallSessionCount()) : 0;
}

IConferenceSession* CSessionManager::FindConferenceSession(int32_t conferenceId)
{
    // Null can mean an unknown id or no list; the caller cannot tell which.
    return m_pSessionList ? m_pSessionList->FindConferenceSession(conferenceId) : nullptr;
}

bool CSessionManager::HasIncomingRingingSession()
{
    return m_pSessionList && m_pSessionList->HasIncomingRingingSession();
}

bool CSessionManager::HasActiveCallSessions() const
{
    return m_pSessionList && m_pSessionList->HasActiveCallSessions();
}

} // namespace Control
