// The line manager's operator event-log entries.
#include "sipua/linemgr/LineManagerEventLog.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace ZHSIP {

namespace {

const char* PeerText(const char* peer)
{
    return peer != nullptr ? peer : "";
}

} // namespace

void LogNotifyReceived(const char* peer)
{
    Utils::Log()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs SIP NOTIFY message received from %hs", ".TEL",
                           "SIP-702", PeerText(peer));
}

void LogInviteReceived(const char* peer)
{
    Utils::Log()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs SIP INVITE message received from %hs", ".TEL",
                           "SIP-704", PeerText(peer));
}

void LogByeReceived(const char* peer)
{
    Utils::Log()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs SIP BYE message received from %hs", ".TEL", "SIP-706",
                           PeerText(peer));
}

void LogResponseSent(int32_t status, const char* peer)
{
    Utils::Log()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs SIP response code %d sent to %hs", ".TEL", "SIP-707",
                           static_cast<int>(status), PeerText(peer));
}

void LogResponseReceived(int32_t status, const char* peer)
{
    Utils::Log()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs SIP response code %d received from %hs", ".TEL",
                           "SIP-708", static_cast<int>(status), PeerText(peer));
}

} // namespace ZHSIP
