#pragma once
// One format of an SDP m= line: its RTP payload type, refined by the rtpmap
// line (encoding, clock rate, channels) and the fmtp line (format
// parameters). Static payload types take their encoding from the audio/video
// profile's table; rtpmap lines are written only where that table does not
// imply them.
#include "sip/core/FastHash.h"
#include "sip/sdp/SdpLine.h"
#include "sip/sdp/SdpTokens.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class CodecParams;
class MediaDescription;
class Parser;
struct H263CustomClock;
struct H263CustomPicture;
struct H263CustomPixel;

class Codec : public VBase {
public:
    enum Type : int8_t {
        NONE = 0,
        BT656, CELB, H224, H261, H263, H263_1998, H263_2000, H264, H264_SVC, JPEG, MP1S, MP2P, MP2T, MPV, NV,
        DVI4, G722, G723, G726_16, G726_24, G726_32, G726_40, G728, G729, G729D, G729E, GSM, GSM_EFR, L8, L16, LPC,
        MPA, PCMA, PCMU, QCELP, RED, VDVI, G7221, TELEPHONE_EVENT, T38, FS1016, SIREN14, SIREN14STEREO, CN, BMPEG,
        BV16, BV32,
        BV32_FEC, AMR, AMR_WB, ASC, ILBC, OGG, ISAC, SILK, V150FW, NOAUDIO,
        DVI4_16000, DVI4_11025, DVI4_22050, L16_44100_2, L16_44100_1, OTHER,
        TYPE_COUNT
    };
    // Bits of the parse status.
    enum ParseStatus : uint8_t { RTPMAP_PARSED = 1, FMTP_PARSED = 2 };
    // H.263 annex flags (the video word's H.263 layout).
    enum H263Flag : uint32_t {
        HRD = 1u << 0, ANNEX_D = 1u << 1, ANNEX_E = 1u << 2, ANNEX_F = 1u << 3, ANNEX_G = 1u << 4,
        ANNEX_I = 1u << 5, ANNEX_J = 1u << 6, ANNEX_M = 1u << 7, ANNEX_Q = 1u << 8, ANNEX_R = 1u << 9,
        ANNEX_S = 1u << 10, ANNEX_T = 1u << 11, INTERLACE = 1u << 12
    };

    Codec() = default;
    explicit Codec(Type type) { setPayloadType(type); }
    Codec(Type type, int16_t payloadType, uint32_t clockRate, BitRate bitRate, int32_t reserved,
          SilenceSuppression suppression, int8_t channels, int16_t mode);

    // The media description the codec belongs to, and the arena that holds
    // its name and parameters.
    MediaDescription* getMediaDescription() const { return mOwner; }
    void setMediaDescription(MediaDescription* owner, RStoreBase* store) { mOwner = owner, mStore = store; }
    RStoreBase* getStore() const { return mStore; }

    Codec& operator=(const SubStr& name) {
        setName(name);
        return *this;
    }
    Codec& operator=(const char* name) {
        setName(name);
        return *this;
    }
    // The encoding type with its defaults; the kept name is dropped.
    Codec& operator=(Type type) {
        mName.clear();
        setPayloadType(type);
        return *this;
    }
    // Exact match against the names of types 1 to 57; any other name gives
    // type 0 and is kept as the codec's name.
    void setName(const SubStr& name);
    void setName(const char* name);
    // The type's name, or the kept name for type 0.
    string8 getName() const;
    // The encoding type and its defaults (clock, channels, G.726 bit rate).
    void setPayloadType(Type type);
    // The RTP payload number; a static number also sets type, clock rate and
    // channels. 1 when it is static.
    int mapToPayloadType(int32_t number);
    Type getType() const { return static_cast<Type>(mType); }
    int16_t getPayloadType() const { return mPayloadType; }
    uint32_t getClockRate() const { return mClockRate; }
    void setClockRate(uint32_t rate) { mClockRate = rate; }
    int8_t getChannels() const { return mChannels; }
    void setChannels(int8_t channels) { mChannels = channels; }
    BitRate getBitRate() const { return mBitRate; }
    void setBitRate(BitRate rate) { mBitRate = rate; }
    Silence getSilence() const { return mSilence; }
    void setSilence(Silence silence) { mSilence = silence; }
    SilenceSuppression getSilenceSuppression() const { return mSuppression; }
    int16_t getMode() const { return mMode; }
    void setMode(int16_t mode) { mMode = mode; }
    string8 getFmtp() const { return mFmtp.get(); }
    // Events 32 to 35 of a telephone-event list, bit e-32.
    uint8_t getAnswerTones() const { return mAnswerTones; }
    // V.150.1 SSE reasons, bit k-1 for reason k.
    uint8_t getSseReasons() const { return mSseReasons; }
    bool operator==(const Codec& other) const { return mType == other.mType; }
    bool operator==(Type type) const { return mType == type; }

