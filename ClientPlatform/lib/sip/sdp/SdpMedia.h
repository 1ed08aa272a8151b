#pragma once
// SDP media descriptions: the m= line (MediaField) with its codecs, and
// everything that follows it up to the next m= line (MediaDescription): its
// own i=, c=, b= and k= lines and its attributes. AttributeField is the
// generic "a=" line; its static Parse routes every attribute of a body to
// the object that keeps it.
#include "sip/core/ISOLang.h"
#include "sip/core/RStoreVector.h"
#include "sip/core/Tokens.h"
#include "sip/sdp/SdpCapability.h"
#include "sip/sdp/SdpCodec.h"
#include "sip/sdp/SdpLine.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class MediaDescription;
class SessionDescription;

class AttributeField : public Field {
public:
    // Attribute kinds, the positions in the attribute name table.
    enum Type : int32_t {
        NONE, RTPMAP, FMTP, PTIME, CAT, KEYWDS, TOOL, MAXPTIME, RECVONLY, SENDONLY, SENDRECV, INACTIVE, ORIENT, TYPE,
        CHARSET, SDPLANG, LANG, FRAMERATE, QUALITY, CRYPTO, CREQ, CSUP, TCAP, ACAP, ACFG, PCFG, RTCP_FB, QZF, GROUP,
        MID, LABEL, SETUP, CONNECTION, CONTENT, FLOORCTRL, USERID, CONFID, FLOORID, SQN, CDSC, CPAR, TYPE_COUNT
    };

    explicit AttributeField(RStoreBase* store = nullptr) : Field(store, 'a') {}

    // Routes one "a=" line (the parser after "a=") of `session`'s body to
    // the object that keeps it: 1, or 0 when the line is to be skipped.
    static int Parse(Parser& parser, SessionDescription& session);
    // "a=name[:value]" and CRLF; always 1.
    int Build(Builder& builder) const;
    AttributeField* CopyTo(RStoreBase* store) const;

    string8 getName() const { return mName.get(); }
    int setName(const char* name) { return mName.set(mStore, name); }
    int setName(const SubStr& name) { return mName.set(mStore, name); }
    string8 getValue() const { return mValue.get(); }
    int setValue(const char* value) { return mValue.set(mStore, value); }
    int setValue(const SubStr& value) { return mValue.set(mStore, value); }
    int setAttribute(const char* name, const char* value) { return setName(name) && setValue(value); }
    bool hasValue() const { return !mValue.isEmpty(); }
    Type getAttributeType() const { return mAttributeType; }
    void setAttributeType(Type type) { mAttributeType = type; }
    const char* getTypeName() const { return getTypeName(mAttributeType); }
    static const char* getTypeName(Type type);

private:
    void wire(bool toWire) override { Field::wire(toWire), mName.wire(toWire), mValue.wire(toWire); }
    Type mAttributeType = NONE;
    SdpText mName;
    SdpText mValue;
};

// The vendor video attribute "a=qzf:avc=y prio=n", one per session.
class QzfAttribute {
public:
    QzfAttribute() = default;
    QzfAttribute(bool avc, bool priority) : mAvc(avc), mPriority(priority), mSet(true) {}
    void setAvcSupported(bool on) { mAvc = on, mSet = true; }
    void setPriority(bool on) { mPriority = on, mSet = true; }
    // Interface kept: the stack's users may copy the attribute whole.
    void setQzfAttribute(const QzfAttribute& other) { *this = other, mSet = true; }
    bool getAvcSupported() const { return mAvc; }
    bool getPriority() const { return mPriority; }
    bool isSet() const { return mSet; }
    void Clear() { mSet = false; }
    // name=value pairs after ":" up to the line end.
    int ParseQZF(Parser& parser);
    int BuildQZF(Builder& builder) const;

private:
    bool mAvc = false;
    bool mPriority = false;
    bool mSet = false;
};

