// Control::CSessionManager: joining a call that runs on another line. A new
// outgoing call carries a Join of the existing dialog (call id and tags):
// for a call of a bridged line appearance that the user interface shows as
// a remote session, or for a dialog a controlling party names.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/Enumerations.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/CallSessionMessages.h"

#include <memory>

namespace Control {
namespace {

constexpr int32_t kJoinLoginModeTelecommuter = 3;
constexpr int32_t kJoinHoldReasonNewCall = 8;
constexpr int32_t kJoinDialogInitiator = 1;
constexpr int32_t kJoinTypeBridge = 0;

} // namespace

int32_t CSessionManager::StartJoinSession(int32_t joinType, const Utils::CStringW& remoteURL,
                                          const Utils::CStringW& displayName, const Utils::CStringW& callId,
                                          const Utils::CStringW& firstTag, const Utils::CStringW& secondTag,
                                          CCallSession*& session, int32_t lineAppearanceId,
                                          const Utils::CStringW& lineAppearanceOwner, int32_t mediaType,
                                          int32_t sessionId, const Utils::CStringW& requestURL, int32_t observedLine,
                                          CCallSession* linkedSession, int32_t joinValue,
                                          const Utils::CStringW& joinHeaders, const Utils::CStringW& joinParameters)
{
    Utils::CLogger* log = Utils::Log();
    session = nullptr;
    if (lineAppearanceId < 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"StartJoinSession(): Invalid Line appearence specified.");
        return 14;
    }
    if (remoteURL.IsEmpty() || callId.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_SESSION, L"StartJoinSession(): A Required Parameter is Empty.");
        return 14;
    }
    const Utils::CStringW target = requestURL.IsEmpty() ? remoteURL : requestURL;

    EndFailedSession();
    Media::IAudioManager* audio = m_pMediaManager ? m_pMediaManager->GetAudioManager() : nullptr;
    if (!audio || !audio->IsAvailable()) {
        log->LogError(Utils::LOG_CAT_SESSION, L"InternalJoinSession(). Handsfree device disabled!!!, request rejected");
        return 515;
    }
    m_bCallsActiveOnServer = m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface);
    if (!m_bLocalAddressesKnown) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"InternalJoinSession(): Local audio resources have not been initialized.");
        return 514;
    }
    const int32_t limit =
        Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::MaxSessionAppearances, 3);
    if (limit <= static_cast<int32_t>(m_pSessionList->GetCallSessionCount())) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"InternalJoinSession(): Maximum number of call limits have been reached.");
        return 527;
    }
    if (EndOffHookDialedSession(true)) {
        log->LogError(Utils::LOG_CAT_SESSION, L"InternalJoinSession(): Unable to end the offhook session.");
        return 22;
    }
    if (AutoHoldActiveSession(-1, false, kJoinHoldReasonNewCall, false) != 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"InternalJoinSession(): Unable to auto-hold existing active session.");
        return 22;
    }

    Utils::CStringW owner = lineAppearanceOwner;
    QualifyAddress(owner);
    auto joining = std::make_unique<CCallSession>(this, this, target, remoteURL, displayName, lineAppearanceId, owner,
                                                  mediaType, sessionId, false);
    joining->SetSleeper(m_sleeper);
    if (linkedSession)
        joining->SetLinkedSession(linkedSession);
    joining->SetProperty(L"sipJoinType", JoinTypeToText(joinType));
    PrepareCallMedia(*joining, Utils::MEDIA_DIRECTION_SEND_RECEIVE, false, CCallSession::kMediaAudioVideo);
    if (observedLine >= 0)
        m_pSignalInterface->SetSessionObserver(joining->GetUALineId(), observedLine);
    if (joining->Join(callId, firstTag, secondTag, joinValue, joinHeaders, joinParameters) < 0) {
        joining.reset();
        log->LogError(Utils::LOG_CAT_SESSION, L"StartJoinSession(): New session creation failed.");
        return 22;
    }

    session = joining.release();
    m_pSessionList->AddCallSession(session);
    if (sessionId < 0)
        GenerateSessionCreatedEvent(session, -1, false, -1, false);
    PostCallStateActive();
    return 0;
}

void CSessionManager::OnRequestJoinSession(const Msg::CJoinSessionRequest& request)
{
    Utils::CLogger* log = Utils::Log();
    const int32_t remoteId = request.connectionId;
    log->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestJoinSession(). Session id= %d.", remoteId);
    Msg::CJoinSessionResponse response;
    response.connectionId = remoteId;

    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    if (config.GetIntValue(Config::Param::LoginMode, 0) == kJoinLoginModeTelecommuter) {
        log->LogError(Utils::LOG_CAT_SESSION, L"OnRequestJoinSession: Action is not supported for TC mode.");
        SendResponse(request, response, 9);
        return;
    }
    IRemoteSession* remote = m_pRemoteSessionManager->FindRemoteSession(remoteId);
    if (!remote) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"OnRequestJoinSession(): Unable to locate remote session with session id= %d.", remoteId);
        SendResponse(request, response, 8);
        return;
    }

    const SRemoteDialog dialog = remote->GetDialog();
    const Utils::CStringW remoteURL =
        QualifyWithOwnHost(dialog.remoteIdentity.IsEmpty() ? dialog.remoteTarget : dialog.remoteIdentity);
    if (dialog.remoteTarget.IsEmpty() || remoteURL.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_SESSION, L"OnRequestJoinSession(): Remote URL is not valid.");
        SendResponse(request, response, 22);
        m_pRemoteSessionManager->RemoveRemoteSession(remoteId);
        return;
    }
    const Utils::CStringW requestURL = SecureTarget(dialog.remoteTarget);
    // The tags as the dialog's initiator wrote them: From first, To second.
    const bool initiator = dialog.direction == kJoinDialogInitiator;
    const Utils::CStringW& firstTag = initiator ? dialog.localTag : dialog.remoteTag;
    const Utils::CStringW& secondTag = initiator ? dialog.remoteTag : dialog.localTag;

    CCallSession* session = nullptr;
    const int32_t result =
        StartJoinSession(kJoinTypeBridge, remoteURL, dialog.remoteDisplayName, dialog.callId, firstTag, secondTag,
                         session, dialog.localLine, dialog.localIdentity, request.type, remoteId, requestURL, -1,
                         nullptr, 0, Utils::CStringW(), Utils::CStringW());
    if (result == 22)
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"OnRequestJoinSession(): Session creation failed when trying to join bridge.");
    else if (result != 0)
        m_pRemoteSessionManager->RemoveRemoteSession(remoteId);
    SendResponse(request, response, result);
}

} // namespace Control
