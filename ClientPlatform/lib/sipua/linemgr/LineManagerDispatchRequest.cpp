// CLineManager: the inbound request dispatch. A request the stack parsed is
// checked against the fixed list of rules and answered statelessly when it
// breaks one; otherwise it goes to the line set that owns its dialog or its
// identity, by method. A request nobody owns is redirected to the default
// line set's proxy, or dropped.
#include "sipua/linemgr/LineManager.h"

#include "sipua/linemgr/CallerThread.h"
#include "sipua/linemgr/LineManagerEventLog.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineStates.h"
#include "sipua/lineset/SIPServer.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"
#include "sipua/transport/UASettings.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

using com::qelto::sip::MethodNames;

// SipMode: 0 "Always use a proxy", 1 "Allow peer-to-peer signaling".
constexpr int32_t kSipModeProxyOnly = 0;
// The longest request-URI taken, after its scheme.
constexpr size_t kMaxRequestUriLength = 1024;

const char* const kCallLegMissing = "Call Leg/Transaction does not exist";

// The event packages a NOTIFY may carry.
const char* const kNotifyPackages[] = {
    "presence",
    "presence.list",
    "presence.winfo",
    "message-summary",
    "qelto-kfw-profile",
    "refer",
    "qelto-zq-feature-status",
    "conference",
    "dialog",
    "reg",
    "qelto-zq-cc-info",
};

bool IsKnownNotifyPackage(const char* package)
{
    for (const char* known : kNotifyPackages) {
        if (std::strcmp(known, package) == 0)
            return true;
    }
    return false;
}

// A datagram may leave Content-Length out (the body is the rest of the
// datagram); a stream may not, and a value present must be valid.
bool HasValidContentLength(CSipMessage& request)
{
    if (!request.HasContentLengthHeader() && request.GetTransport() == kTransportUdp)
        return true;
    return request.CheckContentLengthHeader() == 1;
}

bool HasValidTopVia(CSipMessage& request)
{
    CStr branch;
    request.GetViaParam(0, "branch", branch);
    return !IsBlank(branch.GetText()) && request.ViaHeaderProtocolCheck() == 1 && request.CheckSentByHeaderField() == 1;
}

// The request-URI after its scheme is at most kMaxRequestUriLength long.
bool HasAcceptableUriLength(const std::string& uri)
{
    size_t start = uri.find("sip:");
    if (start != std::string::npos) {
        start += 4;
    } else {
        start = uri.find("sips:");
        start = start == std::string::npos ? 0 : start + 5;
    }
    return uri.size() - start <= kMaxRequestUriLength;
}

// True when the request came from one of the configured SIP controllers or
// from the line set's proxy, each resolved: only those servers may control
// this station, and a control request from elsewhere must not even move a
// line.
bool IsTrustedServerSource(CSipMessage& request, CLineSet& lineSet, IUASettings& settings,
                           const std::shared_ptr<ISIPServer>& server)
{
    if (lineSet.IsFromOwnProxy(&request))
        return true;
    const char* source = request.GetRemoteAddress();
    if (!server || IsBlank(source))
        return false;
    const std::string controllers = ReadTextSetting(settings, Config::Param::SipControllerList, "");
    size_t start = 0;
    while (start < controllers.size()) {
        size_t end = controllers.find(',', start);
        if (end == std::string::npos)
            end = controllers.size();
        std::string entry = controllers.substr(start, end - start);
        start = end + 1;
        // "address[:port][;transport=name]": the address alone is compared.
        entry = entry.substr(0, entry.find_first_of(":;"));
        const size_t first = entry.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        CStr host(entry.substr(first, entry.find_last_not_of(' ') - first + 1).c_str());
        int32_t port = 5060;
        if (server->ResolveDNSName(host, port) && host.IsEqual(source))
            return true;
    }
    return false;
}

