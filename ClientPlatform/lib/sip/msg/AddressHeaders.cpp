#include "sip/msg/AddressHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/CharMap.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Message.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

// ---- From and To ----

void TaggedAddressHeader::setTag(const char* tag) {
    if (tag == nullptr)
        mTag.Clear();
    else
        SetHeader(mTag, tag);
}

int TaggedAddressHeader::Build(Builder& builder) const {
    appendName(builder);
    Address::Build(builder);
    if (!mTag.isNull())
        builder.AppendParameter("tag", mTag.getText());
    mHeaderParams.Build(builder);
    builder.AppendCRLF();
    return 1;
}

int TaggedAddressHeader::Parse(Parser& parser) {
    const bool from = mType == FROM;
    logMessage(LOG_LEVEL_DEBUG, from ? "FromHeader::Parse" : "ToHeader::Parse", "");
    if (!ParseNameOrAddress(parser)) {
        logMessage(LOG_LEVEL_ERROR, from ? "FromHeader::Parse" : "ToHeader::Parse",
                   from ? "FromHeader::Parse:Expected a address to start 'From' header"
                        : "ToHeader::Parse:Expected a address to start 'To' header");
        return 0;
    }
    return ParseParams(parser, ';') ? 1 : 0;
}

namespace {

// Whether the value can be written back unquoted and read again the same:
// every character is one of a parameter's.
bool IsUnquotedParamValue(const SubStr& value) {
    for (int32_t i = 0; i < value.Length; ++i) {
        if (!isCharOf(value.Start[i], CM_PARAM))
            return false;
    }
    return true;
}

} // namespace

bool TaggedAddressHeader::MapHeaderParam(const FastHash& name, const SubStr& value, bool quoted) {
    const char* text = name.getText();
    // The tag is written unquoted: a quoted value that could not stand so
    // (blanks, separators) stays a parameter of its own, written as it came.
    if (text != nullptr && text[0] == 't' && text[1] == 'a' && text[2] == 'g' && text[3] == '\0' &&
        (!quoted || IsUnquotedParamValue(value))) {
        mTag = copyOf(value);
        return true;
    }
    return false;
}

SIP_HEADER_MEMBER_CODE(TaggedAddressHeader)

// ---- Route and Record-Route ----

int RouteHeader::Build(Builder& builder) const {
    appendName(builder);
    Address::Build(builder);
    mHeaderParams.Build(builder);
    builder.AppendCRLF();
    return 1;
}

bool RouteHeader::parseValue(Parser& parser) {
    // An empty value between separators stays an empty route, as before; a
    // value that cannot be read cannot be followed, and kept half read it
    // would be written as something else.
    parser.ScanWhitespace();
    if (parser.AtEnd() || parser.IsMatch(',') || parser.IsMatch('\r') || parser.IsLF())
        return true;
    if (!AddressHeader::Parse(parser)) {
        logMessage(LOG_LEVEL_ERROR, getLongName(), "Expected an address in angle brackets");
        return false;
    }
    ParseParams(parser, ';');
    parser.ScanWhitespace();
    return true;
}

int RouteHeader::Parse(Parser& parser) {
    // A list is read in a loop, not by recursion, so that a long list cannot
    // exhaust the stack.
    for (RouteHeader* route = this;;) {
        logMessage(LOG_LEVEL_DEBUG, "RouteHeader::Parse", "");
        if (!route->parseValue(parser))
            return 0;
        if (!parser.ScanChar(','))
            return 1;
        route = getMessage()->createRouteHeader();
        if (route == nullptr) {
            logMessage(LOG_LEVEL_ERROR, "RouteHeader::Parse", "RouteHeader::Parse:failed memory allocation in message.");
            return 0;
        }
    }
}

int RecordRouteHeader::Build(Builder& builder) const {
    appendName(builder);
    Address::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int RecordRouteHeader::Parse(Parser& parser) {
    for (RecordRouteHeader* route = this;;) {
        logMessage(LOG_LEVEL_DEBUG, "RecordRouteHeader::Parse", "");
        if (!route->parseValue(parser))
            return 0;
        if (!parser.ScanChar(','))
            return 1;
        route = getMessage()->createRecordRouteHeader();
        if (route == nullptr) {
            logMessage(LOG_LEVEL_ERROR, "RecordRouteHeader::Parse",
                       "RecordRouteHeader::Parse:list failed memory allocation in message.");
            return 1;
        }
    }
}

}}} // namespace com::qelto::sip
