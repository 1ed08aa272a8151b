// The SIP adaptor's transfers and redirections in both directions, REFERs
// and the answers to the server's control requests.
#include "adaptor/signal/zhsip/CallAddress.h"
#include "adaptor/signal/zhsip/CallMediaRecords.h"
#include "adaptor/signal/zhsip/CallTexts.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "sipua/linemgr/LineManagerFunctions.h"

namespace {

int32_t TransferFailure(uint32_t result)
{
    return LineManagerResult::IsError(result, LineManagerResult::kCannotSendMessage)
               ? Config::kResultOperationCannotStart
               : Config::kResultFailed;
}

bool HasMediaConnection(const Utils::CMediaSession* mediaSession)
{
    return mediaSession != nullptr && mediaSession->GetConnectionCount() > 0;
}

} // namespace

int32_t CZHSIPAdaptor::UnattendedTransfer(int32_t lineId, const CStringW& remoteUser)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "UnattendedTransfer(remote user= %ls, session id= %d).\n",
                          remoteUser.GetString(), lineId);
    CStringW target(remoteUser);
    if (!target.IsEmpty()) {
        // A direct subscription to the conference server and a tokenised
        // address keep their own form. Any other target without a host
        // (a number the user typed) is completed with the server's, as the
        // call's own requests are: the transferee cannot reach "sip:2000".
        const bool directSubscribe =
            target.Find(L"directSubscribe") >= 0 &&
            !Configuration().GetStringValue(Config::Param::ConferenceServerAddress, L"").IsEmpty();
        const bool tokenised = target.Find(L"token=") >= 0 && (target.Find(L"sip:") >= 0 || target.Find(L"sips:") >= 0);
        if (!directSubscribe && !tokenised)
            target = CallAddress::WithHost(CallAddress::WithAnyScheme(target, m_userRecord.sipPrefix),
                                           m_userRecord.serverAddress.ToString());
    }
    const CNarrowText narrowTarget(target);
    const uint32_t result =
        LineMgr_LineTransferUnattended(LineSetName(false), lineId, narrowTarget.OrNull(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "UnattendedTransfer: LineTransfer() to %s failed.  Error: %s\n",
                               narrowTarget.Get(), LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::AttendedTransfer(int32_t throughLineId, int32_t transferToLineId, bool join)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP,
                          "AttendedTransfer(Xfer to line ID = %d, through session id= %d, bJoinSession= %d).\n",
                          transferToLineId, throughLineId, join ? 1 : 0);
    const uint32_t result =
        LineMgr_LineTransferAttended(LineSetName(false), throughLineId, transferToLineId, join, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGADAP,
            "Attended Transfer: LineTransfer() to line ID = %d, through line number %d failed.  Error: %s\n",
            transferToLineId, throughLineId, LineManagerResult::Text(result));
        return TransferFailure(result);
    }
    return 0;
}

