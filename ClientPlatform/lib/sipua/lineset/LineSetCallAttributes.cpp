// CLineSet: the call attributes the application gives a new request.
#include "sipua/lineset/LineSet.h"

#include "sipua/msg/CSipMessage.h"
#include "sipua/support/NameValueList.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>

namespace ZHSIP {

// Returns 0 only when there is no message. A null list counts as success, and an unsupported name
// is logged and skipped without failing the rest.
int32_t CLineSet::SetCallAttributes(CSipMessage* request, CNameValueList* attributes)
{
    if (request == nullptr)
        return 0;
    if (attributes == nullptr)
        return 1;
    CStr name;
    CStr value;
    // The list is read until GetAt fails, so an empty list succeeds and changes nothing.
    for (int32_t index = 0; IsSuccess(attributes->GetAt(index, name, value)); ++index) {
        // The comparison is case-sensitive.
        if (std::strcmp(name.GetText(), "Target-Dialog") == 0)
            request->SetTargetDialogHeader(value.GetText());
        else
            Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_ZHSIP,
                                                   "CLineSet::SetCallAttributes():  Unsupported header requested\n");
    }
    return 1;
}

} // namespace ZHSIP
