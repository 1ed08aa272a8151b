/*
 * Reads an SDP body into a session description, writes one out in a fixed order and copies one
 * between arenas. Parse takes a bounded view of the body line by line: prepareLine finds or
 * creates the object for the line's letter, then parseLine runs that object's parser until the
 * line is used up. mCurrentMedia and mCurrentTime carry the context from one line to the next,
 * which makes the order of the lines matter both here and in Build. CopyTo and wire go through the
 * same members, those that refer to arena memory.
 */
#include "sip/sdp/SdpSession.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/core/TokenTables.h"

#include <cstring>
#include <strings.h>

namespace com { namespace qelto { namespace sip {

namespace {
constexpr const char* kParse = "SessionDescription::Parse";
}

// The message is itself an arena, and the cast selects the store constructor. That one sets the
// body part up without a message, so mMessage can only be filled in afterwards.
SessionDescription::SessionDescription(_Message* message) : SessionDescription(static_cast<RStoreBase*>(message)) {
    mMessage = message;
}

SessionDescription::SessionDescription(RStoreBase* store)
    : Content(nullptr, MediaType::APPLICATION, ContentType::SDP),
      mStore(store),
      mSessionName(store),
      mInformation(store),
      mOrigin(store),
      mURI(store),
      mConnection(store),
      mKey(store) {}

// The first argument is the arena to allocate from, the second goes to the constructor. Passing
// the message twice selects the constructor that also records it in mMessage.
SessionDescription* SessionDescription::Create(_Message* message) {
    return sdpCreate<SessionDescription>(message, message);
}

SessionDescription* SessionDescription::Create(RStoreBase* store) { return sdpCreate<SessionDescription>(store, store); }

// ---- parsing ----

struct SessionDescription::LineTarget {
    Field* field = nullptr;  // s i u c k o b e p: the field whose Parse reads the line
    // At most one of the four pointers is set for a line. For a, v and z all stay null, because
    // parseLine needs no prepared object for them.
    MediaDescription* media = nullptr;
    TimeDescription* time = nullptr;
    RepeatField* repeat = nullptr;
};

// Runs once per line, before the passes of parseLine, so a line with several values still creates
// a single list entry. False means an unknown letter, a failed allocation or an r= with no time to
// belong to; Parse then skips that line and goes on.
bool SessionDescription::prepareLine(char letter, LineTarget& target) {
    switch (letter) {
    // For b, c, i and k the owner depends on position: a c= above the first m= fills mConnection,
    // the same line below it fills the connection of that media description.
    case 'b':
        target.field = mCurrentMedia != nullptr ? mCurrentMedia->createBandwidth() : createBandwidth();
        break;
    case 'c':
        target.field = mCurrentMedia != nullptr ? &mCurrentMedia->getConnection() : &mConnection;
        break;
    case 'i':
        target.field = mCurrentMedia != nullptr ? &mCurrentMedia->getInformation() : &mInformation;
        break;
    case 'k':
        target.field = mCurrentMedia != nullptr ? &mCurrentMedia->getKey() : &mKey;
        break;
    // These letters ignore mCurrentMedia: the session keeps them even when they turn up below an
    // m= line.
    case 'e': target.field = createEMail(); break;
    case 'p': target.field = createPhone(); break;
    case 'o': target.field = &mOrigin; break;
    case 's': target.field = &mSessionName; break;
    case 'u': target.field = &mURI; break;
    case 'm':
        mCurrentMedia = target.media = createMediaDescription();
        return target.media != nullptr;
    case 't':
        mCurrentTime = target.time = createTimeDescription();
        return target.time != nullptr;
    // A repeat belongs to the latest t= line. Without one there is nothing to attach it to, and
    // the line is skipped.
    case 'r':
        target.repeat = mCurrentTime == nullptr ? nullptr : mCurrentTime->createRepeat();
        return target.repeat != nullptr;
    case 'a':
    case 'v':
    case 'z':
        return true;
    default:
        logFormat(LOG_LEVEL_ERROR, kParse, "Failed to recognize field %c", letter);
        return false;
    }
    return target.field != nullptr;
}

// The casts rely on prepareLine having chosen the target for this same letter. A letter added or
// moved in one switch has to be changed in the other, or a field is read as the wrong type.
int SessionDescription::parseLine(char letter, LineTarget& target, Parser& parser) {
    switch (letter) {
    // The attribute parser gets the whole description instead of a target.
    case 'a': return AttributeField::Parse(parser, *this);
    case 'b': return static_cast<BandwidthField*>(target.field)->Parse(parser);
    case 'c': return static_cast<ConnectionField*>(target.field)->Parse(parser);
    case 'e': return static_cast<EMailField*>(target.field)->Parse(parser);
    case 'p': return static_cast<PhoneField*>(target.field)->Parse(parser);
    case 'k': return static_cast<KeyField*>(target.field)->Parse(parser);
    case 'o': return static_cast<OriginField*>(target.field)->Parse(parser);
    case 'i':
    case 's':
    case 'u': return static_cast<TextField*>(target.field)->Parse(parser);
    case 'm': return target.media->Parse(parser);
    case 't': return target.time->Parse(parser);
    case 'r': return target.repeat->Parse(parser);
    case 'z': return parseZones(parser);
    // A version other than 0 costs only this line: the 0 returned here makes Parse skip the rest
    // of it, not give up the body.
    case 'v':
        if (parser.IsDigit())
            mVersion = parser.getChar() - '0';
        if (parser.getChar() != '0') {
            logMessage(LOG_LEVEL_ERROR, kParse, "Wrong version, expected 0");
            return 0;
        }
        parser.NextChar();
        return 1;
    default: return 0;
    }
}

void SessionDescription::dropMedia() {
    // It stays current, so that the lines of its section go with it.
    logMessage(LOG_LEVEL_ERROR, kParse, "Media line not read: its section is dropped");
    // createMediaDescription appended the entry for this very line, so it is the last one.
    mMedia.Remove(mMedia.getCount() - 1);
}

// One z= line holds a run of pairs, and each becomes a ZoneField of its own: "z=3600 -1h 7200 0"
// gives 3600 with -1h, then 7200 with 0. They go to the latest t= description, or to the session
// when there has been none. Another pair is expected only if a digit or a minus sign follows.
int SessionDescription::parseZones(Parser& parser) {
    do {
        ZoneField* zone = mCurrentTime != nullptr ? mCurrentTime->createZone() : createZone();
        if (zone == nullptr || !zone->Parse(parser))
            return 0;
        parser.ScanWhitespace();
    } while (parser.IsDigit() || parser.getChar() == '-');
    return 1;
}

int SessionDescription::Parse(Parser& outer, int32_t contentLength) {
    outer.ScanWhitespace();
    // The smaller of the two lengths wins. With 120 characters left, a contentLength of 500 or -1
    // gives 120, and one of 50 gives 50.
    int32_t length = outer.getCharsLeft();
    if (contentLength >= 0 && contentLength < length)
        length = contentLength;
    // The body is read through its own bounded view: nothing past its
    // length is ever looked at, and it need not end in a zero.
    Parser parser(outer.getCharPtr(), length);
    // The outer parser moves past the body before any of it is read, so it ends at the same place
    // whether the parse succeeds or fails.
    outer.NextChar(length);
    logMessage(LOG_LEVEL_DEBUG, kParse, "SDP");
    while (!parser.AtEnd()) {
        if (parser.ParseCRLF() || parser.ScanChar('\n'))
            continue;
        const char letter = parser.getChar();
        parser.NextChar();
        // A missing '=' is the one error that ends the whole parse with 0. Other bad lines are
        // skipped one at a time.
        if (!parser.ScanChar('=')) {
            logFormat(LOG_LEVEL_ERROR, kParse, "Expected '=' to follow the field name %c", letter);
            sdpSkipLine(parser);
            mCurrentTime = nullptr;
            mCurrentMedia = nullptr;
            return 0;
        }
        LineTarget target;
        if (!prepareLine(letter, target)) {
            sdpSkipLine(parser);
            continue;
        }
        bool read = false;
        // Each pass hands the rest of the line to the same target, until the line ends or a pass
        // fails. An empty value, as in "m=", ends the loop before the first pass and leaves read
        // false.
        for (;;) {
            const int32_t valueStart = parser.getPosition();
            parser.ScanWhitespace();
            if (sdpAtLineEnd(parser)) {
                parser.ParseLF();
                break;
            }
            // An origin without a user name is written with the blank before
            // its session id ("o= 0 0 IN ..."): that blank is the origin's
            // to read, as the end of an empty user name.
            if (letter == 'o' && !read)
                parser.Backup(valueStart);
            // A pass has to consume something. RepeatField::Parse, for one, returns 1 even when it
            // finds no number, and without the position check such a line would loop forever.
            const int32_t before = parser.getPosition();
            if (!parseLine(letter, target, parser) || parser.getPosition() == before) {
                sdpSkipLine(parser);
                break;
            }
            read = true;
        }
        // One successful pass is enough to keep the media description: unreadable text at the end
        // of an m= line is skipped, but its section stays.
        if (letter == 'm' && !read)
            dropMedia();
    }
    // Both pointers are context for this body only. Left set, they would make the next Parse file
    // its first lines under the last media or time of this one.
    mCurrentTime = nullptr;
    mCurrentMedia = nullptr;
    return 1;
}

// ---- writing ----

namespace {

// The name carries the whole prefix, such as "a=tool:". An unset text writes no line at all, not a
// prefix without a value.
void appendText(Builder& builder, const char* name, const SdpText& text) {
    if (text.isEmpty())
        return;
    builder.Append(name);
    text.build(builder);
    builder.AppendCRLF();
}

void appendLang(Builder& builder, const char* name, const ISOLang& lang) {
    if (lang.isNull())
        return;
    builder.Append(name);
    builder.Append(static_cast<string8>(lang));
    builder.AppendCRLF();
}

}  // namespace

// The order is part of the meaning, since Parse assigns lines by position. The session's b=, c=,
// i= and k= must come before the first m=, or they would be read back as belonging to a media
// description.
int SessionDescription::Build(Builder& builder) const {
    builder.Append("v=");
    builder.Append(mVersion);
    builder.AppendCRLF();
    mOrigin.Build(builder);
    mSessionName.Build(builder);
    mInformation.Build(builder);
    mURI.Build(builder);
    mEMails.Build(builder);
    mPhones.Build(builder);
    mConnection.Build(builder);
    mBandwidths.Build(builder);
    // The session's own zone adjustments are those read before any t= line:
    // written after one, they would be read as that time's.
    ZoneField::Build(builder, mZones);
    // Every time description writes its own r= and z= lines straight after its t=.
    mTimes.Build(builder);
    mKey.Build(builder);
    if (mCharset != Charset::NONE) {
        builder.Append("a=charset:");
        builder.Append(mCharset.getName());
        builder.AppendCRLF();
    }
    appendLang(builder, "a=lang:", mLang);
    appendLang(builder, "a=sdplang:", mSdpLang);
    appendText(builder, "a=creq:", mCreq);
    appendText(builder, "a=csup:", mCsup);
    if (mQzf.isSet())
        mQzf.BuildQZF(builder);
    // NONE means that no direction was given, and then no line is written.
    if (mDirection != Direction::NONE) {
        builder.Append("a=");
        builder.Append(mDirection.getName());
        builder.AppendCRLF();
    }
    appendText(builder, "a=tool:", mTool);
    appendText(builder, "a=keywds:", mKeywords);
    appendText(builder, "a=cat:", mCategory);
    // The range check also guards the table lookup below, as setConference stores whatever value
    // it is given.
    if (mConference > NO_CONFERENCE && mConference <= H332) {
        builder.Append("a=type:");
        builder.Append(kConferenceTypes[mConference].getText());
        builder.AppendCRLF();
    }
    mAttributes.Build(builder);
    // A zero first member marks the row as unused, even if the second is set. The row {1, 2} gives
    // "a=group:ANAT 1 2", and {3, 0} gives "a=group:ANAT 3".
    for (const auto& group : mAnat) {
        if (group[0] == 0)
            continue;
        builder.Append("a=group:ANAT ");
        // The cast asks for a number: uint8_t is a character type, and Append also takes single
        // characters.
        builder.Append(static_cast<int32_t>(group[0]));
        if (group[1] != 0) {
            builder.Append(' ');
            builder.Append(static_cast<int32_t>(group[1]));
        }
        builder.AppendCRLF();
    }
    mMedia.Build(builder);
    return 1;
}

// ---- copy, lists, lookups ----

SessionDescription* SessionDescription::CopyTo(_Message* destination) const {
    // The cast selects the store overload, which does the deep copy; only the body part is left to
    // do here.
    SessionDescription* copy = CopyTo(static_cast<RStoreBase*>(destination));
    if (copy == nullptr)
        return nullptr;
    // The body part as this one has it, then owned by the destination with
    // its own content id and part headers.
    static_cast<Content&>(*copy) = *this;
    // If the body part can't be copied, the caller gets null although the description itself was
    // already built in the destination.
    return copy->Copy(destination) ? copy : nullptr;
}

SessionDescription* SessionDescription::CopyTo(RStoreBase* store) const {
    // The copy constructor works member by member, so texts and lists at first still refer to the
    // source's arena. Each step below moves one of them over; a new member that refers to arena
    // memory needs its own step here and in wire.
    SessionDescription* copy = sdpCreate<SessionDescription>(store, *this);
    if (copy == nullptr)
        return nullptr;
    // Nothing of the body part may point into this description's arena.
    copy->mMessage = nullptr;
    copy->mContentId = rstring();
    copy->mPartHeaders = RStoreVector<Header>();
    copy->mStore = store;
    copy->mCurrentTime = nullptr;
    copy->mCurrentMedia = nullptr;
    for (SdpText* text : {&copy->mTool, &copy->mKeywords, &copy->mCategory, &copy->mCreq, &copy->mCsup})
        text->copyTo(store);
    copy->mSessionName.CopyTo(store);
    copy->mInformation.CopyTo(store);
    copy->mOrigin.CopyTo(store);
    copy->mURI.CopyTo(store);
    copy->mConnection.CopyTo(store);
    copy->mKey.CopyTo(store);
    sdpCopyList(copy->mZones, store);
    sdpCopyList(copy->mEMails, store);
    sdpCopyList(copy->mPhones, store);
    sdpCopyList(copy->mBandwidths, store);
    sdpCopyList(copy->mAttributes, store);
    sdpCopyList(copy->mTimes, store);
    sdpCopyList(copy->mMedia, store);
    // Media descriptions are created with a pointer to their session. The copied ones have to be
    // pointed at the copy, or they would go on using the source.
    for (int32_t i = 0; i < copy->mMedia.getCount(); ++i)
        copy->mMedia.Item(i)->setSession(copy);
    return copy;
}

void SessionDescription::ToWire() {
    Content::ToWire();
    mContentId.ToWire();
    wire(true);
}

void SessionDescription::FromWire() {
    Content::FromWire();
    mContentId.FromWire();
    wire(false);
}

// One list of members serves both directions, which keeps ToWire and FromWire in step.
void SessionDescription::wire(bool toWire) {
    sdpWire(toWire, mStore);
    mCurrentTime = nullptr;
    mCurrentMedia = nullptr;
    for (SdpText* text : {&mTool, &mKeywords, &mCategory, &mCreq, &mCsup})
        text->wire(toWire);
    sdpWireMember(toWire, mSessionName);
    sdpWireMember(toWire, mInformation);
    sdpWireMember(toWire, mOrigin);
    sdpWireMember(toWire, mURI);
    sdpWireMember(toWire, mConnection);
    sdpWireMember(toWire, mKey);
    sdpWireMember(toWire, mZones);
    sdpWireMember(toWire, mEMails);
    sdpWireMember(toWire, mPhones);
    sdpWireMember(toWire, mBandwidths);
    sdpWireMember(toWire, mAttributes);
    sdpWireMember(toWire, mTimes);
    sdpWireMember(toWire, mMedia);
}

void SessionDescription::Clear() {
    mCurrentTime = nullptr;
    mCurrentMedia = nullptr;
    mVersion = 0;
    mState = 0;
    // A new description starts with NONE and writes no direction line; after Clear, Build does
    // write one.
    mDirection = Direction::SENDRECV;
    mSessionName.clear();
    mZones.Clear();
    mEMails.Clear();
    mPhones.Clear();
    mBandwidths.Clear();
    mAttributes.Clear();
    mTimes.Clear();
    mMedia.Clear();
    mQzf.Clear();
}

// Returns 0 both when no entry can be allocated and when setAttribute refuses the name or value.
int SessionDescription::addAttribute(const char* name, const char* value) {
    AttributeField* attribute = createAttribute();
    if (attribute == nullptr || !attribute->setAttribute(name, value)) {
        logMessage(LOG_LEVEL_ERROR, "SessionDescription::addAttribute", "Can't allocate new attribute");
        return 0;
    }
    return 1;
}

string8 SessionDescription::getAttribute(const char* name) const {
    for (int32_t i = 0; i < mAttributes.getCount(); ++i) {
        const AttributeField* attribute = mAttributes.Item(i);
        // Null is ruled out on both sides first, because strcasecmp needs two real strings. A null
        // name therefore matches nothing.
        if (name != nullptr && !attribute->getName().isNull() && strcasecmp(attribute->getName(), name) == 0)
            return attribute->getValue();
    }
    return string8("");
}

// Walks from the end, so that a removal doesn't shift the entries still to be checked. Unlike
// getAttribute, the comparison respects case.
void SessionDescription::removeAttribute(const char* name) {
    for (int32_t i = mAttributes.getCount() - 1; i >= 0; --i) {
        if (mAttributes.Item(i)->getName() == name)
            mAttributes.Remove(i);
    }
}

BandwidthField* SessionDescription::getBandwidth(const char* name) const {
    for (int32_t i = 0; i < mBandwidths.getCount(); ++i) {
        if (mBandwidths.Item(i)->getBWType() == name)
            return mBandwidths.Item(i);
    }
    return nullptr;
}

// With two lines of the same type the later one goes, and getBandwidth still finds the earlier
// one.
void SessionDescription::removeBandwidth(const char* name) {
    for (int32_t i = mBandwidths.getCount() - 1; i >= 0; --i) {
        if (mBandwidths.Item(i)->getBWType() == name) {
            mBandwidths.Remove(i);
            return;
        }
    }
}

// 0 is also the value of an unused member, so a caller can't tell a bad index from an empty slot.
uint8_t SessionDescription::getAnatGroup(int group, int member) const {
    return group >= 0 && group < MAX_ANAT && member >= 0 && member < 2 ? mAnat[group][member] : 0;
}

// An index outside the table is ignored without a report. Setting member 0 to 0 takes the group's
// line out of what Build writes.
void SessionDescription::setAnatGroup(int group, int member, uint8_t value) {
    if (group >= 0 && group < MAX_ANAT && member >= 0 && member < 2)
        mAnat[group][member] = value;
}

}}} // namespace com::qelto::sip
