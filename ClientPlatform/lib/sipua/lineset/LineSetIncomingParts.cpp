// CLineSet: the parts that the handlers of incoming SUBSCRIBE, NOTIFY,
// PUBLISH and REGISTER requests share.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"

namespace ZHSIP {

void CLineSet::ShortFromAndTo(CSipMessage& message, CStr& from, CStr& to)
{
    CSipAddress address;
    from.Assign(nullptr);
    to.Assign(nullptr);
    if (message.GetURLFromHeader(URL_FROM, 0, address) == 1)
        address.Format(from, 1);
    if (message.GetURLFromHeader(URL_TO, 0, address) == 1)
        address.Format(to, 1);
}

void CLineSet::AppendFromAndTo(const CStr& from, const CStr& to, CStr& payload)
{
    AppendCountedPair(payload, "from", from.GetText());
    AppendCountedPair(payload, "to", to.GetText());
}

void CLineSet::AppendRequestAttachments(CSipMessage* message, SessionCtxt* line, CStr& payload)
{
    CStr attachments;
    if (AppendAttachments(message, line, attachments) == 1 && !attachments.IsEmpty())
        AppendCountedPair(payload, LineSetEvent::kAttachments, attachments.GetText());
}

CSipMessage* CLineSet::KeptCopy(CSipMessage& request)
{
    CSipMessage* copy = CSipMessage::NewSipMessage();
    if (copy != nullptr)
        copy->CloneCSipMessage(request);
    return copy;
}

} // namespace ZHSIP
