// The SIP adaptor's subscriptions: subscribing, refreshing and ending our
// subscriptions, and accepting or refusing those of others.
#include "adaptor/signal/zhsip/AttachmentEncoding.h"
#include "adaptor/signal/zhsip/CallTexts.h"
#include "adaptor/signal/zhsip/ContentTypes.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/SubscriptionRules.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "sipua/linemgr/LineManagerFunctions.h"

namespace {

// GetTransportType's value for TLS.
constexpr int32_t kSubscriptionTransportTls = 2;
// SubscribeSecurity values.
constexpr int32_t kSubscribeSecure = 1;
constexpr int32_t kSubscribeByProxyVersion = 2;
// The proxy service version whose subscriptions stay unsecured.
constexpr wchar_t kPlainSubscribeProxyVersion[] = L"4.0";

Utils::CLogger* SubscriptionLog()
{
    return Utils::Log();
}

} // namespace

Utils::CStringW CZHSIPAdaptor::GetSubscribePrefix()
{
    Config::CConfigurationManager& configuration = Configuration();
    if (!configuration.IsSrtpRequested() || m_userRecord.transportCode != kSubscriptionTransportTls) {
        SubscriptionLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "SIP Prefix for Subscribe message = sip: \n");
        return L"sip:";
    }
    CStringW prefix = L"sip:";
    switch (configuration.GetIntValue(Config::Param::SubscribeSecurity, 0)) {
    case kSubscribeSecure:
        prefix = L"sips:";
        break;
    case kSubscribeByProxyVersion: {
        const CStringW version = configuration.GetStringValue(Config::Param::ProxyServiceVersion, L"");
        SubscriptionLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "SIP Proxy Service Version = %ls \n", version.GetString());
        prefix = version == kPlainSubscribeProxyVersion ? L"sip:" : L"sips:";
        break;
    }
    default:
        break;
    }
    SubscriptionLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "SIP Prefix for Subscribe message = %ls \n", prefix.GetString());
    return prefix;
}

Utils::CStringW CZHSIPAdaptor::ExistingSubscriptionTarget(const CStringW& remoteUser)
{
    if (SubscriptionRules::HasScheme(remoteUser, m_userRecord.sipPrefix))
        return remoteUser;
    return GetSubscribePrefix() + remoteUser;
}

uint32_t CZHSIPAdaptor::LineSubscribe(int32_t lineId, const CStringW& target, const CStringW& package,
                                      const ZHSIP::sLMContent& body, int32_t duration, ContentTypeList& accept,
                                      int32_t maxUsers, uint32_t flags)
{
    const CNarrowText targetText(target);
    const CNarrowText packageText(package);
    ZHSIP::sLMSubscribeRequest request;
    request.lineId = lineId;
    request.target = targetText.Get();
    request.package = packageText.Get();
    request.body = &body;
    request.expires = duration;
    request.accept = accept.Flatten();
    request.maxUsers = maxUsers;
    request.flags = flags;
    return LineMgr_LineSubscribe(m_userRecord.lineSetNameA.GetString(), &request, m_adaptorId);
}

int32_t CZHSIPAdaptor::StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                         int32_t& lineId, const CStringW& contentType, const CStringW& /*contentId*/,
                                         const CStringW& body)
{
    Utils::CLogger* log = SubscriptionLog();
    log->LogInfo(Utils::LOG_CAT_SIGADAP,
                 "StartSubscription(remote user= %ls, subscription package= %ls, duration= %d).\n",
                 remoteUser.GetString(), package.GetString(), duration);
    if (lineId == 0) {
        lineId = InternalReserveLine(false);
        if (lineId == -1) {
            log->LogError(Utils::LOG_CAT_SIGADAP, "StartSubscription() failed. Unable to reserve a line.\n");
            return 1;
        }
        log->LogInfo(Utils::LOG_CAT_SIGADAP, "StartSubscription: Reserved session id= %d.\n", lineId);
    }

    SubscriptionRules::STargetInputs inputs;
    inputs.remoteUser = remoteUser;
    inputs.package = package;
    inputs.serverAddress = m_userRecord.serverAddress.ToString();
    inputs.userPrefix = m_userRecord.sipPrefix;
    inputs.tls = m_userRecord.transportCode == kSubscriptionTransportTls;
    inputs.subscribePrefix = [this] { return GetSubscribePrefix(); };
    const CStringW target = SubscriptionRules::NewSubscriptionTarget(inputs);
    if (!InternalProvisionConnection(target, lineId))
        return 1;

    ContentTypeList accept;
    SubscriptionRules::AddAcceptedTypes(SubscriptionRules::AcceptedContentTypes(package), accept);
    // The content id that names a resource-list body is not passed on: the
    // line set takes it from the "list=cid:" part of the target.
    const Utils::CStringA type = Utils::WideToUtf8(contentType);
    const Utils::CStringA bytes = EncodeAttachment(contentType, body);
    const ZHSIP::sLMContent bodyRecord = BodyRecord(type.GetString(), bytes);

    const uint32_t result = LineSubscribe(lineId, target, package, bodyRecord, duration, accept,
                                          m_userRecord.configuration.maxNotifyUsers, 0);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP,
                      "StartSubscription: LineSubscribe() to %s for event package %s failed.  Error: %s\n",
                      CNarrowText(target).Get(), CNarrowText(package).Get(), LineManagerResult::Text(result));
        return 1;
    }
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "Subscription was successful.\n");
    return 0;
}

