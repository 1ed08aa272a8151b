// The SIP adaptor's media operations on calls: session bandwidth, hold and
// resume, renegotiation, local conferences, media queries and accepting a
// media offer.
#include "adaptor/signal/zhsip/CallMediaRecords.h"
#include "adaptor/signal/zhsip/CallTexts.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "sipua/linemgr/LineManagerFunctions.h"

namespace {

// The line set's reason code of a re-INVITE that gives no reason.
constexpr int32_t kNoHoldReason = 7;

int32_t HoldFailure(uint32_t result)
{
    if (LineManagerResult::IsError(result, LineManagerResult::kLineStateMismatch))
        return Config::kResultLineStateMismatch;
    if (LineManagerResult::IsError(result, LineManagerResult::kCannotSendMessage))
        return Config::kResultOperationCannotStart;
    return Config::kResultGeneralFailure;
}

} // namespace

bool CZHSIPAdaptor::SetSessionBandwidthAttributes(int32_t lineId, int32_t bandwidth, bool anonymous, const char*& error)
{
    ZHSIP::COwnedList<CStringW> attributes;
    CUAMediaConnectionHelper::AddTIASBandwidth(bandwidth, attributes);
    const uint32_t result =
        LineMgr_LineSetSessionBandwidthAttrs(LineSetName(anonymous), lineId, &attributes, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        error = LineManagerResult::Text(result);
        Utils::Log()->LogError(
            Utils::LOG_CAT_SIGADAP,
            "CZHSIPAdaptor::SetSessionBandwidthAttributes ::LineSetSessionBandwidthAttrs Failed %s\n", error);
        return false;
    }
    return true;
}

bool CZHSIPAdaptor::PrepareCallMedia(CCallMediaRecords& media, Utils::CMediaSession* mediaSession,
                                     int32_t bandwidthLineId, int32_t bandwidth, bool anonymous,
                                     const char* noMediaLine, const char* bandwidthLine)
{
    if (!media.Build(m_mediaConnectionHelper, mediaSession)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "%s", noMediaLine);
        return false;
    }
    const char* error = "";
    if (!SetSessionBandwidthAttributes(bandwidthLineId, bandwidth, anonymous, error)) {
        Utils::CStringA line;
        line.Format(bandwidthLine, error);
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "%s", line.GetString());
        return false;
    }
    return true;
}

int32_t CZHSIPAdaptor::RenegotiateHold(const char* operation, const char* action, int32_t lineId, int32_t bandwidth,
                                       Utils::CMediaSession* mediaSession, bool anonymous, int32_t reason,
                                       const CStringW& requestHeaders, const CStringW& requestValue)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "%s(session id= %d).\n", operation, lineId);
    Utils::CStringA noMediaLine;
    noMediaLine.Format("ERROR: SIPUA: %s: UA media information is NULL.\n", operation);
    Utils::CStringA bandwidthLine;
    bandwidthLine.Format("%s: Failed to Set Session Bandwidth Attributes .  Error: %%s\n", operation);
    CCallMediaRecords media;
    if (!PrepareCallMedia(media, mediaSession, lineId, bandwidth, anonymous, noMediaLine.GetString(),
                          bandwidthLine.GetString()))
        return 1;
    const CNarrowText headers(requestHeaders);
    const CNarrowText value(requestValue);
    const uint32_t result =
        LineMgr_LineRenegotiateMedia(LineSetName(anonymous), lineId, media.Records(), media.Count(), nullptr,
                                     KeepMediaProxy(), 0, reason, headers.OrNull(), value.OrNull(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "ERROR: %s: Unable to %s the call. Error= %s.\n", operation, action,
                      LineManagerResult::Text(result));
        return HoldFailure(result);
    }
    return 0;
}

int32_t CZHSIPAdaptor::CallHold(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                                int32_t holdReason, const CStringW& requestHeaders, const CStringW& requestValue)
{
    return RenegotiateHold("CallHold", "hold", lineId, bandwidth, mediaSession, anonymous, holdReason, requestHeaders,
                           requestValue);
}

int32_t CZHSIPAdaptor::CallUnhold(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                                  const CStringW& requestHeaders, const CStringW& requestValue)
{
    return RenegotiateHold("CallUnhold", "resume", lineId, bandwidth, mediaSession, anonymous, kNoHoldReason,
                           requestHeaders, requestValue);
}

int32_t CZHSIPAdaptor::RenegotiateMedia(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                        int32_t firstValue, int32_t secondValue)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::RenegotiateMedia(session id= %d).\n", lineId);
    CCallMediaRecords media;
    if (!PrepareCallMedia(media, mediaSession, lineId, bandwidth, false,
                          "ERROR: CZHSIPAdaptor::RenegotiateMedia: UA media information is NULL.\n",
                          "CZHSIPAdaptor::RenegotiateMedia: Failed to Set Session Bandwidth Attributes .  Error: %s\n"))
        return 1;
    const uint32_t result = LineMgr_LineRenegotiateMedia(
        LineSetName(false), lineId, media.Records(), media.Count(), nullptr, static_cast<uint8_t>(firstValue),
        static_cast<uint8_t>(secondValue), 0, nullptr, nullptr, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::RenegotiateMedia failed.  Error: %s\n",
                               LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::InviteToLocalConference(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::InviteToLocalConference(session id= %d).\n", lineId);
    CCallMediaRecords media;
    if (!PrepareCallMedia(
            media, mediaSession, lineId, bandwidth, false,
            "ERROR: CZHSIPAdaptor::InviteToLocalConference: UA media information is NULL.\n",
            "CZHSIPAdaptor::InviteToLocalConference: Failed to Set Session Bandwidth Attributes .  Error: %s\n"))
        return 1;
    const uint32_t result =
        LineMgr_LineRenegotiateMediaForConference(LineSetName(false), lineId, media.Records(), media.Count(), nullptr,
                                                  m_adaptorId, m_userRecord.displayNameA.GetString());
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::InviteToLocalConference failed.  Error: %s\n",
                               LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::MediaQuery(int32_t lineId)
{
    const uint32_t result = LineMgr_LineMediaQuery(LineSetName(false), lineId, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "MediaQuery failed.  Error: %s\n",
                               LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}

int32_t CZHSIPAdaptor::MediaAccept(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                   bool anonymous, int32_t firstValue, int32_t secondValue)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "MediaAccept(session id= %d).\n", lineId);
    CCallMediaRecords media;
    if (!PrepareCallMedia(media, mediaSession, lineId, bandwidth, anonymous,
                          "MediaAccept: UA media information is NULL.\n",
                          "MediaAccept: Failed to Set Session Bandwidth Attributes .  Error: %s\n"))
        return 1;
    const uint32_t result = LineMgr_LineMediaAccept(
        LineSetName(anonymous), lineId, media.Records(), media.Count(), nullptr, static_cast<uint8_t>(firstValue),
        m_userRecord.displayNameA.GetString(), static_cast<uint8_t>(secondValue), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP, "LineAnswer failed.  Error: %s\n",
                               LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}
