/*
 * Fills an event's members from its payload text: the text is split into pairs, the line identity
 * is read first, and the virtual ParsePayload then reads the derived class's keys.
 */
#include "sipua/events/LMEvent.h"

#include "sipua/events/PayloadFields.h"
#include "sipua/events/PayloadLog.h"
#include "sipua/support/NameValueList.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>

int32_t CLMEvent::Parse(const char* text)
{
    ZHSIP::CNameValueList payload;
    const uint32_t result = payload.Parse(text);
    // Tested ahead of the general failure check, so a blank text returns 0 without a warning.
    if (result == ZHSIP::kNameValueBlankText)
        return 0;
    if (ZHSIP::IsFailure(result)) {
        const bool shown = ZHSIP::MayLogPayload(text, static_cast<int32_t>(std::strlen(text)));
        Utils::CLogger::GetInstance()->LogWarning(
            Utils::LOG_CAT_ZHSIP, "CLMEvent::Parse: payload read only up to an unreadable pair (0x%08x): %s\n", result,
            shown ? text : "(not shown: it holds the agent password)");
    }
    // Reached after a failed split too: the pairs before the bad one still count.
    return ParsePairs(payload);
}

int32_t CLMEvent::ParsePairs(ZHSIP::CNameValueList& payload)
{
    ZHSIP::ReadText(payload, "lineSetName", lineSetName);
    lineNumber = ZHSIP::ReadNumber(payload, "lineNumber");
    return ParsePayload(payload);
}
