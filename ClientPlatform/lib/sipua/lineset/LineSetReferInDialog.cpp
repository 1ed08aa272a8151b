// CLineSet: a REFER inside a call's dialog: the peer asks this side to
// transfer the call, unattended, attended (Replaces) or by joining.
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
#include <string>

namespace ZHSIP {

namespace {

// The first URI header of the Refer-To as lower-cased name and value.
void ReadTransferHeader(CSipMessage& request, std::string& name, CStr& value)
{
    CSipAddress referTo;
    CStr header;
    if (request.GetURLFromHeader(URL_REFER_TO, 0, referTo) != 1 || !referTo.PopUriHeader(header))
        return;
    const std::string pair(header.GetText());
    const size_t equals = pair.find('=');
    name = pair.substr(0, equals);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    value.Assign(equals == std::string::npos ? "" : pair.c_str() + equals + 1);
}

} // namespace

void CLineSet::RequestReferInDialog(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestReferInDialog -> lineID <%d>\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (request == nullptr)
        return;
    if (line == nullptr) {
        GenerateResponse(nullptr, nullptr, request, 481, "Call Leg/Transaction does not exist", nullptr, nullptr, -1,
                         false);
        return;
    }
    const int32_t cseq = request->GetCSeqNum();
    if (cseq <= line->mRemoteCSeq) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestReferInDialog: Seq number error\n");
        return;
    }
    const bool callLine =
        line->mDialogType == DIALOGTYPE_INVITE_INBOUND || line->mDialogType == DIALOGTYPE_INVITE_OUTBOUND;
    if (line->mLineState != LINESTATE_CONNECTED || !callLine) {
        GenerateResponse(nullptr, line, request, 400, "Bad Request (State Mismatch)", nullptr, nullptr, -1, false);
        return;
    }
    line->mRemoteCSeq = cseq;
    if (GenerateResponse(nullptr, line, request, 100, "Trying", nullptr, nullptr, -1, false) < 0)
        return;
    CStr payload;
    AppendLineIdentity(payload, lineId);
    request->GetURLData(URL_FROM, payload);
    if (!request->GetURLData(URL_REFER_TO, payload)) {
        // The application refuses a REFER it cannot act on.
        RaiseEvent(CRemoteErrorEvent::kEventName, payload);
        return;
    }
    line->mLineState = LINESTATE_INBOUNDTRANSFER;
    line->mTransferRole = kTransferRoleTransferee;
    line->mReferState = kReferReceived;
    // The transfer's INVITE and the NOTIFYs follow the dialog's route.
    request->SetRouteHdrsFromOtherMsg(line->mDialogRequest);
    auto* copy = CSipMessage::NewSipMessage();
    copy->CloneCSipMessage(*request);
    line->SetDialogRequest(copy);

    std::string name;
    CStr value;
    ReadTransferHeader(*request, name, value);
    CStr used;
    if (name == "replaces")
        used.Append("replaces;");
    else if (name == "join")
        used.Append("join;");
    char head[32];
    std::snprintf(head, sizeof(head), "&usedHeaders[%d]", used.GetLength());
    payload.Append(head);
    payload.Append(used.GetText());

    if (name == "join") {
        line->mTransferMode = kTransferModeJoin;
        AppendCountedPair(payload, "joinData", value.GetText());
        RaiseEvent(CInboundAttendedXferJoinRequestEvent::kEventName, payload);
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RequestReferInDialog -> lineID <%d> attended Xfer join request received\n",
                           lineId);
        return;
    }
    if (name == "replaces") {
        CStr decoded(value);
        UrlUnescape(decoded);
        CStr callId;
        CStr fromTag;
        CStr toTag;
        ParseReplaces(decoded.GetText(), callId, fromTag, toTag);
        // A transfer that would replace a call of this very line set with
        // itself is refused.
        if (FindLineByDialog(callId.GetText(), toTag.GetText(), fromTag.GetText()) > 0) {
            GenerateResponse(nullptr, line, request, 400, "Bad Request (Bad Replaces Info)", nullptr, nullptr, -1,
                             false);
            return;
        }
        line->mTransferMode = kTransferModeReplaces;
        AppendCountedPair(payload, "replacesData", value.GetText());
        RaiseEvent(CInboundAttendedXferRequestEvent::kEventName, payload);
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RequestReferInDialog -> lineID <%d> attended Xfer request received\n", lineId);
        return;
    }
    line->mTransferMode = kTransferModeUnattended;
    RaiseEvent(CInboundUnattendedXferRequestEvent::kEventName, payload);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::RequestReferInDialog -> lineID <%d> unattended Xfer request received\n", lineId);
}

} // namespace ZHSIP
