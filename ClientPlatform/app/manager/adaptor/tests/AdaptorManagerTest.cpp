#include "manager/adaptor/AdaptorManager.h"

#include "adaptor/data/local/LocalDataAdaptor.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/TextConversion.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "manager/adaptor/SystemAdaptor.h"
#include "manager/config/ScriptDataAdaptor.h"
#include "manager/config/tests/ConfigurationManagerTesting.h"
#include "manager/message/CoreMsgManager.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using ConfigurationManagerTesting::TestManager;

class Named : public Config::CConfigDataAdaptorBase {
public:
    Named(const wchar_t* name, Config::etDataSource source)
    {
        m_name = name;
        m_source = source;
        m_initialized = true;
    }
};

class AdaptorManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.Initialize());
        config.SetApplicationDataPath(L"");
        adaptors.SetConfigurationManager(&config);
    }

    TempDir dir;
    ScopedEnv home{"QELTO_AGENT_HOME", dir.Path().c_str()};
    TestManager config;
    Control::CAdaptorManager adaptors;
};

TEST_F(AdaptorManager, RegistersTheSourcesAndTheLocalDataAdaptor)
{
    std::ofstream(dir.Path() + "/config.xml") << "<ConfigData><version>1</version></ConfigData>";
    Named profile(L"qpr", Config::eQPR), script(L"script", Config::eSCRIPT), lldp(L"lldp", Config::eLLDP);
    Named system(L"system", Config::eINTERNAL);
    Utils::CArray<IConfigDataAdaptor*> sources;
    for (IConfigDataAdaptor* source : {static_cast<IConfigDataAdaptor*>(&script), static_cast<IConfigDataAdaptor*>(&lldp),
                                       static_cast<IConfigDataAdaptor*>(&profile)})
        sources.Add(source);
    ASSERT_TRUE(adaptors.Initialize(sources, Control::CAdaptorFeatures(), nullptr, &system));

    EXPECT_EQ(&profile, adaptors.GetAdaptor(L"qpr"));
    EXPECT_EQ(nullptr, adaptors.GetQPRDataAdaptor()) << "a supplied one is used";
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L"QPR")) << "names are compared case-sensitively";
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L""));
    EXPECT_EQ(&system, adaptors.GetAdaptor(L"system"));
    CLocalDataAdaptor* local = adaptors.GetLocalDataAdaptor();
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(local, adaptors.GetAdaptor(L"LocalData"));
    EXPECT_EQ(local, config.GetDataAdaptor(Config::eCONFIG_XML));
    EXPECT_EQ(&script, config.GetDataAdaptor(Config::eSCRIPT));
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L"ScriptData")) << "a supplied one is used";
    EXPECT_FALSE(adaptors.ParseKORPConfigData("SET LETTERS x\n", [](CConfigData&, bool) {}))
        << "the supplied one parses nothing";
    EXPECT_EQ(&lldp, config.GetDataAdaptor(Config::eLLDP));
    EXPECT_FALSE(config.IsConfigurationLost());

    // A second adaptor of a registered name is refused.
    Named twin(L"system", Config::eINTERNAL);
    EXPECT_FALSE(adaptors.RegisterAdaptor(&twin));
    EXPECT_FALSE(adaptors.RegisterAdaptor(nullptr));
}

TEST_F(AdaptorManager, DuplicateNameEndsInitialize)
{
    Named system(L"LocalData", Config::eINTERNAL);
    ASSERT_FALSE(adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr,
                                     &system));
    EXPECT_NE(nullptr, adaptors.GetLocalDataAdaptor()) << "adaptors registered before stay";
}

TEST_F(AdaptorManager, EmptyFolderMarksTheConfigurationLost)
{
    ASSERT_TRUE(adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr,
                                    nullptr));
    EXPECT_TRUE(config.IsConfigurationLost());
}

