#pragma once
// The conference tests through the real core on loopback (see
// manager/session/tests/SessionLoopbackFixture.h): alice registered with
// kamailio, which relays to sipp playing the conference server's side of a
// kit scenario, and one server conference of the test's in her session
// list. A failing test shows both peers' logs.
#include "manager/conference/ConferenceSessionBase.h"
#include "manager/session/tests/SessionLoopbackFixture.h"

#include "testing/SippPeer.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

template <class Conference>
class ConferenceLoopbackFixture : public SessionLoopbackFixture {
protected:
    void TearDown() override
    {
        if (HasFailure())
            std::cout << "--- sipp ---\n" << m_sipp.Log() << "\n--- kamailio ---\n" << m_kamailio.Log();
        EndConference();
        SessionLoopbackFixture::TearDown();
    }

    // kamailio relaying to sipp's address, sipp running the kit's scenario
    // with the options, alice registered; false when a peer is missing.
    bool StartServer(const std::string& scenario, const std::vector<std::string>& options, std::string& error)
    {
        if (std::system("command -v sipp >/dev/null 2>&1") != 0) {
            error = "sipp is not installed";
            return false;
        }
        m_kamailio.RelayToContactUris();
        if (!m_kamailio.Start(error))
            return false;
        std::vector<std::string> all = m_sipp.MessageTraceOptions();
        all.insert(all.end(), options.begin(), options.end());
        if (!m_sipp.StartKitScenario(scenario, "", error, all))
            return false;
        StartAlice();
        return true;
    }
    // On the session manager's thread: the conference `make` builds joins
    // alice's session list, then `start` runs on it; its answer.
    int32_t OpenConference(const std::function<Conference*()>& make, const std::function<int32_t(Conference&)>& start)
    {
        return m_master.Run([&](CSignalingManager&) {
            m_conference = make();
            m_sessionList.AddConferenceSession(m_conference);
            return start(*m_conference);
        });
    }
    // The conference's end: it leaves the list and is deleted, as its
    // session manager does.
    void EndConference()
    {
        if (!m_conference)
            return;
        m_master.Run([&](CSignalingManager&) {
            m_sessionList.RemoveConferenceSession(m_conference->GetConferenceId());
            delete m_conference;
            return 0;
        });
        m_conference = nullptr;
    }

    TestPeers::CSippPeer m_sipp;
    Conference* m_conference = nullptr; // owned by the session list
};
