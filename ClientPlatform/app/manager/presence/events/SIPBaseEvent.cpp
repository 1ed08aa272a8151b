/*
 * Formats a reader's printf-style error arguments into the text that GetError returns, replacing
 * the previous one.
 */
#include "manager/presence/events/SIPBaseEvent.h"

#include "core/base/Format.h"

#include <cstdarg>

namespace SipEvents {

void CSIPBaseEvent::SetError(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    m_error = Utils::VFormatW(format, args);
    va_end(args);
}

} // namespace SipEvents
