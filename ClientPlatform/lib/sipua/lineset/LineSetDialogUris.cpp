// CLineSet: the dialog addresses that the reports of a call's requests,
// responses, time-outs and media changes carry.
#include "sipua/lineset/LineSet.h"

#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"

namespace ZHSIP {

CStr CLineSet::HeaderUriText(CSipMessage& message, URLType header, int32_t detail)
{
    CStr uri;
    CSipAddress address;
    if (message.GetURLFromHeader(header, 0, address) == 1)
        address.Format(uri, detail);
    return uri;
}

void CLineSet::AppendDialogUris(CSipMessage& message, CStr& payload)
{
    AppendCountedPair(payload, "to", HeaderUriText(message, URL_TO, kUriShortForm).GetText());
    AppendCountedPair(payload, "from", HeaderUriText(message, URL_FROM, kUriShortForm).GetText());
}

void CLineSet::AppendFullToAndFrom(CSipMessage* message, CStr& payload)
{
    AppendCountedPair(payload, "to", HeaderUriText(*message, URL_TO, kUriFullForm).GetText());
    AppendCountedPair(payload, "from", HeaderUriText(*message, URL_FROM, kUriFullForm).GetText());
}

} // namespace ZHSIP
