// The SIP adaptor's call operations: reserving lines, placing, answering,
// joining and replacing calls, ringing, refusing and ending them.
#include "adaptor/signal/zhsip/CallAddress.h"
#include "adaptor/signal/zhsip/CallMediaRecords.h"
#include "adaptor/signal/zhsip/CallTexts.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/linemgr/LineManagerFunctions.h"

namespace {

// Login mode in which the line sets keep the media proxy.
constexpr int32_t kLoginModeKeepMediaProxy = 3;
// A call placed without an expiry of its own.
constexpr int32_t kNoCallExpiry = -1;

Utils::CLogger* CallLog()
{
    return Utils::Log();
}

} // namespace

const char* CZHSIPAdaptor::LineSetName(bool anonymous) const
{
    return anonymous ? m_userRecord.anonymousLineSetNameA.GetString() : m_userRecord.lineSetNameA.GetString();
}

bool CZHSIPAdaptor::KeepMediaProxy()
{
    return Configuration().GetIntValue(Config::Param::LoginMode, -1) == kLoginModeKeepMediaProxy;
}

int32_t CZHSIPAdaptor::StartSession(bool anonymous)
{
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "StartSession().\n");
    const int32_t lineId = InternalReserveLine(anonymous);
    if (lineId == -1)
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP, "StartSession: a line cannot be reserved.\n");
    else
        CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "StartSession: Reserved session id= %d.\n", lineId);
    return lineId;
}

int32_t CZHSIPAdaptor::InternalReserveLine(bool anonymous)
{
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "InternalReserveLine().\n");
    const CNarrowText identity(anonymous ? m_userRecord.anonymousUserAddress : m_userRecord.userName);
    const char* display = anonymous ? "anonymous" : m_userRecord.displayNameA.GetString();
    int32_t lineId = -1;
    const uint32_t result = LineMgr_LineReserve(LineSetName(anonymous), &lineId, identity.Get(), display, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP, "LineReserve() failed.  Error: %s\n",
                            LineManagerResult::Text(result));
        return -1;
    }
    return lineId;
}

