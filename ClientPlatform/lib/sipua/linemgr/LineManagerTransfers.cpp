// CLineManager: the transfer and REFER operations on lines, each run on its
// line set under the processing token.
#include "sipua/linemgr/LineManager.h"

#include "sipua/linemgr/CallerThread.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace ZHSIP {

uint32_t CLineManager::LineTransfer(const char* lineSetName, int32_t lineId, const char* targetUri, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineTransfer (unattended) for lineID <%d> on thread ID <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index,
                       [&](CLineSet& lineSet) { return lineSet.UnattendedTransfer(lineId, targetUri); });
}

uint32_t CLineManager::LineTransfer(const char* lineSetName, int32_t lineId, int32_t targetLineId, uint8_t useJoin,
                                    int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineTransfer (attended) for lineID <%d> on thread ID <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        const uint32_t result = lineSet.AttendedTransfer(lineId, targetLineId, useJoin);
        if (result != LineManagerFailure(kInvalidLineNumber))
            return result;
        // One of the calls belongs to another line set.
        SessionCtxt* line = FindLineInAnyLineSet(lineId);
        SessionCtxt* target = FindLineInAnyLineSet(targetLineId);
        if (line == nullptr || target == nullptr)
            return result;
        return lineSet.AttendedTransfer(line, target, useJoin);
    });
}

uint32_t CLineManager::LineRefer(const char* lineSetName, int32_t lineId, const char* requestUri,
                                 const char* referToUri, const char* targetDialog, const char* referredBy,
                                 const char* replacesData, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineRefer for lineID <%d> on thread ID <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.Refer(lineId, requestUri, referToUri, targetDialog, referredBy, replacesData);
    });
}

uint32_t CLineManager::LineReferFromRefer(const char* lineSetName, int32_t lineId, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineReferFromRefer for lineID <%d> on thread ID <%d>\n",
                          lineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) { return lineSet.ReferFromRefer(lineId); });
}

uint32_t CLineManager::LineAcceptAttendedTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                                  const char* requestUri, const char* dialogData,
                                                  const sLMMediaConnection* media, int32_t mediaCount,
                                                  CNameValueList* callAttributes, uint8_t useJoin, uint8_t isFocus,
                                                  int32_t lineIdParam, const char* extraHeaders, const char* uriParams,
                                                  uint8_t acceptSent, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineAcceptAttendedTransfer for originating lineID <%d>, transfer To lineID "
                          "<%d> on thread ID <%d>, isWithJoin <%d>\n",
                          lineId, newLineId, CallerThreadId(), useJoin);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.AcceptAttendedTransfer(lineId, newLineId, requestUri, dialogData, media, mediaCount,
                                              callAttributes, useJoin, isFocus, lineIdParam, extraHeaders, uriParams,
                                              acceptSent);
    });
}

uint32_t CLineManager::LineAcceptUnattendedTransfer(const char* lineSetName, int32_t lineId, int32_t newLineId,
                                                    const char* requestUri, const sLMMediaConnection* media,
                                                    int32_t mediaCount, CNameValueList* callAttributes,
                                                    int32_t lineIdParam, const char* extraHeaders,
                                                    const char* uriParams, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineAcceptUnattendedTransfer for originating lineID <%d>, transfer To lineID "
                          "<%d>, , nLineApperance <%d> on thread ID <%d>\n",
                          lineId, newLineId, lineIdParam, CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.AcceptUnattendedTransfer(lineId, newLineId, requestUri, media, mediaCount, callAttributes,
                                                lineIdParam, extraHeaders, uriParams);
    });
}

uint32_t CLineManager::LineAcceptOODAttendedTransfer(const char* lineSetName, int32_t observingLineId,
                                                     int32_t newLineId, const char* requestUri,
                                                     const char* replacesData, const sLMMediaConnection* media,
                                                     int32_t mediaCount, CNameValueList* callAttributes, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineAcceptOODAttendedTransfer for observing lineID <%d>, transfer To lineID "
                          "<%d> on thread ID <%d>\n",
                          observingLineId, newLineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.AcceptOODAttendedTransfer(observingLineId, newLineId, requestUri, replacesData, media,
                                                 mediaCount, callAttributes);
    });
}

uint32_t CLineManager::LineAcceptControlRequest(const char* lineSetName, int32_t lineId, uint8_t final, int32_t code,
                                                int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineAcceptControlRequest for line set '%s', lineID %d\n",
                          lineSetName != nullptr ? lineSetName : "", lineId);
    return WithLineSet(lineSetName, index,
                       [&](CLineSet& lineSet) { return lineSet.AcceptControlRequest(lineId, final, code); });
}

uint32_t CLineManager::LineAcceptQeltoActionOODRefer(const char* lineSetName, int32_t lineId, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                          "CLineManager::LineAcceptQeltoActionOODRefer for line set '%s', lineID %d\n",
                          lineSetName != nullptr ? lineSetName : "", lineId);
    return WithLineSet(lineSetName, index,
                       [&](CLineSet& lineSet) { return lineSet.AcceptQeltoActionOODRefer(lineId); });
}

uint32_t CLineManager::LineNotifyController(const char* lineSetName, int32_t lineId, int32_t code, const char* phrase,
                                            int32_t index)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineNotifyController for lineID <%d>\n", lineId);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        if (lineSet.FindLine(lineId) != nullptr)
            return lineSet.NotifyController(lineId, code, phrase);
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineNotifyController SessionCtxt is not found in current "
                                           "lineSet, need try to search in all lineSet-s\n");
        SessionCtxt* line = FindLineInAnyLineSet(lineId);
        if (line == nullptr) {
            log->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineNotifyController SessionCtxt is not found\n");
            return LineManagerFailure(kInvalidLineNumber);
        }
        if (line->mOwner == nullptr) {
            log->LogInfo(Utils::LOG_CAT_ZHSIP,
                         "CLineManager::LineNotifyController SessionCtxt is found, but lineSet is NULLPOINTER\n");
            return LineManagerFailure(kInvalidLineNumber);
        }
        log->LogInfo(Utils::LOG_CAT_ZHSIP,
                     "CLineManager::LineNotifyController SessionCtxt is found in another LineSet\n");
        return line->mOwner->NotifyController(lineId, code, phrase);
    });
}

} // namespace ZHSIP
