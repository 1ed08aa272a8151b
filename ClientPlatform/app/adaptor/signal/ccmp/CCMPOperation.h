#pragma once
// The operation element of CCMP messages: 0 "retrieve", 1 "create",
// 2 "update", 3 "delete". Any other code has the empty text; any other
// text the code -1.
#include "core/base/StringW.h"

#include <cstdint>

namespace CCMP {

enum eOperation : int32_t { OPERATION_RETRIEVE = 0, OPERATION_CREATE = 1, OPERATION_UPDATE = 2, OPERATION_DELETE = 3 };

Utils::CStringW OperationToText(int32_t operation);
int32_t OperationFromText(const Utils::CStringW& text);

} // namespace CCMP
