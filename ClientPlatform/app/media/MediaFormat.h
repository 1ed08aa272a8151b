#pragma once
// Utils::CMediaFormat: one codec offer or choice as the media engine sees it:
// an RTP payload type, the engine's codec id with its display name and a
// maximum bit rate. The audio and video formats derive from it; a capability
// set owns its formats as heap copies made by Clone.
#include "core/base/StringW.h"

#include <cstdint>

namespace Utils {

// Engine codec ids that the formats name.
enum eENGINE_CODEC_ID : int32_t {
    ENGINE_CODEC_NONE = 0,
    ENGINE_CODEC_DTMF = 23,
    ENGINE_CODEC_AMR_WB = 24,
    ENGINE_CODEC_ILBC = 25,
    ENGINE_CODEC_H261 = 31,
    ENGINE_CODEC_H263 = 34,
    ENGINE_CODEC_H263_2000 = 107,
    ENGINE_CODEC_H263_1998 = 108,
    ENGINE_CODEC_H264 = 109,
    ENGINE_CODEC_H264_SVC = 110,
};

class CMediaFormat {
public:
    // Payload type 0, codec id 0, no name, maximum bit rate 64.
    CMediaFormat() = default;
    virtual ~CMediaFormat() = default;

    // True when both are of the same class and every compared field is equal.
    virtual bool operator==(const CMediaFormat& other) const;
    bool operator!=(const CMediaFormat& other) const { return !(*this == other); }
    // Stores the payload type and the codec id, the maximum bit rate 64 and
    // the codec's display name; video formats then set the bit rate to -1.
    virtual void SetCodec(int32_t payload, int32_t codec);
    // A new heap copy of the same class, owned by the caller.
    virtual CMediaFormat* Clone() const;
    // Payload type 0, no name, codec id 0, maximum bit rate 64; the fields
    // of the audio and video formats keep their values. The H.261, H.263
    // and H.264 formats reset differently (see there).
    virtual void Reset();
    // The format as text for the log, each item followed by a line break
    // and a tab; "Media Format" for a format of no codec family.
    virtual CStringW ToString() const;

    // The display name of the codec id ("G.711 A-Law", "H.264", ...); empty
    // for an id that has none.
    static CStringW CodecName(int32_t codecId);
    // Sets the name to the display name of the format's codec id.
    void UpdateCodecName() { codecName = CodecName(codecId); }

    int32_t payloadType = 0;
    CStringW codecName;
    int32_t codecId = ENGINE_CODEC_NONE;
    int32_t maxBitRate = 64;  // kbit/s; -1 not set

protected:
    // A format that knows its codec: the name follows from the codec id.
    CMediaFormat(int32_t payload, int32_t codec, int32_t bitRate);
};

} // namespace Utils
