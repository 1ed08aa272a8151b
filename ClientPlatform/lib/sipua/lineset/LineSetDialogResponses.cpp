// CLineSet: the responses to the BYE, CANCEL, INFO, NOTIFY, OPTIONS and
// REFER a line sent. Each handler checks that the response answers the
// line's last request, moves the line on and tells the application through
// a named event; a relay line passes the response back to the other leg.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

// Transfer progress of a line: none, and the transfer's outcome reported.

bool IsRelayLine(const SessionCtxt& line)
{
    return line.mLineState == LINESTATE_RELAYINVITE || line.mLineState == LINESTATE_RELAYIM;
}

// The response answers the line's last request; logged when it does not.
bool IsLastRequestAnswered(CSipMessage& response, const SessionCtxt& line, const char* mismatchLog)
{
    if (response.GetCSeqNum() == line.mLocalCSeq)
        return true;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, mismatchLog);
    return false;
}

void LogNoLine(const char* handler, int32_t lineId)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::%s: WARNING - no session context found for lineID <%d>\n",
                       handler, lineId);
}

} // namespace

void CLineSet::ByeResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ByeResponse  responseCode = %d reason = |%s|\n", code,
                       reason != nullptr ? reason : "");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LogNoLine("ByeResponse", lineId);
        return;
    }
    if (IsRelayLine(*line)) {
        ResponseRelay(response, line);
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ByeResponse -> Session %d ended\n", lineId);
        // A failed relay has reset the line already.
        ResetLine(FindLine(lineId));
        return;
    }
    if (!IsLastRequestAnswered(*response, *line, "CLineSet::ByeResponse: Seq number error\n"))
        return;

    if (line->mLineState == LINESTATE_BYEPENDING && code >= 200) {
        CStr payload;
        AppendLineIdentity(payload, lineId);
        AppendFullToAndFrom(response, payload);
        RaiseEvent(CLocalDisconnectEvent::kEventName, payload);
        if (line->mReferState != kReferNone && line->mReferState != kReferCompleted) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::ByeResponse -> LineID %d terminated but still waiting for xfer to "
                               "complete...\n",
                               lineId);
            // The transfer's last NOTIFY or REFER response ends the line.
            line->mLineState = LINESTATE_TERMINATED;
        } else {
            ResetLine(line);
        }
    }
    if (code == 200)
        LineLog()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs Call terminated to  %hs", ".TEL", "CALL-602",
                            mLocalAddress.GetText());
}

void CLineSet::CancelResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::CancelResponse: responseCode = %d reason = |%s|\n", code,
                       reason != nullptr ? reason : "");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LogNoLine("CancelResponse", lineId);
        return;
    }
    // The INVITE's own final response ends the call.
    if (line->mLineState == LINESTATE_RELAYINVITE)
        ResponseRelay(response, line);
}

void CLineSet::InfoResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InfoResponse: Received %d\n", code);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LogNoLine("InfoResponse", lineId);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYINVITE) {
        ResponseRelay(response, line);
        return;
    }
    if (line->mLineState != LINESTATE_OUTBOUNDINFO && line->mLineState != LINESTATE_TERMINATED)
        return;
    if (!IsLastRequestAnswered(*response, *line, "CLineSet::InfoResponse: Seq number error\n") || code < 200)
        return;

    if (line->mLineState == LINESTATE_TERMINATED) {
        // The application hung up while the INFO was open.
        line->mLineState = LINESTATE_CONNECTED;
        Hangup(lineId, 0);
        return;
    }
    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendFullToAndFrom(response, payload);
    CInfoResponseEvent::WriteResponseCode(payload, code);
    if (!IsBlank(reason))
        CInfoResponseEvent::WriteReason(payload, reason);
    CInfoResponseEvent::WriteCSeqNum(payload, response->GetCSeqNum());
    CStr contentType;
    if (response->GetBodyContentType(contentType) && !contentType.IsEmpty())
        CInfoResponseEvent::WriteContentType(payload, contentType.GetText());
    CStr attachments;
    if (AppendAttachments(response, line, attachments) != 0 && !attachments.IsEmpty())
        CInfoResponseEvent::WriteAttachments(payload, attachments.GetText());
    line->mLineState = LINESTATE_CONNECTED;
    RaiseEvent(CInfoResponseEvent::kEventName, payload);
}

