#include "sipua/msg/UriHeaderStrings.h"

#include "sipua/support/SipAddress.h"
#include "sipua/support/StrList.h"

namespace ZHSIP {

namespace {

void AddInReverse(CSipAddress& address, const std::vector<std::string>& pieces)
{
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        address.AddUriHeader(piece->c_str());
}

std::vector<std::string> TakeAll(CSipAddress& address)
{
    std::vector<std::string> pieces;
    CStr piece;
    while (address.PopUriHeader(piece))
        pieces.emplace_back(piece.GetText());
    return pieces;
}

} // namespace

void AddUriHeaders(CSipAddress& address, const char* text)
{
    std::vector<std::string> pieces;
    CStrList list(text, "&");
    for (auto* piece = static_cast<const char*>(list.GetFirst()); piece != nullptr;
         piece = static_cast<const char*>(list.GetNext()))
        pieces.emplace_back(piece);
    AddInReverse(address, pieces);
}

int32_t TakeUriHeaders(CSipAddress& address, CStr& joined)
{
    joined.Assign(nullptr);
    const std::vector<std::string> pieces = TakeAll(address);
    for (const std::string& piece : pieces) {
        if (!joined.IsEmpty())
            joined.AppendChar('&');
        joined.Append(piece.c_str());
    }
    return static_cast<int32_t>(pieces.size());
}

std::vector<std::string> ReadUriHeaders(CSipAddress& address)
{
    std::vector<std::string> pieces = TakeAll(address);
    AddInReverse(address, pieces);
    return pieces;
}

} // namespace ZHSIP
