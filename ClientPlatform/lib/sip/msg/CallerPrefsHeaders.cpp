/*
 * Reads and writes the three caller preference headers. Accept-Contact and Reject-Contact share
 * one parser, which takes the wildcard and hands what follows to the Parameters base; MapParam
 * puts the known names into members and returns false for the others. Each of the two has its own
 * Build, because they write the flags in different forms. Request-Disposition has no parameters: a
 * table turns its names into bits, and Build uses the same table to turn the bits back into names.
 */
#include "sip/msg/CallerPrefsHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/core/TokenTables.h"
#include "sip/msg/HeaderSupport.h"

namespace com { namespace qelto { namespace sip {

// ---- Accept-Contact and Reject-Contact ----

void ContactPrefsHeader::buildStart(Builder& builder) const {
    appendName(builder);
    builder.Append('*');
    if (mLine != 0)
        builder.AppendParameterInt("+qelto-zq-line", mLine);
}

int ContactPrefsHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, mType == ACCEPT_CONTACT ? "AcceptContactHeader::Parse" : "RejectContactHeader::Parse",
               "");
    parser.ScanWhitespace();
    if (!parser.ScanChar('*'))
        return 0;
    // A header without a store still succeeds once the '*' is read, but its parameters stay
    // unread.
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

// The two flags are set by the name alone and the value is not looked at, so "require" and
// "require=true" both give 1.
bool ContactPrefsHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (nameBegins(name, "+qelto-zq-line"))
        mLine = static_cast<int16_t>(value.ToInteger());
    else if (nameBegins(name, "require"))
        mRequire = 1;
    else if (nameBegins(name, "explicit"))
        mExplicit = 1;
    else
        return false;
    return true;
}

SIP_HEADER_MEMBER_CODE(ContactPrefsHeader)

int AcceptContactHeader::Build(Builder& builder) const {
    buildStart(builder);
    if (mTermReaction != Reaction::NONE)
        builder.AppendParameter("qelto-zq-term-reaction", mTermReaction.getName());
    if (mOrigReaction != Reaction::NONE)
        builder.AppendParameter("qelto-zq-orig-reaction", mOrigReaction.getName());
    if (mRequire)
        builder.AppendParameter("require", "true");
    if (mExplicit)
        builder.AppendParameter("explicit", "true");
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

// Tries the reactions first, then passes the name to the parent, whose false also becomes the
// result here.
bool AcceptContactHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (nameBegins(name, "qelto-zq-term-reaction"))
        mTermReaction = Reaction(value);
    else if (nameBegins(name, "qelto-zq-orig-reaction"))
        mOrigReaction = Reaction(value);
    else
        return ContactPrefsHeader::MapParam(name, value);
    return true;
}

SIP_HEADER_MEMBER_CODE(AcceptContactHeader)

int RejectContactHeader::Build(Builder& builder) const {
    buildStart(builder);
    if (mRequire)
        builder.Append(";require");
    if (mExplicit)
        builder.Append(";explicit");
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

// ---- Request-Disposition ----

const FastHash* const RequestDispositionHeader::mDirectiveMap = kRequestDispositionDirectives;

int RequestDispositionHeader::Build(Builder& builder) const {
    appendName(builder);
    bool first = true;
    // Goes from bit 0 upwards, so directives come out in table order, not in the order received:
    // 0x11 writes entries 0 and 4 with one comma between them.
    for (int32_t bit = 0; bit < kDirectiveCount; ++bit) {
        if ((mDirective & (1u << bit)) == 0)
            continue;
        if (!first)
            builder.Append(',');
        builder.Append(mDirectiveMap[bit].getText());
        first = false;
    }
    builder.AppendCRLF();
    return 1;
}

int RequestDispositionHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "RequestDispositionHeader::Parse", "");
    while (!parser.AtEnd()) {
        parser.ScanWhitespace();
        if (!parser.ScanNameHash(CM_TOKEN))
            break;
        // The index of the match is the bit number, and a negative one must not reach the shift.
        // An unknown name is logged and skipped; the names after it are still read.
        const int32_t bit = parser.getName().Match(mDirectiveMap, kDirectiveCount);
        if (bit < 0)
            logMessage(LOG_LEVEL_ERROR, "RequestDispositionHeader::Parse", "Unknown directive");
        else
            mDirective |= 1u << bit;
        parser.ScanWhitespace();
        // The first name without a comma after it ends the list, and the result is 1 all the same.
        if (!parser.ScanChar(','))
            break;
    }
    return 1;
}

SIP_HEADER_MEMBER_CODE(RequestDispositionHeader)

}}} // namespace com::qelto::sip
