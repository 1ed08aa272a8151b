#include "signal/dorvanix/QxH225RAS.h"

#include "asn1per/Schema.h"
#include "asn1per/Value.h"
#include "signal/dorvanix/QxProtocolIdentifiers.h"

#include <string_view>

namespace {

QxH225RASServices g_rasServices{};
bool g_rasInitialised = false;

constexpr struct {
    uint32_t timeout;
    uint32_t retries;
} kKindDefaults[QX_RAS_REQUEST_KINDS] = {
    {5, 2}, {3, 2}, {3, 1}, {3, 2}, {3, 2}, {3, 1}, {5, 2}, {3, 2}, {5, 2}, {3, 2}, {3, 2},
};

constexpr int kNoKind = -1;

// What each user event (32-64) builds: the RasMessage alternative, the
// request kind (kNoKind for responses and indications) and whether the
// protocol identifier is filled in.
struct SBuilder {
    const char* alternative;
    int kind;
    bool protocolIdentifier;
};

constexpr SBuilder kBuilders[] = {
    {"gatekeeperRequest", QX_RAS_GRQ, true},
    {"gatekeeperConfirm", kNoKind, true},
    {"gatekeeperReject", kNoKind, true},
    {"registrationRequest", QX_RAS_RRQ, true},
    {"registrationConfirm", kNoKind, true},
    {"registrationReject", kNoKind, true},
    {"unregistrationRequest", QX_RAS_URQ, false},
    {"unregistrationConfirm", kNoKind, false},
    {"unregistrationReject", kNoKind, false},
    {"admissionRequest", QX_RAS_ARQ, false},
    {"admissionConfirm", kNoKind, false},
    {"admissionReject", kNoKind, false},
    {"bandwidthRequest", QX_RAS_BRQ, false},
    {"bandwidthConfirm", kNoKind, false},
    {"bandwidthReject", kNoKind, false},
    {"disengageRequest", QX_RAS_DRQ, false},
    {"disengageConfirm", kNoKind, false},
    {"disengageReject", kNoKind, false},
    {"locationRequest", QX_RAS_LRQ, false},
    {"locationConfirm", kNoKind, false},
    {"locationReject", kNoKind, false},
    {"infoRequest", QX_RAS_IRQ, false},
    {"infoRequestResponse", kNoKind, false},
    {"nonStandardMessage", kNoKind, false},
    {"unknownMessageResponse", kNoKind, false},
    {"requestInProgress", kNoKind, false},
    {"resourcesAvailableIndicate", QX_RAS_RAI, true},
    {"resourcesAvailableConfirm", kNoKind, true},
    {"infoRequestAck", kNoKind, false},
    {"infoRequestNak", kNoKind, false},
    {"infoRequestResponse", QX_RAS_IRR_REQUEST, false},
    {"registrationRequest", QX_RAS_KEEP_ALIVE_RRQ, true},
    {"nonStandardMessage", kNoKind, false},
};

// Received alternatives (choice numbers 1-30) and how they are handled.
enum class RasReceived { Primitive, Response, Indication, KeepAliveOrRrq, RequestInProgress };

RasReceived HandlingOf(uint32_t choice)
{
    switch (choice) {
    case 1:
    case 7:
    case 10:
    case 13:
    case 16:
    case 19:
    case 22:
    case 27:
        return RasReceived::Primitive; // requests of the peer
    case 4:
        return RasReceived::KeepAliveOrRrq;
    case 23:
    case 24:
        return RasReceived::Indication; // infoRequestResponse, nonStandardMessage
    case 26:
        return RasReceived::RequestInProgress;
    default:
        return RasReceived::Response;
    }
}

const QxH225RASTimerServices& TimersOf(const QxH225RASTimerServices* timers)
{
    return timers ? *timers : g_rasServices.timers;
}

void Build(const SBuilder& builder, uint16_t sequenceNumber, asn1per::Value& message)
{
    message = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "RasMessage");
    asn1per::Value& body = message.Select(builder.alternative);
    body.Set("requestSeqNum").number = sequenceNumber;
    if (builder.protocolIdentifier)
        body.Set("protocolIdentifier").arcs.assign(kQxH225ProtocolVersion2.begin(), kQxH225ProtocolVersion2.end());
    if (builder.kind == QX_RAS_KEEP_ALIVE_RRQ)
        body.Set("keepAlive").number = 1;
}

// Stops the transaction's timer (when it runs) and frees its record.
void Release(QxH225RASTransaction* transaction, const QxH225RASTimerServices& timers, void* host)
{
    if (transaction->timerRunning && timers.stop)
        timers.stop(transaction->timerHandle, host);
    transaction->timerRunning = false;
    g_rasServices.free(transaction, host);
}

