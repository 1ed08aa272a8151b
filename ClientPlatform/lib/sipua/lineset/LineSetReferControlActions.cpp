// CLineSet: a REFER for remote call control: the action its Refer-To asks
// for (URI parameters of a SIP URI, or the feature of a feature URN), the
// checks of that action, and the CONTROL_* event that carries it.
#include "sipua/lineset/LineSet.h"

#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/UrlEscape.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

const char* const kMakeCall = CControlMakeCallEvent::kEventName;
const char* const kAnswerCall = CControlAnswerCallEvent::kEventName;
const char* const kHoldCall = CControlHoldCallEvent::kEventName;
const char* const kResumeCall = CControlResumeCallEvent::kEventName;
const char* const kSsConference = CControlSingleStepConferenceEvent::kEventName;
const char* const kInitXfer = CControlInitXferEvent::kEventName;
const char* const kCompleteXfer = CControlCompleteXferEvent::kEventName;
const char* const kInitConf = CControlInitConfEvent::kEventName;
const char* const kCompleteConf = CControlCompleteConfEvent::kEventName;
const char* const kConsultCall = CControlConsultCallEvent::kEventName;
const char* const kAttendedXfer = CControlAttendedXferEvent::kEventName;
const char* const kConsultSupervisor = CControlConsultSupervisorEvent::kEventName;
const char* const kCallSupervisor = CControlCallSupervisorEvent::kEventName;
const char* const kSsTransfer = CControlSingleStepTransferEvent::kEventName;
const char* const kControlRefer = CControlReferEvent::kEventName;
const char* const kEndCall = CControlEndCall::kEventName;

// The actions of a feature URN by its feature name in lower case.
struct SControlFeature {
    const char* feature;
    const char* const* event;
};
const SControlFeature kControlFeatures[] = {
    {"initiatetransfer", &kInitXfer},     {"completetransfer", &kCompleteXfer},
    {"initiateconference", &kInitConf},   {"completeconference", &kCompleteConf},
    {"consultationcall", &kConsultCall},  {"consultsupervisor", &kConsultSupervisor},
    {"callsupervisor", &kCallSupervisor},
};

bool Is(const char* action, const char* name)
{
    return action != nullptr && std::strcmp(action, name) == 0;
}

void AppendUsed(CStr& payload, const char* key, const CStr& used)
{
    char head[48];
    std::snprintf(head, sizeof(head), "&%s[%d]", key, used.GetLength());
    payload.Append(head);
    payload.Append(used.GetText());
}

void AppendNumber(CStr& payload, const char* key, int32_t value)
{
    AppendPair(payload, key, std::to_string(value).c_str());
}

// The outcome of reading the Refer-To: an action, or the error type of a
// refusal.
struct SControlChoice {
    const char* action = nullptr;
    bool refused = false;
    std::string errorType;
    void Refuse(const char* type)
    {
        refused = true;
        errorType = type;
    }
};

// The action a SIP URI's parameters ask for; the parameters read go into
// `used`.
SControlChoice ChooseByParameters(CSipAddress& referTo, CSipMessage& request, CStr& used)
{
    SControlChoice choice;
    CStr value;
    const int32_t count = referTo.GetParameterCount();
    if (count == 0 || (count == 1 && referTo.GetParameter("qz-correlation-id", value) == 1)) {
        choice.action = kMakeCall;
        return choice;
    }
    CStr method;
    if (referTo.GetParameter("method", method) != 1) {
        choice.action = kMakeCall;
        return choice;
    }
    used.Append("method;");
    if (method.IsEqual("bye")) {
        choice.action = kEndCall;
    } else if (method.IsEqual("refer")) {
        CStr targetDialog;
        choice.action = request.GetTargetDialog(targetDialog, 0) == 1 ? kSsTransfer : kControlRefer;
    } else if (method.IsEqual("invite")) {
        if (referTo.GetParameter("response", value) == 1) {
            used.Append("response;");
            if (value.IsEqual("200"))
                choice.action = kAnswerCall;
            else
                choice.Refuse("response");
        } else if (referTo.GetParameter("body", value) == 1) {
            used.Append("body;");
            if (value.IsEqual("a%3dsendonly"))
                choice.action = kHoldCall;
            else if (value.IsEqual("a%3dsendrecv"))
                choice.action = kResumeCall;
            else
                choice.Refuse("body");
        } else if (referTo.GetParameter("header", value) == 1) {
            used.Append("header;");
            CStr line;
            if (value.IsEqual("join") && referTo.GetParameter("+qelto-zq-line", line) == 1) {
                used.Append("+qelto-zq-line;");
                choice.action = kSsConference;
            } else {
                choice.Refuse("header");
            }
        } else {
            choice.Refuse("");
        }
    } else {
        choice.Refuse("");
    }
    return choice;
}

} // namespace

