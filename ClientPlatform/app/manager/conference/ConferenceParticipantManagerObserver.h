#pragma once
// Control::IConferenceParticipantManagerObserver: what a participant manager
// hands on to its conference session, in this order of slots: the local
// user's arrival and the conference-level data of the subscription.
#include "core/base/StringW.h"

class CConference;

namespace Control {

class IConferenceParticipantManagerObserver {
public:
    virtual ~IConferenceParticipantManagerObserver() = default;

    virtual void OnLocalUserJoined() = 0;
    virtual void OnModeratorAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) = 0;
    virtual void OnParticipantAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) = 0;
    virtual void OnConferenceEntityChanged(const Utils::CStringW& entity) = 0;
    virtual void OnConferenceStateChanged(const CConference& conference) = 0;
    virtual void OnSubscriptionFailed() = 0;
};

} // namespace Control
