// The SIP adaptor's presence towards others: NOTIFYs to the watchers of the
// user's presence and PUBLISH requests.
#include "adaptor/signal/zhsip/AttachmentEncoding.h"
#include "adaptor/signal/zhsip/CallAddress.h"
#include "adaptor/signal/zhsip/CallTexts.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/SubscriptionRules.h"
#include "adaptor/signal/zhsip/XpidfPresence.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "sipua/linemgr/LineManagerFunctions.h"

namespace {

constexpr int32_t kPresenceTransportTls = 2;
constexpr int32_t kTerminatedState = 2;
// The presence state given with a cancelled subscription (offline).
constexpr int32_t kCancelledPresenceState = 1;
constexpr float kNotifyContactPriority = 0.8F;
constexpr char kXpidfContentType[] = "application/xpidf+xml";

Utils::CLogger* PresenceLog()
{
    return Utils::Log();
}

} // namespace

int32_t CZHSIPAdaptor::SendPresenceNotification(int32_t lineId, int32_t subscriptionState, const CStringW& presentity,
                                                const CStringW& remoteUser, int32_t presenceState)
{
    Utils::CLogger* log = PresenceLog();
    const char* state = SubscriptionRules::SubscriptionStateText(subscriptionState);
    if (state == nullptr) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "Incorrect input parameter nSubscriptionState.\n");
        return 1;
    }
    log->LogInfo(Utils::LOG_CAT_SIGADAP,
                 "SendPresenceNotification(session id= %d, remote user= %ls, subscription-state= %hs, presence "
                 "state= %ls).\n",
                 lineId, remoteUser.GetString(), state, Data::XpidfSubstatus(presenceState));

    const char* lineSet = m_userRecord.lineSetNameA.GetString();
    uint32_t result = 0;
    if (subscriptionState == kTerminatedState) {
        result = LineMgr_LineNotify(lineSet, lineId, state, "timeout", nullptr, 0, m_adaptorId);
    } else {
        SXpidfPresence presence;
        presence.localUri = presentity;
        presence.farEndUri = remoteUser;
        presence.priority = kNotifyContactPriority;
        presence.presenceState = presenceState;
        const CStringW document = BuildXpidfPresence(presence);
        log->LogInfo(
            Utils::LOG_CAT_SIGADAP,
            "SendPresenceNotification: Calling LineNotify(line set name=%ls, session id= %d, \t\t\tsubscription "
            "state= %hs.\n",
            m_userRecord.lineSetName.GetString(), lineId, state);
        log->LogInfo(Utils::LOG_CAT_SIGADAP, "Presence data: %ls.\n", document.GetString());
        const Utils::CStringA bytes = Utils::WideToUtf8(document);
        const ZHSIP::sLMContent body = BodyRecord(kXpidfContentType, bytes);
        result = LineMgr_LineNotify(lineSet, lineId, state, nullptr, &body, 1, m_adaptorId);
    }
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "LineNotify failed. Error: %s.\n", LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::CancelPresenceSubscription(int32_t lineId)
{
    PresenceLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "CancelPresenceSubscription(session id= %d).\n", lineId);
    return SendPresenceNotification(lineId, kTerminatedState, CStringW(), CStringW(), kCancelledPresenceState);
}

int32_t CZHSIPAdaptor::SendPublish(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                   const CStringW& contentType, const CStringW& body, int32_t& lineId, int32_t kind)
{
    Utils::CLogger* log = PresenceLog();
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "SendPublish(remote user= %s, event package= %s, duration= %d).\n",
                 CNarrowText(remoteUser).Get(), CNarrowText(package).Get(), duration);
    if (lineId == -1) {
        lineId = InternalReserveLine(false);
        if (lineId == -1) {
            log->LogError(Utils::LOG_CAT_SIGADAP, "SendPublish failed. Unable to reserve a line.\n");
            return 1;
        }
        log->LogInfo(Utils::LOG_CAT_SIGADAP, "SendPublish: Reserved session id= %d.\n", lineId);
    }
    const CStringW target = SubscriptionRules::WithScheme(
        CallAddress::WithHost(remoteUser, m_userRecord.serverAddress.ToString()), m_userRecord.sipPrefix,
        m_userRecord.transportCode == kPresenceTransportTls ? L"sips:" : L"sip:");
    if (!InternalProvisionConnection(target, lineId))
        return 1;

    const Utils::CStringA type = Utils::WideToUtf8(contentType);
    const Utils::CStringA bytes = EncodeAttachment(contentType, body);
    const ZHSIP::sLMContent bodyRecord = BodyRecord(type.GetString(), bytes);
    const bool withBody = duration >= 0 && !bytes.IsEmpty();
    const CNarrowText targetText(target);
    const CNarrowText packageText(package);
    const uint32_t result =
        LineMgr_LinePublish(m_userRecord.lineSetNameA.GetString(), lineId, targetText.Get(), duration,
                            packageText.Get(), &bodyRecord, withBody ? 1 : 0, static_cast<uint8_t>(kind), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "LinePublish() to %s for event package %s failed.  Error: %s\n",
                      targetText.Get(), packageText.Get(), LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}
