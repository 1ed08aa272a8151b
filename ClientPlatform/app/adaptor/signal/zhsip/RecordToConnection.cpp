#include "adaptor/signal/zhsip/RecordToConnection.h"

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

using ZHSIP::sLMFormatParamSet;
using ZHSIP::sLMMediaConnection;

using Utils::Log;

// A further code that reads as send and receive.
const int32_t kDirectionSendRecvOther = 406;

// The direction code a record's direction states; send-receive towards an
// empty or all-zero address is the far end holding the call: it only sends.
int32_t DirectionOf(int32_t recordDirection, const std::string& address)
{
    int32_t direction;
    switch (recordDirection) {
    case ZHSIP::kDirectionSendOnly:
        direction = Utils::MEDIA_DIRECTION_SEND_ONLY;
        break;
    case ZHSIP::kDirectionRecvOnly:
        direction = Utils::MEDIA_DIRECTION_RECEIVE_ONLY;
        break;
    case ZHSIP::kDirectionInactive:
        direction = Utils::MEDIA_DIRECTION_INACTIVE;
        break;
    case ZHSIP::kDirectionSendRecvStated:
        direction = Utils::MEDIA_DIRECTION_ACTIVE;
        break;
    case ZHSIP::kDirectionSendRecv:
    case kDirectionSendRecvOther:
        direction = Utils::MEDIA_DIRECTION_SEND_RECEIVE;
        break;
    default:
        return Utils::MEDIA_DIRECTION_NONE;
    }
    if (direction == Utils::MEDIA_DIRECTION_SEND_RECEIVE && (address.empty() || address == "0.0.0.0"))
        direction = Utils::MEDIA_DIRECTION_SEND_ONLY;
    return direction;
}

// Calls f with the name and value of each parameter of a format.
template <class F>
void ForEachParam(const sLMFormatParamSet& format, F f)
{
    for (int32_t i = 0; format.pParams != nullptr && i < format.nParamCount; ++i)
        f(RecordText::Get(format.pParams[i].szFormatName), RecordText::Get(format.pParams[i].szFormatValue));
}

// The format array a record's media type uses, or null (logged) when the
// record claims formats without one.
template <class T>
const T* FormatArray(const sLMMediaConnection& record, const T* formats)
{
    if (formats == nullptr && record.nFormatCount > 0) {
        Log()->LogError(Utils::LOG_CAT_SIGADAP,
                        "CUAMediaConnectionHelper: the record of media <%s> has %d formats but no format array\n",
                        RecordText::Get(record.szMediaType).c_str(), record.nFormatCount);
    }
    return formats;
}

// --- audio ----------------------------------------------------------------

// Encoding names of audio codecs, compared without regard to case.
const struct {
    const char* name;
    int32_t codecId;
} kReceivedAudioCodecs[] = {
    {"PCMU", 4},    {"PCMA", 2},  {"G729", 13},
    {"G723", 9},    {"G722", 6},  {"G726-32", 22},
    {"AMR-WB", 24}, {"iLBC", 25}, {"telephone-event", 23},
};

const int32_t kG729 = 13;
const int32_t kG729AnnexA = 12;

std::unique_ptr<Utils::CAudioFormat> MakeAudioFormat(const std::string& name)
{
    int32_t codecId = Utils::ENGINE_CODEC_NONE;
    for (const auto& entry : kReceivedAudioCodecs) {
        if (RecordText::EqualNoCase(name, entry.name))
            codecId = entry.codecId;
    }
    std::unique_ptr<Utils::CAudioFormat> format;
    if (codecId == kG729)
        format = std::make_unique<Utils::CG729Format>();
    else if (codecId == Utils::ENGINE_CODEC_AMR_WB)
        format = std::make_unique<Utils::CAMRWBFormat>();
    else
        format = std::make_unique<Utils::CAudioFormat>();
    if (codecId == Utils::ENGINE_CODEC_NONE) {
        Log()->LogInfo(Utils::LOG_CAT_SIGADAP,
                       "SIPUAMediaConnectionHelper: INFO - could not match codec name of <%s>.\n", name.c_str());
    }
    format->codecId = codecId;
    format->codecName = Utils::NarrowToWide(RecordText::Upper(name).c_str());
    return format;
}