void CLineSet::NotifyResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::NotifyResponse: Line <%d>, received responseCode of <%d>\n",
                       lineId, code);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::NotifyResponse  sipMessage = %p reason = |%s|\n",
                       static_cast<void*>(response), reason != nullptr ? reason : "");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LogNoLine("NotifyResponse", lineId);
        return;
    }
    if (response->GetCSeqNum() != line->mLocalCSeq) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::NotifyResponse: Seq number error\n");
        return;
    }
    if (line->mLineState == LINESTATE_TERMINATED || line->mLineState == LINESTATE_REFERCOMPLETE) {
        ResetLine(line);
        return;
    }
    line->SetPendingRequest(nullptr);
    if (code >= 300) {
        CStr payload;
        AppendLineIdentity(payload, lineId);
        RaiseEvent(CSubscriberTerminatedEvent::kEventName, payload);
        ResetLine(line);
    }
}

void CLineSet::OptionsResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet(%d,%s)::OptionsResponse: Received [%d] on lineID <%d>\n", mIndex,
                       mLineSetName.GetText(), code, lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LineLog()->LogWarning(Utils::LOG_CAT_ZHSIP,
                              "CLineSet::OptionsResponse: WARNING - no session context found for lineID <%d>\n",
                              lineId);
        return;
    }
    if (line->mLineState != LINESTATE_OPTIONS_IN_PROGRESS) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet(%d,%s)::OptionsResponse: Unexpected error: received response but line state is "
                            "%d",
                            mIndex, mLineSetName.GetText(), line->mLineState);
        return;
    }
    // Every response is reported, provisional ones too; the line is left
    // to the application.
    CStr payload;
    COptionsResponseEvent::WriteResponseCode(payload, code);
    COptionsResponseEvent::WriteReason(payload, reason);
    RaiseEvent(COptionsResponseEvent::kEventName, payload);
}

void CLineSet::ReferResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ReferResponse: responseCode = %d reason = |%s|\n", code,
                       reason != nullptr ? reason : "");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LogNoLine("ReferResponse", lineId);
        return;
    }
    const int32_t state = line->mLineState;
    if (state == LINESTATE_RELAYINVITE) {
        ResponseRelay(response, line);
        return;
    }
    if (state != LINESTATE_TERMINATED && state != LINESTATE_OUTBOUNDTRANSFER && state != LINESTATE_OUTBOUNDREFER &&
        state != LINESTATE_OUTBOUNDREFERACCEPTED) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::ReferResponse: lineID <%d> - line has transitioned to an unexpected state\n",
                           lineId);
        line->mReferState = kReferNone;
        return;
    }
    if (!IsLastRequestAnswered(*response, *line, "CLineSet::ReferResponse: Seq number error\n") || code < 200)
        return;

    CStr payload;
    AppendLineIdentity(payload, lineId);
    CReferResponseEvent::WriteResponseCode(payload, code);
    const bool accepted = code < 300;
    if (accepted) {
        if (code != 200 && code != 202)
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::ReferResponse: ERROR: Received an unexpected success "
                                                      "response\n");
    } else {
        if (code < 400)
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::ReferResponse: ERROR: Logic not available to handle redirect for refer\n");
        else
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::ReferResponse: REFER was rejected by remote party. SIP Error Code= %d\n",
                               code);
        line->mReferState = kReferNone;
    }
    // An out-of-dialog REFER waits for its NOTIFYs once accepted and ends
    // when refused; a line whose call has ended already ends with the
    // answer; an in-dialog REFER leaves the call connected.
    bool ends = state == LINESTATE_TERMINATED;
    if (state == LINESTATE_OUTBOUNDREFER) {
        if (accepted)
            line->mLineState = LINESTATE_OUTBOUNDREFERACCEPTED;
        else
            ends = true;
    } else if (!ends) {
        line->mLineState = LINESTATE_CONNECTED;
    }
    RaiseEvent(CReferResponseEvent::kEventName, payload);
    if (ends)
        ResetLine(line);
}

} // namespace ZHSIP
