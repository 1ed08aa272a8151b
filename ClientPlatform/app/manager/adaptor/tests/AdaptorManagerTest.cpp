#include "manager/adaptor/AdaptorManager.h"

#include "adaptor/data/local/LocalDataAdaptor.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/TextConversion.h"
#include "core/testing/ScopedEnv.h"
#include "core/testing/TempDir.h"
#include "manager/config/tests/ConfigurationManagerTesting.h"

#include <gtest/gtest.h>

#include <fstream>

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
