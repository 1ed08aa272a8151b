// The request runner's retry policy and its reading of failures, with a
// host whose clock counts the seconds waited instead of sleeping them.
#include "adaptor/data/qprdata/QPRRequestRunner.h"
#include "adaptor/http/httpcurl/HTTPErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using QPR::CQPRFailureStep;
using QPR::CQPRRequestRunner;
using Utils::CStringW;

class CountingHost : public QPR::IQPRRequestHost {
public:
    int CheckReady() override { return ready; }
    bool IsStopped() override { return stopped; }
    bool IsWaitCancelled() override { return stopped || stopAfterSeconds == seconds; }
    void WaitSeconds(int32_t wait) override
    {
        seconds += stopAfterSeconds > seconds ? std::min(wait, stopAfterSeconds - seconds) : wait;
    }
    void OnCertificateError(int32_t code) override { certificateErrors.push_back(code); }

    int ready = 0;
    bool stopped = false;
    int32_t stopAfterSeconds = -1;
    int32_t seconds = 0;
    std::vector<int32_t> certificateErrors;
};

// Answers every try with the same failure and records the clock at each try.
struct RepeatedFailure {
    int result = SOAP_RESULT_FAULT;
    int32_t status = 500;
    std::string headers;
    int32_t transport = 0;
    CStringW faultcode, faultstring, detail;
};

SOAPCallInfo MakeInfo(const RepeatedFailure& failure)
{
    SOAPCallInfo info;
    CStringW headers;
    headers = ("HTTP/1.1 " + std::to_string(failure.status) + " X\r\n" + failure.headers + "\r\n").c_str();
    info.httpHeaders.Parse(headers);
    info.httpHeaders.SetStatusCode(failure.status);
    info.httpResult = failure.transport;
    info.faultcode = failure.faultcode;
    info.faultstring = failure.faultstring;
    info.detail = failure.detail;
    return info;
}

struct RunRecord {
    int result = -1;
    std::vector<int32_t> clockAtTry;
};

RunRecord RunAgainst(CountingHost& host, const QPR::CQPRRetrySettings& settings, const RepeatedFailure& failure,
                     const CStringW& operation = L"getHomeServer", bool alternative = false)
{
    RunRecord record;
    CQPRRequestRunner runner(host, settings);
    record.result = runner.Run(operation, alternative, [&](SOAPCallInfo& info) {
        record.clockAtTry.push_back(host.seconds);
        info = MakeInfo(failure);
        return failure.result;
    });
    return record;
}

const QPR::CQPRRetrySettings kDefaults = QPR::CorrectRetrySettings(15, 2, 600);

TEST(QPRRequestRunner, DefaultsTrySixteenTimesWithDoublingCappedDelays)
{
    CountingHost host;
    RepeatedFailure busy;
    busy.faultstring = L"DatabaseError";
    const RunRecord record = RunAgainst(host, kDefaults, busy);
    EXPECT_EQ(QPR::QPR_GENERIC_ERROR, record.result);
    ASSERT_EQ(16u, record.clockAtTry.size());
    std::vector<int32_t> waits;
    for (size_t i = 1; i < record.clockAtTry.size(); ++i)
        waits.push_back(record.clockAtTry[i] - record.clockAtTry[i - 1]);
    const std::vector<int32_t> expected = {2, 4, 8, 16, 32, 64, 128, 256, 512, 600, 600, 600, 600, 600, 600};
    EXPECT_EQ(expected, waits);
}

TEST(QPRRequestRunner, CorrectsNegativeAndInvertedSettings)
{
    const QPR::CQPRRetrySettings s = QPR::CorrectRetrySettings(-3, 10, 4);
    EXPECT_EQ(1, s.attempts);
    EXPECT_EQ(10, s.initialRetryTime);
    EXPECT_EQ(10, s.maxRetryTime);
    EXPECT_EQ(1, QPR::CorrectRetrySettings(0, -1, -1).maxRetryTime);
}

