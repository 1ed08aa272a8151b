/*
 * Builds a text line from a callback's arguments and appends it to a list under a mutex, so a
 * station thread can report while the test thread reads. The formatting is done before the lock is
 * taken, which keeps the locked part short. A state report also stores the conference, under the
 * same lock as its line, so a reader who has seen "state" finds that state or a newer one. Readers
 * get copies and never hold a reference into the guarded members.
 */
#pragma once
// What a conference-event subscription reports, for the subscription tests:
// each report as one line ("entered alice", "exited [alice,carol]", "listed
// alice,bob", "moderator <uri> <code>", "failed", ...). Reports may come
// from another thread (the station's); reading takes the same lock.
#include "manager/conference/ConferenceSubscriptionObserver.h"

#include "core/base/TextConversion.h"

#include <mutex>
#include <string>
#include <vector>

class CRecordingSubscriptionObserver : public Control::IConferenceSubscriptionObserver {
public:
    std::vector<std::string> Reports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // Matches whole lines in a snapshot. It takes no lock itself, because Reports() does and
    // std::mutex must not be locked twice by one thread.
    size_t Count(const std::string& report) const
    {
        size_t count = 0;
        for (const std::string& line : Reports())
            count += line == report ? 1 : 0;
        return count;
    }
    // Empties the lines but leaves the last state, so LastState() can still return a conference
    // from before the call.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.clear();
    }
    // The last state reported.
    CConference LastState() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastState;
    }

    void SetParticipantList(const Utils::CArray<CConferenceParticipant>& participants) override
    {
        // A full listing has no brackets, unlike the two group reports: "listed alice,bob" against
        // "entered [alice,bob]".
        Note("listed " + Ids(participants));
    }
    void OnParticipantEntered(const CConferenceParticipant& participant) override
    {
        Note("entered " + Text(participant.participantId.Get()));
    }
    void OnParticipantUpdated(const CConferenceParticipant& participant) override
    {
        Note("updated " + Text(participant.participantId.Get()));
    }
    void OnParticipantExited(const Utils::CStringW& participantId) override { Note("exited " + Text(participantId)); }
    void OnParticipantsExited(const Utils::CArray<Utils::CStringW>& participantIds) override
    {
        std::string ids;
        // The comma goes before each id except the first. An empty group still leaves a line,
        // "exited []", and a group of one reads "exited [alice]", distinct from the single report
        // "exited alice".
        for (unsigned i = 0; i < participantIds.GetCount(); ++i)
            ids += (i ? "," : "") + Text(*participantIds.GetAt(static_cast<int>(i)));
        Note("exited [" + ids + "]");
    }
    void OnParticipantsEntered(const Utils::CArray<CConferenceParticipant>& participants) override
    {
        Note("entered [" + Ids(participants) + "]");
    }
    void OnModeratorAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) override
    {
        Note("moderator " + Text(uri) + " " + Text(passcode));
    }
    void OnParticipantAccessChanged(const Utils::CStringW& uri, const Utils::CStringW& passcode) override
    {
        Note("participant " + Text(uri) + " " + Text(passcode));
    }
    void OnConferenceEntityChanged(const Utils::CStringW& entity) override { Note("entity " + Text(entity)); }
    void OnConferenceStateChanged(const CConference& conference) override
    {
        // Does not go through Note(), which would lock the same mutex again. Both members change
        // under one lock, so they cannot be seen out of step.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastState = conference;
        m_reports.emplace_back("state");
    }
    void OnSubscriptionFailed() override { Note("failed"); }

private:
    static std::string Text(const Utils::CStringW& text) { return Utils::WideToUtf8(text).GetString(); }
    static std::string Ids(const Utils::CArray<CConferenceParticipant>& participants)
    {
        std::string ids;
        for (unsigned i = 0; i < participants.GetCount(); ++i)
            ids += (i ? "," : "") + Text(participants.GetAt(static_cast<int>(i))->participantId.Get());
        return ids;
    }
    void Note(const std::string& report)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
    }

    // Mutable so that the const readers can lock it. It guards the two members below.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_reports;
    // Holds a default-constructed CConference until the first state report.
    CConference m_lastState;
};
