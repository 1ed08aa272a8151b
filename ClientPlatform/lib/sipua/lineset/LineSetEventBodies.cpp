// CLineSet: the attachment summary of a received message's bodies, which
// move to the line until the layer above fetches them.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/SessionCtxt.h"

#include "sipua/msg/CSipMessage.h"
#include "sipua/support/BodyPartList.h"

namespace ZHSIP {

int32_t CLineSet::AppendAttachments(CSipMessage* message, SessionCtxt* line, CStr& text)
{
    text.Assign(nullptr);
    if (message == nullptr || line == nullptr)
        return 0;
    // The list holds only bodies the user agent does not read itself: never
    // the session description.
    CLinkedList* bodies = message->ExtractBody();
    if (bodies == nullptr)
        return 0;
    if (GetBodyPartSummary(*bodies, text) == 0) {
        FreeBodyParts(bodies);
        return 0;
    }
    while (bodies->GetCount() > 0)
        line->mAttachments.Insert(bodies->RemoveAt(0), -1);
    delete bodies;
    return 1;
}

} // namespace ZHSIP
