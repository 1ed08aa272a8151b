#pragma once
// The participant managers of the server conference kinds. Each keeps the
// base's behaviour but for the operations it names:
// - KW (the conference server reached over HTTP): a drop is a CCMP request,
//   a move adds the participants on the server and tells each of them its
//   new conference in a page-mode MESSAGE, and a dial-out's Referred-By
//   carries the conference's pass code and media;
// - TRQS (CCMP inside SIP INFO): promote and demote report nothing back,
//   a move is one CCMP move request whose result comes back later;
// - ZTL-2: none.
#include "manager/conference/ConferenceParticipantManager.h"

namespace Control {

class CKWParticipantManager : public CConferenceParticipantManager {
public:
    using CConferenceParticipantManager::CConferenceParticipantManager;

    // A CCMP drop request: its answer, 1 without an adaptor, 8 when the
    // roster does not hold the participant.
    int32_t DropParticipant(const Utils::CStringW& participantId) override;
    int32_t MoveParticipants(const Utils::CArray<Utils::CStringW>& participantIds,
                             const Utils::CArray<Utils::CStringW>& addresses,
                             const CConferenceResource& otherConference) override;
    Utils::CStringW GetReferredByIdentity() const override;

private:
    void SendConferenceMessageToParticipant(const Utils::CStringW& participantId,
                                            const CConferenceResource& otherConference);
};

class CTRQSParticipantManager : public CConferenceParticipantManager {
public:
    using CConferenceParticipantManager::CConferenceParticipantManager;

    int32_t PromoteParticipant(const Utils::CStringW& participantId) override;
    int32_t DemoteModerator(const Utils::CStringW& participantId) override;
    int32_t MoveParticipants(const Utils::CArray<Utils::CStringW>& participantIds,
                             const Utils::CArray<Utils::CStringW>& addresses,
                             const CConferenceResource& otherConference) override;
};

class CZTLIIParticipantManager : public CConferenceParticipantManager {
public:
    using CConferenceParticipantManager::CConferenceParticipantManager;
};

} // namespace Control
