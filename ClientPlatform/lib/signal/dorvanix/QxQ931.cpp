#include "signal/dorvanix/QxQ931.h"

#include "signal/dorvanix/QxQ931Tables.h"

#include <algorithm>
#include <cstring>

using namespace qx_q931;

namespace {

constexpr uint8_t kDiscriminator = 0x08;

template <typename T>
T* At(QxQ931Message* message, int kind)
{
    return reinterpret_cast<T*>(message->content + message->offset[kind]);
}

template <typename T>
const T* At(const QxQ931Message* message, int kind)
{
    return reinterpret_cast<const T*>(message->content + message->offset[kind]);
}

constexpr uint16_t Aligned(uint32_t n)
{
    return static_cast<uint16_t>((n + 3u) & ~3u);
}

// Reserves `size` octets at the end of the content area for the IE.
QxStatus Reserve(QxQ931Message* message, int kind, uint32_t size)
{
    const uint32_t start = Aligned(message->used);
    if (start + size > kQxQ931ContentArea) {
        message->full = true;
        return kQxQ931NoRoom;
    }
    std::memset(message->content + start, 0, size);
    message->offset[kind] = static_cast<uint16_t>(start);
    message->room[kind] = static_cast<uint16_t>(size);
    message->used = static_cast<uint16_t>(start + size);
    return 0;
}

// ---- writing ----

class CWriter {
public:
    CWriter(uint8_t* buffer, uint32_t capacity) : m_buffer(buffer), m_capacity(capacity) {}
    void Put(uint8_t octet)
    {
        if (m_length < m_capacity)
            m_buffer[m_length] = octet;
        ++m_length;
    }
    void Put(const void* octets, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            Put(static_cast<const uint8_t*>(octets)[i]);
    }
    bool Fits() const { return m_length <= m_capacity; }
    uint32_t Length() const { return m_length; }

private:
    uint8_t* m_buffer;
    uint32_t m_capacity;
    uint32_t m_length = 0;
};

// Writes one IE of the record; 0xC4020002 when its stored content is not
// consistent with its room.
QxStatus WriteIE(const QxQ931Message* message, const SIE& ie, CWriter& out)
{
    const int kind = ie.kind;
    const uint16_t room = message->room[kind];
    switch (ie.id) {
    case QX_Q931_IE_SENDING_COMPLETE:
        out.Put(ie.id);
        return 0;
    case QX_Q931_IE_BEARER_CAPABILITY: {
        const auto* bc = At<QxQ931BearerCapability>(message, kind);
        const bool multiplier = bc->rate == 0x18 && bc->rateMultiplier != 0;
        out.Put(ie.id);
        out.Put(static_cast<uint8_t>(2 + (multiplier ? 1 : 0) + (bc->layer1Present ? 1 : 0)));
        out.Put(static_cast<uint8_t>(0x80 | bc->capability));
        out.Put(static_cast<uint8_t>(0x80 | (bc->mode & 3) << 5 | (bc->rate & 0x1F)));
        if (multiplier)
            out.Put(static_cast<uint8_t>(0x80 | bc->rateMultiplier));
        if (bc->layer1Present)
            out.Put(static_cast<uint8_t>(0xA0 + (bc->layer1Protocol & 0x1F)));
        return 0;
    }
    case QX_Q931_IE_CAUSE: {
        const auto* cause = At<QxQ931Cause>(message, kind);
        const size_t diagnostics = std::min<size_t>(cause->diagnosticsLength, kQxQ931MaxDiagnostics);
        if (3 + diagnostics > room)
            return kQxQ931InvalidArgument;
        out.Put(ie.id);
        out.Put(static_cast<uint8_t>(diagnostics + 2));
        out.Put(static_cast<uint8_t>(0x80 | cause->codingLocation));
        out.Put(static_cast<uint8_t>(0x80 | cause->value));
        out.Put(cause->diagnostics, diagnostics);
        return 0;
    }
    case QX_Q931_IE_FACILITY: {
        const auto* facility = At<QxQ931LengthAndOctets>(message, kind);
        if (facility->length > 255 || 4u + facility->length > room)
            return kQxQ931InvalidArgument;
        out.Put(ie.id);
        out.Put(static_cast<uint8_t>(facility->length));
        out.Put(facility->octets, facility->length);
        return 0;
    }
    case QX_Q931_IE_PROGRESS: {
        const auto* progress = At<QxQ931Progress>(message, kind);
        out.Put(ie.id);
        out.Put(2);
        out.Put(static_cast<uint8_t>(0x80 | progress->codingLocation));
        out.Put(static_cast<uint8_t>(0x80 | progress->description));
        return 0;
    }
    case QX_Q931_IE_NOTIFICATION:
        out.Put(ie.id);
        out.Put(1);
        out.Put(static_cast<uint8_t>(0x80 | *At<uint8_t>(message, kind)));
        return 0;
    case QX_Q931_IE_DISPLAY: {
        const char* text = At<char>(message, kind);
        const size_t length = strnlen(text, kQxQ931MaxDisplay);
        out.Put(ie.id);
        out.Put(static_cast<uint8_t>(length));
        out.Put(text, length);
        return 0;
    }
    case QX_Q931_IE_DATE_TIME:
        out.Put(ie.id);
        out.Put(6);
        out.Put(At<uint8_t>(message, kind), 6);
        return 0;
    case QX_Q931_IE_KEYPAD: {
        const auto* keypad = At<QxQ931Keypad>(message, kind);
        const size_t length = std::min<size_t>(keypad->length, kQxQ931MaxKeypad);
        out.Put(ie.id);
        out.Put(static_cast<uint8_t>(length));
        out.Put(keypad->digits, length);
        return 0;
    }
    case QX_Q931_IE_CALL_STATE:
    case QX_Q931_IE_SIGNAL:
        out.Put(ie.id);
        out.Put(1);
        out.Put(*At<uint8_t>(message, kind));
        return 0;
    case QX_Q931_IE_CALLING_NUMBER: {
        const auto* number = At<QxQ931CallingNumber>(message, kind);
        const bool octet3a = (number->typeAndPlan & 0x80) == 0;
        const size_t digits = std::min<size_t>(number->length, kQxQ931MaxCallingDigits);
        out.Put(ie.id);
        out.Put(static_cast<uint8_t>(1 + (octet3a ? 1 : 0) + digits));
        out.Put(number->typeAndPlan);
        if (octet3a)
            out.Put(static_cast<uint8_t>(0x80 | number->presentation));
        out.Put(number->digits, digits);
        return 0;
    }
    case QX_Q931_IE_CALLED_NUMBER: {
        const auto* number = At<QxQ931CalledNumber>(message, kind);
        out.Put(ie.id);
        if (std::strcmp(number->digits, "^") == 0) {
            out.Put(0);
            return 0;
        }
        const size_t digits = strnlen(number->digits, kQxQ931MaxCalledDigits);
        out.Put(static_cast<uint8_t>(1 + digits));
        out.Put(number->typeAndPlan);
        out.Put(number->digits, digits);
        return 0;
    }
    case QX_Q931_IE_USER_USER: {
        const auto* uu = At<QxQ931LengthAndOctets>(message, kind);
        if (uu->length == 0 || 4u + uu->length - 1 > room)
            return kQxQ931InvalidArgument;
        out.Put(ie.id);
        out.Put(static_cast<uint8_t>(uu->length >> 8));
        out.Put(static_cast<uint8_t>(uu->length));
        out.Put(uu->discriminator);
        out.Put(uu->octets, uu->length - 1u);
        return 0;
    }
    default:
        return kQxQ931InvalidArgument;
    }
}

// ---- reading ----

// Copies a received variable-length content into a facility or user-user
// IE, enlarging its room as needed.
QxStatus KeepOctets(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length, bool userUser)
{
    void* content = nullptr;
    if (QxStatus status = QxQ931AllocIE(ie.id, message, &content))
        return status;
    const uint32_t kept = userUser ? length - 1 : length;
    const int extra = static_cast<int>(4 + kept) - message->room[ie.kind];
    if (extra > 0)
        if (QxStatus status = QxQ931AllocIEContents(ie.id, message, extra))
            return status;
    auto* ie_content = At<QxQ931LengthAndOctets>(message, ie.kind);
    ie_content->length = static_cast<uint16_t>(length);
    if (userUser) {
        ie_content->discriminator = data[0];
        std::memcpy(ie_content->octets, data + 1, kept);
    } else {
        std::memcpy(ie_content->octets, data, kept);
    }
    return 0;
}

bool OneOf(uint8_t value, std::initializer_list<uint8_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The IE's content in the record, allocated.
template <typename T>
QxStatus Allocated(QxQ931Message* message, const SIE& ie, T*& content)
{
    void* room = nullptr;
    const QxStatus status = QxQ931AllocIE(ie.id, message, &room);
    content = static_cast<T*>(room);
    return status;
}

// The parsers of the IEs' contents (`length` octets at `data`), each
// filling the IE's content in the record.

QxStatus ParseBearerCapability(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length < 2 || length > 11)
        return kQxQ931BadIE;
    const uint8_t capability = data[0] & 0x1F;
    const uint8_t mode = data[1] >> 5 & 3;
    const uint8_t rate = data[1] & 0x1F;
    if (!OneOf(capability, {0x00, 0x08, 0x09, 0x10}) || (mode != 0 && mode != 2) ||
        !OneOf(rate, {0x00, 0x10, 0x11, 0x13, 0x15, 0x17, 0x18}))
        return kQxQ931BadIE;
    QxQ931BearerCapability* bc = nullptr;
    if (QxStatus status = Allocated(message, ie, bc))
        return status;
    bc->capability = capability;
    bc->mode = mode;
    bc->rate = rate;
    uint32_t next = 2;
    if (rate == 0x18 && next < length)
        bc->rateMultiplier = data[next++] & 0x7F;
    if (next < length && (data[next] & 0x60) == 0x20) {
        bc->layer1Present = 1;
        bc->layer1Protocol = data[next] & 0x1F;
    }
    return 0;
}

QxStatus ParseCause(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length < 2)
        return kQxQ931BadIE;
    uint32_t next = 1;
    if ((data[0] & 0x80) == 0) { // octet 3a follows
        if ((data[1] & 0x7F) != 0)
            return kQxQ931BadIE;
        next = 2;
    }
    if (next >= length)
        return kQxQ931BadIE;
    const uint32_t diagnostics = std::min<uint32_t>(length - next - 1, kQxQ931MaxDiagnostics);
    QxQ931Cause* cause = nullptr;
    if (QxStatus status = Allocated(message, ie, cause))
        return status;
    const int extra = static_cast<int>(3 + diagnostics) - message->room[ie.kind];
    if (extra > 0)
        if (QxStatus status = QxQ931AllocIEContents(ie.id, message, extra))
            return status;
    cause = At<QxQ931Cause>(message, ie.kind); // the enlargement may have moved it
    cause->codingLocation = data[0] & 0x7F;
    if ((cause->codingLocation & 0x0F) == 0)
        cause->codingLocation |= 0x0F;
    cause->value = data[next] & 0x7F;
    cause->diagnosticsLength = static_cast<uint8_t>(diagnostics);
    std::memcpy(cause->diagnostics, data + next + 1, diagnostics);
    return 0;
}

