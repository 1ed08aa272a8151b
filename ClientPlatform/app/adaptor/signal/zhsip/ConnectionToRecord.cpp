/*
 * Turns one media connection of the client's model into the line manager's record of an SDP
 * stream. FillRecord writes bandwidth, transport, port, address and direction, then picks by media
 * type the routine that allocates the format array and sets its count. Audio and video formats are
 * read from the receive capabilities, application and control formats from the transmit ones. The
 * placeholder step comes last, because it depends on the final port, the format count and the
 * media type text that the earlier steps left in the record.
 */
#include "adaptor/signal/zhsip/ConnectionToRecord.h"

#include "adaptor/signal/zhsip/CapabilityConfigs.h"
#include "adaptor/signal/zhsip/PacketTime.h"
#include "adaptor/signal/zhsip/RecordText.h"
#include "adaptor/signal/zhsip/VideoFormatParams.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "media/AudioFormat.h"
#include "media/VideoFormat.h"

#include <string>

namespace UAMedia {

namespace {

using ZHSIP::sLMMediaConnection;

using Utils::Log;

// --- audio ----------------------------------------------------------------

// Encoding name, payload type (null: the format's own) and the one
// parameter of each range of codec ids.
const struct {
    // Both ends of the range are included: codec id 7 falls in 6 to 8 and becomes G722 with
    // payload type 9. An id between the ranges, such as 10, matches no row.
    int32_t firstCodec, lastCodec;
    const char* name;
    const char* payloadType;
    const char* paramName;
    const char* paramValue;
} kOfferedAudioCodecs[] = {
    {2, 3, "PCMA", "8", nullptr, nullptr},
    {4, 5, "PCMU", "0", nullptr, nullptr},
    {6, 8, "G722", "9", nullptr, nullptr},
    {9, 9, "G723", "4", nullptr, nullptr},
    {11, 12, "G729", "18", "annexb", "no"},
    {13, 13, "G729", "18", "annexb", "yes"},
    {17, 17, "G729", "18", "annexb", "yes"},
    {22, 22, "G726-32", nullptr, nullptr, nullptr},
    {23, 23, "telephone-event", nullptr, nullptr, nullptr},
    {24, 24, "AMR-WB", nullptr, nullptr, nullptr},
    {25, 25, "iLBC", nullptr, nullptr, nullptr},
};

// Whether the first AMR-WB format of the capabilities asks for octet
// alignment.
bool OctetAligned(const Utils::CMediaCapabilities& capabilities)
{
    // The cast gives null for a null pointer as well as for a format of another class, and either
    // counts as not octet aligned.
    int index = capabilities.FindFormat(Utils::ENGINE_CODEC_AMR_WB, -1);
    const auto* amr = dynamic_cast<const Utils::CAMRWBFormat*>(capabilities.GetFormatAt(index));
    return amr != nullptr && amr->octetAlign;
}

// The format comes from the receive capabilities, while octetAligned was read from the transmit
// ones, so the flag is passed in instead of being taken from the format itself.
void FillAudioFormat(const Utils::CMediaFormat& format, bool octetAligned, ZHSIP::sLMAudioFormat& target)
{
    for (const auto& codec : kOfferedAudioCodecs) {
        if (format.codecId < codec.firstCodec || format.codecId > codec.lastCodec)
            continue;
        RecordText::Set(target.szEncodingName, codec.name);
        // A payload type in the table wins over the format's own number; rows without one, such as
        // AMR-WB or telephone-event, use the number the format carries.
        RecordText::Set(target.szPayloadType,
                        codec.payloadType != nullptr ? codec.payloadType : std::to_string(format.payloadType));
        RecordText::CParamList params;
        if (codec.paramName != nullptr)
            params.Add(codec.paramName, codec.paramValue);
        if (format.codecId == Utils::ENGINE_CODEC_AMR_WB && octetAligned)
            params.Add("octet-align", "1");
        params.MoveInto(target);
        break;
    }
    if (const auto* audio = dynamic_cast<const Utils::CAudioFormat*>(&format)) {
        target.nClockRate = audio->sampleRate;
        target.nChannels = audio->channels;
        // Samples per packet become milliseconds (none for a format without
        // a clock rate); a frame lasts the packet time over the frames per
        // packet.
        target.nPacketTime = PacketTimeOfSamples(audio->packetSize, audio->sampleRate);
        // Uses the packet time set just above, so the order matters. With 20 ms packets and 2
        // frames per packet a frame lasts 10 ms; a frame count below 1 gives 0 and avoids dividing
        // by zero.
        target.nFrameDuration = audio->frameRate >= 1 ? target.nPacketTime / audio->frameRate : 0;
    }
}

void AddAudioFormatsToUA(const Utils::CBaseMediaConnection& connection, sLMMediaConnection& record)
{
    RecordText::Set(record.szMediaType, "audio");
    const Utils::CMediaCapabilities& formats = connection.rxCapabilities;
    const int32_t count = static_cast<int32_t>(formats.GetFormatCount());
    if (count > 0) {
        const bool octetAligned = OctetAligned(connection.txCapabilities);
        // There is one entry per format, at the same index as in the capabilities, and a codec
        // missing from the table still occupies its entry. The count is therefore known before any
        // format is examined.
        record.pAudioFormats = new ZHSIP::sLMAudioFormat[count]();
        for (int32_t i = 0; i < count; ++i)
            FillAudioFormat(*formats.GetFormatAt(i), octetAligned, record.pAudioFormats[i]);
        record.nFormatCount = count;
    }
    // Runs even when there are no formats, so the negotiation flag and the crypto entries reach
    // the record regardless.
    ConfigurationsToUA(connection.txCapabilities, record);
}

// --- video ----------------------------------------------------------------

const struct {
    int32_t codecId;
    const char* name;
} kOfferedVideoCodecs[] = {
    {Utils::ENGINE_CODEC_H261, "H261"},           {Utils::ENGINE_CODEC_H263, "H263"},
    {Utils::ENGINE_CODEC_H263_2000, "H263-2000"}, {Utils::ENGINE_CODEC_H263_1998, "H263-1998"},
    {Utils::ENGINE_CODEC_H264, "H264"},
};

void FillVideoFormat(const Utils::CMediaFormat& format, ZHSIP::sLMVideoFormat& target)
{
    // Set before the lookup, so it holds for a codec outside the table too. RTP video uses a 90
    // kHz clock.
    target.nClockRate = 90000;
    for (const auto& codec : kOfferedVideoCodecs) {
        if (format.codecId != codec.codecId)
            continue;
        RecordText::Set(target.szEncodingName, codec.name);
        RecordText::Set(target.szPayloadType, std::to_string(format.payloadType));
        // The parameters need the codec's own class.
        RecordText::CParamList params;
        // When the cast fails, the format is still described by name and payload type, just
        // without parameters.
        if (const auto* video = dynamic_cast<const Utils::CVideoFormat*>(&format))
            VideoParamsToUA(*video, params);
        params.MoveInto(target);
        break;
    }
}

void AddVideoFormatsToUA(const Utils::CBaseMediaConnection& connection, sLMMediaConnection& record)
{
    RecordText::Set(record.szMediaType, "video");
    const Utils::CMediaCapabilities& formats = connection.rxCapabilities;
    const int32_t count = static_cast<int32_t>(formats.GetFormatCount());
    if (count <= 0)
        return;
    record.pVideoFormats = new ZHSIP::sLMVideoFormat[count]();
    for (int32_t i = 0; i < count; ++i)
        FillVideoFormat(*formats.GetFormatAt(i), record.pVideoFormats[i]);
    record.nFormatCount = count;
}

// --- application and control --------------------------------------------

void AddOtherFormatsToUA(const Utils::CBaseMediaConnection& connection, const char* mediaType,
                         sLMMediaConnection& record)
{
    RecordText::Set(record.szMediaType, mediaType);
    const Utils::CMediaCapabilities& formats = connection.txCapabilities;
    const int32_t count = static_cast<int32_t>(formats.GetFormatCount());
    if (count == 0)
        return;
    // BFCP streams carry the format "*".
    const bool bfcp =
        connection.GetMediaType() == Utils::MEDIA_CONNECTION_APPLICATION &&
        (connection.protocol == Utils::MEDIA_PROTOCOL_BFCP || connection.protocol == Utils::MEDIA_PROTOCOL_BFCP_TLS);
    record.pOtherFormats = new ZHSIP::sLMOtherFormat[count]();
    for (int32_t i = 0; i < count; ++i) {
        // For BFCP the payload number is ignored and each entry becomes "*"; otherwise it is the
        // number in decimal.
        RecordText::Set(record.pOtherFormats[i].szFormat,
                        bfcp ? std::string("*") : std::to_string(formats.GetFormatAt(i)->payloadType));
    }
    record.nFormatCount = count;
}

// A disabled stream without formats still needs one on its "m=" line: "0"
// (described as PCMU for audio and video).
void AddPlaceholderFormat(sLMMediaConnection& record)
{
    // The kind of array is chosen by the text already in the record, so the media type must have
    // been written first. Any text other than "audio" or "video" gets the plain format entry.
    const std::string mediaType = RecordText::Get(record.szMediaType);
    if (mediaType == "audio") {
        record.pAudioFormats = new ZHSIP::sLMAudioFormat[1]();
        RecordText::Set(record.pAudioFormats[0].szPayloadType, "0");
        RecordText::Set(record.pAudioFormats[0].szEncodingName, "PCMU");
    } else if (mediaType == "video") {
        record.pVideoFormats = new ZHSIP::sLMVideoFormat[1]();
        RecordText::Set(record.pVideoFormats[0].szPayloadType, "0");
        RecordText::Set(record.pVideoFormats[0].szEncodingName, "PCMU");
    } else {
        record.pOtherFormats = new ZHSIP::sLMOtherFormat[1]();
        RecordText::Set(record.pOtherFormats[0].szFormat, "0");
    }
    record.nFormatCount = 1;
}

// The direction code of a state; 0 for a state no code describes.
int32_t DirectionOf(const Utils::CMediaState& state)
{
    const int32_t active = Utils::MEDIA_STATE_ACTIVE;
    const int32_t muted = Utils::MEDIA_STATE_MUTED;
    const int32_t idle = Utils::MEDIA_STATE_IDLE;
    if (state.txState == active && state.rxState == active)
        return ZHSIP::kDirectionSendRecv;
    if (state.txState == active && state.rxState == muted)
        return ZHSIP::kDirectionSendOnly;
    if (state.txState == muted && state.rxState == active)
        return ZHSIP::kDirectionRecvOnly;
    if (state.txState == muted && state.rxState == muted)
        return ZHSIP::kDirectionInactive;
    // An idle stream has no direction of its own; it is reported as send and receive, and
    // FillRecord marks it disabled through port 0.
    if (state.txState == idle && state.rxState == idle)
        return ZHSIP::kDirectionSendRecv;
    // Reached by mixed states such as sending active while receiving is idle.
    return ZHSIP::kDirectionUnset;
}

} // namespace

void AddTIASBandwidth(int32_t bandwidth, ZHSIP::COwnedList<Utils::CStringW>& bandwidths)
{
    // A negative bandwidth means no entry at all, whereas 0 is written out as "TIAS:0".
    if (bandwidth < 0)
        return;
    auto* text = new Utils::CStringW(L"TIAS:");
    // TIAS counts bits per second, so the value is scaled by 1000: 512 becomes "TIAS:512000".
    // Widening before the multiplication keeps large values from overflowing 32 bits.
    text->AppendUnsigned(static_cast<unsigned long long>(bandwidth) * 1000u);
    bandwidths.Append(text);
}

// Expects a fresh record: the format array pointers are assigned without freeing earlier ones, and
// bandwidths and capability entries are appended to whatever is there.
void FillRecord(const Utils::CBaseMediaConnection& connection, bool quadZeroesForHold, sLMMediaConnection& record)
{
    AddTIASBandwidth(connection.bandwidth, record.bandwidths);
    RecordText::Set(record.szTransport, RecordText::TransportOfProtocol(connection.protocol));
    record.nPort = connection.localAddress.GetPort();

    const Utils::CMediaState& state = connection.state;
    const bool sendOnly = state.txState == Utils::MEDIA_STATE_ACTIVE && state.rxState == Utils::MEDIA_STATE_MUTED;
    if (quadZeroesForHold && sendOnly) {
        RecordText::Set(record.szConnectionAddress, "0.0.0.0");
    } else {
        std::string address = Utils::WideToNarrow(connection.localAddress.GetAddress()).GetString();
        // An address as long as the field is refused too, because the terminating null needs a
        // place. It is logged and left out, and the rest of the record is still filled.
        if (address.size() >= sizeof(record.szConnectionAddress))
            Log()->LogError(Utils::LOG_CAT_SIGADAP, "GetUAFormat line %d oversize.\n", 99);
        else
            RecordText::Set(record.szConnectionAddress, address);
        if (!quadZeroesForHold)
            record.nDirection = DirectionOf(state);
    }
    // Both directions idle: the stream is disabled, however hold is signalled.
    if (state.txState == Utils::MEDIA_STATE_IDLE && state.rxState == Utils::MEDIA_STATE_IDLE)
        record.nPort = 0;

    // Each case also writes the media type text. Another type writes neither text nor formats.
    switch (connection.GetMediaType()) {
    case Utils::MEDIA_CONNECTION_AUDIO:
        AddAudioFormatsToUA(connection, record);
        break;
    case Utils::MEDIA_CONNECTION_VIDEO:
        AddVideoFormatsToUA(connection, record);
        break;
    case Utils::MEDIA_CONNECTION_APPLICATION:
        AddOtherFormatsToUA(connection, "application", record);
        break;
    case Utils::MEDIA_CONNECTION_CONTROL:
        AddOtherFormatsToUA(connection, "control", record);
        break;
    default:
        break;
    }
    // Must follow both the port reset and the switch. A stream with port 0 that has formats keeps
    // them, and one with a real port but no formats gets no placeholder.
    if (record.nPort == 0 && record.nFormatCount == 0)
        AddPlaceholderFormat(record);
}

} // namespace UAMedia
