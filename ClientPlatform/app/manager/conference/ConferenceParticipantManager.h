#pragma once
// Control::CConferenceParticipantManager: the roster of a server conference
// (the participant list its conference-event subscription last delivered)
// and every operation on single participants: dial-out and drop by
// out-of-dialog REFER to the conference's participant URI, a call session
// transferring itself into the conference, and mute, unmute, promote and
// demote over the CCMP adaptor. Roster changes and results go to the
// session manager's IConferenceSessionObserver; the conference-level data
// of the subscription to the conference session. The kinds of conference
// replace some operations (KindParticipantManagers.h).
//
// Runs on the session manager's thread and takes no lock.
#include "adaptor/signal/ccmp/CCMPAdaptorObserver.h"
#include "core/data/ConferenceRecords.h"
#include "manager/conference/ConferenceSubscriptionObserver.h"

#include <cstdint>
#include <vector>

class ISignalInterface;

namespace CCMP {
class CBaseCCMPAdaptor;
}
namespace Msg {
class CSignalLineEvent;
}

namespace Control {

class CCallSession;
class IConferenceSessionObserver;
class IConferenceParticipantManagerObserver;

// A participant with what the manager follows about it.
struct CConferenceParticipantEntry {
    CConferenceParticipant participant;
    CCallSession* callSession = nullptr; // a joining party's call
    int32_t dialOutSessionId = -1;
    int32_t joiningLineId = -1;
    int32_t dropSessionId = -1;
};

class CConferenceParticipantManager : public IConferenceSubscriptionObserver, public CCMP::ICCMPAdaptorObserver {
public:
    // The adaptor may be null (a conference without CCMP); none is owned.
    CConferenceParticipantManager(CCMP::CBaseCCMPAdaptor* ccmpAdaptor, ISignalInterface* signalInterface,
                                  IConferenceSessionObserver* sessionObserver);
    ~CConferenceParticipantManager() override;
    CConferenceParticipantManager(const CConferenceParticipantManager&) = delete;
    CConferenceParticipantManager& operator=(const CConferenceParticipantManager&) = delete;

    void SetParticipantManagerObserver(IConferenceParticipantManagerObserver* observer)
    {
        m_managerObserver = observer;
    }
    // Copies the seven; true when a CCMP adaptor is present.
    bool SetConferenceInfo(const CConferenceResource& resource, const Utils::CStringW& domain,
                           const Utils::CStringW& schemePrefix, int32_t conferenceId, const Utils::CStringW& ownUser,
                           const Utils::CStringW& ownUri, int32_t mediaKind);