// True when the INVITE's To names the shared-control session of the user.
bool IsSharedControlInvite(CSipMessage& invite)
{
    CSipAddress to;
    CStr text;
    if (invite.GetURLFromHeader(URL_TO, 0, to) != 1)
        return false;
    to.Format(text, 2);
    return std::strstr(text.GetText(), "qelto-shared-control") != nullptr;
}

} // namespace

void CLineManager::DispatchIncomingRequest(CSipMessage* request)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingRequest - begin on thread <%d>\n",
                 static_cast<int>(CallerThreadId()));
    if (request == nullptr || request->GetSipMessage() == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingRequest - no message\n");
        return;
    }
    const std::string method = request->GetMethodName();
    // An ACK is never answered: a refused one is dropped.
    const auto refuse = [&](int32_t status, const char* reason) {
        if (method == "ACK") {
            log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingRequest - ACK dropped: %s\n", reason);
            return;
        }
        GenerateResponse(request, status, reason);
    };

    if (!VerifyOriginatingAddress(request))
        return refuse(400, "Bad Request (Via Address Mismatch)");
    if (!HasValidContentLength(*request))
        return refuse(400, "Bad Request (Invalid Content Length)");
    if (!HasValidTopVia(*request))
        return refuse(400, "Bad Request (Invalid Via Header)");
    if (request->CheckUriSchemaInHeader(URL_FROM) == 0 || request->CheckUriSchemaInHeader(URL_TO) == 0)
        return refuse(416, "Unsupported URI Scheme");
    CStr callId;
    request->GetCallId(callId);
    if (IsBlank(callId.GetText())) {
        log->LogError(Utils::LOG_CAT_ZHSIP,
                      "CLineManager::DispatchIncomingRequest - message is missing the call ID - handle\n");
        return;
    }
    CStr requestUri;
    request->GetRequestUriText(requestUri);
    if (!HasAcceptableUriLength(requestUri.GetText()))
        return refuse(400, "Bad Request (Request URI Length Exceeded)");
    if (!request->CheckSipVersion())
        return refuse(400, "Bad Request (Invalid SIP protocol version)");
    // Checked before any answer: whatever the method, a request whose CSeq
    // names another one is malformed.
    if (method != request->GetCSeqMethodName())
        return refuse(400, "Bad Request (CSeq Method Mismatch)");
    if (request->GetSipMessage()->isBodyTooDeep())
        return refuse(400, "Bad Request (Body Nested Too Deep)");

    CStr toTag;
    CStr fromTag;
    request->GetToTag(toTag);
    request->GetFromTag(fromTag);
    const bool proxyOnly = ReadIntSetting(*m_settings, Config::Param::SipMode, kSipModeProxyOnly) == kSipModeProxyOnly;
    int32_t lineId = -1;
    CLineSet* lineSet =
        FindLineSetForRequest(requestUri.GetText(), callId.GetText(), toTag.GetText(), fromTag.GetText(), lineId,
                              proxyOnly ? request->GetRemoteAddress() : nullptr);

    if (method == "OPTIONS")
        return GenerateResponse(request, 200, "OK");
    if (lineSet == nullptr) {
        if (method == "ACK") {
            log->LogInfo(Utils::LOG_CAT_ZHSIP,
                         "CLineManager::DispatchIncomingRequest - ACK without line set dropped\n");
            return;
        }
        return RedirectUnclaimedRequest(request);
    }
    if (method != "ACK" && method != "CANCEL" && method != "BYE" && request->CheckMaxForwardValue() == 0)
        return refuse(483, "Too many hops");
    DispatchToLineSet(request, *lineSet, lineId);
}

void CLineManager::RedirectUnclaimedRequest(CSipMessage* request)
{
    CLineSet* fallback = m_defaultLineSet;
    if (fallback == nullptr || fallback->mProxyHost.IsEmpty()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                              "CLineManager::DispatchIncomingRequest - no line set for the request, dropped\n");
        return;
    }
    SendGeneratedResponse(request, 305, "Use Proxy", fallback);
    fallback->ReportSuspiciousEvent(0);
}

