#pragma once
// Control::IConferenceSubscriptionObserver: what a conference-event
// subscription reports to the participant list's keeper, in this order of
// slots. Participants are the records of the conference-info documents,
// keyed by participantId (the user part of their address, or "Unknown").
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ConferenceRecords.h"

namespace Control {

class IConferenceSubscriptionObserver {
public:
    virtual ~IConferenceSubscriptionObserver() = default;

    // The whole list after a notification changed it.
    virtual void SetParticipantList(const Utils::CArray<CConferenceParticipant>& participants) = 0;
    virtual void OnParticipantEntered(const CConferenceParticipant& participant) = 0;
    virtual void OnParticipantUpdated(const CConferenceParticipant& participant) = 0;
    virtual void OnParticipantExited(const Utils::CStringW& participantId) = 0;
    virtual void OnParticipantsExited(const Utils::CArray<Utils::CStringW>& participantIds) = 0;
    virtual void OnParticipantsEntered(const Utils::CArray<CConferenceParticipant>& participants) = 0;
    // The conference's access data as now stored (URI and pass code).
    virtual void OnModeratorAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) = 0;
    virtual void OnParticipantAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) = 0;
    virtual void OnConferenceEntityChanged(const Utils::CStringW& entity) = 0;
    virtual void OnConferenceStateChanged(const CConference& conference) = 0;
    // The subscription was refused, or given up after repeated ends.
    virtual void OnSubscriptionFailed() = 0;
};

} // namespace Control
