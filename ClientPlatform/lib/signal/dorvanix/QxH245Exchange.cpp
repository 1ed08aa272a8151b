// Capability exchange and mode request, which run the same pattern: the
// outgoing side numbers each request (modulo 255) and takes only the
// answer to the number it sent; the incoming side keeps the received
// number for its answer.
#include "signal/dorvanix/QxH245Machine.h"

namespace qx_exchange {

// The PDUs of one exchange, by its base codes.
struct SExchange {
    uint32_t outBase, inBase;
    const char* request;
    const char* ack;
    const char* reject;
    const char* release;
    void (*fillRequest)(asn1per::Value& pdu);
    void (*fillAck)(asn1per::Value& pdu);
    void (*fillReject)(asn1per::Value& pdu);
};

void SetOid(asn1per::Value& value, std::initializer_list<uint32_t> arcs)
{
    value.arcs.assign(arcs);
}

const SExchange kCapabilities = {
    200,
    250,
    "terminalCapabilitySet",
    "terminalCapabilitySetAck",
    "terminalCapabilitySetReject",
    "terminalCapabilitySetRelease",
    [](asn1per::Value& pdu) {
        SetOid(pdu.Set("protocolIdentifier"), {0, 0, 8, 245, 0, 3});
    },
    [](asn1per::Value&) {},
    [](asn1per::Value& pdu) { pdu.Set("cause").Select("unspecified"); },
};

const SExchange kModes = {
    400,
    450,
    "requestMode",
    "requestModeAck",
    "requestModeReject",
    "requestModeRelease",
    [](asn1per::Value&) {},
    [](asn1per::Value& pdu) { pdu.Set("response").Select("willTransmitMostPreferredMode"); },
    [](asn1per::Value& pdu) { pdu.Set("cause").Select("requestDenied"); },
};

QxStatus Send(QxH245Run& run, const char* choice, const char* alternative, void (*fill)(asn1per::Value&))
{
    asn1per::Value* pdu = run.NumberedPdu(choice, alternative, run.se->sequenceNumber);
    if (pdu == nullptr)
        return run.Fail(QX_NO_OUTPUT_MESSAGE);
    fill(*pdu);
    return 0;
}

QxStatus Outgoing(QxH245Run& run, const SExchange& x, uint32_t event)
{
    QxH245SE& se = *run.se;
    const uint32_t idle = x.outBase, awaiting = x.outBase + 1;
    switch (event - x.outBase) {
    case 1: // send
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        se.sequenceNumber = (se.sequenceNumber + 1) % 255;
        if (QxStatus status = Send(run, "request", x.request, x.fillRequest); status != 0)
            return status;
        run.Go(awaiting);
        return run.StartTimer();
    case 2: // acknowledged
    case 3: // rejected
        if (se.state == idle)
            return run.Ignored();
        if (run.ReceivedNumber("sequenceNumber") != se.sequenceNumber)
            return run.Fail(QX_SEQUENCE_MISMATCH);
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        se.result = 1;
        run.Deliver(event == x.outBase + 2 ? x.outBase : x.outBase + 1);
        run.Go(idle);
        return 0;
    case 0: // time-out
        if (se.state == idle)
            return run.Refused();
        if (run.Pdu("indication", x.release) == nullptr)
            return run.Fail(QX_NO_OUTPUT_MESSAGE);
        se.result = 2;
        run.Deliver(x.outBase + 1);
        run.Go(idle);
        return 0;
    case 4:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}

QxStatus Incoming(QxH245Run& run, const SExchange& x, uint32_t event)
{
    QxH245SE& se = *run.se;
    const uint32_t idle = x.inBase, awaiting = x.inBase + 1;
    switch (event - x.inBase) {
    case 2: // received
        if (run.received == nullptr)
            return run.Fail(QX_INVALID_ARGUMENT);
        se.sequenceNumber = static_cast<uint32_t>(run.ReceivedNumber("sequenceNumber"));
        run.Deliver(se.state == idle ? x.inBase : x.inBase + 2);
        run.Go(awaiting);
        return 0;
    case 3: // released
        if (se.state == idle)
            return run.Ignored();
        se.result = 2;
        run.Deliver(x.inBase + 1);
        run.Go(idle);
        return 0;
    case 0: // accepted
    case 1: // refused by the user
        if (se.state == idle)
            return run.Refused();
        if (QxStatus status = event == x.inBase ? Send(run, "response", x.ack, x.fillAck)
                                                : Send(run, "response", x.reject, x.fillReject);
            status != 0)
            return status;
        run.Go(idle);
        return 0;
    case 4:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}

} // namespace qx_exchange

QxStatus QxH245Exchange(QxH245Run& run, uint32_t event)
{
    using namespace qx_exchange;
    switch (run.se->kind) {
    case QX_H245_CESE_OUT:
        return Outgoing(run, kCapabilities, event);
    case QX_H245_CESE_IN:
        return Incoming(run, kCapabilities, event);
    case QX_H245_MRSE_OUT:
        return Outgoing(run, kModes, event);
    default:
        return Incoming(run, kModes, event);
    }
}
