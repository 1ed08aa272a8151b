#include "media/MediaConversion.h"

#include "media/AudioFormat.h"

#include <cstdint>

namespace Msg {

namespace {

// Message codec values of the video codecs and their engine codec ids; the
// audio codecs keep their number on both sides.
struct SVideoCodec {
    etCODEC message;
    int32_t engine;
};

const SVideoCodec kVideoCodecs[] = {
    {26, Utils::ENGINE_CODEC_H261},      {27, Utils::ENGINE_CODEC_H263},
    {28, Utils::ENGINE_CODEC_H263_1998}, {29, Utils::ENGINE_CODEC_H263_2000},
    {30, Utils::ENGINE_CODEC_H264},
};

// Audio codec values carried with their own number; 17 ("G729AB") is not.
bool IsNumberedAudioCodec(int32_t value)
{
    return (value >= 0 && value <= 16) || (value >= 18 && value <= 23);
}

// The H.263 annex values of the message list and their mask bits, and the
// same for the packetization modes.
const uint16_t kAnnexBits[] = {Utils::CH263Format::ANNEX_F, Utils::CH263Format::ANNEX_I,
                               Utils::CH263Format::ANNEX_T, Utils::CH263Format::ANNEX_J};
const uint16_t kPackingBits[] = {Utils::CH263Format::PACKING_RFC_2190,
                                 Utils::CH263Format::PACKING_RFC_2429};

template <std::size_t N>
uint16_t ListToMask(const Utils::CArray<int32_t>& list, const uint16_t (&bits)[N])
{
    uint16_t mask = 0;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        int32_t value = *list.GetAt(static_cast<int>(i));
        if (value >= 0 && static_cast<std::size_t>(value) < N)
            mask |= bits[value];
    }
    return mask;
}

template <std::size_t N>
void MaskToList(uint16_t mask, const uint16_t (&bits)[N], Utils::CArray<int32_t>& list)
{
    for (std::size_t value = 0; value < N; ++value) {
        if (mask & bits[value])
            list.Add(static_cast<int32_t>(value));
    }
}

void ToEngineH261(const Msg::CH261Format& part, Utils::CH261Format& engine)
{
    engine.qcifMPI = static_cast<uint16_t>(part.qcifMPI);
    engine.cifMPI = static_cast<uint16_t>(part.cifMPI);
    engine.temporalSpatialTradeOff = part.temporalSpatialTradeOffCapability;
    engine.stillImageTransmission = part.stillImageTransmission;
    engine.videoBadMBsCap = part.videoBadMBsCap;
}

void ToEngineH264(const Msg::CH264Format& part, Utils::CH264Format& engine)
{
    engine.profile = part.profile;
    engine.profileIOP = static_cast<uint8_t>(part.profile_iop);
    engine.level = part.level;
    engine.customMaxMBPS = static_cast<uint16_t>(part.customMaxMBPS);
    engine.customMaxFS = static_cast<uint16_t>(part.customMaxFS);
    engine.customMaxDPB = static_cast<uint16_t>(part.customMaxDPB);
    engine.customMaxBR = static_cast<uint16_t>(part.customMaxBR);
    engine.customMaxCPB = static_cast<uint16_t>(part.customMaxCPB);
    engine.packetizationMode = part.packetizationMode;
    engine.redundantPicCap = part.redundantPicCap;
    engine.parameterAdd = part.parameterAdd;
    engine.maxRcmdNaluSize = part.maxRcmdNaluSize;
    engine.nearSpropParameterSets = part.nearSpropParameterSets;
    engine.farSpropParameterSets = part.farSpropParameterSets;
}

void ToMessageH261(const Utils::CH261Format& engine, Msg::CH261Format& part)
{
    part.qcifMPI = engine.qcifMPI;
    part.cifMPI = engine.cifMPI;
    part.temporalSpatialTradeOffCapability = engine.temporalSpatialTradeOff;
    part.stillImageTransmission = engine.stillImageTransmission;
    part.videoBadMBsCap = engine.videoBadMBsCap;
}

void ToMessageH263(const Utils::CH263Format& engine, Msg::CH263Format& part)
{
    part.sqcifMPI = engine.sqcifMPI;
    part.qcifMPI = engine.qcifMPI;
    part.cifMPI = engine.cifMPI;
    part.cif4MPI = engine.cif4MPI;
    part.cif16MPI = engine.cif16MPI;
    if (engine.customMPI.mpi != 0) {
        part.customMPI.SetPresent();
        Msg::CCustomMPI& custom = part.customMPI.Value();
        custom.mpi = engine.customMPI.mpi;
        custom.xMax = engine.customMPI.xMax;
        custom.yMax = engine.customMPI.yMax;
    }
    part.temporalSpatialTradeOffCapability = engine.temporalSpatialTradeOff;
    part.errorCompensation = engine.errorCompensation;
    MaskToList(engine.annexes, kAnnexBits, part.annexes);
    MaskToList(engine.rtpPacking, kPackingBits, part.RFC);
}

void ToMessageH264(const Utils::CH264Format& engine, Msg::CH264Format& part)
{
    part.profile = engine.profile;
    part.profile_iop = engine.profileIOP;
    part.level = engine.level;
    part.customMaxMBPS = engine.customMaxMBPS;
    part.customMaxFS = engine.customMaxFS;
    part.customMaxDPB = engine.customMaxDPB;
    part.customMaxBR = engine.customMaxBR;
    part.customMaxCPB = engine.customMaxCPB;
    part.packetizationMode = engine.packetizationMode;
    part.redundantPicCap = engine.redundantPicCap;
    part.parameterAdd = engine.parameterAdd;
    part.maxRcmdNaluSize = engine.maxRcmdNaluSize;
    part.nearSpropParameterSets = engine.nearSpropParameterSets;
    part.farSpropParameterSets = engine.farSpropParameterSets;
}

// The message media state of a connection direction's state.
etMEDIA_STATE ToMessageState(int32_t state)
{
    switch (state) {
    case Utils::MEDIA_STATE_IDLE:
        return 0;    // "idle"
    case Utils::MEDIA_STATE_ACTIVE:
        return 1;    // "active"
    case Utils::MEDIA_STATE_MUTED:
        return 2;    // "muted"
    default:
        return 3;    // "unknown"
    }
}

} // namespace

