/*
 * Writes and reads the two headers that point to an existing dialog. DialogIdHeader holds what
 * they share: buildStart writes the name, Call-ID and tags, and its MapParam stores the tags.
 * Replaces and Join then add their own parts, the remaining parameters and the line end.
 */
#include "sip/msg/DialogHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/CharMap.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

namespace com { namespace qelto { namespace sip {

// ---- shared ----

void DialogIdHeader::buildStart(Builder& builder) const {
    appendName(builder);
    // Each part is written only if it is set, so a header with just a Call-ID gets no empty tag
    // parameters.
    if (!mCallId.isNull())
        builder.Append(mCallId.getText(), mCallId.length());
    if (!mToTag.isNull())
        builder.AppendParameter("to-tag", mToTag.getText());
    if (!mFromTag.isNull())
        builder.AppendParameter("from-tag", mFromTag.getText());
}

bool DialogIdHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (nameBegins(name, "to-tag"))
        mToTag = copyOf(value);
    else if (nameBegins(name, "from-tag"))
        mFromTag = copyOf(value);
    else
        return false;
    return true;
}

SIP_HEADER_MEMBER_CODE(DialogIdHeader)

// ---- Replaces ----

int ReplacesHeader::Build(Builder& builder) const {
    buildStart(builder);
    if (mEarlyOnly != 0)
        builder.Append(";early-only");
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int ReplacesHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ReplacesHeader::Parse", "");
    parser.ScanWhitespace();
    // Words joined by '@' are taken as one Call-ID, so "a1@host" is kept whole. If nothing
    // matches, the old Call-ID stays and 0 is returned.
    if (parser.ScanList(CM_WORD, '@') == 0)
        return 0;
    mCallId = copyOf(parser.getSubStr());
    parser.ScanWhitespace();
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

bool ReplacesHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (nameBegins(name, "early-only")) {
        // The name alone sets the flag and a value is ignored, which matches Build writing it
        // without one.
        mEarlyOnly = 1;
        return true;
    }
    return DialogIdHeader::MapParam(name, value);
}

SIP_HEADER_MEMBER_CODE(ReplacesHeader)

// ---- Join ----

int JoinHeader::Build(Builder& builder) const {
    buildStart(builder);
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int JoinHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "JoinHeader::Parse", "");
    SubStr callId;
    // With no new Call-ID the result depends on the old one: 1 if the header already has one,
    // otherwise 0.
    if (!parser.ParseCallId(callId) || callId.isEmpty())
        return mCallId.isNull() ? 0 : 1;
    mCallId = copyOf(callId);
    // The ';' is consumed here, so the parameter scan starts at the first name; Replaces leaves
    // the ';' for Parameters::Parse and passes true instead.
    if (!parser.ScanChar(';'))
        return 1;
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', false);
    return 1;
}

}}} // namespace com::qelto::sip
