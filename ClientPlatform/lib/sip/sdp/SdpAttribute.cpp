// The attribute dispatcher: every "a=" line of an SDP body goes to the
// member or list that keeps it, at media level after an m= line and at
// session level before one. Attribute values can hold key material
// (crypto, k=): no line of this file writes a value to the log.
#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/core/TokenTables.h"
#include "sip/sdp/SdpMedia.h"
#include "sip/sdp/SdpSession.h"

#include <string>

namespace com { namespace qelto { namespace sip {

namespace {

// Log tag shared by the helpers below, so their messages appear under the dispatcher's name.
constexpr const char* kWhere = "AttributeField::Parse";

// Logs and gives back 0 in one step, so that a case can end with return fail(...). Pass fixed text
// only: a value taken from the line could carry key material into the log.
int fail(const char* what) {
    logMessage(LOG_LEVEL_ERROR, kWhere, what);
    return 0;
}

// The text after ':' up to the line end (without CR LF); empty, after a log
// line, when there is no ':'.
SubStr lineValue(Parser& parser) {
    // A missing colon and an empty value both reach the caller as empty text; only the log tells
    // them apart. The setters that receive the text decide whether empty is acceptable.
    if (!parser.ScanChar(':')) {
        logMessage(LOG_LEVEL_ERROR, kWhere, "no colon found");
        return SubStr();
    }
    parser.ScanToLineEnd();
    return parser.getSubStr();
}

// ':' right after the name, then a number.
bool colonNumber(Parser& parser, int32_t& value) {
    // Without a colon the caller's variable keeps its old content and nothing is logged, so the
    // result has to be checked before the number is used.
    if (!parser.ScanChar(':'))
        return false;
    value = sdpParseNumber(parser);
    return true;
}

// The attribute names by hash.
constexpr FastHashIndex<128> kAttributeIndex(kSdpAttributeNames, 0, AttributeField::TYPE_COUNT);

// Turns a value into its row in a name table. Text that does not fit a token gives -1. Both
// callers reject 0 as well as negative results, so row 0 of these tables does not count as a
// usable value.
int tableIndex(const SubStr& value, const FastHash* table, int32_t count) {
    FastHashBuffer name;
    if (!name.setToken(value))
        return -1;
    return name.Match(table, count);
}

// Keeps an attribute as a name and optional value, for names without a case of their own and for
// group lines that parseGroup hands back. The parser must stand just after the attribute's name,
// because the colon is scanned here.
int plainAttribute(Parser& parser, SessionDescription& session, const FastHashBuffer& name) {
    MediaDescription* media = session.getCurrentMediaDescription();
    // The current media description decides the level: once an m= line has made one, the attribute
    // belongs to it, otherwise to the session.
    AttributeField* attribute = media != nullptr ? media->createAttribute() : session.createAttribute();
    if (attribute == nullptr)
        return fail("can't allocate Attribute field");
    // The store has to be in place before the value is scanned, since ScanFieldLine is given the
    // attribute's store a few lines down.
    if (attribute->getStore() == nullptr) {
        logMessage(LOG_LEVEL_DEBUG, kWhere, "AttributeField::Parse:Store is not set on attribute, using session store.");
        attribute->setStore(session.getStore());
    }
    attribute->setName(SubStr(name.getBuffer(), name.getLength()));
    parser.ScanWhitespace();
    // A bare flag without a colon is valid: the attribute then has a name, no value is set, and
    // the result is still 1.
    if (parser.ScanChar(':')) {
        const char* value = parser.ScanFieldLine(attribute->getStore());
        attribute->setValue(value);
        // ScanFieldLine steps onto the line feed; the session parser ends
        // the line itself.
    }
    return 1;
}

// "a=group:" — ANAT pairs go into the session's two groups; everything else
// becomes a plain attribute named group.
int parseGroup(Parser& parser, SessionDescription& session, const FastHashBuffer& scanned) {
    // The semantics' name is scanned over the attribute's name.
    const FastHashBuffer name = scanned; // NOLINT(performance-unnecessary-copy-initialization): the parser reuses it
    // Remembered so that the line can be read again from the colon if it turns out not to be a
    // pair for the session's groups.
    const int32_t colon = parser.getPosition();
    if (parser.ScanChar(':')) {
        const bool named = parser.ScanNameHash(CM_TOKEN) != 0;
        const int32_t semantics = named ? parser.getName().Match(kGroupTypes, 3) : 2;
        if (semantics == 2) {
            for (int group = 0; group < SessionDescription::MAX_ANAT; ++group) {
                // A group counts as free while its first entry is 0, so pairs fill the groups in
                // line order. With both free, "a=group:ANAT 1 2" puts 1 and 2 into group 0, and a
                // second such line goes into group 1.
                if (session.getAnatGroup(group, 0) != 0)
                    continue;
                session.setAnatGroup(group, 0, static_cast<uint8_t>(parser.ParseInteger()));
                session.setAnatGroup(group, 1, static_cast<uint8_t>(parser.ParseInteger()));
                return 1;
            }
            logMessage(LOG_LEVEL_DEBUG, "AttributeField::parseGroup", "more than MAX_ANAT group lines");
        }
    }
    // Reached for other semantics, for a missing colon and when no group is free. Going back to
    // the colon lets plainAttribute scan the whole value, semantics included, under the saved
    // name.
    parser.Backup(colon);
    return plainAttribute(parser, session, name);
}

// A text member of the current media description.
int mediaText(Parser& parser, MediaDescription* media, const char* missing,
              int (MediaDescription::*set)(const SubStr&)) {
    // The media test comes before lineValue, so a line at session level is reported as misplaced
    // and its value is not read. The setter's own result becomes the result of the line.
    if (media == nullptr)
        return fail(missing);
    return (media->*set)(lineValue(parser));
}

// Splits a value such as "1 m-stream:10" into floor id and stream. The marker is found at 1 and is
// 10 characters long, so the id is the first character, "1", and the stream starts at 11, "10".
int parseFloorid(Parser& parser, MediaDescription* media) {
    if (media == nullptr)
        return fail("floorid attribute with no media ");
    const SubStr value = lineValue(parser);
    // The search works on a bounded copy because a SubStr is a start and a length. The null check
    // is needed since a std::string must not be built from a null pointer. The pieces passed on
    // below still point into the original text, not into this local copy.
    const std::string text(value.Start == nullptr ? "" : value.Start, static_cast<size_t>(value.Length));
    for (const char* form : {" m-stream:", " mstrm:"}) {
        const size_t at = text.find(form);
        if (at == std::string::npos)
            continue;
        const size_t after = at + std::char_traits<char>::length(form);
        // The third character separates the two spellings, '-' in " m-stream:" and 's' in "
        // mstrm:". The spelling is recorded next to the value. A new form in the list needs this
        // test extended.
        media->setMstreamStr(form[2] == '-' ? MediaDescription::M_STREAM : MediaDescription::MSTRM);
        return media->setFloorid(SubStr(value.Start, static_cast<int32_t>(at))) &&
               media->setmStream(SubStr(value.Start + after, static_cast<int32_t>(text.size() - after)));
    }
    // Neither marker was found, so the whole value is the floor id and the stream members stay as
    // they were.
    return media->setFloorid(value);
}

// Serves rtpmap and fmtp alike: the leading number selects a codec of the current media
// description, and that codec parses the rest of the line. The codec must therefore exist before
// its rtpmap or fmtp line arrives.
int parseCodecLine(Parser& parser, MediaDescription* media, bool rtpmap) {
    int32_t payloadType = 0;
    if (!colonNumber(parser, payloadType))
        return 0;
    if (media == nullptr)
        return fail("Required media description not found.");
    Codec* codec = media->findCodecPayloadType(rtpmap ? Codec::RTPMAP_PARSED : Codec::FMTP_PARSED, payloadType);
    if (codec == nullptr) {
        fail("can't match codec payload type");
        if (rtpmap)
            return fail("Can't find matching codec");
        logMessage(LOG_LEVEL_ERROR, "AttributeField::ParseFMTP", "can't match codec payload type");
        return 0;
    }
    return rtpmap ? codec->parseRtpMap(parser) : codec->parseFMTP(parser);
}

}  // namespace

// Scans the name, looks it up and lets one case store the value. The result is 1 when the line was
// taken and 0 when it was not, often the result of the setter or sub-parser itself. Names without
// a case end up in plainAttribute.
int AttributeField::Parse(Parser& parser, SessionDescription& session) {
    if (!parser.ScanNameHash(CM_TOKEN))
        return 0;
    // The scanner's own name: only the group attribute scans another name
    // before it is done with this one.
    const FastHashBuffer& name = parser.getName();
    parser.ScanWhitespace();
    // The hash narrows the search, and the text and length are passed along with it to identify
    // the name.
    const int32_t index = kAttributeIndex.find(name.getHash(), name.getBuffer(), name.getLength());
    MediaDescription* media = session.getCurrentMediaDescription();
    int32_t number = 0;
    // The index is cast straight to Type, so kSdpAttributeNames and the enum must keep the same
    // order. An unknown name has a negative index and is mapped to NONE first.
    switch (index < 0 ? NONE : static_cast<Type>(index)) {
    case RTPMAP:
        return parseCodecLine(parser, media, true);
    case FMTP:
        return parseCodecLine(parser, media, false);
    case PTIME:
        if (!colonNumber(parser, number))
            return 0;
        if (media == nullptr)
            return fail("Required media description not found.");
        media->setPtime(number);
        return 1;
    case CAT:
        // Category, keywords and tool go to the session even when the line follows an m= line.
        return session.setCategory(lineValue(parser));
    case KEYWDS:
        return session.setKeywords(lineValue(parser));
    case TOOL:
        return session.setTool(lineValue(parser));
    case MAXPTIME:
        if (media == nullptr)
            return fail("Media attribute with no media");
        media->setMaxPtime(lineValue(parser).ToInteger());
        return 1;
    case FRAMERATE: {
        if (media == nullptr)
            return fail("Framerate: Media attribute with no media");
        // A rate beyond a float's range (or not a number) is not kept.
        const double rate = lineValue(parser).ToFloat();
        // NaN fails the first comparison, so it ends as 0 together with negative rates and those
        // above one million. The line still counts as parsed.
        media->setFrameRate(rate > 0 && rate <= 1.0e6 ? static_cast<float>(rate) : 0.0f);
        return 1;
    }
    case QUALITY:
        if (media == nullptr)
            return fail("Quality: media attribute with no media");
        media->setQuality(lineValue(parser).ToInteger());
        return 1;
    case ORIENT: {
        // Using -1 for a missing media description lets one test below cover both that case and an
        // unknown value. The value is not read without media.
        const int orientation = media == nullptr ? -1 : tableIndex(lineValue(parser), kOrientations, 4);
        if (orientation <= 0)
            return fail("Media attribute with no media");
        media->setOrientation(static_cast<MediaDescription::Orientation>(orientation));
        return 1;
    }
    case RECVONLY:
    case SENDONLY:
    case SENDRECV:
    case INACTIVE: {
        // The four names share one case, so the index is looked at again to pick the direction.
        // Before the first m= line it becomes the session's direction, afterwards that of the
        // current media description.
        const Direction direction = index == RECVONLY   ? Direction::RECVONLY
                                    : index == SENDONLY ? Direction::SENDONLY
                                    : index == SENDRECV ? Direction::SENDRECV
                                                        : Direction::INACTIVE;
        if (media != nullptr)
            media->setDirection(direction);
        else
            session.setDirection(direction);
        return 1;
    }
    case TYPE: {
        const int type = tableIndex(lineValue(parser), kConferenceTypes, 6);
        if (type <= 0)
            return fail("Conference type is unknown.");
        session.setConference(static_cast<SessionDescription::ConferenceType>(type));
        return 1;
    }
    case CHARSET: {
        Charset charset;
        charset = lineValue(parser);
        session.setCharset(charset);
        return 1;
    }
    case SDPLANG:
    case LANG: {
        const ISOLang lang(lineValue(parser));
        // Both language attributes exist at both levels: media decides where the value goes, the
        // index which of the two it is.
        if (media != nullptr)
            index == LANG ? media->setLang(lang) : media->setSDPLang(lang);
        else
            index == LANG ? session.setLang(lang) : session.setSDPLang(lang);
        return 1;
    }
    case CRYPTO:
        return media == nullptr ? fail("crypto attribute with no media") : media->addCrypto(lineValue(parser));
    case TCAP:
        return media == nullptr ? fail("tcap attribute with no media") : media->addTcap(lineValue(parser));
    case ACAP:
        return media == nullptr ? fail("acap attribute with no media") : media->addAcap(lineValue(parser));
    case PCFG:
        return media == nullptr ? fail("pcfg attribute with no media") : media->addPcfg(lineValue(parser));
    case RTCP_FB:
        return media == nullptr ? fail("rtcp-fb attribute with no media") : media->addRtcpfb(lineValue(parser));
    case ACFG:
        return mediaText(parser, media, "acfg attribute with no media", &MediaDescription::setAcfg);
    case CREQ:
        // Unlike acfg above, creq and csup are accepted without a media description and are then
        // kept by the session.
        return media != nullptr ? media->setCreq(lineValue(parser)) : session.setCreq(lineValue(parser));
    case CSUP:
        return media != nullptr ? media->setCsup(lineValue(parser)) : session.setCsup(lineValue(parser));
    case QZF:
        return session.getQzf().ParseQZF(parser);
    case GROUP:
        return parseGroup(parser, session, name);
    case MID:
    case SQN:
        // The media test stands first, so the number is not read when there is nowhere to put it.
        // Either failure gives 0 without a log line.
        if (media == nullptr || !colonNumber(parser, number))
            return 0;
        index == MID ? media->setMid(number) : media->setSqn(static_cast<int8_t>(number));
        return 1;
    case LABEL:
        return mediaText(parser, media, "label attribute with no media ", &MediaDescription::setLabel);
    case SETUP:
        return mediaText(parser, media, "setup attribute with no media ", &MediaDescription::setTCPMediaSetup);
    case CONNECTION:
        return mediaText(parser, media, "connection attribute with no media ",
                         &MediaDescription::setTCPMediaConnection);
    case CONTENT:
        return mediaText(parser, media, "content attribute with no media ", &MediaDescription::setMediaContentType);
    case FLOORCTRL:
        return mediaText(parser, media, "floorctrl attribute with no media ", &MediaDescription::setFloorctrl);
    case USERID:
        return mediaText(parser, media, "userid attribute with no media ", &MediaDescription::setUserid);
    case CONFID:
        return mediaText(parser, media, "confid attribute with no media ", &MediaDescription::setConfid);
    case FLOORID:
        return parseFloorid(parser, media);
    case CDSC:
        // The media description holds the cdsc and cpar objects itself; they parse from the colon
        // on and do their own logging.
        return media == nullptr ? 0 : media->getCdsc_attr().parseCdsc(parser);
    case CPAR:
        return media == nullptr ? 0 : media->getCpar_attr().parseCpar(parser);
    // There is no default label, so an index without a case also leaves the switch and is kept as
    // a plain attribute.
    case NONE:
    case TYPE_COUNT:
        break;
    }
    return plainAttribute(parser, session, name);
}

}}} // namespace com::qelto::sip
