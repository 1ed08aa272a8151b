#pragma once
// The raw SIP message trace of one signal interface: received text is split
// into messages, incomplete pieces are kept per peer until the rest
// arrives, and each complete message is written to the trace file as one
// entry with its secrets masked:
//   "RECEIVED from %ls Length= %d\n{\n%s}\n\n"
//   "SENT to %ls Length= %d\n{\n%s}\n\n"
// with the peer as "host:port" and Length the message's byte count before
// masking. Nothing is done while the trace is off or the logger's level is
// below 7 (debug).
//
// Pending text is bounded: a peer's pending text longer than
// kMaxPendingBytes is written as it is and dropped, and when kMaxPendingPeers
// entries are pending the oldest is written and dropped to make room.
//
// The signal interface owns one instance and forwards its raw-message
// callbacks to it; every call holds the trace lock (CSipTraceFile), so calls
// from any thread are safe.
#include "core/base/StringA.h"
#include "core/base/StringW.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class CSipTraceFragments {
public:
    CSipTraceFragments() = default;
    ~CSipTraceFragments();
    CSipTraceFragments(const CSipTraceFragments&) = delete;
    CSipTraceFragments& operator=(const CSipTraceFragments&) = delete;

    // Received bytes from the peer: the text ends at its terminating zero;
    // the byte count is not used.
    void OnRawSipMessageReceived(const char* text, int32_t length, const char* peerHost, uint16_t peerPort);
    // One sent message: exactly `length` bytes, written as one entry.
    void OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort);

    // Number of peers with pending text (takes the trace lock).
    size_t GetPendingCount() const;

    static constexpr size_t kMaxPendingBytes = 64 * 1024;
    static constexpr size_t kMaxPendingPeers = 64;

private:
    struct SPending {
        Utils::CStringW peer; // host and port as Utils::CHostAddress writes them
        Utils::CStringA text; // received bytes not yet written
    };

    // The first entry of the peer; null when it has none.
    SPending* FindPending(const Utils::CStringW& peer);
    // Keeps an incomplete piece for the peer, within the bounds above.
    void AddPending(const Utils::CStringW& peer, const Utils::CStringA& text);
    void RemovePending(const SPending* entry);

    // Oldest first.
    std::deque<SPending> m_pending;
};