int32_t CZHSIPAdaptor::Refer(const SReferRequest& request)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP,
                          "Refer (remote user '%ls', party being referred to '%ls', session id= %d).\n",
                          request.remoteUser.GetString(), request.referTo.GetString(), request.lineId);
    if (request.remoteUser.IsEmpty())
        return 1;
    const CStringW remoteUser = CallAddress::WithAnyScheme(request.remoteUser, m_userRecord.sipPrefix);
    if (!InternalProvisionConnection(remoteUser, request.lineId))
        return 1;
    const CNarrowText narrowRemoteUser(remoteUser);
    const CNarrowText referTo(request.referTo);
    const CNarrowText targetDialog(request.targetDialog);
    const CNarrowText referredBy(request.referredBy);
    const CNarrowText replaces(request.replaces);
    const uint32_t result =
        LineMgr_LineRefer(LineSetName(false), request.lineId, narrowRemoteUser.Get(), referTo.OrNull(),
                          targetDialog.OrNull(), referredBy.OrNull(), replaces.OrNull(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "Refer() to %s failed.  Error: %s\n", narrowRemoteUser.Get(),
                               LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::ReferFromRefer(int32_t lineId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "ReferFromRefer\n");
    const uint32_t result = LineMgr_LineReferFromRefer(LineSetName(false), lineId, m_adaptorId);
    return LineManagerResult::Failed(result) ? TransferFailure(result) : 0;
}

int32_t CZHSIPAdaptor::Redirect(int32_t lineId, const CStringW& target)
{
    const CNarrowText narrowTarget(target);
    const uint32_t result = LineMgr_LineRedirect(LineSetName(false), lineId, narrowTarget.Get(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "Redirect: LineRedirect() to %s failed.  Error: %s\n",
                               narrowTarget.Get(), LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::AcceptUnattendedTransfer(const CStringW& remoteUser, int32_t newLineId,
                                                int32_t originatingLineId, int32_t bandwidth,
                                                Utils::CMediaSession* mediaSession, int32_t lineIdParam,
                                                const CStringW& requestHeaders, const CStringW& requestValue)
{
    if (!HasMediaConnection(mediaSession))
        return -1;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP,
                          "AcceptUnattendedTransfer(remote user= %ls, transfer line number initiated from <%d>).\n",
                          remoteUser.GetString(), originatingLineId);
    const CStringW target = CallAddress::WithAnyScheme(remoteUser, m_userRecord.sipPrefix);
    if (!InternalProvisionConnection(target, newLineId))
        return -1;
    CCallMediaRecords media;
    if (!PrepareCallMedia(media, mediaSession, originatingLineId, bandwidth, false,
                          "AcceptUnattendedTransfer: Error building UA media information.\n",
                          "AcceptUnattendedTransfer: Failed to Set Session Bandwidth Attributes .  Error: %s\n"))
        return -1;
    const CNarrowText narrowTarget(target);
    const CNarrowText headers(requestHeaders);
    const CNarrowText value(requestValue);
    const uint32_t result = LineMgr_LineAcceptUnattendedTransfer(
        LineSetName(false), originatingLineId, newLineId, narrowTarget.Get(), media.Records(), media.Count(), nullptr,
        lineIdParam, headers.OrNull(), value.OrNull(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP,
                               "AcceptUnattendedTransfer: LineAcceptUnattendedTransfer() to %s failed.  Error: %s\n",
                               narrowTarget.Get(), LineManagerResult::Text(result));
        return -1;
    }
    return newLineId;
}

int32_t CZHSIPAdaptor::AcceptAttendedTransfer(const CStringW& remoteUser, int32_t newLineId, int32_t originatingLineId,
                                              const CStringW& data, int32_t bandwidth,
                                              Utils::CMediaSession* mediaSession, bool join, int32_t isFocus,
                                              int32_t lineIdParam, const CStringW& requestHeaders,
                                              const CStringW& requestValue, bool plainSip)
{
    if (!HasMediaConnection(mediaSession))
        return -1;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP,
                          "AcceptAttendedTransfer(remote user= %ls, transfer line number initiated from <%d>, "
                          "data= \"%ls\"), isWithJoin: %d\n",
                          remoteUser.GetString(), originatingLineId, data.GetString(), join ? 1 : 0);
    CStringW target = CallAddress::WithAnyScheme(remoteUser, plainSip ? CStringW(L"sip:") : m_userRecord.sipPrefix);
    target = CallAddress::WithHost(target, m_userRecord.serverAddress.ToString());
    if (!InternalProvisionConnection(target, newLineId))
        return -1;
    CCallMediaRecords media;
    if (!PrepareCallMedia(media, mediaSession, originatingLineId, bandwidth, false,
                          "AcceptAttendedTransfer: Error building UA media information.\n",
                          "AcceptAttendedTransfer: Failed to Set Session Bandwidth Attributes .  Error: %s\n"))
        return -1;
    const CNarrowText narrowTarget(target);
    const CNarrowText narrowData(data);
    const CNarrowText headers(requestHeaders);
    const CNarrowText value(requestValue);
    const uint32_t result = LineMgr_LineAcceptAttendedTransfer(
        LineSetName(false), originatingLineId, newLineId, narrowTarget.Get(), narrowData.Get(), media.Records(),
        media.Count(), nullptr, join, static_cast<uint8_t>(isFocus), lineIdParam, headers.OrNull(), value.OrNull(),
        plainSip, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP,
                               "AcceptAttendedTransfer: LineAcceptAttendedTransfer() to %d failed.  Error: %s\n",
                               newLineId, LineManagerResult::Text(result));
        return -1;
    }
    return newLineId;
}

int32_t CZHSIPAdaptor::AcceptOODAttendedTransfer(const CStringW& remoteUser, int32_t newLineId, int32_t observingLineId,
                                                 const CStringW& data, int32_t bandwidth,
                                                 Utils::CMediaSession* mediaSession)
{
    if (!HasMediaConnection(mediaSession))
        return -1;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP,
                          "AcceptOODAttendedTransfer(remote user= %ls, transfer line number initiated from <%d>, "
                          "data= \"%ls\")\n",
                          remoteUser.GetString(), observingLineId, data.GetString());
    const CStringW target = CallAddress::WithAnyScheme(remoteUser, m_userRecord.sipPrefix);
    if (!InternalProvisionConnection(target, newLineId))
        return -1;
    CCallMediaRecords media;
    if (!PrepareCallMedia(media, mediaSession, newLineId, bandwidth, false,
                          "AcceptOODAttendedTransfer: Error building UA media information.\n",
                          "AcceptOODAttendedTransfer: Failed to Set Session Bandwidth Attributes .  Error: %s\n"))
        return -1;
    const CNarrowText narrowTarget(target);
    const CNarrowText narrowData(data);
    const uint32_t result =
        LineMgr_LineAcceptOODAttendedTransfer(LineSetName(false), observingLineId, newLineId, narrowTarget.Get(),
                                              narrowData.Get(), media.Records(), media.Count(), nullptr, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP,
                               "AcceptOODAttendedTransfer: LineAcceptOODAttendedTransfer() to %d failed.  Error: %s\n",
                               newLineId, LineManagerResult::Text(result));
        return -1;
    }
    return newLineId;
}

