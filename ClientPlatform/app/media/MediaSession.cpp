#include "media/MediaSession.h"

namespace Utils {

CMediaSession::~CMediaSession()
{
    RemoveAllConnections();
}

void CMediaSession::AddConnection(const CBaseMediaConnection& connection)
{
    m_connections.Add(connection.Clone());
}

void CMediaSession::RemoveAllConnections()
{
    for (unsigned i = 0; i < m_connections.GetCount(); ++i)
        delete *m_connections.GetAt(static_cast<int>(i));
    m_connections.DeleteAll();
}

void CMediaSession::CopyFrom(const CMediaSession& other)
{
    if (&other == this)
        return;
    RemoveAllConnections();
    for (unsigned i = 0; i < other.m_connections.GetCount(); ++i)
        AddConnection(**other.m_connections.GetAt(static_cast<int>(i)));
    mediaSessionId = other.mediaSessionId;
    callSessionId = other.callSessionId;
    bandwidth = other.bandwidth;
    preserved = other.preserved;
    conference = other.conference;
    established = other.established;
}

CBaseMediaConnection* CMediaSession::GetConnection(int index) const
{
    CBaseMediaConnection* const* slot = m_connections.GetAt(index);
    return slot != nullptr ? *slot : nullptr;
}

CBaseMediaConnection* CMediaSession::GetConnectionByType(int32_t mediaType) const
{
    for (unsigned i = 0; i < m_connections.GetCount(); ++i) {
        CBaseMediaConnection* connection = *m_connections.GetAt(static_cast<int>(i));
        if (connection->GetMediaType() == mediaType)
            return connection;
    }
    return nullptr;
}

bool CMediaSession::RemoveConnection(int32_t mediaType)
{
    bool removed = false;
    for (int i = static_cast<int>(m_connections.GetCount()) - 1; i >= 0; --i) {
        CBaseMediaConnection* connection = *m_connections.GetAt(i);
        if (connection->GetMediaType() != mediaType)
            continue;
        delete connection;
        m_connections.RemoveAt(i);
        removed = true;
    }
    return removed;
}

} // namespace Utils