void CLineManager::DispatchToLineSet(CSipMessage* request, CLineSet& lineSet, int32_t lineId)
{
    CStr callId;
    CStr toTag;
    request->GetCallId(callId);
    request->GetToTag(toTag);
    const bool inDialog = lineId != -1;
    const bool newDialog = !inDialog && toTag.IsEmpty();
    const char* source = request->GetRemoteAddress();
    switch (CSipMessage::GetQZSMethod(request->GetMethodName())) {
    case MethodNames::REGISTER:
        return lineSet.RequestRegister(lineId, callId.GetText(), request);
    case MethodNames::MESSAGE:
        return GenerateResponse(request, 501, "Not Implemented");
    case MethodNames::SUBSCRIBE:
        if (inDialog)
            return lineSet.RequestSubscribe(lineId, request);
        if (newDialog)
            return lineSet.RequestNewSubscribe(callId.GetText(), request);
        return GenerateResponse(request, 481, kCallLegMissing);
    case MethodNames::INVITE:
        if (inDialog) {
            LogInviteReceived(source);
            return lineSet.RequestReInvite(lineId, request);
        }
        if (newDialog) {
            // A shared-control session hands this station to the user's
            // other device; it must come through the call server, which
            // vouches for the device's identity.
            if (IsSharedControlInvite(*request) &&
                !IsTrustedServerSource(*request, lineSet, *m_settings, m_sipServer)) {
                Utils::Log()->LogError(
                    Utils::LOG_CAT_ZHSIP,
                    "CLineManager::DispatchIncomingRequest shared-control INVITE from untrusted source "
                    "<%s>\n",
                    source);
                return GenerateResponse(request, 403, "Forbidden");
            }
            return lineSet.RequestNewInvite(callId.GetText(), request);
        }
        return GenerateResponse(request, 481, kCallLegMissing);
    case MethodNames::PUBLISH:
        if (!inDialog && !newDialog)
            return GenerateResponse(request, 481, kCallLegMissing);
        LogInviteReceived(source);
        return lineSet.RequestPublish(lineId, callId.GetText(), request);
    case MethodNames::REFER:
        if (inDialog)
            return lineSet.RequestReferInDialog(lineId, request);
        return DispatchOutOfDialogRefer(request, lineSet);
    case MethodNames::UPDATE:
        return lineSet.RequestUpdate(lineId, request);
    case MethodNames::ACK:
        if (inDialog)
            lineSet.RequestAck(lineId, request);
        return;
    case MethodNames::NOTIFY:
        return DispatchNotify(request, lineSet, lineId);
    case MethodNames::BYE:
        if (!inDialog)
            return GenerateResponse(request, 481, kCallLegMissing);
        LogByeReceived(source);
        return lineSet.RequestBye(lineId, request);
    case MethodNames::CANCEL:
        if (!inDialog)
            return GenerateResponse(request, 481, kCallLegMissing);
        return lineSet.RequestCancel(lineId, request);
    case MethodNames::INFO:
        if (!inDialog)
            return GenerateResponse(request, 481, kCallLegMissing);
        return lineSet.RequestInfo(lineId, request);
    case MethodNames::PRACK:
        if (!inDialog)
            return GenerateResponse(request, 481, kCallLegMissing);
        return lineSet.RequestPrack(lineId, request);
    default:
        if (!inDialog)
            return GenerateResponse(request, 481, kCallLegMissing);
        return GenerateResponse(request, 501, "Not Implemented");
    }
}