QxStatus ParseProgress(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length < 2 || (data[0] >> 5 & 3) != 0)
        return kQxQ931BadIE;
    QxQ931Progress* progress = nullptr;
    if (QxStatus status = Allocated(message, ie, progress))
        return status;
    progress->codingLocation = data[0] & 0x7F;
    if ((progress->codingLocation & 0x0F) == 0)
        progress->codingLocation |= 0x0F;
    progress->description = data[1] & 0x7F;
    return 0;
}

// Call state, notification and signal: one octet each.
QxStatus KeepOctet(QxQ931Message* message, const SIE& ie, uint8_t value)
{
    uint8_t* content = nullptr;
    if (QxStatus status = Allocated(message, ie, content))
        return status;
    *content = value;
    return 0;
}

QxStatus ParseCallState(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length < 1 || !OneOf(data[0] & 0x3F, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 18, 19, 25}))
        return kQxQ931BadIE;
    return KeepOctet(message, ie, data[0]);
}

QxStatus ParseNotification(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length != 1 || OneOf(data[0] & 0x7F, {3, 64}))
        return kQxQ931BadIE;
    return KeepOctet(message, ie, data[0] & 0x7F);
}

QxStatus ParseSignal(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length != 1)
        return kQxQ931BadIE;
    return KeepOctet(message, ie, data[0]);
}

