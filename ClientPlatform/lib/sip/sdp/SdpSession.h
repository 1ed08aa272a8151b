#pragma once
// An SDP session description (application/sdp): the session-level lines and
// attributes, the time descriptions and the media descriptions, all in one
// arena (the carrying message's). Parse dispatches each line of a body to
// the object that keeps it; Build writes the description in a fixed order.
//
// It is the body of a SIP message (Create, CopyTo and the body slots take
// the message), and it can also live on a bare arena without a message
// (the store forms), as the SDP tests use it.
#include "sip/core/ISOLang.h"
#include "sip/core/RStoreVector.h"
#include "sip/core/Tokens.h"
#include "sip/msg/Content.h"
#include "sip/sdp/SdpLine.h"
#include "sip/sdp/SdpMedia.h"
#include "sip/sdp/SdpTime.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class SessionDescription : public Content {
public:
    enum ConferenceType : int32_t { NO_CONFERENCE, BROADCAST, MEETING, MODERATED, TEST, H332 };
    static constexpr int MAX_ANAT = 2;

    // A description owned by `message`, in its arena.
    explicit SessionDescription(_Message* message);
    // A description on a bare arena, without a message.
    explicit SessionDescription(RStoreBase* store);
    SessionDescription(const SessionDescription& other) = default;
    SessionDescription& operator=(const SessionDescription& other) = default;

    // A new empty description in the message's arena (not attached as its
    // body) or in `store`; null when the arena is exhausted.
    static SessionDescription* Create(_Message* message);
    static SessionDescription* Create(RStoreBase* store);

    // The body from the parser's position, at most `contentLength` bytes of
    // it (all that is left when negative). 1, or 0 when a line has no "="
    // after its letter (the lines before it stay parsed).
    int Parse(Parser& parser, int32_t contentLength);
    // As a message body: the message hands over a parser that holds exactly
    // the body's bytes (its Content-Length, or the rest of a datagram).
    bool Parse(Parser& parser) override { return Parse(parser, -1) == 1; }
    int Build(Builder& builder) const override;
    // A deep copy whose media descriptions belong to the copy; null when
    // the first allocation fails. Into a message, the copy is owned by it
    // (content id and part headers copied too); into a bare arena, it has
    // no message.
    SessionDescription* CopyTo(_Message* destination) const override;
    SessionDescription* CopyTo(RStoreBase* store) const;
    // Back to an empty offer: version and state 0, direction sendrecv, no
    // session name, no list entries (zones, e-mails, phones, bandwidths,
    // attributes, times, media), qzf unset. Origin, information, URI,
    // connection and key stay.
    void Clear() override;
    // True when there is no session name.
    bool isEmpty() const override { return mSessionName.getSessionName().isNull(); }
    // The length of what Build writes is measured by the message; the
    // description keeps none.
    int32_t getContentLength() const override { return 0; }
    void setContentLength(int32_t) override {}
    // Byte form (see WireForm.h); the current time and media descriptions
    // are parse state and are dropped.
    void ToWire() override;
    void FromWire() override;

    // The arena of the description (the message's, or the bare one).
    RStoreBase* getStore() const { return mStore; }

    int32_t getVersion() const { return mVersion; }
    void setVersion(int32_t version) { mVersion = version; }
    int32_t getState() const { return mState; }
    void setState(int32_t state) { mState = state; }
    Direction getDirection() const { return mDirection; }
    void setDirection(Direction direction) { mDirection = direction; }
    ConferenceType getConference() const { return mConference; }
    void setConference(ConferenceType type) { mConference = type; }
    Charset getCharSet() const { return mCharset; }
    void setCharSet(Charset charset) { mCharset = charset; }
    const ISOLang& getLang() const { return mLang; }
    void setLang(const ISOLang& lang) { mLang = lang; }
    const ISOLang& getSDPLang() const { return mSdpLang; }
    void setSDPLang(const ISOLang& lang) { mSdpLang = lang; }
    OriginField& getOrigin() { return mOrigin; }
    URIField& getURI() { return mURI; }
    ConnectionField& getConnection() { return mConnection; }
    KeyField& getKey() { return mKey; }
    QzfAttribute& getQzf() { return mQzf; }
    // Interface kept: the stack's users may set the attribute whole.
    void setQzf(const QzfAttribute& qzf) { mQzf = qzf; }

    string8 getSessionName() const { return mSessionName.getSessionName(); }
    int setSessionName(const char* name) { return mSessionName.setSessionName(name); }
    string8 getInfo() const { return mInformation.getInformation(); }
    int setInfo(const char* text) { return mInformation.setInformation(text); }
    string8 getTool() const { return mTool.get(); }
    int setTool(const SubStr& text) { return mTool.set(mStore, text); }
    string8 getKeywords() const { return mKeywords.get(); }
    int setKeywords(const SubStr& text) { return mKeywords.set(mStore, text); }
    string8 getCategory() const { return mCategory.get(); }
    int setCategory(const SubStr& text) { return mCategory.set(mStore, text); }
    string8 getCreq() const { return mCreq.get(); }
    int setCreq(const SubStr& text) { return mCreq.set(mStore, text); }
    string8 getCsup() const { return mCsup.get(); }
    int setCsup(const SubStr& text) { return mCsup.set(mStore, text); }

    // Interface kept: the stack's users may move the current time and media
    // descriptions, which the parse sets.
    TimeDescription* getCurrentTimeDescription() const { return mCurrentTime; }
    void setCurrentTimeDescription(TimeDescription* time) { mCurrentTime = time; }
    MediaDescription* getCurrentMediaDescription() const { return mCurrentMedia; }
    void setCurrentMediaDescription(MediaDescription* media) { mCurrentMedia = media; }
    MediaField* getCurrentMediaField() const { return mCurrentMedia; }

    ZoneField* getZone(int32_t i) const { return mZones.Item(i); }
    int32_t getZoneCount() const { return mZones.getCount(); }
    EMailField* getEMail(int32_t i) const { return mEMails.Item(i); }
    int32_t getEMailCount() const { return mEMails.getCount(); }
    PhoneField* getPhone(int32_t i) const { return mPhones.Item(i); }
    int32_t getPhoneCount() const { return mPhones.getCount(); }
    BandwidthField* getBandwidth(int32_t i) const { return mBandwidths.Item(i); }
    int32_t getBandwidthCount() const { return mBandwidths.getCount(); }
    AttributeField* getAttribute(int32_t i) const { return mAttributes.Item(i); }
    int32_t getAttributeCount() const { return mAttributes.getCount(); }
    TimeDescription* getTimeDescription(int32_t i) const { return mTimes.Item(i); }
    int32_t getTimeDescriptionCount() const { return mTimes.getCount(); }
    MediaDescription* getMediaDescription(int32_t i) const { return mMedia.Item(i); }
    int32_t getMediaDescriptionCount() const { return mMedia.getCount(); }
    bool hasNoMedia() const { return mMedia.getCount() == 0; }

    ZoneField* createZone() { return sdpAppend<ZoneField>(mZones, mStore, mStore); }
    EMailField* createEMail() { return sdpAppend<EMailField>(mEMails, mStore, mStore); }
    PhoneField* createPhone() { return sdpAppend<PhoneField>(mPhones, mStore, mStore); }
    BandwidthField* createBandwidth() { return sdpAppend<BandwidthField>(mBandwidths, mStore, mStore); }
    AttributeField* createAttribute() { return sdpAppend<AttributeField>(mAttributes, mStore, mStore); }
    TimeDescription* createTimeDescription() { return sdpAppend<TimeDescription>(mTimes, mStore, mStore); }
    MediaDescription* createMediaDescription() { return sdpAppend<MediaDescription>(mMedia, mStore, this); }

    // 1, or 0 after "Can't allocate new attribute".
    int addAttribute(const char* name, const char* value);
    // The value of the first attribute of that name without regard to case.
    string8 getAttribute(const char* name) const;
    // Every attribute of exactly that name.
    void removeAttribute(const char* name);
    // The first / the last bandwidth line of exactly that type name.
    BandwidthField* getBandwidth(const char* name) const;
    void removeBandwidth(const char* name);

    // Group 0 or 1, member 0 or 1; 0 outside the table.
    uint8_t getAnatGroup(int group, int member) const;
    void setAnatGroup(int group, int member, uint8_t value);