    bool isVideoCodec() const { return mType >= BT656 && mType <= NV; }
    bool isAudioCodec() const { return mType >= DVI4 && mType <= NOAUDIO; }
    bool IsNoAudio() const { return mType == NOAUDIO; }

    void setCodecParsed(uint8_t bits) { mParseStatus = static_cast<uint8_t>((mParseStatus | bits) & 3); }
    void clearCodecParseStatus(uint8_t bits) { mParseStatus = static_cast<uint8_t>(mParseStatus & ~bits); }
    bool isCodecParsed(uint8_t bits) const { return (mParseStatus & bits) != 0; }

    // The rtpmap value after the payload number; always 1.
    int parseRtpMap(Parser& parser);
    // The rtpmap line, or nothing where the static table implies it (unless
    // `evenStatic`).
    int BuildRtpMap(Builder& builder, bool evenStatic = false) const;
    // The fmtp value after the payload number; always 1.
    int parseFMTP(Parser& parser);
    // The fmtp lines (one per audio value, one for the verbatim text, one
    // for the parameter list), or nothing when there are no parameters.
    int BuildFMTP(Builder& builder) const;

    // ---- format parameters ----
    bool hasParams() const { return mParams != nullptr; }
    // Created empty in the codec's arena on first use; null without one.
    CodecParams* getCodecParams();
    const CodecParams* getParams() const { return mParams; }
    CodecParams* createCodecParams(RStoreBase* store);
    // A generic parameter (copied into the arena): 1, or 0 without one.
    int addParameter(const char* name, int32_t nameLength, const char* value, int32_t valueLength);

    uint8_t getCifMPI() const { return mCifMpi; }
    void setCifMPI(uint8_t mpi) { mCifMpi = mpi; }
    uint8_t getQCifMPI() const { return mQcifMpi; }
    void setQCifMPI(uint8_t mpi) { mQcifMpi = mpi; }
    uint32_t getMaxBR() const { return mMaxBR; }
    void setMaxBR(uint32_t rate) { mMaxBR = rate; }
    uint8_t getProfile_idc() const { return videoByte(2); }
    void setProfile_idc(uint8_t value) { setVideoByte(2, value); }
    uint8_t getProfile_iop() const { return videoByte(1); }
    void setProfile_iop(uint8_t value) { setVideoByte(1, value); }
    uint8_t getLevel_idc() const { return videoByte(3); }
    void setLevel_idc(uint8_t value) { setVideoByte(3, value); }
    uint8_t getPacketizationMode() const { return static_cast<uint8_t>(mVideo & 3u); }
    void setPacketizationMode(uint8_t mode) { mVideo = (mVideo & ~3u) | (mode & 3u); }
    bool getRedundantPicCap() const { return (mVideo & 4u) != 0; }
    void setRedundantPicCap(bool on) { setVideoBit(4u, on); }
    bool getParameterAdd() const { return (mVideo & 8u) != 0; }
    void setParameterAdd(bool on) { setVideoBit(8u, on); }
    bool getH263Flag(H263Flag flag) const { return (mVideo & flag) != 0; }
    void setH263Flag(H263Flag flag, bool on) { setVideoBit(flag, on); }
    void setAnnexM(bool on) { setVideoBit(ANNEX_M, on); }

