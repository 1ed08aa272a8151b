#pragma once
// CH323CallMgr: the station's fixed table of calls and conferences. A call
// exists because a lamp lit on a call appearance or the station began to
// dial; it is known by its slot (1 to 149), the core's connection id. Every
// state change goes through SetCallState, which keeps a conference and the
// call under it in step, keeps the active call, tells the observer and has
// the call controller generate the core's events.
//
// No lock of its own: the station's state lock serialises every thread that
// uses it (see CCallController).
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/h323/calls/CallStates.h"
#include "manager/h323/calls/ConferenceSessionLink.h"

#include <atomic>
#include <memory>

namespace H323Control {

class ICallChannelState;
class ICallControllerObserver;
class ICallEvents;
class IStationCalls;

// A conference slot's record: the station's own conference (the conference
// button; no name) with its parties in the order they joined, or the
// mirror of a named conference with its session.
struct CH323Conference {
    int numParties = 0;
    bool setupInProgress = false;
    bool established = false;
    Utils::CArray<int> parties;
    Utils::CStringW name;
    std::unique_ptr<Control::IWJPConferenceSession> session;
};

struct CH323Call {
    int m_nCallIndex = -1;
    int m_nDigitsSent = 0;
    int m_nButtonIndex = -1;
    int m_eCallState = eCALLSTATE_FREE;
    int m_ePrevCallState = eCALLSTATE_FREE;
    int m_nRelatedCall = -1;     // conference: the call that was on its button
    int m_nRelatedConfCall = -1; // call: the conference over it on its button
    int m_nXferRelatedCall = -1; // the other call of a transfer
    std::unique_ptr<CH323Conference> m_pConference;
    Utils::CStringW m_sAccessCode;
};

class CH323CallMgr {
public:
    CH323CallMgr();
    ~CH323CallMgr();
    CH323CallMgr(const CH323CallMgr&) = delete;
    CH323CallMgr& operator=(const CH323CallMgr&) = delete;

    void SetCallController(ICallEvents* controller) { m_controller = controller; }
    void SetObserver(ICallControllerObserver* observer) { m_observer = observer; }
    void SetStation(IStationCalls* station) { m_station = station; }
    void SetChannelState(ICallChannelState* channel) { m_channel = channel; }
    IStationCalls* GetStation() const { return m_station; }

    // The next free slot from the cursor for a call on the button; null only
    // when every slot is taken.
    CH323Call* CreateCall(int button);
    // The slot after the cursor for a plain conference; null when taken.
    CH323Call* CreateConference();
    // The slot after the cursor for the mirror of the record's conference,
    // named by its conference name, with the session the factory builds;
    // null when the slot is taken or no session is built.
    CH323Call* CreateConference(const CConference& record, Control::IWJPConferenceSessionFactory& sessions);
    bool AddPartyToConference(int conference, int call);
    bool RemoveCall(int index);
    void RemoveAllCalls();
    void SetCallState(int index, int state);
    void SetActiveCall(int index);
    int GetActiveCall() const { return m_activeCall; }

    CH323Call* GetCall(int index);
    int GetCallButton(int index) const;
    int GetCallState(int index) const;
    int GetPrevCallState(int index) const;
    Utils::CStringW GetCallName(int index) const;
    Utils::CStringW GetCallNumber(int index) const;
    bool IsCallInfoChanged(int index) const;
    void ClearCallInfoChanged(int index);
    void SetCallAccessCode(int index, const Utils::CStringW& code);
    void SetCallDialedDigits(int index, const Utils::CStringW& digits);
    int GetRelatedCall(int conference) const;
    void SetRelatedCall(int conference, int call);
    int GetRelatedConfCall(int index) const;
    int GetXferRelatedCall(int index) const;
    void SetXferRelatedCall(int index, int other);
    void SetRelatedTaskID(int index, int taskId);
    bool IsConferenceCall(int index) const;
    int GetNumPartiesInConf(int index) const;
    bool IsConfSetupInProgress(int index) const;
    void SetConfSetupInProgress(int index, bool inProgress);
    bool IsConferenceEstablished(int index) const;
    void SetConferenceEstablishedState(int index, bool established);
    bool SetConferenceCallButton(int conference, int button);
    int FindConferenceForThisCallID(int call) const;
    // Slot 0's record (index -1) when no conference has the name.
    CH323Call* FindConferenceByName(const Utils::CStringW& name);
    static Utils::CStringW GetConferenceName(const CH323Call* call);
    // The session of a named conference slot; null for the station's own
    // conference, a call or an index out of range.
    Control::IWJPConferenceSession* GetConferenceSession(int index);
    static bool IsValidCallIndex(int index) { return index >= 0 && index < kMaxCalls; }

    // Slots taken by every table of the process, less those freed.
    static unsigned GetNumCalls() { return s_numCalls.load(); }

private:
    // The slot's record, or null (logged with `operation`) out of range.
    const CH323Call* Slot(int index, const wchar_t* operation) const;
    CH323Call* Slot(int index, const wchar_t* operation);
    int AdvanceCursor();
    void Take(CH323Call& call, int index, int button);
    void GenerateStateEvents(int index, int state, int previous);
    void ClearButton(int button);
    void DumpCalls() const;

    ICallEvents* m_controller = nullptr;
    ICallControllerObserver* m_observer = nullptr;
    IStationCalls* m_station = nullptr;
    ICallChannelState* m_channel = nullptr;
    CH323Call m_calls[kMaxCalls];
    int m_lastIndex = 0;
    int m_activeCall = -1;
    static std::atomic<unsigned> s_numCalls;
};

} // namespace H323Control
