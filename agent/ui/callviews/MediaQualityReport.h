#pragma once
// The figures of the current call's audio quality that the media quality
// monitor publishes (WEQAMediaQualityAdaptor::UpdateUI), and the rules that
// turn loss and delay into a quality level from 0 (none) to 5 (high).
#include <QMetaType>
#include <QString>

#include <cstdint>

struct MediaQualityReport {
    int qualityLevel = 0;
    int outputLevel = 0;
    int inputLevel = 0;
    QString destinationAddress;
    uint16_t destinationPort = 0;
    QString rxCodec;
    QString txCodec;
    QString encryption;
    int packetsLost = 0;
    float packetLoss = 0; // a whole percentage, 0 to 99
    int jitter = 0;
    int perceivedDelay = 0; // half the last accepted RTCP round trip, ms
    int pingDelay = 0;      // half the last echo round trip, ms
    int bytesSent = 0;
    int bytesReceived = 0;
    int dscp = 0;
    int priority8021p = 0;
};
Q_DECLARE_METATYPE(MediaQualityReport)

namespace MediaQuality {

// The loss percentage of an RTCP fraction lost (0 to 255), truncated.
int LossPercent(uint32_t fractionLost);
// 1 above 20 %, 2 above 10 %, 3 above 5 %, 4 from 1 %, else 5.
int LossLevel(float packetLoss);
// 1 above 550 ms, 2 above 400, 3 above 300, 4 from 200, else 5.
int DelayLevel(int delayMs);
// The text of a media crypto suite; empty for an unknown value.
QString CryptoText(int cryptoType);

} // namespace MediaQuality
