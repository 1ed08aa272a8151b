/*
 * Offers an ICallSequences object that needs no station, uplink or controller, since it has no
 * fields and takes no constructor arguments. It fits wherever an ICallSequences reference is asked
 * for, for instance as the `next` of CMakeCallSequences, where it ends the chain. The methods keep
 * no pointer to a request or task, so their arguments need to live only for the call.
 */
#pragma once
// CMissingCallSequences: the call sequences of a controller built without
// them. Each request and step logs one line and ends its sequence (1).
#include "manager/h323/calls/CallSequences.h"

namespace H323Control {

// The methods are all marked override, so a signature changed in ICallSequences stops this class
// from compiling instead of leaving a step that no longer overrides anything.
class CMissingCallSequences : public ICallSequences {
public:
    // The void steps cannot tell their caller that nothing was done; the log line is the only
    // trace.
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
    // The int steps return 1 whatever call indexes they get. The indexes are not looked at, so -1
    // gives the same result as a live call.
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
};

} // namespace H323Control
