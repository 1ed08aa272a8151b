#pragma once
// Control::CSessionList: every live session of the process, shared by the
// session managers of all signaling managers: call sessions,
// instant-message sessions and conference sessions, each list in the order
// the sessions were added. Every lookup walks a list from its start and
// answers the first match, so older sessions win ties. The list owns its
// sessions; removing one (RemoveCallSession, RemoveConferenceSession or a
// find with the remove flag) unlinks it and hands it to the caller, who ends
// and deletes it. Used on the master signaling manager's thread only.
#include "core/base/StringW.h"
#include "manager/session/CallSessionBase.h"
#include "manager/session/ConferenceSessionEntry.h"

#include <cstdint>
#include <memory>
#include <vector>

class ISignalInterface;

namespace Control {

class CSessionList {
public:
    CSessionList() = default;
    CSessionList(const CSessionList&) = delete;
    CSessionList& operator=(const CSessionList&) = delete;
    // Deletes the call sessions, then the instant-message sessions, then the
    // conferences.
    ~CSessionList();

    // --- adding (the list takes ownership) ------------------------------------------
    void AddCallSession(CCallSessionBase* session);
    void AddIMSession(CBaseSession* session);
    void AddConferenceSession(IConferenceSession* conference);

    // --- by identity (a session id of -1 never matches) ----------------------------
    // With `remove` the session is unlinked and the caller owns it.
    CCallSessionBase* FindCallSession(int32_t sessionId, bool remove = false);
    CBaseSession* FindIMSession(int32_t sessionId, bool remove = false);
    CBaseSession* FindSession(int32_t sessionId, bool remove = false);
    CBaseSession* FindSessionByLine(int32_t line) const;
    CCallSessionBase* FindSessionByProperty(const Utils::CStringW& name) const;
    int GetCallSessionIndex(int32_t sessionId) const;
    int GetIMSessionIndex(int32_t sessionId) const;
    IConferenceSession* FindConferenceSession(int32_t conferenceId) const;
    int GetConferenceIndex(int32_t conferenceId) const;
    IConferenceSession* FindConferenceSessionByURI(const Utils::CStringW& uri) const;
    IConferenceSession* FindConferenceSessionByLine(int32_t line) const;
    CCallSessionBase* FindHostSessionByDialogId(const Utils::CStringW& dialogId) const;
    CCallSessionBase* FindCallSessionByDialogId(const Utils::CStringW& dialogId) const;
    CCallSessionBase* FindConferenceHostByProperty(const Utils::CStringW& name) const;
    CCallSessionBase* GetEditDialingSession() const;
    // The first inactive or failed call session that failed with the code.
    CCallSessionBase* FindFailedSessionByResultCode(int32_t resultCode) const;

    // --- by state ---------------------------------------------------------------------
    // The first call session other than `excluded` that is active, ringing
    // with early media (when allowed and no hold was asked for while
    // ringing), starting, or reserving its line with a complete digit string.
    CCallSessionBase* GetActiveCallSession(bool allowEarlyMedia = false, const CBaseSession* excluded = nullptr) const;
    IConferenceSession* GetActiveConferenceSession() const;
    IConferenceSession* GetConferenceInSetup() const;
    CCallSessionBase* GetFirstActiveCallSession() const;
    CCallSessionBase* GetRingingOrStartingCallSession() const;
    bool HasIncomingRingingSession() const;
    bool IsInSessionState(int32_t state) const;
    // Call sessions and conferences in the state.
    int CountSessionsInState(int32_t state) const;
    bool IsAnyOtherSessionInProgress(const CBaseSession* excluded) const;
    // Calls and conferences other than inactive, incoming ringing, held or
    // failed.
    bool HasActiveCallSessions() const;
    // Calls on the interface other than inactive or incoming ringing, and
    // conferences on it other than inactive.
    bool HasActiveCallSessionsOnInterface(const ISignalInterface* signalInterface) const;
    bool IsAnySessionActive() const;
    bool HasCallSessions() const { return !m_callSessions.empty(); }
    size_t GetCallSessionCount() const { return m_callSessions.size(); }
    // Snapshots in list order, so that a caller may change the list while it
    // walks one.
    std::vector<CCallSessionBase*> GetCallSessions() const;
    std::vector<IConferenceSession*> GetConferenceSessions() const;
    std::vector<CBaseSession*> GetIMSessions() const;
    bool HasConferenceSessions() const { return !m_conferences.empty(); }
    bool HasAnySessions() const { return HasCallSessions() || !m_imSessions.empty() || HasConferenceSessions(); }

    // --- removal (unlinks; the caller deletes) ------------------------------------------
    bool RemoveCallSession(int32_t sessionId);
    bool RemoveConferenceSession(int32_t conferenceId);

    // --- line appearances (SessionListLineAppearance.cpp) ---------------------------------
    // The call session on the line appearance of the owner; an empty owner or
    // any written form of the station's own identity counts as the station.
    CCallSessionBase* GetCallSessionFromLineAppearanceInformation(int32_t lineAppearanceId,
                                                                  const Utils::CStringW& owner) const;

private:
    std::vector<std::unique_ptr<CCallSessionBase>> m_callSessions;
    std::vector<std::unique_ptr<CBaseSession>> m_imSessions;
    std::vector<std::unique_ptr<IConferenceSession>> m_conferences;
};

} // namespace Control
