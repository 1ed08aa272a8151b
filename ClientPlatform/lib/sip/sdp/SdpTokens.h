#pragma once
// The small keyword vocabularies of SDP values: bandwidth types, media
// directions, codec bit rates, silence suppression, the G.729/G.723.1 annex
// flags and the key methods. Names are matched exactly (same length, same
// case).
#include "sip/core/TokenNames.h"

namespace com { namespace qelto { namespace sip {

#define SDP_TOKEN_TABLE(defaultValue)                              \
    static constexpr Type kDefault = defaultValue;                 \
    static constexpr TokenMatch kMatch = TokenMatch::Exact;        \
    static const char* const mNames[COUNT]

struct BandwidthNames {
    enum Type : int32_t { OTHER, TIAS, AS, CT, MSR, COUNT };
    SDP_TOKEN_TABLE(OTHER);
};
using Bandwidth = Token<BandwidthNames>;

// An unknown name reads as sendrecv, not as none.
struct DirectionNames {
    enum Type : int32_t { NONE, SENDRECV, RECVONLY, SENDONLY, INACTIVE, COUNT };
    SDP_TOKEN_TABLE(SENDRECV);
};
using Direction = Token<DirectionNames>;

struct BitRateNames {
    enum Type : int32_t {
        NONE, R5_3, R6_3, G723BOTH, R16000, R24000, R32000, R40000, R48000, R56000, R64000, R96000, COUNT
    };
    SDP_TOKEN_TABLE(NONE);
};
using BitRate = Token<BitRateNames>;

struct SilenceSuppressionNames {
    enum Type : int32_t { NONE, G729B, G7231A, COUNT };
    SDP_TOKEN_TABLE(NONE);
};
using SilenceSuppression = Token<SilenceSuppressionNames>;

struct SilenceNames {
    enum Type : int32_t { NONE, ANNEXA_YES, ANNEXA_NO, ANNEXB_YES, ANNEXB_NO, COUNT };
    SDP_TOKEN_TABLE(NONE);
};
using Silence = Token<SilenceNames>;

// The method of a k= line.
struct KeyMethodNames {
    enum Type : int32_t { NONE, CLEAR, BASE64, URI, PROMPT, COUNT };
    SDP_TOKEN_TABLE(NONE);
};
using KeyMethod = Token<KeyMethodNames>;

#undef SDP_TOKEN_TABLE

}}} // namespace com::qelto::sip
