// Reading the formats of a received media description: the "m=" payload
// types with the static audio defaults, and the rtpmap and fmtp texts.
#include "sipua/sdp/Sdp.h"

#include "sipua/sdp/SdpFields.h"
#include "sipua/sdp/SdpVideoParams.h"
#include "sipua/support/Text.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

// Defaults for an audio format known by its payload type alone; frameDuration and packetTime are
// milliseconds.
struct StaticAudioType {
    const char* payloadType; // null: every other payload type
    const char* name;
    int32_t clockRate;
    int32_t frameDuration;
    int32_t packetTime;
};

// The row with the null payloadType must stay last: SetAudioFormatID walks the rows without a
// length and stops there at the latest. A new static type goes before it.
const StaticAudioType kStaticAudioTypes[] = {
    {"0", "PCMU", 8000, 10, 20}, {"4", "G723", 8000, 30, 30},  {"8", "PCMA", 8000, 10, 20},
    {"9", "G722", 8000, 10, 20}, {"18", "G729", 8000, 10, 20}, {nullptr, "G726-32", 8000, 5, 20},
};

const char* SkipBlanks(const char* text)
{
    while (*text == ' ')
        ++text;
    return text;
}

// Returns the first entry whose payload type text equals payloadType, or null. The comparison is
// textual, so "08" does not find "8". The pointer leads into the vector and is good only until the
// vector is changed.
template <class Format>
Format* FindFormat(std::vector<Format>& formats, const std::string& payloadType)
{
    for (Format& format : formats) {
        if (FieldText(format.szPayloadType) == payloadType)
            return &format;
    }
    return nullptr;
}

} // namespace

// Starts the format lists afresh, one entry per word in the order received, which is the order of
// preference in SDP. It has to run before ParseFormatSpecs and the fmtp readers, as they look up
// entries by payload type and add none. The media type must already be set, since it picks the
// list to fill. On a 0 the entries read so far stay in the list, so the caller has to discard the
// media.
int CSdp::ParseMediaFormats(const char* payloadTypes, CSdpMedia* media)
{
    if (payloadTypes == nullptr || media == nullptr)
        return 0;
    // All three lists are emptied, not just the one about to be filled, so nothing of an earlier
    // parse remains under another media type.
    media->m_audioFormats.clear();
    media->m_videoFormats.clear();
    media->m_otherFormats.clear();
    for (const std::string& word : Split(payloadTypes, " ", true)) {
        if (media->IsAudio()) {
            sLMAudioFormat format;
            format.nChannels = 1;
            SetAudioFormatID(word.c_str(), &format);
            media->m_audioFormats.push_back(format);
        } else if (media->IsVideo()) {
            sLMVideoFormat format;
            if (!CopyToField(format.szPayloadType, word)) {
                SdpLogError("ParseMediaFormats: line %d oversize\n", 1);
                return 0;
            }
            media->m_videoFormats.push_back(format);
        } else {
            sLMOtherFormat format;
            if (!CopyToField(format.szFormat, word)) {
                SdpLogError("ParseMediaFormats: line %d oversize\n", 2);
                return 0;
            }
            media->m_otherFormats.push_back(format);
        }
    }
    return 1;
}

// Fills a format from its payload type alone. "18" stops at the G729 row and gets clock rate 8000,
// frame 10 and packet time 20; "101" matches no row and ends at the last one, so it is called
// G726-32 with frame 5 until an rtpmap names it. ParseFormatSpecs then replaces name, clock rate
// and channels, but leaves the frame duration from here.
int CSdp::SetAudioFormatID(const char* payloadType, sLMAudioFormat* format)
{
    if (payloadType == nullptr || format == nullptr)
        return 0;
    if (!CopyToField(format->szPayloadType, payloadType)) {
        SdpLogError("SetAudioFormatID: line %d oversize\n", 1);
        return 0;
    }
    const StaticAudioType* row = kStaticAudioTypes;
    // The null test comes first because strcmp must not be given the last row's null payloadType.
    while (row->payloadType != nullptr && strcmp(row->payloadType, payloadType) != 0)
        ++row;
    CopyToField(format->szEncodingName, row->name);
    format->nClockRate = row->clockRate;
    format->nFrameDuration = row->frameDuration;
    format->nPacketTime = row->packetTime;
    format->nChannels = 1;
    return 1;
}

// Reads "<payload type> <name>/<clock rate>[/<channels>]" into the entry that ParseMediaFormats
// made. For "96 opus/48000/2" the payload type is "96", the name "opus", the rate 48000 and the
// channels 2. All checks come before the first write, so a refused text leaves the entry as it
// was.
int CSdp::ParseFormatSpecs(const char* rtpmap, CSdpMedia* media)
{
    if (rtpmap == nullptr || media == nullptr)
        return 0;
    const char* start = SkipBlanks(rtpmap);
    const char* blank = strchr(start, ' ');
    if (blank == nullptr) {
        SdpLogError("ParseFormatSpecs: line %d oversize\n", 1);
        return 0;
    }
    const std::string payloadType(start, blank);
    sLMAudioFormat* audio = media->IsAudio() ? FindFormat(media->m_audioFormats, payloadType) : nullptr;
    sLMVideoFormat* video = media->IsVideo() ? FindFormat(media->m_videoFormats, payloadType) : nullptr;
    // An rtpmap for a payload type that the "m=" line did not list, or for a media that is neither
    // audio nor video, is ignored and does not count as an error. Past this point exactly one of
    // the two pointers is set.
    if (audio == nullptr && video == nullptr)
        return 1;

    const char* name = SkipBlanks(blank);
    // The name ends at a slash or a blank, but only the slash may follow it: "0 PCMU 8000" is
    // refused at the test below.
    const size_t nameLength = strcspn(name, "/ ");
    char encodingName[kNameSize];
    if (!CopyToField(encodingName, name, nameLength)) {
        SdpLogError("ParseFormatSpecs: line %d oversize\n", 2);
        return 0;
    }
    if (name[nameLength] != '/') {
        SdpLogError("ParseFormatSpecs: line %d oversize\n", 3);
        return 0;
    }
    const char* rate = name + nameLength + 1;
    // The text handed over still has the channels behind the rate, as in "8000/1", so TextToInt
    // has to stop at the slash.
    const int32_t clockRate = TextToInt(rate);
    const char* channels = strchr(rate, '/');
    if (video != nullptr) {
        // Copies the whole buffer, not just the text, so szEncodingName must be at least kNameSize
        // wide.
        memcpy(video->szEncodingName, encodingName, sizeof encodingName);
        video->nClockRate = clockRate;
        return 1;
    }
    memcpy(audio->szEncodingName, encodingName, sizeof encodingName);
    audio->nClockRate = clockRate;
    // Without a channel part the count set by SetAudioFormatID, 1, is kept.
    if (channels != nullptr)
        audio->nChannels = TextToInt(channels + 1);
    return 1;
}