int32_t CZHSIPAdaptor::RefreshSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                           int32_t lineId)
{
    Utils::CLogger* log = SubscriptionLog();
    log->LogInfo(Utils::LOG_CAT_SIGADAP,
                 "RefreshSubscription(remote user= %ls, subscription package= %ls, duration= %d).\n",
                 remoteUser.GetString(), package.GetString(), duration);
    const CStringW target = ExistingSubscriptionTarget(remoteUser);
    if (!InternalProvisionConnection(target, lineId))
        return 1;
    ContentTypeList accept;
    SubscriptionRules::AddAcceptedTypes(SubscriptionRules::AcceptedContentTypes(package), accept);
    const ZHSIP::sLMContent noBody;
    const uint32_t result =
        LineSubscribe(lineId, target, package, noBody, duration, accept, m_userRecord.configuration.maxNotifyUsers, 0);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP,
                      "RefreshSubscription: LineSubscribe() to %s for event package %s failed.  Error: %s\n",
                      CNarrowText(target).Get(), CNarrowText(package).Get(), LineManagerResult::Text(result));
        return 1;
    }
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "RefreshSubscription was successful.\n");
    return 0;
}

int32_t CZHSIPAdaptor::StartUnsubscription(const CStringW& remoteUser, const CStringW& package, int32_t lineId)
{
    Utils::CLogger* log = SubscriptionLog();
    log->LogInfo(Utils::LOG_CAT_SIGADAP,
                 "StartUnsubscription(remote user= %ls, subscription package= %ls, session id= %d).\n",
                 remoteUser.GetString(), package.GetString(), lineId);
    const CStringW target = ExistingSubscriptionTarget(remoteUser);
    ContentTypeList accept;
    SubscriptionRules::AddAcceptedTypes({SubscriptionRules::kUnsubscribeAcceptType}, accept);
    const ZHSIP::sLMContent noBody;
    // The request's two last values carry the network-error flag and the
    // status flags (logoff) to the line set.
    const uint32_t result =
        LineSubscribe(lineId, target, package, noBody, 0, accept, IsNetworkErrorDetected() ? 1 : 0, m_statusFlags);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP,
                      "StartUnsubscription: LineSubscribe() to %s for event package %s failed.  Error: %s\n",
                      CNarrowText(target).Get(), CNarrowText(package).Get(), LineManagerResult::Text(result));
        return SubscriptionRules::UnsubscriptionFailure(result);
    }
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "Unsubscription was successful.\n");
    return 0;
}

int32_t CZHSIPAdaptor::AcceptSubscriptionPending(int32_t lineId, int32_t duration, bool authorizationPending)
{
    Utils::CLogger* log = SubscriptionLog();
    log->LogInfo(Utils::LOG_CAT_SIGADAP,
                 "AcceptSubscriptionPending(session id= %d, duration= %d, authorization pending= %d).\n", lineId,
                 duration, authorizationPending ? 1 : 0);
    log->LogInfo(Utils::LOG_CAT_SIGADAP,
                 "Calling LineSubscribeAccept(line set name= %ls, session id= %d, mode= %ls, duration= %d).\n",
                 m_userRecord.lineSetName.GetString(), lineId,
                 authorizationPending ? L"subscription-pending" : L"subscription-active", duration);
    const uint32_t result =
        LineMgr_LineSubscribeAccept(m_userRecord.lineSetNameA.GetString(), lineId,
                                    SubscriptionRules::AcceptStatusCode(authorizationPending), duration, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "LineSubscribeAccept() for linenumber %d failed.  Error: %s\n", lineId,
                      LineManagerResult::Text(result));
        return 1;
    }
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "LineSubscribeAccept() was successful.\n");
    return 0;
}

int32_t CZHSIPAdaptor::DenySubscription(int32_t lineId)
{
    SubscriptionLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "DenySubscription(session id= %d).\n", lineId);
    return InternalSendSIPErrorResponse(lineId, 403, L"Forbidden");
}
