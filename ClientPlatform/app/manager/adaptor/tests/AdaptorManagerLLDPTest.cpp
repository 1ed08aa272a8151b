// The adaptor manager's LLDP side: the adaptor it creates or takes, the
// start test and the settings copied into the unit.
#include "adaptor/lldp/LLDPDataAdaptor.h"
#include "adaptor/lldp/LLDPItems.h"
#include "core/params/ParameterNumbers.h"
#include "core/testing/ScopedEnv.h"
#include "core/testing/TempDir.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/tests/ConfigurationManagerTesting.h"

#include <gtest/gtest.h>

namespace {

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
    ASSERT_TRUE(adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr,
                                    nullptr));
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
    EXPECT_EQ((std::vector<unsigned char>{0x06, 0x02, 0x00, 90}), std::vector<unsigned char>(unit.begin() + 17, unit.begin() + 21));
    EXPECT_EQ((std::vector<unsigned char>{0x0A, 0x06, 'd', 'e', 's', 'k', '-', '3'}),
              std::vector<unsigned char>(unit.begin() + 21, unit.begin() + 29));
}

TEST_F(AdaptorManagerLLDP, ASuppliedSourceIsUsedAndKept)
{
    class Supplied : public Config::CConfigDataAdaptorBase {
    public:
        Supplied()
        {
            m_name = L"lldp";
            m_source = Config::eLLDP;
            m_initialized = true;
        }
    } supplied;
    Utils::CArray<IConfigDataAdaptor*> sources;
    sources.Add(&supplied);
    ASSERT_TRUE(adaptors.Initialize(sources, Control::CAdaptorFeatures(), nullptr, nullptr));
    EXPECT_EQ(&supplied, config.GetDataAdaptor(Config::eLLDP));
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L"LLDPData")) << "none created";
    EXPECT_FALSE(adaptors.StartLLDP()) << "a source without the LLDP operations cannot be started";
    adaptors.Reset(); // must not delete the supplied source
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L"lldp"));
}

} // namespace