// Splits off the payload type and hands the rest to the reader for the media type: "18 annexb=no"
// becomes "18" and "annexb=no". A payload type with nothing behind it states no parameters and
// succeeds.
int CSdp::ParseFmtpSpecs(const char* fmtp, CSdpMedia* media)
{
    if (fmtp == nullptr || media == nullptr)
        return 0;
    const char* start = SkipBlanks(fmtp);
    const char* blank = strchr(start, ' ');
    if (blank == nullptr || *SkipBlanks(blank) == '\0')
        return 1;
    const std::string payloadType(start, blank);
    if (media->IsAudio())
        return ParseAudioFmtpSpecs(payloadType.c_str(), SkipBlanks(blank), media);
    if (media->IsVideo())
        return ParseVideoFmtpSpecs(payloadType.c_str(), SkipBlanks(blank), media);
    return 1;
}

// Collects the parameters in a local list and sets them on the format once every item has fitted,
// so a failure leaves the format's parameters untouched. An unlisted payload type is a failure
// here, unlike in ParseFormatSpecs.
int CSdp::ParseAudioFmtpSpecs(const char* payloadType, const char* parameters, CSdpMedia* media)
{
    if (payloadType == nullptr || parameters == nullptr || media == nullptr)
        return 0;
    sLMAudioFormat* format = FindFormat(media->m_audioFormats, payloadType);
    if (format == nullptr)
        return 0;
    // Items are separated by ";", blanks after it skipped; one item per
    // separator and one more, an empty item included.
    std::vector<sLMFormatParam> params;
    const char* item = parameters;
    for (;;) {
        const size_t length = strcspn(item, ";");
        const std::string text(item, length);
        // An item without "=" is legal for audio: "0-15" of telephone events becomes a name with
        // no value copied. Here equals is npos, and substr(0, npos) yields the whole item.
        const size_t equals = text.find('=');
        sLMFormatParam param;
        const bool fits = CopyToField(param.szFormatName, text.substr(0, equals)) &&
                          (equals == std::string::npos || CopyToField(param.szFormatValue, text.substr(equals + 1)));
        if (!fits) {
            SdpLogError("ParseAudioFmtpSpecs: line %d oversize\n", 1);
            return 0;
        }
        params.push_back(param);
        if (item[length] != ';')
            break;
        // Steps over the separator. For "a=1; b=2" the first length is 3, so item moves past the
        // ";" and the blank to "b=2"; after a trailing ";" it points at the terminator and gives
        // one empty item.
        item = SkipBlanks(item + length + 1);
    }
    SetFormatParams(*format, params);
    return 1;
}

// Stricter than the audio reader: one item without "=" or over the limit refuses the whole text,
// and the format keeps the parameters it had.
int CSdp::ParseVideoFmtpSpecs(const char* payloadType, const char* parameters, CSdpMedia* media)
{
    if (payloadType == nullptr || parameters == nullptr || media == nullptr)
        return 0;
    sLMVideoFormat* format = FindFormat(media->m_videoFormats, payloadType);
    if (format == nullptr)
        return 0;
    // Names and values of video parameters are one character shorter than
    // the field allows.
    constexpr size_t kVideoLimit = kNameSize - 2;
    std::vector<sLMFormatParam> params;
    for (const std::string& item : Split(parameters, " ;", true)) {
        // Only the first "=" divides the item, so base64 padding in a value such as
        // "sprop-parameter-sets=Z0IACg==" stays part of the value.
        const size_t equals = item.find('=');
        if (equals == std::string::npos) {
            SdpLogError("ParseVideoFmtpSpecs: item without a value\n");
            return 0;
        }
        const std::string name = item.substr(0, equals);
        const std::string value = item.substr(equals + 1);
        if (name.size() > kVideoLimit || value.size() > kVideoLimit) {
            SdpLogError("ParseVideoFmtpSpecs: line %d oversize\n", 1);
            return 0;
        }
        sLMFormatParam param;
        // The results can be ignored, as both lengths were checked against the limit above.
        CopyToField(param.szFormatName, name);
        CopyToField(param.szFormatValue, value);
        SdpLogInfo("ParseVideoFmtpSpecs: szFormatName=%s szFormatValue=%s\n", param.szFormatName, param.szFormatValue);
        params.push_back(param);
    }
    SetFormatParams(*format, params);
    return 1;
}

} // namespace ZHSIP
