#pragma once
// The log category of every line the contact manager writes.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Contacts {
constexpr int kContactLog = Utils::LOG_CAT_CONTACT;
}
