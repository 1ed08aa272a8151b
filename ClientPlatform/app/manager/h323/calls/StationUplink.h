#pragma once
// CStationUplink: what the H.323 button station says to the call server: a
// button pressed by its index, digits pressed and released, the hook going
// on or off, and feature buttons pressed with the digits their features
// need. Messages go to the DLTX processor's queue while the call-signalling
// channel is connected; otherwise an admission request is started and the
// message is dropped, which still counts as done.
//
// Runs on the threads that hold the station's state lock (the controller's
// and the signal manager's listeners, the downlink, the pending tasks).
#include "manager/h323/calls/CallControllerPorts.h"
#include "manager/h323/calls/CallEvents.h"

#include <memory>

namespace Config {
class IConfigurationManager;
}

namespace H323Control {

class CCallController;
class CDLTXMessage;
class CDLTXMsgProcessor;
class CStationInfo;

class CStationUplink : public IStationButtons {
public:
    static constexpr int kEnableAutoAnswerSupport = 630;

    CStationUplink(CStationInfo& station, CDLTXMsgProcessor& processor, ICallChannelState* channel,
                   Config::IConfigurationManager& config);
    // The controller whose registration, login mode and pending tasks apply.
    void Attach(CCallController& controller) { m_controller = &controller; }

    // 0 success (also when dropped while the channel is down), 1 failure.
    int PressButton(int button) override;
    int SendDigits(const Utils::CStringW& digits);
    int SetHookState(bool onHook) override;
    // Presses the feature's button and queues what the feature sends once
    // its lamp has lit (a destination, a call work code), or sends its
    // reason code or destination at once.
    int PressComplexButton(const Msg::CFeatureInvocationRequest& request) override;
    void UpdateFeatureList(CFeatureList& list) override;
    void SendButtonInfo(const std::function<int(CContact&)>& contactFromExtension) override;

    // Going on hook is not sent (EnableAutoAnswerSupport).
    bool IsAutoAnswer() const;
    bool IsTTSMode() const { return m_channel && m_channel->IsTTSMode(); }

    // The press code of a digit character; its release code is 128 higher.
    static int DigitPressCode(wchar_t digit);

private:
    bool IsChannelConnected(bool admitFirst);
    // 0 queued or dropped, 1 refused.
    int Send(std::unique_ptr<CDLTXMessage> message, bool admitFirst);

    CStationInfo& m_station;
    CDLTXMsgProcessor& m_processor;
    ICallChannelState* m_channel;
    Config::IConfigurationManager& m_config;
    CCallController* m_controller = nullptr;
};

} // namespace H323Control
