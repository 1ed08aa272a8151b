// CLineManager: the expiry of a line's timer and the time-out of a message's
// transaction, handed to the line set under the processing token, ahead of
// waiting user calls.
//
// A line timer's event carries the record's id. A record cancelled before
// its event arrived is gone from the registry: the expiry is then dropped
// before the token is taken. The line set frees a record on expiry; the
// manager never does.
#include "sipua/linemgr/LineManager.h"

#include "sipua/events/TokenScope.h"
#include "sipua/linemgr/CallerThread.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/transport/UASettings.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"

namespace ZHSIP {

namespace {

using Utils::Log;

// The texts of one timer call-back's log lines.
struct STimerCallbackTexts {
    const char* invalid;  // the record is gone (cancelled or already expired)
    const char* complete; // the line set handled the expiry
    const char* ignored;  // the line set is gone
};

constexpr STimerCallbackTexts kSubscribeTexts = {
    "Entering CLineManager::SubscribeTimeout on thread <%d>  ERROR - context is INVALID\n",
    "CLineManager::SubscribeTimeout - Processing complete for lineID <%d>\n",
    "CLineManager::SubscribeTimeout - Could not find line set for lineID <%d> - ignoring timeout expiration.\n",
};
constexpr STimerCallbackTexts kWaitForInviteResponseTexts = {
    "Entering CLineManager::WaitForInviteResponseTimeout on thread <%d>  ERROR - context is INVALID\n",
    "CLineManager::WaitForInviteResponseTimeout - Processing complete for lineID <%d>\n",
    "CLineManager::WaitForInviteResponseTimeout - Could not find line set for lineID <%d> - ignoring timeout "
    "expiration.\n",
};
constexpr STimerCallbackTexts kInviteResponseReTxTexts = {
    "Entering CLineManager::InviteResponseReTxTimeout on thread <%d>  ERROR - context is INVALID\n",
    "CLineManager::InviteResponseReTxTimeout - Processing complete for lineID <%d>\n",
    "CLineManager::InviteResponseReTxTimeout - Could not find line set for lineID <%d> - ignoring timeout "
    "expiration.\n",
};

// The live record of the id; an id that finds none (the timer was cancelled
// or has expired already) is logged.
SLineTimer* ValidateTimeoutContext(uint32_t timerId)
{
    SLineTimer* timer = FindLineTimer(timerId);
    if (timer == nullptr)
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "Entering CLineManager::ValidateTimeoutContext on thread <%d>  ERROR - context is NULL\n",
                       CallerThreadId());
    return timer;
}

// Runs the line set's handler for the live record of the id under the token
// taken with priority.
template <class Handler>
void RunTimerCallback(CLineManager& manager, uint32_t timerId, const STimerCallbackTexts& texts, Handler handler)
{
    if (ValidateTimeoutContext(timerId) == nullptr) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, texts.invalid, CallerThreadId());
        return;
    }
    CTokenScope token(manager, false);
    if (!token.Held())
        return;
    // Looked up again: the record may have been freed while this waited.
    SLineTimer* timer = FindLineTimer(timerId);
    if (timer == nullptr) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, texts.invalid, CallerThreadId());
        return;
    }
    const int32_t lineId = timer->lineNumber;
    if (!manager.IsLineSetValid(timer->lineSet)) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, texts.ignored, lineId);
        return;
    }
    handler(*timer->lineSet, timer);
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, texts.complete, lineId);
}

} // namespace

void CLineManager::SubscribeTimeout(uint32_t timerId)
{
    RunTimerCallback(*this, timerId, kSubscribeTexts, [this](CLineSet& lineSet, SLineTimer* timer) {
        // The configuration gives its default of 20; -1 when it cannot be read.
        lineSet.SubscribeExpired(timer, ReadIntSetting(*m_settings, Config::Param::EventNotifyQeltoMaxUsers, -1));
    });
}

void CLineManager::WaitForInviteResponseTimeout(uint32_t timerId)
{
    RunTimerCallback(*this, timerId, kWaitForInviteResponseTexts,
                     [](CLineSet& lineSet, SLineTimer* timer) { lineSet.WaitForInviteResponseTimeoutExpired(timer); });
}

void CLineManager::InviteResponseReTxTimeout(uint32_t timerId)
{
    RunTimerCallback(*this, timerId, kInviteResponseReTxTexts,
                     [](CLineSet& lineSet, SLineTimer* timer) { lineSet.InviteResponseReTxTimeoutExpired(timer); });
}

void CLineManager::LineMessageTimeout(UATransport* transport)
{
    if (transport == nullptr) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP,
                        "Entering CLineManager::LineMessageTimeout on thread <%d>  ERROR - context is NULL\n",
                        CallerThreadId());
        return;
    }
    if (!IsLineSetValid(transport->lineSet)) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Ignoring invalid LineSet in Timeout\n");
        return;
    }
    CTokenScope token(*this, false);
    if (!token.Held())
        return;
    // The line set may have gone while this waited for the token.
    if (!IsLineSetValid(transport->lineSet)) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Ignoring invalid LineSet in Timeout\n");
        return;
    }
    CLineSet& lineSet = *transport->lineSet;
    if (transport->kind == kSendContextRequest) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Request Timeout: %s-%d -> %s\n", lineSet.mLineSetName.GetText(),
                       transport->lineId, transport->method.GetText());
        lineSet.HandleRegisterTimeout(transport->lineId, transport->method.GetText());
    } else {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Response Timeout: %s-%d -> %s\n", lineSet.mLineSetName.GetText(),
                       transport->lineId, transport->method.GetText());
        lineSet.ResponseTimeout(transport->lineId, transport->method.GetText());
    }
}

} // namespace ZHSIP
