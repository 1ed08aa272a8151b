// CLineSet: a new call from a reserved line, the INVITE with the markers,
// purposes and user data the caller and the line's related lines give it.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"
#include "sipua/support/UrlEscape.h"

#include <cstring>

namespace ZHSIP {

namespace {

bool UriHas(const CStr& uri, const char* marker)
{
    return std::strstr(uri.GetText(), marker) != nullptr;
}

// The value after the first of the keys up to the next ";" or the end.
bool DialogParam(const CStr& text, const char* const* keys, int32_t keyCount, CStr& value)
{
    for (int32_t i = 0; i < keyCount; ++i) {
        const char* found = std::strstr(text.GetText(), keys[i]);
        if (found == nullptr)
            continue;
        const char* start = found + std::strlen(keys[i]);
        const char* end = std::strchr(start, ';');
        value.AssignN(start,
                      end != nullptr ? static_cast<int32_t>(end - start) : static_cast<int32_t>(std::strlen(start)));
        return true;
    }
    return false;
}

// Splits "callid;to-tag=x;from-tag=y" (percent-encoded, in any order of
// the tags) into its parts; `spaced` also accepts one blank after the ";".
bool SplitDialogData(const CStr& data, bool spaced, CStr& callId, CStr& toTag, CStr& fromTag)
{
    CStr text(data);
    UrlUnescape(text);
    if (spaced)
        text.Trim();
    const char* toKeys[] = {";to-tag=", "; to-tag="};
    const char* fromKeys[] = {";from-tag=", "; from-tag="};
    const int32_t keyCount = spaced ? 2 : 1;
    if (!DialogParam(text, toKeys, keyCount, toTag) || !DialogParam(text, fromKeys, keyCount, fromTag))
        return false;
    const char* semicolon = std::strchr(text.GetText(), ';');
    callId.AssignN(text.GetText(), static_cast<int32_t>(semicolon - text.GetText()));
    return true;
}

// The Replaces or Join header of a call that carries out a transfer.
bool AddTransferDialog(SessionCtxt& line, CSipMessage& invite)
{
    CStr callId;
    CStr toTag;
    CStr fromTag;
    if (line.mTransferMode == kTransferModeReplaces) {
        return SplitDialogData(line.mReplacesData, false, callId, toTag, fromTag) &&
               invite.SetReplacesInfo(callId.GetText(), toTag.GetText(), fromTag.GetText()) == 1;
    }
    if (line.mTransferMode == kTransferModeJoin) {
        return SplitDialogData(line.mJoinData, true, callId, toTag, fromTag) &&
               invite.SetJoinInfo(callId.GetText(), toTag.GetText(), fromTag.GetText()) == 1;
    }
    return true;
}

} // namespace

uint32_t CLineSet::NewOutgoingCall(int32_t lineId, const char* requestUri, const sLMMediaConnection* media,
                                   int32_t mediaCount, CNameValueList* callAttributes, uint8_t isFocus,
                                   const char* callId, const char* fromTag, const char* const* contactParams,
                                   int32_t contactParamCount, int32_t expires, uint8_t privacy, uint8_t answerModeAuto,
                                   const char* language, int32_t lineIdParam, const char* extraHeaders,
                                   const char* uriParams, uint8_t adjunctOrigination, uint8_t keepMediaProcessor)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::NewOutgoingCall(lineID= %d)\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (IsBlank(requestUri))
        return LineSetFailure(kInvalidCallParameters);
    if (!IsStateAllowed(*line, {LINESTATE_RESERVED},
                        "NewOutgoingCall: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    if (!OpenLineConnection(*line)) {
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }

    const int32_t number = NextRequestNumber();
    if (callId != nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::NewOutgoingCall: Using inputted Call-ID= %s.\n", callId);
        line->mCallID.Assign(callId);
    } else {
        GenerateCallID(*line, "_I");
    }
    line->mRequestUri.Assign(requestUri);
    CompleteCallUri(line->mRequestUri, 0, true);
    CStr toUri(requestUri);
    CompleteCallUri(toUri, 0, true);
    line->mLocalCSeq = number;

    CSipMessage* invite = NewLineRequest(*line, "INVITE", line->mRequestUri.GetText(), line->mLocalUri.GetText(),
                                         toUri.GetText(), number, uriParams);
    if (invite == nullptr) {
        ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }
    if (!line->mDisplayName.IsEmpty())
        invite->AddDisplayNameToFromHeader(line->mDisplayName.GetText());
    if (fromTag != nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::NewOutgoingCall: Using inputted FromTag= %s.\n", fromTag);
        line->mLocalTag.Assign(fromTag);
        invite->SetFromTag(fromTag);
    } else {
        SetNewFromTag(*line, *invite);
    }
    SetNewBranch(*line, *invite, "_I");
    SetOwnContact(*invite, line->mTransport);

    if (lineIdParam != -1)
        invite->SetZQLineIdParam(0, lineIdParam);
    if (UriHas(line->mRequestUri, "qelto-shared-control"))
        invite->SetRouteInfo(mProxyHost.GetText(), mProxyPort, mTransport, false, true, 0);
    if (adjunctOrigination != 0)
        invite->SetContactRawParam(0, "adjunct-origination");
    AddContactParams(*invite, "NewOutgoingCall", contactParams, contactParamCount);
    if (keepMediaProcessor != 0)
        invite->SetContactRawParam(0, "+qelto-zq-keep-mpro");
    if (expires >= 1)
        invite->SetExpiresInfo(expires);
    if (privacy != 0)
        invite->SetPrivacyID();
    if (isFocus != 0)
        invite->SetContactIsFocus(0);
    if (!IsBlank(language))
        invite->AddLanguageHeader(language);
    invite->SetAllowedHeaders(AllowedMethods());
    if (answerModeAuto != 0)
        invite->SetAnswerModeAuto();

    if (line->mTransferRole == kTransferRoleNewCall && !AddTransferDialog(*line, *invite)) {
        CSipMessage::DeleteSipMessage(invite);
        return LineSetFailure(kInvalidCallParameters);
    }
    SetCallAttributes(invite, callAttributes);
    if (media != nullptr && mediaCount > 0) {
        line->mSdpVersion = mCSeqCounter % 1000 + 1;
        WriteSdp(*line, *invite, line->mOfferSdp, media, mediaCount, line->mSdpVersion, kSdpModeOffer);
    }
    if (UriHas(line->mRequestUri, "qelto-zq-fnu=team")) {
        int32_t purpose = kPurposeNone;
        if (UriHas(line->mRequestUri, "qelto-zq-action=speeddial"))
            purpose = kPurposeTeamSpeedDial;
        else if (UriHas(line->mRequestUri, "qelto-zq-action=pickup"))
            purpose = kPurposeTeamPickup;
        if (purpose != kPurposeNone) {
            invite->SetReasonHeader(kCallPurposeProtocol);
            AddCallPurposeParams(*invite, purpose);
        }
    }
    line->SetDialogRequest(invite);

    const bool offHook = UriHas(line->mRequestUri, "qelto-zq-fnu=off-hook");
    if (!offHook && mLines.GetCount() >= 2)
        AnnounceRelatedCallPurpose(*line, *invite);
    if (!IsBlank(extraHeaders))
        invite->BuildHeadersFromString(extraHeaders);
    if (!offHook && line->mCorrelatedLineID != -1) {
        if (!line->mUui.IsEmpty() &&
            invite->SetUserToUserHeader(line->mUui.GetText(), line->mUuiEncoding.GetText()) != 1)
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::NewOutgoingCall: Unable to Set User-To-User header.\n");
        if (!line->mCollectedDigits.IsEmpty() &&
            invite->SetCollectedDigitsHeader(line->mCollectedDigits.GetText()) != 1)
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::NewOutgoingCall: Unable to Set Collected Digits header.\n");
    }

    if (SendRequest(line, invite, 0) != 0) {
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    // The dialog's route set comes from the response.
    invite->RemoveRouteHeaders();
    line->mDialogType = DIALOGTYPE_INVITE_OUTBOUND;
    line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    return kSuccessCode;
}

void CLineSet::AddContactParams(CSipMessage& request, const char* operation, const char* const* params, int32_t count)
{
    for (int32_t i = 0; params != nullptr && i < count; ++i) {
        if (params[i] == nullptr)
            continue;
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "%s: contact param[%d]= %s.\n", operation, i + 1, params[i]);
        request.SetZQLineIdParam(0, params[i]);
    }
}

void CLineSet::AnnounceRelatedCallPurpose(SessionCtxt& line, CSipMessage& invite)
{
    for (auto* other = static_cast<SessionCtxt*>(mLines.GetFirst()); other != nullptr;
         other = static_cast<SessionCtxt*>(mLines.GetNext())) {
        const int32_t purpose = other->mCallPurpose;
        const bool announced = purpose >= kPurposeInitiateTransfer && purpose <= kPurposeConsultSupervisor &&
                               AddCallPurposeParams(invite, purpose);
        if (announced && purpose == kPurposeConsultSupervisor)
            invite.SetAlertInfoHeader(line.mLocalUri.GetText(), 3);
        if (line.mCorrelatedLineID == other->mLineID) {
            if (!other->mUui.IsEmpty()) {
                line.mUui = other->mUui;
                line.mUuiEncoding = other->mUuiEncoding;
            }
            if (!other->mCollectedDigits.IsEmpty())
                line.mCollectedDigits = other->mCollectedDigits;
        }
        if (announced) {
            invite.SetReasonHeader(kCallPurposeProtocol);
            invite.SetCorrelationIdHeader(other->mCorrelationID.GetText());
            other->mCallPurpose = kPurposeAnnounced;
            break;
        }
    }
    mLines.EndIteration();
}

} // namespace ZHSIP
