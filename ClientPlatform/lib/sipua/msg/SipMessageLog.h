#pragma once
// The logger of the message wrapper's operations: errors at error level and
// traces at informational level, in the ZHSIP category.
#include "core/base/Logger.h"

namespace ZHSIP {

inline Utils::CLogger& MessageLog()
{
    return *Utils::CLogger::GetInstance();
}

} // namespace ZHSIP