    uint32_t getMaxMBPS() const;
    void setMaxMBPS(uint32_t value);
    uint16_t getMaxFS() const;
    void setMaxFS(uint16_t value);
    uint8_t getSampleAspect() const;
    void setSampleAspect(uint8_t value);
    uint16_t getBitsPerPicture() const;
    void setBitsPerPicture(uint16_t value);
    uint8_t getAnnexK() const;
    void setAnnexK(uint8_t value);
    // Modes 0 to 3 (resampling modes 1 to 4); others read 0 and write nothing.
    bool getAnnexP(int mode) const;
    void setAnnexP(int mode, bool on);
    const H263CustomPicture* getCustomPicture() const;
    const H263CustomClock* getCustomClock() const;
    const H263CustomPixel* getCustomPixel() const;
    // The first free entry: 1, or 0 when all are used or the codec has no
    // parameters and a required value is 0.
    int addCustomPicture(uint16_t width, uint16_t height, uint8_t interval);
    int addCustomPixel(uint16_t width, uint16_t height);
    int addCustomClock(uint8_t divisor, bool is1001, const uint16_t intervals[6]);

    // Unsigned decimal numbers separated by `separator` (blanks and control
    // characters before each are skipped); at most `maximum` stored; stops at
    // the first other character. Answers how many were stored.
    static int32_t parseIntegerArray(const SubStr& text, uint32_t* values, int32_t maximum, char separator);

    Codec* CopyTo(RStoreBase* store) const;
    void ToWire() override { wire(true); }
    void FromWire() override { wire(false); }

private:
    void wire(bool toWire);
    friend class CodecParams;
    uint8_t videoByte(int i) const { return static_cast<uint8_t>(mVideo >> (8 * i)); }
    void setVideoByte(int i, uint8_t value) {
        mVideo = (mVideo & ~(0xFFu << (8 * i))) | (static_cast<uint32_t>(value) << (8 * i));
    }
    void setVideoBit(uint32_t bit, bool on) { mVideo = on ? (mVideo | bit) : (mVideo & ~bit); }
    // A value setter's parameters: none needed for 0 while there are none.
    CodecParams* paramsFor(uint32_t value);
    void parseAudioFmtp(Parser& parser);
    void parseVideoFmtp(Parser& parser);
    void parseVideoParameter(const FastHashBuffer& name, const SubStr& value, int& pictures, int& pixels);
    void buildVideoFmtp(Builder& builder) const;

    MediaDescription* mOwner = nullptr;
    RStoreBase* mStore = nullptr;
    CodecParams* mParams = nullptr;
    uint32_t mClockRate = 0;
    int32_t mReserved = 0;
    BitRate mBitRate = BitRate::NONE;
    int16_t mPayloadType = 0;
    int8_t mType = NONE;
    Silence mSilence = Silence::NONE;
    SilenceSuppression mSuppression = SilenceSuppression::NONE;
    int8_t mChannels = 1;
    int16_t mMode = 0;
    SdpText mFmtp;
    SdpText mName;
    uint8_t mAnswerTones = 0;
    uint8_t mSseReasons = 0;
    uint8_t mRtpmapFlags = 0;  // bit 0: named v150fw; bit 1: named NoAudio
    uint32_t mVideo = 0;
    uint8_t mCifMpi = 0;
    uint8_t mQcifMpi = 0;
    uint32_t mMaxBR = 0;
    uint8_t mParseStatus = 0;
};

}}} // namespace com::qelto::sip
