#pragma once
// ICallSequences: the call controller's sequences that turn the core's
// session and conference requests into button presses and pending tasks
// (making calls and dialling, accept, hold, transfer, conference), with the
// steps the pending tasks run when their lamps have come. The steps that
// return a result give 0 while the sequence goes on and non-zero once it has
// ended with an answer. The requests stay the task's: a step that queues a
// further task gives it a copy.
namespace Msg {
class CBaseRequest;
class CCreateSessionRequest;
class CFeatureInvocationRequest;
class CMoveSessionToConferenceRequest;
class CPressButtonRequest;
class CTransferSessionRequest;
} // namespace Msg

namespace H323Control {

struct CPendingTask;

class ICallSequences {
public:
    virtual ~ICallSequences() = default;

    // A session, conference or dial-pad request of the core.
    virtual void HandleSessionRequest(const Msg::CBaseRequest& request) = 0;
    virtual void ActivateCall(int callIndex, const Msg::CBaseRequest& request) = 0;
    virtual void ConferenceEnded(int conferenceIndex) = 0;

    // --- making calls and dialling ---
    virtual void MakeCall(const Msg::CCreateSessionRequest& request) = 0;
    // The digits of the task's call after its line came.
    virtual void ProcessMakeCallTask(CPendingTask& task) = 0;
    virtual void DialCallFromDialpad(CPendingTask& task) = 0;
    virtual void DialAccessCode(int callIndex) = 0;
    virtual void DialButtonAccessCode(const Msg::CPressButtonRequest& request) = 0;
    // A feature whose button lit (button -1: a call appearance lit).
    virtual void CWCFeature_Invoke(const Msg::CFeatureInvocationRequest& request, int button) = 0;
    virtual void ComplexFeature_Invoke(const Msg::CFeatureInvocationRequest& request, int button) = 0;

    // --- transfer ---
    virtual int Transfer_Timeout(const Msg::CTransferSessionRequest& request, int callIndex) = 0;
    virtual int Transfer_DialConsultCall(const Msg::CTransferSessionRequest& request) = 0;
    virtual int Transfer_ActivateConsultCall(const Msg::CTransferSessionRequest& request, int consultCall) = 0;
    virtual int Transfer_CompleteSetup(const Msg::CTransferSessionRequest& request, int firstCall, int secondCall) = 0;

    // --- conference ---
    virtual int Conference_Error(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                 int secondCall) = 0;
    virtual int Conference_DialConsultCall(const Msg::CMoveSessionToConferenceRequest& request) = 0;
    virtual int Conference_ActivateCall(const Msg::CMoveSessionToConferenceRequest& request, int callIndex) = 0;
    virtual int Conference_StartConference(const Msg::CMoveSessionToConferenceRequest& request, int firstCall) = 0;
    virtual int Conference_CompleteConf(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                        int consultCall) = 0;
    virtual int Conference_ActivateConsultCall(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                               int consultCall) = 0;
    virtual int Conference_Merged(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                  int consultCall) = 0;
    virtual int ConferenceNumber_CompleteConference(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                                    int secondCall) = 0;
    virtual int ConferenceNumber_Merged(const Msg::CMoveSessionToConferenceRequest& request, int firstCall,
                                        int consultCall) = 0;
};

} // namespace H323Control
