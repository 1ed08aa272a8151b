/*
 * Holds one codec of a media description: its payload type number, encoding, clock rate, channels
 * and parameters. A number with a static assignment can fill these from a table, and an rtpmap
 * line then replaces them with what it names. Encodings are looked up by name; an unknown one
 * keeps its text in the codec's store, so it can be written out again. Building an rtpmap line
 * reverses the parse and leaves it out where the static table already says the same. Parameters
 * and copies live in a store that the caller provides, so that store must outlive them.
 */
#include "sip/sdp/SdpCodec.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/core/TokenTables.h"
#include "sip/sdp/SdpFormat.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

// One static assignment; the payload type number is the row's index in the table below.
struct StaticType {
    Codec::Type type;
    uint32_t clock;
    int8_t channels;
};

// The static payload types 0 to 34 of the RTP audio/video profile; type
// NONE marks a number that is not static.
constexpr StaticType kStaticTypes[35] = {
    {Codec::PCMU, 8000, 1},  {Codec::NONE, 0, 0},     {Codec::NONE, 0, 0},     {Codec::GSM, 8000, 1},
    {Codec::G723, 8000, 1},  {Codec::DVI4, 8000, 1},  {Codec::DVI4, 16000, 1}, {Codec::LPC, 8000, 1},
    {Codec::PCMA, 8000, 1},  {Codec::G722, 8000, 1},  {Codec::L16, 44100, 2},  {Codec::L16, 44100, 1},
    {Codec::QCELP, 8000, 1}, {Codec::CN, 8000, 1},    {Codec::MPA, 90000, 1},  {Codec::G728, 8000, 1},
    {Codec::DVI4, 11025, 1}, {Codec::DVI4, 22050, 1}, {Codec::G729, 8000, 1},  {Codec::NONE, 0, 0},
    {Codec::NONE, 0, 0},     {Codec::NONE, 0, 0},     {Codec::NONE, 0, 0},     {Codec::NONE, 0, 0},
    {Codec::NONE, 0, 0},     {Codec::CELB, 90000, 1}, {Codec::JPEG, 90000, 1}, {Codec::NONE, 0, 0},
    {Codec::NV, 90000, 1},   {Codec::NONE, 0, 0},     {Codec::NONE, 0, 0},     {Codec::H261, 90000, 1},
    {Codec::MPV, 90000, 1},  {Codec::MP2T, 90000, 1}, {Codec::H263, 90000, 1},
};

// Null covers both a number outside 0 to 34 and an unassigned row, so callers need one check for
// "not static".
const StaticType* staticType(int32_t payloadType) {
    if (payloadType < 0 || payloadType >= 35 || kStaticTypes[payloadType].type == Codec::NONE)
        return nullptr;
    return &kStaticTypes[payloadType];
}

const char* typeName(int type) {
    // The name table is indexed by Type, so its order must follow the enum; a type outside it
    // gives empty text.
    return type >= 0 && type < Codec::TYPE_COUNT ? kCodecTypeNames[type].getText() : "";
}

// The names of types 1 to 57 by hash (the later rate and channel variants
// are never matched by name).
constexpr FastHashIndex<128> kCodecTypeIndex(kCodecTypeNames, Codec::BT656, Codec::NOAUDIO + 1);

}  // namespace

Codec::Codec(Type type, int16_t payloadType, uint32_t clockRate, BitRate bitRate, int32_t reserved,
             SilenceSuppression suppression, int8_t channels, int16_t mode) {
    // Must come first: it sets default clock rate and channels for the type, which the arguments
    // below then replace.
    setPayloadType(type);
    mPayloadType = payloadType;
    mClockRate = clockRate;
    mBitRate = bitRate;
    mReserved = reserved;
    mSuppression = suppression;
    mChannels = channels;
    mMode = mode;
}

