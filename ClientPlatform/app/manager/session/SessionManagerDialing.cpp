// Control::CSessionManager: what the digit collector reports while the user
// dials off-hook. A complete number turns the off-hook session into an
// ordinary call (or refuses or replaces it); a time-out before the first
// digit fails it; dial-tone requests wait for the next digit release.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/HistoryVoicemailMessages.h"

namespace Control {
namespace {

constexpr int32_t kRefusalToneMs = 2500;
constexpr int32_t kDialRegisteredActive = 5;
constexpr int32_t kDialRegisteredInactive = 6;
constexpr int32_t kDialUnregistered = 0;
constexpr int32_t kTransferSessionRequestType = 72;

Config::CConfigurationManager& DialingConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

} // namespace

void CSessionManager::DigitsDialed(const Utils::CStringW& dialed)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"DigitsDialed(sNumber= %ls).", dialed.GetString());
    Config::CConfigurationManager& config = DialingConfig();

    if (m_pTelecommuter && !m_pTelecommuter->GetCallSession()) {
        m_pTelecommuter->SetPendingDialString(dialed);
        if (m_pOffHookDialedSession) {
            Utils::CStringW completed = dialed;
            Msg::CSessionUpdatedEvent updated;
            updated.targetId = m_signalingManagerId;
            updated.connectionId = m_pOffHookDialedSession->GetSessionId();
            updated.remoteAddress.Set(QualifyAddress(completed));
            updated.inDialingState = true;
            GetMessageManager()->SendMessage(&updated, 0);
        }
        StartTelecommuterSession(nullptr, 0);
        return;
    }
    CCallSession* offHook = m_pOffHookDialedSession;
    if (!offHook) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"DigitsDialed: Active session reference is not valid.");
        return;
    }

    if (dialed.IsEmpty()) {
        GenerateSessionEndedEvent(offHook->GetSessionId(), L"ended locally due to error");
        if (EndOffHookDialedSession(true))
            log->LogError(Utils::LOG_CAT_SESSION, L"DigitsDialed(): EndOffHookDialedSession() Failed.");
    } else {
        Msg::CSessionUpdatedEvent updated;
        updated.targetId = m_signalingManagerId;
        updated.connectionId = offHook->GetSessionId();
        updated.remoteAddress.Set(dialed);
        updated.inDialingState = true;

        Utils::CStringW number = dialed;
        QualifyAddress(number);
        if (config.IsEmergencyPhoneNumber(dialed) || config.IsEmergencyPhoneNumber(number))
            offHook->SetEmergencyCall(true);

        const int32_t regState = GetRegState();
        const bool locked = config.GetIntValue(Config::Param::PhoneLockState, 0) == 1;
        if (!offHook->IsEmergencyCall() &&
            (locked || (regState != kDialRegisteredActive && regState != kDialRegisteredInactive))) {
            RefuseOffHookNumber();
            return;
        }

        if (config.GetBoolValue(Config::Param::EnableRemovePSTNAccessPrefix, false) && !m_bQeltoEnvironment &&
            !offHook->IsEmergencyCall() && m_ports.dialingRules &&
            dialed != config.GetStringValue(Config::Param::MessagingAppPhoneNumber, L"") &&
            dialed != config.GetStringValue(Config::Param::PSTNVoicemailNumber, L"")) {
            number = m_ports.dialingRules->ApplyDialingRulesToNumber(number);
            const Utils::CStringW user = Utils::CURI(number).GetUser();
            if (user != updated.remoteAddress.Get())
                updated.remoteAddress.Set(user);
        }

        offHook->SetDestinationURL(number);
        offHook->SetRequestURL(number);
        offHook->SetRemoteDisplayName(number);
        m_lastDialedNumber = number;
        offHook->UpdateContact(number);
        if (offHook->GetContactId() != -1) {
            updated.remoteUserContactId.Set(offHook->GetContactId());
            updated.remoteUserName.Set(offHook->GetRemoteUser());
        }
        GetMessageManager()->SendMessage(&updated, 0);

        if (CCallSession* transferor = offHook->GetTransferorSession()) {
            if (transferor->UnattendedTransfer(number) != 0) {
                if (Msg::MessagePtr pending = FindAndRemovePendingRequest(kTransferSessionRequestType)) {
                    Msg::CTransferSessionResponse response;
                    response.connectionId = offHook->GetSessionId();
                    SendResponse(static_cast<const Msg::CBaseRequest&>(*pending), response, 1);
                }
                m_pOffHookDialedSession = nullptr;
                return;
            }
        } else if (offHook->IsEmergencyCall() && m_bQeltoEnvironment) {
            RedialEmergencyInQelto(*offHook);
        } else if (offHook->StartOffHook() < 0) {
            log->LogError(Utils::LOG_CAT_SESSION, L"DigitsDialed():Unable to start the call session.");
        }
    }

    if (m_pOffHookDialedSession && m_pTelecommuter) {
        m_pOffHookDialedSession->SetLinkedSession(m_pTelecommuter->GetCallSession());
        m_pTelecommuter->HandOverSession(m_pOffHookDialedSession);
    }
    m_pOffHookDialedSession = nullptr;
}