TEST(QPRRequestRunner, ServiceUnavailableWaitsItsRetryAfter)
{
    struct Case {
        const char* name;
        std::string headers;
        int32_t firstWait;
    } cases[] = {
        {"retry-after 30", "Retry-After: 30\r\n", 30},
        {"retry-after 0 waits the delay", "Retry-After: 0\r\n", 2},
        {"retry-after 9000 waits the maximum", "Retry-After: 9000\r\n", 600},
        {"no retry-after waits the delay", "", 2},
    };
    for (const Case& c : cases) {
        CountingHost host;
        RepeatedFailure unavailable;
        unavailable.result = SOAP_RESULT_BAD_REPLY;
        unavailable.status = 503;
        unavailable.headers = c.headers;
        const RunRecord record = RunAgainst(host, QPR::CorrectRetrySettings(1, 2, 600), unavailable);
        ASSERT_EQ(2u, record.clockAtTry.size()) << c.name;
        EXPECT_EQ(c.firstWait, record.clockAtTry[1]) << c.name;
    }
}

TEST(QPRRequestRunner, TransportErrors)
{
    struct Case {
        const char* name;
        int32_t code;
        bool alternative;
        int result;
        size_t tries;
        int32_t firstWait; // -1: no second try
        bool certificate;
    } cases[] = {
        {"time-out retried at once", HTTP_ERROR_TIMEOUT, false, 5003, 2, 0, false},
        {"no connection waits the delay", HTTP_ERROR_CONNECT, false, 5003, 2, 2, false},
        {"time-out through another interface", HTTP_ERROR_TIMEOUT, true, 5005, 1, -1, false},
        {"no connection through another interface", HTTP_ERROR_CONNECT, true, 5004, 1, -1, false},
        {"client certificate", HTTP_ERROR_CLIENT_CERTIFICATE, false, 5003, 1, -1, true},
        {"server certificate", HTTP_ERROR_SERVER_CERTIFICATE, false, 5003, 1, -1, true},
        {"host unresolved is not repeated", HTTP_ERROR_HOST_UNRESOLVED, false, 5003, 1, -1, false},
        {"cancelled is not repeated", HTTP_ERROR_CANCELED, false, 5003, 1, -1, false},
    };
    for (const Case& c : cases) {
        CountingHost host;
        RepeatedFailure failure;
        failure.result = SOAP_RESULT_HTTP_FAILED;
        failure.status = 0;
        failure.transport = c.code;
        const RunRecord record =
            RunAgainst(host, QPR::CorrectRetrySettings(1, 2, 600), failure, L"getHomeServer", c.alternative);
        EXPECT_EQ(c.result, record.result) << c.name;
        ASSERT_EQ(c.tries, record.clockAtTry.size()) << c.name;
        if (c.firstWait >= 0) {
            EXPECT_EQ(c.firstWait, record.clockAtTry[1]) << c.name;
        }
        EXPECT_EQ(c.certificate ? std::vector<int32_t>{c.code} : std::vector<int32_t>{}, host.certificateErrors)
            << c.name;
    }
}

TEST(QPRRequestRunner, FaultTable)
{
    struct Case {
        const char* name;
        int32_t status;
        const wchar_t* code;
        const wchar_t* string;
        const wchar_t* detail;
        CQPRFailureStep::eKind kind;
        int result;
        int32_t seconds;
    } cases[] = {
        {"duplicate contact", 500, L"x", L"Error: DuplicateContact", L"", CQPRFailureStep::eReturn, 56, 0},
        {"no such operation at 500", 500, L"x", L"No such operation 'y'", L"", CQPRFailureStep::eReturn, 5007, 0},
        {"contact list full at 500", 500, L"x", L"ExceededContactList", L"", CQPRFailureStep::eReturn, 5007, 0},
        {"unsupported text at 400 is a client error", 400, L"x", L"InvalidContact", L"", CQPRFailureStep::eReturn, 5008,
         0},
        {"invalid message in capitals at 500", 500, L"Invalid Message", L"", L"", CQPRFailureStep::eRetryAfterDelay, 0,
         0},
        {"invalid message at 400", 400, L"invalid message", L"", L"", CQPRFailureStep::eReturn, 5008, 0},
        {"unauthenticated", 500, L"soapenv:Server.Unauthenticated", L"", L"", CQPRFailureStep::eReturn, 45, 0},
        {"busy with a wait", 500, L"x", L"Server Is Busy", L"<wait> 12 </wait>", CQPRFailureStep::eRetryAfter, 0, 12},
        {"busy by its code, empty wait", 500, L"Server.Busy", L"", L"<wait></wait>", CQPRFailureStep::eRetryAfterDelay,
         0, 0},
        {"busy, empty-element wait", 500, L"x", L"server is busy", L"<wait/>", CQPRFailureStep::eRetryAfterDelay, 0, 0},
        {"busy, wait not a number", 500, L"x", L"server is busy", L"<wait>soon</wait>",
         CQPRFailureStep::eRetryAfterDelay, 0, 0},
        {"database not accessible", 500, L"x", L"DatabaseNotAccessible", L"", CQPRFailureStep::eRetryAfterDelay, 0, 0},
        {"not found", 404, L"", L"", L"", CQPRFailureStep::eReturn, 8, 0},
        {"other 4xx", 403, L"", L"", L"", CQPRFailureStep::eReturn, 5008, 0},
        {"anything else", 500, L"soapenv:Server", L"Terminal unknown", L"", CQPRFailureStep::eReturn, 5003, 0},
    };
    for (const Case& c : cases) {
        RepeatedFailure failure;
        failure.status = c.status;
        failure.faultcode = c.code;
        failure.faultstring = c.string;
        failure.detail = c.detail;
        const CQPRFailureStep step = QPR::ClassifyFailure(SOAP_RESULT_FAULT, MakeInfo(failure), false, 600);
        EXPECT_EQ(c.kind, step.kind) << c.name;
        if (c.kind == CQPRFailureStep::eReturn) {
            EXPECT_EQ(c.result, step.result) << c.name;
        }
        EXPECT_EQ(c.seconds, step.seconds) << c.name;
    }
}

