// CLineSet: the REFERs that arrive outside a dialog: the common start of
// every control request (its line, the 100, the Refer-To record), the
// choice between call control and presence actions, and the presence
// actions themselves.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

namespace {

// The URN kinds of a Refer-To URI, as the stack reports them.
constexpr int32_t kUrnFeature = 1;
constexpr int32_t kUrnAction = 2;

// The presence actions by the request of an action URN.
struct SPresenceAction {
    const char* request;
    const char* event;
};
const SPresenceAction kPresenceActions[] = {
    {"initiate-pub", CPresenceInitiatePublishEvent::kEventName},
    {"initiate-sub", CPresenceInitiateSubscribeEvent::kEventName},
    {"initiate-pubsub", CPresenceInitiatePublishThenSubscribeEvent::kEventName},
    {"redirect", CPresenceRedirectEvent::kEventName},
};

// The address of the message's header in short form ("sip:user@host").
void ShortUri(CSipMessage& message, URLType type, CStr& uri)
{
    CSipAddress address;
    uri.Assign(nullptr);
    if (message.GetURLFromHeader(type, 0, address) == 1)
        address.Format(uri, 0);
}

// Whether the Refer-To names a party: a feature or action URN by its own
// parts, any other URI by an address that can be written out (a bare name
// or "sip:" alone names no one).
bool HasReferToAddress(CSipMessage& request)
{
    CStr spare;
    int32_t urnKind = 0;
    CSipAddress referTo;
    if (request.GetReferToUrnType(URL_REFER_TO, spare, urnKind) != 1 ||
        request.GetURLFromHeader(URL_REFER_TO, 0, referTo) != 1)
        return false;
    if (urnKind == kUrnFeature || urnKind == kUrnAction)
        return true;
    CStr address;
    referTo.Format(address, 0);
    return !address.IsEmpty();
}

} // namespace

uint32_t CLineSet::RequestNewRefer(const char* callId, CSipMessage* request, bool secondTry)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewRefer, isSecondTry = <%d>\n", secondTry ? 1 : 0);
    if (request == nullptr)
        return LineSetFailure(kLineManagerError);
    CStr spare;
    int32_t urnKind = 0;
    // Without a Refer-To there is nothing to act on, and nothing is answered.
    if (request->GetReferToUrnType(URL_REFER_TO, spare, urnKind) != 1)
        return LineSetFailure(kLineManagerError);
    if (urnKind == kUrnAction)
        return ProcessQeltoActionOODRefer(callId, request);
    return ProcessControlRefer(callId, request, secondTry);
}

SessionCtxt* CLineSet::StartOutOfDialogRefer(const char* callId, CSipMessage* request, const char* handler,
                                             bool sendTrying, CStr& tag, CStr& payload, uint32_t& result)
{
    GenerateTag(tag, "_T");
    CStr from;
    CStr to;
    ShortUri(*request, URL_FROM, from);
    ShortUri(*request, URL_TO, to);

    int32_t lineId = -1;
    if (Reserve(&lineId, to.GetText(), nullptr) != kSuccessCode) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "%s - ERROR: NO FREE LINES AVAILABLE for invite request originating from <%s>\n", handler,
                            from.GetText());
        GenerateResponse(nullptr, nullptr, request, 486, "Busy", tag.GetText(), nullptr, -1, false);
        result = LineSetFailure(kNoLineAvailable);
        return nullptr;
    }
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "%s: No Session Context Exist\n", handler);
        GenerateResponse(nullptr, nullptr, request, 486, "Busy", tag.GetText(), nullptr, -1, false);
        result = LineSetFailure(kLineManagerError);
        return nullptr;
    }
    request->RemoveRouteHeader(0);
    const int32_t target = ExtractRemoteTargetAndRoute(request, line, true);
    if (target == 0) {
        result = RefuseOutOfDialogRefer(line, request, 400, "Bad Request (No contact or route info)", tag.GetText());
        return nullptr;
    }
    if (target == 2)
        OpenLineConnection(*line);

    line->mLocalCSeq = NextRequestNumber();
    line->mCallID.Assign(callId);
    line->mLineState = LINESTATE_INBOUNDNEGOTIATION;
    line->mRemoteCSeq = request->GetCSeqNum();
    line->mDialogType = DIALOGTYPE_REFER_INBOUND;
    request->GetFromTag(line->mRemoteTag);
    auto* copy = CSipMessage::NewSipMessage();
    copy->CloneCSipMessage(*request);
    line->SetDialogRequest(copy);

    if (sendTrying && GenerateResponse(nullptr, line, request, 100, "Trying", nullptr, nullptr, -1, false) < 0) {
        ResetLine(line);
        result = LineSetFailure(kNoSignalingConnection);
        return nullptr;
    }
    payload.Assign(nullptr);
    if (!request->GetURLData(URL_REFER_TO, payload)) {
        result = RefuseOutOfDialogRefer(line, request, 400, "Bad Request", tag.GetText());
        return nullptr;
    }
    if (!HasReferToAddress(*request)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "%s: line <%d> Refer-To names no address\n", handler, line->mLineID);
        result = RefuseOutOfDialogRefer(line, request, 403, "Refer-To Header Missing", tag.GetText());
        return nullptr;
    }
    return line;
}