QxStatus StartTimer(QxH225RASTransaction* transaction, const QxH225RASTimerServices& timers, void* host)
{
    if (!timers.start)
        return kQxRASInvalidArgument;
    if (QxStatus status =
            timers.start(transaction->timerCode, &transaction->timerHandle, transaction, host, transaction->timeout))
        return status;
    transaction->timerRunning = true;
    return 0;
}

QxStatus Request(QxH225RASContext* context, const SBuilder& builder, uint16_t sequenceNumber,
                 const QxH225RASTimerServices& timers, void* host, QxH225RASResult* result)
{
    QxH225RASTransaction* transaction = nullptr;
    if (g_rasServices.find(sequenceNumber, &transaction, host) == 0)
        return kQxRASSequencePending;
    transaction = nullptr;
    if (QxStatus status = g_rasServices.allocate(&transaction, host))
        return status;
    if (!transaction)
        return kQxRASInvalidArgument;
    *transaction = QxH225RASTransaction{};
    transaction->timerCode = static_cast<uint32_t>(builder.kind);
    transaction->timeout = context->kinds[builder.kind].timeout;
    transaction->retries = context->kinds[builder.kind].retries;
    transaction->sequenceNumber = sequenceNumber;
    transaction->message = result->message;
    Build(builder, sequenceNumber, *result->message);
    QxStatus status = StartTimer(transaction, timers, host);
    if (!status)
        status = g_rasServices.bind(sequenceNumber, transaction, host);
    if (status) {
        Release(transaction, timers, host);
        return status;
    }
    result->flags = QX_RAS_SEND_MESSAGE | QX_RAS_TRANSACTION_CREATED;
    return 0;
}

// Detaches the transaction of the sequence number; true when there was one.
bool Finish(uint16_t sequenceNumber, const QxH225RASTimerServices& timers, void* host, QxH225RASResult* result)
{
    QxH225RASTransaction* transaction = nullptr;
    if (g_rasServices.detach(sequenceNumber, &transaction, host) != 0 || !transaction)
        return false;
    result->message = transaction->message;
    Release(transaction, timers, host);
    result->flags |= QX_RAS_TRANSACTION_RELEASED;
    return true;
}

bool RasReady(const QxH225RASContext* context, const QxH225RASResult* result)
{
    return g_rasInitialised && context && result;
}

bool IsRas(const QxASN1Context* coding)
{
    return coding && coding->pduType == QX_ASN1_PDUTYPE_H225_RAS;
}

} // namespace

QxStatus QxH225RASInitLibrary(const QxH225RASServices* services)
{
    if (!services || !services->timers.start || !services->timers.stop || !services->allocate || !services->free ||
        !services->find || !services->bind || !services->detach)
        return kQxRASInvalidArgument;
    g_rasServices = *services;
    g_rasInitialised = true;
    return 0;
}

QxStatus QxH225RASInitContext(QxH225RASContext* context, uint32_t flags)
{
    if (!context)
        return kQxRASInvalidArgument;
    context->flags = flags;
    context->lastSequenceNumber = 2;
    for (uint32_t kind = 0; kind < QX_RAS_REQUEST_KINDS; ++kind) {
        context->kinds[kind].timeout = kKindDefaults[kind].timeout;
        context->kinds[kind].retries = kKindDefaults[kind].retries;
    }
    return 0;
}

QxStatus QxH225RASBuildMessage(QxH225RASContext* context, asn1per::Value** message, QxASN1Context* coding,
                               uint8_t** buffer, uint32_t* length)
{
    if (!context || !message || !IsRas(coding))
        return kQxRASInvalidArgument;
    return QxASN1EncodePDU(coding, *message, buffer, length);
}

QxStatus QxH225RASParseMessage(QxH225RASContext* context, asn1per::Value** message, QxASN1Context* coding,
                               const uint8_t** data, uint32_t* length)
{
    if (!context || !IsRas(coding))
        return kQxRASInvalidArgument;
    return QxASN1DecodePDU(coding, message, data, length);
}

