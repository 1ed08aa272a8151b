/*
 * Formats the bridge's log entries and hands them to the application's logger. Everything is
 * written through Log, which LogException reaches by way of BRIDGE_TRACE.
 */
#include "agent/bridge/BridgeLog.h"

#include "agent/main/logger/WEQLogger.h"
#include "core/base/TextConversion.h"
#include "manager/message/BaseMessage.h"
#include "message/MessageTypes.h"

namespace Bridge {

void Log(const char* function, int line, int level, const std::string& text)
{
    const std::string entry = ":" + std::to_string(line) + " | " + text;
    trc::CWEQLogger::Instance()->Log(function, level, entry.c_str());
}

// Rethrowing recovers the exception's type, so the pointer must not be null. The line number
// logged is the one in this function, not the place of the failure.
void LogException(const char* function, const std::exception_ptr& exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        BRIDGE_TRACE(function, kError, e.what());
    } catch (...) {
        BRIDGE_TRACE(function, kCritical, "Unexpected exception");
    }
}

std::string MessageHeader(const Msg::CBaseMessage& message)
{
    return "Category: " + std::to_string(message.category) +
           " Message ID: " + Narrow(Msg::GetMessageTypeName(static_cast<unsigned>(message.typeId))) + " (" +
           std::to_string(message.typeId) + ")";
}

std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

} // namespace Bridge
