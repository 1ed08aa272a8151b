// Codec format parameters: the fmtp line of a codec, read and written field
// by field for the video codecs, the audio annexes, bit rate and mode, the
// telephone-event answer tones and the V.150.1 SSE reasons.
#include "sip/sdp/SdpFormat.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/core/TokenTables.h"
#include "sip/sdp/SdpCodec.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace com { namespace qelto { namespace sip {

namespace {

constexpr int32_t kFormatNameCount = static_cast<int32_t>(sizeof(kCodecFormatParameterNames) / sizeof(FastHash));

// The format parameter names by hash.
constexpr FastHashIndex<128> kFormatNameIndex(kCodecFormatParameterNames, 0, kFormatNameCount);

int32_t formatIndex(const FastHash& name) { return kFormatNameIndex.find(name); }

bool isFormatName(int32_t index, const char* name) {
    return index >= 0 && strcmp(kCodecFormatParameterNames[index].getText(), name) == 0;
}

// Digits at the parser as a number, -1 when none.
int32_t readNumber(Parser& parser) {
    if (!parser.IsDigit())
        return -1;
    int32_t value = 0;
    while (parser.IsDigit()) {
        if (value < 100000)
            value = value * 10 + (parser.getChar() - '0');
        parser.NextChar();
    }
    return value;
}

// A list of numbers in [low, high] starting with `first`: ",n" adds n,
// "-n" (n above the first) adds the range from the first to n, until the
// line ends. Answers the bit set (bit v - base), or 0 for anything else.
uint32_t readEventList(Parser& parser, int32_t first, int32_t addLow, int32_t high, int32_t base) {
    uint32_t bits = 1u << (first - base);
    while (!sdpAtLineEnd(parser)) {
        const char separator = parser.getChar();
        parser.NextChar();
        const int32_t n = readNumber(parser);
        if (separator == ',' && n >= addLow && n <= high) {
            bits |= 1u << (n - base);
        } else if (separator == '-' && n > first && n <= high) {
            for (int32_t v = first; v <= n; ++v)
                bits |= 1u << (v - base);
        } else {
            return 0;
        }
    }
    return bits;
}

}  // namespace

int32_t Codec::parseIntegerArray(const SubStr& text, uint32_t* values, int32_t maximum, char separator) {
    int32_t count = 0;
    int32_t i = 0;
    const int32_t length = text.Start == nullptr ? 0 : text.Length;
    while (i < length) {
        while (i < length && static_cast<unsigned char>(text.Start[i]) <= ' ')
            ++i;
        if (i >= length || text.Start[i] < '0' || text.Start[i] > '9')
            break;
        uint32_t value = 0;
        while (i < length && text.Start[i] >= '0' && text.Start[i] <= '9')
            value = value * 10u + static_cast<uint32_t>(text.Start[i++] - '0');
        if (count < maximum && values != nullptr)
            values[count++] = value;
        if (i >= length || text.Start[i] != separator)
            break;
        ++i;
    }
    return count;
}

// ---- parsing ----

int Codec::parseFMTP(Parser& parser) {
    parser.ScanWhitespace();
    if (sdpAtLineEnd(parser)) {
        logMessage(LOG_LEVEL_DEBUG, "Codec::parseFMTP", "set FMTP_PARSED flag");
        setCodecParsed(FMTP_PARSED);
        return 1;
    }
    if (!isVideoCodec()) {
        parseAudioFmtp(parser);
        return 1;
    }
    parseVideoFmtp(parser);
    logMessage(LOG_LEVEL_DEBUG, "Codec::parseFMTP", "set FMTP_PARSED flag");
    setCodecParsed(FMTP_PARSED);
    return 1;
}

