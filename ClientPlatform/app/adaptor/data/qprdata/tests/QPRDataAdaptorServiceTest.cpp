// The adaptor against the kit's profile-manager SOAP service: the served
// configuration reaches the configuration manager (the mapped parameters
// and the SIP controller list the signaling manager reads), a second start
// with the service down runs from the cache, and a stop or a terminate ends
// a request the service never answers.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/params/ParameterNumbers.h"
#include "core/testing/BusCapture.h"
#include "core/testing/LogCapture.h"
#include "core/testing/RequirePeer.h"
#include "core/testing/ScopedEnv.h"
#include "core/testing/SoapServicePeer.h"
#include "core/testing/TempDir.h"
#include "core/testing/TestConfiguration.h"
#include "core/testing/TestText.h"
#include "core/testing/WaitUntil.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

using TestThreads::WaitUntil;
using Utils::CStringW;
namespace Param = Config::Param;

const char kAccount[] = "1001@example.org";

const char kHomeServer[] = "<ServerInfo><qprServer>http://127.0.0.1/axis/services/QPR</qprServer>"
                           "<sipServer>sip1.example.org</sipServer><sipDomain>example.org</sipDomain>"
                           "<transportDataInfo><NoOfElements>2</NoOfElements><TransportList>"
                           "<item><transportName>UDP</transportName><transportPort>5060</transportPort></item>"
                           "<item><transportName>TLS</transportName><transportPort>5061</transportPort></item>"
                           "</TransportList></transportDataInfo></ServerInfo>";

const char kCapabilities[] = "<ServerCapabilities><ServicesList>"
                             "<item><ServiceName>qpr-features</ServiceName><ServiceFeatures>"
                             "<item><FeatureName>FS-DeviceData</FeatureName><FeatureVersion>2</FeatureVersion></item>"
                             "</ServiceFeatures></item>"
                             "<item><ServiceName>proxy-server</ServiceName><ServiceURI>sm1.example.org</ServiceURI>"
                             "<ServiceType>CoreSM</ServiceType><ServiceTransport>"
                             "<item><transportName>TCP</transportName><transportPort>5060</transportPort></item>"
                             "</ServiceTransport></item>"
                             "</ServicesList></ServerCapabilities>";

const char kEndpointConfiguration[] =
    "<ConfigInfo><VMNumber>8000</VMNumber><MWExt>8001</MWExt>"
    "<LinePreferenceInfo><callAppPreference>y</callAppPreference></LinePreferenceInfo>"
    "<ListOfMaintenanceData><MaintenanceDataList>"
    "<item><MDScope>global</MDScope><MDName>FAILBACK_POLICY</MDName><MDValue>Auto</MDValue></item>"
    "</MaintenanceDataList></ListOfMaintenanceData></ConfigInfo>";

class QPRDataAdaptorServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service = std::make_unique<TestPeers::CSoapService>();
        m_service->Describe(TestText::Utf8(QPR::kQPRNamespace),
                            {"getHomeServer", "getHomeCapabilities", "getAllEndpointConfiguration"});
        m_service->Reply("getHomeServer", kHomeServer, TestText::Utf8(QPR::kQPRNamespace));
        m_service->Reply("getHomeCapabilities", kCapabilities, TestText::Utf8(QPR::kQPRNamespace));
        m_service->Reply("getAllEndpointConfiguration", kEndpointConfiguration, TestText::Utf8(QPR::kQPRNamespace));
        std::string error;
        if (!m_service->Start(error))
            QELTO_PEER_MISSING() << "SOAP service peer not available: " << error;
        m_port = m_service->Port();
        StartConfiguration();
    }
    void TearDown() override
    {
        m_adaptor.reset();
        EXPECT_FALSE(m_log.Contains("secret"));
        if (HasFailure())
            std::cout << m_log.Text();
    }

    // A configuration manager of the test's own, as a fresh process has it.
    void StartConfiguration()
    {
        m_adaptor.reset();
        m_config = std::make_unique<Config::CConfigurationManager>();
        ASSERT_TRUE(TestConfig::LoadParameterTable(*m_config));
        m_config->SetApplicationDataPath(TestText::Wide(m_home.Path()));
        ASSERT_EQ(0, m_config->SetParameter(Param::EnableQprSipProxy, L"1", false, true));
        m_adaptor = std::make_unique<QPR::CQPRDataAdaptor>(*m_config);
        m_adaptor->SetWaitStepMs(20);
        ASSERT_TRUE(m_config->AddAdaptor(m_adaptor.get()));
        ASSERT_EQ(0, m_config->ConnectQprDataAdaptor());
    }
    QPR::CQPRAdaptorSettings Settings() const
    {
        QPR::CQPRAdaptorSettings settings;
        settings.credentials.account = kAccount;
        settings.credentials.userPart = L"1001";
        settings.credentials.password = L"secret";
        settings.serverAddress = L"127.0.0.1";
        settings.port = m_port;
        settings.retryAttempts = 1;
        settings.initialRetryTime = 1;
        settings.maxRetryTime = 1;
        settings.userAgent = L"Agent 1.0";
        return settings;
    }
    void RequestEverything()
    {
        ASSERT_EQ(0, m_adaptor->BeginGetHomeServer());
        ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
        ASSERT_EQ(0, m_adaptor->BeginUpdateEndpointConfiguration());
        ASSERT_EQ(0, m_adaptor->BeginRDDRequestProcessing());
    }
    bool DataInfoPosted() const { return EndedStatus("QPRDataInfo") >= 0; }
    // The last ended event's status for the item; -1 when none was posted.
    int32_t EndedStatus(const char* item) const
    {
        int32_t status = -1;
        for (const auto& event : m_bus.Of<Msg::CRemoteDataDownloadEndedEvent>()) {
            if (event->type == TestText::Wide(item))
                status = event->statusCode;
        }
        return status;
    }
    std::wstring FromSource(int32_t number)
    {
        CStringW value;
        m_config->GetParameterValueFromSource(number, Config::eQPR, value);
        return value.GetString();
    }
    std::string CacheFile(const char* name) const
    {
        return TestText::Utf8(m_config->GetApplicationDataPath()) + "/" + kAccount + "/" + name;
    }

    LogCapture m_log;
    TempDir m_home;
    ScopedEnv m_homeVariable{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    TestBus::BusCapture m_bus;
    std::unique_ptr<TestPeers::CSoapService> m_service;
    int m_port = 0;
    std::unique_ptr<Config::CConfigurationManager> m_config;
    std::unique_ptr<QPR::CQPRDataAdaptor> m_adaptor;
};

TEST_F(QPRDataAdaptorServiceTest, ServedConfigurationReachesTheConfigurationAndRunsFromTheCacheLater)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    RequestEverything();
    ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));
    EXPECT_EQ(0, EndedStatus("HomeServer"));
    EXPECT_EQ(0, EndedStatus("ServerCapabilities"));
    EXPECT_EQ(0, EndedStatus("EndpointInfo"));
    EXPECT_EQ(CStringW(L"5.0"), m_adaptor->GetServerVersion());

    // The capability proxy is the controller list; the parameters the table
    // takes from this source are mapped as the service gave them.
    EXPECT_EQ(L"sm1.example.org:5060;transport=tcp", FromSource(Param::SipControllerList));
    EXPECT_EQ(L"5.0", FromSource(Param::ProxyServiceVersion));
    EXPECT_EQ(L"0", FromSource(Param::SelectRingingCallAppearanceOnOffHook));
    EXPECT_EQ(L"example.org", FromSource(Param::SipDomain));
    for (const char* file : {"HomeServer.soap", "HomeCapabilities.soap", "AllEndpointConfig.soap"})
        EXPECT_TRUE(std::filesystem::exists(CacheFile(file))) << file;
    const std::vector<std::string> sent = m_service->Envelopes("getAllEndpointConfiguration");
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("ListOfEmergencyNumbers"));
    EXPECT_EQ(std::string::npos, sent[0].find("unknown"));

    // A second start with the service gone: the cache pass gives the same
    // configuration, the server pass fails.
    m_service.reset();
    m_bus.Clear();
    StartConfiguration();
    EXPECT_EQ(L"", FromSource(Param::SipControllerList));
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    RequestEverything();
    ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));
    EXPECT_EQ(L"sm1.example.org:5060;transport=tcp", FromSource(Param::SipControllerList));
    EXPECT_EQ(L"0", FromSource(Param::SelectRingingCallAppearanceOnOffHook));
    EXPECT_NE(0, EndedStatus("HomeServer"));
}

