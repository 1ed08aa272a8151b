// CLineManager: the inbound response dispatch. A response goes to the line
// set that sent its request, after the manager has dealt with
// authentication challenges and server failures and told an observing line
// of the progress; one that no line set claims is forwarded to the hop below
// ours when that hop is a configured proxy, else dropped.
#include "sipua/linemgr/LineManager.h"

#include "sipua/linemgr/LineManagerEventLog.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineStates.h"
#include "sipua/lineset/SIPServer.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {

namespace {

using com::qelto::sip::MethodNames;

// Server failures that make the signaling manager doubt its server: 504
// always, the others unless the server said when to retry.
bool IsSuspiciousFailure(CSipMessage& response, int32_t status)
{
    if (status == 504)
        return true;
    if (status != 408 && status != 480 && status != 500 && status != 502 && status != 503)
        return false;
    int32_t seconds = 0;
    return response.GetRetryAfterFromHeader(seconds) == 0;
}

// Whether the observing line of a line in that state hears of a response
// with this status to the line's INVITE.
bool ObservesInviteProgress(int32_t state, int32_t status)
{
    switch (state) {
    case LINESTATE_OUTBOUNDNEGOTIATION:
    case LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD:
    case LINESTATE_WAITINGFORPRACKRESPONSE:
        return status > 100;
    case LINESTATE_CANCELPENDING:
        return status > 199;
    default:
        return false;
    }
}

bool ObservesReferProgress(int32_t state, int32_t status)
{
    return (state == LINESTATE_TERMINATED || state == LINESTATE_OUTBOUNDTRANSFER ||
            state == LINESTATE_OUTBOUNDREFERACCEPTED) &&
           status >= 200;
}

} // namespace

void CLineManager::DispatchIncomingResponse(CSipMessage* response)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingResponse - begin\n");
    if (response == nullptr || response->GetSipMessage() == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingResponse - no message\n");
        return;
    }
    CStr callId;
    CStr fromTag;
    CStr toTag;
    CStr reason;
    int32_t status = 0;
    response->GetCallId(callId);
    response->GetFromTag(fromTag);
    response->GetToTag(toTag);
    response->GetStatusCode(status);
    response->GetReasonPhrase(reason);
    const std::string method = response->GetCSeqMethodName();
    // The To URI in the form a line keeps its far end's Contact.
    CSipAddress to;
    CStr toUri;
    if (response->GetURLFromHeader(URL_TO, 0, to) == 1)
        to.Format(toUri, 2);
    // A feature call's URI may carry the agent password.
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "SHARED CONTROL FIX : Shared Control New: To:- [%s]\n",
                 Utils::LoggableUri(Utils::CStringA(toUri.GetText())).GetString());
    if (method == "INVITE" || method == "BYE" || method == "REGISTER")
        LogResponseReceived(status, response->GetRemoteAddress());

    int32_t lineId = -1;
    CLineSet* lineSet = IsBlank(callId.GetText()) ? nullptr : FindLineSetWhere([&](CLineSet& candidate) {
        lineId = candidate.IdentifyResponseTarget(callId.GetText(), fromTag.GetText(), toTag.GetText(), method.c_str(),
                                                  status, toUri.GetText());
        return lineId != -1;
    });
    if (lineSet == nullptr) {
        log->LogInfo(Utils::LOG_CAT_ZHSIP,
                     "CLineManager::DispatchIncomingResponse:  Lineset is NULL - trying to call RouteOrphanResponse "
                     "for %s\n",
                     callId.GetText());
        RouteOrphanResponse(response);
        return;
    }

    if ((status == 401 || status == 407) && !lineSet->mLoginName.IsEqual("anonymous")) {
        if (lineSet->ProcessChallenge(response, lineId, status))
            return;
        log->LogError(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingResponse:  Authentication failed for %s\n",
                      callId.GetText());
    }
    if (IsSuspiciousFailure(*response, status))
        lineSet->ReportSuspiciousEvent(0);

    const char* reasonText = reason.GetText();
    switch (CSipMessage::GetQZSMethod(method.c_str())) {
    case MethodNames::INVITE:
        ReportToObservingLine(response, *lineSet, lineId, status);
        return lineSet->InviteResponse(response, lineId, status, reasonText);
    case MethodNames::MESSAGE:
        return lineSet->MessageResponse(response, lineId, status, reasonText);
    case MethodNames::REGISTER:
        return lineSet->RegisterResponse(response, lineId, status, reasonText);
    case MethodNames::BYE:
        return lineSet->ByeResponse(response, lineId, status, reasonText);
    case MethodNames::CANCEL:
        return lineSet->CancelResponse(response, lineId, status, reasonText);
    case MethodNames::INFO:
        return lineSet->InfoResponse(response, lineId, status, reasonText);
    case MethodNames::REFER:
        ReportToObservingLine(response, *lineSet, lineId, status);
        return lineSet->ReferResponse(response, lineId, status, reasonText);
    case MethodNames::OPTIONS:
        return lineSet->OptionsResponse(response, lineId, status, reasonText);
    case MethodNames::PRACK:
        ReportToObservingLine(response, *lineSet, lineId, status);
        return lineSet->PrackResponse(response, lineId, status, reasonText);
    case MethodNames::SUBSCRIBE:
        return lineSet->SubscribeResponse(response, lineId, status, reasonText);
    case MethodNames::PUBLISH:
        return lineSet->PublishResponse(response, lineId, status, reasonText);
    case MethodNames::NOTIFY:
        return lineSet->NotifyResponse(response, lineId, status, reasonText);
    default:
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingResponse: response to %s dropped\n",
                     method.c_str());
        return;
    }
}