void Codec::parseAudioFmtp(Parser& parser) {
    const int32_t start = parser.getPosition();
    parser.ScanParam(",<>");
    const FastHashBuffer& name = parser.getName();
    const SubStr value = parser.getSubStr();
    if (name.getLength() >= 7 && SubStr(name.getBuffer(), 7).equals("bitrate")) {
        mBitRate = value;
        return;
    }
    if (name.getLength() >= 6 && SubStr(name.getBuffer(), 6).equals("annexa")) {
        mSilence = value.ToBool() ? Silence::ANNEXA_YES : Silence::ANNEXA_NO;
        return;
    }
    if (name.getLength() >= 6 && SubStr(name.getBuffer(), 6).equals("annexb")) {
        mSilence = value.ToBool() ? Silence::ANNEXB_YES : Silence::ANNEXB_NO;
        return;
    }
    if (name.getLength() >= 4 && SubStr(name.getBuffer(), 4).equals("mode")) {
        mMode = static_cast<int16_t>(value.ToInteger());
        return;
    }

    // An event list: "0-15" first, then the answer tones or SSE reasons.
    parser.Backup(start);
    int32_t first = readNumber(parser);
    if (first == 0 && parser.ScanChar('-')) {
        const int32_t end = readNumber(parser);
        first = -1;
        if (end >= 1 && end <= 16 && parser.ScanChar(','))
            first = readNumber(parser);
    } else if (first == 0) {
        first = -1;
    }
    if ((mRtpmapFlags & 1) != 0) {
        mSseReasons = 0;
        if (first >= 1 && first <= 5) {
            const uint32_t bits = readEventList(parser, first, 1, 5, 1);
            if (bits != 0) {
                mSseReasons = static_cast<uint8_t>(bits | 1u | 4u);
                logFormat(LOG_LEVEL_DEBUG, "Codec::parseFMTP", "Sse_parm = %x", mSseReasons);
                return;
            }
        }
    } else {
        mAnswerTones = 0;
        if (first >= 32 && first <= 35) {
            const uint32_t bits = readEventList(parser, first, 33, 35, 32);
            if (bits != 0) {
                mAnswerTones = static_cast<uint8_t>(bits);
                logFormat(LOG_LEVEL_DEBUG, "Codec::parseFMTP", "Ans2833_parm= %x", mAnswerTones);
                return;
            }
        }
    }
    // Anything else is kept as written, up to the line end.
    parser.Backup(start);
    const char* text = parser.getCharPtr();
    int32_t length = parser.ScanToLineEnd();
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t'))
        --length;
    mFmtp.set(mStore, text, length);
}

void Codec::parseVideoFmtp(Parser& parser) {
    int pictures = 0;
    int pixels = 0;
    for (;;) {
        parser.ScanParam(",<>:");
        const FastHashBuffer name = parser.getName();
        SubStr value = parser.getSubStr();
        if (name.getLength() > 0) {
            if (isFormatName(formatIndex(name), "sprop-parameter-sets") && value.Start != nullptr) {
                // Base64 sets may hold '=': the value runs to ';' or a blank.
                parser.Backup(parser.getPosition() - static_cast<int32_t>(parser.getCharPtr() - value.Start));
                const char* start = parser.getCharPtr();
                int32_t length = 0;
                while (!sdpAtLineEnd(parser) && parser.getChar() != ';' && !parser.IsWhitespace()) {
                    parser.NextChar();
                    ++length;
                }
                value = SubStr(start, length);
            }
            parseVideoParameter(name, value, pictures, pixels);
        }
        parser.ScanWhitespace();
        if (!parser.ScanChar(';') || sdpAtLineEnd(parser))
            break;
    }
}

