#include "adaptor/data/qpr/PubPayload.h"

namespace QPR {

namespace {
const wchar_t kPubOpen[] = L"<PUBPayload>";
const wchar_t kPubClose[] = L"</PUBPayload>";
constexpr int kPubOpenLength = static_cast<int>(sizeof(kPubOpen) / sizeof(wchar_t)) - 1;
} // namespace

Utils::CStringW WrapPubPayload(const Utils::CStringW& content)
{
    return kPubOpen + content + kPubClose;
}

Utils::CStringW PubPayloadText(const Utils::CStringW& payload)
{
    const int open = payload.Find(kPubOpen);
    const int close = payload.Find(kPubClose);
    if (open < 0 || close < open + kPubOpenLength)
        return Utils::CStringW();
    return payload.Mid(open + kPubOpenLength, close - open - kPubOpenLength);
}

} // namespace QPR