class MediaField : public Field {
public:
    // Transport protocols; 0 is one not in the table, kept as text.
    enum Protocol : int8_t {
        UNKNOWN, RTP_AVP, RTP_SAVP, RTP_AVPF, RTP_SAVPF, UDPTL, UDP, TCP, TCP_BFCP, TCP_TLS_BFCP, UDP_BFCP,
        PROTOCOL_COUNT
    };

    explicit MediaField(RStoreBase* store = nullptr) : Field(store, 'm') {}

    // The m= line after "m=": 1, or 0 when it has no media token.
    int Parse(Parser& parser);
    // The m= line with CRLF; NoAudio codecs go last.
    int Build(Builder& builder) const;

    Codec* createCodec();
    Codec* getCodec(int32_t i) const { return mCodecs.Item(i); }
    int32_t getCodecCount() const { return mCodecs.getCount(); }
    // The first codec of that payload number whose status lacks `status`.
    Codec* findCodecPayloadType(uint8_t status, int32_t payloadType) const;
    // Whether more than one codec has that payload number.
    bool isListedTwice(int32_t payloadType) const;

    string8 getMedia() const { return string8(mMediaType.getName()); }
    void setMedia(const char* name) { mMediaType = name; }
    MediaType getMediaType() const { return mMediaType; }
    void setMediaType(MediaType type) { mMediaType = type; }
    uint16_t getPort() const { return mPort; }
    void setPort(uint16_t port) { mPort = port; }
    uint16_t getPortCount() const { return mPortCount; }
    void setPortCount(uint16_t count) { mPortCount = count; }
    Protocol getProtocol() const { return static_cast<Protocol>(mProtocol); }
    void setProtocol(Protocol protocol) { mProtocol = protocol; }
    // Matched without regard to case; an unknown text is kept: 1 when known.
    int setProtocol(const SubStr& text);
    string8 getProtocolString() const;
    string8 getFmt() const { return mFmt.get(); }
    int setFmt(const char* fmt) { return mFmt.set(mStore, fmt); }
    Direction getDirection() const { return static_cast<Direction::Type>(mDirection); }
    void setDirection(Direction direction) { mDirection = static_cast<int8_t>(direction.getType()); }

protected:
    void wire(bool toWire) override;
    // Copies the m= line part (texts, codecs) into `store` for `owner`.
    int copyMediaField(RStoreBase* store, MediaDescription* owner);

    MediaType mMediaType = MediaType::OTHER;
    uint16_t mPort = 0;
    uint16_t mPortCount = 0;
    int8_t mDirection = 0;
    int8_t mProtocol = UNKNOWN;
    SdpText mProtocolText;
    SdpText mFmt;
    RStoreVector<Codec> mCodecs;
};

class MediaDescription : public MediaField {
public:
    enum Orientation : int32_t { NO_ORIENTATION, PORTRAIT, LANDSCAPE, SEASCAPE };
    enum MstreamStr : int32_t { MSTRM = 1, M_STREAM = 2 };

    // Bound to `session` and its arena.
    explicit MediaDescription(SessionDescription* session);
    MediaDescription(const MediaDescription& other) = default;

    // Re-binds the session and every arena pointer to the session's store.
    void setSession(SessionDescription* session);
    SessionDescription* getSession() const { return mSession; }
    MediaField& getMediaField() { return *this; }

    int Build(Builder& builder) const;
    MediaDescription* CopyTo(RStoreBase* store) const;

