// Direct media between two linked calls: the link, the copy of the linked
// call's media into this call's offer (shuffling) and the direct-media test;
// and the return of a held conference member to an active two-party call.
#include "manager/session/CallSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/MediaLine.h"
#include "manager/session/SessionObserver.h"
#include "message/CallEventMessages.h"

namespace Control {

namespace {

using Utils::CBaseMediaConnection;

bool HasCapabilities(const CBaseMediaConnection& line)
{
    return line.txCapabilities.GetFormatCount() > 0 || line.rxCapabilities.GetFormatCount() > 0;
}

bool UsesSrtp(const CBaseMediaConnection& line)
{
    return line.protocol == Utils::MEDIA_PROTOCOL_SRTP;
}

// The formats of `from` replace those of `to`; its own SRTP
// configurations stay.
void CopyShuffleFormats(Utils::CMediaCapabilities& to, const Utils::CMediaCapabilities& from)
{
    to.RemoveAllFormats();
    for (unsigned i = 0; i < from.GetFormatCount(); ++i)
        to.AddFormat(from.GetFormatAt(static_cast<int>(i)));
}

// The master key of the first crypto entry of `from` replaces that of `to`,
// when both have one.
void CopyFirstCryptoKey(Utils::CMediaCapabilities& to, const Utils::CMediaCapabilities& from)
{
    const Utils::CCapabilityCfg* source = from.GetCapabilityCfgAt(0);
    Utils::CCapabilityCfg* target = to.GetCapabilityCfgAt(0);
    if (!source || !target)
        return;
    const Utils::CCryptoParam* sourceCrypto = source->cryptoParams.GetAt(0);
    Utils::CCryptoParam* targetCrypto = target->cryptoParams.GetAt(0);
    if (!sourceCrypto || !targetCrypto || sourceCrypto->keyParams.GetCount() == 0)
        return;
    Utils::CKeyParam* key = targetCrypto->keyParams.GetAt(0);
    if (key)
        *key = *sourceCrypto->keyParams.GetAt(0);
    else
        targetCrypto->AddKeyParam(*sourceCrypto->keyParams.GetAt(0));
}

} // namespace

void CCallSession::SetLinkedSession(CCallSession* session)
{
    if (session)
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CALL[%d]: SetLinkedSession: Remote SessionID=%d, Current state= %s.", m_sessionId,
                              session->GetSessionId(), GetState().GetStateName().GetString());
    m_linkedSession = session;
}

int32_t CCallSession::SetMediaForShuffle(CCallSession* linked)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: SetMediaForShuffle: Current state= %s.", m_sessionId,
                 GetState().GetStateName().GetString());
    if (!linked) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"SetMediaForShuffle: CALL[%d]: Linked session pointer is NULL.\t\t\t\t Returning success from "
                     L"the method.",
                     m_sessionId);
        return 0;
    }
    CBaseMediaConnection* audio = GetAudioConnection();
    const CBaseMediaConnection* linkedAudio = linked->GetAudioConnection();
    if (!audio || !linkedAudio) {
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"CALL[%d]: SetMediaForShuffle: Either Local or Linked Audio Session doesnot exists.",
                      m_sessionId);
        return 1;
    }

    bool copied = false;
    if (HasCapabilities(*linkedAudio)) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: SetMediaForShuffle: Remote SessionID=%d Has Audio Caps.",
                     m_sessionId, linked->GetSessionId());
        if (UsesSrtp(*linkedAudio) && !UsesSrtp(*audio) &&
            !Config::CConfigurationManager::GetInstance()->IsUnencryptedMediaAllowed()) {
            // The linked call's far end sends SRTP that this call's far end
            // cannot take, and plain RTP is not allowed.
            Msg::CFailedEvent failed;
            failed.connectionId = m_sessionId;
            failed.errorCode = Config::kResultSrtpMismatch;
            GetMessageManager()->SendMessage(&failed, 0);
            return 1;
        }
        CopyShuffleFormats(audio->txCapabilities, linkedAudio->txCapabilities);
        CopyShuffleFormats(audio->rxCapabilities, linkedAudio->rxCapabilities);
        if (UsesSrtp(*linkedAudio) && UsesSrtp(*audio)) {
            CopyFirstCryptoKey(audio->txCapabilities, linkedAudio->txCapabilities);
            CopyFirstCryptoKey(audio->rxCapabilities, linkedAudio->rxCapabilities);
        }
        audio->remoteAddress = linkedAudio->remoteAddress;
        audio->bandwidth = linkedAudio->bandwidth;
        copied = true;
    } else {
        m_mediaSession.RemoveConnection(Utils::MEDIA_CONNECTION_AUDIO);
    }

    const CBaseMediaConnection* linkedVideo = linked->GetVideoConnection();
    if (linkedVideo && HasCapabilities(*linkedVideo) && !GetVideoConnection()) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: SetMediaForShuffle: Remote SessionID=%d Has Video Caps.",
                     m_sessionId, linked->GetSessionId());
        Utils::CVideoConnection video;
        video.txCapabilities = linkedVideo->txCapabilities;
        video.rxCapabilities = linkedVideo->rxCapabilities;
        video.remoteAddress = linkedVideo->remoteAddress;
        video.bandwidth = linkedVideo->bandwidth;
        m_mediaSession.AddConnection(video);
        copied = true;
    }
    return copied ? 0 : 1;
}

bool CCallSession::IsDirectMedia() const
{
    Utils::CLogger* log = Utils::Log();
    if (Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::ShufflingEnabled, 0) != 0) {
        log->LogDebug(Utils::LOG_CAT_SESSION, L"IsDirectMedia: isShufflingEnabled ");
        return true;
    }
    if (!m_linkedSession) {
        log->LogDebug(Utils::LOG_CAT_SESSION, L"IsDirectMedia: Linked session is NULL. Return false.");
        return false;
    }
    log->LogDebug(Utils::LOG_CAT_SESSION, L"IsDirectMedia: Keep-mpro: %d, Linked session keep-mpro: %d",
                  m_keepMediaProxy ? 1 : 0, m_linkedSession->m_keepMediaProxy ? 1 : 0);
    return !m_keepMediaProxy && !m_linkedSession->m_keepMediaProxy;
}

void CCallSession::SetActive()
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION,
                 L"CALL[%d]: SetActive: VoIP resource id= %d, current state= %d, audio direction= %d.", m_sessionId,
                 m_mediaSession.mediaSessionId, GetStateId(),
                 MediaDirectionCode(MediaDirectionOf(GetAudioConnection())));
    if (GetStateId() == CSessionState::Holding || GetStateId() == CSessionState::Held) {
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"CALL[%d]: SetActive: call previously on hold. Changing the state to active.", m_sessionId);
        if (ISessionObserver* observer = ReportingObserver())
            observer->SessionResumed(this);
    }
    ReserveMedia();
    for (CBaseMediaConnection* line : {GetAudioConnection(), GetVideoConnection()})
        if (line)
            line->SetMediaDirection(Utils::MEDIA_DIRECTION_SEND_RECEIVE, false);
    SetState(CSessionState::Active);
}

} // namespace Control
