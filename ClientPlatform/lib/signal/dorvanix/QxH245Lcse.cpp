// Logical channel signalling, uni- and bidirectional, both directions.
// The library fills the channel numbers and a null data type; the host
// puts the channel's real parameters into the built PDU before sending.
#include "signal/dorvanix/QxH245Machine.h"

namespace qx_lcse {

enum : uint32_t { kReleased = 100, kAwaitingEstablishment = 101, kEstablished = 102, kAwaitingRelease = 103 };
enum : uint32_t { kInReleased = 150, kInAwaitingEstablishment = 151, kInEstablished = 152, kAwaitingConfirm = 153 };

bool Bidirectional(const QxH245SE& se)
{
    return se.kind == QX_H245_BLCSE_OUT || se.kind == QX_H245_BLCSE_IN;
}

QxStatus SendOpen(QxH245Run& run)
{
    asn1per::Value* pdu = run.ChannelPdu("request", "openLogicalChannel");
    if (pdu == nullptr)
        return run.Fail(QX_NO_OUTPUT_MESSAGE);
    asn1per::Value& forward = pdu->Set("forwardLogicalChannelParameters");
    forward.Set("dataType").Select("nullData");
    forward.Set("multiplexParameters").Select("none");
    if (Bidirectional(*run.se))
        pdu->Set("reverseLogicalChannelParameters").Set("dataType").Select("nullData");
    return 0;
}

QxStatus SendClose(QxH245Run& run, const char* source)
{
    asn1per::Value* pdu = run.ChannelPdu("request", "closeLogicalChannel");
    if (pdu == nullptr)
        return run.Fail(QX_NO_OUTPUT_MESSAGE);
    pdu->Set("source").Select(source);
    pdu->Set("reason").Select("unknown");
    return 0;
}

} // namespace qx_lcse

QxStatus QxH245LcseOut(QxH245Run& run, uint32_t event)
{
    using namespace qx_lcse;
    QxH245SE& se = *run.se;
    const uint32_t state = se.state;
    switch (event) {
    case 101: // establish
        if (state != kReleased && state != kAwaitingRelease)
            return QxH245NoHandler;
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        if (QxStatus status = SendOpen(run); status != 0)
            return status;
        run.Go(kAwaitingEstablishment);
        return run.StartTimer();
    case 102: // acknowledged
    case 103: // rejected
        if (state == kReleased) {
            run.ReportError(100);
            return 0;
        }
        if (state == kEstablished) {
            se.result = 2;
            run.Deliver(102, 100);
            run.Go(kReleased);
            return 0;
        }
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        if (event == 102) {
            if (state != kAwaitingEstablishment)
                return QxH245NoHandler;
            if (Bidirectional(se) && run.ChannelPdu("indication", "openLogicalChannelConfirm") == nullptr)
                return run.Fail(QX_NO_OUTPUT_MESSAGE);
            run.Deliver(100);
            run.Go(kEstablished);
            return 0;
        }
        if (state == kAwaitingEstablishment) {
            se.result = 1;
            run.Deliver(102);
        } else {
            run.Deliver(101);
        }
        run.Go(kReleased);
        return 0;
    case 104: // close acknowledged
        if (state != kAwaitingRelease)
            return QxH245NoHandler;
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        run.Deliver(101);
        run.Go(kReleased);
        return 0;
    case 105: // release
        if (state != kAwaitingEstablishment && state != kEstablished)
            return QxH245NoHandler;
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        if (QxStatus status = SendClose(run, "user"); status != 0)
            return status;
        run.Go(kAwaitingRelease);
        return run.StartTimer();
    case 100: // time-out
        if (state == kAwaitingEstablishment) {
            if (QxStatus status = SendClose(run, "lcse"); status != 0)
                return status;
            se.result = 2;
            run.Deliver(102, 101);
        } else if (state == kAwaitingRelease) {
            run.Deliver(101, 101);
        } else {
            return QxH245NoHandler;
        }
        run.Go(kReleased);
        return 0;
    case 106:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}

QxStatus QxH245LcseIn(QxH245Run& run, uint32_t event)
{
    using namespace qx_lcse;
    QxH245SE& se = *run.se;
    const uint32_t state = se.state;
    switch (event) {
    case 152: // opened by the peer
        if (run.received == nullptr)
            return run.Fail(QX_INVALID_ARGUMENT);
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        se.channelNumber = static_cast<uint32_t>(run.ReceivedNumber("forwardLogicalChannelNumber"));
        run.Deliver(state == kInReleased ? 150 : 152);
        run.Go(kInAwaitingEstablishment);
        return 0;
    case 153: { // accepted
        if (state != kInAwaitingEstablishment)
            return run.Refused();
        asn1per::Value* pdu = run.ChannelPdu("response", "openLogicalChannelAck");
        if (pdu == nullptr)
            return run.Fail(QX_NO_OUTPUT_MESSAGE);
        if (!Bidirectional(se)) {
            run.Go(kInEstablished);
            return 0;
        }
        pdu->Set("reverseLogicalChannelParameters").Set("reverseLogicalChannelNumber").number = se.channelNumber;
        run.Go(kAwaitingConfirm);
        return run.StartTimer();
    }
    case 154: { // refused by the user
        if (state != kInAwaitingEstablishment)
            return run.Refused();
        asn1per::Value* pdu = run.ChannelPdu("response", "openLogicalChannelReject");
        if (pdu == nullptr)
            return run.Fail(QX_NO_OUTPUT_MESSAGE);
        pdu->Set("cause").Select("unspecified");
        run.Go(kInReleased);
        return 0;
    }
    case 151: // closed by the peer
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        if (run.ChannelPdu("response", "closeLogicalChannelAck") == nullptr)
            return run.Fail(QX_NO_OUTPUT_MESSAGE);
        if (state != kInReleased)
            run.Deliver(151);
        run.Go(kInReleased);
        return 0;
    case 155: // confirmed
        if (state == kAwaitingConfirm) {
            if (QxStatus status = run.StopTimer(); status != 0)
                return status;
            run.Deliver(153);
            run.Go(kInEstablished);
            return 0;
        }
        if (state == kInAwaitingEstablishment) {
            run.Deliver(151, 150);
            run.Go(kInReleased);
            return 0;
        }
        return run.Ignored();
    case 150: // time-out
        if (state != kAwaitingConfirm)
            return QxH245NoHandler;
        run.Deliver(151, 151);
        run.Go(kInReleased);
        return 0;
    case 156:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}
