// The far end's SDP in a call session: the media connections a signal event
// carries merged into the call's media session (addresses, formats, bit
// rates), the capabilities negotiated with the media manager and the local
// payload types that follow from them.
#include "manager/session/CallSession.h"
#include "manager/session/MediaLine.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "media/AudioFormat.h"
#include "media/MediaManager.h"
#include "message/SignalSessionEvents.h"

namespace Control {

namespace {

using Utils::CBaseMediaConnection;

// The first format's codec id of a set; -1 when it is empty.
int32_t FirstFormatCodec(const Utils::CMediaCapabilities& capabilities)
{
    const Utils::CMediaFormat* format = capabilities.GetFormatAt(0);
    return format ? format->codecId : -1;
}

} // namespace

void CCallSession::ProcessRemoteConnectionInformation(const Utils::CArray<CBaseMediaConnection*>& remoteMedia,
                                                      int32_t mode)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::ProcessRemoteConnectionInformation().",
                          m_sessionId);
    // A new call's offer decides which media lines exist: what it does not
    // offer besides audio goes, with its stream.
    const int32_t kinds[] = {Utils::MEDIA_CONNECTION_VIDEO, Utils::MEDIA_CONNECTION_APPLICATION,
                             Utils::MEDIA_CONNECTION_CONTROL};
    if (mode == kRemoteOfferNewCall) {
        for (int32_t kind : kinds) {
            if (!m_mediaSession.GetConnection(kind, 0) || FirstConnectionOfKind(remoteMedia, kind))
                continue;
            if (m_mediaManager)
                m_mediaManager->EndSession(&m_mediaSession, false, 0, kind);
            m_mediaSession.RemoveConnection(kind);
        }
    }
    // Every line the far end has and this call lacks is added: the answer
    // carries each line of the offer.
    for (unsigned i = 0; i < remoteMedia.GetCount(); ++i) {
        const CBaseMediaConnection* remote = *remoteMedia.GetAt(static_cast<int>(i));
        const int32_t kind = remote ? remote->GetMediaType() : 0;
        if (kind == Utils::MEDIA_CONNECTION_AUDIO || m_mediaSession.GetConnection(kind, 0))
            continue;
        std::unique_ptr<CBaseMediaConnection> added;
        if (kind == Utils::MEDIA_CONNECTION_VIDEO) {
            added = std::make_unique<Utils::CVideoConnection>();
        } else if (kind == Utils::MEDIA_CONNECTION_APPLICATION) {
            added = std::make_unique<Utils::CApplicationConnection>();
            added->rxCapabilities = remote->txCapabilities;
        } else if (kind == Utils::MEDIA_CONNECTION_CONTROL) {
            added = std::make_unique<Utils::CControlConnection>();
        }
        if (!added || !AddNewMediaToSession(added.get())) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: ProcessMediaInformation: Error handling remote end adding media "
                                   L"(Type:%d) to a session.",
                                   m_sessionId, kind);
            break;
        }
    }
}

