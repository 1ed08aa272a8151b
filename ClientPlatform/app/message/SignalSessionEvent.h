#pragma once
// Msg::CSignalSessionEvent: the base of the session events, which report a
// call's progress with its negotiated media. The event owns clones of the
// media connections given to it: copying the event clones them again,
// destroying it deletes them, so no two events ever share a connection.
#include "core/base/Array.h"
#include "media/BaseMediaConnection.h"
#include "message/SignalBaseEvent.h"
#include "message/URLData.h"

namespace Msg {

class CSignalSessionEvent : public CSignalEventClass<CSignalSessionEvent, CSignalLineEvent> {
public:
    using ConnectionList = Utils::CArray<Utils::CBaseMediaConnection*>;

    CSignalSessionEvent();
    ~CSignalSessionEvent() override;

    // Appends a clone of the connection; the caller keeps its own.
    void AddConnection(const Utils::CBaseMediaConnection& connection);
    // Replaces the event's connections by clones of every connection of the
    // list, in order, skipping empty entries.
    void CopyConnections(const ConnectionList& connections);
    // Deletes every connection and empties the list.
    void RemoveAllConnections();

    // The first connection of the kind; null when there is none.
    Utils::CBaseMediaConnection* GetAudioConnection() const;
    Utils::CBaseMediaConnection* GetVideoConnection() const;
    const ConnectionList& GetConnections() const { return m_connections.list; }

    int32_t sessionMaxBitRate = -1;  // the far end's session bandwidth; -1 unknown
    Utils::CArray<CURLData> contacts;  // the far end's Contact addresses
    Utils::CArray<CURLData> pais;      // the asserted identities
    Utils::CStringW historyInfo;
    Utils::CStringW conferenceUri;
    // The call server's own (ZTL-2) conference: a focus's conference URI
    // without a CCMP token.
    Utils::CStringW ztlIIConferenceUri;
    Utils::CStringW focusContact;  // a conference focus: url;parameters
    bool conferenceAllowed = false;
    bool keepMpro = true;

private:
    // The owned connections: a copy of this list holds clones, and the list
    // deletes its connections when it goes.
    class COwnedConnections {
    public:
        COwnedConnections() = default;
        COwnedConnections(const COwnedConnections& other) { CopyFrom(other.list); }
        COwnedConnections& operator=(const COwnedConnections& other)
        {
            CopyFrom(other.list);
            return *this;
        }
        ~COwnedConnections() { Clear(); }

        void CopyFrom(const ConnectionList& connections);
        void Clear();

        ConnectionList list;
    };

    Utils::CBaseMediaConnection* FindConnection(int32_t mediaType) const;

    COwnedConnections m_connections;
};

// The class's Clone and destructor are compiled once, in SignalSessionEvent.cpp.
QELTO_EXTERN_SIGNAL_EVENT_CODE(CSignalSessionEvent)

} // namespace Msg