// The codec options of the G.729 and AMR-WB formats.
void TakeAudioParam(const std::string& name, const std::string& value, Utils::CAudioFormat& format)
{
    Log()->LogDebug(Utils::LOG_CAT_SIGADAP, "AddAudioFormats: format parameter <%s = %s> for Codec %ls\n", name.c_str(),
                    value.c_str(), format.codecName.GetString());
    if (auto* g729 = dynamic_cast<Utils::CG729Format*>(&format)) {
        if (name == "annexb" && value == "no") {
            g729->annexB = false;
            if (g729->codecId == kG729)
                g729->codecId = kG729AnnexA;
        } else {
            g729->annexB = true;
        }
    } else if (auto* amr = dynamic_cast<Utils::CAMRWBFormat*>(&format)) {
        if (name == "octet-align" && value == "1")
            amr->octetAlign = true;
    }
}

void AddAudioFormats(const sLMMediaConnection& record, Utils::CBaseMediaConnection& connection)
{
    Log()->LogDebug(Utils::LOG_CAT_SIGADAP, "SIPUAMediaConnectionHelper: Processing <%d> audio formats.\n",
                    record.nFormatCount);
    const ZHSIP::sLMAudioFormat* formats = FormatArray(record, record.pAudioFormats);
    for (int32_t i = 0; formats != nullptr && i < record.nFormatCount; ++i) {
        const ZHSIP::sLMAudioFormat& source = formats[i];
        std::string name = RecordText::Get(source.szEncodingName);
        if (name.empty())
            continue;
        std::unique_ptr<Utils::CAudioFormat> format = MakeAudioFormat(name);
        RecordText::ReadDecimal(RecordText::Get(source.szPayloadType), format->payloadType);
        format->sampleRate = source.nClockRate;
        // Milliseconds per packet become frames per packet and samples per
        // packet; without a frame duration or a clock rate the format keeps
        // its default.
        if (source.nFrameDuration > 0)
            format->frameRate = source.nPacketTime / source.nFrameDuration;
        const int32_t packetSize = SamplesOfPacketTime(source.nPacketTime, source.nClockRate);
        if (packetSize > 0)
            format->packetSize = packetSize;
        format->channels = source.nChannels;
        ForEachParam(source, [&](const std::string& n, const std::string& v) { TakeAudioParam(n, v, *format); });
        connection.txCapabilities.AddFormat(format.get());
    }
}

// --- video ----------------------------------------------------------------

const struct {
    const char* name;
    int32_t codecId;
} kReceivedVideoCodecs[] = {
    {"H261", Utils::ENGINE_CODEC_H261},           {"H263", Utils::ENGINE_CODEC_H263},
    {"H263-1998", Utils::ENGINE_CODEC_H263_1998}, {"H263-2000", Utils::ENGINE_CODEC_H263_2000},
    {"H264", Utils::ENGINE_CODEC_H264},
};

std::unique_ptr<Utils::CVideoFormat> MakeVideoFormat(const std::string& upperName)
{
    int32_t codecId = Utils::ENGINE_CODEC_NONE;
    for (const auto& entry : kReceivedVideoCodecs) {
        if (upperName == entry.name)
            codecId = entry.codecId;
    }
    std::unique_ptr<Utils::CVideoFormat> format;
    switch (codecId) {
    case Utils::ENGINE_CODEC_H261:
        format = std::make_unique<Utils::CH261Format>();
        break;
    case Utils::ENGINE_CODEC_H263:
    case Utils::ENGINE_CODEC_H263_1998:
    case Utils::ENGINE_CODEC_H263_2000: {
        auto h263 = std::make_unique<Utils::CH263Format>();
        h263->version = codecId == Utils::ENGINE_CODEC_H263 ? 1 : 2;
        format = std::move(h263);
        break;
    }
    case Utils::ENGINE_CODEC_H264: {
        auto h264 = std::make_unique<Utils::CH264Format>();
        h264->SetLevel(0);
        format = std::move(h264);
        break;
    }
    default:
        Log()->LogInfo(Utils::LOG_CAT_SIGADAP,
                       "SIPUAMediaConnectionHelper: INFO - could not match codec name of <%s>.\n", upperName.c_str());
        format = std::make_unique<Utils::CVideoFormat>();
        break;
    }
    format->codecId = codecId;
    format->codecName = Utils::NarrowToWide(upperName.c_str());
    return format;
}

void AddVideoFormats(const sLMMediaConnection& record, Utils::CBaseMediaConnection& connection)
{
    Log()->LogDebug(Utils::LOG_CAT_SIGADAP, "SIPUAMediaConnectionHelper: Processing <%d> video formats.\n",
                    record.nFormatCount);
    const ZHSIP::sLMVideoFormat* formats = FormatArray(record, record.pVideoFormats);
    for (int32_t i = 0; formats != nullptr && i < record.nFormatCount; ++i) {
        const ZHSIP::sLMVideoFormat& source = formats[i];
        std::string name = RecordText::Get(source.szEncodingName);
        if (name.empty())
            continue;
        std::unique_ptr<Utils::CVideoFormat> format = MakeVideoFormat(RecordText::Upper(name));
        format->payloadType = RecordText::DecimalOrZero(RecordText::Get(source.szPayloadType));
        ForEachParam(source, [&](const std::string& n, const std::string& v) { TakeVideoParam(n, v, *format); });
        if (format->maxBitRate < 0)
            format->maxBitRate = connection.bandwidth;
        connection.txCapabilities.AddFormat(format.get());
    }
}

