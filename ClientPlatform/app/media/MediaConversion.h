#pragma once
// Msg::CMediaConversion: translates between the media formats of the messages
// (Msg::CMediaFormat, CMediaInformation) and the media engine's formats
// (the Utils::CMediaFormat family) and connections.
//
// The message codec value and the engine codec id are different numberings:
//   message 0-16, 18-23   <-> engine id of the same number (audio)
//   message 26 "H261"     <-> engine 31 (H.261)
//   message 27 "H263"     <-> engine 34 (H.263)
//   message 28 "H263 1998"<-> engine 108 (H.263)
//   message 29 "H263 2000"<-> engine 107 (H.263)
//   message 30 "H264"     <-> engine 109 (H.264)
// Every other value on either side maps to 0 (so "G729AB" 17, "AMRWB" 24
// and "iLBC" 25 become 0 in both directions; the codec's name still travels
// as the format's name). SRTP crypto attributes are not converted.
//
// The object has no state; every operation works on its arguments only.
#include "core/base/Array.h"
#include "core/data/Enumerations.h"
#include "core/data/MediaFormat.h"
#include "core/data/MediaInformation.h"
#include "media/BaseMediaConnection.h"
#include "media/MediaFormat.h"
#include "media/VideoFormat.h"

#include <memory>

namespace Msg {

class CMediaConversion {
public:
    // Capability sets of a connection that FillMediaInformation reads.
    enum eCAPABILITY_SET { TX_CAPABILITIES = 0, RX_CAPABILITIES = 1, FAR_END_CAPABILITIES = 2 };

    virtual ~CMediaConversion() = default;

    // A new engine format of the class the message codec value calls for
    // (an audio format for any value without a video class). Never null.
    std::unique_ptr<Utils::CMediaFormat> ToEngineFormat(const Msg::CMediaFormat& format) const;
    // Fills a freshly constructed message format from an engine format;
    // always true.
    bool ToMessageFormat(const Utils::CMediaFormat& engine, Msg::CMediaFormat& format) const;
    // The H.263 part of ToEngineFormat; always true.
    bool ConvertH263Format(const Msg::CH263Format& part, Utils::CH263Format& engine) const;

    // Bit 1 for every "audio" entry, bit 2 for every "video" entry; other
    // media types are ignored.
    static int MediaTypesToMask(const Utils::CArray<etMEDIA_TYPE>& mediaTypes);

    // Fills the media information of one stream from a connection: the given
    // media type, the protocol, bit rate and addresses, the state of the
    // selected set's direction and the formats of the selected capability
    // set. An unknown selector leaves the state unchanged and the format
    // list empty.
    static void FillMediaInformation(CMediaInformation& information,
                                     const Utils::CBaseMediaConnection& connection,
                                     etMEDIA_TYPE mediaType, int capabilitySet);

    // The two codec numberings (see the table above).
    static int32_t MessageCodecToEngineId(etCODEC codec);
    static etCODEC EngineIdToMessageCodec(int32_t codecId);
};

} // namespace Msg
