/*
 * Keeps one call with bound ports ready and hands it to the next session whose host and port range
 * match. Make builds the call and stores it with its key; Take empties the slot and compares that
 * key with one computed for the new session; Release empties it without comparing. The key means
 * something only while a call is stored.
 */
#include "media/wrtc/SpareCall.h"

#include "core/base/HostAddress.h"
#include "core/base/Logger.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/WRTCTrace.h"

namespace WEQMedia {

bool CSpareCall::SKey::operator==(const SKey& other) const
{
    return host == other.host && portLow == other.portLow && portHigh == other.portHigh;
}

CSpareCall::SKey CSpareCall::KeyOf(const Utils::CMediaSession& session, const Utils::CStringW& localAddress,
                                   uint16_t portLow, uint16_t portHigh)
{
    // The host the call's resources are made for: the adaptor's local
    // address, else the session's own.
    const Utils::CBaseMediaConnection* audio = session.GetAudioConnection();
    Utils::CStringW host = localAddress;
    // With neither an adaptor address nor an audio connection the host stays empty, and two such
    // keys still match when their ranges are equal.
    if (host.IsEmpty() && audio)
        host = audio->localAddress.GetHost();
    return SKey{host, portLow, portHigh};
}

void CSpareCall::Make(const Utils::CMediaSession& session, const Utils::CStringW& localAddress, uint16_t portLow,
                      uint16_t portHigh)
{
    static const char* const kMethod = "WEQMedia::CSpareCall::Make";
    {
        // This early check only saves work. The mutex is released again before the engine calls,
        // so the slot has to be checked once more before storing.
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_call)
            return;
    }
    SKey key = KeyOf(session, localAddress, portLow, portHigh);
    // A bare audio connection of the session's local host: the call that
    // takes the spare over replaces it at little cost.
    Utils::CMediaSession bare(1);
    if (const Utils::CBaseMediaConnection* audio = session.GetAudioConnection())
        bare.GetAudioConnection()->localAddress = Utils::CHostAddress(audio->localAddress.GetHost(), 0);
    std::shared_ptr<CIPCall> call;
    try {
        call = CIPCall::Create(bare);
        call->AllocateLocalResources(Utils::CHostAddress(localAddress, 0), portLow, portHigh);
    } catch (...) {
        WRTCTrace(Utils::LOG_INFO, kMethod, "No spare call: the next call allocates its own resources");
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    // Another thread may have filled the slot meanwhile; its spare stays. The losing call is
    // declared before the lock, so it is let go after the mutex is unlocked.
    if (!m_call) {
        m_call = std::move(call);
        m_key = std::move(key);
    }
}

std::shared_ptr<CIPCall> CSpareCall::Take(const Utils::CMediaSession& session, const Utils::CStringW& localAddress,
                                          uint16_t portLow, uint16_t portHigh, std::shared_ptr<CIPCall>& stale)
{
    std::shared_ptr<CIPCall> call;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_call)
            return nullptr;
        // The slot is emptied before the keys are compared, so a spare that does not fit is gone
        // from here as well and leaves through stale.
        call = std::move(m_call);
        if (!(m_key == KeyOf(session, localAddress, portLow, portHigh))) {
            stale = std::move(call);
            return nullptr;
        }
    }
    call->TakeOver(session);
    return call;
}

std::shared_ptr<CIPCall> CSpareCall::Release()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::move(m_call);
}

} // namespace WEQMedia
