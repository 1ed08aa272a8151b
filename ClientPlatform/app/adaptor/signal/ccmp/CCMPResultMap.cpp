// The result of a CCMP answer's response code.
#include "adaptor/signal/ccmp/CCMPResultMap.h"

#include "manager/config/ResultCodes.h"

namespace CCMP {

// Maps a response code to a result code with a switch for the single codes and arithmetic for the
// run from 420 to 426, with one fixed result for the rest.
int32_t ResultOfResponseCode(int32_t responseCode)
{
    switch (responseCode) {
    case 200:
    case 202:
        return Config::kResultSuccess;
    case 400:
        return Config::kResultBadRequestMessage;
    case 401:
        return Config::kResultInvalidPermission;
    case 403:
        return Config::kResultSipForbidden;
    case 404:
        return Config::kResultConferenceNotFound;
    case 409:
        return kCCMPResultConflict;
    case 500:
        return Config::kResultInternalError;
    case 501:
        return Config::kResultMethodNotSupported;
    case 510:
        return Config::kResultSipRequestTimeout;
    case 511:
        return Config::kResultConferenceResourcesUsedUp;
    default:
        // The run follows directly after the conflict code: 420 gives 22010, and 423 gives 22009 +
        // 1 + 3 = 22013.
        if (responseCode >= 420 && responseCode <= 426)
            return kCCMPResultConflict + 1 + (responseCode - 420);
        return kCCMPResultUnmapped;
    }
}

} // namespace CCMP
