#pragma once
// Utils::CMediaSession: a call's media, the list of its media connections
// (one per media line: audio, video, application, control) in insertion
// order, with the session's ids, bandwidth budget and the call's media flags.
// The session owns its connections; copies are deep.
//
// Operations that address connections take a selector: 1 the audio
// connection, 2 the video connection, 3 every connection; any other value
// does nothing.
#include "core/base/Array.h"
#include "core/base/HostAddress.h"
#include "core/base/StringW.h"
#include "media/BaseMediaConnection.h"

#include <cstdint>
#include <mutex>

namespace Utils {

enum eMEDIA_CONNECTION_SELECTOR : int32_t {
    MEDIA_SELECT_AUDIO = 1,
    MEDIA_SELECT_VIDEO = 2,
    MEDIA_SELECT_ALL = 3,
};

class CMediaSession {
public:
    CMediaSession() = default;
    // With an audio connection (kind 1), a video connection (2) or both,
    // audio first (3), each with the protocol "RTP/AVP"; any other kind
    // makes no connection.
    explicit CMediaSession(int32_t kind);
    CMediaSession(const CMediaSession& other);
    // Replaces the connections by copies of the other's and copies the ids,
    // the bandwidth, priority, the call values, the preserved, audio-started
    // and established flags and the request URL; callFlag, callValue,
    // mediaRestart and lateCallFlag keep this session's values.
    CMediaSession& operator=(const CMediaSession& other);
    virtual ~CMediaSession();

    // Writes the ids and the audio and video connections to the log at
    // debug level.
    virtual void Log() const;

    // --- the connection list ---
    // The index of the first connection of the kind (eMEDIA_CONNECTION_TYPE)
    // and, when the protocol given is not 0, of that protocol; -1 when none.
    int FindConnectionIndex(int32_t mediaType, int32_t protocol) const;
    // That connection, or null. The pointer is valid until the list changes.
    CBaseMediaConnection* GetConnection(int32_t mediaType, int32_t protocol) const;
    CBaseMediaConnection* GetAudioConnection() const { return GetConnection(MEDIA_CONNECTION_AUDIO, 0); }
    CBaseMediaConnection* GetVideoConnection() const { return GetConnection(MEDIA_CONNECTION_VIDEO, 0); }
    // The connection at the index, or null outside the list.
    CBaseMediaConnection* GetConnectionAt(int index) const;
    unsigned GetConnectionCount() const;
    // The list itself, for readers that walk it while nothing changes it.
    const CArray<CBaseMediaConnection*>& GetConnections() const { return m_connections; }
    // Appends a clone of the connection.
    void AddConnection(const CBaseMediaConnection& connection);
    // Deletes the first connection of the kind; false when there is none.
    bool RemoveConnection(int32_t mediaType);
    // Deletes the video connection, if any, and appends a clone of the
    // given one.
    void ReplaceVideoConnection(const CBaseMediaConnection& connection);
    // Deletes every connection and empties the list.
    void RemoveAllConnections();

    // --- operations on the selected connections ---
    // Empties the transmit, receive and far-end sets.
    void ClearCapabilities(int32_t selector);
    // The connection operations of the same names; a missing audio or video
    // connection is logged.
    void EnableSRTP(bool enable, int32_t selector);
    void SetStartInSRTP(int32_t selector);
    void SetStartInRTP(int32_t selector);
    void ClearStartInMedia(int32_t selector);
    // The local (true) or remote address.
    void SetAddress(const CHostAddress& address, bool local, int32_t selector);

    // Takes in the far end's connections: their transmit sets (as this
    // session's transmit and far-end sets), remote addresses and protocols.
    // The bits of the media types taken in.
    int32_t SetReceivedMediaInformation(const CArray<CBaseMediaConnection*>& received);
    // Splits the budget: the audio connection gets min(total, audio
    // maximum), the video connection what is left, at most the video
    // maximum. Negative values mean 64, 64 and 0.
    void SetBandwidth(int32_t total, int32_t audioMaximum, int32_t videoMaximum);

    int32_t mediaSessionId = -1;  // "CALL[%d]" in the log; sessionId in media messages
    int32_t callSessionId = -1;   // connectionId in media messages
    int32_t remoteSessionId = -1; // a remote media engine's session id; -1 none
    int32_t bandwidth = 64;       // kbit/s, the whole session's budget
    int32_t callValues[2] = {-1, -1};
    bool priority = false;
    bool preserved = false; // the media survives a failed re-INVITE
    bool callFlag = false;
    bool audioStarted = false; // the audio manager runs the session's audio
    int32_t callValue = -1;
    bool mediaRestart = false; // the next update restarts the media
    bool established = false;  // the media manager runs the session
    bool conference = false;   // the call is a conference leg
    int32_t localConference = -1; // the station's own conference mixing the call's audio; -1 none
    CStringW requestUrl;       // the call's request URL, for the media adaptor

private:
    // The connection a selector of 1 or 2 names; null (logged with the
    // operation's name and what it could not do, when given) when it is
    // missing.
    CBaseMediaConnection* Selected(int32_t selector, const wchar_t* operation, const wchar_t* failure) const;
    // Applies the operation to the selected connections.
    template <class Apply>
    void ForSelected(int32_t selector, const wchar_t* operation, const wchar_t* failure, Apply apply);
    // Copies the far end's sets, remote address and protocol into `own`.
    static void TakeRemote(CBaseMediaConnection& own, const CBaseMediaConnection& remote);
    int FindIndexLocked(int32_t mediaType, int32_t protocol) const;
    void DeleteAtLocked(int index);

    CArray<CBaseMediaConnection*> m_connections;
    mutable std::mutex m_lock; // guards m_connections
};

} // namespace Utils
