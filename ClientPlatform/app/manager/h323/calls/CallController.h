#pragma once
// CCallController: the call logic of the H.323 button station, between the
// core's session requests and the call server's lamps. It owns the call
// table and the pending tasks, dispatches the core's call, conference,
// feature and device messages, answers the small requests itself and
// generates the session events the core follows calls by.
//
// Threads: the signal manager hands it call, audio and feature messages on
// "tH323SignalMgr" holding the station's state lock; its own listener
// "CallController" (device messages and timers) takes that lock for each
// message, as the pending tasks' thread does for each time-out, so one
// thread at a time works on the calls. Destroy it without holding that lock.
#include "manager/h323/calls/CallControllerPorts.h"
#include "manager/h323/calls/CallEvents.h"
#include "manager/h323/calls/CallSequences.h"
#include "manager/h323/calls/ConferenceSessionLink.h"
#include "manager/h323/calls/H323CallMgr.h"
#include "manager/h323/calls/PendingTaskMgr.h"
#include "manager/h323/calls/PendingTaskSteps.h"
#include "manager/h323/station/DLTXMsgProcessor.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"

#include <memory>

namespace H323 {
class CH323Config;
}
namespace Utils {
class IThreadObserver;
}
namespace Msg {
class CBaseResponse;
class CCallSessionInfoListRequest;
} // namespace Msg