int32_t CZHSIPAdaptor::StartCallSession(const CStringW& remoteUser, int32_t lineId, int32_t bandwidth,
                                        Utils::CMediaSession* mediaSession, bool partOfConference, int32_t useLineId,
                                        int32_t privacy, int32_t answerModeAuto, bool anonymous,
                                        const CStringW& requestHeaders, const CStringW& requestValue,
                                        int32_t adjunctOrigination)
{
    if (remoteUser.IsEmpty() || mediaSession == nullptr || mediaSession->GetConnectionCount() == 0)
        return 1;
    ZH_LOCK_SCOPE(m_lock);
    // The address is made loggable only for a line that is written.
    if (CallLog()->IsLogEnabled(Utils::LOG_CAT_SIGADAP, Utils::LOG_INFO))
        CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP,
                           "StartCallSession(remote user= %ls, session id= %d, bPartOfConference= %d, nUseLineID= %d).\n",
                           CallAddress::Loggable(remoteUser).GetString(), lineId, partOfConference ? 1 : 0, useLineId);

    // A call whose first medium is plain RTP, where plain media is allowed
    // beside secure media, goes to a "sip:" address.
    CStringW prefix = m_userRecord.sipPrefix;
    const CSipConfigInformation& config = m_userRecord.configuration;
    const Utils::CBaseMediaConnection* first = mediaSession->GetConnectionAt(0);
    if (config.secureMedia && config.unencryptedMediaAllowed && first != nullptr &&
        first->protocol == Utils::MEDIA_PROTOCOL_RTP && !first->txCapabilities.IsSRTPEnabled())
        prefix = L"sip:";

    CStringW target(remoteUser);
    const bool conferenceServerSet =
        !Configuration().GetStringValue(Config::Param::ConferenceServerAddress, L"").IsEmpty();
    if (target.Find(L"directSubscribe") >= 0 && conferenceServerSet) {
        // A direct subscription keeps the scheme of this call and names the
        // transport that goes with it.
        CStringW formatted;
        if (prefix == L"sips:" && target.Find(L"sip:") >= 0) {
            NormalizeSipAddress(formatted, target, false);
            target = CStringW(L"sips:") + formatted + L";transport=tls";
        } else if (prefix == L"sip:" && target.Find(L"sips:") >= 0) {
            NormalizeSipAddress(formatted, target, false);
            target = CStringW(L"sip:") + formatted + L";transport=tcp";
        }
    } else {
        target = CallAddress::WithAnyScheme(target, prefix);
    }
    target = CallAddress::WithHost(target, m_userRecord.serverAddress.ToString());

    if (!InternalProvisionConnection(target, lineId, anonymous))
        return 1;
    CCallMediaRecords media;
    if (!PrepareCallMedia(media, mediaSession, lineId, bandwidth, anonymous,
                          "ERROR: SIPUA: StartCallSession: UA media information is NULL.\n",
                          "StartCallSession: Failed to Set Session Bandwidth Attributes .  Error: %s\n"))
        return 1;

    const CNarrowText narrowTarget(target);
    uint32_t result;
    if (const CReservingSessionInformation* reservation = m_pendingReservations.FindByRequestingSession(lineId)) {
        // The call continues the reserved dialog: its Call-ID, From tag and
        // contact parameters, and the reservation's request texts.
        const CNarrowText callId(reservation->callId);
        const CNarrowText fromTag(reservation->fromTag);
        const CNarrowTexts contactParameters(reservation->contactParameters);
        const CNarrowText headers(reservation->requestHeaders);
        const CNarrowText value(reservation->requestValue);
        result = LineMgr_LineMakeCall(LineSetName(anonymous), reservation->requestingSessionId, narrowTarget.Get(),
                                      media.Records(), media.Count(), nullptr, partOfConference, callId.OrNull(),
                                      fromTag.OrNull(), contactParameters.Data(), contactParameters.Count(),
                                      kNoCallExpiry, static_cast<uint8_t>(privacy),
                                      static_cast<uint8_t>(answerModeAuto), headers.OrNull(), value.OrNull(),
                                      static_cast<uint8_t>(adjunctOrigination), KeepMediaProxy(), m_adaptorId);
        if (LineManagerResult::Failed(result))
            CallLog()->LogError(Utils::LOG_CAT_SIGADAP,
                                "CZHSIPAdaptor::StartCallSession: LineMakeCall() to %s failed.  Error: %s\n",
                                CNarrowText(CallAddress::Loggable(target)).Get(), LineManagerResult::Text(result));
    } else {
        const CNarrowText headers(requestHeaders);
        const CNarrowText value(requestValue);
        result = LineMgr_LineMakeCall(LineSetName(anonymous), lineId, narrowTarget.Get(), media.Records(),
                                      media.Count(), nullptr, partOfConference, nullptr, nullptr, nullptr, 0,
                                      kNoCallExpiry, static_cast<uint8_t>(privacy),
                                      static_cast<uint8_t>(answerModeAuto), headers.OrNull(), value.OrNull(),
                                      static_cast<uint8_t>(adjunctOrigination), KeepMediaProxy(), m_adaptorId);
        if (LineManagerResult::Failed(result))
            CallLog()->LogError(Utils::LOG_CAT_SIGADAP, "StartCallSession: LineMakeCall() to %s failed.  Error: %s\n",
                                CNarrowText(CallAddress::Loggable(target)).Get(), LineManagerResult::Text(result));
    }
    return LineManagerResult::Failed(result) ? 1 : 0;
}

int32_t CZHSIPAdaptor::EndSession(int32_t lineId, bool anonymous)
{
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "EndSession(line set name= %s, session id= %d).\n",
                       LineSetName(anonymous), lineId);
    const uint32_t result =
        LineMgr_LineHangup(LineSetName(anonymous), lineId, m_adaptorId, IsNetworkErrorDetected() ? 1 : 0);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP, "EndSession() failed. Error %s.\n",
                            LineManagerResult::Text(result));
        // A line the line manager no longer knows is ended already.
        if (!LineManagerResult::IsError(result, LineManagerResult::kInvalidLineNumber))
            return 1;
    }
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "EndSession: Session (session id= %d) has been ended.\n", lineId);
    return 0;
}

