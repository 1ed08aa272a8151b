// The answer to the client's own REGISTER (its redirection and the answer to
// OPTIONS are mapped from the event table, UAEventMappings.cpp).
#include "adaptor/signal/zhsip/UAEventHandler.h"

#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAAdaptorHelper.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/SignalRegistrationEvents.h"
#include "message/SignalRequestEvents.h"
#include "sipua/events/LMEvents.h"

namespace {

// The adaptor's registration states that count as registering or
// registered.
constexpr int32_t kRegistrationStarted = 4;
constexpr int32_t kRegistered = 5;
// What a 423 (Interval Too Brief) reports as the expiry.
constexpr int32_t kIntervalTooBriefCode = 423;
constexpr int32_t kIntervalTooBriefExpires = 65535;

// The registrar's Date header, when the response carried every part of it.
void SetRegistrationDate(const CRegisterResponseEvent& record, Utils::CDateTime& date)
{
    const int32_t parts[] = {record.year, record.month, record.day, record.hour, record.minute, record.second};
    for (int32_t part : parts) {
        if (part == -1)
            return;
    }
    date.SetUtc(record.hour, record.minute, record.second, record.day, record.month, record.year, 0);
}

} // namespace

int32_t CUAEventHandler::OnRegisterResponse(const char* eventName, int32_t eventType, const char* data,
                                            int32_t dataLength)
{
    const int32_t state = m_adaptorHelper != nullptr ? m_adaptorHelper->GetRegistrationState() : 0;
    Utils::CLogger::GetInstance()->LogInfo(
        Utils::LOG_CAT_SIPEVENTS,
        "OnRegisterResponse(id = %d, event name= %s, type= %d). Current registration state= %d.\n",
        m_signalingManagerId, eventName != nullptr ? eventName : "", eventType, state);
    CRegisterResponseEvent record;
    if (!ParseRecord(record, data, dataLength)) {
        LogParseFailure("OnRegisterResponse", data, dataLength, EFailureLine::ePattern);
        return 0;
    }

    if (state == kRegistrationStarted || state == kRegistered) {
        if (record.expires == 0) {
            // The registrar confirms the removal of one contact while the
            // registration itself stands.
            Utils::CLogger::GetInstance()->LogDebug(
                Utils::LOG_CAT_SIGADAP,
                "Register response with Expires:0 received when in registered state. This must have been for a "
                "contact unregistration. Not reporting it to the appolication.\n");
            return 0;
        }
        Msg::CSignalRegisterResponseEvent event;
        StampLineEvent(event, record);
        event.responseCode = record.responseCode;
        event.expires = record.responseCode == kIntervalTooBriefCode ? kIntervalTooBriefExpires : record.expires;
        event.minExpires = record.minExpires;
        event.retryAfter = record.retryAfter;
        event.userName = FormatAddress(record.userName.GetText(), true);
        event.registrar = CStrToWide(record.registrar.GetText());
        event.reason = CStrToWide(record.reason.GetText());
        event.warning = CStrToWide(record.warning.GetText());
        event.serverData = CStrToWide(record.serverData.GetText());
        SetRegistrationDate(record, event.serverDate);
        GetCommaList(record.contacts.GetText(), event.contacts);
        Utils::CLogger::GetInstance()->LogDebug(
            Utils::LOG_CAT_SIPEVENTS, "Registration response received. Line number= %d.\n", record.lineNumber);
        return PostSignalEvent(event);
    }

    // Not registering: only the answer to an unregistration is reported.
    if (record.expires != 0)
        return 1;
    Msg::CSignalUnregisterResponseEvent event;
    StampLineEvent(event, record);
    event.responseCode = record.responseCode;
    event.userName = FormatAddress(record.userName.GetText(), true);
    event.registrar = CStrToWide(record.registrar.GetText());
    event.reason = CStrToWide(record.reason.GetText());
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_SIPEVENTS,
                                            "Registration response received. Line number= %d.\n", record.lineNumber);
    return PostSignalEvent(event);
}
