#pragma once
// The logger of the line set's operations: the ZHSIP category, traces at
// informational level and refusals at error level.
#include "core/base/Logger.h"

namespace ZHSIP {

inline Utils::CLogger* LineLog()
{
    return Utils::CLogger::GetInstance();
}

} // namespace ZHSIP
