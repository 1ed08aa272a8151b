// CLineSet: a REFER for remote call control: the action its Refer-To asks
// for (URI parameters of a SIP URI, or the feature of a feature URN), the
// checks of that action, and the CONTROL_* event that carries it.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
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

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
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

// What the steps of a control REFER share. A step that ends the REFER
// answers false and leaves the answer in `result`.
struct SControlRefer {
    CSipMessage* request = nullptr;
    SessionCtxt* line = nullptr; // the line standing for the REFER
    CStr tag;                    // our tag, sent with every refusal
    CStr payload;                // the CONTROL_* event's payload
    // The Refer-To: its address and the parts of a feature URN.
    CSipAddress referTo;
    CStr feature;
    CStr target;
    CStr second;
    CStr correlation;
    const char* action = nullptr;
    int32_t dialogLineId = -1; // the line reserved for a CONTROL_REFER
    bool replaces = false;
    CStr replacesHeader; // the value of the Refer-To's Replaces header
    CStr usedHeaders;
    uint32_t result = kSuccessCode;
};

bool Refuse(CLineSet& lineSet, SControlRefer& refer, int32_t code, const char* reason)
{
    refer.result = lineSet.RefuseOutOfDialogRefer(refer.line, refer.request, code, reason, refer.tag.GetText());
    return false;
}

// The action a feature URN names; it needs a target unless it completes a
// conference.
SControlChoice ChooseByFeature(const SControlRefer& refer)
{
    SControlChoice choice;
    const std::string name = Lower(refer.feature.GetText());
    for (const SControlFeature& known : kControlFeatures) {
        if (name == known.feature)
            choice.action = *known.event;
    }
    if (choice.action == nullptr)
        choice.Refuse("urn_operation_unsupported");
    else if (Is(choice.action, kInitXfer))
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewRefer InitiateTransfer received\n");
    if (!choice.refused && !Is(choice.action, kCompleteConf) && refer.target.IsEmpty())
        choice.Refuse("urn_missing_target");
    return choice;
}

// The action the Refer-To's URI parameters ask for, with the line appearance
// of a single-step conference, a line reserved for a CONTROL_REFER and the
// parameters read added to the payload. False when no line is free.
bool ChooseByUriParameters(CLineSet& lineSet, SControlRefer& refer, SControlChoice& choice)
{
    CStr used;
    choice = ChooseByParameters(refer.referTo, *refer.request, used);
    if (Is(choice.action, kSsConference)) {
        CStr lineAppearance;
        refer.referTo.GetParameter("+qelto-zq-line", lineAppearance);
        AppendCountedPair(refer.payload, "lineAppearanceId", lineAppearance.GetText());
    }
    if (Is(choice.action, kControlRefer)) {
        CStr to;
        CSipAddress toAddress;
        if (refer.request->GetURLFromHeader(URL_TO, 0, toAddress) == 1)
            toAddress.Format(to, 0);
        if (lineSet.Reserve(&refer.dialogLineId, to.GetText(), nullptr) != kSuccessCode) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::RequestNewRefer - ERROR: NO FREE LINES AVAILABLE for issuing refer\n");
            lineSet.ResetLine(refer.line);
            refer.result = LineSetFailure(kLineSetInternalError);
            return false;
        }
    }
    AppendUsed(refer.payload, "usedParams", used);
    return true;
}

// The action of the Refer-To, a feature URN's or a SIP URI's; a Refer-To
// that asks for none is refused.
bool ChooseAction(CLineSet& lineSet, SControlRefer& refer)
{
    SControlChoice choice;
    if (!refer.feature.IsEmpty())
        choice = ChooseByFeature(refer);
    else if (!ChooseByUriParameters(lineSet, refer, choice))
        return false;
    if (choice.refused) {
        const std::string reason = "OOD Refer-To Error " + choice.errorType + " type";
        lineSet.ResetLine(lineSet.FindLine(refer.dialogLineId));
        return Refuse(lineSet, refer, 403, reason.c_str());
    }
    refer.action = choice.action;
    return true;
}

// The party to call or to move the call to: the URN's target or the SIP URI.
void AppendRemoteAddress(SControlRefer& refer)
{
    const char* action = refer.action;
    if (Is(action, kCompleteConf) || Is(action, kSsTransfer) || Is(action, kControlRefer) || Is(action, kEndCall))
        return;
    CStr remote;
    if (refer.feature.IsEmpty()) {
        refer.referTo.Format(remote, 1);
    } else {
        remote.Assign(refer.target.GetText());
        UrlUnescape(remote);
    }
    AppendCountedPair(refer.payload, "remoteAddress", remote.GetText());
}

