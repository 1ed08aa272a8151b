#include "core/base/StringA.h"

#include "core/base/Format.h"

namespace Utils {

CStringA::CStringA(int value) : CStringA(FormatA("%d", value)) {}

CStringA::CStringA(unsigned value) : CStringA(FormatA("%u", value)) {}

CStringA& CStringA::AssignBuffer(const void* bytes, int count)
{
    return Assign(static_cast<const char*>(bytes), count);
}

CStringA& CStringA::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    *this = VFormatA(format, args);
    va_end(args);
    return *this;
}

} // namespace Utils