uint32_t CLineSet::RefuseOutOfDialogRefer(SessionCtxt* line, CSipMessage* request, int32_t code, const char* reason,
                                          const char* tag)
{
    GenerateResponse(nullptr, line, request, code, reason, tag, nullptr, -1, false);
    ResetLine(line);
    return LineSetFailure(kLineManagerError);
}

void CLineSet::AppendReferParties(CSipMessage* request, CStr& payload)
{
    request->GetURLData(URL_FROM, payload);
    CStr to;
    ShortUri(*request, URL_TO, to);
    AppendCountedPair(payload, "to", to.GetText());
    request->GetURLData(URL_CONTACT, payload);
    request->GetURLData(URL_P_ASSERTED_IDENTITY, payload);
    CStr acceptContact;
    request->GetAcceptContactData(acceptContact);
    AppendCountedPair(payload, "acceptContactExtendedParameter", acceptContact.GetText());
}

bool CLineSet::IsFromOwnProxy(CSipMessage* message)
{
    std::shared_ptr<ISIPServer> server = mSipServer;
    if (message == nullptr || !server || mProxyHost.IsEmpty() || IsBlank(message->GetRemoteAddress()))
        return false;
    CStr proxy(mProxyHost);
    int32_t port = mProxyPort;
    return server->ResolveDNSName(proxy, port) && proxy.IsEqual(message->GetRemoteAddress());
}

uint32_t CLineSet::ProcessQeltoActionOODRefer(const char* callId, CSipMessage* request)
{
    static const char* const kHandler = "CLineSet::ProcessQeltoActionOODRefer";
    CStr tag;
    CStr payload;
    uint32_t result = kSuccessCode;
    SessionCtxt* line = StartOutOfDialogRefer(callId, request, kHandler, false, tag, payload, result);
    if (line == nullptr)
        return result;

    CStr category;
    CStr action;
    CStr actionId;
    CStr psAddress;
    request->GetReferToActionInfo(URL_REFER_TO, category, action, actionId, psAddress);
    AppendCountedPair(payload, "actionid", actionId.GetText());
    const char* event = nullptr;
    if (category.IsEqual("presence")) {
        for (const SPresenceAction& known : kPresenceActions) {
            if (action.IsEqual(known.request))
                event = known.event;
        }
    }
    if (event == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "%s: line <%d> unknown request, delete session context!\n", kHandler,
                            line->mLineID);
        return RefuseOutOfDialogRefer(line, request, 403, "OOD Refer-To Error Unknown request", tag.GetText());
    }
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ProcessQeltoActionOODRefer presence:%s received\n",
                       action.GetText());
    AppendLineIdentity(payload, line->mLineID);
    AppendReferParties(request, payload);
    if (std::strcmp(event, CPresenceRedirectEvent::kEventName) == 0) {
        if (psAddress.IsEmpty()) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "%s: line <%d> No JX address, delete session context!\n",
                                kHandler, line->mLineID);
            return RefuseOutOfDialogRefer(line, request, 400, "Bad Request (No JX address)", tag.GetText());
        }
        AppendCountedPair(payload, "psaddress", psAddress.GetText());
    }
    RaiseEvent(event, payload);
    return kSuccessCode;
}

} // namespace ZHSIP