// Replaces: the first URI header of the Refer-To, or the URN's value. A call
// with Replaces becomes an attended transfer; completing a transfer needs it.
bool ReadReplaces(CLineSet& lineSet, SControlRefer& refer)
{
    CStr header;
    if (refer.referTo.PopUriHeader(header)) {
        const std::string pair(header.GetText());
        const size_t equals = pair.find('=');
        if (Lower(pair.substr(0, equals)) == "replaces") {
            refer.usedHeaders.Append("replaces;");
            refer.replaces = true;
            refer.replacesHeader.Assign(equals == std::string::npos ? "" : pair.c_str() + equals + 1);
            if (Is(refer.action, kMakeCall))
                refer.action = kAttendedXfer;
        }
    } else if (!refer.second.IsEmpty()) {
        refer.replaces = true;
    } else if (Is(refer.action, kCompleteXfer)) {
        return Refuse(lineSet, refer, 403, "OOD Refer-To CompleteTransfer Error Missing Replaces Hdr type");
    }
    return true;
}

// Only the line set's own server asserts identities this side trusts: a new
// call needs its P-Asserted-Identity, which goes into the payload.
bool CheckAssertedIdentity(CLineSet& lineSet, SControlRefer& refer)
{
    if (!Is(refer.action, kMakeCall) && !Is(refer.action, kAttendedXfer))
        return true;
    CSipMessage* request = refer.request;
    if (request->GetHeaderCount(URL_P_ASSERTED_IDENTITY) == 0)
        return Refuse(lineSet, refer, 401, "UnAuthorized (PAI Header Missing)");
    if (!lineSet.IsFromOwnProxy(request))
        return Refuse(lineSet, refer, 403, "Forbidden");
    CSipAddress pai;
    CStr paiUri;
    if (request->GetURLFromHeader(URL_P_ASSERTED_IDENTITY, 0, pai) == 1)
        pai.Format(paiUri, 0);
    AppendCountedPair(refer.payload, "pai", paiUri.GetText());
    return true;
}

// The Replaces data; completing a transfer also names the transfer target's
// line, which must be here.
bool AppendReplaces(CLineSet& lineSet, SControlRefer& refer)
{
    if (!refer.replaces)
        return true;
    if (refer.second.IsEmpty()) {
        AppendCountedPair(refer.payload, "replacesData", refer.replacesHeader.GetText());
    } else if (Is(refer.action, kCompleteXfer)) {
        AppendCountedPair(refer.payload, "replacesData", refer.second.GetText());
        CStr decoded(refer.second);
        UrlUnescape(decoded);
        CStr replacesCallId;
        CStr fromTag;
        CStr toTag;
        CLineSet::ParseReplaces(decoded.GetText(), replacesCallId, fromTag, toTag);
        const int32_t xferTarget =
            lineSet.FindLineByDialog(replacesCallId.GetText(), fromTag.GetText(), toTag.GetText());
        if (xferTarget <= 0)
            return Refuse(lineSet, refer, 403, "Transfer Target Call not found");
        AppendNumber(refer.payload, "xferTargetLineID", xferTarget);
    } else {
        AppendCountedPair(refer.payload, "replacesData", "");
    }
    return true;
}

// The REFER's attachments, its offer (kept as the line's offer) and its
// parties.
void AppendRequestContent(CLineSet& lineSet, SControlRefer& refer)
{
    CSipMessage* request = refer.request;
    SessionCtxt* line = refer.line;
    CStr attachments;
    if (lineSet.AppendAttachments(request, line, attachments) == 1 && !attachments.IsEmpty())
        AppendPair(refer.payload, "attachments", attachments.GetText());
    const bool withSdp = request->ExtractSDP(&line->mOfferSdp, kSdpModeOffer) == 1;
    if (withSdp) {
        lineSet.AppendMedia(line->mOfferSdp, refer.payload);
        line->mMediaVersion = line->mOfferSdp.m_version;
    }
    AppendNumber(refer.payload, "mediaRetrieval", withSdp ? 1 : 0);
    lineSet.AppendReferParties(request, refer.payload);
}

