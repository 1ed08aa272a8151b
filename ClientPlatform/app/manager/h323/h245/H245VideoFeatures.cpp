// CH245Controller: the video feature's data from the call server: the far
// end's vendor kept with the call's video, and video no longer available
// for the call (too little bandwidth), which ends the call's video.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallEventMessages.h"

namespace H245 {
namespace {

constexpr int kVideoFeaturesLog = Utils::LOG_CAT_SIGNAL;
constexpr int kVideoFeaturesIdleNotAvailable = 2;

} // namespace

void CH245Controller::SetVideoNotAvailable()
{
    Utils::Log()->LogInfo(kVideoFeaturesLog, L"H245: video not available for call %d.\n", m_activeCall);
    Msg::CVideoSignalingIdleEvent idle;
    idle.connectionId = m_activeCall;
    idle.videoidleReason = kVideoFeaturesIdleNotAvailable;
    GetMessageManager()->SendMessage(&idle, 0);
    m_video.StopVideo();
}

void CH245Controller::SetFarEndVendorId(int first, int second, int third, const std::string& productId,
                                        const std::string& versionId)
{
    m_video.CallInfo().SetFarEndVendorId({first, second, third, productId, versionId});
}

} // namespace H245
