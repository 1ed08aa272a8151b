// CLineManager: instant messages, INFO and OPTIONS on a line of a named
// line set, each under the processing token.
#include "sipua/linemgr/LineManager.h"

#include "sipua/linemgr/CallerThread.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace ZHSIP {

uint32_t CLineManager::LineInfo(const char* lineSetName, int32_t lineId, const sLMContent* bodies, int32_t count,
                                int32_t* cseq, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineInfo for lineID <%d> on thread <%d>\n", lineId,
                          CallerThreadId());
    return WithLineSet(lineSetName, index,
                       [&](CLineSet& lineSet) { return lineSet.SendInfo(lineId, bodies, count, cseq); });
}

uint32_t CLineManager::LinePageMessage(const char* lineSetName, int32_t lineId, const char* destination,
                                       const sLMContent* bodies, int32_t count, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LinePageMessage for lineID <%d> on thread ID <%d>\n",
                          lineId, CallerThreadId());
    return WithLineSet(lineSetName, index,
                       [&](CLineSet& lineSet) { return lineSet.SendPageMessage(lineId, destination, bodies, count); });
}

uint32_t CLineManager::LineSessionMessage(const char* lineSetName, int32_t lineId, const char* destination,
                                          const sLMContent* bodies, int32_t count, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineSessionMessage for lineID <%d> on thread ID <%d>\n",
                          lineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.SendSessionMessage(lineId, destination, bodies, count);
    });
}

uint32_t CLineManager::LineIMSessionAccept(const char* lineSetName, int32_t lineId, int32_t index)
{
    const int32_t thread = CallerThreadId();
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineIMSessionAccept for lineID <%d> on thread ID <%d>\n",
                          lineId, thread);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        const uint32_t result = lineSet.IMAccept(lineId);
        Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                              "CLineManager::LineIMSessionAccept complete for lineID <%d> on thread <%d>\n", lineId,
                              thread);
        return result;
    });
}

uint32_t CLineManager::LineSendOptions(int32_t lineId, const char* lineSetName, const char* userName,
                                       const char* serverAddress, int32_t protocol, int32_t index,
                                       const sLMRegAttributes* attributes, const char* const* contactParams,
                                       int32_t contactParamCount)
{
    // The registration line set of the index only admits the probe; it goes
    // out on the line of the named line set.
    return WithRegLineSet(index, [&](CLineSet&) {
        CLineSet* lineSet = FindLineSet(lineSetName, index);
        if (lineSet == nullptr)
            return LineManagerFailure(kInvalidLineSetParameters);
        return lineSet->SendOptions(lineId, userName, serverAddress, protocol, attributes, contactParams,
                                    contactParamCount);
    });
}

} // namespace ZHSIP
