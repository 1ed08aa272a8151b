/*
 * Turns a handful of a conference's callbacks into short strings, appended in call order to one
 * public vector that a test compares as a whole. The other callbacks have empty bodies, so the
 * vector does not show whether they were called. There is no lock, so the callbacks and the reads
 * have to happen on one thread or be ordered by the test. A derived class can override a callback
 * to write elsewhere, and that report then bypasses the vector.
 */
#pragma once
// The session manager's side of a conference, for the conference tests:
// it records the reports it gets by name: "ended", "held", "resumed",
// "updated", "join(result,session)", "drop(result)", "exited(participant)".
#include "core/base/TextConversion.h"
#include "manager/session/SessionObserver.h"

#include <string>
#include <vector>

class CRecordingConferenceObserver : public Control::IConferenceSessionObserver {
public:
    // Grows until the test empties it. An observer shared by several steps or table rows needs a
    // clear() before the step under check, or earlier lines make the comparison fail.
    std::vector<std::string> reports;

    void OnConferenceEnded(Control::CBaseConferenceSession*) override { reports.emplace_back("ended"); }
    void OnConferenceHeld(Control::CBaseConferenceSession*) override { reports.emplace_back("held"); }
    void OnConferenceResumed(Control::CBaseConferenceSession*) override { reports.emplace_back("resumed"); }

    void OnConferenceCreated(int32_t, int32_t, int32_t, const Utils::CStringW&) override {}
    void OnConferenceMergeResult(int32_t, int32_t, int32_t, const Utils::CArray<Utils::CStringW>&) override {}
    void ConferenceSplitInProgress(int32_t, int32_t) override {}
    void ConferenceSplitResult(int32_t, int32_t, int32_t, const Utils::CArray<Utils::CStringW>&) override {}
    void OnConferenceUpdated(Control::CBaseConferenceSession*, const CConference&) override {}
    // Of the two overloads with this name, this one leaves a line and the one taking a CConference
    // stays silent, so "updated" also tells which overload was called.
    void OnConferenceUpdated(Control::CBaseConferenceSession*, int32_t, const Utils::CStringW&) override
    {
        reports.emplace_back("updated");
    }
    void OnConferenceLectureModeEnabled(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceLectureModeDisabled(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceLocked(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceUnlocked(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceVideoEnabled(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceVideoDisabled(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceEntryExitTonesEnabled(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceEntryExitTonesDisabled(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceContinueEnabled(int32_t, Control::CBaseConferenceSession*) override {}
    void OnConferenceContinueDisabled(int32_t, Control::CBaseConferenceSession*) override {}
    // The middle number is left out. Result 1 for session 1 reads "join(1,1)", and a report
    // without a real session can show a negative id, as in "join(0,-1)".
    void OnConferenceParticipantJoinResult(int32_t result, int32_t, int32_t sessionId) override
    {
        reports.push_back("join(" + std::to_string(result) + "," + std::to_string(sessionId) + ")");
    }
    void OnConferenceParticipantAdded(int32_t, int32_t, const CConferenceParticipant&) override {}
    // This overload carries numbers only. A drop reported with a participant object goes to the
    // empty overload below and leaves no line.
    void OnConferenceParticipantDropResult(int32_t result, int32_t, int32_t) override
    {
        reports.push_back("drop(" + std::to_string(result) + ")");
    }
    void OnConferenceParticipantDropResult(int32_t, int32_t, const CConferenceParticipant&) override {}
    void OnConferenceParticipantMuteResult(int32_t, int32_t, const std::vector<Control::CConferenceParticipantInfo>&,
                                           bool) override
    {
    }
    void OnConferenceParticipantMoveResult(int32_t, const Utils::CStringW&, int32_t,
                                           const Utils::CArray<Utils::CStringW>&) override
    {
    }
    void OnConferenceParticipantPromotionResult(int32_t, int32_t, const CConferenceParticipant&) override {}
    void OnConferenceParticipantDemotionResult(int32_t, int32_t, const CConferenceParticipant&) override {}
    void OnConferenceParticipantsExited(const Utils::CArray<Utils::CStringW>&, int32_t) override {}
    void OnConferenceParticipantExited(const Utils::CStringW& participantId, int32_t) override
    {
        // The converted text is a temporary that lives until this statement ends, long enough for
        // the std::string to copy it.
        reports.push_back("exited(" + std::string(Utils::WideToUtf8(participantId).GetString()) + ")");
    }
    void OnConferenceParticipantsEntered(const Utils::CArray<CConferenceParticipant>&, int32_t) override {}
    void OnConferenceParticipantEntered(const CConferenceParticipant&, int32_t) override {}
    void OnConferenceParticipantUpdated(const CConferenceParticipant&, int32_t) override {}
};
