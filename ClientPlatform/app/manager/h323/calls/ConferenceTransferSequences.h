#pragma once
// CConferenceTransferSequences: transfer and conference on the button
// station, the way a user does it at the desk phone: press Transfer or
// Conference (the call goes soft held, its green lamp flutters), get a new
// line, dial or select the other party, press Transfer or Conference again.
// Each step is a pending task that waits for the call server's lamp; the
// pending-task manager picks the next step from the call states. Also the
// conference requests on the station's own conference (create, move, end,
// hold, resume, drop; the participant and attribute requests that only a
// conference session carries out are logged and not answered), and the same
// requests on a conference session's slot, passed to its session and
// answered at once. The session requests are those of
// CSessionRequestSequences.
//
// Runs under the station's state lock.
#include "manager/h323/calls/SessionRequestSequences.h"

namespace Msg {
class CConferenceHoldRequest;
class CConferenceResumeRequest;
class CCreateConferenceRequest;
class CDropParticipantRequest;
class CEndConferenceRequest;
} // namespace Msg

namespace H323Control {

class CConferenceTransferSequences : public CSessionRequestSequences {
public:
    using CSessionRequestSequences::CSessionRequestSequences;

    void HandleSessionRequest(const Msg::CBaseRequest& request) override;
    void ActivateCall(int callIndex, const Msg::CBaseRequest& request) override;
    void ConferenceEnded(int conferenceIndex) override;

    // --- transfer (TransferSequences.cpp) ---
    void OnRequestTransferSession(const Msg::CTransferSessionRequest& request);
    int Transfer_Timeout(const Msg::CTransferSessionRequest& request, int callIndex) override;
    int Transfer_DialConsultCall(const Msg::CTransferSessionRequest& request) override;
    int Transfer_ActivateConsultCall(const Msg::CTransferSessionRequest& request, int consultCall) override;
    int Transfer_CompleteSetup(const Msg::CTransferSessionRequest& request, int firstCall, int secondCall) override;

    // --- conference requests (ConferenceRequests.cpp) ---
    void OnRequestCreateConference(const Msg::CCreateConferenceRequest& request);
    void OnRequestEndConference(const Msg::CEndConferenceRequest& request);
    void OnRequestHoldConference(const Msg::CConferenceHoldRequest& request);
    void OnRequestUnholdConference(const Msg::CConferenceResumeRequest& request);
    void OnRequestMoveSessionToConference(const Msg::CMoveSessionToConferenceRequest& request);
    void OnRequestDropParticipant(const Msg::CDropParticipantRequest& request);
    // The move's answer; on success the call joins the conference and the
    // signal manager hears the conference's calls.
    void GenerateMoveSessionToConferenceResponse(const Msg::CMoveSessionToConferenceRequest& request, int result);

    // --- conference steps (ConferenceSequences.cpp) ---
    // Adds the request's number to the conference: 1 when it ended (530
    // answered without a free call appearance).
    int ConferenceNumber(const Msg::CMoveSessionToConferenceRequest& request);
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
    // The second press of Conference and the green-off waits of both lines
    // (the second unless `consultOnly`); 1 answered, 0 going on.
    int CompleteConference(const Msg::CMoveSessionToConferenceRequest& request, int firstCall, int secondCall,
                           bool withSecond, const wchar_t* pressFailed, const wchar_t* secondFailed);
    // The calls merged: 0 answered.
    int Merged(const Msg::CMoveSessionToConferenceRequest& request, int firstCall, int consultCall,
               const wchar_t* name);
    // Back to the transferred call: hold pressed and the call activated
    // unless it is the active call; false when the hold press failed.
    bool BackToTransferredCall(int transferredCall);
    // Whether the conference slot has a record; logs "<handler>: failed
    // to locate the call (%d)" and answers 25 when not.
    bool LocateConference(const Msg::CBaseRequest& request, int conference, const wchar_t* handler);
};

} // namespace H323Control
