#pragma once
// A network manager under test: the test adaptor with scripted link polls
// and gated echoes, short waits, and a recording listener on the bus for
// what the manager sends.
#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "testing/TestText.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/network/TestNetworkAdaptor.h"
#include "manager/network/tests/NetworkSettingsStore.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace nmtest {

class CScriptedAdaptor : public Network::CTestNetworkAdaptor {
public:
    // The modes the next polls of a port give, in turn; the last one stays.
    void ScriptLink(int port, std::vector<int> modes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_links[port].assign(modes.begin(), modes.end());
    }
    // Whether every scripted mode of the port was polled.
    bool LinkScriptDone(int port)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_links[port].size() <= 1;
    }
    bool GetLinkStatus(int port, int& mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_links.find(port);
        if (found == m_links.end() || found->second.empty())
            return CTestNetworkAdaptor::GetLinkStatus(port, mode);
        mode = found->second.front();
        if (found->second.size() > 1)
            found->second.pop_front();
        return true;
    }

    // Echoes wait for the gate while it is closed; each one answers.
    void CloseEchoGate() { m_gateOpen = false; }
    void OpenEchoGate() { m_gateOpen = true; }
    bool Ping(const Utils::CStringW&, int, int& roundTripMs) override
    {
        ++m_echoes;
        bustest::WaitUntil([&] { return m_gateOpen.load(); });
        roundTripMs = 3;
        return true;
    }
    int Echoes() const { return m_echoes; }

    std::atomic<bool> m_gateOpen{true};
    std::atomic<int> m_echoes{0};

private:
    std::mutex m_mutex;
    std::map<int, std::deque<int>> m_links;
};

class NetworkManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_events.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_NETWORK, Msg::MSG_CATEGORY_DEVICE_UI}));
        GetMessageManager()->AddMessageListener(&m_events);
    }
    void TearDown() override
    {
        m_manager.reset();
        GetMessageManager()->RemoveMessageListener(&m_events);
    }

    // A manager over the scripted adaptor with waits of a few milliseconds.
    Network::CNetworkManager& MakeManager(bool initialize = true)
    {
        m_manager = std::make_unique<Network::CNetworkManager>(m_settings);
        auto adaptor = std::make_unique<CScriptedAdaptor>();
        m_adaptor = adaptor.get();
        m_manager->SetAdaptor(std::move(adaptor));
        Network::SNetworkTimings timings;
        timings.linkPollMs = 10;
        timings.pingIntervalMs = 10;
        timings.pingTimeoutMs = 10;
        timings.dhcpConflictPauseMs = 10;
        m_manager->SetTimings(timings);
        if (initialize) {
            EXPECT_TRUE(m_manager->Initialize());
        }
        return *m_manager;
    }

    // Sends the message to the manager's listener.
    void Post(Msg::CBaseMessage& message)
    {
        GetMessageManager()->SendMessage(&message, m_manager->GetListenerId());
    }

    // Returns once the manager's listener has handled everything posted to
    // it before; what it wrote meanwhile may then be read.
    void Drain()
    {
        const auto count = [&] { return TestText::CountOf(m_log.Text(), kDrainLine); };
        const size_t before = count();
        Msg::CDot1xStatusEvent marker;
        marker.authenticationStatusCode = 7;
        Post(marker);
        EXPECT_TRUE(bustest::WaitUntil([&] { return count() > before; }));
    }

    // The data texts of the network status events of the type, in order.
    std::vector<std::string> StatusData(const wchar_t* type) const
    {
        std::vector<std::string> data;
        for (const Msg::MessagePtr& message : m_events.Messages()) {
            if (message->typeId != Msg::eMSG_NETWORK_STATUS_EVENT)
                continue;
            const auto& event = static_cast<const Msg::CNetworkStatusEvent&>(*message);
            if (event.type == type)
                data.push_back(TestText::Utf8(event.data));
        }
        return data;
    }

    template <class T>
    std::vector<const T*> Received(int typeId) const
    {
        std::vector<const T*> found;
        for (const Msg::MessagePtr& message : m_events.Messages()) {
            if (message->typeId == typeId)
                found.push_back(static_cast<const T*>(message.get()));
        }
        return found;
    }

    std::string Setting(int id)
    {
        Utils::CStringW value;
        m_settings.GetText(id, value);
        return TestText::Utf8(value);
    }

    static constexpr const char* kDrainLine = "Process8021xStatusEvent SUCCESS(7)";

    LogCapture m_log;
    Network::CNetworkSettings m_settings;
    std::unique_ptr<Network::CNetworkManager> m_manager;
    CScriptedAdaptor* m_adaptor = nullptr;  // owned by the manager
    bustest::CRecordingListener m_events;
};

} // namespace nmtest
