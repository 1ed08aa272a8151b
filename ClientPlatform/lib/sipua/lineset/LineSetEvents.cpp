// CLineSet: the shared writers of the named events' payloads and the put of
// an event on the line set's event type.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/SessionCtxt.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/events/PayloadLog.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/UrlEscape.h"

namespace ZHSIP {

void CLineSet::AppendLineIdentity(CStr& payload, int32_t lineId)
{
    AppendPair(payload, LineSetEvent::kLineSetName, mLineSetName.GetText());
    if (lineId == LineSetEvent::kNoLineNumber)
        return;
    CStr number;
    number.AssignInt(lineId);
    AppendPair(payload, LineSetEvent::kLineNumber, number.GetText());
}

void CLineSet::AppendToDisplayText(CSipMessage* message, CStr& payload)
{
    CStr name;
    if (message != nullptr)
        message->GetDisplayNameFromToHeader(name);
    UrlEscape(name);
    AppendCountedPair(payload, LineSetEvent::kToDisplayText, name.GetText());
}

void CLineSet::AppendConferenceUri(CSipMessage* message, CStr& payload)
{
    CStr uri;
    if (message != nullptr && message->GetConferenceURI(uri))
        AppendCountedPair(payload, LineSetEvent::kConferenceUri, uri.GetText());
}

void CLineSet::AppendMedia(CSdp& sdp, CStr& payload)
{
    CStr summary;
    sdp.GetMediaTypeList(summary, true);
    if (!summary.IsEmpty())
        AppendCountedPair(payload, LineSetEvent::kMedia, summary.GetText());
}

void CLineSet::AppendUserData(CSipMessage* message, CStr& payload, SessionCtxt* line)
{
    if (message == nullptr)
        return;
    CStr digits;
    if (message->HasUserData(digits)) {
        AppendCountedPair(payload, LineSetEvent::kCollectedDigits, digits.GetText());
        if (line != nullptr)
            line->mCollectedDigits = digits;
    }
    CStr withEncoding;
    CStr data;
    CStr encoding;
    if (message->GetUUIInfo(withEncoding, data, encoding)) {
        AppendCountedPair(payload, LineSetEvent::kUuiInfo, withEncoding.GetText());
        AppendCountedPair(payload, LineSetEvent::kUserToUser, data.GetText());
        if (line != nullptr) {
            line->mUui = data;
            line->mUuiEncoding = encoding;
        }
    }
}

void CLineSet::RaiseEvent(const char* name, const CStr& payload)
{
    // The terminating zero travels with the text.
    const int32_t length = payload.GetLength() + 1;
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    // The payload is searched for a password only when the line is written.
    if (log->IsLogEnabled(Utils::LOG_CAT_ZHSIP, Utils::LOG_DEBUG)) {
        if (MayLogPayload(payload.GetText(), length))
            log->LogDebug(Utils::LOG_CAT_ZHSIP, "CLineSet::RaiseEvent <%s> for owner <%d>, payload <%s>\n",
                          name != nullptr ? name : "", mIndex, payload.GetText());
        else
            log->LogDebug(Utils::LOG_CAT_ZHSIP, "CLineSet::RaiseEvent <%s> for owner <%d>, payload of <%d> bytes\n",
                          name != nullptr ? name : "", mIndex, length);
    }
    EventMgr_PutEvent(mIndex, name, mEventType, payload.GetText(), length);
}

} // namespace ZHSIP
