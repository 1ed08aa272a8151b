// Round-trip delay: a numbered request, timed by the time-of-day service
// from sending to the answer with the same number.
#include "signal/dorvanix/QxH245Machine.h"
#include "signal/dorvanix/QxUserServices.h"

namespace qx_rtdse {

enum : uint32_t { kIdle = 500, kAwaiting = 501 };

QxStatus SendNumbered(QxH245Run& run, const char* choice, const char* alternative, uint32_t number)
{
    return run.NumberedPdu(choice, alternative, number) != nullptr ? 0 : run.Fail(QX_NO_OUTPUT_MESSAGE);
}

} // namespace qx_rtdse

QxStatus QxH245Rtdse(QxH245Run& run, uint32_t event)
{
    using namespace qx_rtdse;
    QxH245SE& se = *run.se;
    switch (event) {
    case 501: // measure
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        se.sequenceNumber = (se.sequenceNumber + 1) % 255;
        if (QxStatus status = SendNumbered(run, "request", "roundTripDelayRequest", se.sequenceNumber); status != 0)
            return status;
        if (QxStatus status = run.StartTimer(); status != 0)
            return status;
        QxServices().timeOfDay(&se.sendSeconds, &se.sendMicroseconds);
        run.Go(kAwaiting);
        return 0;
    case 502: // the peer measures
        if (run.received == nullptr)
            return run.Fail(QX_INVALID_ARGUMENT);
        return SendNumbered(run, "response", "roundTripDelayResponse",
                            static_cast<uint32_t>(run.ReceivedNumber("sequenceNumber")));
    case 503: // answered
        if (se.state == kIdle || run.ReceivedNumber("sequenceNumber") != se.sequenceNumber)
            return run.Ignored();
        QxServices().timeOfDay(&se.receiveSeconds, &se.receiveMicroseconds);
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        se.delaySeconds = static_cast<int64_t>(se.receiveSeconds) - se.sendSeconds;
        se.delayMicroseconds = static_cast<int64_t>(se.receiveMicroseconds) - se.sendMicroseconds;
        run.Deliver(500);
        run.Go(kIdle);
        return 0;
    case 500: // time-out
        if (se.state == kIdle)
            return QxH245NoHandler;
        run.Deliver(501);
        run.Go(kIdle);
        return 0;
    case 504:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}
