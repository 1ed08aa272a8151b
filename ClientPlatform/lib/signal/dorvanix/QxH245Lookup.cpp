// The SE a received message is for: a fixed SE of the context, or the
// channel slot of its logical channel, taken afresh when none matches.
#include "signal/dorvanix/QxH245.h"
#include "signal/dorvanix/QxH245Events.h"

#include <initializer_list>

namespace {

QxH245SE* FindSlot(QxH245Context& context, std::initializer_list<int32_t> kinds, uint32_t channel)
{
    for (int32_t kind : kinds)
        for (QxH245SE& slot : context.slots)
            if (slot.kind == kind && slot.channelNumber == channel)
                return &slot;
    return nullptr;
}

QxStatus TakeSlot(QxH245Context& context, int32_t kind, uint32_t channel, QxH245SE** se)
{
    for (QxH245SE& slot : context.slots)
        if (slot.kind == QX_H245_FREE) {
            slot.kind = kind;
            slot.channelNumber = channel;
            QxH245ResetSE(slot);
            *se = &slot;
            return 0;
        }
    return QxError(QX_FACILITY_H245, 0, QX_NO_ROOM);
}

QxH245SE* FixedSE(QxH245Context& context, int32_t kind)
{
    switch (kind) {
    case QX_H245_CESE_OUT:
        return &context.ceseOut;
    case QX_H245_CESE_IN:
        return &context.ceseIn;
    case QX_H245_MSDSE:
        return &context.msdse;
    case QX_H245_MRSE_IN:
        return &context.mrseIn;
    case QX_H245_MRSE_OUT:
        return &context.mrseOut;
    case QX_H245_RTDSE:
        return &context.rtdse;
    default:
        return nullptr;
    }
}

} // namespace

QxStatus QxH245LookupSE(QxH245Context* context, const asn1per::Value* message, int32_t* kind, QxH245SE** se)
{
    if (context == nullptr || message == nullptr || kind == nullptr || se == nullptr)
        return QxError(QX_FACILITY_H245, 0, QX_INVALID_ARGUMENT);
    *se = nullptr;
    const QxH245MessageEvent* row = nullptr;
    if (QxStatus status = QxH245EventOf(*message, &row); status != 0)
        return status;
    *kind = row->kind;
    if (QxH245SE* fixed = FixedSE(*context, row->kind)) {
        *se = fixed;
        return 0;
    }
    if (!row->channel)
        return QxMakeStatus(QX_SEVERITY_WARNING, QX_FACILITY_H245, 0, 0x0101); // maintenance loops: the host's
    const asn1per::Value& body = message->Alternative().Alternative();
    if (!body.Has("forwardLogicalChannelNumber"))
        return QxError(QX_FACILITY_ASN1, 0, QX_INVALID_ARGUMENT);
    const uint32_t channel = static_cast<uint32_t>(body.At("forwardLogicalChannelNumber").number);
    QxH245SE* found = nullptr;
    int32_t newKind = row->kind;
    switch (row->kind) {
    case QX_H245_LCSE_IN:
        found = FindSlot(*context, {QX_H245_LCSE_IN, QX_H245_BLCSE_IN}, channel);
        if (row->event == 152 && body.Has("reverseLogicalChannelParameters"))
            newKind = QX_H245_BLCSE_IN;
        break;
    case QX_H245_LCSE_OUT:
        found = FindSlot(*context, {QX_H245_LCSE_OUT, QX_H245_BLCSE_OUT}, channel);
        break;
    default:
        found = FindSlot(*context, {row->kind}, channel);
        break;
    }
    if (found != nullptr) {
        *kind = found->kind;
        *se = found;
        return 0;
    }
    *kind = newKind;
    return TakeSlot(*context, newKind, channel, se);
}