void Codec::parseVideoParameter(const FastHashBuffer& text, const SubStr& value, int& pictures, int& pixels) {
    const FastHash& name = text;
    const uint32_t number = value.ToUInteger();
    if (text.getLength() == 1) {
        static const char kLetters[] = "bdefgijmqrst";
        static const uint32_t kFlags[] = {HRD,     ANNEX_D, ANNEX_E, ANNEX_F, ANNEX_G, ANNEX_I,
                                          ANNEX_J, ANNEX_M, ANNEX_Q, ANNEX_R, ANNEX_S, ANNEX_T};
        const char letter = text.getBuffer()[0];
        const char* found = strchr(kLetters, letter);
        if (found != nullptr) {
            mVideo |= kFlags[found - kLetters];
            return;
        }
        CodecParams* params = getCodecParams();
        if (params == nullptr)
            return;
        switch (letter) {
        case 'k': params->h263.annexK = static_cast<uint8_t>(number); break;
        case 'l': params->h263.annexL = static_cast<uint8_t>(number); break;
        case 'n': params->h263.annexN = static_cast<uint8_t>(number); break;
        case 'o': params->h263.annexO = static_cast<uint8_t>(number); break;
        case 'p': {
            uint32_t modes[4] = {};
            const int32_t n = parseIntegerArray(value, modes, 4, ':');
            for (int32_t i = 0; i < n; ++i)
                setAnnexP(static_cast<int>(modes[i]) - 1, true);
            break;
        }
        default: break;
        }
        return;
    }
    const int32_t index = formatIndex(name);
    auto is = [index](const char* known) { return isFormatName(index, known); };
    CodecParams* params = nullptr;
    auto layout = [&]() -> CodecParams* { return params != nullptr ? params : (params = getCodecParams()); };
    if (is("max-mbps")) {
        setMaxMBPS(number);
    } else if (is("max-fs")) {
        setMaxFS(static_cast<uint16_t>(number));
    } else if (is("max-cpb") && layout()) {
        params->h264.maxCpb = number;
    } else if (is("max-dpb") && layout()) {
        params->h264.maxDpb = number;
    } else if (is("max-smbps") && layout()) {
        params->h264.maxSmbps = number;
    } else if (is("deint-buf-cap") && layout()) {
        params->h264.deintBufCap = number;
    } else if (is("max-rcmd-nalu-size") && layout()) {
        params->h264.maxRcmdNaluSize = number;
    } else if (is("max-br") || is("maxbr")) {
        mMaxBR = number;
    } else if (is("profile-level-id")) {
        const uint32_t id = value.ToHex();
        setProfile_idc(static_cast<uint8_t>(id >> 16));
        setProfile_iop(static_cast<uint8_t>(id >> 8));
        setLevel_idc(static_cast<uint8_t>(id));
    } else if (is("redundant-pic-cap")) {
        setRedundantPicCap(true);
    } else if (is("parameter-add")) {
        setParameterAdd(true);
    } else if (is("packetization-mode")) {
        setPacketizationMode(static_cast<uint8_t>(number));
    } else if (is("cif")) {
        mCifMpi = static_cast<uint8_t>(number);
    } else if (is("qcif")) {
        mQcifMpi = static_cast<uint8_t>(number);
    } else if (is("cif16") && layout()) {
        params->h263.cif16 = static_cast<uint8_t>(number);
    } else if (is("cif4") && layout()) {
        params->h263.cif4 = static_cast<uint8_t>(number);
    } else if (is("sqcif") && layout()) {
        params->h263.sqcif = static_cast<uint8_t>(number);
    } else if (is("bpp")) {
        setBitsPerPicture(static_cast<uint16_t>(number));
    } else if (is("profile") && layout()) {
        params->h263.plusProfile = static_cast<uint8_t>(number);
    } else if (is("level") && layout()) {
        params->h263.plusLevel = static_cast<uint8_t>(number);
    } else if (is("hrd")) {
        mVideo |= HRD;
    } else if (is("interlace")) {
        mVideo |= INTERLACE;
    } else if (is("sar")) {
        setSampleAspect(static_cast<uint8_t>(number));
    } else if (is("esar")) {
        setSampleAspect(255);
    } else if (is("custom")) {
        uint32_t v[3] = {};
        const int32_t n = parseIntegerArray(value, v, 3, ',');
        if (n != 3)
            logFormat(LOG_LEVEL_ERROR, "Codec::parseFMTP", "CustomPic H263 expected 3 parameters found %d", n);
        if (pictures < H263CustomPicture::size && layout()) {
            params->h263.pictures[pictures++] = {static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                                 static_cast<uint8_t>(v[2])};
        }
    } else if (is("par")) {
        uint32_t v[2] = {};
        const int32_t n = parseIntegerArray(value, v, 2, ':');
        if (n != 2)
            logFormat(LOG_LEVEL_ERROR, "Codec::parseFMTP", "H263 FMTP PixAspect Ratio PAR=X:Y expected 2 parameters found %d",
                      n);
        if (pixels < H263CustomPixel::size && layout())
            params->h263.pixels[pixels++] = {static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1])};
    } else if (is("cpcf")) {
        uint32_t v[8] = {};
        const int32_t n = parseIntegerArray(value, v, 8, ',');
        if (n < 7)
            logFormat(LOG_LEVEL_ERROR, "Codec::parseFMTP", "CustomClk H263 expected 7 parameters found %d", n);
        if (layout()) {
            H263CustomClock& clock = params->h263.clocks[0];
            clock.clock = static_cast<uint8_t>((v[0] & 0x7F) | (v[1] == 1001 ? 0x80 : 0));
            clock.sqcif = static_cast<uint16_t>(v[2]);
            clock.qcif = static_cast<uint16_t>(v[3]);
            clock.cif = static_cast<uint16_t>(v[4]);
            clock.cif4 = static_cast<uint16_t>(v[5]);
            clock.cif16 = static_cast<uint16_t>(v[6]);
            clock.custom = static_cast<uint16_t>(v[7]);
        }
    } else {
        addParameter(text.getBuffer(), text.getLength(), value.Start, value.Start == nullptr ? 0 : value.Length);
    }
}