QxStatus ParseDisplay(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    char* text = nullptr;
    if (QxStatus status = Allocated(message, ie, text))
        return status;
    const uint32_t n = std::min<uint32_t>(length, kQxQ931MaxDisplay);
    std::memcpy(text, data, n);
    text[n] = '\0'; // a NUL inside ends the text
    return 0;
}

QxStatus ParseDateTime(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length != 6)
        return 0;
    uint8_t* content = nullptr;
    if (QxStatus status = Allocated(message, ie, content))
        return status;
    std::memcpy(content, data, 6);
    return 0;
}

QxStatus ParseKeypad(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    QxQ931Keypad* keypad = nullptr;
    if (QxStatus status = Allocated(message, ie, keypad))
        return status;
    keypad->length = static_cast<uint8_t>(std::min<uint32_t>(length, kQxQ931MaxKeypad));
    std::memcpy(keypad->digits, data, keypad->length);
    return 0;
}

QxStatus ParseCallingNumber(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length < 1)
        return kQxQ931BadIE;
    uint32_t next = 1;
    uint8_t presentation = 0;
    if ((data[0] & 0x80) == 0 && length > 1) {
        presentation = data[1] & 0x7F;
        if ((presentation >> 5 & 3) == 3)
            return kQxQ931BadIE;
        next = 2;
    }
    QxQ931CallingNumber* number = nullptr;
    if (QxStatus status = Allocated(message, ie, number))
        return status;
    number->typeAndPlan = data[0];
    number->presentation = presentation;
    number->length = static_cast<uint8_t>(std::min<uint32_t>(length - next, kQxQ931MaxCallingDigits));
    std::memcpy(number->digits, data + next, number->length);
    return 0;
}

