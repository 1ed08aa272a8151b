// CLineSet: the dialog addresses that the reports of a call's time-outs and
// media changes carry.
#include "sipua/lineset/LineSet.h"

#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"

namespace ZHSIP {

namespace {

// The short form (scheme, user, host, port) of the message's From or To URI;
// empty when the message has none.
CStr DialogHeaderUri(CSipMessage& message, URLType header)
{
    CStr uri;
    CSipAddress address;
    if (message.GetURLFromHeader(header, 0, address) == 1)
        address.Format(uri, 1);
    return uri;
}

} // namespace

void CLineSet::AppendDialogUris(CSipMessage& message, CStr& payload)
{
    AppendCountedPair(payload, "to", DialogHeaderUri(message, URL_TO).GetText());
    AppendCountedPair(payload, "from", DialogHeaderUri(message, URL_FROM).GetText());
}

} // namespace ZHSIP
