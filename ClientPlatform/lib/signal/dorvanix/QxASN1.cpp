/*
 * Puts a status-word interface over the aligned-PER codec, gated by one library-wide flag that is
 * set once the PDU type table is bound. QxASN1InitContext turns a type number into a ready
 * context; the other context functions then pass through Check, which looks the bound type up
 * again. Coding works on locals first, so a codec failure leaves the caller's value or buffer
 * unwritten. Octet buffers come from the user services and decoded values from new, hence two
 * release functions.
 */
#include "signal/dorvanix/QxASN1.h"

#include "signal/dorvanix/QxUserServices.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {

std::atomic<bool> g_initialised{false};

constexpr QxStatus kNotInitialised = QxError(QX_FACILITY_ASN1, 0, QX_NOT_INITIALISED);
constexpr QxStatus kInvalidArgument = QxError(QX_FACILITY_ASN1, 0, QX_INVALID_ARGUMENT);

QxStatus RuntimeError(int n)
{
    return QxError(QX_FACILITY_ASN1, 0, QX_ASN1_RUNTIME_ERROR + static_cast<uint32_t>(n));
}

// The check every operation on a context starts with; the context's PDU
// type in `*pdu` when all is well.
QxStatus Check(const QxASN1Context* context, const asn1per::TypeInfo** pdu = nullptr)
{
    if (!g_initialised.load(std::memory_order_acquire))
        return kNotInitialised;
    // The range test must come before the table lookup: QxASN1PduTypeRow gives nullptr beyond the
    // last type, and its result is dereferenced at once.
    if (!context || context->pduType == QX_ASN1_PDUTYPE_INVALID || context->pduType > QX_ASN1_PDUTYPE_LAST)
        return kInvalidArgument;
    const asn1per::TypeInfo* type = QxASN1PduTypeRow(context->pduType)->pdu;
    if (pdu)
        *pdu = type;
    return type ? 0 : kInvalidArgument;
}

QxStatus SetWord(QxASN1Context* context, uint32_t QxASN1Context::*word, uint32_t flags)
{
    if (QxStatus status = Check(context))
        return status;
    context->*word = flags;
    return 0;
}

// A failed decode leaves the caller no input to go on with.
QxStatus DecodeFailed(const uint8_t** data, uint32_t* length, QxStatus status)
{
    *data = nullptr;
    *length = 0;
    return status;
}

} // namespace

QxStatus QxASN1InitLibrary()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the table is filled. The release store below pairs
    // with the acquire loads, so a thread that sees the flag set also sees the bound rows.
    std::call_once(once, [] { QxASN1BindPduTypes(asn1per::BuiltInSchema()); });
    g_initialised.store(true, std::memory_order_release);
    return 0;
}

QxStatus QxASN1InitContext(QxASN1Context* context, uint32_t pduType)
{
    // The type is cleared before any test, so a context that was already in use is refused by
    // Check if initialising it again fails.
    if (context)
        context->pduType = QX_ASN1_PDUTYPE_INVALID;
    if (!g_initialised.load(std::memory_order_acquire))
        return kNotInitialised;
    const QxASN1PduTypeInfo* row = QxASN1PduTypeRow(pduType);
    if (!context || pduType == QX_ASN1_PDUTYPE_INVALID || !row)
        return kInvalidArgument;
    if (!row->pdu)
        return QxError(QX_FACILITY_ASN1, 0, QX_NOT_PRESENT);
    context->world = asn1per::World(asn1per::BuiltInSchema());
    context->primaryFlags = 0xA80;
    context->secondaryFlags = 0x80;
    // Set last, because a non-zero type is what makes Check accept the context.
    context->pduType = static_cast<uint16_t>(pduType);
    return 0;
}

QxStatus QxASN1EncodePDU(QxASN1Context* context, const asn1per::Value* value, uint8_t** buffer, uint32_t* length)
{
    const asn1per::TypeInfo* pdu = nullptr;
    if (QxStatus status = Check(context, &pdu))
        return status;
    if (!value || !buffer || !length)
        return kInvalidArgument;
    const uint32_t capacity = *length;
    *length = 0;
    // Types are compared by address: the value must carry the very TypeInfo bound to the context's
    // row.
    if (value->type() != pdu)
        return kInvalidArgument;
    std::vector<uint8_t> octets;
    if (int error = context->world.Encode(*value, octets))
        return RuntimeError(error);
    const QxUserServices& services = QxServices();
    if (*buffer) {
        if (octets.size() > capacity)
            return QxError(QX_FACILITY_ASN1, 0, QX_NO_ROOM);
    } else if (!(*buffer = static_cast<uint8_t*>(services.allocate(octets.size())))) {
        return QxError(QX_FACILITY_ASN1, 0, QX_NO_ROOM);
    }
    services.copy(*buffer, octets.data(), octets.size());
    *length = static_cast<uint32_t>(octets.size());
    return 0;
}

QxStatus QxASN1DecodePDU(QxASN1Context* context, asn1per::Value** value, const uint8_t** data, uint32_t* length)
{
    const asn1per::TypeInfo* pdu = nullptr;
    if (QxStatus status = Check(context, &pdu))
        return status;
    if (!value || !data || !*data || !length)
        return kInvalidArgument;
    asn1per::Value decoded;
    // Of 20 octets with 12 used by the value, 8 are left, and that is what *length reports.
    size_t left = *length;
    if (int error = context->world.Decode(*pdu, *data, left, decoded))
        return DecodeFailed(data, length, RuntimeError(error));
    // The caller's value is replaced after the decode has succeeded; nothrow new turns a failed
    // allocation of a new one into a status.
    if (*value) {
        **value = std::move(decoded);
    } else if (!(*value = new (std::nothrow) asn1per::Value(std::move(decoded)))) {
        return DecodeFailed(data, length, QxError(QX_FACILITY_ASN1, 0, QX_NO_ROOM));
    }
    *length = static_cast<uint32_t>(left);
    return 0;
}

QxStatus QxASN1FreePDU(QxASN1Context* context, asn1per::Value* value)
{
    if (QxStatus status = Check(context))
        return status;
    // The value must come from new, as QxASN1DecodePDU makes it, or be null. Check runs first, so
    // values are to be released while the context is still initialised.
    delete value;
    return 0;
}

QxStatus QxASN1FreeBuf(QxASN1Context* context, uint8_t* buffer)
{
    if (QxStatus status = Check(context))
        return status;
    QxServices().free(buffer);
    return 0;
}

QxStatus QxASN1SetPrimaryFlags(QxASN1Context* context, uint32_t flags)
{
    return SetWord(context, &QxASN1Context::primaryFlags, flags);
}

QxStatus QxASN1SetSecondaryFlags(QxASN1Context* context, uint32_t flags)
{
    return SetWord(context, &QxASN1Context::secondaryFlags, flags);
}
