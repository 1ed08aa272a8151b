#pragma once
// CMakeCallSequences: how the button station makes a call. A create-session
// request holds the active call first, seizes an idle call appearance, waits
// for its lamps, dials the number and, once the dial-complete time has
// passed, answers and dials the access code after the number's comma with
// its pauses. Digits of the dial pad go to the active call or, in
// telecommuter mode, start a dial-pad call. Feature buttons whose lamp lit
// send their destination or call work code. The other session and
// conference sequences are those given as `next`.
//
// Runs under the station's state lock (the controller's, the signal
// manager's and the pending tasks' threads).
#include "manager/h323/calls/CallSequences.h"

#include "core/base/StringW.h"

#include <functional>
#include <memory>

namespace Config {
class IConfigurationManager;
}

namespace H323Control {

class CCallController;
class CStationInfo;
class CStationUplink;
class IH323DialingRules;

class CMakeCallSequences : public ICallSequences {
public:
    static constexpr int kShouldBeLoggedOut = 104;
    static constexpr int kAnswerTCCallToLoginAgent = 175;
    static constexpr int kCommaDialingPauseDuration = 701;
    static constexpr int kDefaultPauseMs = 1000;
    static constexpr int kDigitStepMs = 250;
    static constexpr int kMaxShownNumber = 30;

    // The local confirmation tone of an access-code digit (DTMF tone 23 to
    // 34, for a duration in ms); may be empty.
    using PlayTone = std::function<void(int tone, int durationMs)>;

    CMakeCallSequences(CStationInfo& station, CStationUplink& uplink, Config::IConfigurationManager& config,
                       IH323DialingRules* dialingRules, PlayTone playTone, ICallSequences& next);
    void Attach(CCallController& controller) { m_controller = &controller; }

    void OnRequestCreateSession(const Msg::CCreateSessionRequest& request);
    void OnRequestPressDigit(const Msg::CPressButtonRequest& request);
    // Presses hold and waits for the call's wink: 0, 1 or 23.
    int HoldCall(int callIndex, const Msg::CBaseRequest& request);
    const Utils::CStringW& GetLastDialedNumber() const { return m_lastDialed; }
    void ClearDialpadBuffer() { m_dialpadBuffer = Utils::CStringW(); }

    void HandleSessionRequest(const Msg::CBaseRequest& request) override;
    void ActivateCall(int callIndex, const Msg::CBaseRequest& request) override;
    void ConferenceEnded(int conferenceIndex) override;
    void MakeCall(const Msg::CCreateSessionRequest& request) override;
    void ProcessMakeCallTask(CPendingTask& task) override;
    void DialCallFromDialpad(CPendingTask& task) override;
    void DialAccessCode(int callIndex) override;
    void DialButtonAccessCode(const Msg::CPressButtonRequest& request) override;
    void CWCFeature_Invoke(const Msg::CFeatureInvocationRequest& request, int button) override;
    void ComplexFeature_Invoke(const Msg::CFeatureInvocationRequest& request, int button) override;
    int Transfer_Timeout(const Msg::CTransferSessionRequest& request, int callIndex) override;
    int Transfer_DialConsultCall(const Msg::CTransferSessionRequest& request) override;
    int Transfer_ActivateConsultCall(const Msg::CTransferSessionRequest& request, int consultCall) override;
    int Transfer_CompleteSetup(const Msg::CTransferSessionRequest& request, int firstCall, int secondCall) override;
    int Conference_Error(const Msg::CMoveSessionToConferenceRequest& request, int firstCall, int secondCall) override;
    int Conference_DialConsultCall(const Msg::CMoveSessionToConferenceRequest& request) override;
    int Conference_ActivateCall(const Msg::CMoveSessionToConferenceRequest& request, int callIndex) override;
    int Conference_StartConference(const Msg::CMoveSessionToConferenceRequest& request, int firstCall) override;
    int Conference_CompleteConf(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                int consultCall) override;
    int Conference_ActivateConsultCall(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                       int consultCall) override;
    int Conference_Merged(const Msg::CMoveSessionToConferenceRequest& request, int firstCall, int consultCall) override;
    int ConferenceNumber_CompleteConference(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                            int secondCall) override;
    int ConferenceNumber_Merged(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                int consultCall) override;

private:
    // 0 while the call is being set up, else the code already answered.
    int MakeCallCopy(std::unique_ptr<Msg::CCreateSessionRequest> copy);
    int MakeCallFromDialpad(const Msg::CPressButtonRequest& request, wchar_t digit);
    // Queues the wait for the seized line's lamps: false when refused.
    bool QueueNewCallTask(int callIndex, int button, const Msg::CBaseRequest& request, bool telecommuterWait);
    void QueueDialComplete(int callIndex, const Msg::CBaseRequest* request);
    bool IsTelecommuterLinkDown() const;
    int ChooseButton(const Msg::CCreateSessionRequest& request);

    CStationInfo& m_station;
    CStationUplink& m_uplink;
    Config::IConfigurationManager& m_config;
    IH323DialingRules* m_dialingRules;
    PlayTone m_playTone;
    ICallSequences& m_next;
    CCallController* m_controller = nullptr;
    Utils::CStringW m_lastDialed;
    Utils::CStringW m_dialpadBuffer;
};

} // namespace H323Control
