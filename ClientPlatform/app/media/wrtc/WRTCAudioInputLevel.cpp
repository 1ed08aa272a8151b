// CWRTCAudioAdaptor: the microphone's speech level.
#include "core/base/Logger.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCTrace.h"

namespace WEQMedia {

int CWRTCAudioAdaptor::GetSpeechInputLevel()
{
    unsigned level = 0;
    if (m_volume->GetSpeechInputLevel(level) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::GetSpeechInputLevel",
                                           *m_base, "GetSpeechInputLevel failed with error "));
    return static_cast<int>(level);
}

} // namespace WEQMedia
