// CLineSet: the feature call a phone sends while on hook: an INVITE without
// SDP that names the line appearance and, when given, the target of the
// feature in its Contact.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

#include <string>

namespace ZHSIP {

uint32_t CLineSet::SendInviteOnhookFNU(int32_t lineId, const char* requestUri, int32_t lineAppearance,
                                       const char* target)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SendInviteOnhookFNU for line appearance <%d>\n",
                       lineAppearance);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kReasonNoLine);
    if (IsBlank(requestUri))
        return LineSetFailure(kReasonInvalidArgument);
    if (!OpenLineConnection(*line)) {
        ResetLine(line);
        return LineSetFailure(kReasonConnectFailed);
    }

    const int32_t number = NextRequestNumber();
    GenerateCallID(*line, "_I");
    line->mRequestUri.Assign(requestUri);
    CompleteCallUri(line->mRequestUri, 0, true);
    CStr toUri(requestUri);
    CompleteCallUri(toUri, 0, true);
    line->mLocalCSeq = number;
    CSipMessage* invite = NewLineRequest(*line, "INVITE", line->mRequestUri.GetText(), line->mLocalUri.GetText(),
                                         toUri.GetText(), number, nullptr);
    if (invite == nullptr) {
        ResetLine(line);
        return LineSetFailure(kReasonMessageFailed);
    }
    if (!line->mDisplayName.IsEmpty())
        invite->AddDisplayNameToFromHeader(line->mDisplayName.GetText());
    SetNewFromTag(*line, *invite);
    SetNewBranch(*line, *invite, "_I");
    SetOwnContact(*invite, line->mTransport);
    invite->SetZQLineIdParam(0, lineAppearance);
    if (target != nullptr) {
        // "user@domain": each part its own Contact parameter.
        const std::string text = target;
        const size_t at = text.find('@');
        const std::string user = "uri-user=" + text.substr(0, at);
        const std::string domain = "uri-domain=" + (at == std::string::npos ? std::string() : text.substr(at + 1));
        invite->SetZQLineIdParam(0, user.c_str());
        invite->SetZQLineIdParam(0, domain.c_str());
    }
    invite->SetAllowedHeaders(AllowedMethods());
    line->SetDialogRequest(invite);

    if (SendRequest(line, invite, 0) != 0) {
        ResetLine(line);
        return LineSetFailure(kReasonSendFailed);
    }
    // The dialog's route set comes from the response.
    invite->RemoveRouteHeaders();
    line->mDialogType = DIALOGTYPE_INVITE_OUTBOUND;
    line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    return kSuccessCode;
}

} // namespace ZHSIP