// Sets the encoding, not the payload type number, which is mPayloadType. Channels go back to 1 and
// the defaults of the type are applied, so explicit rates and channel counts have to be set after
// this call.
void Codec::setPayloadType(Type type) {
    mType = type;
    mChannels = 1;
    switch (type) {
    case CELB: case H261: case JPEG: case MP2T: case MPV: case NV: case MPA: mClockRate = 90000; break;
    case DVI4_16000: mClockRate = 16000; break;
    case DVI4_11025: mClockRate = 11025; break;
    case DVI4_22050: mClockRate = 22050; break;
    case L16_44100_2: mClockRate = 44100, mChannels = 2; break;
    case L16_44100_1: mClockRate = 44100; break;
    case G726_16: mBitRate = BitRate::R16000; break;
    case G726_24: mBitRate = BitRate::R24000; break;
    case G726_32: mBitRate = BitRate::R32000; break;
    case G726_40: mBitRate = BitRate::R40000; break;
    default: mClockRate = 8000; break;
    }
}

void Codec::setName(const SubStr& name) {
    // The old text goes first, since a known encoding takes its name from the table and needs none
    // of its own.
    mName.clear();
    const int32_t index = kCodecTypeIndex.find(name.Start, name.Length);
    const Type found = index < 0 ? NONE : static_cast<Type>(index);
    setPayloadType(found);
    // Only an unknown encoding keeps its text, and only when there is a store to hold it;
    // otherwise the name stays empty.
    if (found == NONE && mStore != nullptr)
        mName.set(mStore, name);
}

void Codec::setName(const char* name) { setName(SubStr(name)); }

string8 Codec::getName() const { return mType == NONE ? mName.get() : string8(typeName(mType)); }

// Applies a static payload type: 8 becomes PCMA at 8000 with one channel. For a number such as 96
// only the number and the cleared parse flags change, and the result is 0.
int Codec::mapToPayloadType(int32_t number) {
    clearCodecParseStatus(RTPMAP_PARSED | FMTP_PARSED);
    mPayloadType = static_cast<int16_t>(number);
    const StaticType* row = staticType(number);
    if (row == nullptr)
        return 0;
    // The members are set directly because a type's default is not always the row's rate: row 6 is
    // DVI4 at 16000, while setPayloadType would give DVI4 8000.
    mType = row->type;
    mClockRate = row->clock;
    mChannels = row->channels;
    return 1;
}

int Codec::parseRtpMap(Parser& parser) {
    if (parser.ScanNameHash(CM_TOKEN)) {
        const FastHashBuffer& name = parser.getName();
        // setName applies the defaults of the encoding, so it has to run before the rate and the
        // channels are read from the line.
        setName(SubStr(name.getBuffer(), name.getLength()));
        mRtpmapFlags = 0;
        mSseReasons = 0;
        if (name.getLength() == 6 && SubStr(name.getBuffer(), name.getLength()).equalsIgnoreCase("v150fw")) {
            mRtpmapFlags |= 1;
            mType = V150FW;
            mSseReasons = 7;
        } else if (name.getLength() == 7 && SubStr(name.getBuffer(), name.getLength()).equalsIgnoreCase("NoAudio")) {
            mRtpmapFlags |= 2;
            mType = NOAUDIO;
        }
        // The slash is consumed only if a digit follows it. Otherwise the default rate from
        // setName stays.
        if (parser.getChar() == '/' && parser.PeekChar() >= '0' && parser.PeekChar() <= '9') {
            parser.NextChar();
            mClockRate = parser.ParseInteger();
            // Channels for audio and for unknown encodings (opus/48000/2),
            // whose channel count would otherwise be lost. A count that is
            // missing or 0 leaves the default of one channel; a count is
            // never more than the 127 the member holds.
            if ((isAudioCodec() || mType == NONE) && parser.ScanChar('/')) {
                const int32_t channels = sdpParseNumber(parser);
                if (channels > 0)
                    mChannels = static_cast<int8_t>(channels < INT8_MAX ? channels : INT8_MAX);
            }
        }
        // Variants can be chosen only now that rate and channels are known. DVI4/16000 becomes
        // DVI4_16000, while DVI4/8000 keeps the plain type.
        if (mType == DVI4) {
            if (mClockRate == 11025)
                mType = DVI4_11025;
            else if (mClockRate == 16000)
                mType = DVI4_16000;
            else if (mClockRate == 22050)
                mType = DVI4_22050;
        } else if (mType == L16) {
            // The channel count alone picks the variant; mClockRate keeps the rate as read.
            mType = mChannels == 2 ? L16_44100_2 : L16_44100_1;
        }
    }
    logMessage(LOG_LEVEL_DEBUG, "Codec::parseRtpMap", "set RTPMAP_PARSED flag");
    setCodecParsed(RTPMAP_PARSED);
    return 1;
}

