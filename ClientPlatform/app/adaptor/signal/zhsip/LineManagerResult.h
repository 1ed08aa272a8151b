#pragma once
// Reading the user agent's result codes in the SIP adaptor: failure, the
// line manager's error number and the text to log.
#include "sipua/support/ModuleRegistry.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/ResultCode.h"

#include <cstdint>

namespace LineManagerResult {

// Line manager error numbers the adaptor tells apart.
using ZHSIP::kCannotCreateRequest;
using ZHSIP::kCannotSendMessage;
using ZHSIP::kDuplicateLineSetName;
using ZHSIP::kInvalidLineNumber;
using ZHSIP::kLineStateMismatch;
using ZHSIP::kServerLinkError;

inline bool Failed(uint32_t code)
{
    return ZHSIP::IsFailure(code);
}

// Whether the code is the line manager's failure of that error number.
inline bool IsError(uint32_t code, uint32_t number)
{
    return code == ZHSIP::MakeFailureCode(ZHSIP::kLineManagerModule, 0, number);
}

// The registered text of the code; "N/A" when there is none.
inline const char* Text(uint32_t code)
{
    const char* text = ZHSIP::GetResultText(code);
    return text != nullptr ? text : "N/A";
}

} // namespace LineManagerResult
