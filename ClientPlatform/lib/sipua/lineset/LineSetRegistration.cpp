// CLineSet: registering the identity with a registrar and refreshing the
// registration.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/TransportCodes.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"
#include "sipua/support/UrlEscape.h"

#include <memory>

namespace ZHSIP {

namespace {

bool IsKnownTransport(int32_t transport)
{
    return transport == kTransportTcp || transport == kTransportUdp || transport == kTransportTls;
}

// The request URI of a new registration: the registrar's domain with the
// registrar's scheme.
void RegistrarRequestUri(const char* registrar, CStr& requestUri)
{
    CStr user;
    CStr domain;
    const bool secure = SplitUri(registrar, user, domain) == kSchemeSips;
    requestUri.Assign(secure ? "sips:" : "sip:");
    requestUri.Append(domain.GetText());
}

} // namespace

uint32_t CLineSet::Register(const char* registrar, const char* user, const char* password, const char* proxyAddress,
                            int32_t transport, const sLMRegAttributes* attributes, const char* const* contactParams,
                            int32_t contactParamCount, int32_t registrationValue, const char* ha1, const char* language)
{
    if (attributes == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    mRegistrationValue = registrationValue;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Register - initiated  attributes = %p\n",
                       static_cast<const void*>(attributes));

    CStr hostUser;
    CStr host;
    int32_t port = 0;
    SplitUri(IsBlank(proxyAddress) ? registrar : proxyAddress, hostUser, host, port);
    if (host.IsEmpty())
        return LineSetFailure(kInvalidRegistrarUrl);
    if (port < 1)
        port = 5060;
    CStr registrarUri(registrar);
    CompleteUri(registrarUri, host.GetText(), 0, mTransport == kTransportTls ? "sips:" : "sip:");

    std::shared_ptr<ISIPServer> server = mSipServer;
    if (!server || !server->ResolveDNSName(host, port) || IsBlank(host.GetText()))
        return LineSetFailure(kIpAddressError);

    CSipMessage* request = nullptr;
    SessionCtxt* line = GetActiveRegistration(registrarUri.GetText(), attributes->contactUri, host.GetText(), port);
    if (line != nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Register - refreshing registration\n");
        if (mLinkDown != 0 && attributes->expires == 0) {
            ResetLine(line);
            return LineSetFailure(kServerLinkError);
        }
        StopTimer(line);
        request = NewInDialogRequest(*line, "REGISTER");
        if (request == nullptr) {
            ResetLine(line);
            return LineSetFailure(kCannotCreateRequest);
        }
    } else {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Register - New registration\n");
        CStr requestUri;
        RegistrarRequestUri(registrarUri.GetText(), requestUri);
        int32_t lineId = -1;
        if (IsFailure(Reserve(&lineId, registrarUri.GetText(), nullptr))) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::Register - ERROR: NO FREE LINES AVAILABLE for issuing register\n");
            return LineSetFailure(kLineSetInternalError);
        }
        line = FindLine(lineId);
        if (line == nullptr)
            return LineSetFailure(kLineSetInternalError);
        if (!IsStateAllowed(*line, {LINESTATE_RESERVED},
                            "SetLoginInfo: Line <%d>. Incorrect state. Current state= %s.\n")) {
            ResetLine(line);
            return LineSetFailure(kLineSetInternalError);
        }
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SetLoginInfo  realm = |%s|\n", "");
        // A given user is written as a URI user part; without one the
        // registration's own address stands for it.
        if (user != nullptr) {
            line->mRegUser.Assign(user);
            EscapeUserPart(line->mRegUser);
        } else {
            line->mRegUser = line->mLocalUri;
        }
        line->mRegPassword.Assign(password);
        line->mRegHa1.Assign(ha1);
        SetLoginInfo(line->mRegUser.IsEmpty() ? nullptr : line->mRegUser.GetText(), password, ha1);

        mProxyHost = host;
        mProxyPort = port;
        line->mRemoteHost = host;
        line->mRemotePort = port;
        line->mRemoteAddress = registrarUri;
        // The registrar as the far end of the line: the digest URI of the
        // credentials a challenge asks for, and the registrar the answer names.
        line->mRemoteContact = requestUri;
        if (IsKnownTransport(transport))
            line->mTransport = transport;
        const int32_t number = NextRequestNumber();
        GenerateCallID(*line, "_R");
        line->mLocalCSeq = number;
        line->mRequestUri = requestUri;
        request = NewLineRequest(*line, "REGISTER", requestUri.GetText(), line->mLocalUri.GetText(),
                                 line->mLocalUri.GetText(), number, nullptr);
        if (request == nullptr) {
            ResetLine(line);
            return LineSetFailure(kCannotCreateRequest);
        }
        SetNewFromTag(*line, *request);
    }