namespace H323Control {

class CDLTXMsgProcessor;
class ICallControllerObserver;
struct CConferenceParticipantsExit;

class CCallController : public IMessageListenerObserver,
                        public Control::IWJPConferenceSessionObserver,
                        public IDLTXMsgReceiver,
                        public ICallEvents,
                        public IPendingTaskSteps {
public:
    explicit CCallController(CCallControllerPorts ports = {});
    ~CCallController() override;
    CCallController(const CCallController&) = delete;
    CCallController& operator=(const CCallController&) = delete;

    // The DLTX processor, the media manager's thread-observer side and the
    // settings; the listener id is not used. False, and nothing changed,
    // when one is missing or the listener does not start.
    bool Initialize(CDLTXMsgProcessor* processor, Utils::IThreadObserver* mediaManager, const H323::CH323Config* config,
                    int listenerId);
    bool SetObserver(ICallControllerObserver* observer);
    // Registered: the table and tasks start empty and the station is
    // linked. Unregistered: the same, unless a connected call survives.
    void SetRegistrationState(bool registered);
    void ResetCallHandling();
    bool IsRegistered() const { return m_registered; }
    // 1 to 3 as the settings give it: 2 shared control (its own hook
    // codes), 3 telecommuter (the service link's messages count).
    int GetLoginMode() const;

    // Whether a call other than an idle, bridged-ringing or unselected one
    // exists; false while unregistered.
    bool GetNumLocalCalls();
    Utils::CStringW GetSwitchRelease() const;
    // Empty without a station model.
    Utils::CStringW GetPhoneName();
    // The station's appearances and features, as events to the core;
    // nothing without a station model.
    void SendButtonInfo();

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;
    // A decoded downlink message of the call server, for the downlink
    // handling of the ports; dropped while unregistered.
    void ProcessDLTXMsgReceived(CDLTXMessage& message) override;

    // --- events to the core (CallControllerEvents.cpp) -----------------------
    // 0, or 1 without a free call slot.
    int GenerateIncomingCall(int button);
    // A new call on the button, reported as created (with `generateEvent`);
    // null without a free call slot.
    CH323Call* CreateCall(int button, bool generateEvent);
    void GenerateSessionUpdatedEvent(int callIndex, int conferenceId, bool alwaysSend) override;
    void GenerateEstablishedEvent(int callIndex, int conferenceId, const Utils::CStringW& remoteUserName) override;
    void GenerateHeldEvent(int callIndex) override;
    void GenerateConferenceHeldEvent(int conferenceIndex) override;
    void GenerateUnheldEvent(int callIndex) override;
    void GenerateConferenceResumedEvent(int conferenceIndex) override;
    void GenerateSessionEndedEvent(int callIndex, const Utils::CStringW& cause) override;
    void GenerateConferenceEndedEvent(int conferenceIndex) override;
    void GenerateMessageWaitingEvent(bool waiting);
    void GeneratePhoneDisplayEvent();
    void GenerateCallSessionInfoListResponse(const Msg::CCallSessionInfoListRequest& request);
    // Whether a caller name names a conference (any language the call
    // server writes, or two question marks in a row).
    static bool ContainsConferenceString(const Utils::CStringW& text);

    // --- the conference sessions' reports (ConferenceSessionCallbacks.cpp) ---
    // A named conference of the record gets a slot with its session, found
    // again by the record's conference name; the participants' conference
    // name is their conferenceBridgeId. Reports on a name no slot has (or
    // on no name) send nothing.
    void ConferenceStarted(const CConference& record) override;
    void ConferenceUpdated(const CConference& record) override;
    void ConferenceEnded(const CConference& record) override;
    void ConferenceFailed(const CConference& record) override;
    void ConferenceResourceChanged(const Utils::CStringW& serverName, const Utils::CStringW& displayName,
                                   const Utils::CStringW& primaryBridgeNumber,
                                   const Utils::CStringW& secondaryBridgeNumber, const Utils::CStringW& moderatorCode,
                                   const Utils::CStringW& participantCode, const Utils::CStringW& pinCode) override;
    virtual void ConferenceParticipantEntered(const CConferenceParticipant& participant);
    virtual void ConferenceParticipantUpdated(const CConferenceParticipant& participant);
    virtual void ConferenceParticipantExited(const CConferenceParticipantsExit& exit);

    // --- what the pending tasks have it do -----------------------------------
    void RespondToRequest(const Msg::CBaseRequest& request, int resultCode) override;
    // The create-session answer: the call (-1 none) and its number.
    void RespondToCreateSession(const Msg::CBaseRequest& request, int callIndex, int resultCode) override;
    void HandleRequestAgain(const Msg::CBaseRequest& request) override;
    int SetHookState(bool onHook) override;
    void OnMakeCallTimeout(CPendingTask& task) override;
    // The sequences of the ports, or stand-ins that log each step and end it.
    ICallSequences& Sequences() override;

    // Fills the response from the request with the code and its text and
    // sends it back to the requester; `reason` replaces the code's text.
    static void SendResponse(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, int resultCode,
                             const wchar_t* reason = nullptr);
    static void Broadcast(const Msg::CBaseMessage& event);

    CH323CallMgr& GetCallMgr() { return m_callMgr; }
    CPendingTaskMgr& GetPendingTasks() { return m_pendingTasks; }
    const H323::CH323Config* GetConfig() const { return m_config; }
    ICallControllerObserver* GetObserver() const { return m_observer; }
    IStationCalls* GetStation() const { return m_pStationInfo; }
    IH323DialingRules* GetDialingRules() const { return m_ports.dialingRules; }
    int GetListenerId() const { return m_listener.GetListenerId(); }
    int m_nSecondCall = -1;
    int m_nOriginalRelatedCall = -1;

private:
    void Dispatch(const Msg::CBaseMessage& message);
    void OnRequestApplyDialingRules(const Msg::CBaseMessage& message);
    void OnRequestNormalizeNumber(const Msg::CBaseMessage& message);
    void OnRequestMessageWaitingStatus(const Msg::CBaseMessage& message);
    void OnRequestFeatureList(const Msg::CBaseMessage& message);
    void ProcessFeatureInvocation(const Msg::CBaseMessage& message);
    void OnRequestPhoneDisplay(const Msg::CBaseMessage& message);
    void OnRequestPhoneOffHook(const Msg::CBaseMessage& message);
    // The slot of the named conference session; -1, `notFound` logged, for
    // none.
    int FindConferenceSession(const Utils::CStringW& name, const wchar_t* notFound);
    // Runs the work under the station's state lock (when the ports give one).
    template <class Work>
    void UnderStateLock(Work&& work);

    CCallControllerPorts m_ports;
    std::unique_ptr<ICallSequences> m_missingSequences;
    bool m_initialized = false;
    bool m_registered = false;
    bool m_offHook = false;
    CDLTXMsgProcessor* m_pDLTXMsgProcess = nullptr;
    const H323::CH323Config* m_config = nullptr;
    ICallControllerObserver* m_observer = nullptr;
    IStationCalls* m_pStationInfo = nullptr;
    CMessageListener m_listener;
    CH323CallMgr m_callMgr;
    CPendingTaskMgr m_pendingTasks;
};

} // namespace H323Control
