#include "manager/h323/security/CryptoAgent.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/security/DES.h"
#include "signal/dorvanix/QxASN1.h"

#include <openssl/crypto.h>

#include <cstring>

namespace H323 {

namespace {

// The telephone keypad digit of a letter (E.161 grouping), 0 for none.
int KeypadDigit(char c)
{
    static const char* const kKeys[] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};
    const char lower = char(c | 0x20);
    for (int k = 0; k < 8; ++k)
        if (std::strchr(kKeys[k], lower) != nullptr && lower >= 'a' && lower <= 'z')
            return k + 2;
    return 0;
}

void LogStatus(const char* text, QxStatus status)
{
    Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_H323EVENTS, text, int((status >> 24) & 0x3F),
                                            int((status >> 16) & 0xFF), int(status & 0xFFFF));
}

QxASN1Context* ClearTokenContext()
{
    static QxASN1Context* const context = [] {
        static QxASN1Context made;
        QxASN1InitLibrary();
        const QxStatus status = QxASN1InitContext(&made, QX_ASN1_PDUTYPE_H225_CLEARTOKEN);
        if (status != 0) {
            LogStatus("CCryptoAgent::_initContext: QxASN1InitContext for QX_ASN1_PDUTYPE_H225_CLEARTOKEN "
                      "failed.facility=%d, sub_facility=%d, status=%d.",
                      status);
            return static_cast<QxASN1Context*>(nullptr);
        }
        return &made;
    }();
    return context;
}

} // namespace

void CCryptoAgent::_filterPassword(const std::string& password, uint8_t key[kKeyLength], int algorithm)
{
    std::memset(key, 0, kKeyLength);
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (algorithm == 2) {
        log->LogDebug(Utils::LOG_CAT_H323EVENTS, "CCryptoAgent::_filterPassword: Using the new algorithm...");
        for (size_t i = 0; i < password.size(); ++i)
            key[i % 8] ^= uint8_t(uint8_t(password[i]) * 2);
        return;
    }
    if (algorithm == 1) {
        log->LogDebug(Utils::LOG_CAT_H323EVENTS, "CCryptoAgent::_filterPassword: Using the old algorithm...");
        for (size_t i = 0; i < password.size(); ++i)
            key[i % 7] ^= uint8_t(password[i]);
        return;
    }
    size_t n = 0;
    for (size_t i = 0; i < password.size() && n < 8; ++i) {
        const char c = password[i];
        if (c >= '0' && c <= '9')
            key[n++] = uint8_t(c);
        else if (KeypadDigit(c) != 0)
            key[n++] = uint8_t(KeypadDigit(c));
    }
    for (size_t i = 0; n < 7 && !password.empty(); ++i)
        key[n++] = uint8_t(password[i % password.size()]);
}

bool CCryptoAgent::EncryptStealing(uint8_t* data, size_t length, const uint8_t key[8])
{
    if (length < 8)
        return false;
    const size_t whole = length / 8 * 8;
    for (size_t offset = 0; offset < whole; offset += 8)
        if (!DESEncryptBlock(data + offset, data + offset, key))
            return false;
    const size_t r = length - whole;
    if (r == 0)
        return true;
    uint8_t* last = data + whole - 8;
    uint8_t block[8];
    std::memcpy(block, data + whole, r);
    std::memcpy(block + r, last + r, 8 - r);
    uint8_t head[8];
    std::memcpy(head, last, r);
    const bool done = DESEncryptBlock(block, last, key);
    std::memcpy(data + whole, head, r);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(head, sizeof head);
    return done;
}

size_t CCryptoAgent::_encryptChallenge(const asn1per::Value& token, const std::string& password, uint8_t* output,
                                       size_t capacity, int algorithm)
{
    if (output == nullptr || capacity == 0)
        return 0;
    output[0] = 0;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (algorithm != 1 && algorithm != 2) {
        log->LogError(Utils::LOG_CAT_H323EVENTS, "CCryptoAgent::_encryptChallenge: algorithm %d is not supported",
                      algorithm);
        return 0;
    }
    QxASN1Context* context = ClearTokenContext();
    if (context == nullptr)
        return 0;
    uint8_t* encoded = nullptr;
    uint32_t length = 0;
    const QxStatus status = QxASN1EncodePDU(context, &token, &encoded, &length);
    if (status != 0) {
        LogStatus("CCryptoAgent::_encryptChallenge: QxASN1EncodePDU failed.facility=%d, sub_facility=%d, status=%d.",
                  status);
        return 0;
    }
    size_t written = 0;
    if (length < 8 || length > capacity) {
        log->LogError(Utils::LOG_CAT_H323EVENTS,
                      "CCryptoAgent::_encryptChallenge: encoded token of %d bytes does not fit (8 to %d)", int(length),
                      int(capacity));
    } else {
        uint8_t key[kKeyLength];
        _filterPassword(password, key, algorithm);
        std::memcpy(output, encoded, length);
        if (EncryptStealing(output, length, key))
            written = length;
        else
            std::memset(output, 0, length);
        OPENSSL_cleanse(key, sizeof key);
    }
    OPENSSL_cleanse(encoded, length);
    const QxStatus freed = QxASN1FreeBuf(context, encoded);
    if (freed != 0)
        LogStatus("CCryptoAgent::_encryptChallenge: QxASN1FreeBuf failed.facility=%d, sub_facility=%d, status=%d.",
                  freed);
    return written;
}

} // namespace H323