// ---- value accessors ----

CodecParams* Codec::paramsFor(uint32_t value) {
    if (value == 0 && mParams == nullptr)
        return nullptr;
    return getCodecParams();
}

uint32_t Codec::getMaxMBPS() const { return mParams == nullptr ? 0 : mParams->h264.maxMbps; }
void Codec::setMaxMBPS(uint32_t value) {
    if (CodecParams* params = paramsFor(value))
        params->h264.maxMbps = value;
}
uint16_t Codec::getMaxFS() const { return mParams == nullptr ? 0 : mParams->h264.maxFs; }
void Codec::setMaxFS(uint16_t value) {
    if (CodecParams* params = paramsFor(value))
        params->h264.maxFs = value;
}
uint8_t Codec::getSampleAspect() const { return mParams == nullptr ? 0 : mParams->h264.sar; }
void Codec::setSampleAspect(uint8_t value) {
    if (CodecParams* params = paramsFor(value))
        params->h264.sar = value;
}
uint16_t Codec::getBitsPerPicture() const { return mParams == nullptr ? 0 : mParams->h263.bitsPerPicture; }
void Codec::setBitsPerPicture(uint16_t value) {
    if (CodecParams* params = paramsFor(value))
        params->h263.bitsPerPicture = value;
}
uint8_t Codec::getAnnexK() const { return mParams == nullptr ? 0 : mParams->h263.annexK; }
void Codec::setAnnexK(uint8_t value) {
    if (CodecParams* params = paramsFor(value))
        params->h263.annexK = value;
}
bool Codec::getAnnexP(int mode) const {
    return mParams != nullptr && mode >= 0 && mode < 4 && (mParams->h263.annexP & (1u << mode)) != 0;
}
void Codec::setAnnexP(int mode, bool on) {
    if (mode < 0 || mode >= 4)
        return;
    if (CodecParams* params = paramsFor(on ? 1 : 0)) {
        const uint8_t bit = static_cast<uint8_t>(1u << mode);
        params->h263.annexP = static_cast<uint8_t>(on ? (params->h263.annexP | bit) : (params->h263.annexP & ~bit));
    }
}
const H263CustomPicture* Codec::getCustomPicture() const { return mParams == nullptr ? nullptr : mParams->h263.pictures; }
const H263CustomClock* Codec::getCustomClock() const { return mParams == nullptr ? nullptr : mParams->h263.clocks; }
const H263CustomPixel* Codec::getCustomPixel() const { return mParams == nullptr ? nullptr : mParams->h263.pixels; }

int Codec::addCustomPicture(uint16_t width, uint16_t height, uint8_t interval) {
    CodecParams* params = paramsFor(width != 0 && height != 0 && interval != 0 ? 1 : 0);
    if (params == nullptr)
        return 0;
    for (H263CustomPicture& picture : params->h263.pictures) {
        if (picture.interval == 0) {
            picture = {width, height, interval};
            return 1;
        }
    }
    return 0;
}

int Codec::addCustomPixel(uint16_t width, uint16_t height) {
    CodecParams* params = paramsFor(width != 0 && height != 0 ? 1 : 0);
    if (params == nullptr)
        return 0;
    for (H263CustomPixel& pixel : params->h263.pixels) {
        if (pixel.width == 0 || pixel.height == 0) {
            pixel = {width, height};
            return 1;
        }
    }
    return 0;
}

int Codec::addCustomClock(uint8_t divisor, bool is1001, const uint16_t intervals[6]) {
    CodecParams* params = paramsFor(divisor & 0x7F);
    if (params == nullptr || intervals == nullptr)
        return 0;
    for (H263CustomClock& clock : params->h263.clocks) {
        if ((clock.clock & 0x7F) == 0) {
            clock = {intervals[0], intervals[1], intervals[2], intervals[3], intervals[4], intervals[5],
                     static_cast<uint8_t>((divisor & 0x7F) | (is1001 ? 0x80 : 0))};
            return 1;
        }
    }
    return 0;
}

// ---- writing ----

