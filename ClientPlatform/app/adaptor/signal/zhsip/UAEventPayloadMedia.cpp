// The media of an event: the media records fetched from the user agent, the
// media connections made from them, and the far end's session bit rate.
#include "adaptor/signal/zhsip/RecordToConnection.h"
#include "adaptor/signal/zhsip/UAEventHandler.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/SignalSessionEvent.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/ResultCode.h"

#include <string>

// The format arrays are raw pointers inside the record, so they are freed before the record itself
// is deleted.
void CUAEventHandler::SMediaRecordDeleter::operator()(ZHSIP::sLMMediaConnection* record) const
{
    if (record != nullptr)
        CUAMediaConnectionHelper::FreeUAMediaConnection(*record);
    delete record;
}

// Fetches one record per entry of the media list, all or nothing: the first entry that cannot be
// read or fetched empties records and returns false. Records from an earlier call are dropped at
// the start.
bool CUAEventHandler::GetMedia(const char* lineSetName, int32_t lineNumber, const char* media, MediaRecords& records,
                               int32_t mediaRetrieval)
{
    records.clear();
    const int32_t itemCount = GetListCount(media);
    for (int32_t index = 0; index < itemCount; ++index) {
        std::string type;
        int32_t formatCount = 0;
        if (!GetListEntry(media, index, type, formatCount)) {
            records.clear();
            return false;
        }
        // A count outside the range skips the allocation, since a negative one cast to size_t
        // would ask for a huge array. The record then goes to the common error path below and its
        // deleter frees it.
        const bool fetched = formatCount >= 0 && formatCount <= kMaxMediaFormatCount;
        std::unique_ptr<ZHSIP::sLMMediaConnection, SMediaRecordDeleter> record(new ZHSIP::sLMMediaConnection);
        // The media type decides which of the three arrays is made, and the count is stored with
        // it so that both agree when the record is passed on. The trailing parentheses zero the
        // formats.
        if (fetched) {
            record->nFormatCount = formatCount;
            if (type == "audio")
                record->pAudioFormats = new ZHSIP::sLMAudioFormat[static_cast<size_t>(formatCount)]();
            else if (type == "video")
                record->pVideoFormats = new ZHSIP::sLMVideoFormat[static_cast<size_t>(formatCount)]();
            else
                record->pOtherFormats = new ZHSIP::sLMOtherFormat[static_cast<size_t>(formatCount)]();
        }
        // The test of fetched comes first, so the line manager is not called for a record without
        // its array. The entry's position in the list is also the index the line manager is asked
        // for.
        if (!fetched || ZHSIP::IsFailure(m_lineManager->LineGetMediaConnection(
                            lineSetName, lineNumber, index, record.get(), mediaRetrieval, m_signalingManagerId))) {
            Utils::CLogger::GetInstance()->LogError(
                Utils::LOG_CAT_SIGADAP, "SIGADAP:GetMedia - Error occured retrieving media connection information.\n");
            records.clear();
            return false;
        }
        records.push_back(std::move(record));
    }
    // An empty media list ends here with false as well, so true means at least one record.
    return !records.empty();
}

// The helper owns one connection at a time, and the next CreateMediaConnection deletes it. Each
// connection must therefore be handed to the event within its own round of the loop.
void CUAEventHandler::AddMediaConnections(const char* operation, const MediaRecords& records,
                                          Msg::CSignalSessionEvent& event)
{
    for (const auto& record : records) {
        const Utils::CBaseMediaConnection* connection = m_mediaHelper.CreateMediaConnection(record.get());
        // A record that gives no connection, such as one of an unknown media type, is logged and
        // skipped; the remaining records are still added.
        if (connection == nullptr) {
            Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_SIGADAP, "%s: pMediaConnection is NULL.\n",
                                                   operation != nullptr ? operation : "");
            continue;
        }
        event.AddConnection(*connection);
    }
    // The last connection would otherwise stay in the helper until its next conversion.
    m_mediaHelper.ClearMediaConnection();
}

// Returns -1 when the attributes cannot be fetched; otherwise the value is whatever MediaBandwidth
// derives from the fetched list.
int32_t CUAEventHandler::GetRemoteSessionMaxBitRate(const char* lineSetName, int32_t lineNumber, int32_t mediaRetrieval)
{
    ZHSIP::COwnedList<Utils::CStringW> bandwidths;
    if (ZHSIP::IsFailure(m_lineManager->LineGetSessionBandwidthAttrs(lineSetName, lineNumber, mediaRetrieval,
                                                                     &bandwidths, m_signalingManagerId))) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SIGADAP,
                                                "CUAEventHandler::GetRemoteSessionMaxBitRate - Error occured "
                                                "retrieving session bandwidth attributes.\n");
        return -1;
    }
    return UAMedia::MediaBandwidth(bandwidths);
}
