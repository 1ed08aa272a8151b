/*
 * Builds the layer's exceptions from numeric codes and, in the other direction, turns the
 * exception a guarded operation has caught into a trace line and a result code.
 */
#include "media/wrtc/WRTCErrors.h"

#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/config/ResultCodes.h"
#include "media/wrtc/WRTCTrace.h"

#include <cstdio>

namespace WEQMedia {

wrtc_error::wrtc_error(int code)
{
    // The longest text just fits m_text: 20 characters, up to 11 for the code (-2147483648) and
    // the terminator make 32. A longer wording would be cut off.
    std::snprintf(m_text, sizeof m_text, "Web RTC audio error %d", code);
}

clientplatform_error ClientPlatformError(int32_t code)
{
    return clientplatform_error(code, Utils::WideToUtf8(Config::ResultCodeToText(code)).GetString());
}

int32_t ResultOfCurrentException(const char* method)
{
    try {
        // Rethrows the caller's exception to sort it by type; with none in flight this would end
        // the program.
        throw;
    } catch (const clientplatform_error& error) {
        WRTCTrace(Utils::LOG_ERROR, method, "%s", error.what());
        return error.GetCode();
    } catch (const std::exception& error) {
        WRTCTrace(Utils::LOG_ERROR, method, "%s", error.what());
        return 1;
    } catch (...) {
        WRTCTrace(Utils::LOG_CRITICAL, method, "Unexpected exception");
        return 1;
    }
}

} // namespace WEQMedia
