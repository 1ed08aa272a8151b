// CLineManager: the call operations on lines, each run on its line set
// under the processing token.
#include "sipua/linemgr/LineManager.h"

#include "sipua/linemgr/CallerThread.h"
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace ZHSIP {

uint32_t CLineManager::LineMakeCall(const char* lineSetName, int32_t lineId, const char* requestUri,
                                    const sLMMediaConnection* media, int32_t mediaCount, CNameValueList* callAttributes,
                                    uint8_t isFocus, const char* callId, const char* fromTag,
                                    const char* const* contactParams, int32_t contactParamCount, int32_t expires,
                                    uint8_t privacy, uint8_t answerModeAuto, const char* extraHeaders,
                                    const char* uriParams, uint8_t adjunctOrigination, uint8_t keepMediaProcessor,
                                    int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineMakeCall for lineID <%d>\n", lineId);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.NewOutgoingCall(lineId, requestUri, media, mediaCount, callAttributes, isFocus, callId, fromTag,
                                       contactParams, contactParamCount, expires, privacy, answerModeAuto,
                                       GetLanguageTag(), -1, extraHeaders, uriParams, adjunctOrigination,
                                       keepMediaProcessor);
    });
}

uint32_t CLineManager::LineJoinCall(const char* lineSetName, int32_t lineId, const char* requestUri, const char* toUri,
                                    const char* joinCallId, const char* joinFromTag, const char* joinToTag,
                                    const char* const* contactParams, int32_t contactParamCount,
                                    const sLMMediaConnection* media, int32_t mediaCount, const char* extraHeaders,
                                    const char* uriParams, uint8_t keepMediaProcessor, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineJoinCall for lineID <%d>\n", lineId);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.NewOutgoingCallWithJoin(lineId, requestUri, toUri, joinCallId, joinFromTag, joinToTag,
                                               contactParams, contactParamCount, media, mediaCount, GetLanguageTag(),
                                               extraHeaders, uriParams, keepMediaProcessor);
    });
}

uint32_t CLineManager::LineReplaceCall(const char* lineSetName, int32_t lineId, const char* requestUri,
                                       const char* toUri, const char* replacesCallId, const char* replacesFromTag,
                                       const char* replacesToTag, const char* const* contactParams,
                                       int32_t contactParamCount, const sLMMediaConnection* media, int32_t mediaCount,
                                       int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineReplaceCall for lineID <%d>\n", lineId);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.NewOutgoingCallWithReplaces(lineId, requestUri, toUri, replacesCallId, replacesFromTag,
                                                   replacesToTag, contactParams, contactParamCount, media, mediaCount,
                                                   GetLanguageTag());
    });
}

uint32_t CLineManager::LineAnswer(const char* lineSetName, int32_t lineId, const char* toDisplayName,
                                  const sLMMediaConnection* media, int32_t mediaCount, CNameValueList* callAttributes,
                                  int32_t lineIdParam, uint8_t keepMediaProcessor, const char* responseId,
                                  int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineAnswer for lineID %d\n", lineId);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.Answer(lineId, toDisplayName, media, mediaCount, callAttributes, GetLanguageTag(), lineIdParam,
                              keepMediaProcessor, responseId);
    });
}

uint32_t CLineManager::LineAlerting(const char* lineSetName, int32_t lineId, const char* toDisplayName, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineAlerting for lineID <%d> on thread ID <%d>\n",
                          lineId, CallerThreadId());
    return WithLineSet(lineSetName, index,
                       [&](CLineSet& lineSet) { return lineSet.Alerting(lineId, toDisplayName, GetLanguageTag()); });
}

uint32_t CLineManager::LineAlerting(const char* lineSetName, int32_t lineId, const char* toDisplayName,
                                    const sLMMediaConnection* media, int32_t mediaCount, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineAlerting for lineID <%d>\n", lineId);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.Alerting(lineId, toDisplayName, media, mediaCount, GetLanguageTag());
    });
}

uint32_t CLineManager::LineDeny(const char* lineSetName, int32_t lineId, int32_t status, const char* reasonPhrase,
                                int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineDeny for lineID <%d>\n", lineId);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        // The default line set is read under the token, as it is set.
        const CStr proxy(status == 305 && m_defaultLineSet != nullptr ? m_defaultLineSet->mProxyHost.GetText() : "");
        return lineSet.Deny(lineId, status, reasonPhrase, proxy.IsEmpty() ? nullptr : proxy.GetText());
    });
}

uint32_t CLineManager::LineHangup(const char* lineSetName, int32_t lineId, uint8_t localOnly, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineHangup for lineID <%d> on thread ID <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) { return lineSet.Hangup(lineId, localOnly); });
}

uint32_t CLineManager::LineRedirect(const char* lineSetName, int32_t lineId, const char* contactUri, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineRedirect for lineID <%d> on thread ID <%d>\n",
                          lineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) { return lineSet.Redirect(lineId, contactUri); });
}

uint32_t CLineManager::LineConnectDirect(const char* lineSetName, int32_t lineId, const char* host, int32_t port,
                                         int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineConnectDirect for lineID <%d>\n", lineId);
    return WithLineSet(lineSetName, index,
                       [&](CLineSet& lineSet) { return lineSet.ConnectDirect(lineId, host, port); });
}

uint32_t CLineManager::LineAcceptRedirectTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                                  const char* target, const sLMMediaConnection* media,
                                                  int32_t mediaCount, CNameValueList* callAttributes, int32_t index)
{
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_ZHSIP,
        "CLineManager::LineAcceptRedirectTransfer for originating lineID <%d>, Redirect To lineID <%d> on thread ID "
        "<%d>\n",
        lineId, newLineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.AcceptRedirect(lineId, newLineId, target, media, mediaCount, callAttributes);
    });
}

uint32_t CLineManager::LineAcceptCallManagementScreening(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                                         const char* target, const sLMMediaConnection* media,
                                                         int32_t mediaCount, CNameValueList* callAttributes,
                                                         int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineAcceptCallManagementScreening for originating lineID <%d>, Screening To "
                          "lineID <%d> on thread ID <%d>\n",
                          lineId, newLineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.AcceptCallManagementScreening(newLineId, target, media, mediaCount, callAttributes);
    });
}

} // namespace ZHSIP
