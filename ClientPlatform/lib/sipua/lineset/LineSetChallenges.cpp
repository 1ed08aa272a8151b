// CLineSet: answering a server's digest challenge (401 or 407) to the last
// request of a line. The request goes out again on the same line with
// credentials, a new CSeq number and a new branch. A request is answered
// once per kind of challenge unless the server marks its nonce stale; a
// challenge to an earlier request is dropped.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"

#include <cstring>

namespace ZHSIP {

namespace {

bool ChallengedMethodIs(const CStr& method, const char* name)
{
    return std::strcmp(method.GetText(), name) == 0;
}

// Forgets the stored challenge: the next one starts a new record.
void DropCredentials(AuthInfo*& credentials)
{
    delete credentials;
    credentials = nullptr;
}

} // namespace

bool CLineSet::ProcessChallenge(CSipMessage* response, int32_t lineId, int32_t code)
{
    Utils::CLogger* log = LineLog();
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP,
                      "UA: CLineSet::ProcessChallenge: ERROR - no session context found for lineID <%d>\n", lineId);
        return false;
    }
    CSipMessage* request = line->mLastRequest;
    if (request == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP,
                      "UA: CLineSet::ProcessChallenge: ERROR - no prior request found for lineID <%d>\n", lineId);
        return false;
    }
    if (mLoginName.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_ZHSIP,
                      "UA: CLineSet::ProcessChallenge: ERROR - no login ID found for lineID <%d>\n", lineId);
        return false;
    }

    // Our CSeq numbers start at 1: anything below is a missing header.
    const int32_t requestCSeq = request->GetCSeqNum();
    if (requestCSeq < 1) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "UA: CLineSet::ProcessChallenge: ERROR  Invalid original CSeqNum <%d>\n",
                      -1);
        return false;
    }
    const int32_t responseCSeq = response != nullptr ? response->GetCSeqNum() : -1;
    if (responseCSeq < 1) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "UA: CLineSet::ProcessChallenge: ERROR - Invalid response CSeqNum <%d>\n",
                      -1);
        return false;
    }
    const CStr method(request->GetMethodName());
    const CStr responseMethod(response->GetCSeqMethodName());
    if (requestCSeq != responseCSeq || !method.IsEqual(responseMethod.GetText())) {
        // The challenge answers an earlier request, already replaced.
        log->LogInfo(Utils::LOG_CAT_ZHSIP,
                     "UA: CLineSet::ProcessChallenge: sequence number or Method mis-match of CSeq Header <%d> vs <%d> "
                     "or %s vs %s\n",
                     requestCSeq, responseCSeq, method.GetText(), responseMethod.GetText());
        return true;
    }

    const bool isInvite = ChallengedMethodIs(method, "INVITE");
    if (isInvite) {
        StopTimer(line);
        // A call being cancelled is ended by the INVITE's response handler.
        if (line->mLineState == LINESTATE_CANCELPENDING)
            return false;
        CStr toTag;
        response->GetToTag(toTag);
        GenerateACK(line, request, false, toTag.GetText());
    }

    if (mCredentials == nullptr)
        mCredentials = new AuthInfo;
    const int32_t isWww = code == 401 ? 1 : 0;
    if (response->GetAuthInfoFromChallenge(mCredentials, isWww) == 0) {
        log->LogError(Utils::LOG_CAT_ZHSIP,
                      "UA: CLineSet::ProcessChallenge: ERROR - No Auth Header in the Challenge\n");
        return false;
    }
    const bool alreadyAnswered = isWww != 0 ? request->GetAuthAdded() : request->GetProxyAuthAdded();
    if (alreadyAnswered && mCredentials->stale.IsEmpty()) {
        DropCredentials(mCredentials);
        log->LogError(Utils::LOG_CAT_ZHSIP, "UA: CLineSet::ProcessChallenge: for lineID <%d> - authorization failed\n",
                      lineId);
        return false;
    }
    request->RemoveAuthorizationInfo();
    request->SetAuthenticateInfo(mCredentials, line->mRemoteContact.GetText(), mLoginName.GetText(),
                                 mPassword.GetText(), method.GetText(), mPasswordHash.GetText());

    const bool isPrack = ChallengedMethodIs(method, "PRACK");
    if (isPrack) {
        mCSeqCounter = ++line->mPrackCSeq;
        request->SetCSeqNum(line->mPrackCSeq);
    } else {
        ++mCSeqCounter;
        request->SetCSeqNum(++line->mLocalCSeq);
    }
    CStr branch;
    GenerateBranch(branch, mCSeqCounter, BranchSuffix(method.GetText()));
    request->SetViaParam(0, "branch", branch.GetText());
    // A new branch is a new transaction: the transport opens one for it.
    request->SetTransaction(nullptr);

    if (SendRequest(line, request, 1) != 0) {
        log->LogError(Utils::LOG_CAT_ZHSIP,
                      "UA: CLineSet::ProcessChallenge: ERROR - send request for authorization failed <%d>\n", lineId);
        line->SetLastRequest(nullptr);
        DropCredentials(mCredentials);
        return false;
    }
    if (isPrack) {
        // The INVITE keeps its own branch and transaction, which a CANCEL
        // of the call still needs.
        line->SetLastPrack(request);
    } else if (line->mDialogRequest != nullptr) {
        line->mDialogRequest->SetTransaction(request->GetTransaction());
    }

    if (isInvite) {
        line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    } else if (ChallengedMethodIs(method, "INFO")) {
        // The application matches the INFO's final response by its new number.
        CStr payload;
        AppendLineIdentity(payload, lineId);
        CInfoSeqNumberChangeEvent::WriteOldCSeqNum(payload, requestCSeq);
        CInfoSeqNumberChangeEvent::WriteNewCSeqNum(payload, line->mLocalCSeq);
        RaiseEvent(CInfoSeqNumberChangeEvent::kEventName, payload);
    }
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ProcessChallenge: for lineID <%d> - sending authorization data\n",
                 lineId);
    return true;
}

} // namespace ZHSIP