namespace {

// Appends every segment of `from` to `text`.
void collect(const Builder& from, std::string& text) {
    for (const Builder* segment = &from; segment != nullptr; segment = segment->getNextBuilder()) {
        if (segment->getSegmentBuffer() != nullptr)
            text.append(segment->getSegmentBuffer(), static_cast<size_t>(segment->getSegmentLength()));
    }
}

// The values joined by `separator`.
void appendList(Builder& builder, std::initializer_list<uint32_t> values, char separator) {
    bool first = true;
    for (const uint32_t value : values) {
        if (!first)
            builder.Append(separator);
        builder.Append(value);
        first = false;
    }
}

void appendNumber(Builder& builder, const char* name, uint32_t value) {
    if (value != 0)
        builder.AppendParameterInt(name, static_cast<int32_t>(value));
}

// "a=fmtp:", the payload type, a blank and `value`; nothing for an empty
// value.
void buildFmtpLine(Builder& builder, int32_t payloadType, const Builder& value) {
    std::string text;
    collect(value, text);
    if (text.empty())
        return;
    builder.Append("a=fmtp:");
    builder.Append(payloadType);
    builder.Append(' ');
    builder.Append(text.data(), static_cast<int32_t>(text.size()));
    builder.AppendCRLF();
}

}  // namespace

int Codec::BuildFMTP(Builder& builder) const {
    // An audio fmtp line is read for its first value only, and a later line
    // for the same payload type adds the next: each audio value, the
    // verbatim text and the parameter list have a line of their own. The
    // verbatim text comes before the event lists, as reading it clears them.
    Builder bitRate;
    if (mBitRate != BitRate::NONE) {
        bitRate.Append("bitrate=");
        bitRate.Append(mBitRate.getName());
    }
    buildFmtpLine(builder, mPayloadType, bitRate);
    Builder silence;
    if (mSilence != Silence::NONE) {
        silence.Append(mSilence.getName());
    }
    buildFmtpLine(builder, mPayloadType, silence);
    Builder verbatim;
    mFmtp.build(verbatim);
    buildFmtpLine(builder, mPayloadType, verbatim);
    Builder tones;
    if (mAnswerTones != 0) {
        tones.Append("0-15,");
        if (mAnswerTones == 0x0F) {
            tones.Append(" 32-35");
        } else {
            bool first = true;
            for (int e = 0; e < 4; ++e) {
                if ((mAnswerTones & (1u << e)) == 0)
                    continue;
                if (!first)
                    tones.Append(',');
                tones.Append(static_cast<int32_t>(32 + e));
                first = false;
            }
        }
    }
    buildFmtpLine(builder, mPayloadType, tones);
    if ((mRtpmapFlags & 1) != 0)
        logFormat(LOG_LEVEL_DEBUG, "Codec::BuildFMTP", "Rtpmap_v150fw= %x Sse_parm = %x", mRtpmapFlags & 1, mSseReasons);
    Builder reasons;
    if (mSseReasons != 0) {
        if (mSseReasons == 7) {
            reasons.Append("1-3");
        } else {
            for (int k = 0; k < 5; ++k) {
                if ((mSseReasons & (1u << k)) != 0) {
                    if (reasons.getTotalLength() > 0)
                        reasons.Append(',');
                    reasons.Append(static_cast<int32_t>(k + 1));
                }
            }
        }
    }
    buildFmtpLine(builder, mPayloadType, reasons);
    Builder parameters;
    buildVideoFmtp(parameters);
    buildFmtpLine(builder, mPayloadType, parameters);
    return 1;
}

