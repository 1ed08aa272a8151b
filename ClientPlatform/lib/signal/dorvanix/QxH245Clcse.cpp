// Requests to close a logical channel the peer opened, and their answers.
#include "signal/dorvanix/QxH245Machine.h"

namespace qx_clcse {

enum : uint32_t { kIdle = 300, kAwaiting = 301, kInIdle = 350, kInAwaiting = 351 };

} // namespace qx_clcse

QxStatus QxH245ClcseOut(QxH245Run& run, uint32_t event)
{
    using namespace qx_clcse;
    QxH245SE& se = *run.se;
    switch (event) {
    case 301: { // request the close
        if (se.state != kIdle)
            return QxH245NoHandler;
        asn1per::Value* pdu = run.ChannelPdu("request", "requestChannelClose");
        if (pdu == nullptr)
            return run.Fail(QX_NO_OUTPUT_MESSAGE);
        pdu->Set("reason").Select("unknown");
        run.Go(kAwaiting);
        return run.StartTimer();
    }
    case 302: // acknowledged
    case 303: // rejected
        if (se.state != kAwaiting)
            return QxH245NoHandler;
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        if (event == 303 && run.received != nullptr)
            se.cause = static_cast<int32_t>(run.received->At("cause").number);
        run.Deliver(event == 302 ? 300 : 301);
        run.Go(kIdle);
        return 0;
    case 300: // time-out
        if (se.state != kAwaiting)
            return QxH245NoHandler;
        if (run.ChannelPdu("indication", "requestChannelCloseRelease") == nullptr)
            return run.Fail(QX_NO_OUTPUT_MESSAGE);
        run.Deliver(301);
        run.Go(kIdle);
        return 0;
    case 304:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}

QxStatus QxH245ClcseIn(QxH245Run& run, uint32_t event)
{
    using namespace qx_clcse;
    QxH245SE& se = *run.se;
    switch (event) {
    case 350: // the peer asks
        if (run.received == nullptr)
            return run.Fail(QX_INVALID_ARGUMENT);
        se.channelNumber = static_cast<uint32_t>(run.ReceivedNumber("forwardLogicalChannelNumber"));
        run.Deliver(se.state == kInIdle ? 350 : 352);
        run.Go(kInAwaiting);
        return 0;
    case 351: // released
        if (se.state != kInAwaiting)
            return QxH245NoHandler;
        run.Deliver(351);
        run.Go(kInIdle);
        return 0;
    case 352:   // accepted
    case 353: { // refused
        if (se.state != kInAwaiting)
            return QxH245NoHandler;
        asn1per::Value* pdu =
            run.ChannelPdu("response", event == 352 ? "requestChannelCloseAck" : "requestChannelCloseReject");
        if (pdu == nullptr)
            return run.Fail(QX_NO_OUTPUT_MESSAGE);
        if (event == 353)
            pdu->Set("cause").Select("unspecified");
        run.Go(kInIdle);
        return 0;
    }
    case 354:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}