TEST_F(AdaptorManager, CreatesTheProfileManagerAdaptorUnlessOneIsSupplied)
{
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
    QPR::CQPRDataAdaptor* created = adaptors.GetQPRDataAdaptor();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(static_cast<IBaseAdaptor*>(created), adaptors.GetAdaptor(L"qpr"));
    EXPECT_EQ(created, config.GetDataAdaptor(Config::eQPR));
    EXPECT_FALSE(created->IsInitialized());
    adaptors.Reset();
    EXPECT_EQ(nullptr, adaptors.GetQPRDataAdaptor());
}

TEST_F(AdaptorManager, CreatesTheSettingsScriptAdaptorAndParsesThroughIt)
{
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
    IBaseAdaptor* script = adaptors.GetAdaptor(L"ScriptData");
    ASSERT_NE(nullptr, dynamic_cast<Config::CScriptDataAdaptor*>(script));
    EXPECT_EQ(script, config.GetDataAdaptor(Config::eSCRIPT));

    CConfigData data;
    bool parsed = false;
    const auto keep = [&](CConfigData& values, bool ok) {
        data = values;
        parsed = ok;
    };
    ASSERT_TRUE(adaptors.ParseKORPConfigData("SET letters korp\n", keep));
    EXPECT_TRUE(parsed);
    ASSERT_EQ(1u, data.parameters.GetCount());
    EXPECT_EQ(Utils::CStringW(L"LETTERS"), data.parameters.GetAt(0)->name);
    EXPECT_EQ(Utils::CStringW(L"korp"), data.parameters.GetAt(0)->value);

    adaptors.Reset();
    EXPECT_EQ(nullptr, config.GetDataAdaptor(Config::eSCRIPT)) << "it left the configuration before it went";
    EXPECT_FALSE(adaptors.ParseKORPConfigData("SET letters korp\n", keep));
}

// A system adaptor that records what the manager hands it.
class RecordingSystem : public Config::CConfigDataAdaptorBase, public Control::ISystemAdaptor {
public:
    RecordingSystem()
    {
        m_name = L"system";
        m_source = Config::eINTERNAL;
    }
    void ProcessNetworkStatusEvent(const Msg::CNetworkStatusEvent&) override { Record("network"); }
    void ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event) override
    {
        Record("configuration " + std::to_string(static_cast<int>(event.configCategory)));
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    void Record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

TEST_F(AdaptorManager, NetworkStatusAndSSHSettingsReachTheSystemAdaptor)
{
    RecordingSystem system;
    ASSERT_TRUE(
        adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, &system));
    // The listener handles them in order: the last one marks the end.
    for (int category : {17, 20, 5, 32}) {
        Msg::CConfigurationUpdatedEvent updated;
        updated.configCategory = static_cast<etCONFIG_CATEGORY>(category);
        GetMessageManager()->SendMessage(&updated, 0);
    }
    Msg::CNetworkStatusEvent network;
    GetMessageManager()->SendMessage(&network, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return system.Calls().size() >= 2; }));
    EXPECT_EQ((std::vector<std::string>{"configuration 32", "network"}), system.Calls());
    adaptors.Reset();
}

TEST_F(AdaptorManager, H323ModeIgnoresTheSuppliedSources)
{
    TestManager h323;
    ASSERT_TRUE(h323.InitializeFromSpecification(ConfigurationManagerTesting::ManagerDocument().c_str(), 1, nullptr));
    h323.SetApplicationDataPath(L"");
    adaptors.SetConfigurationManager(&h323);
    Named profile(L"qpr", Config::eQPR);
    Utils::CArray<IConfigDataAdaptor*> sources;
    sources.Add(&profile);
    ASSERT_TRUE(adaptors.Initialize(sources, Control::CAdaptorFeatures(), nullptr, nullptr));
    EXPECT_EQ(nullptr, adaptors.GetAdaptor(L"qpr"));
    EXPECT_EQ(nullptr, h323.GetDataAdaptor(Config::eQPR));
    adaptors.Reset();
}

} // namespace
