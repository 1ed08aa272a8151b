#pragma once
// WEQMedia::CSpareCall: the local resources of the next call, made ahead.
// As a call ends, the adaptor makes a call whose channel has its RTP and
// RTCP ports bound (most of what creating a call costs) for the local host
// and port range of that moment; the next call's creation takes it over
// with its own session while host and range still hold, so that the offer
// of an outgoing call, or the answer of an incoming one, goes out without
// waiting for the engine. A spare made for another host or range is given
// back to be let go of. At most one spare exists.
//
// Threads and locks: a mutex guards the spare; the engine work of Make runs
// outside it.
#include "core/base/StringW.h"
#include "media/MediaSession.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace WEQMedia {

class CIPCall;

class CSpareCall {
public:
    // Makes a spare for the local host the session's call would get (an
    // ended call's session) unless one is there. A failure (no free port)
    // is written and leaves none.
    void Make(const Utils::CMediaSession& session, const Utils::CStringW& localAddress, uint16_t portLow,
              uint16_t portHigh);
    // The spare taken over by the session, when it was made for the host
    // and range the session's call would get; else null, with a spare made
    // for others in `stale`.
    std::shared_ptr<CIPCall> Take(const Utils::CMediaSession& session, const Utils::CStringW& localAddress,
                                  uint16_t portLow, uint16_t portHigh, std::shared_ptr<CIPCall>& stale);
    // The spare, or null; none is left.
    std::shared_ptr<CIPCall> Release();

private:
    struct SKey {
        Utils::CStringW host;
        uint16_t portLow = 0;
        uint16_t portHigh = 0;
        bool operator==(const SKey& other) const;
    };
    static SKey KeyOf(const Utils::CMediaSession& session, const Utils::CStringW& localAddress, uint16_t portLow,
                      uint16_t portHigh);

    std::mutex m_lock;
    std::shared_ptr<CIPCall> m_call;
    SKey m_key;
};

} // namespace WEQMedia
