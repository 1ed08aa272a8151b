/*
 * Converts operation codes to their message texts and back through one table indexed by the code,
 * so the two directions can't drift apart.
 */
#include "adaptor/signal/ccmp/CCMPOperation.h"

namespace CCMP {

namespace {

// The position is the code, so the order must follow eOperation.
const wchar_t* const kOperationTexts[] = {L"retrieve", L"create", L"update", L"delete"};
constexpr int32_t kOperationCount = 4;

} // namespace

Utils::CStringW OperationToText(int32_t operation)
{
    return operation >= 0 && operation < kOperationCount ? Utils::CStringW(kOperationTexts[operation])
                                                         : Utils::CStringW();
}

int32_t OperationFromText(const Utils::CStringW& text)
{
    for (int32_t code = 0; code < kOperationCount; ++code)
        if (text == kOperationTexts[code])
            return code;
    return -1;
}

} // namespace CCMP
