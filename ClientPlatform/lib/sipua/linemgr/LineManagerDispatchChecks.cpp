// CLineManager: what the inbound dispatch asks of its line sets and of a
// received request: which line set and line a request belongs to, whether
// its source agrees with its top Via, whether an unsolicited NOTIFY comes
// from a registrar, and the stateless answer to a refused request.
#include "sipua/linemgr/LineManager.h"

#include "sipua/linemgr/LineManagerEventLog.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SIPServer.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>
#include <memory>

namespace ZHSIP {

namespace {

// With a source address, only a line set whose proxy is that address (as
// written) may take a request out of its dialogs.
bool AcceptsSource(const CLineSet& lineSet, const char* sourceAddress)
{
    return sourceAddress == nullptr || (!lineSet.mProxyHost.IsEmpty() && lineSet.mProxyHost.IsEqual(sourceAddress));
}

// The CSeq methods whose answers go to the operator's event log.
bool IsLoggedResponseMethod(const char* method)
{
    return method != nullptr && (std::strcmp(method, "BYE") == 0 || std::strcmp(method, "INVITE") == 0 ||
                                 std::strcmp(method, "NOTIFY") == 0);
}

} // namespace

CLineSet* CLineManager::FindLineSetWhere(const std::function<bool(CLineSet&)>& test)
{
    CLineSet* found = nullptr;
    for (auto* lineSet = static_cast<CLineSet*>(m_lineSets.GetFirst()); lineSet != nullptr;
         lineSet = static_cast<CLineSet*>(m_lineSets.GetNext())) {
        if (test(*lineSet)) {
            found = lineSet;
            break;
        }
    }
    m_lineSets.EndIteration();
    return found;
}

CLineSet* CLineManager::FindLineSetForRequest(const char* requestUri, const char* callId, const char* toTag,
                                              const char* fromTag, int32_t& lineId, const char* sourceAddress)
{
    lineId = -1;
    if (IsBlank(callId))
        return nullptr;
    CLineSet* found = FindLineSetWhere([&](CLineSet& lineSet) {
        lineId = lineSet.FindLineByDialog(callId, toTag, fromTag);
        return lineId != -1;
    });
    if (found != nullptr || IsBlank(requestUri))
        return found;
    found = FindLineSetWhere([&](CLineSet& lineSet) {
        return CompareUris(lineSet.mLineSetName.GetText(), requestUri) && AcceptsSource(lineSet, sourceAddress);
    });
    if (found != nullptr)
        return found;
    return FindLineSetWhere(
        [&](CLineSet& lineSet) { return lineSet.IsOwnAddress(requestUri) && AcceptsSource(lineSet, sourceAddress); });
}

bool CLineManager::VerifyOriginatingAddress(CSipMessage* request)
{
    Utils::CLogger* log = Utils::Log();
    if (request == nullptr)
        return false;
    sSipTransportInfo source{};
    // The transport wrote the address; one that is not a terminated dotted
    // IPv4 text is learnt from the Via instead.
    if (std::memchr(request->GetRemoteAddress(), '\0', kRemoteAddressSize) != nullptr &&
        IsIPv4Address(request->GetRemoteAddress()))
        std::strcpy(source.mRemoteAddress, request->GetRemoteAddress());
    source.mTransport = request->GetTransport();
    source.mConnection = request->GetConnection();

    CStr viaHost;
    int32_t viaPort = 0;
    int32_t viaTransport = 0;
    request->GetViaSentBy(0, viaHost, viaPort, viaTransport);
    source.mRemotePort = viaPort;
    bool verified = !viaHost.IsEmpty();
    if (verified && source.mRemoteAddress[0] == '\0') {
        CStr resolved(viaHost.GetText());
        int32_t port = viaPort;
        verified = m_sipServer && m_sipServer->ResolveDNSName(resolved, port);
        if (verified && resolved.GetLength() >= kRemoteAddressSize) {
            log->LogError(Utils::LOG_CAT_ZHSIP, "VerifyOriginatingAddress: line %d oversize\n",
                          static_cast<int>(resolved.GetLength()));
            verified = false;
        }
        if (verified)
            std::strcpy(source.mRemoteAddress, resolved.GetText());
    }
    request->SetTransportInfo(&source);
    if (!verified)
        return false;
    if (request->GetTransport() != viaTransport) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "%s%s", "CLineManager::VerifyOriginatingAddress -> ",
                      "Transport mismatch against Via header\n");
        return false;
    }
    // The answer goes back to where the request came from (RFC 3261 section
    // 18.2.1).
    if (!viaHost.IsEqual(source.mRemoteAddress))
        request->SetViaParam(0, "received", source.mRemoteAddress);
    return true;
}

bool CLineManager::ValidateUnsolicitedNotify(CSipMessage* request)
{
    if (request == nullptr || IsBlank(request->GetRemoteAddress()) || !m_sipServer)
        return false;
    for (CLineSet* lineSet : m_regLineSets) {
        if (lineSet == nullptr || lineSet->mProxyHost.IsEmpty())
            continue;
        CStr proxy(lineSet->mProxyHost.GetText());
        int32_t port = lineSet->mProxyPort;
        if (!m_sipServer->ResolveDNSName(proxy, port)) {
            Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP,
                                   "CLineManager::ValidateUnsolicitedNotify ERROR: -> Resolve Dns failed\n");
            continue;
        }
        if (proxy.IsEqual(request->GetRemoteAddress()))
            return true;
    }
    return false;
}

void CLineManager::GenerateResponse(CSipMessage* request, int32_t status, const char* reasonPhrase)
{
    SendGeneratedResponse(request, status, reasonPhrase, nullptr);
}

void CLineManager::SendGeneratedResponse(CSipMessage* request, int32_t status, const char* reasonPhrase,
                                         const CLineSet* proxyContact)
{
    Utils::CLogger* log = Utils::Log();
    CSipMessage* response = CSipMessage::NewSipMessage();
    if (response == nullptr || request == nullptr || response->CreateResponse(status, reasonPhrase, request) != 1) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "%s%s", "CLineManager::GenerateResponse ->",
                      " ERROR - Cannot create response!\n");
        CSipMessage::DeleteSipMessage(response);
        return;
    }
    if (proxyContact != nullptr)
        response->SetContactInfo(0, proxyContact->mProxyHost.GetText(), proxyContact->mProxyPort,
                                 proxyContact->mTransport, nullptr, 0);

    auto context = std::make_unique<UATransport>();
    context->kind = kSendContextResponse;
    context->method.Assign(request->GetCSeqMethodName());
    context->connection = request->GetConnection();
    const int32_t sent = m_sipServer
                             ? m_sipServer->SendMessage(response, std::move(context), request->GetRemoteAddress(),
                                                        request->GetRemotePort(), request->GetTransport(), 1)
                             : -1;
    if (sent != 0)
        log->LogError(Utils::LOG_CAT_ZHSIP, "CLineManager::GenerateResponse -> ERROR - Cannot send response %d!\n",
                      static_cast<int>(status));
    else if (IsLoggedResponseMethod(response->GetCSeqMethodName()))
        LogResponseSent(status, request->GetRemoteAddress());
    CSipMessage::DeleteSipMessage(response);
}

} // namespace ZHSIP