QxStatus ParseCalledNumber(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    QxQ931CalledNumber* number = nullptr;
    if (QxStatus status = Allocated(message, ie, number))
        return status;
    std::memset(number, 0, sizeof *number);
    if (length == 0) {
        std::strcpy(number->digits, "^");
        return 0;
    }
    number->typeAndPlan = data[0];
    std::memcpy(number->digits, data + 1, std::min<uint32_t>(length - 1, kQxQ931MaxCalledDigits));
    return 0;
}

QxStatus ParseFacility(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    return KeepOctets(message, ie, data, length, false);
}

QxStatus ParseUserUser(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    if (length == 0 || length - 1 > kQxQ931ContentArea)
        return kQxQ931BadIE;
    return KeepOctets(message, ie, data, length, true);
}

struct SIEParser {
    uint8_t id;
    QxStatus (*parse)(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length);
    bool repeated; // a repeat is read again; the others are kept once
};

constexpr SIEParser kIEParsers[] = {
    {QX_Q931_IE_BEARER_CAPABILITY, ParseBearerCapability, false},
    {QX_Q931_IE_CAUSE, ParseCause, false},
    {QX_Q931_IE_CALL_STATE, ParseCallState, false},
    {QX_Q931_IE_FACILITY, ParseFacility, false},
    {QX_Q931_IE_PROGRESS, ParseProgress, false},
    {QX_Q931_IE_NOTIFICATION, ParseNotification, false},
    {QX_Q931_IE_DISPLAY, ParseDisplay, true},
    {QX_Q931_IE_DATE_TIME, ParseDateTime, true},
    {QX_Q931_IE_KEYPAD, ParseKeypad, true},
    {QX_Q931_IE_SIGNAL, ParseSignal, true},
    {QX_Q931_IE_CALLING_NUMBER, ParseCallingNumber, true},
    {QX_Q931_IE_CALLED_NUMBER, ParseCalledNumber, true},
    {QX_Q931_IE_USER_USER, ParseUserUser, false},
};

// Parses one IE's content (`length` octets at `data`) into the record.
QxStatus ParseIE(QxQ931Message* message, const SIE& ie, const uint8_t* data, uint32_t length)
{
    for (const SIEParser& parser : kIEParsers) {
        if (parser.id != ie.id)
            continue;
        if (!parser.repeated && (message->present >> ie.kind & 1u) != 0)
            return 0; // kept once: a repeated IE is ignored
        return parser.parse(message, ie, data, length);
    }
    return 0;
}