int32_t CZHSIPAdaptor::AnswerCallSession(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                         bool anonymous, int32_t lineIdParam, const CStringW& responseId)
{
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "AnswerCallSession(session id= %d).\n", lineId);
    // Without a media session the dialog is answered without media, as the
    // shared-control dialogs are (they are opened without media too).
    CCallMediaRecords media;
    if (mediaSession != nullptr &&
        !PrepareCallMedia(media, mediaSession, lineId, bandwidth, anonymous,
                          "AnswerCallSession: UA media information is NULL.\n",
                          "AnswerCallSession: Failed to Set Session Bandwidth Attributes .  Error: %s\n"))
        return 1;
    const CNarrowText response(responseId.IsEmpty() ? CStringW(L"N/A") : responseId);
    const uint32_t result =
        LineMgr_LineAnswer(LineSetName(anonymous), lineId, m_userRecord.displayNameA.GetString(), media.Records(),
                           media.Count(), nullptr, lineIdParam, KeepMediaProxy(), response.Get(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP, "LineAnswer failed.  Error: %s\n", LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

bool CZHSIPAdaptor::PrepareDialogCall(const char* operation, const CStringW& requestUri, int32_t lineId,
                                      int32_t bandwidth, Utils::CMediaSession* mediaSession, int32_t lineAppearanceId,
                                      const CStringW& ownerUri, CCallMediaRecords& media,
                                      Utils::CArray<CStringW>& contactParameters)
{
    if (!InternalProvisionConnection(requestUri, lineId))
        return false;
    Utils::CStringA noMediaLine;
    noMediaLine.Format("%s: UA media information is NULL.\n", operation);
    Utils::CStringA bandwidthLine;
    bandwidthLine.Format("%s: Failed to Set Session Bandwidth Attributes .  Error: %%s\n", operation);
    if (!PrepareCallMedia(media, mediaSession, lineId, bandwidth, false, noMediaLine.GetString(),
                          bandwidthLine.GetString()))
        return false;
    if (lineAppearanceId >= 1 && !BuildContactParameters(lineAppearanceId, ownerUri, contactParameters)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP, "%s: Unable to build the contact parameters array.\n", operation);
        return false;
    }
    return true;
}

int32_t CZHSIPAdaptor::AnswerCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t lineId,
                                         const CStringW& replacesCallId, const CStringW& replacesFromTag,
                                         const CStringW& replacesToTag, int32_t lineAppearanceId,
                                         const CStringW& ownerUri, int32_t bandwidth,
                                         Utils::CMediaSession* mediaSession)
{
    if (requestUri.IsEmpty() || toUri.IsEmpty())
        return 1;
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP,
                       "AnswerCallSession(Request URI= %ls, To URI= %ls, session id= %d, Replaces Call-ID= %ls, "
                       "Replaces From-Tag= %ls, Replaces To-Tag= %ls).\n",
                       requestUri.GetString(), toUri.GetString(), lineId, replacesCallId.GetString(),
                       replacesFromTag.GetString(), replacesToTag.GetString());
    const CStringW to = CallAddress::WithAnyScheme(toUri, m_userRecord.sipPrefix);
    CCallMediaRecords media;
    Utils::CArray<CStringW> contactParameters;
    if (!PrepareDialogCall("AnswerCallSession", requestUri, lineId, bandwidth, mediaSession, lineAppearanceId, ownerUri,
                           media, contactParameters))
        return 1;
    const CNarrowText narrowRequestUri(requestUri);
    const CNarrowText narrowTo(to);
    const CNarrowText callId(replacesCallId);
    const CNarrowText fromTag(replacesFromTag);
    const CNarrowText toTag(replacesToTag);
    const CNarrowTexts parameters(contactParameters);
    const uint32_t result = LineMgr_LineReplaceCall(LineSetName(false), lineId, narrowRequestUri.Get(), narrowTo.Get(),
                                                    callId.Get(), fromTag.Get(), toTag.Get(), parameters.Data(),
                                                    parameters.Count(), media.Records(), media.Count(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP,
                            "CZHSIPAdaptor::AnswerCallSession: LineReplaceCall() to %s failed.  Error: %s\n",
                            narrowTo.Get(), LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::JoinCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t lineId,
                                       const CStringW& joinCallId, const CStringW& joinFromTag,
                                       const CStringW& joinToTag, int32_t lineAppearanceId, const CStringW& ownerUri,
                                       int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                       int32_t keepMediaProcessor, const CStringW& requestHeaders,
                                       const CStringW& requestValue)
{
    if (requestUri.IsEmpty() || toUri.IsEmpty())
        return 1;
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP,
                       "JoinCallSession(Request URI= %ls, To URI= %ls, session id= %d, Join Call-ID= %ls, "
                       "Join From-Tag= %ls, Join To-Tag= %ls).\n",
                       requestUri.GetString(), toUri.GetString(), lineId, joinCallId.GetString(),
                       joinFromTag.GetString(), joinToTag.GetString());
    const CStringW to = CallAddress::WithAnyScheme(toUri, m_userRecord.sipPrefix);
    CCallMediaRecords media;
    Utils::CArray<CStringW> contactParameters;
    if (!PrepareDialogCall("JoinCallSession", requestUri, lineId, bandwidth, mediaSession, lineAppearanceId, ownerUri,
                           media, contactParameters))
        return 1;
    const CNarrowText narrowRequestUri(requestUri);
    const CNarrowText narrowTo(to);
    const CNarrowText callId(joinCallId);
    const CNarrowText fromTag(joinFromTag);
    const CNarrowText toTag(joinToTag);
    const CNarrowTexts parameters(contactParameters);
    const CNarrowText headers(requestHeaders);
    const CNarrowText value(requestValue);
    const uint32_t result = LineMgr_LineJoinCall(LineSetName(false), lineId, narrowRequestUri.Get(), narrowTo.Get(),
                                                 callId.Get(), fromTag.Get(), toTag.Get(), parameters.Data(),
                                                 parameters.Count(), media.Records(), media.Count(), headers.OrNull(),
                                                 value.OrNull(), static_cast<uint8_t>(keepMediaProcessor), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP,
                            "CZHSIPAdaptor::JoinCallSession: LineJoinCall() to %s failed.  Error: %s\n", narrowTo.Get(),
                            LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::CallRinging(int32_t lineId, Utils::CMediaSession* mediaSession)
{
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::CallRinging(session id= %d).\n", lineId);
    CCallMediaRecords media;
    if (!media.Build(m_mediaConnectionHelper, mediaSession)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::CallRinging: UA media information is NULL.\n");
        return 1;
    }
    const uint32_t result = LineMgr_LineAlertingWithMedia(
        LineSetName(false), lineId, m_userRecord.displayNameA.GetString(), media.Records(), media.Count(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP,
                            "CZHSIPAdaptor::CallRinging: Unable to send ringing alert to the far-end. Error= %s.\n",
                            LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::CallRinging(int32_t lineId)
{
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::CallRinging(session id= %d).\n", lineId);
    const uint32_t result =
        LineMgr_LineAlerting(LineSetName(false), lineId, m_userRecord.displayNameA.GetString(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP,
                            "CZHSIPAdaptor::CallRinging: Unable to send ringing alert to the far-end. Error= %s.\n",
                            LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::DenySession(int32_t lineId, int32_t statusCode, const CStringW& reason)
{
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP,
                       "DenySession(session id= %d, sip error code= %d, sip reason code= %ls).\n", lineId, statusCode,
                       reason.GetString());
    return InternalSendSIPErrorResponse(lineId, statusCode, reason);
}

int32_t CZHSIPAdaptor::InternalSendSIPErrorResponse(int32_t lineId, int32_t status, const CStringW& reason)
{
    Utils::CLogger* log = CallLog();
    log->LogInfo(Utils::LOG_CAT_SIGADAP,
                 "InternalSendSIPErrorResponse(session id= %d, SIP return code = %d, SIP reason code= %ls).\n", lineId,
                 status, reason.GetString());
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "Calling LineDeny(line set name= %ls, session id= %d, SIP return code= %d).\n",
                 m_userRecord.lineSetName.GetString(), lineId, status);
    const CNarrowText narrowReason(reason);
    const uint32_t result = LineMgr_LineDeny(LineSetName(false), lineId, status, narrowReason.Get(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "LineDeny for linenumber %d failed. Error: %s\n", lineId,
                      LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::SetSessionObserver(int32_t observedLineId, int32_t observingLineId)
{
    CallLog()->LogInfo(Utils::LOG_CAT_SIGADAP, "SetSessionObserver(nObservedSessionId= %d, nObservingSessionId= %d).\n",
                       observedLineId, observingLineId);
    const uint32_t result =
        LineMgr_LineSetObservingLine(LineSetName(false), observedLineId, observingLineId, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP,
                            "CZHSIPAdaptor::SetSessionObserver: LineSetObservingLine() has failed.  Error: %s\n",
                            LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::SetCorrelatedSessionLineID(int32_t lineId, int32_t correlatedLineId)
{
    const uint32_t result = LineMgr_LineSetCorrelatedLineID(LineSetName(false), lineId, correlatedLineId, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        CallLog()->LogError(Utils::LOG_CAT_SIGADAP,
                            "CZHSIPAdaptor::SetCorrelatedSessionLineID: has failed.  Error: %s\n",
                            LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}
