// The session's construction, copies and connection list.
#include "media/MediaSession.h"

namespace Utils {

CMediaSession::CMediaSession(int32_t kind)
{
    if (kind != MEDIA_SELECT_AUDIO && kind != MEDIA_SELECT_VIDEO && kind != MEDIA_SELECT_ALL)
        return;
    if (kind != MEDIA_SELECT_VIDEO) {
        CAudioConnection audio;
        // Set on the local object before AddConnection, which stores a clone; later changes to the
        // local would not reach the session.
        audio.protocol = MEDIA_PROTOCOL_RTP;
        AddConnection(audio);
    }
    if (kind != MEDIA_SELECT_AUDIO)
        AddConnection(CVideoConnection());
}

// The new object starts from the member defaults, so fields that the assignment leaves out, such
// as callFlag, hold their defaults in the copy.
CMediaSession::CMediaSession(const CMediaSession& other)
{
    *this = other;
}

CMediaSession& CMediaSession::operator=(const CMediaSession& other)
{
    // Without this test a self-assignment would delete the very connections it is about to clone.
    if (this == &other)
        return *this;
    // Takes m_lock itself, and std::mutex is not recursive, so this has to run before the lock
    // below.
    RemoveAllConnections();
    {
        // Acquires both mutexes without deadlock, even when two threads assign a pair of sessions
        // to each other. The lock covers the lists only; the plain fields are copied after it is
        // released.
        std::scoped_lock both(m_lock, other.m_lock);
        for (unsigned i = 0; i < other.m_connections.GetCount(); ++i)
            m_connections.Add((*other.m_connections.GetAt(static_cast<int>(i)))->Clone());
    }
    mediaSessionId = other.mediaSessionId;
    remoteSessionId = other.remoteSessionId;
    callSessionId = other.callSessionId;
    bandwidth = other.bandwidth;
    callValues[0] = other.callValues[0];
    callValues[1] = other.callValues[1];
    priority = other.priority;
    preserved = other.preserved;
    audioStarted = other.audioStarted;
    established = other.established;
    localConference = other.localConference;
    requestUrl = other.requestUrl;
    return *this;
}

CMediaSession::~CMediaSession()
{
    RemoveAllConnections();
}

// The caller must hold m_lock. Protocol 0 matches any protocol: in a list of audio then video, a
// search for video with 0 gives index 1.
int CMediaSession::FindIndexLocked(int32_t mediaType, int32_t protocol) const
{
    for (unsigned i = 0; i < m_connections.GetCount(); ++i) {
        const CBaseMediaConnection* connection = *m_connections.GetAt(static_cast<int>(i));
        if (connection->GetMediaType() == mediaType && (protocol == 0 || connection->protocol == protocol))
            return static_cast<int>(i);
    }
    return -1;
}

// The caller must hold m_lock and pass an index inside the list. The object is freed first, while
// its slot still holds the pointer.
void CMediaSession::DeleteAtLocked(int index)
{
    delete *m_connections.GetAt(index);
    m_connections.RemoveAt(index);
}

int CMediaSession::FindConnectionIndex(int32_t mediaType, int32_t protocol) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return FindIndexLocked(mediaType, protocol);
}

CBaseMediaConnection* CMediaSession::GetConnection(int32_t mediaType, int32_t protocol) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // A failed search passes -1 on to GetAt, and the check below turns a null slot into a null
    // result.
    CBaseMediaConnection* const* slot = m_connections.GetAt(FindIndexLocked(mediaType, protocol));
    return slot ? *slot : nullptr;
}

CBaseMediaConnection* CMediaSession::GetConnectionAt(int index) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    CBaseMediaConnection* const* slot = m_connections.GetAt(index);
    return slot ? *slot : nullptr;
}

unsigned CMediaSession::GetConnectionCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_connections.GetCount();
}

void CMediaSession::AddConnection(const CBaseMediaConnection& connection)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_connections.Add(connection.Clone());
}

bool CMediaSession::RemoveConnection(int32_t mediaType)
{
    std::lock_guard<std::mutex> hold(m_lock);
    int index = FindIndexLocked(mediaType, 0);
    if (index < 0)
        return false;
    DeleteAtLocked(index);
    return true;
}

void CMediaSession::ReplaceVideoConnection(const CBaseMediaConnection& connection)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Removal and addition share one lock, so readers that take the lock never see the gap between
    // them. The new connection goes to the end: video, audio becomes audio, video.
    int index = FindIndexLocked(MEDIA_CONNECTION_VIDEO, 0);
    if (index >= 0)
        DeleteAtLocked(index);
    m_connections.Add(connection.Clone());
}

void CMediaSession::RemoveAllConnections()
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (unsigned i = 0; i < m_connections.GetCount(); ++i)
        delete *m_connections.GetAt(static_cast<int>(i));
    // The slots now hold dangling pointers; left in the list, they would be deleted again by the
    // next call, at the latest from the destructor.
    m_connections.DeleteAll();
}

} // namespace Utils