// --- application and control --------------------------------------------

void AddOtherFormats(const sLMMediaConnection& record, Utils::CBaseMediaConnection& connection)
{
    Log()->LogDebug(Utils::LOG_CAT_SIGADAP,
                    "SIPUAMediaConnectionHelper: Processing <%d> application/control formats.\n", record.nFormatCount);
    const ZHSIP::sLMOtherFormat* formats = FormatArray(record, record.pOtherFormats);
    for (int32_t i = 0; formats != nullptr && i < record.nFormatCount; ++i) {
        Utils::CMediaFormat format;
        format.payloadType = RecordText::DecimalOrZero(RecordText::Get(formats[i].szFormat));
        connection.txCapabilities.AddFormat(&format);
    }
}

} // namespace

// --- bandwidth ------------------------------------------------------------

int32_t MediaBandwidth(const ZHSIP::COwnedList<Utils::CStringW>& bandwidths)
{
    int32_t result = -1;
    bool asSeen = false;
    bool done = false;
    RecordText::ForEach(bandwidths, [&](const Utils::CStringW& text) {
        int colon = text.Find(L':');
        if (done || colon < 0)
            return;
        Utils::CStringW type = text.Left(colon);
        type.Trim().MakeUpper();
        Utils::CStringW valueText = text.Mid(colon + 1);
        int32_t value = valueText.Trim().ToInt();
        if (value < 0)
            return;
        if (type == L"TIAS") {
            result = value < 1 ? 0 : value / 1000;
            done = true;
        } else if (type == L"AS") {
            result = value;
            asSeen = true;
        } else if (type == L"CT" && !asSeen) {
            result = value;
        }
    });
    return result;
}

std::unique_ptr<Utils::CBaseMediaConnection> MakeConnection(const sLMMediaConnection& record)
{
    const std::string mediaType = RecordText::Get(record.szMediaType);
    std::unique_ptr<Utils::CBaseMediaConnection> connection;
    if (mediaType == "audio")
        connection = std::make_unique<Utils::CAudioConnection>();
    else if (mediaType == "video")
        connection = std::make_unique<Utils::CVideoConnection>();
    else if (mediaType == "application")
        connection = std::make_unique<Utils::CApplicationConnection>();
    else if (mediaType == "control")
        connection = std::make_unique<Utils::CControlConnection>();
    else
        return nullptr;

    connection->protocol = Utils::MEDIA_PROTOCOL_RTP;
    const std::string address = RecordText::Get(record.szConnectionAddress);
    uint16_t port = 0;
    if (record.nPort >= 0 && record.nPort <= 65535) {
        port = static_cast<uint16_t>(record.nPort);
    } else {
        Log()->LogWarning(Utils::LOG_CAT_SIGADAP, "CUAMediaConnectionHelper: port %d of media <%s> is out of range\n",
                          record.nPort, mediaType.c_str());
    }
    connection->remoteAddress = Utils::CHostAddress(Utils::NarrowToWide(address.c_str()), port);

    // A stream with port 0 is rejected or disabled: both directions stay idle.
    if (record.nPort != 0)
        connection->SetRemoteMediaDirection(DirectionOf(record.nDirection, address), true);

    int32_t protocol = RecordText::ProtocolOfTransport(RecordText::Get(record.szTransport));
    if (protocol != Utils::MEDIA_PROTOCOL_NONE)
        connection->protocol = protocol;

    connection->bandwidth = MediaBandwidth(record.bandwidths);
    if (connection->bandwidth < 0) {
        Log()->LogInfo(Utils::LOG_CAT_SIGADAP,
                       "CUAMediaConnectionHelper::AddMediaBandwidth: No Valid Media Level Bandwidth Parameter "
                       "found for media <%s>\n",
                       mediaType.c_str());
    }

    switch (connection->GetMediaType()) {
    case Utils::MEDIA_CONNECTION_AUDIO:
        AddAudioFormats(record, *connection);
        break;
    case Utils::MEDIA_CONNECTION_VIDEO:
        AddVideoFormats(record, *connection);
        break;
    default:
        AddOtherFormats(record, *connection);
        break;
    }
    ConfigurationsFromUA(record, connection->txCapabilities);
    return connection;
}

} // namespace UAMedia