    // ---- lists ----
    AttributeField* getAttribute(int32_t i) const { return mAttributes.Item(i); }
    int32_t getAttributeCount() const { return mAttributes.getCount(); }
    AttributeField* getPrecondition(int32_t i) const { return mPreconditions.Item(i); }
    int32_t getPreconditionCount() const { return mPreconditions.getCount(); }
    AttributeField* getTcap(int32_t i) const { return mTcaps.Item(i); }
    int32_t getTcapCount() const { return mTcaps.getCount(); }
    AttributeField* getAcap(int32_t i) const { return mAcaps.Item(i); }
    int32_t getAcapCount() const { return mAcaps.getCount(); }
    AttributeField* getPcfg(int32_t i) const { return mPcfgs.Item(i); }
    int32_t getPcfgCount() const { return mPcfgs.getCount(); }
    AttributeField* getRtcpfb(int32_t i) const { return mRtcpfbs.Item(i); }
    int32_t getRtcpfbCount() const { return mRtcpfbs.getCount(); }
    AttributeField* getCrypto(int32_t i) const { return mCryptos.Item(i); }
    int32_t getCryptoCount() const { return mCryptos.getCount(); }
    BandwidthField* getBandwidth(int32_t i) const { return mBandwidths.Item(i); }
    int32_t getBandwidthCount() const { return mBandwidths.getCount(); }

    AttributeField* createAttribute();
    AttributeField* createPrecondition();
    BandwidthField* createBandwidth();
    int addAttribute(const char* name, const char* value);
    int addPrecondition(const char* name, const char* value);
    // Attributes named after their kind ("tcap", ..., "crypto") with the
    // value as text: 1, or 0 when the store is exhausted.
    int addTcap(const SubStr& value) { return addKind(mTcaps, AttributeField::TCAP, value); }
    int addAcap(const SubStr& value) { return addKind(mAcaps, AttributeField::ACAP, value); }
    int addPcfg(const SubStr& value) { return addKind(mPcfgs, AttributeField::PCFG, value); }
    int addRtcpfb(const SubStr& value) { return addKind(mRtcpfbs, AttributeField::RTCP_FB, value); }
    int addCrypto(const SubStr& value) { return addKind(mCryptos, AttributeField::CRYPTO, value); }
    int setTcap(const char* value) { return addTcap(SubStr(value)); }
    int setAcap(const char* value) { return addAcap(SubStr(value)); }
    int setPcfg(const char* value) { return addPcfg(SubStr(value)); }
    int setCrypto(const char* value) { return addCrypto(SubStr(value)); }

    // Every attribute of that name.
    void removeAttribute(const char* name);
    // The last precondition / bandwidth line of that name.
    void removePrecondition(const char* name);
    void removeBandwidth(const char* name);
    void removeTcap() { mTcaps.Clear(); }
    void removeAcap() { mAcaps.Clear(); }
    void removePcfg() { mPcfgs.Clear(); }
    void removeCrypto() { mCryptos.Clear(); }

    // The first attribute of that name without regard to case.
    AttributeField* findAttribute(const char* name) const;
    // The value of the first attribute of exactly that name, or empty.
    string8 getAttribute(const char* name) const;
    BandwidthField* getBandwidth(const char* name) const;

    // ---- values ----
    int32_t getPtime() const { return mPtime; }
    void setPtime(int32_t ptime) { mPtime = ptime; }
    int32_t getMaxPtime() const { return mMaxPtime; }
    void setMaxPtime(int32_t ptime) { mMaxPtime = ptime; }
    int32_t getMid() const { return mMid; }
    void setMid(int32_t mid) { mMid = mid; }
    int32_t getQuality() const { return mQuality; }
    void setQuality(int32_t quality) { mQuality = quality; }
    float getFrameRate() const { return mFrameRate; }
    void setFrameRate(float rate) { mFrameRate = rate; }
    Orientation getOrientation() const { return mOrientation; }
    void setOrientation(Orientation orientation) { mOrientation = orientation; }
    const ISOLang& getLang() const { return mLang; }
    void setLang(const ISOLang& lang) { mLang = lang; }
    const ISOLang& getSDPLang() const { return mSdpLang; }
    void setSDPLang(const ISOLang& lang) { mSdpLang = lang; }
    MstreamStr getMstreamStr() const { return mMstreamForm; }
    void setMstreamStr(MstreamStr form) { mMstreamForm = form; }
    int8_t getSqn() const { return mSqn; }
    void setSqn(int8_t sqn) { mSqn = sqn; }
    void setBuildV150_attr(bool on) { mBuildV150 = on; }
    CdscAttribute& getCdsc_attr() { return mCdsc; }
    CparAttribute& getCpar_attr() { return mCpar; }

