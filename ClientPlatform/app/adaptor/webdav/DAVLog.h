#pragma once
// The adaptor's log category.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace DAV {

constexpr int kDAVLog = Utils::LOG_CAT_DAVDATA;

} // namespace DAV
