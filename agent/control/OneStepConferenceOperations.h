#pragma once
// What the one-step conference machine asks of the extension controller:
// the conference steps it takes and the few questions about the calls.
#include <QString>

class IOneStepConferenceOperations {
public:
    virtual ~IOneStepConferenceOperations() = default;
    virtual void CreateConference() = 0;
    // Moves the call into the conference.
    virtual void AddParty(int conferenceId, int connectionId) = 0;
    // Dials the number into the conference.
    virtual void AddParty(int conferenceId, const QString& destination) = 0;
    virtual void CompleteConference(int conferenceId, int connectionId) = 0;
    // The conference's entry in the session list takes the call.
    virtual void updateSessionAfterCompleteConference(int connectionId) = 0;
    // -1 when the call is in no conference.
    virtual int conferenceOfSession(int connectionId) = 0;
    // Whether a one-step conference call was dialled (SIP); the flag is
    // cleared.
    virtual bool takeOneStepCall() = 0;
};
