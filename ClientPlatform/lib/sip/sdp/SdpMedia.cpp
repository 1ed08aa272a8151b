/*
 * Holds one media section of an SDP body in memory: it reads the m= line into a media type, port,
 * protocol and formats, and writes the whole section back as text. Numeric formats become codecs
 * that point back to their description, while other attribute lines are kept as texts, numbers or
 * lists of name/value attributes. Texts and list elements are allocated from the store of the
 * owning session, so that store has to be bound before anything is set. A copy is made member by
 * member and then has its contents moved into the target store. Writing follows the field order of
 * SDP, with unset values left out.
 */
#include "sip/sdp/SdpMedia.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/core/TokenTables.h"
#include "sip/sdp/SdpSession.h"

#include <cstring>
#include <strings.h>

namespace com { namespace qelto { namespace sip {

namespace {

// Written names of the transport protocols (matched without regard to case
// through the name table).
const char* const kProtocolNames[MediaField::PROTOCOL_COUNT] = {
    "", "RTP/AVP", "RTP/SAVP", "RTP/AVPF", "RTP/SAVPF", "udptl", "udp", "tcp", "TCP/BFCP", "TCP/TLS/BFCP", "UDP/BFCP",
};

// Indexed by the Orientation value, so the order must follow that enum. Entry 0 stands for no
// orientation and is not written.
const char* const kOrientationNames[] = {"", "portrait", "landscape", "seascape"};

// Removes the last element for which `match` holds.
template <class T, class Match>
void removeLast(RStoreVector<T>& list, Match match) {
    // Walking from the end makes the first hit the last match in the list. The return follows the
    // removal at once, so the shifted indexes are not used again.
    for (int32_t i = list.getCount() - 1; i >= 0; --i) {
        if (match(*list.Item(i))) {
            list.Remove(i);
            return;
        }
    }
}

// The name carries the whole prefix, such as "a=label:". An empty text writes nothing at all, not
// a prefix without a value.
void appendLine(Builder& builder, const char* name, const SdpText& text) {
    if (text.isEmpty())
        return;
    builder.Append(name);
    text.build(builder);
    builder.AppendCRLF();
}

// Zero means the value is unset and gives no line: a ptime of 20 writes "a=ptime:20", a ptime of 0
// writes nothing.
void appendNumberLine(Builder& builder, const char* name, int32_t value) {
    if (value == 0)
        return;
    builder.Append(name);
    builder.Append(value);
    builder.AppendCRLF();
}

}  // namespace

// ---- AttributeField ----

const char* AttributeField::getTypeName(Type type) {
    // The range test keeps TYPE_COUNT and values outside the enum from indexing past the name
    // table; they give an empty name.
    return type >= 0 && type < TYPE_COUNT ? kSdpAttributeNames[type].getText() : "";
}

int AttributeField::Build(Builder& builder) const {
    builder.Append("a=");
    mName.build(builder);
    // The colon depends on the value: a flag attribute is written as "a=name", one with a value as
    // "a=name:value".
    if (hasValue()) {
        builder.Append(':');
        mValue.build(builder);
    }
    return builder.AppendCRLF();
}

AttributeField* AttributeField::CopyTo(RStoreBase* store) const {
    AttributeField* copy = sdpCreate<AttributeField>(store, *this);
    if (copy == nullptr)
        return nullptr;
    // The copied object must allocate from its own store, because a later setName or setValue uses
    // mStore. If either text can't be copied the result is null, though the object has already
    // been created in the store.
    copy->mStore = store;
    return copy->mName.copyTo(store) && copy->mValue.copyTo(store) ? copy : nullptr;
}

// ---- QzfAttribute ----

int QzfAttribute::ParseQZF(Parser& parser) {
    parser.ScanColon();
    while (!sdpAtLineEnd(parser)) {
        // The start position is kept to prove that this pass consumed something.
        const int32_t before = parser.getPosition();
        parser.ScanParam();
        const FastHashBuffer& name = parser.getName();
        const bool value = parser.getSubStr().ToBool();
        if (name.isEqual(FastHash("avc"))) {
            // mSet turns true only for a recognised key, so a line with nothing but unknown keys
            // leaves the attribute unset if it was unset before. For "avc=y prio=n" the first pass
            // sets mAvc to true and the second sets mPriority to false.
            mAvc = value, mSet = true;
        } else if (name.isEqual(FastHash("prio"))) {
            mPriority = value, mSet = true;
        } else {
            logMessage(LOG_LEVEL_ERROR, "QzfAttribute::ParseQZF", "Parse unrecognised key name.");
        }
        parser.ScanWhitespace();
        parser.ScanChar(';');
        // A character that none of the scans accepts would hold the loop at the same place
        // forever, so it is stepped over.
        if (parser.getPosition() == before)
            parser.NextChar();
    }
    return 1;
}

// Both keys are written whatever isSet() says, so the caller has to test that first. With avc on
// and priority off the line is "a=qzf:avc=y prio=n".
int QzfAttribute::BuildQZF(Builder& builder) const {
    builder.Append("a=qzf:avc=");
    builder.Append(mAvc ? "y " : "n ");
    builder.Append("prio=");
    builder.Append(mPriority ? 'y' : 'n');
    return builder.AppendCRLF();
}

// ---- MediaField ----

Codec* MediaField::createCodec() {
    // The cast below requires this object to be the MediaField part of a MediaDescription; calling
    // this on a standalone MediaField breaks that precondition. The codec also gets its store
    // through that call.
    Codec* codec = sdpAppend<Codec>(mCodecs, mStore);
    if (codec != nullptr)
        codec->setMediaDescription(static_cast<MediaDescription*>(this), mStore);
    return codec;
}

// Skipping codecs already marked with the status lets repeated payload numbers be served in list
// order: with two codecs of number 96 and the first one marked, the second is returned.
Codec* MediaField::findCodecPayloadType(uint8_t status, int32_t payloadType) const {
    for (int32_t i = 0; i < mCodecs.getCount(); ++i) {
        Codec* codec = mCodecs.Item(i);
        if (codec->getPayloadType() == payloadType && !codec->isCodecParsed(status))
            return codec;
    }
    return nullptr;
}

bool MediaField::isListedTwice(int32_t payloadType) const {
    int32_t count = 0;
    for (int32_t i = 0; i < mCodecs.getCount(); ++i)
        count += mCodecs.Item(i)->getPayloadType() == payloadType;
    return count > 1;
}

// Index 0 is the unknown entry, so a match has to be above it. The length test also demands that
// the name covers the whole text, so a partly read protocol is not taken for a known one.
// "rtp/avp" gives RTP_AVP and drops any kept text; an unlisted protocol is stored as written and
// returns 0.
int MediaField::setProtocol(const SubStr& text) {
    FastHashBuffer name;
    name.setTokenNoCase(text);
    const int32_t index = name.Match(kMediaProtocols, PROTOCOL_COUNT);
    if (index > 0 && name.getLength() == text.Length) {
        mProtocol = static_cast<int8_t>(index);
        mProtocolText.clear();
        return 1;
    }
    mProtocol = UNKNOWN;
    mProtocolText.set(mStore, text);
    return 0;
}

string8 MediaField::getProtocolString() const {
    // The protocol value indexes kProtocolNames, so enum and table must stay in the same order. A
    // known protocol comes out in the table's spelling, an unknown one in the spelling that was
    // received.
    return mProtocol == UNKNOWN ? mProtocolText.get() : string8(kProtocolNames[mProtocol]);
}

// For "audio 49170/2 RTP/AVP 0 96" this stores port 49170, port count 2 and protocol RTP_AVP, and
// creates codecs 0 and 96. Returning 0 does not undo the members filled before the failure.
int MediaField::Parse(Parser& parser) {
    parser.ScanWhitespace();
    if (parser.ScanToken() == 0)
        return 0;
    mMediaType = parser.getSubStr();
    mPort = static_cast<uint16_t>(parser.ParseInteger());
    if (parser.ScanChar('/'))
        mPortCount = static_cast<uint16_t>(parser.ParseInteger());
    // Without a protocol the line cannot be written back as an m= line.
    if (parser.ScanList(CM_TOKEN, '/') == 0) {
        logMessage(LOG_LEVEL_ERROR, "MediaField::Parse", "Missing protocol");
        return 0;
    }
    setProtocol(parser.getSubStr());
    parser.ScanWhitespace();
    // For these media types a numeric format is an RTP payload number. For other types a number is
    // read as an ordinary token and ends up in fmt.
    const bool numeric = mMediaType == MediaType::AUDIO || mMediaType == MediaType::VIDEO ||
                         mMediaType == MediaType::APPLICATION || mMediaType == MediaType::CONTROL;
    // The whole format list is read here: numbers become codecs, the first
    // other token is fmt. Formats left behind a token would be read again
    // as a new m= line over this one, and Build writes fmt before the
    // codecs, so the text it writes must read back the same.
    while (!sdpAtLineEnd(parser)) {
        if (numeric && parser.IsDigit()) {
            Codec* codec = createCodec();
            if (codec == nullptr) {
                logMessage(LOG_LEVEL_ERROR, "MediaField::Parse", "Can't allocate codec");
                return 0;
            }
            // The mask keeps the number within 15 bits and thus non-negative: 96 stays 96, while
            // 32768 becomes 0.
            codec->mapToPayloadType(static_cast<int32_t>(parser.ParseInteger() & 0x7FFF));
        } else if (parser.ScanToken() > 0) {
            if (mFmt.isEmpty())
                mFmt.set(mStore, parser.getSubStr());
            else
                logMessage(LOG_LEVEL_ERROR, "MediaField::Parse", "Second non-numeric format dropped");
        } else {
            // Neither a number nor a token could be read, so another pass would make no progress.
            // The rest of the line stays with the parser and the result is still 1.
            break;
        }
        parser.ScanWhitespace();
    }
    return 1;
}

int MediaField::Build(Builder& builder) const {
    builder.Append("m=");
    builder.Append(mMediaType.getName());
    builder.Append(' ');
    builder.Append(static_cast<uint32_t>(mPort));
    // Counts of 0 and 1 both mean a single port and are left out; a count of 2 at port 49170
    // writes "49170/2".
    if (mPortCount > 1) {
        builder.Append('/');
        builder.Append(static_cast<uint32_t>(mPortCount));
    }
    builder.Append(' ');
    builder.Append(getProtocolString());
    bool any = false;
    if (!mFmt.isEmpty()) {
        builder.Append(' ');
        mFmt.build(builder);
        any = true;
    }
    // No-audio codecs are held back until the others are written, and if there are several just
    // the last survives. Codecs 0, 101 and 8, with 101 being no-audio, give "0 8 101".
    const Codec* lastNoAudio = nullptr;
    for (int32_t i = 0; i < mCodecs.getCount(); ++i) {
        const Codec* codec = mCodecs.Item(i);
        if (codec->IsNoAudio()) {
            lastNoAudio = codec;
            continue;
        }
        builder.Append(' ');
        builder.Append(static_cast<int32_t>(codec->getPayloadType()));
        any = true;
    }
    if (lastNoAudio != nullptr) {
        builder.Append(' ');
        builder.Append(static_cast<int32_t>(lastNoAudio->getPayloadType()));
        any = true;
    }
    // SDP requires at least one format on an m= line, so an empty list is written as format 0.
    if (!any)
        builder.Append(" 0");
    return builder.AppendCRLF();
}

// The texts and the codec list are passed on here, the plain numbers are not. A new text or list
// member has to be added both here and in copyMediaField.
void MediaField::wire(bool toWire) {
    Field::wire(toWire);
    mProtocolText.wire(toWire);
    mFmt.wire(toWire);
    sdpWireMember(toWire, mCodecs);
}

// Runs on the new copy, not on the source: it replaces the contents the copy took over with ones
// held in the given store.
int MediaField::copyMediaField(RStoreBase* store, MediaDescription* owner) {
    int ok = mProtocolText.copyTo(store) && mFmt.copyTo(store);
    // The call stands before "ok" so that a failed text copy does not skip the codec list.
    ok = sdpCopyList(mCodecs, store) && ok;
    for (int32_t i = 0; i < mCodecs.getCount(); ++i) {
        if (Codec* codec = mCodecs.Item(i))
            codec->setMediaDescription(owner, store);
    }
    return ok;
}

// ---- MediaDescription ----

MediaDescription::MediaDescription(SessionDescription* session)
    : MediaField(session == nullptr ? nullptr : session->getStore()), mSession(session) {
    bindStore(mStore);
}

// The embedded i=, c= and k= fields hold a store of their own, so they have to be bound along with
// mStore before their texts are set. The letter is the SDP line type.
void MediaDescription::bindStore(RStoreBase* store) {
    mStore = store;
    mInformation.Init(store, 'i');
    mConnection.Init(store, 'c');
    mKey.Init(store, 'k');
}

// A null session leaves the description without a store. Codecs keep their own link to description
// and store, so they are re-bound as well.
void MediaDescription::setSession(SessionDescription* session) {
    mSession = session;
    bindStore(session == nullptr ? nullptr : session->getStore());
    for (int32_t i = 0; i < mCodecs.getCount(); ++i)
        mCodecs.Item(i)->setMediaDescription(this, mStore);
}

// The store is passed twice: once for allocating the list element, once as the constructor
// argument with which the attribute later allocates its texts.
AttributeField* MediaDescription::createAttribute() { return sdpAppend<AttributeField>(mAttributes, mStore, mStore); }

AttributeField* MediaDescription::createPrecondition() {
    return sdpAppend<AttributeField>(mPreconditions, mStore, mStore);
}

BandwidthField* MediaDescription::createBandwidth() { return sdpAppend<BandwidthField>(mBandwidths, mStore, mStore); }

int MediaDescription::addAttribute(const char* name, const char* value) {
    AttributeField* attribute = createAttribute();
    // A failed append and a failed text copy both end here; the null test must come first because
    // setAttribute is called on the new element.
    if (attribute == nullptr || !attribute->setAttribute(name, value)) {
        logMessage(LOG_LEVEL_ERROR, "MediaDescription::addAttribute", "failed to create new attribute");
        return 0;
    }
    return 1;
}

int MediaDescription::addPrecondition(const char* name, const char* value) {
    AttributeField* attribute = createPrecondition();
    if (attribute == nullptr || !attribute->setAttribute(name, value)) {
        logMessage(LOG_LEVEL_ERROR, "MediaDescription::addPrecondition", "failed to create new precondition");
        return 0;
    }
    return 1;
}

// The kind supplies both the type and the written name, so the generic attribute Build can write
// the entry: the TCAP kind with value "1 RTP/SAVP" becomes "a=tcap:1 RTP/SAVP".
int MediaDescription::addKind(RStoreVector<AttributeField>& list, AttributeField::Type type, const SubStr& value) {
    AttributeField* attribute = sdpAppend<AttributeField>(list, mStore, mStore);
    if (attribute == nullptr)
        return 0;
    attribute->setAttributeType(type);
    // The value may be key material: copied without a trace line.
    return attribute->setName(AttributeField::getTypeName(type)) && attribute->setValue(value);
}

void MediaDescription::removeAttribute(const char* name) {
    // Going backwards keeps the indexes still to be visited valid after a removal. With names x,
    // y, x, removing x takes index 2 and then index 0.
    for (int32_t i = mAttributes.getCount() - 1; i >= 0; --i) {
        if (mAttributes.Item(i)->getName() == name)
            mAttributes.Remove(i);
    }
}

void MediaDescription::removePrecondition(const char* name) {
    removeLast(mPreconditions, [name](const AttributeField& a) { return a.getName() == name; });
}

void MediaDescription::removeBandwidth(const char* name) {
    removeLast(mBandwidths, [name](const BandwidthField& b) { return b.getBWType() == name; });
}

AttributeField* MediaDescription::findAttribute(const char* name) const {
    for (int32_t i = 0; i < mAttributes.getCount(); ++i) {
        AttributeField* attribute = mAttributes.Item(i);
        // strcasecmp needs two non-null strings, so a null argument or an attribute without a name
        // counts as no match.
        if (name != nullptr && !attribute->getName().isNull() && strcasecmp(attribute->getName(), name) == 0)
            return attribute;
    }
    return nullptr;
}

string8 MediaDescription::getAttribute(const char* name) const {
    for (int32_t i = 0; i < mAttributes.getCount(); ++i) {
        if (mAttributes.Item(i)->getName() == name)
            return mAttributes.Item(i)->getValue();
    }
    return string8();
}

BandwidthField* MediaDescription::getBandwidth(const char* name) const {
    for (int32_t i = 0; i < mBandwidths.getCount(); ++i) {
        if (mBandwidths.Item(i)->getBWType() == name)
            return mBandwidths.Item(i);
    }
    return nullptr;
}

int MediaDescription::Build(Builder& builder) const {
    MediaField::Build(builder);
    // SDP fixes this order after the m= line: i=, c=, b=, k=, and then the attributes.
    mInformation.Build(builder);
    mConnection.Build(builder);
    mBandwidths.Build(builder);
    mKey.Build(builder);
    // Direction 0 means none was set, and no direction line is written.
    if (mDirection != 0) {
        builder.Append("a=");
        builder.Append(getDirection().getName());
        builder.AppendCRLF();
    }
    // The same rule as for the m= line: just the last no-audio codec is written, so no rtpmap
    // appears for a payload number that was left off that line.
    const Codec* lastNoAudio = nullptr;
    for (int32_t i = 0; i < mCodecs.getCount(); ++i) {
        const Codec* codec = mCodecs.Item(i);
        if (codec->IsNoAudio()) {
            lastNoAudio = codec;
            continue;
        }
        // The rtpmap lines of a payload number listed more than once go to
        // its codecs in order when read: each of them writes its line. Its
        // audio fmtp lines all go to the first: only that one writes them.
        codec->BuildRtpMap(builder, isListedTwice(codec->getPayloadType()));
        // Two codecs with number 96 both look up the first one, so the pointer comparison holds
        // for the first and fails for the second.
        if (findCodecPayloadType(0, codec->getPayloadType()) == codec)
            codec->BuildFMTP(builder);
    }
    // Its rtpmap follows the others, matching its last place on the m= line. No fmtp is written
    // for it.
    if (lastNoAudio != nullptr)
        lastNoAudio->BuildRtpMap(builder);
    if (!mLang.isNull()) {
        builder.Append("a=lang:");
        builder.Append(static_cast<string8>(mLang));
        builder.AppendCRLF();
    }
    if (!mSdpLang.isNull()) {
        builder.Append("a=sdplang:");
        builder.Append(static_cast<string8>(mSdpLang));
        builder.AppendCRLF();
    }
    if (mFrameRate != 0) {
        builder.Append("a=framerate:");
        builder.Append(static_cast<double>(mFrameRate), 2);
        builder.AppendCRLF();
    }
    appendNumberLine(builder, "a=quality:", mQuality);
    appendNumberLine(builder, "a=ptime:", mPtime);
    appendNumberLine(builder, "a=maxptime:", mMaxPtime);
    // The bounds keep the index inside kOrientationNames, since the enum's underlying integer
    // could hold other values.
    if (mOrientation > NO_ORIENTATION && mOrientation <= SEASCAPE) {
        builder.Append("a=orient:");
        builder.Append(kOrientationNames[mOrientation]);
        builder.AppendCRLF();
    }
    appendLine(builder, "a=content:", mContent);
    appendLine(builder, "a=connection:", mTcpConnection);
    appendLine(builder, "a=setup:", mSetup);
    appendLine(builder, "a=floorctrl:", mFloorctrl);
    appendLine(builder, "a=userid:", mUserid);
    appendLine(builder, "a=confid:", mConfid);
    // The stream is part of the floorid line and is not written without a floor id. Floor id 2
    // with stream 10 gives "a=floorid:2 mstrm:10", or "m-stream:10" at the end when that form is
    // selected.
    if (!mFloorid.isEmpty()) {
        builder.Append("a=floorid:");
        mFloorid.build(builder);
        if (!mStream.isEmpty()) {
            builder.Append(mMstreamForm == M_STREAM ? " m-stream:" : " mstrm:");
            mStream.build(builder);
        }
        builder.AppendCRLF();
    }
    appendLine(builder, "a=creq:", mCreq);
    appendLine(builder, "a=csup:", mCsup);
    appendLine(builder, "a=label:", mLabel);
    appendLine(builder, "a=acfg:", mAcfg);
    // These lines go out as one group: either forced by the flag, even with payload types of 0, or
    // when both attributes have a nonzero payload type.
    if (mBuildV150 || (mCdsc.getPt() != 0 && mCpar.getSprtmapPt() != 0)) {
        builder.Append("a=sqn:");
        // The cast makes the builder write a number, not the character with that code.
        builder.Append(static_cast<int32_t>(mSqn));
        builder.AppendCRLF();
        mCdsc.buildCdsc(builder);
        mCpar.buildCpar(builder);
    }
    // A mid identifies this section to a group line of the session, so it is written only when the
    // session's ANAT group has a first entry.
    if (mMid != 0 && mSession != nullptr && mSession->getAnatGroup(0, 0) != 0)
        appendNumberLine(builder, "a=mid:", mMid);
    // Attributes are written list by list, so lines of different kinds do not keep the order in
    // which they were read.
    mTcaps.Build(builder);
    mAcaps.Build(builder);
    mPcfgs.Build(builder);
    mRtcpfbs.Build(builder);
    mCryptos.Build(builder);
    mAttributes.Build(builder);
    mPreconditions.Build(builder);
    return 1;
}

void MediaDescription::wire(bool toWire) {
    MediaField::wire(toWire);
    // The session link is passed on too, besides the texts, fields and lists. The members named
    // here match those in CopyTo, and a new text or list has to join both.
    sdpWire(toWire, mSession);
    for (SdpText* text : {&mCreq, &mCsup, &mAcfg, &mLabel, &mContent, &mSetup, &mTcpConnection, &mFloorctrl, &mUserid,
                          &mConfid, &mFloorid, &mStream})
        text->wire(toWire);
    sdpWireMember(toWire, mInformation);
    sdpWireMember(toWire, mConnection);
    sdpWireMember(toWire, mKey);
    sdpWireMember(toWire, mBandwidths);
    for (RStoreVector<AttributeField>* list :
         {&mAttributes, &mPreconditions, &mTcaps, &mAcaps, &mPcfgs, &mRtcpfbs, &mCryptos})
        sdpWireMember(toWire, *list);
}

MediaDescription* MediaDescription::CopyTo(RStoreBase* store) const {
    MediaDescription* copy = sdpCreate<MediaDescription>(store, *this);
    if (copy == nullptr)
        return nullptr;
    // Binding first makes later changes to the copy allocate from the new store. The session link
    // is still the one taken from the source; setSession replaces it.
    copy->bindStore(store);
    int ok = copy->copyMediaField(store, copy);
    for (SdpText* text : {&copy->mCreq, &copy->mCsup, &copy->mAcfg, &copy->mLabel, &copy->mContent, &copy->mSetup,
                          &copy->mTcpConnection, &copy->mFloorctrl, &copy->mUserid, &copy->mConfid, &copy->mFloorid,
                          &copy->mStream})
        ok = text->copyTo(store) && ok;
    // As with the texts above, the copy call comes before "ok", so a failure does not stop the
    // remaining members from being copied.
    ok = copy->mInformation.CopyTo(store) && ok;
    ok = copy->mConnection.CopyTo(store) && ok;
    ok = copy->mKey.CopyTo(store) && ok;
    ok = sdpCopyList(copy->mBandwidths, store) && ok;
    for (RStoreVector<AttributeField>* list : {&copy->mAttributes, &copy->mPreconditions, &copy->mTcaps, &copy->mAcaps,
                                               &copy->mPcfgs, &copy->mRtcpfbs, &copy->mCryptos})
        ok = sdpCopyList(*list, store) && ok;
    // A partly copied description is not handed out, but what was already allocated for it stays
    // in the target store.
    return ok ? copy : nullptr;
}

}}} // namespace com::qelto::sip
