#pragma once
// How the profile-manager request runner reads one failed try: the HTTP
// status, the transport error or the SOAP fault of the answer become either
// a result code to return or a repeat, at once or after a wait.
#include "adaptor/http/httpcurl/SOAPInterface.h"

#include <cstdint>

namespace QPR {

// Result codes of the profile-manager adaptor.
enum eQPRResult : int {
    QPR_OK = 0,
    QPR_NOT_INITIALIZED = 1,
    QPR_IN_PROGRESS = 2,
    QPR_CANCELLED = 7,
    QPR_NOT_FOUND = 8,
    QPR_NOT_SUPPORTED = 9,
    QPR_NOT_READY = 10,
    QPR_BAD_ARGUMENT = 14,
    QPR_INVALID_STATE = 21,
    QPR_UNAUTHENTICATED = 45,
    QPR_CONTACT_EXISTS = 56,
    QPR_SIGNALING_DOWN = 73,        // a contact change not sent: signaling is down
    QPR_USER_OPERATION_FAILED = 74, // also: a contact change queued for a replay
    QPR_QUEUE_FULL = 75,            // a contact change not queued: the queue is full
    QPR_CHANGE_WAITING = 76,        // a queued change of the same contact waits
    QPR_CONTACT_LIST_FULL = 77,
    QPR_INTERFACE_FAILED = 5001,
    QPR_GENERIC_ERROR = 5003,
    QPR_ALT_CONNECT_FAILED = 5004,
    QPR_ALT_TIMEOUT = 5005,
    QPR_FUNCTION_NOT_SUPPORTED = 5007,
    QPR_CLIENT_ERROR = 5008,
};

struct CQPRFailureStep {
    enum eKind {
        eReturn,          // stop with result
        eRetryNow,        // next try without a wait
        eRetryAfterDelay, // wait the runner's current delay, then try again
        eRetryAfter,      // wait seconds, then try again
    };
    eKind kind = eReturn;
    int result = QPR_GENERIC_ERROR;
    int32_t seconds = 0;
    // Set for a certificate failure: the caller posts the certificate event.
    int32_t certificateError = 0;
};

// The step for a try whose send did not return 0. sendResult is the SOAP
// interface's result (6: transport failure with info.httpResult);
// alternative says whether the try went through an interface other than the
// adaptor's own; maxRetryTime caps a 503's Retry-After.
CQPRFailureStep ClassifyFailure(int sendResult, const SOAPCallInfo& info, bool alternative, int32_t maxRetryTime);

// The seconds a busy fault asks for: the trimmed text of the first "wait"
// element of the detail read as a number; 0 when there is none, it is empty
// or not a number.
int32_t BusyWaitSeconds(const Utils::CStringW& detail);

} // namespace QPR
