// CLineManager: the media operations on calls and the on-hook feature call,
// each run on its line set under the processing token.
#include "sipua/linemgr/LineManager.h"

#include "sipua/linemgr/CallerThread.h"
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace ZHSIP {

uint32_t CLineManager::LineMediaAccept(const char* lineSetName, int32_t lineId, const sLMMediaConnection* media,
                                       int32_t mediaCount, CNameValueList* callAttributes, uint8_t keepMediaProcessor,
                                       const char* conferenceData, uint8_t withConferenceData, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineMediaAccept for lineID <%d> on thread ID <%d>\n",
                          lineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.MediaAccept(lineId, media, mediaCount, callAttributes, keepMediaProcessor, conferenceData,
                                   withConferenceData);
    });
}

uint32_t CLineManager::LineMediaQuery(const char* lineSetName, int32_t lineId, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineMediaQuery(null INVITE) for lineID <%d> on thread ID <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) { return lineSet.MediaQuery(lineId); });
}

uint32_t CLineManager::LineRenegotiateMedia(const char* lineSetName, int32_t lineId, const sLMMediaConnection* media,
                                            int32_t mediaCount, CNameValueList* callAttributes,
                                            uint8_t keepMediaProcessor, uint8_t force, int32_t callPurpose,
                                            const char* extraHeaders, const char* uriParams, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineRenegotiateMedia for lineID <%d> on thread ID <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.RenegotiateMedia(lineId, media, mediaCount, callAttributes, keepMediaProcessor, force,
                                        callPurpose, extraHeaders, uriParams);
    });
}

uint32_t CLineManager::LineRenegotiateMediaForConference(const char* lineSetName, int32_t lineId,
                                                         const sLMMediaConnection* media, int32_t mediaCount,
                                                         CNameValueList* callAttributes, const char* conferenceData,
                                                         int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineRenegotiateMediaForConference for lineID <%d> on thread ID <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.RenegotiateMediaForConference(lineId, media, mediaCount, callAttributes, conferenceData);
    });
}

uint32_t CLineManager::LineSendInviteOnhookFNU(const char* lineSetName, int32_t lineId, const char* requestUri,
                                               int32_t lineAppearance, const char* target, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineSendInviteOnhookFNU for lineID <%d> on thread ID <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.SendInviteOnhookFNU(lineId, requestUri, lineAppearance, target);
    });
}

} // namespace ZHSIP