void Codec::buildVideoFmtp(Builder& line) const {
    switch (mType) {
    case H261:
        appendNumber(line, "CIF", mCifMpi);
        appendNumber(line, "QCIF", mQcifMpi);
        if (getH263Flag(ANNEX_D))
            line.AppendParameterInt("D", 1);
        break;
    case H263_2000:
        if (getH263Flag(INTERLACE))
            line.AppendParameterInt("INTERLACE", 1);
        // fall through
    case H263:
    case H263_1998: {
        if (mParams != nullptr) {
            appendNumber(line, "CIF16", mParams->h263.cif16);
            appendNumber(line, "CIF4", mParams->h263.cif4);
        }
        appendNumber(line, "CIF", mCifMpi);
        appendNumber(line, "QCIF", mQcifMpi);
        if (mParams != nullptr)
            appendNumber(line, "SQCIF", mParams->h263.sqcif);
        static const char* const kNames[] = {"HRD", "D", "F", "I", "J", "T", "E", "G", "M", "Q", "R", "S"};
        static const uint32_t kFlags[] = {HRD,     ANNEX_D, ANNEX_F, ANNEX_I, ANNEX_J, ANNEX_T,
                                          ANNEX_E, ANNEX_G, ANNEX_M, ANNEX_Q, ANNEX_R, ANNEX_S};
        for (size_t i = 0; i < sizeof(kFlags) / sizeof(kFlags[0]); ++i) {
            if ((mVideo & kFlags[i]) != 0)
                line.AppendParameterInt(kNames[i], 1);
        }
        appendNumber(line, "MAXBR", mMaxBR);
        break;
    }
    case H264:
    case H264_SVC:
        if (getProfile_idc() != 0 || getProfile_iop() != 0 || getLevel_idc() != 0) {
            line.AppendParameterHex("profile-level-id", static_cast<int32_t>((static_cast<uint32_t>(getProfile_idc()) << 16) |
                                                                              (static_cast<uint32_t>(getProfile_iop()) << 8) |
                                                                              getLevel_idc()));
        }
        appendNumber(line, "max-br", mMaxBR);
        appendNumber(line, "packetization-mode", getPacketizationMode());
        if (getParameterAdd())
            line.AppendParameterInt("parameter-add", 1);
        if (getRedundantPicCap()) {
            line.AppendParameter("redundant-pic-cap", nullptr);
        }
        break;
    case ILBC:
        appendNumber(line, "mode", static_cast<uint32_t>(mMode));
        break;
    default:
        break;
    }
    if (mParams != nullptr)
        mParams->Build(line, *this);
}

int CodecParams::Build(Builder& builder, const Codec& codec) const {
    const Codec::Type type = codec.getType();
    if (type == Codec::H263_2000 && h263.plusProfile != 0 && h263.plusLevel != 0) {
        appendNumber(builder, "PROFILE", h263.plusProfile);
        appendNumber(builder, "LEVEL", h263.plusLevel);
    } else if (type == Codec::H263 || type == Codec::H263_1998 || type == Codec::H263_2000) {
        for (const H263CustomPicture& picture : h263.pictures) {
            if (picture.interval == 0)
                continue;
            builder.AppendParameter("CUSTOM");
            appendList(builder, {picture.width, picture.height, picture.interval}, ',');
        }
        for (const H263CustomPixel& pixel : h263.pixels) {
            if (pixel.width == 0 || pixel.height == 0)
                continue;
            builder.AppendParameter("PAR");
            appendList(builder, {pixel.width, pixel.height}, ':');
        }
        for (const H263CustomClock& clock : h263.clocks) {
            if ((clock.clock & 0x7F) == 0)
                continue;
            builder.AppendParameter("CPCF");
            appendList(builder,
                       {static_cast<uint32_t>(clock.clock & 0x7F), (clock.clock & 0x80) != 0 ? 1001u : 1000u,
                        clock.sqcif, clock.qcif, clock.cif, clock.cif4, clock.cif16, clock.custom},
                       ',');
        }
        appendNumber(builder, "K", h263.annexK);
        appendNumber(builder, "L", h263.annexL);
        appendNumber(builder, "N", h263.annexN);
        appendNumber(builder, "O", h263.annexO);
        if (h263.annexP != 0) {
            builder.AppendParameter("P");
            char separator = '\0';
            for (int m = 0; m < 4; ++m) {
                if ((h263.annexP & (1u << m)) == 0)
                    continue;
                if (separator != '\0')
                    builder.Append(separator);
                builder.Append(static_cast<int32_t>(m + 1));
                separator = ':';
            }
        }
        appendNumber(builder, "BPP", h263.bitsPerPicture);
    } else if (type == Codec::H264 || type == Codec::H264_SVC) {
        appendNumber(builder, "max-mbps", h264.maxMbps);
        appendNumber(builder, "max-fs", h264.maxFs);
        appendNumber(builder, "max-cpb", h264.maxCpb);
        appendNumber(builder, "max-dpb", h264.maxDpb);
        appendNumber(builder, "max-smbps", h264.maxSmbps);
        if (h264.sar == 255)
            builder.AppendParameterInt("esar", 1);
        else
            appendNumber(builder, "sar", h264.sar);
        appendNumber(builder, "deint-buf-cap", h264.deintBufCap);
        appendNumber(builder, "max-rcmd-nalu-size", h264.maxRcmdNaluSize);
    }
    Parameters::Build(builder);
    return 1;
}

void CodecParams::Clear() {
    Reset();
    h264 = H264Params{};
    h263 = H263Params{};
}

}}} // namespace com::qelto::sip
