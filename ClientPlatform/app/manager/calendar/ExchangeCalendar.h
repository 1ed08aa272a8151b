#pragma once
// The calendar manager as the adaptor manager's Exchange start drives it:
// which source it downloads from, whether that source is ready, a failed
// download to report, its cache to clear and an update to ask for.
class ICalendarDataAdaptor;

namespace Control {

class IExchangeCalendar {
public:
    virtual ~IExchangeCalendar() = default;
    // Null: no source.
    virtual void SetDataSource(ICalendarDataAdaptor* source) = 0;
    virtual void SetSourceReady(bool ready) = 0;
    virtual void ReportDownloadState(bool started, int status) = 0;
    virtual void ClearCache() = 0;
    virtual void RequestUpdate(bool pending) = 0;
};

} // namespace Control
