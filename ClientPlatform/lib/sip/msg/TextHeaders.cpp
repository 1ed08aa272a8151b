/*
 * Parses and writes headers whose value is one text, a priority word or a set of privacy words.
 * The one-text headers share a Parse and a Build, except that the call-id list has its own Parse,
 * which makes one header of each value. Privacy words arrive through MapParam, called back by the
 * parameter parser, and Build writes them from mPrivacy.
 */
#include "sip/msg/TextHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/CharMap.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

namespace com { namespace qelto { namespace sip {

namespace {

const char* textParseLogText(Header::Type type) {
    switch (type) {
    case Header::SUBJECT: return "SubjectHeader::Parse";
    case Header::ORGANIZATION: return "OrganizationHeader::Parse";
    case Header::SERVER: return "ServerHeader::Parse";
    case Header::USER_AGENT: return "UserAgentHeader::Parse";
    default: return "InReplyToHeader::Parse";
    }
}

}  // namespace

// ---- text headers ----

int TextHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mText.isNull())
        builder.Append(mText.getText(), mText.length());
    builder.AppendCRLF();
    return 1;
}

int TextHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, textParseLogText(mType), "");
    mText = parser.ScanLineText(mStore);
    // Only an Organization without text fails. The other types accept an empty line, and Build
    // then writes the name alone.
    return mType == ORGANIZATION && mText.isNull() ? 0 : 1;
}

SIP_HEADER_MEMBER_CODE(TextHeader)

int InReplyToHeader::Parse(Parser& parser) {
    // The function runs once for each value and must fill the header it is given, which need not
    // be this one. "a@x, b@y" gives two headers, with the texts a@x and b@y.
    return parseHeaderList(
        this, parser,
        [&parser](InReplyToHeader& header) {
            logMessage(LOG_LEVEL_DEBUG, "InReplyToHeader::Parse", "");
            if (parser.ScanList(CM_WORD, '@') == 0)
                return 0;
            header.mText = header.copyOf(parser.getSubStr());
            return 1;
        },
        ListAnswer::EachValue, "InReplyToHeader::Parse", nullptr, 1);
}

// ---- Priority ----

int PriorityHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mPriority.getName());
    builder.AppendCRLF();
    return 1;
}

int PriorityHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "PriorityHeader::Parse", "");
    parser.ScanWhitespace();
    if (!parser.ScanNameHash(CM_TOKEN)) {
        logMessage(LOG_LEVEL_ERROR, "PriorityHeader::Parse",
                   "PriorityHeader::Parse:Expected Priority level in priority header");
        // Returning before the assignment leaves the earlier priority in place.
        return 0;
    }
    mPriority = parser.getName().getText();
    return 1;
}

SIP_HEADER_MEMBER_CODE(PriorityHeader)

// ---- Privacy ----

int PrivacyHeader::Build(Builder& builder) const {
    appendName(builder);
    mPrivacy.Build(builder, ';');
    builder.AppendCRLF();
    return 1;
}

int PrivacyHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "PrivacyHeader::Parse", "");
    // The parameters need a store to be kept in. Without one the value stays unread and the call
    // still succeeds.
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', false);
    return 1;
}

// Gets one word at a time; a value attached to the word, as in word=value, is ignored.
bool PrivacyHeader::MapParam(const FastHash& name, const SubStr&) {
    const Privacy value(name.getText());
    mPrivacy = static_cast<Privacy::Type>(value.getBits());
    // An unknown word also stays a parameter (never written).
    return value.getBits() != Privacy::UNKNOWN;
}

SIP_HEADER_MEMBER_CODE(PrivacyHeader)

}}} // namespace com::qelto::sip
