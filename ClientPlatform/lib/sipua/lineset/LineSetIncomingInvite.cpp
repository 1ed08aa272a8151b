// CLineSet: an INVITE that starts a new call. A line is reserved for it; what
// the line set cannot take is refused, the rest is answered 100 "Trying" and
// announced to the application with INCOMING_CALL.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/SipAddress.h"

namespace ZHSIP {

namespace {

// The line a Replaces or Join header names: its line ID, -1 when the
// INVITE has no such header, 0 when it names no line of the line set.
using DialogHeaderReader = int32_t (CSipMessage::*)(CStr& callId, CStr& toTag, CStr& fromTag);
int32_t NamedLineId(CLineSet& lineSet, CSipMessage& invite, DialogHeaderReader read)
{
    CStr callId;
    CStr toTag;
    CStr fromTag;
    if ((invite.*read)(callId, toTag, fromTag) != 1)
        return -1;
    // Our tag is the named dialog's To tag as the peer sees it.
    const int32_t lineId = lineSet.FindLineByDialog(callId.GetText(), toTag.GetText(), fromTag.GetText());
    return lineId > 0 ? lineId : 0;
}

// A copy of the received message that the line can keep.
CSipMessage* CopyOfMessage(CSipMessage& message)
{
    CSipMessage* copy = CSipMessage::NewSipMessage();
    if (copy != nullptr)
        copy->CloneCSipMessage(message);
    return copy;
}

} // namespace

void CLineSet::RequestNewInvite(const char* callId, CSipMessage* request)
{
    if (request == nullptr)
        return;
    CStr tag;
    GenerateTag(tag, "_T");
    CStr from;
    CStr to;
    CSipAddress address;
    if (request->GetURLFromHeader(URL_FROM, 0, address) == 1)
        address.Format(from, 0);
    if (request->GetURLFromHeader(URL_TO, 0, address) == 1)
        address.Format(to, 2);

    if (mLines.GetCount() >= kMaxLines) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNewInvite - ERROR: the line set holds its limit of %d lines, invite "
                            "request originating from <%s> refused\n",
                            kMaxLines, from.GetText());
        GenerateResponse(nullptr, nullptr, request, 486, "Busy", tag.GetText(), nullptr, -1, false);
        return;
    }
    int32_t lineId = -1;
    if (IsFailure(Reserve(&lineId, to.GetText(), nullptr))) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNewInvite - ERROR: NO FREE LINES AVAILABLE for invite request "
                            "originating from <%s>\n",
                            from.GetText());
        GenerateResponse(nullptr, nullptr, request, 486, "Busy", tag.GetText(), nullptr, -1, false);
        return;
    }
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNewInvite - ERROR: NO Session context exists for selected Line Id <%d>\n",
                            lineId);
        GenerateResponse(nullptr, nullptr, request, 486, "Busy", tag.GetText(), nullptr, -1, false);
        return;
    }
    LineLog()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs SIP INVITE message received from %hs ", ".TEL",
                        "SIP-704", mProxyHost.GetText());

    request->RemoveRouteHeader(0);
    if (ExtractRemoteTargetAndRoute(request, line, true) == 0) {
        GenerateResponse(nullptr, line, request, 400, "Bad Request (No contact or route info)", tag.GetText(), nullptr,
                         -1, false);
        ResetLine(line);
        return;
    }
    if (mPrackEnabled == 0 && request->IsRequireValue("100rel") == 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestNewInvite->Bad Extension 100Rel received when RFC3262 is disabled\n");
        GenerateResponse(nullptr, line, request, 420, "Bad Extension", tag.GetText(), nullptr, -1, false);
        ResetLine(line);
        return;
    }

    line->mLocalCSeq = NextRequestNumber();
    line->mCallID.Assign(callId);
    line->mLineState = LINESTATE_INBOUNDNEGOTIATION;
    line->mRemoteCSeq = request->GetCSeqNum();
    if (GenerateResponse(nullptr, line, request, 100, "Trying", nullptr, nullptr, -1, false) != 0) {
        ResetLine(line);
        return;
    }

    const bool hasSdp = request->IncludesSDP() != 0;
    const bool sdpExtracted = hasSdp && request->ExtractSDP(&line->mOfferSdp, kSdpModeOffer) == 1;
    if (hasSdp && !sdpExtracted)
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewInvite->the offer of line <%d> is unreadable\n",
                            lineId);
    if (sdpExtracted) {
        if (line->mOfferSdp.IsIPv6()) {
            RejectIPv6Offer(line, request, tag.GetText());
            return;
        }
        line->mMediaVersion = line->mOfferSdp.m_version;
    }

    const int32_t replacedLineId = NamedLineId(*this, *request, &CSipMessage::GetReplacesInfo);
    // A call that joins one of ours must name a dialog of the line set too;
    // it is offered like any new call.
    const int32_t joinedLineId = NamedLineId(*this, *request, &CSipMessage::GetJoinInfo);
    if (replacedLineId == 0 || joinedLineId == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            replacedLineId == 0 ? "CLineSet::RequestNewInvite-> do dialog match for replaces data\n"
                                                : "CLineSet::RequestNewInvite-> do dialog match for join data\n");
        GenerateResponse(nullptr, line, request, 481, "Call/Transaction Does Not Exist", tag.GetText(), nullptr, -1,
                         false);
        ResetLine(line);
        return;
    }

    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendIncomingCall(*request, *line, sdpExtracted, replacedLineId, payload);
    // The line is complete before the application hears of it.
    line->mDialogType = DIALOGTYPE_INVITE_INBOUND;
    line->SetDialogRequest(CopyOfMessage(*request));
    request->GetFromTag(line->mRemoteTag);
    RaiseEvent(CIncomingCallEvent::kEventName, payload);
}

uint32_t CLineSet::RejectIPv6Offer(SessionCtxt* line, CSipMessage* request, const char* toTag)
{
    LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "ClineSet::RequestNewInvite IPv6 is not supported\n");
    GenerateResponse(nullptr, line, request, 488, "Not Acceptable Here (IPv6 is not supported)", toTag, nullptr, -1,
                     false);
    ResetLine(line);
    return LineSetFailure(kLineManagerError);
}

} // namespace ZHSIP