QxStatus QxH225RASProcMessage(QxH225RASContext* context, const asn1per::Value* message,
                              const QxH225RASTimerServices* timers, void* hostArgument, uint32_t,
                              QxH225RASResult* result)
{
    if (!RasReady(context, result) || !message)
        return kQxRASInvalidArgument;
    const uint32_t choice = static_cast<uint32_t>(message->number + 1);
    if (message->number < 0 || choice > 30 || message->Chosen().empty())
        return kQxRASChoiceRefused;
    const asn1per::Value& body = message->Alternative();
    const auto sequenceNumber = static_cast<uint16_t>(body.At("requestSeqNum").number);
    const QxH225RASTimerServices& services = TimersOf(timers);
    result->flags = QX_RAS_DELIVER_PRIMITIVE;
    result->primitive = choice;
    result->sequenceNumber = sequenceNumber;
    switch (HandlingOf(choice)) {
    case RasReceived::Primitive:
        break;
    case RasReceived::KeepAliveOrRrq:
        if (body.Has("keepAlive") && body.At("keepAlive").number)
            result->primitive = QX_RAS_KEEP_ALIVE_RECEIVED;
        break;
    case RasReceived::Response:
        if (!Finish(sequenceNumber, services, hostArgument, result))
            result->primitive = QX_RAS_UNMATCHED_RESPONSE;
        break;
    case RasReceived::Indication:
        Finish(sequenceNumber, services, hostArgument, result);
        break;
    case RasReceived::RequestInProgress: {
        QxH225RASTransaction* transaction = nullptr;
        if (g_rasServices.find(sequenceNumber, &transaction, hostArgument) != 0 || !transaction)
            break;
        if (transaction->timerRunning && services.stop)
            services.stop(transaction->timerHandle, hostArgument);
        transaction->timerRunning = false;
        transaction->timeout = static_cast<uint32_t>(body.At("delay").number / 1000);
        if (QxStatus status = StartTimer(transaction, services, hostArgument))
            return status;
        break;
    }
    }
    return 0;
}

QxStatus QxH225RASUserRequest(QxH225RASContext* context, uint32_t event, uint16_t sequenceNumber,
                              const QxH225RASTimerServices* timers, void* hostArgument, uint32_t flags,
                              QxH225RASResult* result)
{
    if (!RasReady(context, result) || event < QX_RAS_SEND_GRQ || event > QX_RAS_CANCEL)
        return kQxRASInvalidArgument;
    const QxH225RASTimerServices& services = TimersOf(timers);
    result->flags = 0;
    result->primitive = 0;
    if (event == QX_RAS_CANCEL) {
        result->sequenceNumber = sequenceNumber;
        Finish(sequenceNumber, services, hostArgument, result);
        return 0;
    }
    if (!result->message)
        return kQxRASInvalidArgument;
    if (!((context->flags | flags) & QX_RAS_HOST_NUMBERS)) {
        sequenceNumber = static_cast<uint16_t>((context->lastSequenceNumber + 1u) % 65535u);
        if (sequenceNumber == 0)
            sequenceNumber = 2;
        context->lastSequenceNumber = sequenceNumber;
    }
    result->sequenceNumber = sequenceNumber;
    const SBuilder& builder = kBuilders[event - QX_RAS_SEND_GRQ];
    if (builder.kind != kNoKind)
        return Request(context, builder, sequenceNumber, services, hostArgument, result);
    Build(builder, sequenceNumber, *result->message);
    result->flags = QX_RAS_SEND_MESSAGE;
    return 0;
}

QxStatus QxH225RASTimerExpired(QxH225RASContext* context, void*, QxH225RASTransaction* transaction,
                               const QxH225RASTimerServices* timers, void* hostArgument, uint32_t flags,
                               QxH225RASResult* result)
{
    if (!RasReady(context, result) || !transaction)
        return kQxRASInvalidArgument;
    if (!transaction->timerRunning)
        return kQxRASTimerNotRunning;
    transaction->timerRunning = false;
    const QxH225RASTimerServices& services = TimersOf(timers);
    result->flags = QX_RAS_DELIVER_PRIMITIVE;
    result->sequenceNumber = transaction->sequenceNumber;
    result->message = transaction->message;
    const bool mayRetry = !((flags | (context->flags & QX_RAS_NO_RETRANSMISSION)) & QX_RAS_NO_RETRANSMISSION);
    if (mayRetry && transaction->retries > 0) {
        --transaction->retries;
        if (StartTimer(transaction, services, hostArgument) == 0) {
            result->primitive = QX_RAS_RETRANSMIT;
            return 0;
        }
    }
    result->primitive = QX_RAS_REQUEST_FAILED;
    QxH225RASTransaction* detached = nullptr;
    g_rasServices.detach(transaction->sequenceNumber, &detached, hostArgument);
    Release(transaction, services, hostArgument);
    result->flags |= QX_RAS_TRANSACTION_RELEASED;
    return 0;
}
