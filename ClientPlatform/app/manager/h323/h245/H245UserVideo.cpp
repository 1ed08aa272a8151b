// CH245Controller: the user's video requests on the active call: start
// (the capability exchange first when no video channel is up), stop (the
// far end told with an empty capability set), mute, unmute and a picture
// refresh. Each remembers the user's choice for the call. The user's video
// bit rate goes to the call server as the video feature's data, once the
// server has agreed to that feature.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallEventMessages.h"

namespace H245 {
namespace {

constexpr int kUserVideoLog = Utils::LOG_CAT_SIGNAL;
constexpr uint32_t kUserVideoMaxBitRateRequest = 32; // MAX_NONAUDIO_BITRATE_REQ

} // namespace

bool CH245Controller::StartVideo()
{
    Utils::Log()->LogInfo(kUserVideoLog, L"H245: StartVideo().\n");
    m_video.CallInfo().SetUserMediaState(CVideoCallInfo::kUserVideoOn);
    if (!m_video.TxState().Is(COLCState::kIdle) || !m_video.RxState().Is(COLCState::kIdle))
        return m_video.StartVideo();
    if (BuildCaps(!m_msdDone) != 0)
        return false;
    SendBuffer();
    return true;
}

bool CH245Controller::StopVideo()
{
    Utils::Log()->LogInfo(kUserVideoLog, L"H245: StopVideo().\n");
    m_video.CallInfo().SetUserMediaState(CVideoCallInfo::kUserVideoStopped);
    if (!m_video.TxState().Is(COLCState::kIdle) && BuildNullCaps() == 0)
        SendBuffer();
    m_sendState.SetState(CTCSState::kNull);
    m_msdDone = false;
    const bool stopped = m_video.StopVideo();
    Msg::CVideoSignalingIdleEvent idle;
    idle.connectionId = m_activeCall;
    idle.videoidleReason = 0;
    GetMessageManager()->SendMessage(&idle, 0);
    return stopped;
}

bool CH245Controller::MuteRequest()
{
    if (!m_video.muteVideo()) {
        Utils::Log()->LogError(kUserVideoLog, L"ERROR: CH245Controller MuteRequest: Failed to Mute Video\n");
        return false;
    }
    m_video.CallInfo().SetUserMediaState(CVideoCallInfo::kUserVideoMuted);
    return true;
}

bool CH245Controller::UnMuteRequest()
{
    if (!m_video.UnmuteVideo()) {
        Utils::Log()->LogError(kUserVideoLog, L"ERROR: CH245Controller UnMuteRequest: Failed to unMute Video\n");
        return false;
    }
    m_video.CallInfo().SetUserMediaState(CVideoCallInfo::kUserVideoOn);
    return true;
}

bool CH245Controller::ModifyUserVideoBitRate(int inbound, int outbound)
{
    if (m_featureNegotiator == nullptr || !m_featureNegotiator->IsFeatureNegotiated(H323::kFeatureQZF))
        return false;
    // The inbound rate in the high bits, the outbound one shifted by one;
    // unsigned, so a large rate cannot overflow.
    const uint32_t value = (static_cast<uint32_t>(inbound) << 17) | (static_cast<uint32_t>(outbound) << 1);
    H323::FeatureDescriptor descriptor = H323::MakeQZFDescriptor(kUserVideoMaxBitRateRequest);
    H323::SetSubFeatureValue(descriptor, kUserVideoMaxBitRateRequest, value);
    Utils::Log()->LogInfo(kUserVideoLog, L"H245: H245Controller::ModifyUserVideoBitRate: Inbound %d, Outbound %d\n",
                          inbound, outbound);
    m_featureSender(m_featureNegotiator->GetFeatureMask(), {descriptor.data});
    return true;
}

void CH245Controller::RequestVideoFastUpdate()
{
    m_video.SendVideoFastUpdateRequest();
}

} // namespace H245