int32_t CMediaConversion::MessageCodecToEngineId(etCODEC codec)
{
    if (IsNumberedAudioCodec(codec))
        return codec;
    for (const SVideoCodec& entry : kVideoCodecs) {
        if (entry.message == codec)
            return entry.engine;
    }
    return Utils::ENGINE_CODEC_NONE;
}

etCODEC CMediaConversion::EngineIdToMessageCodec(int32_t codecId)
{
    if (IsNumberedAudioCodec(codecId))
        return codecId;
    for (const SVideoCodec& entry : kVideoCodecs) {
        if (entry.engine == codecId)
            return entry.message;
    }
    return 0;  // "none"
}

std::unique_ptr<Utils::CMediaFormat> CMediaConversion::ToEngineFormat(
    const Msg::CMediaFormat& format) const
{
    // Absent parts are read all the same: they hold their default values.
    const Msg::CVideoFormat& video = format.videoFormat.Get();
    std::unique_ptr<Utils::CMediaFormat> engine;
    switch (MessageCodecToEngineId(format.codec)) {
    case Utils::ENGINE_CODEC_H261: {
        auto h261 = std::make_unique<Utils::CH261Format>();
        ToEngineH261(video.h261.Get(), *h261);
        engine = std::move(h261);
        break;
    }
    case Utils::ENGINE_CODEC_H263:
    case Utils::ENGINE_CODEC_H263_1998:
    case Utils::ENGINE_CODEC_H263_2000: {
        auto h263 = std::make_unique<Utils::CH263Format>();
        ConvertH263Format(video.h263.Get(), *h263);
        engine = std::move(h263);
        break;
    }
    case Utils::ENGINE_CODEC_H264: {
        auto h264 = std::make_unique<Utils::CH264Format>();
        ToEngineH264(video.h264.Get(), *h264);
        engine = std::move(h264);
        break;
    }
    default:
        engine = std::make_unique<Utils::CAudioFormat>();
        break;
    }

    engine->codecId = MessageCodecToEngineId(format.codec);
    engine->payloadType = format.payloadType;
    engine->codecName = format.codecString;
    engine->maxBitRate = format.maxBitRate;

    auto* engineVideo = dynamic_cast<Utils::CVideoFormat*>(engine.get());
    if (engineVideo && format.videoFormat.IsSet())
        engineVideo->subType = video.subType;
    auto* engineAudio = dynamic_cast<Utils::CAudioFormat*>(engine.get());
    if (engineAudio && format.audioFormat.IsSet()) {
        const Msg::CAudioFormat& audio = format.audioFormat.Get();
        engineAudio->sampleRate = audio.sampleRate;
        engineAudio->frameRate = audio.frameRate;
        engineAudio->packetSize = audio.packetSize;
        engineAudio->channels = audio.channels;
    }
    return engine;
}

bool CMediaConversion::ConvertH263Format(const Msg::CH263Format& part,
                                         Utils::CH263Format& engine) const
{
    engine.sqcifMPI = static_cast<uint16_t>(part.sqcifMPI);
    engine.qcifMPI = static_cast<uint16_t>(part.qcifMPI);
    engine.cifMPI = static_cast<uint16_t>(part.cifMPI);
    engine.cif4MPI = static_cast<uint16_t>(part.cif4MPI);
    engine.cif16MPI = static_cast<uint16_t>(part.cif16MPI);
    const Msg::CCustomMPI& custom = part.customMPI.Get();
    if (custom.mpi > 0) {
        engine.customMPI.mpi = static_cast<uint16_t>(custom.mpi);
        engine.customMPI.xMax = custom.xMax;
        engine.customMPI.yMax = custom.yMax;
    }
    engine.temporalSpatialTradeOff = part.temporalSpatialTradeOffCapability;
    engine.errorCompensation = part.errorCompensation;
    // An empty list clears the mask, even the packetization mask whose
    // engine default is RFC 2190.
    engine.annexes = ListToMask(part.annexes, kAnnexBits);
    engine.rtpPacking = ListToMask(part.RFC, kPackingBits);
    return true;
}

