#pragma once
// The media manager of the loopback tests: the fake's records, and the part
// of a media manager that a real far end needs to accept the call's SDP. It
// holds a UDP port on loopback as the calls' RTP port (bound, so that the
// far end's RTP reaches an open port; nothing reads it), offers G.711 µ-law
// and A-law with telephone events on it (what baresip with its G.711 module
// offers), and negotiates by keeping the local formats of a codec
// the far end offered, in the far end's order: the far end's format is then
// the one sent, the matching local one the one received. Each negotiation
// that found a format notes the sent codec's name in `negotiatedCodecs`.
#include "core/base/HostAddress.h"
#include "testing/UdpReceiver.h"
#include "testing/FakeMediaManager.h"
#include "media/AudioFormat.h"
#include "media/MediaSession.h"

#include <vector>

class CLoopbackMediaManager : public CFakeMediaManager {
public:
    CLoopbackMediaManager() = default;
    CLoopbackMediaManager(const CLoopbackMediaManager&) = delete;
    CLoopbackMediaManager& operator=(const CLoopbackMediaManager&) = delete;

    // The RTP port offered; 0 when no port could be bound.
    uint16_t RtpPort() const { return m_rtp.Port(); }

    std::vector<Utils::CStringW> negotiatedCodecs;

    int32_t CreateSession(Utils::CMediaSession* session, bool incoming, int32_t flags) override
    {
        if (session != nullptr && session->mediaSessionId < 0)
            session->mediaSessionId = m_nextResourceId++;
        return CFakeMediaManager::CreateSession(session, incoming, flags);
    }

    // Every audio connection gets the RTP address and, when it has none, the
    // G.711 formats and telephone events as the formats it receives.
    int32_t GetMediaCapabilities(Utils::CMediaSession* session, int32_t mode, int32_t flags) override
    {
        for (Utils::CBaseMediaConnection* connection : AudioConnections(session)) {
            connection->localAddress = Utils::CHostAddress(L"127.0.0.1", m_rtp.Port());
            if (connection->protocol == Utils::MEDIA_PROTOCOL_NONE)
                connection->protocol = Utils::MEDIA_PROTOCOL_RTP;
            if (connection->rxCapabilities.GetFormatCount() == 0) {
                const Utils::CAudioFormat pcmu(0, kMuLaw, 8000, 2, 160, 1);
                const Utils::CAudioFormat pcma(8, kALaw, 8000, 2, 160, 1);
                const Utils::CAudioFormat events(kEventPayload, Utils::ENGINE_CODEC_DTMF, 8000, 2, 160, 1);
                connection->rxCapabilities.AddFormat(&pcmu);
                connection->rxCapabilities.AddFormat(&pcma);
                connection->rxCapabilities.AddFormat(&events);
            }
        }
        return CFakeMediaManager::GetMediaCapabilities(session, mode, flags);
    }

    // Bit 1 when an audio connection has a codec both sides offer.
    int32_t NegotiateCapabilities(Utils::CMediaSession* session, bool secure, int32_t mode) override
    {
        CFakeMediaManager::NegotiateCapabilities(session, secure, mode);
        int32_t bits = 0;
        for (Utils::CBaseMediaConnection* connection : AudioConnections(session)) {
            const Utils::CMediaCapabilities& remote = connection->farEndCapabilities.GetFormatCount() != 0
                                                          ? connection->farEndCapabilities
                                                          : connection->txCapabilities;
            Utils::CMediaCapabilities sent;
            Utils::CMediaCapabilities received;
            for (unsigned i = 0; i < remote.GetFormatCount(); ++i) {
                const Utils::CMediaFormat* theirs = remote.GetFormatAt(static_cast<int>(i));
                const Utils::CMediaFormat* ours = LocalFormatOf(connection->rxCapabilities, theirs->codecId);
                if (ours == nullptr)
                    continue;
                Utils::CMediaFormat* taken = theirs->Clone();
                taken->codecId = ours->codecId;
                taken->UpdateCodecName();
                sent.AddFormat(taken);
                delete taken;
                received.AddFormat(ours);
            }
            if (sent.GetFormatCount() == 0)
                continue;
            negotiatedCodecs.push_back(sent.GetFormatAt(0)->codecName);
            connection->txCapabilities = sent;
            connection->rxCapabilities = received;
            bits |= 1;
        }
        return bits;
    }

private:
    static constexpr int32_t kALaw = 2;
    static constexpr int32_t kMuLaw = 4;
    static constexpr int32_t kEventPayload = 101;

    static std::vector<Utils::CBaseMediaConnection*> AudioConnections(Utils::CMediaSession* session)
    {
        std::vector<Utils::CBaseMediaConnection*> audio;
        if (session != nullptr)
            for (unsigned i = 0; i < session->GetConnectionCount(); ++i) {
                Utils::CBaseMediaConnection* connection = session->GetConnectionAt(static_cast<int>(i));
                if (connection != nullptr && connection->GetMediaType() == Utils::MEDIA_CONNECTION_AUDIO)
                    audio.push_back(connection);
            }
        return audio;
    }

    // G.711 codec ids come in pairs (64 and 56 kbit/s) of one law.
    static int32_t Law(int32_t codecId)
    {
        if (codecId == 2 || codecId == 3)
            return kALaw;
        return codecId == 4 || codecId == 5 ? kMuLaw : codecId;
    }

    static const Utils::CMediaFormat* LocalFormatOf(const Utils::CMediaCapabilities& local, int32_t codecId)
    {
        for (unsigned i = 0; i < local.GetFormatCount(); ++i)
            if (Law(local.GetFormatAt(static_cast<int>(i))->codecId) == Law(codecId))
                return local.GetFormatAt(static_cast<int>(i));
        return nullptr;
    }

    UdpReceiver m_rtp;
    int32_t m_nextResourceId = 1;
};
