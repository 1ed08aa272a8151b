// CLineSet: the reports on a transfer to the party that asked for it: the
// NOTIFYs of the "refer" package carrying the progress as a
// "message/sipfrag" status line.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/Text.h"

#include <cstdio>
#include <cstring>

namespace ZHSIP {

namespace {

// How long a transfer's subscription stays active after a provisional
// report whose response gave no Expires.
constexpr int32_t kTransferProgressSeconds = 3600;

// The subscription state a status code reports: "pending" before any
// response, "active" while provisional, "terminated" once final.
const char* ReferSubscriptionState(int32_t code)
{
    if (code < 100)
        return "pending";
    if (code < 200)
        return "active";
    return "terminated";
}

bool IsTerminated(const char* state)
{
    return state != nullptr && std::strcmp(state, "terminated") == 0;
}

} // namespace

uint32_t CLineSet::ReportToObservingLine(int32_t observingLineId, int32_t code, const char* sipfrag, bool makeTemplate,
                                         SessionCtxt* reporting)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "InformObservingLine().\n");
    SessionCtxt* observing = FindLine(observingLineId);
    if (observing == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::InformObservingLine: Unable to locate session associated with line ID= %d.\n",
                            observingLineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    if (observing->mDialogType != DIALOGTYPE_REFER_INBOUND) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::InformObservingLine: Line (%d) is not of type DIALOGTYPE_REFER_INBOUND.\n",
                            observingLineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    const char* state = ReferSubscriptionState(code);
    const char* reason = IsTerminated(state) ? "noresource" : nullptr;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "InformObservingLine(). Observing line ID= %d, status code= %d.\n",
                       observingLineId, code);
    sLMContent body;
    if (sipfrag != nullptr) {
        body.contentType = "message/sipfrag";
        body.data = sipfrag;
        body.length = static_cast<int32_t>(std::strlen(sipfrag));
    }
    if (!OpenLineConnection(*observing))
        return LineSetFailure(kCannotSendMessage);
    observing->mLineState = LINESTATE_INBOUNDTRANSFER;
    observing->mReferState = kReferAccepted;
    if (makeTemplate) {
        if (observing->mDialogRequest == nullptr) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::InformObservingLine: Observing line's current session request is NULL. "
                                "Unable to inform the far-end party.\n");
            return LineSetFailure(kLineManagerError);
        }
        MakeDialogTemplate(*observing);
    }
    const bool withBody = code != 0 && sipfrag != nullptr;
    NotifyForRefer(observingLineId, state, reason, 0, withBody ? &body : nullptr, withBody ? 1 : 0);
    if (IsTerminated(state)) {
        if (reporting != nullptr)
            reporting->mObservingLineID = -1;
        // A NOTIFY that could not be sent has reset the line.
        if (SessionCtxt* reported = FindLine(observingLineId))
            reported->mLineState = LINESTATE_REFERCOMPLETE;
    }
    return kSuccessCode;
}

void CLineSet::InformObservingLine(int32_t observingLineId, int32_t code, const char* statusLine, int32_t makeTemplate,
                                   int32_t observedLineId)
{
    ReportToObservingLine(observingLineId, code, statusLine, makeTemplate != 0, FindLine(observedLineId));
}

void CLineSet::InformObservingLine(SessionCtxt* reporting, int32_t code, const char* sipfrag, bool makeTemplate)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "InformObservingLine().\n");
    if (reporting == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::InformObservingLine: Session context that is informing status update is "
                            "invalid.\n");
        return;
    }
    if (reporting->mObservingLineID == -1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::InformObservingLine: Session context that is informing status update has "
                            "invalid observing line ID.\n");
        return;
    }
    ReportToObservingLine(reporting->mObservingLineID, code, sipfrag, makeTemplate, reporting);
}

uint32_t CLineSet::NotifyController(int32_t observingLineId, int32_t code, const char* phrase)
{
    char sipfrag[256];
    std::snprintf(sipfrag, sizeof(sipfrag), "SIP/2.0 %d %s\r\n\r\n", code, phrase != nullptr ? phrase : "");
    return ReportToObservingLine(observingLineId, code, sipfrag, false, nullptr);
}

