#pragma once
// The engine's audio formats: Utils::CAudioFormat adds the sampling values to
// the common format; the G.729 and AMR-WB formats add their codec options.
#include "media/MediaFormat.h"

namespace Utils {

class CAudioFormat : public CMediaFormat {
public:
    // Payload type 0, codec id 0, no name, maximum bit rate 64, values 0.
    CAudioFormat() = default;
    // Maximum bit rate 64; the name follows from the codec id.
    CAudioFormat(int32_t payload, int32_t codec, int32_t rate, int32_t frames, int32_t packet,
                 int32_t channelCount);

    bool operator==(const CMediaFormat& other) const override;
    CAudioFormat* Clone() const override { return new CAudioFormat(*this); }
    CStringW ToString() const override;

    int32_t sampleRate = 0;  // Hz
    int32_t frameRate = 0;
    int32_t packetSize = 0;  // samples per packet
    int32_t channels = 0;
};

class CG729Format : public CAudioFormat {
public:
    bool operator==(const CMediaFormat& other) const override;
    CG729Format* Clone() const override { return new CG729Format(*this); }

    bool annexB = false;  // voice activity detection and comfort noise offered
};

class CAMRWBFormat : public CAudioFormat {
public:
    // Payload type 100, codec id 24 "AMR-WB", 16 kHz, 320 samples, one channel.
    CAMRWBFormat();

    bool operator==(const CMediaFormat& other) const override;
    CAMRWBFormat* Clone() const override { return new CAMRWBFormat(*this); }

    bool octetAlign = false;
};

} // namespace Utils
