// Message waiting end to end on loopback: alice's real signaling manager
// with its signal interface, SIP adaptor and user agent, and the real
// message-waiting manager among fakes for the other sub-managers; sipp
// (tests/sipp/voicemail.xml) is the registrar and the voice-mail server and
// checks the wire. The test checks what the station posts on the bus.
#include "manager/presence/MWIManager.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/presence/tests/LoopbackStation.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Control::CSignalingManager;

constexpr int kVoicemailServerId = CLoopbackStation::kServerId;
// The longest a registration or one SIP exchange on loopback may take.
constexpr std::chrono::seconds kVoicemailLimit = CLoopbackStation::kLimit;
constexpr int kVoicemailSippLimitMs = 30000;
const char kVoicemailPassword[] = "alice-pw-4";

// messageWaiting, primaryMessageWaitingAddress, messageWaitingAddress
using Indication = std::tuple<bool, bool, std::wstring>;

class MWILoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        m_savedServers = config.GetStringValue(Config::Param::MessageWaitingIndServerList, L"");
        m_savedDuration = config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
        // A voice-mail server is configured: the manager subscribes without
        // a discovered feature set.
        ASSERT_EQ(0, config.SetParameter(Config::Param::MessageWaitingIndServerList, Utils::CStringW(L"127.0.0.1"),
                                         false, true));
        ASSERT_EQ(0, config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, 3600));
        std::string error;
        ASSERT_TRUE(m_station.Open(error)) << error;
    }
    void TearDown() override
    {
        StopStation();
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        config.SetParameter(Config::Param::MessageWaitingIndServerList, m_savedServers, false, true);
        config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, m_savedDuration);
    }

    // alice's station toward sipp with the real message-waiting manager.
    bool StartStation(int sippPort, std::string& error)
    {
        CSignalingManager::CSubManagers parts = m_station.FakeParts();
        auto mwi = std::make_unique<Control::CMWIManager>(kVoicemailServerId);
        m_mwi = mwi.get();
        parts.mwi = std::move(mwi);
        return m_station.Start(std::move(parts), sippPort, kVoicemailPassword, error);
    }
    void StopStation()
    {
        m_station.Stop();
        m_mwi = nullptr;
    }

    std::vector<Indication> Indications() const
    {
        std::vector<Indication> found;
        for (const Msg::MessagePtr& message : m_station.Messages())
            if (const auto* event = dynamic_cast<const Msg::CMessageWaitingIndicationEvent*>(message.get()))
                found.emplace_back(event->messageWaiting, event->primaryMessageWaitingAddress,
                                   event->messageWaitingAddress.GetString());
        return found;
    }
    std::vector<int32_t> Activities() const
    {
        std::vector<int32_t> found;
        for (const Msg::MessagePtr& message : m_station.Messages())
            if (const auto* event = dynamic_cast<const Msg::CSubscriptionActivityEvent*>(message.get()))
                if (event->ManagerName == L"mwi" && event->targetId == kVoicemailServerId)
                    found.push_back(event->state);
        return found;
    }
    bool AwaitIndications(size_t count) const
    {
        return TestThreads::WaitUntil([&] { return Indications().size() >= count; }, kVoicemailLimit);
    }
    int32_t MwiState()
    {
        return m_station.Run([this](CSignalingManager&) { return m_mwi->GetRegistrationState(); });
    }

    CLoopbackStation m_station{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_MESSAGE_WAITING};
    Control::CMWIManager* m_mwi = nullptr;

private:
    Utils::CStringW m_savedServers;
    int32_t m_savedDuration = 86400;
};

TEST_F(MWILoopback, VoicemailServerNotifiesAndRefreshesAskForLonger)
{
    LogCapture log;
    TestPeers::CSippPeer sipp;
    std::string error;
    // Two calls: the registration and the subscription. sipp answers to
    // the station's SIP port rather than to the port a request left from,
    // and sends each request once (loopback loses nothing, and the NOTIFY
    // the station drops must not be repeated).
    const std::string station =
        "127.0.0.1:" +
        std::to_string(Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::DefaultSipPort, 0));
    std::vector<std::string> options = {"-m", "2", "-nr", "-rsa", station};
    for (const std::string& option : sipp.MessageTraceOptions())
        options.push_back(option);
    if (!sipp.StartScenario(TestFiles::ReadFileText(
                                TestTree::SourcePath("ClientPlatform/app/manager/presence/tests/sipp/voicemail.xml")),
                            "", error, options))
        QELTO_PEER_MISSING() << error;
    ASSERT_TRUE(StartStation(sipp.Port(), error)) << error << "\n" << sipp.Log();

    // Waiting, a new count, none; the body without its waiting state is
    // logged, and the request that carries it is answered 400 (sipp checks
    // the answer).
    ASSERT_TRUE(AwaitIndications(3)) << sipp.Log();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("Messages-Waiting: Not found"); }, kVoicemailLimit))
        << sipp.Log();
    // The 400 leaves after that line: the refresh below must not overtake it.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return sipp.Messages().find("SIP/2.0 400") != std::string::npos; },
                                       kVoicemailLimit))
        << sipp.Log();
    const std::vector<Indication> notified = {{true, true, L"alice"}, {true, true, L"alice"}, {false, true, L"alice"}};
    EXPECT_EQ(notified, Indications());
    EXPECT_EQ(std::vector<int32_t>{0}, Activities());

    // The resubscription timer's expiry: a refresh in the dialog, answered
    // 423 with Min-Expires 7200, and the SUBSCRIBE that asks for that long.
    m_station.Run([this](CSignalingManager&) {
        m_mwi->OnTimeoutResubscription();
        return 0;
    });
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return Activities().size() >= 2; }, kVoicemailLimit)) << sipp.Log();
    EXPECT_EQ(7200, m_station.Run([this](CSignalingManager&) { return m_mwi->GetDuration(); }));

    // The end: un-SUBSCRIBE answered 200, the ended form of the indication.
    m_station.Run([this](CSignalingManager&) {
        m_mwi->EndSubscription();
        return 0;
    });
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return MwiState() == Control::CSubscriptionMgr::eRS_UNREGISTERED; },
                                       kVoicemailLimit))
        << sipp.Log();
    EXPECT_EQ((std::vector<int32_t>{0, 0, 2}), Activities());
    EXPECT_EQ(Indication(false, true, L""), Indications().back());
    StopStation();
    EXPECT_EQ(0, sipp.Wait(kVoicemailSippLimitMs)) << sipp.Log();
}

} // namespace
