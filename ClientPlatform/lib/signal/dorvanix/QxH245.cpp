// The H.245 module's entry points: initialisation, coding, and the run of
// an SE for one event (its handler, the timer services, the next state).
#include "signal/dorvanix/QxH245.h"

#include "asn1per/Schema.h"
#include "signal/dorvanix/QxH245Events.h"
#include "signal/dorvanix/QxH245Machine.h"
#include "signal/dorvanix/QxUserServices.h"

namespace {

constexpr QxStatus kInvalid = QxError(QX_FACILITY_H245, 0, QX_INVALID_ARGUMENT);

struct SKindInfo {
    uint32_t subFacility;
    uint32_t base;
    QxH245Handler handler;
};

const SKindInfo kKinds[] = {
    {1, 200, QxH245Exchange}, {2, 250, QxH245Exchange}, {3, 50, QxH245Msdse},    {4, 100, QxH245LcseOut},
    {5, 150, QxH245LcseIn},   {6, 300, QxH245ClcseOut}, {7, 350, QxH245ClcseIn}, {8, 450, QxH245Exchange},
    {9, 400, QxH245Exchange}, {10, 500, QxH245Rtdse},   {11, 600, QxH245MlseIn}, {12, 550, QxH245MlseOut},
    {4, 100, QxH245LcseOut},  {5, 150, QxH245LcseIn},
};

const SKindInfo* KindInfo(int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(sizeof kKinds / sizeof kKinds[0]))
        return nullptr;
    return &kKinds[kind];
}

QxH245TimerServices g_timers{};

QxStatus RunEvent(QxH245Context* context, QxH245SE* se, uint32_t event, const asn1per::Value* received,
                  const QxH245TimerServices* timers, void* hostArgument, void* hostValue, QxH245Result* result)
{
    const SKindInfo* info = se != nullptr ? KindInfo(se->kind) : nullptr;
    if (info == nullptr)
        return kInvalid;
    if (context == nullptr || result == nullptr)
        return QxError(QX_FACILITY_H245, info->subFacility, QX_INVALID_ARGUMENT);
    result->flags = 0;
    result->primitive = 0;
    result->error = 0;
    QxH245Run run;
    run.context = context;
    run.se = se;
    run.timers = timers != nullptr ? timers : &g_timers;
    run.hostArgument = hostArgument;
    run.hostValue = hostValue;
    run.result = result;
    run.received = received;
    run.next = se->state;
    if (se->state < info->base || event < info->base)
        return QxH245NoHandler;
    QxStatus status = info->handler(run, event);
    if (status == 0) {
        se->previousState = se->state;
        se->state = run.next;
    }
    return status;
}

} // namespace

uint32_t QxH245SubFacility(int32_t kind)
{
    const SKindInfo* info = KindInfo(kind);
    return info != nullptr ? info->subFacility : 0;
}

uint32_t QxH245Base(int32_t kind)
{
    const SKindInfo* info = KindInfo(kind);
    return info != nullptr ? info->base : 0;
}

void QxH245ResetSE(QxH245SE& se)
{
    QxH245SE fresh;
    fresh.kind = se.kind;
    fresh.state = QxH245Base(se.kind);
    fresh.previousState = fresh.state;
    fresh.channelNumber = se.channelNumber;
    if (se.kind == QX_H245_MSDSE) {
        fresh.terminalType = se.terminalType;
        fresh.statusDeterminationNumber = static_cast<uint32_t>(QxServices().random()) & 0xFFFFFFu;
    }
    se = fresh;
}

QxStatus QxH245Reset(QxH245Run& run)
{
    if (QxStatus status = run.StopTimer(); status != 0)
        return status;
    QxH245ResetSE(*run.se);
    run.next = run.se->state;
    return 0;
}

asn1per::Value* QxH245Run::Pdu(std::string_view choice, std::string_view alternative)
{
    if (result->message == nullptr)
        return nullptr;
    *result->message =
        asn1per::Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    result->flags |= QX_H245_SEND;
    return &result->message->Select(choice).Select(alternative);
}

asn1per::Value* QxH245Run::ChannelPdu(std::string_view choice, std::string_view alternative)
{
    asn1per::Value* pdu = Pdu(choice, alternative);
    if (pdu != nullptr)
        pdu->Set("forwardLogicalChannelNumber").number = se->channelNumber;
    return pdu;
}

asn1per::Value* QxH245Run::NumberedPdu(std::string_view choice, std::string_view alternative, uint32_t number)
{
    asn1per::Value* pdu = Pdu(choice, alternative);
    if (pdu != nullptr)
        pdu->Set("sequenceNumber").number = number;
    return pdu;
}

int64_t QxH245Run::ReceivedNumber(std::string_view component) const
{
    return received != nullptr ? received->At(component).number : 0;
}

