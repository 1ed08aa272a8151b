/*
 * Routes a line event to the member function listed under its name, and supplies the helpers that
 * parse a payload and deny its line. DenyLine builds on ParseOnly, because the line to deny is
 * known only from the parsed payload.
 */
#include "sipua/events/LineAppEventHandler.h"

#include "sipua/events/LMEvent.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/events/PayloadLog.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kDenyStatus = 488;
constexpr char kDenyReason[] = "Not Acceptable Here";
// The line set's user agent instance of a denial: any.
constexpr int32_t kAnyInstance = -2;

} // namespace

int32_t CLineAppEventHandler::Dispatch(const char* name, int32_t eventType, const char* payload, int32_t length)
{
    LogEvent(name, eventType, payload, length);
    // The first entry with an equal name wins. A null name skips the search and goes to the base
    // class.
    for (int32_t i = 0; name != nullptr && i < sOperationCount; ++i) {
        if (std::strcmp(sOperations[i].name, name) == 0)
            return (this->*sOperations[i].operation)(name, eventType, payload, length);
    }
    return CAppEventHandler::Dispatch(name, eventType, payload, length);
}

int32_t CLineAppEventHandler::ParseOnly(CLMEvent& event, const char* payload, int32_t length)
{
    // The text ends at the payload's first NUL or its length.
    const std::string text(payload != nullptr ? payload : "",
                           static_cast<size_t>(ZHSIP::PayloadTextLength(payload, length)));
    // The string copy ends in a NUL even when the payload has none within its length. Any nonzero
    // result of Parse becomes 1.
    return event.Parse(text.c_str()) != 0 ? 1 : 0;
}

int32_t CLineAppEventHandler::DenyLine(CLMEvent& event, const char* payload, int32_t length)
{
    if (ParseOnly(event, payload, length) == 0)
        return 0;
    LineMgr_LineDeny(event.lineSetName.GetText(), event.lineNumber, kDenyStatus, kDenyReason, kAnyInstance);
    return 1;
}
