// CLineManager: registering through a registration line set, subscribing,
// accepting subscriptions, notifying and publishing on a line of a named
// line set, each under the processing token.
#include "sipua/linemgr/LineManager.h"

#include "sipua/events/TokenScope.h"
#include "sipua/linemgr/CallerThread.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace ZHSIP {

namespace {

using Utils::Log;

} // namespace

uint32_t CLineManager::WithRegLineSet(int32_t index, const std::function<uint32_t(CLineSet&)>& operation)
{
    // A caller naming no registration line set does not wait for the token.
    if (index < 0 || static_cast<size_t>(index) >= m_regLineSets.size() || m_regLineSets[index] == nullptr)
        return LineManagerFailure(kLineManagerError);
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    // The cell is read again: the line set may have gone while we waited.
    CLineSet* lineSet = static_cast<size_t>(index) < m_regLineSets.size() ? m_regLineSets[index] : nullptr;
    if (lineSet == nullptr)
        return LineManagerFailure(kLineManagerError);
    return operation(*lineSet);
}

uint32_t CLineManager::RegisterUser(const char* registrar, const char* user, const char* password,
                                    const char* proxyAddress, int32_t transport, const sLMRegAttributes* attributes,
                                    const char* const* contactParams, int32_t contactParamCount,
                                    int32_t registrationValue, int32_t index, const char* ha1)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::RegisterUser\n");
    return WithRegLineSet(index, [&](CLineSet& lineSet) {
        return lineSet.Register(registrar, user, password, proxyAddress, transport, attributes, contactParams,
                                contactParamCount, registrationValue, ha1, GetLanguageTag());
    });
}

uint32_t CLineManager::LineSubscribe(const char* lineSetName, const sLMSubscribeRequest* request, int32_t index)
{
    const int32_t lineId = request != nullptr ? request->lineId : -1;
    const int32_t thread = CallerThreadId();
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Entering CLineManager::LineSubscribe for lineID <%d> on thread <%d>\n",
                   lineId, thread);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Ready to perform Subscribe for lineID <%d> on thread <%d>\n", lineId,
                       thread);
        const uint32_t result = lineSet.Subscribe(request);
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Completed CLineManager::LineSubscribe for lineID <%d> on thread <%d>\n",
                       lineId, thread);
        return result;
    });
}

uint32_t CLineManager::LineSubscribeAccept(const char* lineSetName, int32_t lineId, int32_t code, int32_t expires,
                                           int32_t index)
{
    const int32_t thread = CallerThreadId();
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Entering CLineManager::LineSubscribeAccept for lineID <%d> on thread <%d>\n",
                   lineId, thread);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Ready to perform SubscribeAccept for lineID <%d> on thread <%d>\n",
                       lineId, thread);
        const uint32_t result = lineSet.SubscribeAccept(lineId, code, expires);
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineManager::LineSubscribeAccept - Processing complete for lineID <%d> on thread <%d>\n",
                       lineId, thread);
        return result;
    });
}

uint32_t CLineManager::LineNotify(const char* lineSetName, int32_t lineId, const char* state, const char* reason,
                                  const sLMContent* bodies, int32_t count, int32_t index)
{
    const int32_t thread = CallerThreadId();
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineNotify for lineID <%d> on thread <%d>\n", lineId, thread);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Ready to perform LineSet::Notify for lineID <%d> on thread <%d>\n",
                       lineId, thread);
        const uint32_t result = lineSet.Notify(lineId, state, reason, bodies, count);
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineManager::LineNotify - Processing complete for lineID <%d> on thread <%d>\n", lineId,
                       thread);
        return result;
    });
}

uint32_t CLineManager::LinePublish(const char* lineSetName, int32_t lineId, const char* destination, int32_t expires,
                                   const char* package, const sLMContent* bodies, int32_t count, uint8_t kind,
                                   int32_t index)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LinePublish for lineID <%d>\n", lineId);
    return WithLineSet(lineSetName, index, [&](CLineSet& lineSet) {
        return lineSet.Publish(lineId, destination, expires, package, bodies, count, kind);
    });
}

} // namespace ZHSIP
