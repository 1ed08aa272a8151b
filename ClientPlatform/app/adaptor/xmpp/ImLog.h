#pragma once
// The core logger the XMPP layers write to, under the category "IM".
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Strophe {

using Utils::LOG_CAT_IM;

inline Utils::CLogger* ImLog()
{
    return Utils::CLogger::GetInstance();
}

} // namespace Strophe