void CLineManager::ReportToObservingLine(CSipMessage* response, CLineSet& lineSet, int32_t lineId, int32_t status)
{
    Utils::CLogger* log = Utils::Log();
    SessionCtxt* line = lineSet.FindLine(lineId);
    if (line == nullptr || line->mObservingLineID == -1)
        return;
    bool tell = false;
    switch (CSipMessage::GetQZSMethod(response->GetCSeqMethodName())) {
    case MethodNames::INVITE:
        tell = response->GetCSeqNum() == line->mLocalCSeq && ObservesInviteProgress(line->mLineState, status);
        break;
    case MethodNames::REFER:
        tell = response->GetCSeqNum() == line->mLocalCSeq && ObservesReferProgress(line->mLineState, status);
        break;
    case MethodNames::PRACK:
        tell = status > 100 && lineSet.CheckPrackResponse(response, lineId);
        break;
    default:
        break;
    }
    if (!tell)
        return;
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager:: mObservingLineID is not -1 \n");
    SessionCtxt* observing = FindLineInAnyLineSet(line->mObservingLineID);
    if (observing == nullptr || observing->mOwner == nullptr) {
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager:: observing line <%d> of line <%d> has no line set\n",
                     static_cast<int>(line->mObservingLineID), static_cast<int>(lineId));
        return;
    }
    CStr statusLine;
    response->GetResponseStatusLine(statusLine);
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager:: informing observing line <%d> of line <%d>: %s\n",
                 static_cast<int>(line->mObservingLineID), static_cast<int>(lineId), statusLine.GetText());
    observing->mOwner->InformObservingLine(line->mObservingLineID, status, statusLine.GetText(), 0, lineId);
}

bool CLineManager::IsConfiguredProxy(const char* host, int32_t port)
{
    // The proxies are copied first: names are resolved without holding the
    // list, which the transport's threads also take.
    std::vector<std::string> proxies;
    FindLineSetWhere([&](CLineSet& lineSet) {
        if (!lineSet.mProxyHost.IsEmpty() && lineSet.mProxyPort == port)
            proxies.emplace_back(lineSet.mProxyHost.GetText());
        return false;
    });
    if (proxies.empty() || !m_sipServer)
        return false;
    CStr hop(host);
    int32_t hopPort = port;
    if (!m_sipServer->ResolveDNSName(hop, hopPort))
        return false;
    for (const std::string& name : proxies) {
        CStr proxy(name.c_str());
        int32_t proxyPort = port;
        if (m_sipServer->ResolveDNSName(proxy, proxyPort) && proxy.IsEqual(hop.GetText()))
            return true;
    }
    return false;
}

int32_t CLineManager::RouteOrphanResponse(CSipMessage* response)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::RouteOrphanResponse\n");
    CStr host;
    int32_t port = 0;
    int32_t transport = 0;
    if (response != nullptr)
        response->GetViaSentBy(1, host, port, transport);
    if (host.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_ZHSIP, " Can't route - no appropriate via header!\n");
        return 0;
    }
    // Only a proxy or registrar this agent is configured with gets a
    // response relayed: anyone else could use the agent as a reflector.
    if (!IsConfiguredProxy(host.GetText(), port)) {
        log->LogError(Utils::LOG_CAT_ZHSIP,
                      "CLineManager::RouteOrphanResponse -> %s:%d is not a configured proxy - response dropped\n",
                      host.GetText(), static_cast<int>(port));
        return 0;
    }
    response->RemoveViaHeader(0);
    void* connection = m_sipServer->OpenConnection(host.GetText(), port, transport, -1);
    if (connection == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CLineManager::RouteOrphanResponse -> Can't connect to %s", host.GetText());
        return 0;
    }
    auto context = std::make_unique<UATransport>();
    context->kind = kSendContextResponse;
    context->method.Assign(response->GetCSeqMethodName());
    context->connection = connection;
    const int32_t sent = m_sipServer->SendMessage(response, std::move(context), host.GetText(), port, transport, 0);
    m_sipServer->CloseConnection(connection);
    return sent == 0 ? 1 : 0;
}

} // namespace ZHSIP