    string8 getLabel() const { return mLabel.get(); }
    int setLabel(const SubStr& text) { return mLabel.set(mStore, text); }
    string8 getCreq() const { return mCreq.get(); }
    int setCreq(const SubStr& text) { return mCreq.set(mStore, text); }
    string8 getCsup() const { return mCsup.get(); }
    int setCsup(const SubStr& text) { return mCsup.set(mStore, text); }
    string8 getAcfg() const { return mAcfg.get(); }
    int setAcfg(const SubStr& text) { return mAcfg.set(mStore, text); }
    int addAcfg(const SubStr& text) { return setAcfg(text); }
    string8 getMediaContentType() const { return mContent.get(); }
    int setMediaContentType(const SubStr& text) { return mContent.set(mStore, text); }
    string8 getTCPMediaSetup() const { return mSetup.get(); }
    int setTCPMediaSetup(const SubStr& text) { return mSetup.set(mStore, text); }
    string8 getTCPMediaConnection() const { return mTcpConnection.get(); }
    int setTCPMediaConnection(const SubStr& text) { return mTcpConnection.set(mStore, text); }
    string8 getFloorctrl() const { return mFloorctrl.get(); }
    int setFloorctrl(const SubStr& text) { return mFloorctrl.set(mStore, text); }
    string8 getUserid() const { return mUserid.get(); }
    int setUserid(const SubStr& text) { return mUserid.set(mStore, text); }
    string8 getConfid() const { return mConfid.get(); }
    int setConfid(const SubStr& text) { return mConfid.set(mStore, text); }
    string8 getFloorid() const { return mFloorid.get(); }
    int setFloorid(const SubStr& text) { return mFloorid.set(mStore, text); }
    string8 getmStream() const { return mStream.get(); }
    int setmStream(const SubStr& text) { return mStream.set(mStore, text); }

    string8 getInfo() const { return mInformation.getInformation(); }
    int setInfo(const char* text) { return mInformation.setInformation(text); }
    InformationField& getInformation() { return mInformation; }
    ConnectionField& getConnection() { return mConnection; }
    KeyField& getKey() { return mKey; }

private:
    void wire(bool toWire) override;
    int addKind(RStoreVector<AttributeField>& list, AttributeField::Type type, const SubStr& value);
    // Re-points every embedded field at `store`.
    void bindStore(RStoreBase* store);

    SessionDescription* mSession = nullptr;
    ISOLang mSdpLang;
    ISOLang mLang;
    float mFrameRate = 0;
    int32_t mQuality = 0;
    int32_t mPtime = 0;
    int32_t mMaxPtime = 0;
    int32_t mMid = 0;
    Orientation mOrientation = NO_ORIENTATION;
    SdpText mCreq, mCsup, mAcfg, mLabel;
    InformationField mInformation;
    ConnectionField mConnection;
    KeyField mKey;
    RStoreVector<BandwidthField> mBandwidths;
    RStoreVector<AttributeField> mAttributes;
    RStoreVector<AttributeField> mPreconditions;
    RStoreVector<AttributeField> mTcaps, mAcaps, mPcfgs;
    RStoreVector<AttributeField> mRtcpfbs;
    RStoreVector<AttributeField> mCryptos;  // key material: never logged
    SdpText mContent, mSetup, mTcpConnection;
    SdpText mFloorctrl, mUserid, mConfid, mFloorid, mStream;
    MstreamStr mMstreamForm = MSTRM;
    bool mBuildV150 = false;
    int8_t mSqn = 0;
    CdscAttribute mCdsc;
    CparAttribute mCpar;
};

}}} // namespace com::qelto::sip
