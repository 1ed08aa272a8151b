// CLineSet: the ACK and PRACK a line sends for responses to its INVITE,
// built from the INVITE in its dialog and its transaction context.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

// The Via branch of a request built from the INVITE: a new one with the
// suffix, or the INVITE's own.
void SetBranch(CLineSet& lineSet, const SessionCtxt& line, CSipMessage& request, CSipMessage& invite, bool newBranch,
               const char* suffix)
{
    CStr branch;
    if (newBranch)
        lineSet.GenerateBranch(branch, line.mLineID, suffix);
    else
        invite.GetViaParam(0, "branch", branch);
    request.SetViaParam(0, "branch", branch.GetText());
    request.SetTransaction(invite.GetTransaction());
}

} // namespace

int32_t CLineSet::GenerateACK(SessionCtxt* line, CSipMessage* invite, bool newBranch, const char* toTag)
{
    if (line == nullptr || invite == nullptr)
        return -1;
    CSipMessage* ack = CSipMessage::NewSipMessage();
    if (ack == nullptr || ack->CreateRequest(invite, "ACK", mLocalAddress.GetText(), mLocalPort, line->mTransport,
                                             line->mLocalCSeq, nullptr) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "GenerateACK: cannot build the ACK.\n");
        CSipMessage::DeleteSipMessage(ack);
        return -1;
    }
    CStr inviteToTag;
    invite->GetToTag(inviteToTag);
    if (inviteToTag.IsEmpty() && !IsBlank(toTag))
        ack->SetToTag(toTag);
    SetBranch(*this, *line, *ack, *invite, newBranch, "_A");

    if (line->mLineState == LINESTATE_CONNECTED && line->mPendingRequest != nullptr &&
        line->mPendingRequest->IncludesSDP() == 0) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "GenerateACK: try to add SDP.\n");
        ack->SetBodyContentType("application/sdp", nullptr);
        ack->AddSdpMessage(&line->mAnswerSdp, kSdpModeAnswer);
    }
    const int32_t result = SendRequest(line, ack, 1);
    CSipMessage::DeleteSipMessage(ack);
    return result;
}

uint32_t CLineSet::GeneratePrack(SessionCtxt* line, CSipMessage* invite, int32_t rseq, bool newBranch, int32_t kind)
{
    if (line == nullptr || invite == nullptr)
        return LineSetFailure(kLineManagerError);
    CSipMessage* prack = CSipMessage::NewSipMessage();
    if (prack == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::GeneratePrack: Can NOT allocate memory for new CSipMessage!\n");
        return LineSetFailure(kCannotCreateRequest);
    }
    const bool ownCSeq = kind == 1 || kind == 2;
    int32_t cseq = 0;
    if (ownCSeq) {
        if (line->mPrackCSeq == -1 || line->mPrackCSeq < line->mLocalCSeq)
            line->mPrackCSeq = line->mLocalCSeq;
        cseq = ++line->mPrackCSeq;
        mCSeqCounter = cseq;
    } else {
        cseq = line->mRemoteCSeq + 1;
        line->mPrackCSeq = cseq;
    }
    if (prack->CreateRequest(invite, "PRACK", mLocalAddress.GetText(), mLocalPort, line->mTransport, cseq, nullptr) ==
        0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::GeneratePrack: cannot build the PRACK.\n");
        CSipMessage::DeleteSipMessage(prack);
        return LineSetFailure(kCannotCreateRequest);
    }
    SetBranch(*this, *line, *prack, *invite, newBranch, "_P");
    prack->SetRAckHdr(ownCSeq ? line->mLocalCSeq : line->mRemoteCSeq, rseq, invite->GetMethodName());

    if (kind == 1 && SendRequest(line, prack, 1) != 0) {
        CSipMessage::DeleteSipMessage(prack);
        return LineSetFailure(kNoSignalingConnection);
    }
    // A stored message is kept as a fresh copy when another slot holds it.
    line->SetLastPrack(prack);
    if (line->mLastPrack != prack && line->mLastRequest != prack)
        CSipMessage::DeleteSipMessage(prack);
    return kSuccessCode;
}

} // namespace ZHSIP
