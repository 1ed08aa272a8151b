// The capability events of calls: which clients want the media of calls
// reported, and the event that reports a session's receive, transmit and
// far-end media to them.
#include "manager/media/MediaManager.h"

#include "manager/message/CoreMsgManager.h"
#include "media/MediaConversion.h"
#include "media/MediaSession.h"
#include "message/MediaSessionMessages.h"

namespace Media {

namespace {

// The three media records of a connection: what it receives, what it sends
// and what the far end offered.
void AddMediaInformation(Msg::CSignalCapabilitiesEvent& event, const Utils::CBaseMediaConnection& connection,
                         etMEDIA_TYPE mediaType)
{
    CMediaInformation information;
    Msg::CMediaConversion::FillMediaInformation(information, connection, mediaType,
                                                Msg::CMediaConversion::RX_CAPABILITIES);
    event.rx.Add(information);
    // Starts the next record from a fresh object, so that nothing filled in for one direction can
    // remain in the record of the next.
    information = CMediaInformation();
    Msg::CMediaConversion::FillMediaInformation(information, connection, mediaType,
                                                Msg::CMediaConversion::TX_CAPABILITIES);
    event.tx.Add(information);
    information = CMediaInformation();
    Msg::CMediaConversion::FillMediaInformation(information, connection, mediaType,
                                                Msg::CMediaConversion::FAR_END_CAPABILITIES);
    event.farEnd.Add(information);
}

} // namespace

// Keeps one subscription per client: a new one replaces the old wishes instead of adding to them.
// With both flags false the entry stays in the list but matches no event.
void CMediaManager::AddSignalingCapsSubscription(int32_t clientId, bool audio, bool video)
{
    ZH_LOCK_SCOPE(m_lock);
    // Runs from the end, since RemoveAt moves the later entries down. Removing index 2 leaves
    // indexes 1 and 0, which are still to be visited, where they were.
    for (int i = static_cast<int>(m_signalingCapsSubscriptions.GetCount()) - 1; i >= 0; --i)
        if (m_signalingCapsSubscriptions.GetAt(i)->clientId == clientId)
            m_signalingCapsSubscriptions.RemoveAt(i);
    CSignalingCapsSubscription subscription;
    subscription.clientId = clientId;
    subscription.video = video;
    subscription.audio = audio;
    m_signalingCapsSubscriptions.Add(subscription);
}

// Builds the event once and sends it to each subscriber whose wishes meet the mask. Without a
// session or subscribers nothing is built.
void CMediaManager::SendSignalCapabilitiesEvent(Utils::CMediaSession* session, int32_t mask)
{
    if (!session || m_signalingCapsSubscriptions.GetCount() == 0)
        return;
    const bool audioSelected = (mask & MEDIA_FLAG_AUDIO) != 0;
    const bool videoSelected = (mask & MEDIA_FLAG_VIDEO) != 0;
    // The wishes of the subscribers are joined first, so that the records of a medium nobody wants
    // are not worked out.
    bool audioWanted = false;
    bool videoWanted = false;
    for (unsigned i = 0; i < m_signalingCapsSubscriptions.GetCount(); ++i) {
        const CSignalingCapsSubscription& subscription = *m_signalingCapsSubscriptions.GetAt(static_cast<int>(i));
        audioWanted = audioWanted || subscription.audio;
        videoWanted = videoWanted || subscription.video;
    }

    Msg::CSignalCapabilitiesEvent event;
    // A medium without a connection adds no records, but the event still goes out to its
    // subscribers.
    if (const Utils::CBaseMediaConnection* audio = session->GetAudioConnection())
        if (audioWanted && audioSelected)
            AddMediaInformation(event, *audio, MEDIA_TYPE_AUDIO);
    if (const Utils::CBaseMediaConnection* video = session->GetVideoConnection())
        if (videoWanted && videoSelected)
            AddMediaInformation(event, *video, MEDIA_TYPE_VIDEO);

    for (unsigned i = 0; i < m_signalingCapsSubscriptions.GetCount(); ++i) {
        const CSignalingCapsSubscription& subscription = *m_signalingCapsSubscriptions.GetAt(static_cast<int>(i));
        // The test decides who gets the event, not what is in it: a client that wants audio alone
        // also receives the video records if another client wants them and the mask selects video.
        if ((subscription.audio && audioSelected) || (subscription.video && videoSelected)) {
            // The one event object is addressed anew before each send; its records stay the same.
            event.clientId = static_cast<unsigned>(subscription.clientId);
            GetMessageManager()->SendMessage(&event, 0);
        }
    }
}

} // namespace Media
