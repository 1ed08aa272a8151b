// A KW conference's participant manager with the CCMP adaptor over HTTP
// against the kit's CCMP server: mute, promote and move go out as CCMP user
// requests for the participants' addresses in this conference; a move the
// server refuses tells no participant of its new conference.
#include "manager/conference/KindParticipantManagers.h"
#include "manager/conference/tests/ConferenceSignalInterface.h"
#include "manager/conference/tests/ConferenceTestTexts.h"
#include "manager/conference/tests/RecordingParticipantReports.h"

#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "adaptor/signal/ccmp/CCMPAdaptor.h"
#include "testing/CcmpServerPeer.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TestPeers::CCcmpServer;

// Fixture whose SetUp stops early when the server does not start. The manager then has neither a
// conference nor a roster, so a test must look at m_missing before it touches anything else.
class ConferenceParticipantCcmpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_server.Start(m_missing))
            return;
        const std::string url = m_server.ServiceUrl("http");
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against an
        // adaptor that failed to initialise.
        ASSERT_TRUE(m_adaptor.Initialize(&m_http,
                                         Utils::MultiByteToWideString(url.c_str(), static_cast<int>(url.size())),
                                         L"127.0.0.1", static_cast<uint32_t>(m_server.Port())));
        ASSERT_TRUE(m_adaptor.SetUserInfo(L"alice", L"alice-secret"));
        CConferenceResource resource;
        // This id is what the requests carry as their conference object, so the expected texts
        // below contain room-1.
        resource.resourceID = L"room-1";
        resource.participantConferenceURI = L"sip:room-1@conf.test";
        resource.moderatorPassword = L"9999";
        m_manager.SetConferenceInfo(resource, L"conf.test", L"sip:", 5, L"alice", L"sip:alice@conf.test", 0);
        Utils::CArray<CConferenceParticipant> roster;
        for (const wchar_t* id : {L"2001", L"2002"}) {
            CConferenceParticipant participant;
            participant.participantId.Set(id);
            participant.participantAddress.Set(Utils::CStringW(L"sip:") + id + L"@conf.test");
            roster.Add(participant);
        }
        m_manager.SetParticipantList(roster);
    }

    // The requests the server received: kind, conference and operation,
    // and whether the body names the participant.
    std::vector<std::string> Received(const std::string& participant) const
    {
        std::vector<std::string> received;
        // A request for 2002 gives "user room-1 update +" when searched by that address, and the
        // same text ending in "-" when searched by another. The order of arrival is kept.
        for (const auto& request : m_server.Received())
            received.push_back(request.kind + " " + request.confObjID + " " + request.operation +
                               (request.body.find(participant) != std::string::npos ? " +" : " -"));
        return received;
    }

    CCcmpServer m_server;
    std::string m_missing;
    CHTTPInterface m_http;
    CCMP::CCCMPAdaptor m_adaptor{CCMP::CCCMPAdaptor::InfoSender()};
    CConferenceSignalInterface m_signal;
    CParticipantReports m_reports;
    // Declared last because it holds plain pointers to the adaptor, the signal and the reports.
    // Members are destroyed in reverse order, so the manager goes before what it points to.
    Control::CKWParticipantManager m_manager{&m_adaptor, &m_signal, &m_reports};
};

TEST_F(ConferenceParticipantCcmpTest, MuteAndPromoteNameTheParticipantInThisConference)
{
    if (!m_missing.empty())
        QELTO_PEER_MISSING() << m_missing;
    m_server.Rule("user", "*", {m_server.Body(CCcmpServer::User())});
    m_server.Rule("users", "*", {m_server.Body(CCcmpServer::User())});
    EXPECT_EQ(0, m_manager.Mute(ConferenceTest::TextList({L"2002"})));
    EXPECT_EQ(0, m_manager.PromoteParticipant(L"2002"));
    // 2009 is not in the roster, so the call fails locally. The list below has two entries, not
    // three, which shows that nothing was sent for it.
    EXPECT_EQ(1, m_manager.Unmute(ConferenceTest::TextList({L"2009"})));
    EXPECT_EQ((std::vector<std::string>{"user room-1 update +", "user room-1 update +"}),
              Received("sip:2002@conf.test"));
}

TEST_F(ConferenceParticipantCcmpTest, AMoveAddsOnTheServerThenTellsTheParticipant)
{
    if (!m_missing.empty())
        QELTO_PEER_MISSING() << m_missing;
    CConferenceResource other;
    other.resourceID = L"room-0";
    // The two bodies answer successive requests: the first move gets the plain user body, the
    // second gets the 404.
    m_server.Rule("user", "*", {m_server.Body(CCcmpServer::User()), m_server.Body(CCcmpServer::User(404))});
    // 3001 is not in the roster, so a move takes the address from the list passed beside the ids.
    // The ids and addresses correspond by position.
    EXPECT_EQ(0, m_manager.MoveParticipants(ConferenceTest::TextList({L"3001"}),
                                            ConferenceTest::TextList({L"sip:3001@conf.test"}), other));
    ASSERT_EQ(1u, m_signal.sentMessages.size());
    EXPECT_EQ(L"sip:3001@conf.test", m_signal.sentMessages[0].remoteUser);
    // The server refuses the second move: nobody is told.
    EXPECT_EQ(1, m_manager.MoveParticipants(ConferenceTest::TextList({L"3002"}),
                                            ConferenceTest::TextList({L"sip:3002@conf.test"}), other));
    // The signal interface collects messages over both moves, so a count still at one means the
    // refused move added none.
    EXPECT_EQ(1u, m_signal.sentMessages.size());
    // The second entry ends in "-" because its body names 3002. Its presence shows that the
    // refusal came from the server and not from a check made before sending.
    EXPECT_EQ((std::vector<std::string>{"user room-1 create +", "user room-1 create -"}),
              Received("sip:3001@conf.test"));
}

} // namespace