int Codec::BuildRtpMap(Builder& builder, bool evenStatic) const {
    const StaticType* row = staticType(mPayloadType);
    // A static number needs no rtpmap line while its clock and channels match the table, so
    // nothing is written and the result is still 1. Payload type 0 at 8000 with one channel is
    // left out, at 16000 it is written; evenStatic forces the line.
    if (!evenStatic && row != nullptr && row->clock == mClockRate && row->channels == mChannels)
        return 1;
    builder.Append("a=rtpmap:");
    builder.Append(static_cast<int32_t>(mPayloadType));
    builder.Append(' ');
    if (mType == NONE)
        builder.AppendUpper(mName.get().getText() == nullptr ? "" : mName.get().getText());
    else if (mType == TELEPHONE_EVENT || mType == V150FW || mType == NOAUDIO)
        builder.Append(typeName(mType));
    else
        builder.AppendUpper(typeName(mType));
    builder.Append('/');
    builder.Append(mClockRate);
    // A single channel is left out, which parseRtpMap reads back as its default of one.
    if (mChannels > 1) {
        builder.Append('/');
        builder.Append(static_cast<int32_t>(mChannels));
    }
    return builder.AppendCRLF();
}

CodecParams* Codec::createCodecParams(RStoreBase* store) {
    CodecParams* params = sdpCreate<CodecParams>(store);
    // The old parameters stay in place if the new object cannot be allocated.
    if (params != nullptr)
        mParams = params;
    return params;
}

// The object is made on first use, so a codec without parameters takes no storage for them. The
// result can be null.
CodecParams* Codec::getCodecParams() { return mParams != nullptr ? mParams : createCodecParams(mStore); }

// Name and value are copied into the codec's store, so the caller's buffers may go away
// afterwards. A null value is allowed and makes a parameter with a name only; without a store the
// result is 0.
int Codec::addParameter(const char* name, int32_t nameLength, const char* value, int32_t valueLength) {
    CodecParams* params = mStore == nullptr ? nullptr : getCodecParams();
    if (params == nullptr)
        return 0;
    Parameter* entry = params->Allocate(*mStore);
    char* nameCopy = sdpCopyText(mStore, name, nameLength);
    char* valueCopy = value == nullptr ? nullptr : sdpCopyText(mStore, value, valueLength);
    if (entry == nullptr || nameCopy == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "Codec::addParameter", "Out of storage");
        return 0;
    }
    entry->setName(nameCopy);
    entry->setValue(valueCopy);
    return 1;
}

// Passes the direction on to the pointers and to the members that have a wire method of their own.
void Codec::wire(bool toWire) {
    sdpWire(toWire, mOwner);
    sdpWire(toWire, mStore);
    sdpWireObject(toWire, mParams);
    mFmtp.wire(toWire);
    mName.wire(toWire);
}

Codec* Codec::CopyTo(RStoreBase* store) const {
    // The member-wise copy still points at the source's data, so the lines below replace the
    // store, the parameters and the texts.
    Codec* copy = sdpCreate<Codec>(store, *this);
    if (copy == nullptr)
        return nullptr;
    copy->mStore = store;
    // Cleared before the copy is tried, so a failure leaves the new codec without parameters
    // instead of sharing those of the source. That failure is logged and the codec is still
    // returned.
    copy->mParams = nullptr;
    if (mParams != nullptr) {
        CodecParams* params = sdpCreate<CodecParams>(store, *mParams);
        if (params == nullptr || !params->CopyTo(*store))
            logMessage(LOG_LEVEL_ERROR, "Codec::CopyTo", "Failed to allocate copy of codec");
        else
            copy->mParams = params;
    }
    // A failed copy of either text gives up the whole codec with null, unlike the parameters
    // above.
    if (!copy->mFmtp.copyTo(store) || !copy->mName.copyTo(store))
        return nullptr;
    return copy;
}

}}} // namespace com::qelto::sip
