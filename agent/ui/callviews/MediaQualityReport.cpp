/*
 * Pure functions that grade loss and delay and name the crypto suite. They keep no state, and both
 * graders test the worst limit first, so the first match decides.
 */
#include "agent/ui/callviews/MediaQualityReport.h"

#include <QCoreApplication>

namespace MediaQuality {

int LossPercent(uint32_t fractionLost)
{
    // The fraction counts in 256ths: 64 gives 6400 / 256 = 25, and 255 gives 99, so 100 is never
    // reached for a one-byte input.
    return static_cast<int>(fractionLost * 100 / 256);
}

int LossLevel(float p)
{
    // The limits are exclusive down to 5: exactly 20 gives 2, not 1.
    if (p > 20)
        return 1;
    if (p > 10)
        return 2;
    if (p > 5)
        return 3;
    if (p >= 1)
        return 4;
    return 5;
}

int DelayLevel(int d)
{
    if (d > 550)
        return 1;
    if (d > 400)
        return 2;
    if (d > 300)
        return 3;
    // This limit is inclusive: 200 gives 4, 199 gives 5.
    if (d >= 200)
        return 4;
    return 5;
}

QString CryptoText(int cryptoType)
{
    const char* const context = "WEQAMediaQualityAdaptor";
    switch (cryptoType) {
    case -1:
        return QCoreApplication::translate(context, "unknown");
    case 0:
        return QCoreApplication::translate(context, "none");
    case 1:
        return "QRB";
    case 2:
        return "AES";
    case 3:
        return "SRTP_AES_CM_128_UNAUTH";
    case 4:
        return "SRTP_AES_CM_128_HMAC_SHA1_80";
    case 5:
        return "SRTP_AES_CM_128_HMAC_SHA1_32";
    case 6:
        return "SRTP_AES_F8_128_HMAC_SHA1_80";
    case 7:
        return "SRTP_UNENCRYPTED_HMAC_SHA1_80";
    case 8:
        return "SRTP_UNENCRYPTED_HMAC_SHA1_32";
    case 9:
        return QCoreApplication::translate(context, "No, ") + "SRTP_UNENC_UNAUTH";
    default:
        return QString();
    }
}

} // namespace MediaQuality