private:
    void wire(bool toWire);
    struct LineTarget;
    // The object a line of this letter goes to; false when there is none.
    bool prepareLine(char letter, LineTarget& target);
    // One pass of a line's parser over the rest of the line: 0 when the line
    // is to be skipped.
    int parseLine(char letter, LineTarget& target, Parser& parser);
    int parseZones(Parser& parser);
    // Takes the media description of an m= line that could not be read
    // (no media type or no protocol) out of the list: it would be written
    // as a broken m= line.
    void dropMedia();

    RStoreBase* mStore = nullptr;
    TimeDescription* mCurrentTime = nullptr;
    MediaDescription* mCurrentMedia = nullptr;
    int32_t mVersion = 0;
    Charset mCharset;
    ISOLang mSdpLang;
    ISOLang mLang;
    int32_t mState = 0;
    Direction mDirection = Direction::NONE;
    ConferenceType mConference = NO_CONFERENCE;
    SdpText mTool, mKeywords, mCategory;
    SessionNameField mSessionName;
    InformationField mInformation;
    OriginField mOrigin;
    URIField mURI;
    ConnectionField mConnection;
    KeyField mKey;
    RStoreVector<ZoneField> mZones;
    RStoreVector<EMailField> mEMails;
    RStoreVector<PhoneField> mPhones;
    RStoreVector<BandwidthField> mBandwidths;
    RStoreVector<AttributeField> mAttributes;
    RStoreVector<TimeDescription> mTimes;
    RStoreVector<MediaDescription> mMedia;
    SdpText mCreq, mCsup;
    QzfAttribute mQzf;
    uint8_t mAnat[MAX_ANAT][2] = {};
};

}}} // namespace com::qelto::sip