bool CMediaConversion::ToMessageFormat(const Utils::CMediaFormat& engine,
                                       Msg::CMediaFormat& format) const
{
    format.payloadType = engine.payloadType;
    format.codecString = engine.codecName;
    format.codec = EngineIdToMessageCodec(engine.codecId);
    format.maxBitRate = engine.maxBitRate;

    if (const auto* audio = dynamic_cast<const Utils::CAudioFormat*>(&engine)) {
        format.audioFormat.SetPresent();
        Msg::CAudioFormat& part = format.audioFormat.Value();
        part.sampleRate = audio->sampleRate;
        part.frameRate = audio->frameRate;
        part.packetSize = audio->packetSize;
        part.channels = audio->channels;
    }

    const auto* video = dynamic_cast<const Utils::CVideoFormat*>(&engine);
    if (!video)
        return true;
    format.videoFormat.SetPresent();
    Msg::CVideoFormat& part = format.videoFormat.Value();
    part.subType = video->subType;
    // The codec part follows the codec id; a format whose class does not
    // match its id (a plain video format with id 31, say) gets none.
    switch (engine.codecId) {
    case Utils::ENGINE_CODEC_H261:
        if (const auto* h261 = dynamic_cast<const Utils::CH261Format*>(video)) {
            part.h261.SetPresent();
            ToMessageH261(*h261, part.h261.Value());
        }
        break;
    case Utils::ENGINE_CODEC_H263:
    case Utils::ENGINE_CODEC_H263_1998:
    case Utils::ENGINE_CODEC_H263_2000:
        if (const auto* h263 = dynamic_cast<const Utils::CH263Format*>(video)) {
            part.h263.SetPresent();
            ToMessageH263(*h263, part.h263.Value());
        }
        break;
    case Utils::ENGINE_CODEC_H264:
        if (const auto* h264 = dynamic_cast<const Utils::CH264Format*>(video)) {
            part.h264.SetPresent();
            ToMessageH264(*h264, part.h264.Value());
        }
        break;
    default:
        break;
    }
    return true;
}

int CMediaConversion::MediaTypesToMask(const Utils::CArray<etMEDIA_TYPE>& mediaTypes)
{
    enum { MEDIA_TYPE_AUDIO = 0, MEDIA_TYPE_VIDEO = 1 };  // "audio", "video"
    int mask = 0;
    for (unsigned i = 0; i < mediaTypes.GetCount(); ++i) {
        etMEDIA_TYPE type = *mediaTypes.GetAt(static_cast<int>(i));
        if (type == MEDIA_TYPE_AUDIO)
            mask |= 1;
        else if (type == MEDIA_TYPE_VIDEO)
            mask |= 2;
    }
    return mask;
}

void CMediaConversion::FillMediaInformation(CMediaInformation& information,
                                            const Utils::CBaseMediaConnection& connection,
                                            etMEDIA_TYPE mediaType, int capabilitySet)
{
    information.mediaType = mediaType;
    information.protocol = connection.protocol == Utils::MEDIA_PROTOCOL_SRTP ? L"SRTP" : L"RTP";
    information.mediaMaxBitRate = connection.bandwidth;

    const Utils::CMediaCapabilities* formats = nullptr;
    switch (capabilitySet) {
    case TX_CAPABILITIES:
        formats = &connection.txCapabilities;
        information.mediaState = ToMessageState(connection.state.txState);
        break;
    case RX_CAPABILITIES:
        formats = &connection.rxCapabilities;
        information.mediaState = ToMessageState(connection.state.rxState);
        break;
    case FAR_END_CAPABILITIES:
        formats = &connection.farEndCapabilities;
        information.mediaState = ToMessageState(connection.state.txState);
        break;
    default:
        break;
    }

    information.localIPAddress = connection.localAddress.GetAddress();
    information.localRtpPort = connection.localAddress.GetPort();
    information.remoteIPAddress = connection.remoteAddress.GetAddress();
    information.remoteRtpPort = connection.remoteAddress.GetPort();
    // RTCP is taken to run on the RTP address at the next port.
    information.remoteRTCPAddress = connection.remoteAddress.GetAddress();
    information.remoteRTCPPort = static_cast<int32_t>(connection.remoteAddress.GetPort()) + 1;

    information.mediaFormats.DeleteAll();
    if (!formats)
        return;
    CMediaConversion conversion;
    for (unsigned i = 0; i < formats->GetFormatCount(); ++i) {
        const Utils::CMediaFormat* engine = formats->GetFormatAt(static_cast<int>(i));
        Msg::CMediaFormat format;
        conversion.ToMessageFormat(*engine, format);
        if (format.videoFormat.IsSet())
            format.videoFormat.Value().isTxCodec = capabilitySet == TX_CAPABILITIES;
        information.mediaFormats.Add(format);
    }
}

} // namespace Msg