void CLineManager::DispatchOutOfDialogRefer(CSipMessage* request, CLineSet& lineSet)
{
    Utils::CLogger* log = Utils::Log();
    CStr callId;
    CStr toTag;
    request->GetCallId(callId);
    if (request->GetToTag(toTag) == 1)
        return GenerateResponse(request, 481, kCallLegMissing);
    if (ReadIntSetting(*m_settings, Config::Param::EnableOODMsgTlsOnly, 1) != 0 &&
        request->GetTransport() != kTransportTls)
        return GenerateResponse(request, 400, "Bad Request(Via Protocol Mismatch)");
    if (!IsTrustedServerSource(*request, lineSet, *m_settings, m_sipServer)) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingRequest REFER from untrusted source <%s>\n",
                      request->GetRemoteAddress());
        return GenerateResponse(request, 403, "Forbidden");
    }
    if (lineSet.RequestNewRefer(callId.GetText(), request, false) != LineSetFailure(kInvalidLineNumber))
        return;

    // The REFER names a dialog of another line set: that line moves here and
    // the REFER is tried again.
    log->LogInfo(Utils::LOG_CAT_ZHSIP,
                 "CLineManager::DispatchIncomingRequest invalid line number,need to try once again\n");
    CStr targetDialog;
    CStr targetCallId;
    CStr localTag;
    CStr remoteTag;
    request->GetTargetDialog(targetDialog, 0);
    CLineSet::ParseTargetDialog(targetDialog.GetText(), targetCallId, localTag, remoteTag);
    SessionCtxt* line = nullptr;
    CLineSet* owner = IsBlank(targetCallId.GetText()) ? nullptr : FindLineSetWhere([&](CLineSet& candidate) {
        const int32_t targetLine =
            candidate.FindLineByDialog(targetCallId.GetText(), localTag.GetText(), remoteTag.GetText());
        line = targetLine > 0 ? candidate.FindLine(targetLine) : nullptr;
        return line != nullptr;
    });
    if (owner == nullptr) {
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingRequest Line number is NOT found\n");
        return GenerateResponse(request, 403, "Target Dialog Call not found");
    }
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::DispatchIncomingRequest Line number is found\n");
    lineSet.TakeOverLine(line);
    lineSet.RequestNewRefer(callId.GetText(), request, true);
}

void CLineManager::DispatchNotify(CSipMessage* request, CLineSet& lineSet, int32_t lineId)
{
    Utils::CLogger* log = Utils::Log();
    CStr package;
    request->GetEventPackage(package);
    LogNotifyReceived(request->GetRemoteAddress());
    if (IsBlank(package.GetText())) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "Line <%d> - Event name is blank\n", static_cast<int>(lineId));
        return GenerateResponse(request, 400, "Bad Request (Missing Event Package)");
    }
    if (!IsKnownNotifyPackage(package.GetText()))
        return GenerateResponse(request, 489, "Bad Event");
    if (lineId != -1)
        return lineSet.RequestNotify(lineId, request);

    CStr toTag;
    request->GetToTag(toTag);
    if (package.IsEqual("reg")) {
        // Registration state comes only from the line set's own proxy.
        if (lineSet.mProxyHost.IsEmpty())
            return;
        CStr proxy(lineSet.mProxyHost.GetText());
        int32_t port = lineSet.mProxyPort;
        if (!m_sipServer || !m_sipServer->ResolveDNSName(proxy, port)) {
            log->LogError(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::DispatchIncomingRequest ERROR: ->Resolve Dns failed <%d>\n",
                          static_cast<int>(lineId));
            return;
        }
        if (proxy.IsEqual(request->GetRemoteAddress()) && toTag.IsEmpty())
            return lineSet.RequestUnSolicitedNotify(request);
        return GenerateResponse(request, 481, kCallLegMissing);
    }
    if (toTag.IsEmpty() && ValidateUnsolicitedNotify(request))
        return lineSet.RequestUnSolicitedNotify(request);
    log->LogError(Utils::LOG_CAT_ZHSIP, "DispatchIncomingRequest: Ignore NOTIFY from unknown source [%s].\n",
                  request->GetRemoteAddress());
    GenerateResponse(request, 481, kCallLegMissing);
}

} // namespace ZHSIP