void CLineSet::NotifyForRefer(int32_t lineId, const char* state, const char* reason, int32_t expires,
                              const sLMContent* bodies, int32_t count)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::NotifyForRefer: Line %d\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || !IsStateAllowed(*line, {LINESTATE_INBOUNDTRANSFER},
                                           "NotifyForRefer: Line <%d>. Incorrect state. Current state= %s.\n"))
        return;
    if (line->mReferState != kReferAccepted && line->mReferState != kReferNotifySent)
        return;

    CSipMessage* notify = NewInDialogRequest(*line, "NOTIFY");
    if (notify == nullptr)
        return;
    SetNewBranch(*line, *notify, "_N");
    SetOwnContact(*notify, line->mTransport);
    notify->SetEventInfo("refer");
    if (!AddBodies(*notify, bodies, count, nullptr)) {
        CSipMessage::DeleteSipMessage(notify);
        return;
    }
    int32_t length = expires;
    if (length <= 0 && line->mDialogRequest != nullptr)
        line->mDialogRequest->GetExpires(length);
    int32_t remaining = length + line->mSubscribedAt - SubscriptionClockSeconds();
    if (remaining < 1)
        remaining = 1;
    const bool terminated = IsTerminated(state);
    if (terminated) {
        notify->SetSubscriptionStateHdr("terminated", 0, IsBlank(reason) ? "noresource" : reason);
        notify->SetExpiresInfo(0);
    } else {
        notify->SetSubscriptionStateHdr(state != nullptr && std::strcmp(state, "pending") == 0 ? "pending" : "active",
                                        remaining, nullptr);
        line->mReferState = kReferNotifySent;
    }
    if (SendRequest(line, notify, 0) == -1) {
        CSipMessage::DeleteSipMessage(notify);
        ResetLine(line);
        return;
    }
    if (terminated) {
        line->mLineState = LINESTATE_CONNECTED;
        line->mReferState = kReferNone;
    }
}

bool CLineSet::OfferRetriedWithPlainRtp(SessionCtxt& line)
{
    if (!mPlainRtpRetryAllowed || !mPlainRtpRetryAllowed())
        return false;
    // The first media description with formats decides; one that takes part
    // in capability negotiation offered plain RTP already.
    for (int32_t index = 0; CSdpMedia* media = line.mOfferSdp.GetMedia(index); ++index) {
        if (media->GetFormatCount() > 0)
            return media->m_negotiation == 0;
    }
    return false;
}

void CLineSet::NotifyTransferor(SessionCtxt& line, CSipMessage& response, int32_t code, const char* operation)
{
    if (line.mTransferRole != kTransferRoleNewCall)
        return;
    const bool final = code >= 200;
    const char* what = !final ? "transfer progress" : code == 200 ? "successful transfer " : "unsuccessful transfer ";
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "%s -> For lineID <%d> => Notifying transferor of %s\n", operation,
                       line.mLineID, what);
    const int32_t transferorId = line.mReferringLineID;
    if (FindLine(transferorId) == nullptr) {
        line.mTransferRole = kTransferRoleNone;
        line.mReferringLineID = -1;
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "%s -> For lineID <%d> => Transferor does not exist, no notification sent\n", operation,
                           line.mLineID);
        return;
    }
    CStr statusLine;
    if (!response.GetResponseStatusLine(statusLine)) {
        statusLine.Assign("SIP/2.0 ");
        statusLine.AppendInt(code);
    }
    statusLine.Append("\r\n");
    sLMContent body;
    body.contentType = "message/sipfrag";
    body.data = statusLine.GetText();
    body.length = statusLine.GetLength();
    if (!final) {
        int32_t expires = 0;
        if (response.GetExpires(expires) != 1 || expires <= 0)
            expires = kTransferProgressSeconds;
        NotifyForRefer(transferorId, "active", nullptr, expires, &body, 1);
        return;
    }
    if ((code == 488 || code == 415) && OfferRetriedWithPlainRtp(line)) {
        static const char kTrying[] = "SIP/2.0 100 Trying\r\n\r\n";
        body.data = kTrying;
        body.length = static_cast<int32_t>(sizeof(kTrying) - 1);
        NotifyForRefer(transferorId, "active", nullptr, kTransferProgressSeconds, &body, 1);
    } else {
        NotifyForRefer(transferorId, "terminated", "noresource", 0, &body, 1);
    }
    // In the call-server environment this side ends the transferor's call
    // once the transfer is done (elsewhere the transferor does); a failed
    // unattended transfer leaves no call to go back to.
    const bool hangUp = code == 200 ? mQeltoEnvironment != 0 : line.mTransferMode == kTransferModeUnattended;
    if (hangUp)
        Hangup(transferorId, 0);
    line.mTransferRole = kTransferRoleNone;
    line.mReferringLineID = -1;
}

} // namespace ZHSIP
