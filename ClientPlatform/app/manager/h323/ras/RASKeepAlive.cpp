// Keep-alive: the KeepAlive Timer that sends the keep-alive RRQs of the
// gatekeeper's time to live, and the keep-alive RCF that renews it; with
// server-opened signalling also the short keep-alive RCF, the keep-alive
// RRJ and the timed-out and exhausted keep-alive RRQs.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASKeepAliveDelay.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/ras/RASTransactions.h"

#include <vector>

namespace H323 {

namespace {

constexpr int kKeepAliveCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kKeepAliveEvents = Utils::LOG_CAT_H323EVENTS;
constexpr int kDefaultKeepAliveMargin = 10;
constexpr uint32_t kRRQKind = 4;

Utils::CLogger* KeepAliveLog()
{
    return Utils::Log();
}

} // namespace

void CRASControl::startKeepAliveTimer()
{
    KeepAliveLog()->LogInfo(kKeepAliveCategory, "RAS : startKeepAliveTimer. New keep-alive TTL value= %d sec.\n",
                            int(m_keepAliveTTL));
    if (m_keepAliveTTL == 0)
        return;
    stopKeepAliveTimer();
    if (m_ttsInUse && m_keepAliveAttempts >= kKeepAliveAttempts)
        m_keepAliveAttempts = 0;
    const int margin = m_config != nullptr ? m_config->keepAliveMargin : kDefaultKeepAliveMargin;
    const int delay = ras::KeepAliveDelaySeconds(m_keepAliveTTL, m_ttsInUse, m_keepAliveAttempts, margin);
    if (!m_ttsInUse)
        KeepAliveLog()->LogInfo(kKeepAliveCategory,
                                "RAS : Keepalive TTL timer started. A keepalive message will be sent in %d seconds.\n",
                                delay);
    CH323Timer::Instance().startTimer(kKeepAliveTimer, &m_keepAliveTimer, nullptr, delay, ras::RASTimerCallback);
}

bool CRASControl::restartKeepAliveTimer()
{
    if (m_keepAliveAttempts >= kKeepAliveAttempts)
        return false;
    startKeepAliveTimer();
    return true;
}

void CRASControl::stopKeepAliveSlot(SH323TimerSlot*& slot, const char* kind)
{
    if (slot == nullptr) {
        KeepAliveLog()->LogDebug(kKeepAliveCategory, "RAS : The RAS %skeepalive timer is not running.\n", kind);
        return;
    }
    KeepAliveLog()->LogInfo(kKeepAliveCategory, "RAS : Stopping the RAS %skeepalive timer.\n", kind);
    CH323Timer::Instance().cancelTimer(slot);
    slot = nullptr;
}

void CRASControl::stopKeepAliveTimer()
{
    stopKeepAliveSlot(m_keepAliveTimer, "");
}

void CRASControl::expiredKeepAliveTimer()
{
    KeepAliveLog()->LogInfo(kKeepAliveCategory, "RAS : expiredKeepAliveTimer(). State= %s.\n", getStateName());
    stopKeepAliveTimer();
    if (m_keepAliveTTL == 0 || getState() != eRASCS_REGISTERED)
        return;
    ras::PreparedValues().timeToLive = m_keepAliveTTL;
    if (!sendRRQ(true))
        KeepAliveLog()->LogError(kKeepAliveCategory, "ERROR: RAS :expiredKeepAliveTimer: Long KA-RRQ send failed.\n");
    ++m_keepAliveAttempts;
    // Without server-opened signalling the keep-alive RCF arms the next one.
    if (m_ttsInUse)
        startKeepAliveTimer();
}

void CRASControl::renewTimeToLive(const asn1per::Value& rcf)
{
    if (!rcf.Has("timeToLive"))
        return;
    m_keepAliveTTL = uint32_t(rcf.At("timeToLive").number);
    ras::PreparedValues().timeToLive = m_keepAliveTTL;
    restartKeepAliveOfTTL();
}

void CRASControl::processKeepAliveRCF(const asn1per::Value& rcf, const CGKAddress& source)
{
    KeepAliveLog()->LogInfo(kKeepAliveEvents, L"H.323 KA-RCF message received from %s\n",
                            m_currentGatekeeper.addressText.GetString());
    KeepAliveLog()->LogDebug(kKeepAliveCategory, "KA-RCF recieved\n");
    m_kaRrqSent = false;
    if (getState() == STATE_ARE_UTHERE) {
        processAreYouThereRCF(rcf);
        return;
    }
    if (m_ttsInUse && m_shortKeepAliveActive) {
        const bool moduleMatch = namesRegisteredServer(rcf);
        KeepAliveLog()->LogInfo(kKeepAliveCategory, "RAS : Short KA-RCF received\n");
        if (moduleMatch) {
            KeepAliveLog()->LogInfo(kKeepAliveCategory, "RAS : Starting short KA timer for %d secs\n",
                                    int(m_shortKeepAlivePeriod));
            startShortKeepAliveTimer();
            m_shortKeepAliveActive = true;
        } else {
            sendURQ(false);
        }
        m_observer->RASKeepAliveDone(moduleMatch, m_linkRecovery, false, source);
        return;
    }
    KeepAliveLog()->LogInfo(kKeepAliveCategory, "RAS : Long KA-RCF received\n");
    renewTimeToLive(rcf);
    if (!hasServerConnection() && m_linkRecovery) {
        KeepAliveLog()->LogInfo(kKeepAliveCategory,
                                "RAS :processRCF: Unexpected RCF received while in '%s' state. : eRASCS_TCP_WAIT\n",
                                getStateName());
        setState(eRASCS_TCP_WAIT);
    }
}

bool CRASControl::keepAliveRRQResend()
{
    // An outstanding ARQ or keep-alive RRQ waits for the server's
    // connection: the station control decides whether to send again.
    return m_kaRrqSent && m_observer->RASKeepaliveFailed(38, true);
}

void CRASControl::keepAliveRRQExhausted()
{
    const int state = getState();
    if (state == eRASCS_UREG_DONE)
        return;
    if (!m_ttsInUse) {
        startKeepAliveTimer();
        return;
    }
    if (hasServerConnection() || !isRegistered())
        return;
    // TCP wait first: the station control may start a new registration
    // from its report, which needs the state it leaves behind.
    setState(eRASCS_TCP_WAIT);
    m_observer->RASKeepaliveFailed(37, true);
}

void CRASControl::processKeepAliveRRJ(int code, bool moduleMatch)
{
    KeepAliveLog()->LogInfo(kKeepAliveCategory, "KA RRJ: reject reason = %d\n", code);
    if (code == 22)
        return;
    if (code == 16) {
        registrationFailed(16, false);
        return;
    }
    if (getState() == STATE_ARE_UTHERE) {
        // Neither connection is kept: the station starts again.
        dropSignalingConnection();
        closeNewConnection();
        m_observer->RASKeepaliveFailed(16, moduleMatch);
        return;
    }
    m_observer->RASKeepaliveFailed(code, moduleMatch);
}

void CRASControl::cancelKeepAliveRequests()
{
    std::vector<uint16_t> outstanding;
    for (const auto& request : m_requests)
        if (request.second->Kind() == kRRQKind)
            outstanding.push_back(request.second->SequenceNumber());
    for (uint16_t sequenceNumber : outstanding) {
        QxH225RASResult result{};
        if (QxFailed(QxH225RASUserRequest(&m_rasContext, QX_RAS_CANCEL, sequenceNumber, nullptr, nullptr, 0, &result)))
            continue;
        KeepAliveLog()->LogDebug(kKeepAliveCategory, "RAS : Cancelled the RRQ with sequence number %d.\n",
                                 int(sequenceNumber));
        if (result.flags & QX_RAS_TRANSACTION_RELEASED)
            releaseRequest(result.message);
    }
}

bool CRASControl::namesRegisteredServer(const asn1per::Value& answer) const
{
    if (!answer.Has("gatekeeperIdentifier"))
        return false;
    const std::u32string& units = answer.At("gatekeeperIdentifier").text;
    return CGKID(std::vector<uint16_t>(units.begin(), units.end())) == m_gatekeeperId;
}

bool CRASControl::hasServerConnection() const
{
    return m_signalingConnection != nullptr || m_newConnection != nullptr;
}

} // namespace H323
