#include "message/SignalSessionEvent.h"

namespace Msg {

CSignalSessionEvent::CSignalSessionEvent()
    : CSignalEventClass(eMSG_SIGNAL_SESSION_EVENT, L"SignalSessionEvent")
{
}

void CSignalSessionEvent::AddConnection(const Utils::CBaseMediaConnection& connection)
{
    m_connections.list.Add(connection.Clone());
}

void CSignalSessionEvent::CopyConnections(const ConnectionList& connections)
{
    m_connections.CopyFrom(connections);
}

void CSignalSessionEvent::RemoveAllConnections()
{
    m_connections.Clear();
}

Utils::CBaseMediaConnection* CSignalSessionEvent::GetAudioConnection() const
{
    return FindConnection(Utils::MEDIA_CONNECTION_AUDIO);
}

Utils::CBaseMediaConnection* CSignalSessionEvent::GetVideoConnection() const
{
    return FindConnection(Utils::MEDIA_CONNECTION_VIDEO);
}

Utils::CBaseMediaConnection* CSignalSessionEvent::FindConnection(int32_t mediaType) const
{
    const ConnectionList& list = m_connections.list;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        Utils::CBaseMediaConnection* connection = *list.GetAt(static_cast<int>(i));
        if (connection->GetMediaType() == mediaType)
            return connection;
    }
    return nullptr;
}

void CSignalSessionEvent::COwnedConnections::CopyFrom(const ConnectionList& connections)
{
    // The clones are made before the old connections go, so that copying a
    // list onto itself is safe.
    ConnectionList clones;
    for (unsigned i = 0; i < connections.GetCount(); ++i) {
        const Utils::CBaseMediaConnection* connection = *connections.GetAt(static_cast<int>(i));
        if (connection)
            clones.Add(connection->Clone());
    }
    Clear();
    list = clones;
}

void CSignalSessionEvent::COwnedConnections::Clear()
{
    for (unsigned i = 0; i < list.GetCount(); ++i)
        delete *list.GetAt(static_cast<int>(i));
    list.DeleteAll();
}

QELTO_SIGNAL_EVENT_CODE(CSignalSessionEvent)

} // namespace Msg