QxStatus QxH245Run::StartTimer()
{
    if (timers->start == nullptr)
        return Fail(QX_INVALID_ARGUMENT);
    void* handle = nullptr;
    if (QxStatus status = timers->start(QxH245Base(se->kind), &handle, hostValue, se, hostArgument, se->timeout);
        status != 0)
        return status;
    se->timerHandle = handle;
    se->timerRunning = true;
    return 0;
}

QxStatus QxH245Run::StopTimer()
{
    if (!se->timerRunning)
        return 0;
    if (timers->stop == nullptr)
        return Fail(QX_INVALID_ARGUMENT);
    if (QxStatus status = timers->stop(se->timerHandle, hostArgument); status != 0)
        return status;
    se->timerRunning = false;
    se->timerHandle = nullptr;
    return 0;
}

void QxH245Run::Deliver(uint32_t primitive)
{
    result->flags |= QX_H245_DELIVER;
    result->primitive = primitive;
}

void QxH245Run::Deliver(uint32_t primitive, uint32_t error)
{
    Deliver(primitive);
    ReportError(error);
}

void QxH245Run::ReportError(uint32_t error)
{
    result->flags |= QX_H245_ERROR;
    result->error = error;
}

QxStatus QxH245InitLibrary(const QxH245TimerServices* timers)
{
    if (timers == nullptr)
        return kInvalid;
    g_timers = *timers;
    return 0;
}

QxStatus QxH245InitContext(QxH245Context* context)
{
    if (context == nullptr)
        return kInvalid;
    context->slotCount = kQxH245ChannelSlots;
    for (QxH245SE& slot : context->slots)
        slot = QxH245SE{};
    const std::pair<QxH245SE*, int32_t> fixed[] = {
        {&context->mrseOut, QX_H245_MRSE_OUT}, {&context->mrseIn, QX_H245_MRSE_IN},
        {&context->ceseOut, QX_H245_CESE_OUT}, {&context->ceseIn, QX_H245_CESE_IN},
        {&context->rtdse, QX_H245_RTDSE},      {&context->msdse, QX_H245_MSDSE}};
    for (const auto& [se, kind] : fixed) {
        se->kind = kind;
        QxH245ResetSE(*se);
    }
    return 0;
}

QxStatus QxH245MSDSEInitContext(QxH245SE* msdse, uint32_t terminalType)
{
    if (msdse == nullptr)
        return QxError(QX_FACILITY_H245, QxH245SubFacility(QX_H245_MSDSE), QX_INVALID_ARGUMENT);
    msdse->kind = QX_H245_MSDSE;
    msdse->terminalType = terminalType;
    QxH245ResetSE(*msdse);
    return 0;
}

QxStatus QxH245ParseMsg(QxH245Context* context, asn1per::Value** message, QxASN1Context* coding, const uint8_t** data,
                        uint32_t* length)
{
    if (context == nullptr || coding == nullptr || coding->pduType != QX_ASN1_PDUTYPE_H245)
        return kInvalid;
    return QxASN1DecodePDU(coding, message, data, length);
}

QxStatus QxH245BuildMsg(QxH245Context* context, const asn1per::Value* message, QxASN1Context* coding, uint8_t** buffer,
                        uint32_t* length)
{
    if (context == nullptr || coding == nullptr || coding->pduType != QX_ASN1_PDUTYPE_H245)
        return kInvalid;
    return QxASN1EncodePDU(coding, message, buffer, length);
}

QxStatus QxH245ProcMessage(QxH245Context* context, QxH245SE* se, const asn1per::Value* message,
                           const QxH245TimerServices* timers, void* hostArgument, void* hostValue, QxH245Result* result)
{
    if (message == nullptr)
        return kInvalid;
    const QxH245MessageEvent* event = nullptr;
    if (QxStatus status = QxH245EventOf(*message, &event); status != 0)
        return status;
    return RunEvent(context, se, event->event, &message->Alternative().Alternative(), timers, hostArgument, hostValue,
                    result);
}

QxStatus QxH245UserRequest(QxH245Context* context, QxH245SE* se, uint32_t event, const QxH245TimerServices* timers,
                           void* hostArgument, void* hostValue, QxH245Result* result)
{
    return RunEvent(context, se, event, nullptr, timers, hostArgument, hostValue, result);
}

QxStatus QxH245TimerExpired(QxH245Context* context, uint32_t /*timerCode*/, QxH245SE* se,
                            const QxH245TimerServices* timers, void* hostArgument, void* hostValue,
                            QxH245Result* result)
{
    if (se == nullptr)
        return kInvalid;
    se->timerRunning = false; // it has fired
    se->timerHandle = nullptr;
    // The time-out is each kind's first event.
    return RunEvent(context, se, QxH245Base(se->kind), nullptr, timers, hostArgument, hostValue, result);
}
