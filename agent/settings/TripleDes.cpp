/*
 * Turns Base64 text encrypted with Triple DES in CBC mode back into its value. The one-argument
 * TripleDesDecryptString loads the deployment's keys at each call and passes them to the other
 * overload, which picks a key set, adjusts its parity, refuses weak keys, decrypts and cuts out
 * the value. Unusable keys and a failed decryption both end in an empty string.
 */
#include "agent/settings/TripleDes.h"

#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SettingsLog.h"
#include "core/base/Paths.h"

#include <QSettings>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

using WEQConfigurationModule::kLogError;
using WEQConfigurationModule::WriteSettingsLog;

namespace WEQUtils {

namespace {

constexpr int kDesKey = 8;

// The weak and semi-weak DES keys, in odd parity.
constexpr std::array<uint64_t, 16> kWeakKeys = {
    0x0101010101010101, 0xFEFEFEFEFEFEFEFE, 0xE0E0E0E0F1F1F1F1, 0x1F1F1F1F0E0E0E0E,
    0x011F011F010E010E, 0x1F011F010E010E01, 0x01E001E001F101F1, 0xE001E001F101F101,
    0x01FE01FE01FE01FE, 0xFE01FE01FE01FE01, 0x1FE01FE00EF10EF1, 0xE01FE01FF10EF10E,
    0x1FFE1FFE0EFE0EFE, 0xFE1FFE1FFE0EFE0E, 0xE0FEE0FEF1FEF1FE, 0xFEE0FEE0FEF1FEF1};

// The lowest bit of each byte is dropped and set anew to make the count of ones odd: 0x06 has two,
// so it becomes 0x07, while 0x03 becomes 0x02.
QByteArray WithOddParity(QByteArray bytes)
{
    for (char& byte : bytes) {
        unsigned value = static_cast<unsigned char>(byte) & 0xfe;
        if (__builtin_popcount(value) % 2 == 0)
            value |= 1;
        byte = static_cast<char>(value);
    }
    return bytes;
}

// Expects 8 bytes already in odd parity, like the table; the first byte ends up highest, as in the
// literals.
bool IsWeakKey(const QByteArray& key)
{
    uint64_t value = 0;
    for (char byte : key)
        value = (value << 8) | static_cast<unsigned char>(byte);
    return std::find(kWeakKeys.begin(), kWeakKeys.end(), value) != kWeakKeys.end();
}

QByteArray Decrypt(const QByteArray& keys, const QByteArray& iv, const QByteArray& cipher)
{
    QByteArray plain(cipher.size(), '\0');
    // Only whole blocks are decrypted: of 20 bytes the first 16, while the last 4 stay NUL in the
    // result.
    const int whole = cipher.size() / kDesKey * kDesKey;
    if (whole == 0)
        return plain;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int written = 0;
    // With padding off, EVP_DecryptUpdate holds no block back, so no final call is needed.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_des_ede3_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(keys.constData()),
                           reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), whole) != 1) {
        WriteSettingsLog("WEQUtils::TripleDesDecryptString", kLogError, "Decryption failed");
        // The caller cuts at the first NUL, so this result becomes an empty string.
        return QByteArray(cipher.size(), '\0');
    }
    return plain;
}

} // namespace

bool TripleDesKeys::IsValid() const
{
    // An empty marker is refused because every text starts with it, which would always select
    // set2.
    return set1.size() == 3 * kDesKey && set2.size() == 3 * kDesKey && iv.size() == kDesKey && !marker.isEmpty();
}

TripleDesKeys LoadTripleDesKeys(const QString& path)
{
    TripleDesKeys keys;
    QSettings file(path, QSettings::IniFormat);
    keys.set1 = QByteArray::fromHex(file.value(QStringLiteral("set1")).toString().toLatin1());
    keys.set2 = QByteArray::fromHex(file.value(QStringLiteral("set2")).toString().toLatin1());
    keys.iv = QByteArray::fromHex(file.value(QStringLiteral("iv")).toString().toLatin1());
    keys.marker = file.value(QStringLiteral("marker")).toString();
    // A missing file yields empty values, which IsValid refuses, so callers get either complete
    // keys or an empty, invalid object.
    if (file.status() != QSettings::NoError || !keys.IsValid()) {
        WriteSettingsLog("WEQUtils::LoadTripleDesKeys", kLogError,
                         ("No valid decryption keys in " + path).toStdString());
        return TripleDesKeys();
    }
    return keys;
}

QString DeploymentKeysFile()
{
    return ToQString(Utils::GetConfigRoot()) + QStringLiteral("/decryption.keys");
}

QString TripleDesDecryptString(const QString& text, const TripleDesKeys& keys)
{
    if (!keys.IsValid())
        return QString();
    QString work = text;
    const bool second = work.startsWith(keys.marker);
    if (second)
        work.remove(0, keys.marker.size());
    // Parity is set before the weak-key test, which compares whole keys including their parity
    // bits.
    const QByteArray set = WithOddParity(second ? keys.set2 : keys.set1);
    for (int i = 0; i < 3; ++i) {
        if (IsWeakKey(set.mid(i * kDesKey, kDesKey))) {
            WriteSettingsLog("WEQUtils::TripleDesDecryptString", kLogError, "Incorrect keys");
            return QString();
        }
    }
    const QByteArray plain = Decrypt(set, WithOddParity(keys.iv), QByteArray::fromBase64(work.toUtf8()));
    const QString value = QString::fromUtf8(plain.left(plain.indexOf('\0') < 0 ? plain.size() : plain.indexOf('\0')));
    const QString open = QStringLiteral("<enc>");
    const int begin = value.indexOf(open);
    if (begin < 0)
        return value;
    const int from = begin + open.size();
    const int end = value.indexOf(QStringLiteral("</enc>"));
    // For "ab<enc>pw</enc>" begin is 2, from 7 and end 9, giving "pw". Without a closing tag end
    // is -1 and the rest of the text is taken.
    return end >= from ? value.mid(from, end - from) : value.mid(from);
}

QString TripleDesDecryptString(const QString& text)
{
    return TripleDesDecryptString(text, LoadTripleDesKeys(DeploymentKeysFile()));
}

} // namespace WEQUtils
