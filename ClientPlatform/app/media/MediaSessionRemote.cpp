// The session's intake of the far end's media, its bandwidth split and its
// log.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "media/MediaSession.h"

#include <algorithm>

namespace Utils {

// Overwrites the local connection with the far end's data. Of the remote's capability sets only
// the transmit set is read, and it lands in both txCapabilities and farEndCapabilities;
// rxCapabilities and localAddress keep their values.
void CMediaSession::TakeRemote(CBaseMediaConnection& own, const CBaseMediaConnection& remote)
{
    own.txCapabilities = remote.txCapabilities;
    own.farEndCapabilities = remote.txCapabilities;
    own.remoteAddress = remote.remoteAddress;
    own.protocol = remote.protocol;
}

// Matches each received entry to this session's connection of the same kind and returns the kinds
// handled, combined as bits. A kind missing from the result was absent, unknown or had no local
// connection to take it.
int32_t CMediaSession::SetReceivedMediaInformation(const CArray<CBaseMediaConnection*>& received)
{
    CLogger* log = CLogger::GetInstance();
    log->LogDebug(LOG_CAT_MEDIA, L"CALL[%d]: CMediaSession::SetReceivedMediaInformation()\n", mediaSessionId);
    int32_t processed = 0;
    for (unsigned i = 0; i < received.GetCount(); ++i) {
        const CBaseMediaConnection* remote = *received.GetAt(static_cast<int>(i));
        if (!remote)
            continue;
        const int32_t kind = remote->GetMediaType();
        CBaseMediaConnection* own = nullptr;
        if (kind == MEDIA_CONNECTION_AUDIO) {
            own = GetAudioConnection();
            // Audio is the one kind created on demand from the remote entry. The second lookup is
            // needed because own is still null after AddConnection.
            if (!own) {
                AddConnection(*remote);
                own = GetAudioConnection();
            } else {
                TakeRemote(*own, *remote);
            }
            own->Log();
        } else if (kind == MEDIA_CONNECTION_VIDEO) {
            own = GetVideoConnection();
            if (!own) {
                log->LogError(LOG_CAT_MEDIA,
                              L"\nCALL[%d]: CMediaSession::SetReceivedMediaInformation(): Processing Remote Video "
                              L"Capabilities, when local VideoConnection has not been initialized\n",
                              mediaSessionId);
                // Skips the OR at the end of the loop, so the caller sees no video bit for this
                // entry.
                continue;
            }
            TakeRemote(*own, *remote);
            own->Log();
        } else if (kind == MEDIA_CONNECTION_APPLICATION || kind == MEDIA_CONNECTION_CONTROL) {
            // A far-end line this session has no connection for is left out.
            own = GetConnection(kind, kind == MEDIA_CONNECTION_APPLICATION ? remote->protocol : 0);
            if (!own)
                continue;
            TakeRemote(*own, *remote);
        } else {
            continue;
        }
        processed |= kind;
    }
    return processed;
}

// Serves audio first and gives video what is left, up to its own maximum. With both connections
// present, a total of 512 with maxima 64 and 384 gives audio 64 and video min(448, 384) = 384.
// Three negative arguments become 64, 64 and 0, so audio gets 64 and video 0.
void CMediaSession::SetBandwidth(int32_t total, int32_t audioMaximum, int32_t videoMaximum)
{
    if (total < 0)
        total = 64;
    if (audioMaximum < 0)
        audioMaximum = 64;
    if (videoMaximum < 0)
        videoMaximum = 0;
    bandwidth = total;
    // Stays 0 without an audio connection, which leaves the whole total available to video.
    int32_t audioShare = 0;
    if (CBaseMediaConnection* audio = GetAudioConnection()) {
        audio->bandwidth = std::min(total, audioMaximum);
        audioShare = audio->bandwidth;
    }
    if (CBaseMediaConnection* video = GetVideoConnection())
        video->bandwidth = total > audioShare ? std::min(total - audioShare, videoMaximum) : 0;
}

void CMediaSession::Log() const
{
    CLogger::GetInstance()->LogDebug(LOG_CAT_MEDIA,
                                     L"CMediaSession: Media Session ID= %d, Call Session ID= %d, Priority= %ls.\n",
                                     mediaSessionId, callSessionId, priority ? L"true" : L"false");
    // Application and control connections are not logged here.
    if (const CBaseMediaConnection* audio = GetAudioConnection())
        audio->Log();
    if (const CBaseMediaConnection* video = GetVideoConnection())
        video->Log();
}

} // namespace Utils
