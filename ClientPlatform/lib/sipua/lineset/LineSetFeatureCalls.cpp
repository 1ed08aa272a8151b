// CLineSet: calls made for a feature rather than dialled: the feature call
// of a phone on hook, the call a screening service lets through, and the
// new call to where a call was redirected.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

namespace {

// Sends the new line's INVITE, stored as its dialogRequest; a failure
// resets the line.
uint32_t SendNewInvite(CLineSet& lineSet, SessionCtxt& line, CSipMessage* invite)
{
    line.SetDialogRequest(invite);
    if (lineSet.SendRequest(&line, invite, 0) != 0) {
        lineSet.ResetLine(&line);
        return LineSetFailure(kNoSignalingConnection);
    }
    line.mDialogType = DIALOGTYPE_INVITE_OUTBOUND;
    line.mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    return kSuccessCode;
}

// "uri-user=" and "uri-domain=" of a "user@domain" target.
void AddTargetParams(CSipMessage& invite, const char* target)
{
    const char* at = std::strchr(target, '@');
    CStr user;
    user.AssignN(target, at != nullptr ? static_cast<int32_t>(at - target) : static_cast<int32_t>(std::strlen(target)));
    CStr param("uri-user=");
    param.Append(user.GetText());
    invite.SetZQLineIdParam(0, param.GetText());
    param.Assign("uri-domain=");
    param.Append(at != nullptr ? at + 1 : "");
    invite.SetZQLineIdParam(0, param.GetText());
}

} // namespace

uint32_t CLineSet::SendInviteOnhookFNU(int32_t lineId, const char* requestUri, int32_t lineAppearance,
                                       const char* target)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SendInviteOnhookFNU for line appearance <%d>\n",
                       lineAppearance);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kLineSetInternalError);
    if (IsBlank(requestUri))
        return LineSetFailure(kInvalidCallParameters);
    if (!OpenLineConnection(*line)) {
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }
    const int32_t number = NextRequestNumber();
    GenerateCallID(*line, "_I");
    line->mRequestUri.Assign(requestUri);
    CompleteCallUri(line->mRequestUri, 0, true);
    line->mLocalCSeq = number;
    CSipMessage* invite = NewLineRequest(*line, "INVITE", line->mRequestUri.GetText(), line->mLocalUri.GetText(),
                                         line->mRequestUri.GetText(), number, nullptr);
    if (invite == nullptr) {
        ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }
    if (!line->mDisplayName.IsEmpty())
        invite->AddDisplayNameToFromHeader(line->mDisplayName.GetText());
    SetNewFromTag(*line, *invite);
    SetNewBranch(*line, *invite, "_I");
    SetOwnContact(*invite, line->mTransport);
    invite->SetZQLineIdParam(0, lineAppearance);
    if (target != nullptr)
        AddTargetParams(*invite, target);
    invite->SetAllowedHeaders(AllowedMethods());
    return SendNewInvite(*this, *line, invite);
}

uint32_t CLineSet::AcceptCallManagementScreening(int32_t lineId, const char* requestUri,
                                                 const sLMMediaConnection* media, int32_t mediaCount,
                                                 CNameValueList* callAttributes)
{
    if (FindLine(lineId) == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    return NewOutgoingCall(lineId, requestUri, media, mediaCount, callAttributes, 0, nullptr, nullptr, nullptr, 0, 0, 0,
                           0, nullptr, -1, nullptr, nullptr, 0, 0);
}

uint32_t CLineSet::AcceptRedirect(int32_t lineId, int32_t newLineId, const char* redirectUri,
                                  const sLMMediaConnection* media, int32_t mediaCount, CNameValueList* callAttributes)
{
    SessionCtxt* old = FindLine(lineId);
    if (old == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*old, {LINESTATE_TERMINATED},
                        "CLineSet::AcceptRedirect: Originating Line <%d>. Incorrect State. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    SessionCtxt* line = FindLine(newLineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::AcceptRedirect: Unable to locate RedirectTo Session context (id= %d).\n",
                            newLineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    if (!IsStateAllowed(*line, {LINESTATE_RESERVED},
                        "CLineSet::AcceptRedirect: Redirected Line <%d>. Incorrect State. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    if (!OpenLineConnection(*line)) {
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }

    line->mCallID = old->mCallID;
    line->mLocalTag = old->mLocalTag;
    line->mRequestUri.Assign(redirectUri);
    CompleteCallUri(line->mRequestUri, mProxyPort, false);
    line->mLocalCSeq = NextRequestNumber();
    CSipMessage* invite = CSipMessage::NewSipMessage();
    if (invite == nullptr || old->mDialogRequest == nullptr ||
        invite->CreateRequest(old->mDialogRequest, line->mRequestUri.GetText(), "INVITE", mLocalAddress.GetText(),
                              mLocalPort, line->mTransport, line->mLocalCSeq, false) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::AcceptRedirect: cannot create the INVITE of line <%d>\n",
                            newLineId);
        CSipMessage::DeleteSipMessage(invite);
        return LineSetFailure(kCannotCreateRequest);
    }
    invite->ClearToTag();
    SetNewBranch(*line, *invite, "_I");
    SetOwnContact(*invite, line->mTransport);
    invite->SetAllowedHeaders(AllowedMethods());
    SetCallAttributes(invite, callAttributes);
    if (media != nullptr && mediaCount > 0) {
        line->mSdpVersion = mCSeqCounter % 1000 + 1;
        WriteSdp(*line, *invite, line->mOfferSdp, media, mediaCount, line->mSdpVersion, kSdpModeOffer);
    }
    // Headers the redirecting party put into its Contact go with the call.
    if (old->mRedirectContact != nullptr) {
        invite->BuildHeadersFromAddress(old->mRedirectContact);
        delete old->mRedirectContact;
        old->mRedirectContact = nullptr;
    }
    return SendNewInvite(*this, *line, invite);
}

} // namespace ZHSIP
