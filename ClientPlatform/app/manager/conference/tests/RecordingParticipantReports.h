/*
 * Formats the participant callbacks as single lines and hands them to an event log instead of the
 * inherited vector. Callbacks that are not overridden here keep the base behaviour, so "ended" or
 * "held" still lands in the unguarded reports vector and is missing from the log. A test that
 * reads both places cannot tell the order between them. An override replaces the base version
 * completely, so a join appears in the log and not in reports.
 */
#pragma once
// The session manager's side of a participant manager, for the conference
// tests: the participant reports by name with their result and
// participant, recorded from any thread.
#include "manager/conference/tests/ConferenceTestTexts.h"
#include "manager/conference/tests/RecordingConferenceObserver.h"

#include "testing/EventLog.h"

#include <string>
#include <vector>

class CParticipantReports : public CRecordingConferenceObserver {
public:
    EventLog log;

    void OnConferenceParticipantAdded(int32_t result, int32_t, const CConferenceParticipant& participant) override
    {
        log.Record("added " + std::to_string(result) + " " + ConferenceTest::Narrow(participant.participantId.Get()));
    }
    void OnConferenceParticipantJoinResult(int32_t result, int32_t, int32_t sessionId) override
    {
        log.Record("joined " + std::to_string(result) + " " + std::to_string(sessionId));
    }
    // Fills in the participant overload, which the base leaves empty. The overload with three
    // numbers is not overridden, so a call to it through the interface still adds "drop(n)" to
    // reports.
    void OnConferenceParticipantDropResult(int32_t result, int32_t, const CConferenceParticipant& participant) override
    {
        log.Record("dropped " + std::to_string(result) + " " + ConferenceTest::Narrow(participant.participantId.Get()));
    }
    void OnConferenceParticipantMuteResult(int32_t result, int32_t,
                                           const std::vector<Control::CConferenceParticipantInfo>& participants,
                                           bool muted) override
    {
        // The leading word comes from the flag of the whole answer, the sign after an id from that
        // participant's own state. Result 0 with 2001 muted and 2002 not gives "muted 0
        // [2001+2002-]".
        std::string text = std::string(muted ? "muted " : "unmuted ") + std::to_string(result) + " [";
        for (const auto& participant : participants)
            text += ConferenceTest::Narrow(participant.participantId) + (participant.muted ? "+" : "-");
        log.Record(text + "]");
    }
    void OnConferenceParticipantMoveResult(int32_t result, const Utils::CStringW& origin, int32_t target,
                                           const Utils::CArray<Utils::CStringW>& ids) override
    {
        // Origin "a", target 5 and two ids give "moved 0 a>5 2001 2002"; with no ids the line ends
        // after the target.
        std::string text =
            "moved " + std::to_string(result) + " " + ConferenceTest::Narrow(origin) + ">" + std::to_string(target);
        for (unsigned i = 0; i < ids.GetCount(); ++i)
            text += " " + ConferenceTest::Narrow(*ids.GetAt(static_cast<int>(i)));
        log.Record(text);
    }
    void OnConferenceParticipantPromotionResult(int32_t result, int32_t, const CConferenceParticipant& p) override
    {
        log.Record("promoted " + std::to_string(result) + " " + ConferenceTest::Narrow(p.participantId.Get()));
    }
    void OnConferenceParticipantsEntered(const Utils::CArray<CConferenceParticipant>& participants,
                                         int32_t conferenceId) override
    {
        // Keeps the number of participants, not their ids.
        log.Record("entered " + std::to_string(participants.GetCount()) + " in " + std::to_string(conferenceId));
    }
};