int32_t CZHSIPAdaptor::AcceptRedirect(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                                      Utils::CMediaSession* mediaSession)
{
    static const SRedirectedCall redirect = {
        &LineMgr_LineAcceptRedirectTransfer, false, "AcceptRedirect: Error building UA media information.\n",
        "AcceptRedirect: Failed to Set Session Bandwidth Attributes .  Error: %s\n",
        "AcceptRedirect: LineAcceptRedirect() to %s failed.  Error: %s\n"};
    return AcceptRedirectedCall(redirect, target, originatingLineId, bandwidth, mediaSession);
}

int32_t CZHSIPAdaptor::AcceptCallManagementScreening(const CStringW& target, int32_t originatingLineId,
                                                     int32_t bandwidth, Utils::CMediaSession* mediaSession)
{
    static const SRedirectedCall screening = {
        &LineMgr_LineAcceptCallManagementScreening, true,
        "AcceptCallManagementScreening: Error building UA media information.\n",
        "AcceptCallManagementScreening: Failed to Set Session Bandwidth Attributes .  Error: %s\n",
        "AcceptCallManagementScrening: LineAcceptRedirect() to %s failed.  Error: %s\n"};
    return AcceptRedirectedCall(screening, target, originatingLineId, bandwidth, mediaSession);
}

int32_t CZHSIPAdaptor::AcceptRedirectedCall(const SRedirectedCall& call, const CStringW& target,
                                            int32_t originatingLineId, int32_t bandwidth,
                                            Utils::CMediaSession* mediaSession)
{
    if (!HasMediaConnection(mediaSession))
        return -1;
    const CStringW address =
        CallAddress::WithHost(CallAddress::WithAnyScheme(target, m_userRecord.sipPrefix), m_userRecord.proxyDomain);
    const int32_t newLineId = InternalReserveLine(false);
    if (newLineId == -1 || !InternalProvisionConnection(address, newLineId))
        return -1;
    CCallMediaRecords media;
    if (!PrepareCallMedia(media, mediaSession, call.bandwidthOnOriginatingLine ? originatingLineId : newLineId,
                          bandwidth, false, call.noMediaLine, call.bandwidthLine))
        return -1;
    const CNarrowText narrowAddress(address);
    const uint32_t result = call.accept(LineSetName(false), originatingLineId, newLineId, narrowAddress.Get(),
                                        media.Records(), media.Count(), nullptr, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, call.failureLine, narrowAddress.Get(),
                               LineManagerResult::Text(result));
        return -1;
    }
    return newLineId;
}

int32_t CZHSIPAdaptor::AcceptControlRequest(int32_t lineId, int32_t isFinal, int32_t code)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "AcceptControlRequest(session id= %d).\n", lineId);
    const uint32_t result =
        LineMgr_LineAcceptControlRequest(LineSetName(false), lineId, static_cast<uint8_t>(isFinal), code, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP,
                               "AcceptControlRequest: LineAcceptControlRequest() has failed.  Error: %s\n",
                               LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::AcceptQeltoActionOODRefer(int32_t lineId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "AcceptQeltoActionOODRefer(session id= %d).\n", lineId);
    const uint32_t result = LineMgr_LineAcceptQeltoActionOODRefer(LineSetName(false), lineId, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP,
                               "AcceptQeltoActionOODRefer: LineAcceptControlRequest() has failed.  Error: %s\n",
                               LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::NotifyController(int32_t lineId, int32_t code, const CStringW& text)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "NotifyController(session id= %d).\n", lineId);
    const CNarrowText phrase(text);
    const uint32_t result = LineMgr_LineNotifyController(LineSetName(false), lineId, code, phrase.Get(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::NotifyController() has failed.  Error: %s\n",
                               LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}
