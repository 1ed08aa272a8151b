// CLineSet: calls that name another dialog (Join, Replaces) and pointing a
// reserved line at a host of the caller's choice.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

// How the Join and Replaces forms differ.
struct SDialogCallForm {
    const char* name;          // "NewOutgoingCallWithJoin" or "NewOutgoingCallWithReplaces"
    const char* missingLine;   // log of a missing line
    const char* blankUri;      // log of a blank request URI
    const char* wrongState;    // refusal format of the state check
    const char* messageFailed; // log of a request that cannot be built, or null
    bool join;
};

constexpr SDialogCallForm kJoinForm = {
    "NewOutgoingCallWithJoin",
    "CLineSet::NewOutgoingCallWithJoin: Unable to locate session associated with line ID= %d.\n",
    "CLineSet::NewOutgoingCallWithJoin(line ID= %d): Request URI is not valid (empty).\n",
    "NewOutgoingCallWithJoin: Line <%d>. Incorrect state. Current state= %s.\n",
    nullptr,
    true,
};

constexpr SDialogCallForm kReplacesForm = {
    "NewOutgoingCallWithReplaces",
    "CLineSet::NewOutgoingCallWithReplaces: Unable to locate session associated with line ID= %d.\n",
    "CLineSet::NewOutgoingCallWithReplaces(line ID= %d): Request URI is not valid (empty).\n",
    "NewOutgoingCallWithReplaces(line ID= %d). Incorrect state. Current state= %s.\n",
    "NewOutgoingCallWithReplaces(line ID= %d). Unable to create SIP message.\n",
    false,
};

// What the two forms are given; the Join form's extras are null for Replaces.
struct SDialogCall {
    const char* requestUri;
    const char* toUri;
    const char* callId;
    const char* fromTag;
    const char* toTag;
    const char* const* contactParams;
    int32_t contactParamCount;
    const sLMMediaConnection* media;
    int32_t mediaCount;
    const char* language;
    const char* extraHeaders;
    const char* uriParams;
    uint8_t keepMediaProcessor;
};

// The INVITE of a Join or Replaces call on a reserved line.
uint32_t NewDialogCall(CLineSet& lineSet, int32_t lineId, const SDialogCallForm& form, const SDialogCall& call)
{
    SessionCtxt* line = lineSet.FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, form.missingLine, lineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    if (IsBlank(call.requestUri)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, form.blankUri, lineId);
        return LineSetFailure(kInvalidCallParameters);
    }
    if (!lineSet.IsStateAllowed(*line, {LINESTATE_RESERVED}, form.wrongState))
        return LineSetFailure(kLineStateMismatch);
    if (!lineSet.OpenLineConnection(*line)) {
        lineSet.ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }

    const int32_t number = lineSet.NextRequestNumber();
    lineSet.GenerateCallID(*line, "_I");
    line->mRequestUri.Assign(call.requestUri);
    lineSet.CompleteCallUri(line->mRequestUri, lineSet.mProxyPort, false);
    CStr toUri(call.toUri);
    lineSet.CompleteCallUri(toUri, 0, false);
    line->mLocalCSeq = number;

    CSipMessage* invite =
        lineSet.NewLineRequest(*line, "INVITE", line->mRequestUri.GetText(), line->mLocalUri.GetText(), toUri.GetText(),
                               number, form.join ? call.uriParams : nullptr);
    if (invite == nullptr) {
        if (form.messageFailed != nullptr)
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP, form.messageFailed, lineId);
        lineSet.ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }
    if (!line->mDisplayName.IsEmpty())
        invite->AddDisplayNameToFromHeader(line->mDisplayName.GetText());
    lineSet.SetNewFromTag(*line, *invite);
    lineSet.SetNewBranch(*line, *invite, "_I");
    lineSet.SetOwnContact(*invite, line->mTransport);

    if (form.join)
        invite->SetJoinInfo(call.callId, call.toTag, call.fromTag);
    else
        invite->SetReplacesInfo(call.callId, call.toTag, call.fromTag);
    lineSet.AddContactParams(*invite, form.name, call.contactParams, call.contactParamCount);
    if (form.join && call.keepMediaProcessor != 0)
        invite->SetContactRawParam(0, "+qelto-zq-keep-mpro");
    invite->SetAllowedHeaders(lineSet.AllowedMethods());
    if (call.media != nullptr && call.mediaCount > 0) {
        line->mSdpVersion = lineSet.mCSeqCounter % 1000 + 1;
        lineSet.WriteSdp(*line, *invite, line->mOfferSdp, call.media, call.mediaCount, line->mSdpVersion,
                         kSdpModeOffer);
    }
    if (!IsBlank(call.language))
        invite->AddLanguageHeader(call.language);
    if (form.join && !IsBlank(call.extraHeaders))
        invite->BuildHeadersFromString(call.extraHeaders);

    line->SetDialogRequest(invite);
    if (lineSet.SendRequest(line, invite, 0) != 0) {
        lineSet.ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    invite->RemoveRouteHeaders();
    line->mDialogType = DIALOGTYPE_INVITE_OUTBOUND;
    line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    return kSuccessCode;
}

} // namespace

uint32_t CLineSet::NewOutgoingCallWithJoin(int32_t lineId, const char* requestUri, const char* toUri,
                                           const char* joinCallId, const char* joinFromTag, const char* joinToTag,
                                           const char* const* contactParams, int32_t contactParamCount,
                                           const sLMMediaConnection* media, int32_t mediaCount, const char* language,
                                           const char* extraHeaders, const char* uriParams, uint8_t keepMediaProcessor)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::NewOutgoingCallWithJoin(lineID= %d)\n", lineId);
    const SDialogCall call{requestUri,        toUri, joinCallId, joinFromTag, joinToTag,    contactParams,
                           contactParamCount, media, mediaCount, language,    extraHeaders, uriParams,
                           keepMediaProcessor};
    return NewDialogCall(*this, lineId, kJoinForm, call);
}

uint32_t CLineSet::NewOutgoingCallWithReplaces(int32_t lineId, const char* requestUri, const char* toUri,
                                               const char* replacesCallId, const char* replacesFromTag,
                                               const char* replacesToTag, const char* const* contactParams,
                                               int32_t contactParamCount, const sLMMediaConnection* media,
                                               int32_t mediaCount, const char* language)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::NewOutgoingCallWithReplaces(lineID= %d)\n", lineId);
    const SDialogCall call{requestUri,
                           toUri,
                           replacesCallId,
                           replacesFromTag,
                           replacesToTag,
                           contactParams,
                           contactParamCount,
                           media,
                           mediaCount,
                           language,
                           nullptr,
                           nullptr,
                           0};
    return NewDialogCall(*this, lineId, kReplacesForm, call);
}

uint32_t CLineSet::ConnectDirect(int32_t lineId, const char* host, int32_t port)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ConnectDirect\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, {LINESTATE_RESERVED}, "ConnectDirect: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    if (IsBlank(host) || port < 0) {
        ResetLine(line);
        return LineSetFailure(kInvalidCallParameters);
    }
    line->mRemoteHost.Assign(host);
    line->mRemotePort = port == 0 ? 5060 : port;
    std::shared_ptr<ISIPServer> server = mSipServer;
    if (!server || !server->ResolveDNSName(line->mRemoteHost, line->mRemotePort)) {
        ResetLine(line);
        return LineSetFailure(kIpAddressError);
    }
    return kSuccessCode;
}

} // namespace ZHSIP
