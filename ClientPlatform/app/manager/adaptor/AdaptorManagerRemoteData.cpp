// The adaptor manager's side of the profile-manager adaptor: the downloads
// the application asks for and the volumes that go to the service.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "manager/adaptor/AdaptorManager.h"
#include "message/AudioMessages.h"
#include "message/SettingsMessages.h"

namespace Control {

namespace {

struct CDownloadType {
    const wchar_t* name;
    void (*begin)(QPR::CQPRDataAdaptor& adaptor);
    // Whether naming it starts the processing (with its summary event) and
    // is answered.
    bool processed;
};

// The maintenance data is queued but neither processed nor answered.
const CDownloadType kDownloadTypes[] = {
    {L"HomeServer", [](QPR::CQPRDataAdaptor& a) { a.BeginGetHomeServer(); }, true},
    {L"EndpointInfo", [](QPR::CQPRDataAdaptor& a) { a.BeginUpdateEndpointConfiguration(); }, true},
    {L"ServerCapabilities", [](QPR::CQPRDataAdaptor& a) { a.BeginUpdateServerInfo(); }, true},
    {L"AccessControlList", [](QPR::CQPRDataAdaptor& a) { a.BeginUpdateAccessControlList(); }, true},
    {L"MaintenanceData", [](QPR::CQPRDataAdaptor& a) { a.BeginGetMaintenanceData(); }, false},
    {L"ContactsList", [](QPR::CQPRDataAdaptor& a) { a.BeginUpdateContactsList(); }, true},
    {L"DeviceData", [](QPR::CQPRDataAdaptor& a) { a.StartConfigDataRead(); }, true},
};

} // namespace

void CAdaptorManager::ProcessRemoteDataDownloadRequest(const Msg::CRemoteDataDownloadRequest& request)
{
    if (!m_qprData)
        return;
    if (request.isReload)
        m_qprData->SetForceServerDownload(true);
    m_qprData->SetQPRDownloadStopped(false);
    bool processed = false;
    for (unsigned i = 0; i < request.type.GetCount(); ++i) {
        const Utils::CStringW& name = *request.type.GetAt(static_cast<int>(i));
        for (const CDownloadType& type : kDownloadTypes) {
            if (name == type.name) {
                type.begin(*m_qprData);
                processed = processed || type.processed;
            }
        }
    }
    if (!processed)
        return;
    m_qprData->BeginRDDRequestProcessing();
    Msg::CRemoteDataDownloadResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = 0;
    m_listener.SendResponse(&request, &response);
}

void CAdaptorManager::ProcessVolumeUpdated(const Msg::CVolumeUpdatedEvent& event)
{
    if (!m_qprData || !m_qprData->IsInitialized())
        return;
    if (event.deviceType == L"playback" && event.deviceName == L"handset")
        m_qprData->SetReceiverVolume(event.volume);
    else if (event.deviceType == L"playback" && event.deviceName == L"speaker")
        m_qprData->SetSpeakerVolume(event.volume);
    else if (event.deviceType == L"ringer")
        m_qprData->SetRingerVolume(event.volume);
    else
        return;
    m_qprData->BeginStoredVolumeSettings();
}

} // namespace Control
