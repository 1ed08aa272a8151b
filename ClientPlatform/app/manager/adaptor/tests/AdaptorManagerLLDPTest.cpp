// The adaptor manager's LLDP side: the adaptor it creates or takes, the
// start test and the settings copied into the unit.
#include "adaptor/lldp/LLDPDataAdaptor.h"
#include "adaptor/lldp/LLDPItems.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/tests/ConfigurationManagerTesting.h"
#include "manager/message/CoreMsgManager.h"
#include "message/LoginMessages.h"
#include "message/NetworkMessages.h"

#include <gtest/gtest.h>

namespace {

// A supplied LLDP source without the LLDP operations.
class SuppliedLLDPSource : public Config::CConfigDataAdaptorBase {
public:
    SuppliedLLDPSource()
    {
        m_name = L"lldp";
        m_source = Config::eLLDP;
        m_initialized = true;
    }
};

class AdaptorManagerLLDP : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.Initialize());
        config.SetApplicationDataPath(L"");
        adaptors.SetConfigurationManager(&config);
    }

    // The unit last published, as bytes.
    std::vector<unsigned char> Published()
    {
        const Utils::CStringW text = config.GetStringValue(Config::Param::LLDPTransmitContent, L"");
        std::vector<unsigned char> bytes = config.DecodeBinaryValue(text, text.GetLength());
        bytes.resize(static_cast<size_t>(text.GetLength() / 2));
        return bytes;
    }

    TempDir dir;
    ScopedEnv home{"QELTO_AGENT_HOME", dir.Path().c_str()};
    ConfigurationManagerTesting::TestManager config;
    Control::CAdaptorManager adaptors;
};

TEST_F(AdaptorManagerLLDP, CreatesStartsAndFillsItsOwnAdaptor)
{
    ASSERT_EQ(0, config.SetParameter(Config::Param::LLDPSystemName, L"desk-3", false, true));
    ASSERT_EQ(0, config.SetParameter(Config::Param::LLDPTimeToLive, L"90", false, true));
    EXPECT_FALSE(adaptors.StartLLDP()) << "no LLDP adaptor before Initialize";
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
    CLLDPDataAdaptor* lldp = adaptors.GetLLDPAdaptor();
    ASSERT_NE(nullptr, lldp);
    EXPECT_EQ(lldp, adaptors.GetAdaptor(L"LLDPData"));
    EXPECT_EQ(lldp, config.GetDataAdaptor(Config::eLLDP));

    ASSERT_TRUE(adaptors.StartLLDP());
    EXPECT_EQ(1, lldp->GetState());
    EXPECT_TRUE(adaptors.StartLLDP()) << "passes at once while running";
    // Chassis (8 bytes), port (9), then the time to live and the system name.
    const std::vector<unsigned char> unit = Published();
    ASSERT_GT(unit.size(), 31u);
    EXPECT_EQ((std::vector<unsigned char>{0x06, 0x02, 0x00, 90}),
              std::vector<unsigned char>(unit.begin() + 17, unit.begin() + 21));
    EXPECT_EQ((std::vector<unsigned char>{0x0A, 0x06, 'd', 'e', 's', 'k', '-', '3'}),
              std::vector<unsigned char>(unit.begin() + 21, unit.begin() + 29));
}

TEST_F(AdaptorManagerLLDP, ASuppliedSourceIsUsedAndKept)
{
    SuppliedLLDPSource supplied;
    Utils::CArray<IConfigDataAdaptor*> sources;
    sources.Add(&supplied);
    ASSERT_TRUE(adaptors.Initialize(sources, Control::CAdaptorFeatures(), nullptr, nullptr));
    EXPECT_EQ(&supplied, config.GetDataAdaptor(Config::eLLDP));
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L"LLDPData")) << "none created";
    EXPECT_FALSE(adaptors.StartLLDP()) << "a source without the LLDP operations cannot be started";
    adaptors.Reset(); // must not delete the supplied source
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L"lldp"));
}

// The answer of the manager's listener to an LLDP start request.
std::shared_ptr<const Msg::CLLDPStartResponse> AskToStart(const TestBus::BusCapture& bus)
{
    Msg::CLLDPStartRequest request;
    GetMessageManager()->SendMessage(&request, 0);
    std::shared_ptr<const Msg::CLLDPStartResponse> response;
    TestThreads::WaitUntil([&] {
        const auto responses = bus.Of<Msg::CLLDPStartResponse>();
        response = responses.empty() ? nullptr : responses.back();
        return response != nullptr;
    });
    return response;
}

TEST_F(AdaptorManagerLLDP, AnswersStartRequests)
{
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
    TestBus::BusCapture bus;
    const auto started = AskToStart(bus);
    ASSERT_NE(nullptr, started);
    EXPECT_EQ(0u, started->statusCode);
    EXPECT_TRUE(started->reason == L"success");
    EXPECT_EQ(1, adaptors.GetLLDPAdaptor()->GetState());
}

TEST_F(AdaptorManagerLLDP, AnswersFailedWithoutAnLLDPAdaptor)
{
    // A supplied LLDP source without the LLDP operations cannot be started.
    SuppliedLLDPSource supplied;
    Utils::CArray<IConfigDataAdaptor*> sources;
    sources.Add(&supplied);
    ASSERT_TRUE(adaptors.Initialize(sources, Control::CAdaptorFeatures(), nullptr, nullptr));
    TestBus::BusCapture bus;
    const auto failed = AskToStart(bus);
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ(1u, failed->statusCode);
    EXPECT_TRUE(failed->reason == L"failed");
}

TEST_F(AdaptorManagerLLDP, ReinitialisingForgetsTheAdaptorsItCreated)
{
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
    EXPECT_EQ(adaptors.GetLLDPAdaptor(), config.GetDataAdaptor(Config::eLLDP)) << "the new one, not a freed one";
}

TEST_F(AdaptorManagerLLDP, LoginStatusSetsTheEnabledCapability)
{
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
    ASSERT_TRUE(adaptors.StartLLDP());
    // System capabilities follow chassis (8), port (9), TTL (4) and the
    // system name TLV; its last two bytes are the enabled capabilities.
    const auto enabled = [&]() -> int {
        const std::vector<unsigned char> unit = Published();
        if (unit.size() < 23)
            return -1;
        const size_t name = 21 + 2 + unit[22];
        return unit.size() < name + 6 ? -1 : unit[name + 4] << 8 | unit[name + 5];
    };
    EXPECT_EQ(0, enabled());
    for (const bool registered : {true, false}) {
        Msg::CLoginStatusEvent login;
        login.registered = registered;
        GetMessageManager()->SendMessage(&login, 0);
        EXPECT_TRUE(TestThreads::WaitUntil([&] { return enabled() == (registered ? 0x20 : 0); })) << registered;
    }
}

} // namespace