    // --- IConferenceSubscriptionObserver ---
    void SetParticipantList(const Utils::CArray<CConferenceParticipant>& participants) override;
    void OnParticipantEntered(const CConferenceParticipant& participant) override;
    void OnParticipantUpdated(const CConferenceParticipant& participant) override;
    void OnParticipantExited(const Utils::CStringW& participantId) override;
    void OnParticipantsExited(const Utils::CArray<Utils::CStringW>& participantIds) override;
    void OnParticipantsEntered(const Utils::CArray<CConferenceParticipant>& participants) override;
    void OnModeratorAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) override;
    void OnParticipantAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) override;
    void OnConferenceEntityChanged(const Utils::CStringW& entity) override;
    void OnConferenceStateChanged(const CConference& conference) override;
    void OnSubscriptionFailed() override;

    // --- operations on participants: 2 in progress, 1 failed ---
    // The participant's address becomes the one dialled.
    virtual int32_t AddParticipant(CConferenceParticipant& participant);
    virtual int32_t JoinParticipantSession(CCallSession* session);
    // 2, 1, or 23 for a participant the roster does not hold.
    virtual int32_t DropParticipant(const Utils::CStringW& participantId);
    // An empty list acts on every participant.
    virtual int32_t Mute(const Utils::CArray<Utils::CStringW>& participantIds);
    virtual int32_t Unmute(const Utils::CArray<Utils::CStringW>& participantIds);
    virtual int32_t PromoteParticipant(const Utils::CStringW& participantId);
    virtual int32_t DemoteModerator(const Utils::CStringW& participantId);
    // Moves participants of another conference into this one: 9 here.
    virtual int32_t MoveParticipants(const Utils::CArray<Utils::CStringW>& participantIds,
                                     const Utils::CArray<Utils::CStringW>& addresses,
                                     const CConferenceResource& otherConference);
    // The Referred-By of a dial-out REFER: the own URI here.
    virtual Utils::CStringW GetReferredByIdentity() const;

    // --- CCMP::ICCMPAdaptorObserver ---
    void OnCCMPParticipantMuteResponse(const Utils::CArray<Utils::CStringW>& ids, int32_t result) override;
    void OnCCMPParticipantUnmuteResponse(const Utils::CArray<Utils::CStringW>& ids, int32_t result) override;
    void OnCCMPParticipantMoveResponse(const Utils::CArray<Utils::CStringW>& ids, const Utils::CStringW& conferenceId,
                                       int32_t result) override;
    void OnCCMPParticipantPromoteResponse(const Utils::CStringW& id, int32_t result) override;
    void OnCCMPParticipantDemoteResponse(const Utils::CStringW& id, int32_t result) override;

    // --- the roster ---
    // By id, or by a full address reduced to its user part: the index or -1.
    int FindParticipant(const Utils::CStringW& idOrAddress) const;
    // 0 and a copy, or 1 when not found.
    int32_t GetParticipant(CConferenceParticipant& participant, const Utils::CStringW& participantId) const;
    int32_t GetParticipantByAddress(CConferenceParticipant& participant, const Utils::CStringW& address) const;
    // 0; appends every roster entry in order.
    int32_t GetParticipants(Utils::CArray<CConferenceParticipant>& participants) const;
    void GetParticipantURI(Utils::CStringW& uri, const Utils::CStringW& participantId) const;
    // The participant's address, else its id made a full address.
    void MakeParticipantURI(Utils::CStringW& uri, const CConferenceParticipant& participant) const;
    // A joining party, a dial-out or a drop uses the id.
    bool IsParticipantManagerSession(int32_t sessionId) const;
    // True when the event was consumed (ConferenceParticipantEvents.cpp).
    bool OnSignalingEvent(const Msg::CSignalLineEvent& event);
    // Ends the joining calls, or with `keepTransfers` puts those still
    // transferring on hold; always true.
    bool End(bool keepTransfers);

protected:
    // A page-mode MESSAGE, a REFER or a CCMP request needs these.
    CCMP::CBaseCCMPAdaptor* CcmpAdaptor() const { return m_ccmpAdaptor; }
    ISignalInterface* SignalInterface() const { return m_signalInterface; }
    const CConferenceResource& Resource() const { return m_resource; }
    int32_t ConferenceId() const { return m_conferenceId; }
    const Utils::CStringW& OwnUri() const { return m_ownUri; }
    int32_t MediaKind() const { return m_mediaKind; }
    const CConferenceParticipantEntry* RosterEntry(int index) const;
    // The REFER to the participant URI that drops the roster entry.
    int32_t DropByRefer(const Utils::CStringW& participantId);

private:
    int32_t SendRefer(int32_t sessionId, const Utils::CStringW& referTo, const Utils::CStringW& referredBy);
    int32_t MuteOrUnmute(const Utils::CArray<Utils::CStringW>& participantIds, bool mute);
    void ReportMuteResponse(const Utils::CArray<Utils::CStringW>& ids, int32_t result, bool mute);
    bool ProcessJoiningPartyEvent(const Msg::CSignalLineEvent& event);
    bool ProcessDialOutEvent(const Msg::CSignalLineEvent& event);
    bool ProcessDropEvent(const Msg::CSignalLineEvent& event);
    void ReportJoinResult(int32_t result, const CConferenceParticipantEntry& entry);

    std::vector<CConferenceParticipantEntry> m_roster;
    std::vector<CConferenceParticipantEntry> m_joiningParties;
    std::vector<CConferenceParticipantEntry> m_pendingDialOuts;
    CCMP::CBaseCCMPAdaptor* m_ccmpAdaptor;
    ISignalInterface* m_signalInterface;
    CConferenceResource m_resource;
    Utils::CStringW m_domain;
    Utils::CStringW m_schemePrefix;
    IConferenceSessionObserver* m_sessionObserver;
    IConferenceParticipantManagerObserver* m_managerObserver = nullptr;
    int32_t m_conferenceId = -1;
    Utils::CStringW m_ownUser;
    Utils::CStringW m_ownUri;
    int32_t m_mediaKind = 0;
};

} // namespace Control
