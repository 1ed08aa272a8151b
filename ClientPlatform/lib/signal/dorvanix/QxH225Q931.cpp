#include "signal/dorvanix/QxH225Q931.h"

#include "signal/dorvanix/QxQ931Tables.h"
#include "signal/dorvanix/QxUserServices.h"

#include <cstddef>
#include <cstring>

namespace {

bool CodingReady(const QxASN1Context* context, const QxH225Q931Message* message)
{
    return context && message && context->pduType == QX_ASN1_PDUTYPE_H225_Q931;
}

QxStatus Critical(const char* format, QxStatus status, const QxQ931Message& q931, int line)
{
    QxServices().criticalError(QX_FACILITY_H225, 0, __FILE__, line, format, status, q931.callReference,
                               q931.messageType);
    return status;
}

// The User-user IE with the encoded value.
QxStatus AddUserInformation(QxASN1Context* context, QxH225Q931Message* message)
{
    QxQ931Message& q931 = message->q931;
    uint8_t* encoded = nullptr;
    uint32_t size = 0;
    if (QxStatus status = QxASN1EncodePDU(context, message->userInformation, &encoded, &size))
        return status;
    void* content = nullptr;
    QxStatus status = QxQ931AllocIE(QX_Q931_IE_USER_USER, &q931, &content);
    if (status) {
        QxASN1FreeBuf(context, encoded);
        return Critical("QxH225Q931BuildMessage: QxQ931AllocIE(UUIE)ret = 0x%x, crv = %d, msgType = 0x%x\n", status,
                        q931, __LINE__);
    }
    constexpr uint32_t kHeader = offsetof(QxQ931LengthAndOctets, octets);
    const int extra = static_cast<int>(kHeader + size) - q931.room[qx_q931::K_UU];
    status = QxQ931AllocIEContents(QX_Q931_IE_USER_USER, &q931, extra);
    if (status) {
        QxASN1FreeBuf(context, encoded);
        return Critical("QxH225Q931BuildMessage: QxQ931AllocIEContents failedret = 0x%x, crv = %d, msgType = 0x%x\n",
                        status, q931, __LINE__);
    }
    QxQ931GetIE(QX_Q931_IE_USER_USER, &q931, &content);
    auto* uu = static_cast<QxQ931LengthAndOctets*>(content);
    uu->discriminator = 5; // X.208 and X.209 coded user information
    uu->length = static_cast<uint16_t>(size + 1);
    std::memcpy(uu->octets, encoded, size);
    QxASN1FreeBuf(context, encoded);
    return 0;
}

} // namespace

QxStatus QxH225Q931BuildMessage(QxASN1Context* context, QxH225Q931Message* message, uint8_t* buffer, uint32_t* length)
{
    if (!CodingReady(context, message) || !buffer || !length)
        return kQxH225InvalidArgument;
    void* content = nullptr;
    if (message->userInformation && QxQ931GetIE(QX_Q931_IE_USER_USER, &message->q931, &content) == kQxQ931NotPresent)
        if (QxStatus status = AddUserInformation(context, message))
            return status;
    return QxQ931BuildMessage(&message->q931, buffer, length);
}

QxStatus QxH225Q931ParseMessage(QxASN1Context* context, QxH225Q931Message* message, const uint8_t* data,
                                uint32_t length)
{
    if (!CodingReady(context, message) || !data)
        return kQxH225InvalidArgument;
    if (QxStatus status = QxQ931ParseMessage(&message->q931, data, length))
        return status;
    void* content = nullptr;
    if (QxQ931GetIE(QX_Q931_IE_USER_USER, &message->q931, &content) != 0)
        return 0;
    const auto* uu = static_cast<const QxQ931LengthAndOctets*>(content);
    if (uu->length <= 1)
        return 0;
    const uint8_t* octets = uu->octets;
    uint32_t left = uu->length - 1u;
    return QxASN1DecodePDU(context, &message->userInformation, &octets, &left);
}
