/*
 * Writes and reads the values of the content negotiation headers and of those that describe a
 * body. Each Build puts out the header name, then the value and its parameters, and ends the line
 * with CRLF. The list headers parse through parseHeaderList, whose callback fills the header it is
 * given, which need not be the one Parse was called on; Content-Disposition reads a single value
 * directly. MapParam takes the parameters that have a field of their own and returns false for
 * other names. Text is copied into the header's store, so a header without a store keeps no text.
 */
#include "sip/msg/ContentHeaders.h"

#include "sip/core/Builder.h"
#include "sip/core/CharMap.h"
#include "sip/core/Parser.h"
#include "sip/core/RStore.h"
#include "sip/core/SipLog.h"
#include "sip/msg/HeaderSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

// Decides whether Build writes a q value. The default of -1 fails the test, as does 1.5, and the
// parameter is then left out; 0.5 and 1 pass.
bool qGiven(float q) { return q > 0 && q <= 1; }

// A parameter whose name begins with q and that has a value.
bool takeQ(const FastHash& name, const SubStr& value, float& q) {
    // Without a value q keeps what it had, and the caller can still offer the name to another
    // class.
    if (!nameBegins(name, "q") || value.Start == nullptr)
        return false;
    // A q value is a few characters; a longer text is cut to the buffer.
    char text[32];
    // A negative length must become 0 before the cast to size_t, which would turn it into a huge
    // number and make min choose 31 bytes. The 1 taken off keeps room for the terminator.
    const size_t length = value.Length < 0 ? 0 : std::min(static_cast<size_t>(value.Length), sizeof(text) - 1);
    memcpy(text, value.Start, length);
    // atof reads up to a terminator, and the value is given by start and length. For "0.75" four
    // characters are copied, text[4] becomes the terminator and q becomes 0.75.
    text[length] = '\0';
    q = static_cast<float>(atof(text));
    return true;
}

}  // namespace

// ---- Accept ----

int AcceptHeader::Build(Builder& builder) const {
    appendName(builder);
    MediaTypeHeader::Build(builder);
    if (qGiven(mQValue))
        builder.AppendParameter("q", static_cast<double>(mQValue), 3);
    builder.AppendCRLF();
    return 1;
}

int AcceptHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser,
        [&parser](AcceptHeader& header) {
            logMessage(LOG_LEVEL_DEBUG, "AcceptHeader::Parse", "");
            // The call names MediaTypeHeader because a plain header.Parse would be virtual and
            // come back into this method without end.
            return header.MediaTypeHeader::Parse(parser);
        },
        ListAnswer::EachValue, "AcceptHeader::Parse", nullptr, 1);
}

bool AcceptHeader::MapParam(const FastHash& name, const SubStr& value) {
    // The q test comes first, so the parent sees a name only when takeQ has refused it.
    return takeQ(name, value, mQValue) || MediaTypeHeader::MapParam(name, value);
}

SIP_HEADER_MEMBER_CODE(AcceptHeader)

// ---- Accept-Encoding and Content-Encoding ----

int EncodingListHeader::Build(Builder& builder) const {
    appendName(builder);
    EncodingHeader::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int EncodingListHeader::Parse(Parser& parser) {
    // Both headers share this code and differ only in the name they log. The lambda copies the
    // pointer, which refers to a string literal and so stays valid.
    const char* where = mType == ACCEPT_ENCODING ? "AcceptEncodingHeader::Parse" : "ContentEncodingHeader::Parse";
    return parseHeaderList(
        this, parser,
        [&parser, where](EncodingListHeader& header) {
            logMessage(LOG_LEVEL_DEBUG, where, "");
            return header.EncodingHeader::Parse(parser);
        },
        ListAnswer::EachValue, where, nullptr, 1);
}

// ---- Accept-Language ----

int AcceptLanguageHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mLanguage.isNull())
        builder.Append(mLanguage.getText(), mLanguage.length());
    if (qGiven(mQValue))
        builder.AppendParameter("q", static_cast<double>(mQValue), 2);
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int AcceptLanguageHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser,
        [&parser](AcceptLanguageHeader& header) {
            logMessage(LOG_LEVEL_DEBUG, "AcceptLanguageHeader::Parse", "");
            parser.ScanWhitespace();
            // An empty token ends this value with 0 before the language is touched.
            if (parser.ScanToken() == 0)
                return 0;
            // The token is copied before the parameters are parsed, as that moves the same parser
            // on.
            header.mLanguage = header.copyOf(parser.getSubStr());
            if (header.mStore != nullptr)
                header.Parameters::Parse(parser, *header.mStore, ';', true);
            return 1;
        },
        ListAnswer::EachValue, "AcceptLanguageHeader::Parse", nullptr, 1);
}

bool AcceptLanguageHeader::MapParam(const FastHash& name, const SubStr& value) {
    return takeQ(name, value, mQValue);
}

SIP_HEADER_MEMBER_CODE(AcceptLanguageHeader)

// ---- Content-Language ----

int ContentLanguageHeader::Build(Builder& builder) const {
    appendName(builder);
    if (!mPrimaryTag.isNull())
        builder.Append(mPrimaryTag.getText(), mPrimaryTag.length());
    builder.AppendCRLF();
    return 1;
}

int ContentLanguageHeader::Parse(Parser& parser) {
    return parseHeaderList(
        this, parser,
        [&parser](ContentLanguageHeader& header) {
            logMessage(LOG_LEVEL_DEBUG, "ContentLanguageHeader::Parse", "");
            parser.ScanWhitespace();
            if (parser.ScanToken() == 0)
                return 0;
            header.mPrimaryTag = header.copyOf(parser.getSubStr());
            return 1;
        },
        ListAnswer::EachValue, "ContentLanguageHeader::Parse", nullptr, 1);
}

SIP_HEADER_MEMBER_CODE(ContentLanguageHeader)

// ---- Content-Disposition ----

int ContentDispositionHeader::Build(Builder& builder) const {
    appendName(builder);
    builder.Append(mDisposition.getName());
    // Three cases: kOtherHandling writes the text in mOther, or nothing if that is null; NONE
    // writes nothing; other values are written by their Handling name. With setHandling(3) and
    // setOther("x") the parameter gets the value x.
    if (mHandling == kOtherHandling) {
        if (!mOther.isNull())
            builder.AppendParameter("handling", mOther.getText());
    } else if (mHandling != Handling::NONE) {
        builder.AppendParameter("handling", Handling(static_cast<Handling::Type>(mHandling)).getName());
    }
    Parameters::Build(builder);
    builder.AppendCRLF();
    return 1;
}

int ContentDispositionHeader::Parse(Parser& parser) {
    logMessage(LOG_LEVEL_DEBUG, "ContentDispositionHeader::Parse", "");
    parser.ScanWhitespace();
    // The disposition type is required: without a token the header logs an error, keeps its old
    // disposition and returns 0. Parameters are optional and are read only when there is a store.
    if (!parser.ScanNameHash(CM_TOKEN)) {
        logMessage(LOG_LEVEL_ERROR, "ContentDispositionHeader::Parse", "Failed - Expected Disposition type ");
        return 0;
    }
    mDisposition = parser.getName().getText();
    if (mStore != nullptr)
        Parameters::Parse(parser, *mStore, ';', true);
    return 1;
}

bool ContentDispositionHeader::MapParam(const FastHash& name, const SubStr& value) {
    if (!nameBegins(name, "handling"))
        return false;
    mHandling = Handling(value).getType();
    return true;
}

SIP_HEADER_MEMBER_CODE(ContentDispositionHeader)

}}} // namespace com::qelto::sip
