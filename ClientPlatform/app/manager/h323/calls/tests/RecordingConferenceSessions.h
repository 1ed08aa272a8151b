/*
 * Stands in for the conference-session factory in tests and writes down the calls made on the
 * sessions it hands out. A session keeps a reference to its factory and appends to the factory's
 * one list, so the calls of several sessions form a single sequence, in the order in which they
 * took the lock. The factory must outlive its sessions, because even a session's destructor writes
 * to that list.
 */
#pragma once
// Conference sessions that record what the call control has them do, as
// short texts ("MuteParticipant p1 1", "Update Weekly", "destroyed 3").
#include "core/base/TextConversion.h"
#include "core/data/ConferenceRecords.h"
#include "manager/h323/calls/ConferenceSessionLink.h"

#include <mutex>
#include <string>
#include <vector>

namespace callstest {

class CRecordingConferenceSessions : public Control::IWJPConferenceSessionFactory {
public:
    // The conference record is left unnamed and unused; the id alone goes into the session, for
    // the text of its destructor.
    std::unique_ptr<Control::IWJPConferenceSession> CreateWJPConferenceSession(const CConference&,
                                                                               int32_t conferenceId) override
    {
        return std::make_unique<CSession>(*this, conferenceId);
    }
    std::vector<std::string> Calls() const
    {
        // The copy is made before the lock is released, so the caller can go through it while
        // other threads go on recording.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    class CSession : public Control::IWJPConferenceSession {
    public:
        CSession(CRecordingConferenceSessions& owner, int32_t id) : m_owner(owner), m_id(id) {}
        // Of the recorded texts this one carries the session's id; the other calls of two sessions
        // can't be told apart in the list.
        ~CSession() override { Note("destroyed " + std::to_string(m_id)); }

        int32_t End() override { return Note("End"); }
        int32_t AddParticipant(const Utils::CStringW& number) override
        {
            return Note("AddParticipant " + Text(number));
        }
        int32_t DropParticipant(const Utils::CStringW& id) override { return Note("DropParticipant " + Text(id)); }
        int32_t MuteParticipant(const Utils::CStringW& id, bool mute) override
        {
            return Note("MuteParticipant " + Text(id) + (mute ? " 1" : " 0"));
        }
        int32_t HoldParticipant(const Utils::CStringW& id, bool hold) override
        {
            return Note("HoldParticipant " + Text(id) + (hold ? " 1" : " 0"));
        }
        int32_t RenameParticipant(const Utils::CStringW& id, const Utils::CStringW& name) override
        {
            return Note("RenameParticipant " + Text(id) + " " + Text(name));
        }
        int32_t Hold() override { return Note("Hold"); }
        int32_t Resume() override { return Note("Resume"); }
        int32_t Mute(bool mute) override { return Note(mute ? "Mute 1" : "Mute 0"); }
        int32_t Secure(bool secure) override { return Note(secure ? "Secure 1" : "Secure 0"); }
        int32_t Rename(const Utils::CStringW& name) override { return Note("Rename " + Text(name)); }
        int32_t Update(const CConference& record) override
        {
            // A record without a name gives "Update " with the blank at its end, and a comparison
            // has to include that blank.
            return Note("Update " +
                        Text(record.conferenceName.IsSet() ? record.conferenceName.Get() : Utils::CStringW()));
        }

    private:
        static std::string Text(const Utils::CStringW& text) { return Utils::WideToNarrow(text).GetString(); }
        // Formats nothing itself: the caller builds the text before the lock is taken. The 0
        // returned here is what the session methods pass back, so a recorded request does not
        // fail.
        int32_t Note(const std::string& call)
        {
            std::lock_guard<std::mutex> lock(m_owner.m_mutex);
            m_owner.m_calls.push_back(call);
            return 0;
        }

        CRecordingConferenceSessions& m_owner;
        int32_t m_id;
    };

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

} // namespace callstest
