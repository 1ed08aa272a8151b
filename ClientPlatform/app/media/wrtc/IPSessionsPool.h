#pragma once
// WEQMedia::CIPSessionsPool: the process-wide table of running IP calls by
// media-session id. The adaptor adds and removes calls; the engine's
// external-encryption hooks find the call of a channel through it for every
// packet (CallLookup).
//
// Threads and locks: a reader-writer lock over the table (packet threads
// read, the adaptor's thread writes); not recursive. The process-wide
// holder has a mutex of its own, so that two threads asking for the pool at
// once get the same one.
#include "media/srtp/WRTCEncryptor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>

namespace WEQMedia {

class CIPCall;

class CIPSessionsPool {
public:
    // The pool, created on first use after the start or after Drop. Throws
    // audio_error when it cannot be created.
    static std::shared_ptr<CIPSessionsPool> Instance();
    // Lets go of the process-wide holder (the adaptor's destruction): the
    // pool and its calls end once nobody else holds them.
    static void Drop();
    // The lookup the calls' encryption hooks use: the contexts of the call
    // on a channel in the current pool, null when there is none (nothing is
    // logged; the hooks write their own line).
    static ISRTPCallLookup& CallLookup();

    CIPSessionsPool();
    ~CIPSessionsPool();
    CIPSessionsPool(const CIPSessionsPool&) = delete;
    CIPSessionsPool& operator=(const CIPSessionsPool&) = delete;

    // Stores the call under its session id, replacing one stored there.
    void Add(const std::shared_ptr<CIPCall>& call);
    // Throws clientplatform_error 23 for an unknown id.
    std::shared_ptr<CIPCall> Get(int32_t sessionId);
    // The call, or null for an unknown id (nothing is logged).
    std::shared_ptr<CIPCall> Find(int32_t sessionId);
    // The call of the lowest session id on the channel; throws
    // clientplatform_error 23 when none is.
    std::shared_ptr<CIPCall> GetByChannelID(int32_t channel);
    int GetCount();
    // Takes the call out; it ends when its holders (the caller among them)
    // let go. An unknown id is no error: null.
    std::shared_ptr<CIPCall> Remove(int32_t sessionId);
    // Runs visit on every call in session-id order under the read lock
    // (visit must not change the pool).
    void ForEachCall(const std::function<void(CIPCall&)>& visit);

    // The SRTP contexts of the call GetByChannelID finds, or null.
    std::shared_ptr<SRTPCallContexts> FindContexts(int32_t channel);

private:
    std::shared_ptr<CIPCall> FindByChannel(int32_t channel);

    std::map<int32_t, std::shared_ptr<CIPCall>> m_calls;
    std::shared_mutex m_lock;
};

} // namespace WEQMedia
