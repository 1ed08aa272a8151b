#include "media/wrtc/WRTCTrace.h"

#include "media/srtp/SRTPTrace.h"
#include "media/wrtc/VoEError.h"
#include "voiceengine/VoiceEngine.h"

#include <cstdarg>

namespace WEQMedia {

void WRTCTrace(int level, const char* method, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VMediaTrace(level, method, format, args);
    va_end(args);
}

int WRTCEngineFailure(int level, const char* method, qvoe::VoEBase& base, const char* text)
{
    const int code = base.LastError();
    // The code's name is looked up only for a line that is written.
    if (MediaTraceEnabled(level))
        WRTCTrace(level, method, "%s%d. Error message: %s", text, code, VoEError::ConvertErrorCode(code).c_str());
    return code;
}

} // namespace WEQMedia