// The header: discriminator, call reference and message type. `*next` is
// the offset of the first IE.
QxStatus ParseHeader(QxQ931Message* message, const uint8_t* data, uint32_t length, uint32_t* next)
{
    if (length < 4)
        return kQxQ931BadHeader;
    const uint8_t discriminator = data[0];
    if (!OneOf(discriminator, {0x08, 0x03, 0x43}))
        return kQxQ931BadHeader;
    const uint8_t referenceLength = data[1] & 0x0F;
    if (referenceLength > 2 || (referenceLength == 2 && length <= 4))
        return kQxQ931BadHeader;
    message->callReferenceLength = referenceLength;
    uint16_t reference = 0;
    if (referenceLength == 1)
        reference = static_cast<uint16_t>((data[2] & 0x80) << 8 | (data[2] & 0x7F));
    else if (referenceLength == 2)
        reference = static_cast<uint16_t>(data[2] << 8 | data[3]);
    message->callReference = reference ^ 0x8000; // the sender's flag, seen from here
    uint32_t at = 2u + referenceLength;
    if (at >= length)
        return kQxQ931BadHeader;
    uint8_t type = data[at++];
    if (type == 0x00) { // escape
        if (at >= length)
            return kQxQ931BadHeader;
        message->messageType = static_cast<uint16_t>(0xFF00 | data[at++]);
    } else if (discriminator == 0x43 && (type == 0x07 || type == 0x0F)) {
        message->messageType = static_cast<uint16_t>(0x0300 | type);
    } else {
        message->messageType = static_cast<uint16_t>(discriminator << 8 | type);
    }
    *next = at;
    return 0;
}

} // namespace

QxStatus QxQ931InitMessage(uint8_t messageType, QxQ931Message* message, uint16_t callReference, uint8_t callState)
{
    if (!message || !MessageRow(messageType))
        return kQxQ931InvalidArgument;
    std::memset(message, 0, sizeof *message);
    message->messageType = static_cast<uint16_t>(kDiscriminator << 8 | messageType);
    message->callReference = callReference;
    message->callReferenceLength = 2;
    void* content = nullptr;
    if (messageType == QX_Q931_SETUP) {
        if (QxStatus status = QxQ931AllocIE(QX_Q931_IE_BEARER_CAPABILITY, message, &content))
            return status;
        auto* bc = static_cast<QxQ931BearerCapability*>(content);
        bc->capability = 0x08; // unrestricted digital information
        bc->mode = 2;          // packet mode
        bc->rate = 0x10;
        bc->layer1Present = 1;
        bc->layer1Protocol = 5;
    } else if (messageType == QX_Q931_STATUS) {
        if (QxStatus status = QxQ931AllocIE(QX_Q931_IE_CAUSE, message, &content))
            return status;
        if (QxStatus status = QxQ931AllocIE(QX_Q931_IE_CALL_STATE, message, &content))
            return status;
        *static_cast<uint8_t*>(content) = callState;
    }
    return 0;
}

QxStatus QxQ931AllocIE(uint8_t id, QxQ931Message* message, void** content)
{
    const SIE* ie = message ? AllowedIE(*message, id) : nullptr;
    if (!ie || !content)
        return kQxQ931InvalidArgument;
    if (message->present >> ie->kind & 1u) {
        *content = ie->room ? message->content + message->offset[ie->kind] : nullptr;
        return 0;
    }
    if (QxStatus status = Reserve(message, ie->kind, ie->room))
        return status;
    message->present = static_cast<uint16_t>(message->present | 1u << ie->kind);
    *content = ie->room ? message->content + message->offset[ie->kind] : nullptr;
    return 0;
}

QxStatus QxQ931AllocIEContents(uint8_t id, QxQ931Message* message, int extra)
{
    const SIE* ie = message ? AllowedIE(*message, id) : nullptr;
    if (!ie || (id != QX_Q931_IE_CAUSE && id != QX_Q931_IE_FACILITY && id != QX_Q931_IE_USER_USER) ||
        !(message->present >> ie->kind & 1u))
        return kQxQ931InvalidArgument;
    if (extra <= 0)
        return 0;
    const uint32_t oldRoom = message->room[ie->kind];
    const uint32_t newRoom = oldRoom + (static_cast<uint32_t>(extra) & ~3u) + 4;
    const uint16_t oldOffset = message->offset[ie->kind];
    if (oldOffset + oldRoom == message->used) { // the last IE grows in place
        if (oldOffset + newRoom > kQxQ931ContentArea) {
            message->full = true;
            return kQxQ931NoRoom;
        }
        std::memset(message->content + oldOffset + oldRoom, 0, newRoom - oldRoom);
        message->room[ie->kind] = static_cast<uint16_t>(newRoom);
        message->used = static_cast<uint16_t>(oldOffset + newRoom);
        return 0;
    }
    const uint16_t used = message->used;
    if (QxStatus status = Reserve(message, ie->kind, newRoom)) {
        message->offset[ie->kind] = oldOffset;
        message->room[ie->kind] = static_cast<uint16_t>(oldRoom);
        message->used = used;
        return status;
    }
    std::memmove(message->content + message->offset[ie->kind], message->content + oldOffset, oldRoom);
    return 0;
}