// The call the first Target-Dialog names: its dialog for a single-step
// conference or a supervisor consultation, else the controlled line. An
// action on a call that is not here fails on a first try (the caller tries
// again) and is refused on the second; only a new call, an attended
// transfer, a supervisor call and a CONTROL_REFER go without a Target-Dialog.
bool AppendTargetDialog(CLineSet& lineSet, SControlRefer& refer, bool secondTry)
{
    const char* action = refer.action;
    CStr targetDialog;
    if (refer.request->GetTargetDialog(targetDialog, 0) != 1 || targetDialog.IsEmpty()) {
        if (Is(action, kMakeCall) || Is(action, kAttendedXfer) || Is(action, kCallSupervisor) ||
            Is(action, kControlRefer))
            return true;
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RequestNewRefer strTargetDialog.GetBuf() is NULLPOINTER, generate Response.\n");
        return Refuse(lineSet, refer, 403, "Target Dialog Call not found");
    }
    CStr dialogCallId;
    CStr localTag;
    CStr remoteTag;
    CLineSet::ParseTargetDialog(targetDialog.GetText(), dialogCallId, localTag, remoteTag);
    const int32_t controlled =
        lineSet.FindLineByDialog(dialogCallId.GetText(), localTag.GetText(), remoteTag.GetText());
    if (Is(action, kSsConference) || Is(action, kConsultSupervisor)) {
        AppendCountedPair(refer.payload, "targetCallID", dialogCallId.GetText());
        AppendCountedPair(refer.payload, "targetLocalTag", localTag.GetText());
        AppendCountedPair(refer.payload, "targetRemoteTag", remoteTag.GetText());
        if (Is(action, kConsultSupervisor))
            AppendNumber(refer.payload, "controlledLineID", controlled > 0 ? controlled : -1);
    } else if (controlled > 0) {
        AppendNumber(refer.payload, "controlledLineID", controlled);
        SessionCtxt* controlledLine = lineSet.FindLine(controlled);
        if ((Is(action, kInitXfer) || Is(action, kInitConf)) && !refer.correlation.IsEmpty() &&
            controlledLine != nullptr)
            controlledLine->mCorrelationID.Assign(refer.correlation.GetText());
    } else if (!Is(action, kMakeCall)) {
        if (!secondTry) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::RequestNewRefer call is not found, need try once again.\n");
            lineSet.ResetLine(lineSet.FindLine(refer.dialogLineId));
            lineSet.ResetLine(refer.line);
            refer.result = LineSetFailure(kInvalidLineNumber);
            return false;
        }
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewRefer call is not found, generate response.\n");
        lineSet.ResetLine(lineSet.FindLine(refer.dialogLineId));
        return Refuse(lineSet, refer, 403, "Target Dialog Call not found");
    }
    return true;
}

// Completing a conference names its second leg in the second Target-Dialog.
bool AppendSecondLeg(CLineSet& lineSet, SControlRefer& refer)
{
    if (!Is(refer.action, kCompleteConf))
        return true;
    CStr secondDialog;
    if (refer.request->GetTargetDialog(secondDialog, 1) != 1 || secondDialog.IsEmpty())
        return Refuse(lineSet, refer, 403, "Missing Second Target Dialog Header");
    CStr dialogCallId;
    CStr localTag;
    CStr remoteTag;
    CLineSet::ParseTargetDialog(secondDialog.GetText(), dialogCallId, localTag, remoteTag);
    const int32_t secondLeg = lineSet.FindLineByDialog(dialogCallId.GetText(), localTag.GetText(), remoteTag.GetText());
    if (secondLeg <= 0)
        return Refuse(lineSet, refer, 403, "Second Target Dialog Call not found");
    AppendNumber(refer.payload, "secondLegLineID", secondLeg);
    return true;
}

} // namespace

uint32_t CLineSet::ProcessControlRefer(const char* callId, CSipMessage* request, bool secondTry)
{
    SControlRefer refer;
    refer.request = request;
    refer.line = StartOutOfDialogRefer(callId, request, "CLineSet::RequestNewRefer", true, refer.tag, refer.payload,
                                       refer.result);
    if (refer.line == nullptr)
        return refer.result;
    CStr spare;
    request->GetReferToFeatureInfo(URL_REFER_TO, spare, refer.feature, refer.target, refer.second, refer.correlation);
    request->GetURLFromHeader(URL_REFER_TO, 0, refer.referTo);

    if (!ChooseAction(*this, refer))
        return refer.result;
    AppendRemoteAddress(refer);
    if (!ReadReplaces(*this, refer) || !CheckAssertedIdentity(*this, refer))
        return refer.result;
    AppendUsed(refer.payload, "usedHeaders", refer.usedHeaders);
    AppendLineIdentity(refer.payload, refer.line->mLineID);
    if (!AppendReplaces(*this, refer))
        return refer.result;
    AppendRequestContent(*this, refer);
    if (!AppendTargetDialog(*this, refer, secondTry) || !AppendSecondLeg(*this, refer))
        return refer.result;
    if (Is(refer.action, kControlRefer))
        AppendNumber(refer.payload, "dialogLineID", refer.dialogLineId);
    RaiseEvent(refer.action, refer.payload);
    return kSuccessCode;
}

} // namespace ZHSIP
