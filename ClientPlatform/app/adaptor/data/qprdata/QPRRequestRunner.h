#pragma once
// QPR::CQPRRequestRunner: sends one profile-manager operation under the
// adaptor's retry policy. It counts the tries (retry attempts + 1), doubles
// the delay from the second try on, waits in one wait that ends as soon as
// the host says to stop, and turns the last failure into the adaptor's
// result code (QPRFailure.h).
#include "adaptor/data/qprdata/QPRFailure.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <functional>

namespace QPR {

// The retry settings: attempts after the first try, the first delay and the
// longest wait, in seconds.
struct CQPRRetrySettings {
    int32_t attempts = 1;
    int32_t initialRetryTime = 1;
    int32_t maxRetryTime = 1;
};

// The settings as configured: a negative value becomes 1, a maximum below
// the initial time becomes the initial time.
CQPRRetrySettings CorrectRetrySettings(int32_t attempts, int32_t initialRetryTime, int32_t maxRetryTime);

// What the runner needs of the adaptor; the clock is here so that tests
// count the waits instead of sleeping them.
class IQPRRequestHost {
public:
    virtual ~IQPRRequestHost() = default;
    // 0 when a try may go out through the adaptor's own interface, else
    // the result to return (5001 no interface, 10 not initialised).
    virtual int CheckReady() = 0;
    // Downloads were stopped: no further try.
    virtual bool IsStopped() = 0;
    // A wait ends early: stopped, or the adaptor no longer initialised.
    virtual bool IsWaitCancelled() = 0;
    // Waits the seconds, or less once IsWaitCancelled would say so.
    virtual void WaitSeconds(int32_t seconds) = 0;
    // A certificate failure of the HTTP layer (12 or 13).
    virtual void OnCertificateError(int32_t code) = 0;
};

class CQPRRequestRunner {
public:
    // Sends the operation once: the SOAP interface's result with info
    // filled.
    using Send = std::function<int(SOAPCallInfo& info)>;

    CQPRRequestRunner(IQPRRequestHost& host, const CQPRRetrySettings& settings) : m_host(host), m_settings(settings) {}

    // Runs the tries of the operation; alternative says whether send uses
    // an interface other than the adaptor's own. 0 after a successful try.
    int Run(const Utils::CStringW& operation, bool alternative, const Send& send);

    // Waits the seconds; 0 or less, or more than the maximum retry time,
    // waits the maximum.
    void WaitBeforeRetry(int32_t seconds);

    // The operations whose failure ends the run with 74 after one try.
    static bool IsUserOperation(const Utils::CStringW& operation);

private:
    IQPRRequestHost& m_host;
    CQPRRetrySettings m_settings;
};

} // namespace QPR
