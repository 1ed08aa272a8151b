// CLineManager: the user operations on lines, each run on its line set under
// the processing token, and the dialog identifiers of a line.
#include "sipua/linemgr/LineManager.h"

#include "sipua/linemgr/CallerThread.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace ZHSIP {

namespace {

using Utils::Log;

} // namespace

uint32_t CLineManager::LineReserve(const char* lineSetName, int32_t* lineId, const char* uri, const char* displayName,
                                   int32_t index)
{
    const uint32_t result = WithLineSet(lineSetName, index, [lineId, uri, displayName](CLineSet& lineSet) {
        return lineSet.Reserve(lineId, uri, displayName);
    });
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Completed CLineManager::LineReserve for lineID <%d>\n",
                   lineId != nullptr ? *lineId : -1);
    return result;
}

int32_t CLineManager::GetLineDialogInfo(int32_t lineId, CStr& callId, CStr& localTag, CStr& remoteTag)
{
    // The list's lock, held from here to the end, keeps the line's line set
    // in the list while the identifiers are copied.
    m_lineSets.GetFirst();
    SessionCtxt* line = FindLineInAnyLineSet(lineId);
    if (line != nullptr) {
        callId.Assign(line->mCallID.GetText());
        localTag.Assign(line->mLocalTag.GetText());
        remoteTag.Assign(line->mRemoteTag.GetText());
    }
    m_lineSets.EndIteration();
    return line != nullptr ? 1 : 0;
}

uint32_t CLineManager::LineGetMediaConnection(const char* lineSetName, int32_t lineId, int32_t mediaIndex,
                                              sLMMediaConnection* connection, int32_t mediaRetrieval, int32_t index)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                   "CLineManager::LineGetMediaConnection (with media retrieval) for lineID <%d> on thread ID <%d>\n",
                   lineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [=](CLineSet& lineSet) {
        return lineSet.GetMediaConnection(lineId, mediaIndex, connection, mediaRetrieval);
    });
}

uint32_t CLineManager::LineGetSessionBandwidthAttrs(const char* lineSetName, int32_t lineId, int32_t mediaRetrieval,
                                                    COwnedList<Utils::CStringW>* attributes, int32_t index)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                   "CLineManager::LineGetSessionBandwidthAttrs (with media retrieval) for lineID <%d> on thread ID "
                   "<%d>\n",
                   lineId, CallerThreadId());
    return WithLineSet(lineSetName, index, [=](CLineSet& lineSet) {
        return lineSet.GetSessionBandwidthAttrs(lineId, mediaRetrieval, attributes);
    });
}

uint32_t CLineManager::LineSetSessionBandwidthAttrs(const char* lineSetName, int32_t lineId,
                                                    const COwnedList<Utils::CStringW>* attributes, int32_t index)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                   "CLineManager::LineSetSessionBandwidthAttrs for lineID <%d> on thread ID <%d>\n", lineId,
                   CallerThreadId());
    return WithLineSet(lineSetName, index, [this, lineId, attributes](CLineSet& lineSet) {
        const uint32_t result = lineSet.SetSessionBandwidthAttrs(lineId, attributes);
        if (result != LineManagerFailure(kInvalidLineNumber))
            return result;
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineSetSessionBandwidthAttrs: SessionContext is not "
                                             "found. Need to search in other LineSets.\n");
        SessionCtxt* line = FindLineInAnyLineSet(lineId);
        if (line == nullptr)
            return result;
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineSetSessionBandwidthAttrs: SessionContext is found. "
                                             "Try to set attributes once again.\n");
        lineSet.TakeOverLine(line);
        return lineSet.SetSessionBandwidthAttrs(lineId, attributes);
    });
}

uint32_t CLineManager::LineGetAttachment(const char* lineSetName, int32_t lineId, const char* attachmentId,
                                         sLMAttachment* attachment, int32_t index)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::LineGetAttachment for lineID <%d> on thread ID <%d>\n", lineId,
                   CallerThreadId());
    return WithLineSet(lineSetName, index,
                       [=](CLineSet& lineSet) { return lineSet.GetAttachment(lineId, attachmentId, attachment); });
}

uint32_t CLineManager::LineSetObservingLine(const char* lineSetName, int32_t observedLineId, int32_t observingLineId,
                                            int32_t index)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                   "CLineManager::LineSetObservingLine(pLineSetName= %s, nObservedLineID= %d, nObservingLineID= %d)\n",
                   lineSetName != nullptr ? lineSetName : "", observedLineId, observingLineId);
    return WithLineSet(lineSetName, index,
                       [=](CLineSet& lineSet) { return lineSet.SetObservingLineID(observedLineId, observingLineId); });
}

uint32_t CLineManager::LineSetCorrelatedLineID(const char* lineSetName, int32_t lineId, int32_t correlatedLineId,
                                               int32_t index)
{
    return WithLineSet(lineSetName, index,
                       [=](CLineSet& lineSet) { return lineSet.SetCorrelatedLineID(correlatedLineId, lineId); });
}

} // namespace ZHSIP
