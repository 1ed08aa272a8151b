#pragma once
// CSessionRequestSequences: the core's requests on existing calls that the
// button station answers with presses and lamp waits: accept (holding the
// active call first), join, hold, unhold (holding the active call first,
// then activating the wanted one), deny and end (on hook, then both lamps
// off). Transfer and conference are CConferenceTransferSequences' (the
// other steps log and end as CMissingCallSequences does).
//
// Runs under the station's state lock.
#include "manager/h323/calls/MissingCallSequences.h"

namespace Msg {
class CAcceptSessionRequest;
class CDenySessionRequest;
class CEndSessionRequest;
class CHoldSessionRequest;
class CJoinSessionRequest;
class CUnholdSessionRequest;
} // namespace Msg

namespace H323Control {

class CCallController;
class CMakeCallSequences;
class CStationInfo;
class CStationUplink;

class CSessionRequestSequences : public CMissingCallSequences {
public:
    CSessionRequestSequences(CStationInfo& station, CStationUplink& uplink, CMakeCallSequences& making);
    void Attach(CCallController& controller) { m_controller = &controller; }

    void HandleSessionRequest(const Msg::CBaseRequest& request) override;
    // The unhold request's call pressed and waited for (its hold done).
    void ActivateCall(int callIndex, const Msg::CBaseRequest& request) override;

    void OnRequestAcceptSession(const Msg::CAcceptSessionRequest& request);
    // As accept, also while unregistered, waiting only for the lamps not
    // lit yet (a bridged call joined).
    void OnRequestJoinSession(const Msg::CJoinSessionRequest& request);
    void OnRequestHoldSession(const Msg::CHoldSessionRequest& request);
    void OnRequestUnholdSession(const Msg::CUnholdSessionRequest& request);
    void OnRequestDenySession(const Msg::CDenySessionRequest& request);
    void OnRequestEndSession(const Msg::CEndSessionRequest& request);

protected:
    static constexpr int kNewGroup = 0;
    // Queues a task holding a copy of the request in the group `related`
    // (-1 none, kNewGroup a new one of its own); its id, or -1 when it was
    // not queued.
    int QueueTask(int call, const Msg::CBaseRequest& request, int button, int triggers, int timeoutMs,
                  int related = -1);
    // Accept and join: the active call held first, then the call's button
    // pressed and its lamps waited for.
    void TakeCall(const Msg::CBaseRequest& request, int call, bool join);
    // Presses the call's button and waits for its green lamp (and red for
    // a bridged appearance); false when the press or the queue failed.
    bool PressAndWait(int callIndex, const Msg::CBaseRequest& request, bool withRed, int timeoutMs);

    CStationInfo& m_station;
    CStationUplink& m_uplink;
    CMakeCallSequences& m_making;
    CCallController* m_controller = nullptr;
};

} // namespace H323Control
