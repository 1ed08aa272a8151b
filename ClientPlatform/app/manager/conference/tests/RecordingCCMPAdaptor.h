/*
 * Lets a conference test read which requests reached the adaptor, in what order, and script how
 * they turn out. The request overrides turn their arguments into text and pass it to Note, the one
 * place that writes requests and consumes answers. Because they share that path, the front answer
 * goes to whichever request comes next, whatever its kind. RemoveObserver bypasses Note, so it
 * uses up no answer and leaves no line in requests. The overrides don't call the observer back; a
 * test that needs a completion has to deliver it itself.
 */
#pragma once
// A CCMP adaptor for the conference tests: each participant or
// conference request is noted as one line ("mute a,b" with the addresses, "move 1 a
// from r1 to r2", ...) with whether it named an observer, and answers the
// next of `answers` (0 when they run out).
#include "adaptor/signal/ccmp/BaseCCMPAdaptor.h"
#include "manager/conference/tests/ConferenceTestTexts.h"

#include <deque>
#include <string>
#include <vector>

class CRecordingCCMPAdaptor : public CCMP::CBaseCCMPAdaptor {
public:
    // Tests compare these texts whole, so a change of wording, spacing or the " observed" ending
    // breaks their expectations.
    std::vector<std::string> requests;
    // Fill this before the request is made. With 0 and 5 queued, the first request returns 0, the
    // second 5 and a third 0 again.
    std::deque<int32_t> answers;
    // The observers the adaptor was told to forget.
    std::vector<CCMP::ICCMPAdaptorObserver*> forgotten;

    // Only the pointer is kept, and the observer may be gone afterwards, so compare the entries
    // but don't dereference them.
    void RemoveObserver(CCMP::ICCMPAdaptorObserver* observer) override { forgotten.push_back(observer); }

    int32_t DropParticipant(const Utils::CStringW& address, const CConferenceResource& conference,
                            CCMP::ICCMPAdaptorObserver* observer) override
    {
        return Note("drop " + ConferenceTest::Narrow(address) + " in " + ConferenceTest::Narrow(conference.resourceID),
                    observer);
    }
    int32_t MoveParticipant(int32_t direction, const Utils::CStringW& address, const CConferenceResource& from,
                            const CConferenceResource& to, CCMP::ICCMPAdaptorObserver* observer) override
    {
        return Note("move " + std::to_string(direction) + " " + ConferenceTest::Narrow(address) + " from " +
                        ConferenceTest::Narrow(from.resourceID) + " to " + ConferenceTest::Narrow(to.resourceID),
                    observer);
    }
    // Noted as "moves", unlike the "move" of a single participant, so a test can tell which of the
    // two calls was used even for a list of one.
    int32_t MoveParticipants(const Utils::CArray<Utils::CStringW>& addresses, const CConferenceResource& from,
                             const CConferenceResource& to, CCMP::ICCMPAdaptorObserver* observer) override
    {
        return Note("moves " + Join(addresses) + " from " + ConferenceTest::Narrow(from.resourceID) + " to " +
                        ConferenceTest::Narrow(to.resourceID),
                    observer);
    }
    // The conference is left out of the text here, as it is for unmute, promote and demote, so the
    // record doesn't show which one was meant.
    int32_t MuteParticipants(const Utils::CArray<Utils::CStringW>& addresses, const CConferenceResource&,
                             CCMP::ICCMPAdaptorObserver* observer) override
    {
        return Note("mute " + Join(addresses), observer);
    }
    int32_t UnmuteParticipants(const Utils::CArray<Utils::CStringW>& addresses, const CConferenceResource&,
                               CCMP::ICCMPAdaptorObserver* observer) override
    {
        return Note("unmute " + Join(addresses), observer);
    }
    int32_t PromoteParticipant(const Utils::CStringW& address, const CConferenceResource&,
                               CCMP::ICCMPAdaptorObserver* observer) override
    {
        return Note("promote " + ConferenceTest::Narrow(address), observer);
    }
    int32_t DemoteParticipant(const Utils::CStringW& address, const CConferenceResource&,
                              CCMP::ICCMPAdaptorObserver* observer) override
    {
        return Note("demote " + ConferenceTest::Narrow(address), observer);
    }

    int32_t SetConferenceLockMode(const CConferenceResource& conference, bool on,
                                  CCMP::ICCMPAdaptorObserver* observer) override
    {
        // The first literal has to be a std::string, since two character pointers can't be added
        // with +.
        return Note(std::string("lock ") + (on ? "on" : "off") + " " + ConferenceTest::Narrow(conference.resourceID),
                    observer);
    }
    int32_t DeleteConference(const CConferenceResource& conference, CCMP::ICCMPAdaptorObserver* observer) override
    {
        return Note("delete " + ConferenceTest::Narrow(conference.resourceID), observer);
    }

private:
    static std::string Join(const Utils::CArray<Utils::CStringW>& texts)
    {
        std::string joined;
        // The comma goes before each address but the first, so a and b give "a,b". An empty list
        // gives an empty text, and "mute " then ends in its space.
        for (unsigned i = 0; i < texts.GetCount(); ++i)
            joined += (i ? "," : "") + ConferenceTest::Narrow(*texts.GetAt(static_cast<int>(i)));
        return joined;
    }
    int32_t Note(const std::string& request, CCMP::ICCMPAdaptorObserver* observer)
    {
        // Noted before the answer is chosen, so a request that is answered with an error appears
        // in the record too.
        requests.push_back(request + (observer ? " observed" : ""));
        // Calling front on an empty deque is undefined, so running out of answers has to be
        // handled first.
        if (answers.empty())
            return 0;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
