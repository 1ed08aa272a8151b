#pragma once
// The calendar manager as the Exchange start drives it: which source it
// downloads from, whether that source is ready, a failed download to
// report, its cache to clear and an update to ask for.
namespace DAV {
class CDAVDataAdaptor;
}

namespace Control {

class IExchangeCalendar {
public:
    virtual ~IExchangeCalendar() = default;
    // Null: no source.
    virtual void SetDataSource(DAV::CDAVDataAdaptor* source) = 0;
    virtual void SetSourceReady(bool ready) = 0;
    virtual void ReportDownloadState(bool succeeded, int result) = 0;
    virtual void ClearCache() = 0;
    virtual void RequestUpdate(bool force) = 0;
};

} // namespace Control