QxStatus QxQ931GetIE(uint8_t id, const QxQ931Message* message, void** content)
{
    const SIE* ie = message ? AllowedIE(*message, id) : nullptr;
    if (!ie || !content)
        return kQxQ931InvalidArgument;
    if (!(message->present >> ie->kind & 1u))
        return kQxQ931NotPresent;
    *content = ie->room ? const_cast<uint8_t*>(message->content + message->offset[ie->kind]) : nullptr;
    return 0;
}

QxStatus QxQ931BuildMessage(const QxQ931Message* message, uint8_t* buffer, uint32_t* length)
{
    if (!message || !buffer || !length || *length <= 3)
        return kQxQ931InvalidArgument;
    CWriter out(buffer, *length);
    out.Put(static_cast<uint8_t>(message->messageType >> 8));
    out.Put(message->callReferenceLength);
    if (message->callReferenceLength == 2) {
        out.Put(static_cast<uint8_t>(message->callReference >> 8));
        out.Put(static_cast<uint8_t>(message->callReference));
    } else if (message->callReferenceLength == 1) {
        out.Put(static_cast<uint8_t>((message->callReference >> 8 & 0x80) | (message->callReference & 0x7F)));
    }
    out.Put(static_cast<uint8_t>(message->messageType));
    for (const SIE& ie : IEs())
        if (message->present >> ie.kind & 1u)
            if (QxStatus status = WriteIE(message, ie, out))
                return status;
    if (!out.Fits())
        return kQxQ931NoRoom;
    *length = out.Length();
    return 0;
}

QxStatus QxQ931ParseMessage(QxQ931Message* message, const uint8_t* data, uint32_t length)
{
    if (!message || !data)
        return kQxQ931InvalidArgument;
    std::memset(message, 0, sizeof *message);
    uint32_t at = 0;
    if (QxStatus status = ParseHeader(message, data, length, &at))
        return status;
    if (message->callReferenceLength != 2)
        return kQxQ931BadHeader;
    const SMessageRow* row = MessageRow(QxQ931TypeOctet(*message));
    if (!row)
        return kQxQ931NotSupported;
    bool shiftedOnce = false; // a non-locking shift to another codeset
    bool lockedAway = false;  // a locking shift to another codeset
    while (at < length) {
        const uint8_t id = data[at];
        if (id & 0x80) { // a single-octet IE
            ++at;
            if ((id & 0xF0) == 0x90) {
                const bool codeset0 = (id & 0x07) == 0;
                if (id & 0x08)
                    shiftedOnce = !codeset0;
                else
                    lockedAway = !codeset0;
            } else if (id == QX_Q931_IE_SENDING_COMPLETE && !lockedAway && !shiftedOnce) {
                message->present = static_cast<uint16_t>(message->present | 1u << KindOf(id));
            } else {
                shiftedOnce = false;
            }
            continue;
        }
        const bool otherCodeset = lockedAway || shiftedOnce;
        shiftedOnce = false;
        if (!otherCodeset && id < 0x10 && id != 0x01 && id != 0x04 && id != 0x08 && id != 0x0C)
            return kQxQ931BadIE;
        const uint32_t lengthOctets = id == QX_Q931_IE_USER_USER ? 2 : 1;
        const Rule rule = otherCodeset ? Rule::None : RuleOf(*row, id);
        if (at + 1 + lengthOctets > length)
            return rule == Rule::Mandatory ? kQxQ931BadIE : 0;
        const uint32_t contentLength =
            lengthOctets == 2 ? static_cast<uint32_t>(data[at + 1] << 8 | data[at + 2]) : data[at + 1];
        const uint32_t start = at + 1 + lengthOctets;
        if (start + contentLength > length)
            return rule == Rule::Mandatory ? kQxQ931BadIE : 0;
        if (rule != Rule::None) {
            QxStatus status = ParseIE(message, *IEOf(id), data + start, contentLength);
            if (status && rule == Rule::Mandatory)
                return status == kQxQ931NoRoom ? status : kQxQ931BadIE;
        }
        at = start + contentLength;
    }
    return 0;
}