int32_t CCallSession::ProcessRemoteMediaInformation(const Utils::CArray<CBaseMediaConnection*>& remoteMedia,
                                                    const Msg::CSignalSessionEvent& event, int32_t mode)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CALL[%d]: CCallSession::ProcessRemoteMediaInformation().",
                          m_sessionId);
    ProcessRemoteConnectionInformation(remoteMedia, mode);
    // The far end's lines go into the session's connections of their kinds:
    // address, protocol, and its formats as the transmit and far-end sets.
    if ((m_mediaSession.SetReceivedMediaInformation(remoteMedia) & Utils::MEDIA_CONNECTION_AUDIO) == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::ProcessRemoteMediaInformation: Error Setting Remote Media "
                               L"Information - No Valid Audio Capabilities Found.",
                               m_sessionId);
        return 0;
    }

    const int32_t present = ProcessRemoteBandwidthInformation(event.sessionMaxBitRate, remoteMedia);
    UpdateLocalPayloadInformation(m_mediaSession, mode);
    if (mode == kRemoteOfferInDialog && m_mediaManager)
        m_mediaManager->GetMediaCapabilities(&m_mediaSession, 0, kFlagBoth);

    Config::CConfigurationManager* configuration = Config::CConfigurationManager::GetInstance();
    int32_t sdpCapNeg = 1;
    if (configuration->GetParameter(Config::Param::SdpCapNeg, sdpCapNeg, false) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CCallSession::ProcessRemoteMediaInformation: Unable to get SDPCAPNEG!");
    }
    const bool secure = IsSignalingOnTls() && (configuration->IsSrtpRequested() ||
                                               (sdpCapNeg != 0 && configuration->IsUnencryptedMediaAllowed()));
    const int32_t negotiated =
        m_mediaManager ? m_mediaManager->NegotiateCapabilities(&m_mediaSession, secure, mode) : 0;
    const int32_t result = present & negotiated;
    if (!(result & kAudioNegotiated)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::ProcessRemoteMediaInformation: Error Processing Audio "
                               L"Capabilities - No Valid Audio Capabilities Found.",
                               m_sessionId);
    }

    const CBaseMediaConnection* audio = GetAudioConnection();
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: ProcessMediaInformation: Error Processing Audio Capabilities - No Valid "
                               L"Audio Connection found.",
                               m_sessionId);
        return result;
    }

    // The formats both sides accepted, in the order this side sends them.
    const Utils::CMediaCapabilities& matching = audio->txCapabilities;
    if (!InTelecommuterLogin()) {
        const wchar_t* refusal = nullptr;
        if (matching.GetFormatCount() == 0)
            refusal = L"No formats";
        else if (matching.GetFormatCount() == 1 && (FirstFormatCodec(matching) == Utils::ENGINE_CODEC_NONE ||
                                                    FirstFormatCodec(matching) == Utils::ENGINE_CODEC_DTMF))
            refusal = L"DTMF only";
        if (refusal) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: CCallSession::ProcessRemoteMediaInformation: Unable to find a matching "
                                   L"codec. %ls. Will not start the VoIP call.",
                                   m_sessionId, refusal);
            StopRingbackTone();
            return 0;
        }
    }
    const int32_t localFirst = FirstFormatCodec(audio->rxCapabilities);
    const int32_t remoteFirst = FirstFormatCodec(matching);
    if (localFirst >= 0 && remoteFirst >= 0 && localFirst != remoteFirst) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::ProcessRemoteMediaInformation: Asymmetric formats not "
                               L"supported. Will not start the VoIP call.",
                               m_sessionId);
        return 0;
    }
    return result;
}

bool CCallSession::UpdateLocalPayloadInformation(Utils::CMediaSession& mediaSession, int32_t mode)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"CALL[%d]: CCallSession::UpdateLocalPayloadInformation(): Media Connections:%d Remote "
                           L"Context: %d.",
                           m_sessionId, static_cast<int>(mediaSession.GetConnectionCount()), mode);
    if (mediaSession.GetConnectionCount() == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::UpdateLocalPayloadInformation(): Failed - No Media "
                               L"Connections for this session.",
                               m_sessionId);
        return false;
    }
    if (mode != kRemoteOfferNewCall && mode != kRemoteOfferInDialog)
        return true;

    const int32_t forceLocal =
        Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::ForceLocalPayload, 3);
    for (unsigned i = 0; i < mediaSession.GetConnectionCount(); ++i) {
        CBaseMediaConnection* connection = mediaSession.GetConnectionAt(static_cast<int>(i));
        const int32_t kind = connection->GetMediaType();
        Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: CCallSession::UpdateLocalPayloadInformation(): Refreshing Capabilities for "
                               L"Media Type: %d .",
                               m_sessionId, kind);
        // In a re-INVITE the payload types in use are kept for what the far
        // end no longer offers; what it offers takes its numbers.
        if (mode == kRemoteOfferInDialog) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                                   L"CALL[%d]: CCallSession::UpdateLocalPayloadInformation(): Retaining existing "
                                   L"mappings as this offer is in a re-invite (from the remote end) Media Type:%d.",
                                   m_sessionId, kind);
        }
        if ((forceLocal & kind) != 0)
            continue;
        Utils::Log()->LogDebug(
            Utils::LOG_CAT_SESSION,
            L"CALL[%d]: CCallSession::UpdateLocalPayloadInformation(): Taking the remote ends offered "
            L"payload types for local receive payload types (where possible) for Media type: %d .",
            m_sessionId, kind);
        const Utils::CMediaCapabilities& offered = connection->farEndCapabilities;
        for (unsigned f = 0; f < connection->rxCapabilities.GetFormatCount(); ++f) {
            Utils::CMediaFormat* format = connection->rxCapabilities.GetFormatAt(static_cast<int>(f));
            // Codec id 0 names no codec in particular: it maps nothing.
            if (format->codecId == Utils::ENGINE_CODEC_NONE)
                continue;
            const int index = offered.FindFormat(format->codecId, -1);
            if (index >= 0)
                format->payloadType = offered.GetFormatAt(index)->payloadType;
        }
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"CALL[%d]: CCallSession::UpdateLocalPayloadInformation(): Calling GetMediaCapabilities to "
                           L"refresh local capabilities .",
                           m_sessionId);
    return true;
}

} // namespace Control