uint32_t CLineSet::ProcessControlRefer(const char* callId, CSipMessage* request, bool secondTry)
{
    CStr tag;
    CStr payload;
    uint32_t result = kSuccessCode;
    SessionCtxt* line = StartOutOfDialogRefer(callId, request, "CLineSet::RequestNewRefer", true, tag, payload, result);
    if (line == nullptr)
        return result;

    CStr spare;
    CStr feature;
    CStr target;
    CStr second;
    CStr correlation;
    request->GetReferToFeatureInfo(URL_REFER_TO, spare, feature, target, second, correlation);
    CSipAddress referTo;
    request->GetURLFromHeader(URL_REFER_TO, 0, referTo);

    SControlChoice choice;
    int32_t dialogLineId = -1;
    if (!feature.IsEmpty()) {
        std::string name(feature.GetText());
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const SControlFeature& known : kControlFeatures) {
            if (name == known.feature)
                choice.action = *known.event;
        }
        if (choice.action == nullptr)
            choice.Refuse("urn_operation_unsupported");
        else if (Is(choice.action, kInitXfer))
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewRefer InitiateTransfer received\n");
        if (!choice.refused && !Is(choice.action, kCompleteConf) && target.IsEmpty())
            choice.Refuse("urn_missing_target");
    } else {
        CStr used;
        choice = ChooseByParameters(referTo, *request, used);
        if (Is(choice.action, kSsConference)) {
            CStr lineAppearance;
            referTo.GetParameter("+qelto-zq-line", lineAppearance);
            AppendCountedPair(payload, "lineAppearanceId", lineAppearance.GetText());
        }
        if (Is(choice.action, kControlRefer)) {
            CStr to;
            CSipAddress toAddress;
            if (request->GetURLFromHeader(URL_TO, 0, toAddress) == 1)
                toAddress.Format(to, 0);
            if (Reserve(&dialogLineId, to.GetText(), nullptr) != kSuccessCode) {
                LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                    "CLineSet::RequestNewRefer - ERROR: NO FREE LINES AVAILABLE for issuing refer\n");
                ResetLine(line);
                return LineSetFailure(kLineSetInternalError);
            }
        }
        AppendUsed(payload, "usedParams", used);
    }
    if (choice.refused) {
        const std::string reason = "OOD Refer-To Error " + choice.errorType + " type";
        ResetLine(FindLine(dialogLineId));
        return RefuseOutOfDialogRefer(line, request, 403, reason.c_str(), tag.GetText());
    }
    const char* action = choice.action;

    if (!Is(action, kCompleteConf) && !Is(action, kSsTransfer) && !Is(action, kControlRefer) && !Is(action, kEndCall)) {
        CStr remote;
        if (feature.IsEmpty()) {
            referTo.Format(remote, 1);
        } else {
            remote.Assign(target.GetText());
            UrlUnescape(remote);
        }
        AppendCountedPair(payload, "remoteAddress", remote.GetText());
    }

    // Replaces: the first URI header of the Refer-To, or the URN's value.
    CStr header;
    CStr headerValue;
    CStr usedHeaders;
    bool replaces = false;
    if (referTo.PopUriHeader(header)) {
        const std::string pair(header.GetText());
        const size_t equals = pair.find('=');
        std::string name = pair.substr(0, equals);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "replaces") {
            usedHeaders.Append("replaces;");
            replaces = true;
            headerValue.Assign(equals == std::string::npos ? "" : pair.c_str() + equals + 1);
            if (Is(action, kMakeCall))
                action = kAttendedXfer;
        }
    } else if (!second.IsEmpty()) {
        replaces = true;
    } else if (Is(action, kCompleteXfer)) {
        return RefuseOutOfDialogRefer(line, request, 403,
                                      "OOD Refer-To CompleteTransfer Error Missing Replaces Hdr type", tag.GetText());
    }

    // Only the line set's own server asserts identities this side trusts.
    if (Is(action, kMakeCall) || Is(action, kAttendedXfer)) {
        if (request->GetHeaderCount(URL_P_ASSERTED_IDENTITY) == 0)
            return RefuseOutOfDialogRefer(line, request, 401, "UnAuthorized (PAI Header Missing)", tag.GetText());
        if (!IsFromOwnProxy(request))
            return RefuseOutOfDialogRefer(line, request, 403, "Forbidden", tag.GetText());
        CSipAddress pai;
        CStr paiUri;
        if (request->GetURLFromHeader(URL_P_ASSERTED_IDENTITY, 0, pai) == 1)
            pai.Format(paiUri, 0);
        AppendCountedPair(payload, "pai", paiUri.GetText());
    }
    AppendUsed(payload, "usedHeaders", usedHeaders);
    AppendLineIdentity(payload, line->mLineID);

    if (replaces) {
        if (second.IsEmpty()) {
            AppendCountedPair(payload, "replacesData", headerValue.GetText());
        } else if (Is(action, kCompleteXfer)) {
            AppendCountedPair(payload, "replacesData", second.GetText());
            CStr decoded(second);
            UrlUnescape(decoded);
            CStr replacesCallId;
            CStr fromTag;
            CStr toTag;
            ParseReplaces(decoded.GetText(), replacesCallId, fromTag, toTag);
            const int32_t xferTarget = FindLineByDialog(replacesCallId.GetText(), fromTag.GetText(), toTag.GetText());
            if (xferTarget <= 0)
                return RefuseOutOfDialogRefer(line, request, 403, "Transfer Target Call not found", tag.GetText());
            AppendNumber(payload, "xferTargetLineID", xferTarget);
        } else {
            AppendCountedPair(payload, "replacesData", "");
        }
    }

    CStr attachments;
    if (AppendAttachments(request, line, attachments) == 1 && !attachments.IsEmpty())
        AppendPair(payload, "attachments", attachments.GetText());
    const bool withSdp = request->ExtractSDP(&line->mOfferSdp, kSdpModeOffer) == 1;
    if (withSdp) {
        AppendMedia(line->mOfferSdp, payload);
        line->mMediaVersion = line->mOfferSdp.m_version;
    }
    AppendNumber(payload, "mediaRetrieval", withSdp ? 1 : 0);
    AppendReferParties(request, payload);

    CStr targetDialog;
    if (request->GetTargetDialog(targetDialog, 0) == 1 && !targetDialog.IsEmpty()) {
        CStr dialogCallId;
        CStr localTag;
        CStr remoteTag;
        ParseTargetDialog(targetDialog.GetText(), dialogCallId, localTag, remoteTag);
        const int32_t controlled = FindLineByDialog(dialogCallId.GetText(), localTag.GetText(), remoteTag.GetText());
        if (Is(action, kSsConference) || Is(action, kConsultSupervisor)) {
            AppendCountedPair(payload, "targetCallID", dialogCallId.GetText());
            AppendCountedPair(payload, "targetLocalTag", localTag.GetText());
            AppendCountedPair(payload, "targetRemoteTag", remoteTag.GetText());
            if (Is(action, kConsultSupervisor))
                AppendNumber(payload, "controlledLineID", controlled > 0 ? controlled : -1);
        } else if (controlled > 0) {
            AppendNumber(payload, "controlledLineID", controlled);
            SessionCtxt* controlledLine = FindLine(controlled);
            if ((Is(action, kInitXfer) || Is(action, kInitConf)) && !correlation.IsEmpty() && controlledLine != nullptr)
                controlledLine->mCorrelationID.Assign(correlation.GetText());
        } else if (!Is(action, kMakeCall)) {
            if (!secondTry) {
                LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                                   "CLineSet::RequestNewRefer call is not found, need try once again.\n");
                ResetLine(FindLine(dialogLineId));
                ResetLine(line);
                return LineSetFailure(kInvalidLineNumber);
            }
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::RequestNewRefer call is not found, generate response.\n");
            ResetLine(FindLine(dialogLineId));
            return RefuseOutOfDialogRefer(line, request, 403, "Target Dialog Call not found", tag.GetText());
        }
    } else if (!Is(action, kMakeCall) && !Is(action, kAttendedXfer) && !Is(action, kCallSupervisor) &&
               !Is(action, kControlRefer)) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RequestNewRefer strTargetDialog.GetBuf() is NULLPOINTER, generate Response.\n");
        return RefuseOutOfDialogRefer(line, request, 403, "Target Dialog Call not found", tag.GetText());
    }

    if (Is(action, kCompleteConf)) {
        CStr secondDialog;
        if (request->GetTargetDialog(secondDialog, 1) != 1 || secondDialog.IsEmpty())
            return RefuseOutOfDialogRefer(line, request, 403, "Missing Second Target Dialog Header", tag.GetText());
        CStr dialogCallId;
        CStr localTag;
        CStr remoteTag;
        ParseTargetDialog(secondDialog.GetText(), dialogCallId, localTag, remoteTag);
        const int32_t secondLeg = FindLineByDialog(dialogCallId.GetText(), localTag.GetText(), remoteTag.GetText());
        if (secondLeg <= 0)
            return RefuseOutOfDialogRefer(line, request, 403, "Second Target Dialog Call not found", tag.GetText());
        AppendNumber(payload, "secondLegLineID", secondLeg);
    }
    if (Is(action, kControlRefer))
        AppendNumber(payload, "dialogLineID", dialogLineId);
    RaiseEvent(action, payload);
    return kSuccessCode;
}

} // namespace ZHSIP
