// The message side of the security manager, on "tSecurityManager": the
// certificate task's status texts, the clock event, the renewal timer and
// the two certificate requests.
#include "endpoint/SecurityManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/security/SecurityUtils.h"
#include "external/certmgmt/CmtStatus.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"

namespace SecurityUtils {

namespace {

using Utils::Log;

} // namespace

void CSecurityManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    if (message->category == Msg::MSG_CATEGORY_TIMER) {
        if (static_cast<const Msg::CTimerMessage&>(*message).GetTimerId() == kRenewTimerId)
            StartCertRenewTimer();
        return;
    }
    switch (message->typeId) {
    case Msg::eMSG_NETWORK_STATUS_EVENT:
        ProcessNetworkStatus(static_cast<const Msg::CNetworkStatusEvent&>(*message).type);
        break;
    case Msg::eMSG_SYSTEM_CLOCK_INITIALIZED_EVENT:
        m_clockInitialized = true;
        CSecurityUtils::GetInstance()->SetClockInitialized(true);
        StartCertRenewTimer();
        break;
    case Msg::eMSG_GET_MY_CERT_REQUEST:
        ProcessGetMyCertRequest(static_cast<const Msg::CGetMyCertRequest&>(*message));
        break;
    case Msg::eMSG_GET_TRUSTED_CERT_LIST_REQUEST:
        ProcessGetTrustedCertListRequest(static_cast<const Msg::CGetTrustedCertListRequest&>(*message));
        break;
    default:
        break;
    }
}

void CSecurityManager::ProcessNetworkStatus(const Utils::CStringW& status)
{
    const Utils::CStringA text = Utils::WideToNarrow(status);
    const auto is = [&](const char* name) { return text == name; };
    if (is(CMT_STATUS_LOAD_CERTS_DONE)) {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Process load certificates done event\n");
        ReloadTlsContext("Unable to update my certificates.");
        m_certsLoadedEvent.Set();
    } else if (is(CMT_STATUS_MYCERT_SUCCESS)) {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Process my certificate successful\n");
        m_failureShown = false;
        TakeOutcome(L"display_mycert_success", false);
        ReloadTlsContext("Unable to update my certificates.");
        if (m_clockInitialized)
            StartCertRenewTimer();
    } else if (is(CMT_STATUS_MYCERT_FAILURE)) {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Process my certificate failed\n");
        TakeOutcome(nullptr, true);
        // A failed enrolment is reported twice (by the enrolment and by the
        // task): the display shows one failure until the next outcome or
        // request.
        if (!m_failureShown.exchange(true))
            SendNetworkStatus(L"display_mycert_failure", 0);
    } else if (is(CMT_STATUS_MYCERT_PENDING)) {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Process my certificate pending\n");
        m_failureShown = false;
        TakeOutcome(L"display_mycert_pending", false);
    } else if (is(CMT_STATUS_TRUSTED_DONE)) {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Process trusted certificate done\n");
        ReloadTlsContext("Unable to update trusted certificates.");
    } else if (is(CMT_STATUS_IDENTITY_DONE)) {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Process identity certificate done\n");
        m_failureShown = false;
        TakeOutcome(L"display_mycert_success", true);
        ReloadTlsContext("Unable to update identity certificates.");
    }
}

void CSecurityManager::TakeOutcome(const wchar_t* display, bool ofIdentityDownload)
{
    std::lock_guard<std::mutex> lock(m_waitLock);
    const bool due = ofIdentityDownload && m_identityOutcomeDue.exchange(false);
    if (!m_waitForMyCert && !due)
        return;
    m_waitForMyCert = false;
    m_myCertEvent.Set();
    if (display)
        SendNetworkStatus(display, 0);
}

void CSecurityManager::ProcessGetMyCertRequest(const Msg::CGetMyCertRequest& request)
{
    Msg::CGetMyCertResponse response;
    response.SetRequestInfo(&request);
    // The private key goes to the requester alone: a request that names no
    // sender would have its answer broadcast, so it gets no key.
    if (request.senderId <= 0) {
        Log()->LogWarning(Utils::LOG_CAT_SECURITY,
                          "GetMyCertRequest without a sender: answered without certificate and key\n");
        response.statusCode = 1;
        GetMessageManager()->SendMessage(&response, 0);
        return;
    }
    Utils::CStringA key;
    Utils::CStringA certificate;
    response.statusCode = static_cast<unsigned>(CSecurityUtils::GetInstance()->GetMyCertPEM(key, certificate));
    if (response.statusCode == 0) {
        response.myCert = Utils::NarrowToWide(certificate);
        response.myPrivateKey = Utils::NarrowToWide(key);
    }
    key.SecureWipe();
    GetMessageManager()->SendToSender(&response);
    response.myPrivateKey.SecureWipe();
}

void CSecurityManager::ProcessGetTrustedCertListRequest(const Msg::CGetTrustedCertListRequest& request)
{
    // The trusted certificates are public: the list is broadcast to every
    // listener of the certificate category, and the requester knows its
    // answer by the client and request ids. The manager is the sender, so
    // that the broadcast, which skips its sender, reaches the requester too.
    Msg::CGetTrustedCertListResponse response;
    response.clientId = request.clientId;
    response.requestId = request.requestId;
    response.senderId = m_listener.GetListenerId();
    Utils::CArray<Utils::CStringA> certificates;
    response.statusCode = static_cast<unsigned>(CSecurityUtils::GetInstance()->GetTrustedCertsPEM(certificates));
    for (unsigned i = 0; i < certificates.GetCount(); ++i)
        response.TrustedCerts.Add(Utils::NarrowToWide(*certificates.GetAt(static_cast<int>(i))));
    GetMessageManager()->SendMessage(&response, 0);
}

} // namespace SecurityUtils
