#include "sipua/events/AppEventHandler.h"

#include "sipua/events/PayloadLog.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

int32_t CAppEventHandler::Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length)
{
    LogEvent(name, eventType, payload, length);
    return 0;
}

void CAppEventHandler::LogEvent(const char* name, int32_t eventType, const char* payload, int32_t length)
{
    // The payload is searched for a password only when the line is written.
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (!log->IsLogEnabled(Utils::LOG_CAT_ZHSIP, Utils::LOG_INFO) || !ZHSIP::MayLogPayload(payload, length))
        return;
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "eventName= %s, eventType= %d, data= %.*s, dataLen= %d.\n",
                 name != nullptr ? name : "", eventType, static_cast<int>(ZHSIP::PayloadTextLength(payload, length)),
                 payload != nullptr ? payload : "", length);
}
