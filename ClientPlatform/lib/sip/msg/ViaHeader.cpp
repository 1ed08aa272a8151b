/*
 * Turns one Via line into one or more headers and writes each header back as a line of its own.
 * Parse walks the comma-separated values; for each, parseValue reads the protocol, transport and
 * address and then has the parameter parser call MapParam. Names found in kViaParams land in
 * members, the rest stay in the inherited list, and Build writes both. Further headers come from
 * the owning message, so a list can only be parsed in a header that has one.
 */
#include "sip/msg/ViaHeader.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Message.h"

namespace com { namespace qelto { namespace sip {

namespace {

// These values index kViaParams, so both lists must keep the same order: V_RPORT is 6, and "rport"
// is the seventh entry. V_COUNT stays last because it gives the table its size.
enum ViaParam { V_TTL, V_BRANCH, V_TERM_REACTION, V_ORIG_REACTION, V_RECEIVED, V_MADDR, V_RPORT, V_ALIAS, V_COUNT };

constexpr FastHash kViaParams[V_COUNT] = {
    FastHash("ttl"),      FastHash("branch"), FastHash("qelto-zq-term-reaction"), FastHash("qelto-zq-orig-reaction"),
    FastHash("received"), FastHash("maddr"),  FastHash("rport"),                  FastHash("alias"),
};

} // namespace

ViaHeader::ViaHeader(RStore* store) : Header(store, VIA), Parameters(2), mSentBy(store) {}

void ViaHeader::setSentBy(const NetAddress& address) {
    mSentBy.setStore(mStore);
    mSentBy = address;
    // Set again so that the address ends up on this header's store, whatever the assignment did to
    // it.
    mSentBy.setStore(mStore);
}

int ViaHeader::Build(Builder& builder) const {
    appendName(builder);
    // Without a host the protocol and address are left out, but the parameters still follow.
    if (mSentBy.getHost() != nullptr) {
        builder.Append("SIP/2.0/");
        builder.AppendUpper(mSentBy.getTransport().getName());
        builder.Append(' ');
        mSentBy.Build(builder);
    }
    // Zero counts as not set for both ttl and rport, so neither is written then.
    if (mTTL > 0)
        builder.AppendParameterInt("ttl", mTTL);
    if (mAlias)
        builder.AppendParameter("alias", nullptr);
    builder.AppendParameterIfSet("branch", mBranch);
    if (mTermReaction != Reaction::NONE)
        builder.AppendParameter("qelto-zq-term-reaction", mTermReaction.getName());
    if (mOrigReaction != Reaction::NONE)
        builder.AppendParameter("qelto-zq-orig-reaction", mOrigReaction.getName());
    builder.AppendParameterIfSet("maddr", mMAddr);
    builder.AppendParameterIfSet("received", mReceived);
    if (mRPort > 0)
        builder.AppendParameterInt("rport", mRPort);
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int ViaHeader::Parse(Parser& parser) {
    // A list is read in a loop, not by recursion, so that a long list cannot
    // exhaust the stack.
    for (ViaHeader* via = this;;) {
        if (!via->parseValue(parser))
            return 0;
        parser.ScanWhitespace();
        if (!parser.ScanChar(','))
            return 1;
        // The next value goes into a new header: for "SIP/2.0/UDP a, SIP/2.0/TCP b" this header
        // takes a and the new one takes b.
        via = getMessage()->createViaHeader();
        if (via == nullptr) {
            logMessage(LOG_LEVEL_ERROR, "ViaHeader::Parse", "ViaHeader::Parse:failed to allocate via header");
            // The values read so far are kept and the line counts as parsed; the rest of it stays
            // unread.
            return 1;
        }
    }
}

int ViaHeader::parseValue(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ViaHeader::Parse", "");
    parser.ScanWhitespace();
    if (parser.IsMatchNoCase("SIP")) {
        parser.ScanWhitespace();
        if (!parser.ScanChar('/')) {
            logMessage(LOG_LEVEL_ERROR, "ViaHeader::Parse", "Expected '/' after SIP");
            return 0;
        }
        parser.ScanWhitespace();
        parser.ScanToken();
        parser.ScanWhitespace();
        if (!parser.ScanChar('/')) {
            logMessage(LOG_LEVEL_ERROR, "ViaHeader::Parse", "Expected version number to follow '/'");
            return 0;
        }
        parser.ScanWhitespace();
        parser.ScanToken();
        const Transport transport(parser.getSubStr());
        // An unknown transport is logged but does not fail the header.
        if (transport == Transport::NONE)
            logMessage(LOG_LEVEL_ERROR, "ViaHeader::Parse",
                       "ViaHeader::Parse:Expected known transport to follow version in Via Header");
        mSentBy.Parse(parser, false);
        // The transport precedes the address in the text but is set after it, so that parsing the
        // address cannot replace it.
        mSentBy.setTransport(transport);
    }
    if (mStore != nullptr)
        Parameters::ParseAfter(parser, *mStore, ';');
    return 1;
}

// True tells the parameter parser that a member holds the value. False leaves the parameter in the
// inherited list, from which Build writes it.
bool ViaHeader::MapParam(const FastHash& name, const SubStr& value) {
    switch (name.Match(kViaParams, V_COUNT)) {
    case V_TTL:
        mTTL = static_cast<int32_t>(value.ToUInteger());
        return true;
    case V_BRANCH:
        mBranch = copyOf(value);
        return true;
    case V_TERM_REACTION:
        mTermReaction = Reaction(value);
        return true;
    case V_ORIG_REACTION:
        mOrigReaction = Reaction(value);
        return true;
    case V_RECEIVED:
        mReceived = copyOf(value);
        return true;
    case V_MADDR:
        mMAddr = copyOf(value);
        return true;
    case V_RPORT:
        mRPort = static_cast<int32_t>(value.ToUInteger());
        return true;
    case V_ALIAS:
        // The presence of the name is enough; a value is ignored.
        mAlias = 1;
        return true;
    default:
        return false;
    }
}

SIP_HEADER_MEMBER_CODE(ViaHeader)

}}} // namespace com::qelto::sip