TEST(QPRRequestRunner, UserOperationsEndAfterOneTry)
{
    for (const wchar_t* operation :
         {L"addContact", L"updateContact", L"deleteContact", L"searchContact", L"setDeviceData", L"searchUser"}) {
        CountingHost host;
        RepeatedFailure busy;
        busy.faultstring = L"databaseerror";
        const RunRecord record = RunAgainst(host, kDefaults, busy, operation);
        EXPECT_EQ(QPR::QPR_USER_OPERATION_FAILED, record.result);
        EXPECT_EQ(1u, record.clockAtTry.size());
    }
    // The names match exactly; and a fault that ends the run keeps its code.
    CountingHost host;
    RepeatedFailure busy;
    busy.faultstring = L"databaseerror";
    EXPECT_EQ(16u, RunAgainst(host, kDefaults, busy, L"AddContact").clockAtTry.size());
    RepeatedFailure duplicate;
    duplicate.faultstring = L"duplicatecontact";
    EXPECT_EQ(QPR::QPR_CONTACT_EXISTS, RunAgainst(host, kDefaults, duplicate, L"addContact").result);
}

TEST(QPRRequestRunner, StopEndsTheWaitAndTheTries)
{
    CountingHost host;
    host.stopAfterSeconds = 3;
    RepeatedFailure busy;
    busy.faultstring = L"server is busy";
    busy.detail = L"<wait>500</wait>";
    CQPRRequestRunner runner(host, kDefaults);
    int tries = 0;
    const int result = runner.Run(L"getHomeServer", false, [&](SOAPCallInfo& info) {
        ++tries;
        info = MakeInfo(busy);
        if (host.seconds >= 3)
            host.stopped = true;
        return SOAP_RESULT_FAULT;
    });
    EXPECT_EQ(QPR::QPR_GENERIC_ERROR, result);
    EXPECT_EQ(2, tries);
    EXPECT_EQ(3, host.seconds);
}

TEST(QPRRequestRunner, NotReadyAndSuccess)
{
    CountingHost host;
    host.ready = QPR::QPR_NOT_READY;
    int sends = 0;
    CQPRRequestRunner runner(host, kDefaults);
    auto send = [&](SOAPCallInfo&) {
        ++sends;
        return SOAP_RESULT_OK;
    };
    EXPECT_EQ(QPR::QPR_NOT_READY, runner.Run(L"getHomeServer", false, send));
    // Through another interface the adaptor's own state does not matter.
    EXPECT_EQ(QPR::QPR_OK, runner.Run(L"getInitialEndpointConfiguration", true, send));
    host.ready = QPR::QPR_OK;
    EXPECT_EQ(QPR::QPR_OK, runner.Run(L"getHomeServer", false, send));
    EXPECT_EQ(2, sends);
}

} // namespace
