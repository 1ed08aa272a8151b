// Headers built from text: the extra headers of a request given as
// "name=value" pieces (from a text or an address's URI headers), and
// extension headers by name.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "sip/core/Parser.h"
#include "sip/msg/HeaderShapes.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/msg/UriHeaderStrings.h"
#include "sipua/support/ResultCode.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/StrList.h"
#include "sipua/support/Text.h"
#include "sipua/support/UrlEscape.h"

#include <cstring>
#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Header;
using com::qelto::sip::Parser;

namespace {

enum class PieceResult { Built, Skipped, CannotCreate, BadFormat };

// One "name=value" piece, percent-encoded, as a header of the message: a
// name in the stack's table makes that header, any other an extension
// header with the name as written; the value is read by the header's parser.
PieceResult BuildHeader(_Message& message, const char* piece)
{
    CStr decoded(piece);
    UrlUnescape(decoded);
    const char* text = decoded.GetText();
    const char* equals = std::strchr(text, '=');
    if (equals == nullptr)
        return PieceResult::Skipped;
    const std::string name(text, static_cast<size_t>(equals - text));
    CStr lowerName(name.c_str());
    ToLower(lowerName);
    const Header::Type type = Header::toType(lowerName.GetText());
    Header* header = type != Header::NONE ? message.createHeader(type) : message.createExtensionHeader(name.c_str());
    if (header == nullptr)
        return PieceResult::CannotCreate;
    Parser parser(equals + 1);
    return header->Parse(parser) == 1 ? PieceResult::Built : PieceResult::BadFormat;
}

} // namespace

uint32_t CSipMessage::BuildHeadersFromString(const char* text)
{
    _Message* message = GetSipMessage();
    if (text == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage::BuildHeadersFromString: Empty additional headers string\n");
        return kGeneralFailureCode;
    }
    if (message == nullptr)
        return kGeneralFailureCode;
    CStrList pieces(text, "&");
    for (auto* piece = static_cast<const char*>(pieces.GetFirst()); piece != nullptr;
         piece = static_cast<const char*>(pieces.GetNext())) {
        switch (BuildHeader(*message, piece)) {
        case PieceResult::CannotCreate:
            MessageLog().LogError(
                Utils::LOG_CAT_ZHSIP,
                "CSipMessage::BuildHeadersFromString: Can't create additional header from header string\n");
            return kGeneralFailureCode;
        case PieceResult::BadFormat:
            MessageLog().LogError(
                Utils::LOG_CAT_ZHSIP,
                "CSipMessage::BuildHeadersFromString: Bad header format in additional headers string\n");
            return kGeneralFailureCode;
        default:
            break;
        }
    }
    return kSuccessCode;
}

uint32_t CSipMessage::BuildHeadersFromAddress(CSipAddress* address)
{
    _Message* message = GetSipMessage();
    if (address == nullptr || message == nullptr)
        return kGeneralFailureCode;
    // A piece that cannot be made into a header is left out.
    for (const std::string& piece : ReadUriHeaders(*address))
        BuildHeader(*message, piece.c_str());
    return kSuccessCode;
}

int32_t CSipMessage::InsertUnknownHdrAtIndex(const char* name, const char* value, int32_t /*index*/)
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;
    if (IsBlank(name) || value == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "InsertUnknownHdrAtIndex: header name or header value was not passed\n");
        return 0;
    }
    com::qelto::sip::ExtensionHeader* header = message->createExtensionHeader(name);
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "InsertUnknownHdrAtIndex: cannot create Extension header\n");
        return 0;
    }
    header->setValue(value);
    return 1;
}

} // namespace ZHSIP
