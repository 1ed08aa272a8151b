#pragma once
// Utils::CMediaSession: a call's media, the list of its media connections
// (one per media line: audio, video, application, control) in insertion
// order, with the session's ids and bandwidth budget. The session owns its
// connections. Only the connection list is kept here so far; the call logic's
// further fields and operations come with the session manager.
#include "core/base/Array.h"
#include "media/BaseMediaConnection.h"

#include <cstdint>

namespace Utils {

class CMediaSession {
public:
    CMediaSession() = default;
    virtual ~CMediaSession();
    CMediaSession(const CMediaSession&) = delete;
    CMediaSession& operator=(const CMediaSession&) = delete;

    // Appends a clone of the connection.
    void AddConnection(const CBaseMediaConnection& connection);
    // Deletes every connection and empties the list.
    void RemoveAllConnections();

    const CArray<CBaseMediaConnection*>& GetConnections() const { return m_connections; }
    unsigned GetConnectionCount() const { return m_connections.GetCount(); }
    // The connection at the index, or null outside the list.
    CBaseMediaConnection* GetConnection(int index) const;

    int32_t mediaSessionId = -1;
    int32_t callSessionId = -1;
    int32_t bandwidth = 64; // kbit/s, the whole session's budget

private:
    CArray<CBaseMediaConnection*> m_connections;
};

} // namespace Utils
