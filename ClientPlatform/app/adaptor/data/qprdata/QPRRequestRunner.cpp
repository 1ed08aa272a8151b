#include "adaptor/data/qprdata/QPRRequestRunner.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace QPR {

namespace {

using Utils::CStringW;
using Utils::Log;

int32_t AtLeastOne(int32_t value)
{
    return value < 0 ? 1 : value;
}

void LogFailure(const CStringW& operation, int sendResult, const SOAPCallInfo& info)
{
    if (sendResult == SOAP_RESULT_HTTP_FAILED) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"%s: Encountered HTTP SOAP error. Error= %d. Error message=%s\n",
                        operation.GetString(), info.httpResult, GetHTTPErrorText(info.httpResult).GetString());
        return;
    }
    Log()->LogError(Utils::LOG_CAT_QPRDATA,
                    L"%ls: Encountered SOAP Fault.\n\tHTTP Status: %d %ls\n\tSOAP Fault Code= %ls\n\tSOAP Fault "
                    L"String: %ls\n\tSOAP Fault Detail: %ls\n",
                    operation.GetString(), info.GetStatusCode(), info.httpHeaders.GetReason().GetString(),
                    info.faultcode.GetString(), info.faultstring.GetString(), info.detail.GetString());
}

} // namespace

CQPRRetrySettings CorrectRetrySettings(int32_t attempts, int32_t initialRetryTime, int32_t maxRetryTime)
{
    CQPRRetrySettings settings;
    settings.attempts = AtLeastOne(attempts);
    settings.initialRetryTime = AtLeastOne(initialRetryTime);
    settings.maxRetryTime = AtLeastOne(maxRetryTime);
    if (settings.maxRetryTime < settings.initialRetryTime)
        settings.maxRetryTime = settings.initialRetryTime;
    return settings;
}

bool CQPRRequestRunner::IsUserOperation(const CStringW& operation)
{
    static const wchar_t* const kOperations[] = {L"addContact",    L"updateContact", L"deleteContact",
                                                 L"searchContact", L"setDeviceData", L"searchUser"};
    for (const wchar_t* name : kOperations) {
        if (operation == name)
            return true;
    }
    return false;
}

void CQPRRequestRunner::WaitBeforeRetry(int32_t seconds)
{
    if (seconds <= 0 || seconds > m_settings.maxRetryTime)
        seconds = m_settings.maxRetryTime;
    if (!m_host.IsWaitCancelled())
        m_host.WaitSeconds(seconds);
}

int CQPRRequestRunner::Run(const CStringW& operation, bool alternative, const Send& send)
{
    const int64_t attempts = static_cast<int64_t>(m_settings.attempts) + 1;
    int32_t delay = m_settings.initialRetryTime;
    for (int64_t tries = 1; tries <= attempts && !m_host.IsStopped(); ++tries) {
        // The delay doubles from the second try on; past the maximum it
        // waits the maximum anyway, so it stops growing there.
        if (tries > 1 && delay <= m_settings.maxRetryTime)
            delay *= 2;
        if (!alternative) {
            const int ready = m_host.CheckReady();
            if (ready == QPR_NOT_READY)
                Log()->LogError(Utils::LOG_CAT_QPRDATA, "QPR adaptor is not yet initialized\n");
            if (ready != QPR_OK)
                return ready;
        }
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"Sending Request: %s, attempt: %d\n", operation.GetString(),
                       static_cast<int>(tries));
        SOAPCallInfo info;
        const int sent = send(info);
        if (sent == SOAP_RESULT_OK)
            return QPR_OK;

        LogFailure(operation, sent, info);
        const CQPRFailureStep step = ClassifyFailure(sent, info, alternative, m_settings.maxRetryTime);
        if (step.certificateError != 0)
            m_host.OnCertificateError(step.certificateError);
        if (step.kind == CQPRFailureStep::eReturn)
            return step.result;
        // The contact changes, searches and device-data uploads are never
        // repeated here: their callers queue or report them.
        if (IsUserOperation(operation))
            return QPR_USER_OPERATION_FAILED;
        if (step.kind == CQPRFailureStep::eRetryAfterDelay)
            WaitBeforeRetry(delay);
        else if (step.kind == CQPRFailureStep::eRetryAfter)
            WaitBeforeRetry(step.seconds);
    }
    return QPR_GENERIC_ERROR;
}

} // namespace QPR
