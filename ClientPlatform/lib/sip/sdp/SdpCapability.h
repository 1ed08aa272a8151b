#pragma once
// The simple capability declaration attributes of a media description, as
// used for V.150.1 modem relay over SPRT: "a=cdsc:" declares the audio
// capability on udpsprt, "a=cpar:" lines carry its sprtmap, sprtparm and
// fmtp parameters.
#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;

class CdscAttribute {
public:
    // After the name: ":" capnum "audio" "udpsprt" pt. 1, or 0 after a log
    // line with the parser at the line end.
    int parseCdsc(Parser& parser);
    // The cdsc line; 0 (nothing written) for capnum and pt 0 with both flags.
    int buildCdsc(Builder& builder) const;

    uint8_t getCapnum() const { return mCapnum; }
    void setCapnum(uint8_t capnum) { mCapnum = capnum; }
    uint8_t getPt() const { return mPt; }
    void setPt(uint8_t pt) { mPt = pt; }
    bool getMediaIsAudio() const { return mMediaIsAudio; }
    void setMediaIsAudio(bool on) { mMediaIsAudio = on; }
    bool getProtoIsUdpsprt() const { return mProtoIsUdpsprt; }
    void setProtoIsUdpsprt(bool on) { mProtoIsUdpsprt = on; }
    // Capnum 1, pt 0, both flags off.
    void Clear() { mCapnum = 1, mPt = 0, mMediaIsAudio = mProtoIsUdpsprt = false; }

private:
    uint8_t mCapnum = 0;
    uint8_t mPt = 0;
    bool mMediaIsAudio = false;
    bool mProtoIsUdpsprt = false;
};

class CparAttribute {
public:
    static constexpr int kSprtparmCount = 6;
    static const uint16_t kSprtparmDefaults[kSprtparmCount];

    // After the name: ":" and an inner "a=sprtmap:", "a=sprtparm:" or
    // "a=fmtp:" line. 1, or 0 with the parser at the line end.
    int parseCpar(Parser& parser);
    // The sprtmap, sprtparm and fmtp lines that have values; always 1.
    int buildCpar(Builder& builder) const;

    bool getNeedSprtparm() const { return mNeedSprtparm; }
    void setNeedSprtparm(bool on) { mNeedSprtparm = on; }
    bool getV150mr_sprtmap() const { return mV150mrSprtmap; }
    uint8_t getSprtmapPt() const { return mSprtmapPt; }
    void setSprtmapPt(uint8_t pt) { mSprtmapPt = pt; }
    int32_t getSprtmapRate() const { return mSprtmapRate; }
    void setSprtmapRate(int32_t rate) { mSprtmapRate = rate; }
    const uint16_t* getSprtparm() const { return mSprtparm; }
    uint16_t getSprtparm(int i) const { return i >= 0 && i < kSprtparmCount ? mSprtparm[i] : 0; }
    void setSprtparm(const uint16_t values[kSprtparmCount]);
    uint8_t getFmtpPt() const { return mFmtpPt; }
    void setFmtpPt(uint8_t pt) { mFmtpPt = pt; }
    uint8_t getFmtpMr() const { return static_cast<uint8_t>(mFmtpFlags & 1u); }
    void setFmtpMr(uint8_t mr) { setFlags(0, 1, mr); }
    uint8_t getFmtpMg() const { return static_cast<uint8_t>((mFmtpFlags >> 1) & 3u); }
    void setFmtpMg(uint8_t mg) { setFlags(1, 3, mg); }
    uint8_t getFmtpCDSCselect() const { return static_cast<uint8_t>((mFmtpFlags >> 3) & 3u); }
    void setFmtpCDSCselect(uint8_t select) { setFlags(3, 3, select); }
    // Bit k-1 for modulation mode k.
    uint32_t getFmtpMrmods() const { return mMrmods; }
    void setFmtpMrmods(uint32_t modes) { mMrmods = modes; }
    bool getFmtpJmdelay() const { return mJmdelay; }
    void setFmtpJmdelay(bool on) { mJmdelay = on; }
    const uint8_t* getFmtpVersn() const { return mVersn; }
    void setFmtpVersn(uint8_t major, uint8_t minor) { mVersn[0] = major, mVersn[1] = minor; }
    bool getVersion() const { return mVersion; }
    void setVersion(bool on) { mVersion = on; }
    bool getValidFmtp() const { return mValidFmtp; }
    // Clears need sprtparm and both payload types.
    void Clear() { mNeedSprtparm = false, mSprtmapPt = mFmtpPt = 0; }

private:
    void setFlags(int shift, unsigned mask, unsigned value) {
        mFmtpFlags = static_cast<uint16_t>((mFmtpFlags & ~(mask << shift)) | ((value & mask) << shift));
    }
    int parseSprtmap(Parser& parser);
    int parseSprtparm(Parser& parser);
    int parseFmtp(Parser& parser);
    int parseMrmods(Parser& parser);

    bool mNeedSprtparm = false;
    bool mV150mrSprtmap = false;
    int32_t mSprtmapRate = 0;
    uint16_t mSprtparm[kSprtparmCount] = {140, 132, 132, 140, 32, 8};
    uint8_t mSprtmapPt = 0;
    uint8_t mFmtpPt = 0;
    uint32_t mMrmods = 0;
    uint8_t mVersn[2] = {};
    uint16_t mFmtpFlags = 0;
    bool mJmdelay = false;
    bool mVersion = false;
    bool mValidFmtp = false;
};

}}} // namespace com::qelto::sip
