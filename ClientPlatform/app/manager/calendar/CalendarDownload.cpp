// The calendar manager's downloads: one download from the source merged
// into the cache, the dial-in numbers read from the locations, and the
// events that announce the changes.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/calendar/ArraySort.h"
#include "manager/calendar/CalendarManager.h"
#include "manager/calendar/MeetingInformation.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ContactCalendarMessages.h"
#include "message/SettingsMessages.h"

namespace Calendar {

namespace {

constexpr int kDownloadLog = Utils::LOG_CAT_CALENDAR;
constexpr const wchar_t* kDownloadType = L"Calendar";

int FindEvent(const Utils::CArray<CCalendarEventData>& events, int32_t id)
{
    for (unsigned i = 0; i < events.GetCount(); ++i) {
        if (events.GetAt(static_cast<int>(i))->id == id)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

void CCalendarManager::UpdateCalendarData()
{
    // Held across the download, so that the source stays while it runs.
    ZH_LOCK_SCOPE(m_sourceLock);
    if (!m_source)
        return;
    ReportDownloadState(true, kOk);
    Utils::CArray<CCalendarEventData> download;
    const int result = m_source->GetCalendarEvents(download, kEventsToFetch);
    if (result != kOk) {
        Utils::Log()->LogError(kDownloadLog, L"Download of calendar events from the remote data source failed.\n");
        if (m_bLoggedIn)
            ReportDownloadState(false, result);
        ClearCache();
        return;
    }
    Utils::Log()->LogDebug(kDownloadLog, L"Number of downloaded calendar events: %d.\n",
                           static_cast<int>(download.GetCount()));
    Utils::CArray<int> deleted;
    Utils::CArray<int> added;
    Utils::CArray<int> updated;
    MergeDownload(download, deleted, added, updated);
    ReportDownloadState(false, kOk);
    if (m_source->IsSubscribed())
        PostCalendarUpdated(deleted, added, updated, true);
}

void CCalendarManager::MergeDownload(const Utils::CArray<CCalendarEventData>& download, Utils::CArray<int>& deleted,
                                     Utils::CArray<int>& added, Utils::CArray<int>& updated)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < download.GetCount(); ++i) {
        const CCalendarEventData& fresh = *download.GetAt(static_cast<int>(i));
        const int index = FindEvent(m_cache, fresh.id);
        if (index < 0) {
            m_cache.Add(fresh);
            added.Add(fresh.id);
        } else if (*m_cache.GetAt(index) != fresh) {
            *m_cache.GetAt(index) = fresh;
            updated.Add(fresh.id);
        }
    }
    for (int i = static_cast<int>(m_cache.GetCount()) - 1; i >= 0; --i) {
        const int32_t id = m_cache.GetAt(i)->id;
        if (FindEvent(download, id) < 0) {
            deleted.InsertAtFront(id);
            m_cache.RemoveAt(i);
        }
    }
    if (deleted.GetCount() == 0 && added.GetCount() == 0 && updated.GetCount() == 0)
        return;
    ExtractMeetingInformation();
    StableSort(m_cache,
               [](const CCalendarEventData& a, const CCalendarEventData& b) { return a.startTime < b.startTime; });
}

void CCalendarManager::ExtractMeetingInformation()
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_meetingPattern.IsValid())
        return;
    for (unsigned i = 0; i < m_cache.GetCount(); ++i) {
        CCalendarEventData& event = *m_cache.GetAt(static_cast<int>(i));
        event.meetingInformation = Calendar::ExtractMeetingInformation(
            m_meetingPattern, event.location.IsSet() ? event.location.Get() : Utils::CStringW());
    }
}

void CCalendarManager::ClearCache()
{
    ZH_LOCK_SCOPE(m_sourceLock);
    const bool subscribed = m_source && m_source->IsSubscribed();
    Utils::CArray<int> deleted;
    {
        ZH_LOCK_SCOPE(m_lock);
        for (unsigned i = 0; i < m_cache.GetCount(); ++i)
            deleted.Add(m_cache.GetAt(static_cast<int>(i))->id);
        m_cache.DeleteAll();
    }
    if (deleted.GetCount() > 0)
        PostCalendarUpdated(deleted, {}, {}, subscribed);
}

void CCalendarManager::PostCalendarUpdated(const Utils::CArray<int>& deleted, const Utils::CArray<int>& added,
                                           const Utils::CArray<int>& updated, bool subscribed)
{
    Msg::CCalendarUpdatedEvent event;
    event.deletedEvents = deleted;
    event.addedEvents = added;
    event.updatedEvents = updated;
    event.subscribed = subscribed;
    GetMessageManager()->SendMessage(&event, 0);
}

void CCalendarManager::ReportDownloadState(bool started, int status)
{
    if (started) {
        Msg::CRemoteDataDownloadStartedEvent event;
        event.type = kDownloadType;
        GetMessageManager()->SendMessage(&event, 0);
        return;
    }
    Msg::CRemoteDataDownloadEndedEvent event;
    event.type = kDownloadType;
    event.statusCode = status;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Calendar