TEST_F(QPRDataAdaptorServiceTest, CacheOnlyPassWithoutAFilePostsStatusOne)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    m_adaptor->SetDownloadFromServer(false);
    ASSERT_EQ(0, m_adaptor->BeginGetHomeServer());
    ASSERT_TRUE(WaitUntil([this] { return EndedStatus("HomeServer") >= 0; }));
    EXPECT_EQ(1, EndedStatus("HomeServer"));
    EXPECT_EQ(1u, m_bus.Of<Msg::CRemoteDataDownloadStartedEvent>().size());
    EXPECT_TRUE(m_service->Envelopes("getHomeServer").empty());
}

TEST_F(QPRDataAdaptorServiceTest, StopAndTerminateEndARequestTheServiceNeverAnswers)
{
    m_service->Script("getHomeServer", {"stall", "stall"});
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    ASSERT_EQ(0, m_adaptor->BeginGetHomeServer());
    ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
    ASSERT_TRUE(WaitUntil([this] { return m_service->Envelopes("getHomeServer").size() == 1; }));
    ASSERT_TRUE(WaitUntil([this] { return m_adaptor->IsRequestInProgress(); }));

    // The stop cancels the waiting capabilities download and the hanging
    // home-server request; the stall lasts 30 s, the bound is far below.
    m_adaptor->StopQPRDownloads();
    EXPECT_EQ(7, EndedStatus("ServerCapabilities"));
    ASSERT_TRUE(WaitUntil([this] { return EndedStatus("HomeServer") >= 0; }, std::chrono::seconds(10)));
    EXPECT_NE(0, EndedStatus("HomeServer"));

    // Terminate during a hanging request returns once the thread is joined.
    m_adaptor->SetQPRDownloadStopped(false);
    ASSERT_EQ(0, m_adaptor->BeginGetHomeServer());
    ASSERT_TRUE(WaitUntil([this] { return m_service->Envelopes("getHomeServer").size() == 2; }));
    const auto start = std::chrono::steady_clock::now();
    m_adaptor->Terminate();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(m_adaptor->IsInitialized());
}

TEST_F(QPRDataAdaptorServiceTest, InitialConfigurationFallsBackToItsCacheWhenNoControllerAnswers)
{
    EXPECT_EQ(1, m_adaptor->GetInitialEndpointConfiguration()) << "no controller configured";
    EXPECT_TRUE(m_bus.Of<Msg::CInitialEndpointConfigDownloadedEvent>().empty());

    // Nothing listens on port 80 of this loopback address in the test's
    // network.
    ASSERT_EQ(0, m_config->SetParameter(Param::SipControllerList, L"127.0.0.2;transport=tcp", false, true));
    std::ofstream(TestText::Utf8(m_config->GetApplicationDataPath()) + "/InitialEndpointConfig.soap")
        << TestPeers::CSoapService::Envelope(
               "<ns1:getInitialEndpointConfigurationResponse><ConfigInfo><ListOfEmergencyNumbers><EmergencyNumberList>"
               "<item><Type>primary</Type><Number>999</Number></item></EmergencyNumberList></ListOfEmergencyNumbers>"
               "</ConfigInfo></ns1:getInitialEndpointConfigurationResponse>");
    EXPECT_EQ(1, m_adaptor->GetInitialEndpointConfiguration());
    auto events = m_bus.Of<Msg::CInitialEndpointConfigDownloadedEvent>();
    ASSERT_EQ(1u, events.size());
    EXPECT_TRUE(events[0]->isFromCache);
    ASSERT_EQ(1u, events[0]->emerNumList.GetCount());
    EXPECT_EQ(CStringW(L"999"), events[0]->emerNumList.GetAt(0)->value);

    // The failed controller is not asked again, so there is no fallback.
    EXPECT_EQ(1, m_adaptor->GetInitialEndpointConfiguration());
    EXPECT_EQ(1u, m_bus.Of<Msg::CInitialEndpointConfigDownloadedEvent>().size());
}

} // namespace
