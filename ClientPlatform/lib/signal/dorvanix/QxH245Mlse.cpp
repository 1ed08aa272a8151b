// Maintenance loops, both directions; the host keeps their records.
#include "signal/dorvanix/QxH245Machine.h"

namespace qx_mlse {

enum : uint32_t { kNotLooped = 550, kAwaiting = 551, kLooped = 552 };
enum : uint32_t { kInNotLooped = 600, kInAwaiting = 601, kInLooped = 602 };

QxStatus SendLoop(QxH245Run& run, const char* choice, const char* alternative)
{
    asn1per::Value* pdu = run.Pdu(choice, alternative);
    if (pdu == nullptr)
        return run.Fail(QX_NO_OUTPUT_MESSAGE);
    asn1per::Value& type = pdu->Set("type");
    switch (run.se->loopType) {
    case QX_H245_MEDIA_LOOP:
        type.Select("mediaLoop").number = run.se->channelNumber;
        break;
    case QX_H245_CHANNEL_LOOP:
        type.Select("logicalChannelLoop").number = run.se->channelNumber;
        break;
    default:
        type.Select("systemLoop");
        break;
    }
    if (std::string_view(alternative) == "maintenanceLoopReject")
        pdu->Set("cause").Select("canNotPerformLoop");
    return 0;
}

QxStatus SendOff(QxH245Run& run)
{
    return run.Pdu("command", "maintenanceLoopOffCommand") != nullptr ? 0 : run.Fail(QX_NO_OUTPUT_MESSAGE);
}

} // namespace qx_mlse

QxStatus QxH245MlseOut(QxH245Run& run, uint32_t event)
{
    using namespace qx_mlse;
    QxH245SE& se = *run.se;
    const uint32_t state = se.state;
    switch (event) {
    case 551: // loop
        if (state != kNotLooped)
            return QxH245NoHandler;
        if (QxStatus status = SendLoop(run, "request", "maintenanceLoopRequest"); status != 0)
            return status;
        run.Go(kAwaiting);
        return run.StartTimer();
    case 553: // acknowledged
        if (state != kAwaiting)
            return QxH245NoHandler;
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        run.Deliver(550);
        run.Go(kLooped);
        return 0;
    case 554: // rejected
        if (state == kAwaiting) {
            if (QxStatus status = run.StopTimer(); status != 0)
                return status;
            run.Deliver(552);
        } else if (state == kLooped) {
            run.Deliver(552, 550);
        } else {
            return QxH245NoHandler;
        }
        run.Go(kNotLooped);
        return 0;
    case 552: // end the loop
        if (state != kAwaiting && state != kLooped)
            return QxH245NoHandler;
        if (QxStatus status = run.StopTimer(); status != 0)
            return status;
        if (QxStatus status = SendOff(run); status != 0)
            return status;
        run.Go(kNotLooped);
        return 0;
    case 550: // time-out
        if (state != kAwaiting)
            return QxH245NoHandler;
        if (QxStatus status = SendOff(run); status != 0)
            return status;
        run.Deliver(552, 551);
        run.Go(kNotLooped);
        return 0;
    case 555:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}

QxStatus QxH245MlseIn(QxH245Run& run, uint32_t event)
{
    using namespace qx_mlse;
    QxH245SE& se = *run.se;
    const uint32_t state = se.state;
    switch (event) {
    case 602: { // the peer asks for a loop
        if (run.received != nullptr) {
            const asn1per::Value& type = run.received->At("type");
            se.loopType = type.Chosen() == "mediaLoop"            ? QX_H245_MEDIA_LOOP
                          : type.Chosen() == "logicalChannelLoop" ? QX_H245_CHANNEL_LOOP
                                                                  : QX_H245_SYSTEM_LOOP;
            se.channelNumber = static_cast<uint32_t>(type.Alternative().number);
        }
        run.Deliver(state == kInNotLooped ? 600 : 602);
        run.Go(kInAwaiting);
        return 0;
    }
    case 600: // accepted
    case 601: // refused
        if (state != kInAwaiting)
            return QxH245NoHandler;
        if (QxStatus status = SendLoop(run, "response", event == 600 ? "maintenanceLoopAck" : "maintenanceLoopReject");
            status != 0)
            return status;
        run.Go(event == 600 ? kInLooped : kInNotLooped);
        return 0;
    case 603: // off
        if (state != kInAwaiting && state != kInLooped)
            return QxH245NoHandler;
        run.Deliver(601);
        run.Go(kInNotLooped);
        return 0;
    case 604:
        return QxH245Reset(run);
    default:
        return QxH245NoHandler;
    }
}
