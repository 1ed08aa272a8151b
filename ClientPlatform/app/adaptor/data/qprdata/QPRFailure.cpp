#include "adaptor/data/qprdata/QPRFailure.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"

namespace QPR {

namespace {

using Utils::CStringW;

constexpr int32_t kServiceUnavailable = 503;
constexpr int32_t kServerError = 500;
constexpr int32_t kNotFound = 404;

// Fault strings of the contact and list operations the service answers at
// HTTP 500 when it lacks the function.
const wchar_t* const kUnsupportedFaults[] = {
    L"no such operation",   L"invalidcontact",        L"contactdoesnotexist", L"contactnotonlist",
    L"contactnoprofile",    L"contactaddressnull",    L"contactnotindomain",  L"nocontactaddedyet",
    L"exceededcontactlist", L"exceededspeeddiallist",
};

CQPRFailureStep Return(int result)
{
    CQPRFailureStep step;
    step.result = result;
    return step;
}

CQPRFailureStep Retry(CQPRFailureStep::eKind kind, int32_t seconds = 0)
{
    CQPRFailureStep step;
    step.kind = kind;
    step.seconds = seconds;
    return step;
}

CQPRFailureStep TransportFailure(int32_t code, bool alternative)
{
    switch (code) {
    case HTTP_ERROR_TIMEOUT:
        return alternative ? Return(QPR_ALT_TIMEOUT) : Retry(CQPRFailureStep::eRetryNow);
    case HTTP_ERROR_CONNECT:
        return alternative ? Return(QPR_ALT_CONNECT_FAILED) : Retry(CQPRFailureStep::eRetryAfterDelay);
    case HTTP_ERROR_CLIENT_CERTIFICATE:
    case HTTP_ERROR_SERVER_CERTIFICATE: {
        CQPRFailureStep step = Return(QPR_GENERIC_ERROR);
        step.certificateError = code;
        return step;
    }
    default:
        // Not repeated; a non-zero code so that no caller takes it for an
        // answer.
        return Return(QPR_GENERIC_ERROR);
    }
}

CQPRFailureStep FaultFailure(const SOAPCallInfo& info)
{
    CStringW faultString = info.faultstring;
    faultString.MakeLower();
    CStringW faultCode = info.faultcode;
    faultCode.MakeLower();
    const int32_t status = info.GetStatusCode();

    if (faultString.Contains(L"duplicatecontact"))
        return Return(QPR_CONTACT_EXISTS);
    if (status == kServerError) {
        for (const wchar_t* text : kUnsupportedFaults) {
            if (faultString.Contains(text))
                return Return(QPR_FUNCTION_NOT_SUPPORTED);
        }
        if (faultCode == L"invalid message")
            return Retry(CQPRFailureStep::eRetryAfterDelay);
    }
    if (faultCode.Contains(L"server.unauthenticated"))
        return Return(QPR_UNAUTHENTICATED);
    if (faultString.Contains(L"server is busy") || faultCode.Contains(L"server.busy")) {
        const int32_t seconds = BusyWaitSeconds(info.detail);
        return seconds > 0 ? Retry(CQPRFailureStep::eRetryAfter, seconds) : Retry(CQPRFailureStep::eRetryAfterDelay);
    }
    if (faultString.Contains(L"databaseerror") || faultString.Contains(L"databasenotaccessible"))
        return Retry(CQPRFailureStep::eRetryAfterDelay);
    if (status == kNotFound)
        return Return(QPR_NOT_FOUND);
    if (status >= 400 && status < 500)
        return Return(QPR_CLIENT_ERROR);
    return Return(QPR_GENERIC_ERROR);
}

} // namespace

int32_t BusyWaitSeconds(const CStringW& detail)
{
    const int open = detail.Find(L"<wait>");
    if (open < 0)
        return 0;
    const int start = open + 6;
    const int close = detail.Find(L"</wait>", start);
    if (close < 0)
        return 0;
    CStringW text = detail.Mid(start, close - start);
    text.Trim();
    if (text.IsEmpty() || !text.IsNumeric())
        return 0;
    bool ok = false;
    const int32_t seconds = text.ToInt(&ok);
    return ok ? seconds : 0;
}

CQPRFailureStep ClassifyFailure(int sendResult, const SOAPCallInfo& info, bool alternative, int32_t maxRetryTime)
{
    // A 503 is repeated whatever else the answer holds: after the seconds
    // its Retry-After asks for (at most the maximum retry time), else after
    // the current delay.
    if (info.GetStatusCode() == kServiceUnavailable) {
        const int32_t retryAfter = info.GetRetryAfter();
        if (retryAfter > 0)
            return Retry(CQPRFailureStep::eRetryAfter, retryAfter < maxRetryTime ? retryAfter : maxRetryTime);
        return Retry(CQPRFailureStep::eRetryAfterDelay);
    }
    if (sendResult == SOAP_RESULT_HTTP_FAILED)
        return TransportFailure(info.httpResult, alternative);
    return FaultFailure(info);
}

} // namespace QPR
