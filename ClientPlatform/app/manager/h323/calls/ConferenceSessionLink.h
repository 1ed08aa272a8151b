#pragma once
// The station's conferences and the core's conference sessions that mirror
// them. A conference slot of the call table either is the station's own
// conference (built with the conference button, no name) or holds the
// mirror session of a named conference: requests on such a slot go to the
// session (IWJPConferenceSession), which a factory of the conference layer
// builds (IWJPConferenceSessionFactory). The course of the station's
// conference is reported through IWJPConferenceSessionObserver, which the
// session manager and the call controller both implement.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <memory>

class CConference;
class CConferenceParticipant;

namespace Control {

// How the desk phone's own conference is reported (the station controller).
// The session manager knows the conference by the record's conference URI,
// the call controller by its conference name.
class IWJPConferenceSessionObserver {
public:
    virtual ~IWJPConferenceSessionObserver() = default;

    virtual void ConferenceStarted(const CConference& record) = 0;
    virtual void ConferenceUpdated(const CConference& record) = 0;
    virtual void ConferenceEnded(const CConference& record) = 0;
    virtual void ConferenceFailed(const CConference& record) = 0;
    virtual void ConferenceResourceChanged(const Utils::CStringW& serverName, const Utils::CStringW& displayName,
                                           const Utils::CStringW& primaryBridgeNumber,
                                           const Utils::CStringW& secondaryBridgeNumber,
                                           const Utils::CStringW& moderatorCode, const Utils::CStringW& participantCode,
                                           const Utils::CStringW& pinCode) = 0;
};

// A conference session as the station's call control drives it. The
// results are the session's; the call control answers the core without
// them.
class IWJPConferenceSession {
public:
    virtual ~IWJPConferenceSession() = default;

    virtual int32_t End() = 0;
    virtual int32_t AddParticipant(const Utils::CStringW& phoneNumber) = 0;
    virtual int32_t DropParticipant(const Utils::CStringW& participantId) = 0;
    virtual int32_t MuteParticipant(const Utils::CStringW& participantId, bool mute) = 0;
    virtual int32_t HoldParticipant(const Utils::CStringW& participantId, bool hold) = 0;
    virtual int32_t RenameParticipant(const Utils::CStringW& participantId, const Utils::CStringW& name) = 0;
    virtual int32_t Hold() = 0;
    virtual int32_t Resume() = 0;
    virtual int32_t Mute(bool mute) = 0;
    virtual int32_t Secure(bool secure) = 0;
    virtual int32_t Rename(const Utils::CStringW& name) = 0;
    // Takes the station's new record over.
    virtual int32_t Update(const CConference& record) = 0;
};

class IWJPConferenceSessionFactory {
public:
    virtual ~IWJPConferenceSessionFactory() = default;

    // The session of the record, known to the core by the conference slot;
    // null when none can be built.
    virtual std::unique_ptr<IWJPConferenceSession> CreateWJPConferenceSession(const CConference& record,
                                                                              int32_t conferenceId) = 0;
};

} // namespace Control

namespace H323Control {

// Participants who left a mirrored conference.
struct CConferenceParticipantsExit {
    Utils::CStringW conferenceName;
    Utils::CStringW bridgeId;
    Utils::CArray<Utils::CStringW> participantIds;
};

} // namespace H323Control