void CSessionManager::RefuseOffHookNumber()
{
    CCallSession* offHook = m_pOffHookDialedSession;
    if (m_pMediaManager && m_pMediaManager->GetAudioManager()) {
        offHook->PlaySessionTone(CCallSession::kToneReorder);
        offHook->SetState(CSessionState::Failed);
        m_sleeper.Sleep(kRefusalToneMs);
    }
    GenerateSessionEndedEvent(offHook->GetSessionId(), L"Non-emergency number is entered");
    EndOffHookDialedSession(true);
}

void CSessionManager::RedialEmergencyInQelto(CCallSession& offHook)
{
    const int32_t id = offHook.GetSessionId();
    const Utils::CStringW destination = offHook.GetDestinationURL();
    const Utils::CStringW displayName = offHook.GetRemoteDisplayName();
    const Utils::CStringW owner = offHook.GetLineAppearanceOwner();
    if (DialingConfig().GetBoolValue(Config::Param::EnableHistory, true) && m_ports.historyIdOfSession) {
        Msg::CDeleteCallHistoryEntriesRequest forget;
        forget.historyId.Add(m_ports.historyIdOfSession(id));
        GetMessageManager()->SendMessage(&forget, 0);
    }
    m_pOffHookDialedSession = nullptr;
    if (!EndAndDisposeCall(offHook))
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"DigitsDialed(): EndOffHookDialedSession() Failed.");

    CCallSession* redialed = nullptr;
    if (StartCallSession(destination, displayName, -1, -1, owner, CCallSession::kMediaAudio, redialed,
                         Utils::CStringW(), false, true, -1, nullptr, false, false, 0, -1, Utils::CStringW(),
                         Utils::CStringW(), false) == 0)
        GenerateSessionCreatedEvent(redialed, -1, false, -1, false);
}

void CSessionManager::SetRemainingDigitsDialed(const Utils::CStringW& digits)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"SetRemainingDigitsDialed(sRemainingDigits= %ls).",
                          digits.GetString());
    if (!m_pOffHookDialedSession) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"SetRemainingDigitsDialed: Active session reference is not valid.");
        return;
    }
    if (!digits.IsEmpty())
        m_pOffHookDialedSession->SetRemainingDigits(digits);
}

void CSessionManager::DialToneTimedout()
{
    CCallSession* offHook = m_pOffHookDialedSession;
    if (!offHook)
        return;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"DialToneTimedout().");
    if (GetRegState() == kDialUnregistered) {
        GenerateSessionEndedEvent(offHook->GetSessionId(), Utils::CStringW());
        EndOffHookDialedSession(true);
        return;
    }
    if (m_pMediaManager && m_pMediaManager->GetAudioManager()) {
        if (IsTelecommuterMode())
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"DialToneTimedout(): In Telecommuter mode do not play reorder tone.");
        else
            offHook->PlaySessionTone(CCallSession::kToneReorder);
    }
    // The failed-session clean-up removes it.
    offHook->SetState(CSessionState::Failed);
    m_pOffHookDialedSession = nullptr;
}

void CSessionManager::PlayDialTone()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"PlayDialTone().");
    m_bPendingDialTone = true;
}

void CSessionManager::PlayPublicDialTone()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"PlayPublicDialTone().");
    m_bPendingPublicDialTone = true;
}

} // namespace Control
