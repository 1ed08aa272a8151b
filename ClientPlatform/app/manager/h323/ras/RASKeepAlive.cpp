// Keep-alive: the KeepAlive Timer that sends the keep-alive RRQs of the
// gatekeeper's time to live, and the keep-alive RCF that renews it.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/ras/RASKeepAliveDelay.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/ras/RASTransactions.h"

namespace H323 {

namespace {

constexpr int kKeepAliveCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kKeepAliveEvents = Utils::LOG_CAT_H323EVENTS;
constexpr int kDefaultKeepAliveMargin = 10;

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

void CRASControl::stopKeepAliveTimer()
{
    if (m_keepAliveTimer == nullptr) {
        KeepAliveLog()->LogDebug(kKeepAliveCategory, "RAS : The RAS keepalive timer is not running.\n");
        return;
    }
    KeepAliveLog()->LogInfo(kKeepAliveCategory, "RAS : Stopping the RAS keepalive timer.\n");
    CH323Timer::Instance().cancelTimer(m_keepAliveTimer);
    m_keepAliveTimer = nullptr;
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

void CRASControl::processKeepAliveRCF(const asn1per::Value& rcf)
{
    KeepAliveLog()->LogInfo(kKeepAliveEvents, L"H.323 KA-RCF message received from %s\n",
                            m_currentGatekeeper.addressText.GetString());
    KeepAliveLog()->LogDebug(kKeepAliveCategory, "KA-RCF recieved\n");
    if (getState() == STATE_ARE_UTHERE) {
        processAreYouThereRCF(rcf);
        return;
    }
    KeepAliveLog()->LogInfo(kKeepAliveCategory, "RAS : Long KA-RCF received\n");
    if (rcf.Has("timeToLive")) {
        m_keepAliveTTL = uint32_t(rcf.At("timeToLive").number);
        ras::PreparedValues().timeToLive = m_keepAliveTTL;
        m_keepAliveAttempts = 0;
        startKeepAliveTimer();
    }
}

} // namespace H323
