// Master/slave determination: the larger terminal type is master; with
// equal types the status determination numbers decide, and an
// indeterminate outcome is retried with a new number up to the limit.
#include "signal/dorvanix/QxH245Determination.h"
#include "signal/dorvanix/QxH245Machine.h"
#include "signal/dorvanix/QxUserServices.h"

namespace qx_msdse {

enum : uint32_t { kIdle = 50, kOutgoing = 51, kIncoming = 52 };
enum : uint32_t { kTimeout = 50, kDetermine = 51, kReceived = 52, kAck = 53, kReject = 54, kRelease = 55, kReset = 56 };

QxStatus SendDetermination(QxH245Run& run)
{
    asn1per::Value* pdu = run.Pdu("request", "masterSlaveDetermination");
    if (pdu == nullptr)
        return run.Fail(QX_NO_OUTPUT_MESSAGE);
    pdu->Set("terminalType").number = run.se->terminalType;
    pdu->Set("statusDeterminationNumber").number = run.se->statusDeterminationNumber;
    return run.StartTimer();
}

QxStatus SendAck(QxH245Run& run, int32_t decision)
{
    asn1per::Value* pdu = run.Pdu("response", "masterSlaveDeterminationAck");
    if (pdu == nullptr)
        return run.Fail(QX_NO_OUTPUT_MESSAGE);
    pdu->Set("decision").Select(decision == QX_H245_MSD_MASTER ? "master" : "slave");
    return 0;
}

// A received determination decided: answered with the peer's decision.
QxStatus Decided(QxH245Run& run, int32_t result)
{
    run.se->determination = result;
    run.se->decisionToSend = result == QX_H245_MSD_MASTER ? QX_H245_MSD_SLAVE : QX_H245_MSD_MASTER;
    if (QxStatus status = SendAck(run, run.se->decisionToSend); status != 0)
        return status;
    if (QxStatus status = run.StartTimer(); status != 0)
        return status;
    run.Deliver(50);
    run.Go(kIncoming);
    return 0;
}

// Our own determination came to nothing: again with a new number, until
// the limit.
QxStatus Retry(QxH245Run& run)
{
    QxH245SE& se = *run.se;
    if (se.retryCount >= se.retryLimit) {
        run.Deliver(51, 54);
        run.Go(kIdle);
        return 0;
    }
    ++se.retryCount;
    se.statusDeterminationNumber = static_cast<uint32_t>(QxServices().random()) & 0xFFFFFFu;
    run.Go(kOutgoing);
    return SendDetermination(run);
}

QxStatus Received(QxH245Run& run)
{
    if (run.received == nullptr)
        return run.Fail(QX_INVALID_ARGUMENT);
    QxH245SE& se = *run.se;
    const int32_t result = QxH245Determine(se.terminalType, se.statusDeterminationNumber,
                                           static_cast<uint32_t>(run.ReceivedNumber("terminalType")),
                                           static_cast<uint32_t>(run.ReceivedNumber("statusDeterminationNumber")));
    if (result != QX_H245_MSD_NONE)
        return Decided(run, result);
    if (se.state == kOutgoing)
        return Retry(run);
    asn1per::Value* pdu = run.Pdu("response", "masterSlaveDeterminationReject");
    if (pdu == nullptr)
        return run.Fail(QX_NO_OUTPUT_MESSAGE);
    pdu->Set("cause").Select("identicalNumbers");
    run.Go(kIdle);
    return 0;
}

} // namespace qx_msdse

int32_t QxH245Determine(uint32_t ownType, uint32_t ownNumber, uint32_t peerType, uint32_t peerNumber)
{
    if (ownType != peerType)
        return ownType > peerType ? QX_H245_MSD_MASTER : QX_H245_MSD_SLAVE;
    const uint32_t d = (peerNumber - ownNumber) & 0xFFFFFFu;
    if (d == 0 || d == 0x800000u)
        return QX_H245_MSD_NONE;
    return d < 0x800000u ? QX_H245_MSD_MASTER : QX_H245_MSD_SLAVE;
}

QxStatus QxH245Msdse(QxH245Run& run, uint32_t event)
{
    using namespace qx_msdse;
    QxH245SE& se = *run.se;
    const uint32_t state = se.state;
    switch (event) {
    case kDetermine:
        if (state != kIdle)
            return run.Refused();
        se.retryCount = 1;
        run.Go(kOutgoing);
        return SendDetermination(run);
    case kReceived:
        if (state == kIncoming) {
            run.Deliver(51, 52);
            run.Go(kIdle);
            return 0;
        }
        if (state == kOutgoing)
            if (QxStatus status = run.StopTimer(); status != 0)
                return status;
        return Received(run);
    case kAck: {
        if (state == kIdle)
            return run.Ignored();
        if (run.received == nullptr)
            return run.Fail(QX_INVALID_ARGUMENT);
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        const int32_t decision =
            run.received->At("decision").Chosen() == "master" ? QX_H245_MSD_MASTER : QX_H245_MSD_SLAVE;
        se.cause = decision;
        run.Go(kIdle);
        if (state == kOutgoing) {
            se.determination = decision;
            se.decisionToSend = decision == QX_H245_MSD_MASTER ? QX_H245_MSD_SLAVE : QX_H245_MSD_MASTER;
            if (QxStatus status = SendAck(run, se.decisionToSend); status != 0)
                return status;
            run.Deliver(52);
        } else if (decision == se.determination) {
            run.Deliver(52);
        } else {
            run.Deliver(51, 53);
        }
        return 0;
    }
    case kReject:
        if (state == kIdle)
            return run.Ignored();
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        if (state == kOutgoing)
            return Retry(run);
        run.Deliver(51, 52);
        run.Go(kIdle);
        return 0;
    case kRelease:
        if (state == kIdle)
            return run.Ignored();
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        run.Deliver(51, 51);
        run.Go(kIdle);
        return 0;
    case kTimeout:
        if (state == kIdle)
            return run.Refused();
        if (state == kOutgoing && run.Pdu("indication", "masterSlaveDeterminationRelease") == nullptr)
            return run.Fail(QX_NO_OUTPUT_MESSAGE);
        run.Deliver(51, 50);
        run.Go(kIdle);
        return 0;
    case kReset:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}
