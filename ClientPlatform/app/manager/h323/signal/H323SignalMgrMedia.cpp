// CH323SignalMgr: the user's video requests on the station's active call
// (start, stop, mute, unmute, a picture refresh) and the shared-control
// mute reports, through the H.245 side. A request naming another call than
// the active one is refused; one naming none acts on the active call.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "message/CallSessionMessages.h"
#include "message/MediaSessionMessages.h"

namespace H323Control {
namespace {

constexpr int kSigMgrMediaLog = Utils::LOG_CAT_SIGNAL;
constexpr int kSigMgrMediaTypeVideo = 1;

enum eSigMgrMediaAction : int {
    kSigMgrStartVideo = 1,
    kSigMgrStopVideo = 2,
    kSigMgrMuteVideo = 3,
    kSigMgrUnmuteVideo = 4,
};

bool SigMgrMeansVideo(const Msg::CSessionMediaActionRequest& request)
{
    for (unsigned i = 0; i < request.mediaType.GetCount(); ++i) {
        if (*request.mediaType.GetAt(int(i)) == kSigMgrMediaTypeVideo)
            return true;
    }
    return false;
}

} // namespace

H245::IUserVideo& CH323SignalMgr::UserVideo()
{
    return m_userVideo ? *m_userVideo : H245::CH245Controller::GetInstance();
}

void CH323SignalMgr::OnRequestSessionMediaAction(const Msg::CSessionMediaActionRequest& request)
{
    Utils::Log()->LogInfo(kSigMgrMediaLog, L"OnRequestChangeSessionCapabilities(). Session id= %d\n",
                          request.connectionId);
    H245::IUserVideo& video = UserVideo();
    const int active = video.ActiveConnectionId();
    Msg::CSessionMediaActionResponse response;
    if (request.connectionId < 0) {
        Utils::Log()->LogInfo(kSigMgrMediaLog,
                              L"CH323SignalMgr::OnRequestSessionMediaAction(): Request Received without a valid "
                              L"connection id (Action: %d).\n",
                              request.action);
    } else if (request.connectionId != active) {
        Utils::Log()->LogInfo(kSigMgrMediaLog,
                              L"CH323SignalMgr::OnRequestSessionMediaAction(): Ignoring action requested on session "
                              L"in invalid state (Request ConnectionId: %d, Active ConnectionId: %d, Action: %d).\n",
                              request.connectionId, active, request.action);
        Answer(request, response, 1);
        return;
    }
    int result = 1;
    if (SigMgrMeansVideo(request) && video.IsVideoEnabled()) {
        switch (request.action) {
        case kSigMgrStartVideo:
            video.StartVideo();
            result = 0;
            break;
        case kSigMgrStopVideo:
            video.StopVideo();
            result = 0;
            break;
        case kSigMgrMuteVideo:
            result = video.MuteRequest() ? 0 : 1;
            break;
        case kSigMgrUnmuteVideo:
            result = video.UnMuteRequest() ? 0 : 1;
            break;
        default:
            break;
        }
    }
    Answer(request, response, result);
}

void CH323SignalMgr::OnSendVideoFastUpdateRequest(const Msg::CRequestSendVideoKeyFrameRequest& request)
{
    H245::IUserVideo& video = UserVideo();
    const int active = video.ActiveConnectionId();
    Msg::CRequestSendVideoKeyFrameResponse response;
    if (request.connectionId < 0) {
        Utils::Log()->LogInfo(kSigMgrMediaLog, L"CH323SignalMgr::OnSendVideoFastUpdateRequest(): Request Received "
                                               L"without a valid connection id.\n");
    }
    if (request.connectionId >= 0 && request.connectionId != active) {
        Utils::Log()->LogInfo(kSigMgrMediaLog,
                              L"CH323SignalMgr::OnSendVideoFastUpdateRequest(): Ignoring action requested on session "
                              L"in invalid state (Request ConnectionId: %d, Active ConnectionId: %d).\n",
                              request.connectionId, active);
        Answer(request, response, 1);
        return;
    }
    video.RequestVideoFastUpdate();
    Answer(request, response, 0);
}

void CH323SignalMgr::OnMuteStateEvent(const Msg::CMuteStateEvent& event)
{
    if (!event.SCRemoteMessage.IsSet() || !event.SCRemoteMessage.Get())
        return;
    if (event.connectionId >= 0) {
        Utils::Log()->LogInfo(kSigMgrMediaLog,
                              L"CH323SignalMgr::OnMuteStateEvent(). Session specific Event not handled - Should have "
                              L"already been directly handled via CMuteSessionRequest/CUnMuteSessionRequest.\n");
        return;
    }
    const bool videoMuted = event.videoMuted.IsSet() && event.videoMuted.Get();
    Utils::Log()->LogInfo(kSigMgrMediaLog,
                          L"CH323SignalMgr::OnMuteStateEvent(): Received MuteStateEvent with VideoMuted=%d.\n",
                          int(videoMuted));
    if (videoMuted && UserVideo().MuteRequest())
        return;
    Utils::Log()->LogInfo(kSigMgrMediaLog, L"CH323SignalMgr::OnMuteStateEvent(). There is no active session "
                                           L"associated with the change request.\n");
}

} // namespace H323Control