    request->SetContactInfo(0, attributes->contactUri, attributes->contactPort, line->mTransport, attributes->expires,
                            attributes->q, mIndex + 1, contactParams, contactParamCount);
    request->SetAllowedHeaders(AllowedMethods());
    if (language != nullptr)
        request->AddLanguageHeader(language);
    if (!SendRegistration(request, line, 0, 0)) {
        CSipMessage::DeleteSipMessage(request);
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }
    return kSuccessCode;
}

bool CLineSet::RetryOwnRegistration(SessionCtxt& line, int32_t minExpires)
{
    CSipMessage* sent = line.mDialogRequest;
    if (sent == nullptr)
        return false;
    int32_t asked = 0;
    CStr q;
    bool isFocus = false;
    if (sent->GetContactExpirationAndQ(0, asked, q, isFocus) == 0 || asked <= 0)
        sent->GetExpires(asked);
    // A registrar that keeps asking for no more than it was given would
    // otherwise be asked again without end.
    if (minExpires <= asked) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RetryOwnRegistration: lineID <%d> - minimum interval %d not above the %d asked "
                            "for\n",
                            line.mLineID, minExpires, asked);
        return false;
    }
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::RetryOwnRegistration: lineID <%d> - registering again for %d seconds\n", line.mLineID,
                       minExpires);
    CSipMessage* retry = NewInDialogRequest(line, "REGISTER");
    if (retry == nullptr)
        return false;
    int32_t expiresHeader = 0;
    if (retry->CopyRegistrationContacts(sent, minExpires) != 1) {
        CSipMessage::DeleteSipMessage(retry);
        return false;
    }
    if (sent->GetExpires(expiresHeader) == 1)
        retry->SetExpiresInfo(minExpires);
    retry->SetAllowedHeaders(AllowedMethods());
    if (!SendRegistration(retry, &line, 1, 0)) {
        CSipMessage::DeleteSipMessage(retry);
        return false;
    }
    return true;
}

bool CLineSet::SendRegistration(CSipMessage* request, SessionCtxt* line, int32_t mark, uint32_t connectionFlags)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SendRegistration\n");
    if (request == nullptr || line == nullptr)
        return false;
    SetNewBranch(*line, *request, "_R");
    // A REGISTER always starts a transaction of its own.
    request->SetTransaction(nullptr);
    if ((connectionFlags & kSubscribeNoConnect) != kSubscribeNoConnect)
        OpenLineConnection(*line);
    if (line->mConnection == nullptr || SendRequest(line, request, 0) == -1)
        return false;
    Utils::Log()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs SIP REGISTER message sent to %hs ", ".TEL", "SIP-701",
                           line->mRemoteHost.GetText());
    line->SetDialogRequest(request);
    line->mLineState = LINESTATE_REGISTRATIONPENDING;
    line->mDialogType = mark == 1 ? (DIALOGTYPE_REGISTER | kDialogRefreshedOnExpiry) : DIALOGTYPE_REGISTER;
    return true;
}

} // namespace ZHSIP
