// The Short KeepAlive Timer of server-opened signalling: a keep-alive RRQ
// of the short period while the station waits for the server's
// connection, or the ARQ while the ARQ condition holds.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/ras/RASTransactions.h"

namespace H323 {

namespace {

constexpr int kShortKeepAliveCategory = Utils::LOG_CAT_SIGNAL;
// Applies as a test, not as a clamp: periods of 1 to 4 s become 10 s, while 5 s and more stay as
// given. A period of 3 thus runs for 10 s, 5 for 5 s and 20 for 20 s.
constexpr int kShortKeepAliveFloor = 5;
constexpr int kShortKeepAliveLowPeriod = 10;

Utils::CLogger* ShortKeepAliveLog()
{
    return Utils::Log();
}

} // namespace

void CRASControl::startShortKeepAliveTimer()
{
    ShortKeepAliveLog()->LogInfo(kShortKeepAliveCategory,
                                 "RAS : startShortKeepAliveTimer.keep-alive TTL value= %d sec.\n",
                                 int(m_shortKeepAlivePeriod));
    // Zero stands for no short keep-alive; processGCFFeatures sets it back to zero for each GCF
    // before it looks for an offer.
    if (m_shortKeepAlivePeriod == 0)
        return;
    stopShortKeepAliveTimer();
    const int seconds =
        m_shortKeepAlivePeriod < kShortKeepAliveFloor ? kShortKeepAliveLowPeriod : int(m_shortKeepAlivePeriod);
    CH323Timer::Instance().startTimer(kShortKeepAliveTimer, &m_shortKeepAliveTimer, nullptr, seconds,
                                      ras::RASTimerCallback);
}

void CRASControl::stopShortKeepAliveTimer()
{
    stopKeepAliveSlot(m_shortKeepAliveTimer, "Short ");
}

// One expiry leads to one send at most, an ARQ or a keep-alive RRQ. The timer is not started again
// here, and a failed send is only logged.
void CRASControl::expiredShortKeepAliveTimer()
{
    ShortKeepAliveLog()->LogInfo(kShortKeepAliveCategory, "RAS : expiredShortKeepAliveTimer(). State= %s.\n",
                                 getStateName());
    stopShortKeepAliveTimer();
    if (m_shortKeepAlivePeriod == 0)
        return;
    const int state = getState();
    // This branch comes first and returns, so a registered station with the ARQ condition set
    // sends the ARQ and no RRQ.
    if (m_arqCondition || state == eRASCS_ACF_DONE) {
        // The state changes before the send, so sendARQ already runs in the TCP wait state.
        setState(eRASCS_TCP_WAIT);
        if (!sendARQ(m_admissionAddresses[0], m_admissionAddresses[1], m_admissionAddresses[2]))
            ShortKeepAliveLog()->LogError(kShortKeepAliveCategory,
                                          "expiredShortKeepAliveTimer: sendARQ to %x,%x,%x failed\n",
                                          unsigned(m_admissionAddresses[0]), unsigned(m_admissionAddresses[1]),
                                          unsigned(m_admissionAddresses[2]));
        return;
    }
    if (isRegistered() && m_shortKeepAliveActive) {
        // Must be written before sendRRQ: the prepared values are shared, and RRQTimeoutSeconds
        // also reads this one when it picks the wait for the answer.
        ras::PreparedValues().timeToLive = m_shortKeepAlivePeriod;
        if (!sendRRQ(true))
            ShortKeepAliveLog()->LogError(kShortKeepAliveCategory,
                                          "ERROR: RAS :expiredShortKeepAliveTimer: KA-RRQ send failed.\n");
    }
}

} // namespace H323
