#pragma once
// Utils::CMediaSession: a call's media, the list of its media connections
// (one per media line: audio, video, application, control) in insertion
// order, with the session's ids, bandwidth budget and the call's media flags.
// The session owns its connections.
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
    // Becomes a deep copy of the other session (connections cloned).
    void CopyFrom(const CMediaSession& other);
    // The first connection of the kind (eMEDIA_CONNECTION_TYPE); null when
    // there is none.
    CBaseMediaConnection* GetConnectionByType(int32_t mediaType) const;
    // Deletes every connection of the kind; false when there was none.
    bool RemoveConnection(int32_t mediaType);

    int32_t mediaSessionId = -1;
    int32_t callSessionId = -1;
    int32_t bandwidth = 64; // kbit/s, the whole session's budget
    bool preserved = false; // the media survives a failed re-INVITE
    bool conference = false;  // the media is a conference leg's
    bool established = false; // the media manager runs the session

private:
    CArray<CBaseMediaConnection*> m_connections;
};

} // namespace Utils
