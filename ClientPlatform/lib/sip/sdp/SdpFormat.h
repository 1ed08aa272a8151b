#pragma once
// The format parameters of an SDP codec that do not fit in the codec itself:
// the H.264 limits, the H.263 custom pictures, clocks and annex values, and
// the generic name/value parameters that no member holds. They live in the
// arena of the codec's media description.
#include "sip/core/Parameters.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Codec;

struct H263CustomClock {
    static constexpr int size = 2;
    uint16_t sqcif, qcif, cif, cif4, cif16, custom;
    // Bits 0-6 the clock divisor (0: entry free), bit 7 the factor 1001.
    uint8_t clock;
};

struct H263CustomPicture {
    static constexpr int size = 4;
    uint16_t width, height;
    uint8_t interval;  // 0: entry free
};

struct H263CustomPixel {
    static constexpr int size = 2;
    uint16_t width, height;  // free when either is 0
};

struct H264Params {
    uint32_t maxMbps, maxCpb, maxDpb, maxSmbps, deintBufCap, maxRcmdNaluSize;
    uint16_t maxFs;
    uint8_t sar;  // 255: esar
};

struct H263Params {
    H263CustomClock clocks[H263CustomClock::size];
    H263CustomPicture pictures[H263CustomPicture::size];
    H263CustomPixel pixels[H263CustomPixel::size];
    uint16_t bitsPerPicture;
    uint8_t plusLevel, plusProfile;
    uint8_t cif16, cif4, sqcif;
    uint8_t annexK, annexL, annexN, annexO;
    uint8_t annexP;  // bits 0-3: resampling modes 1 to 4
};

class CodecParams : public Parameters {
public:
    CodecParams() : Parameters(6) {}
    CodecParams(const CodecParams& other) = default;
    CodecParams& operator=(const CodecParams& other) = default;

    // The layout's parameters (for H.263 to H.264-SVC codecs), then every
    // generic parameter, each as ";name=value".
    int Build(Builder& builder, const Codec& codec) const;
    void Clear();

    // A codec is H.263 or H.264, never both; each reads its own layout.
    H264Params h264{};
    H263Params h263{};
};

}}} // namespace com::qelto::sip
