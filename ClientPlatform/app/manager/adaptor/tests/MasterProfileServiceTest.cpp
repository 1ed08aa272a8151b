// The controller list served by the profile-manager service reaches the
// master's per-server managers: the master is wired, as at start-up, to the
// adaptor manager's "qpr" adaptor through the profile-manager data manager;
// the download it starts goes on the bus to the adaptor manager, the
// adaptor fetches the kit's SOAP service, and the configuration manager's
// SIP server list, from which the master builds its managers, holds the
// service's controller.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/qprdata/QPRDataManager.h"
#include "manager/signal/MasterQPRDataPort.h"
#include "manager/signal/tests/MasterTestAccess.h"

namespace {

using TestThreads::WaitUntil;
namespace Param = Config::Param;

Control::CQPRClientTexts ClientTexts()
{
    return Control::CQPRClientTexts{L"Agent 1.0", L"Qelto", L"Agent", {}, L"Desk"};
}

class MasterProfileServiceTest : public MasterFixture {
protected:
    void SetUp() override
    {
        MasterFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_service = std::make_unique<TestPeers::CSoapService>();
        const std::string ns = TestText::Utf8(QPR::kQPRNamespace);
        m_service->Describe(ns, {"getHomeServer", "getHomeCapabilities", "getAllEndpointConfiguration",
                                 "getPermissionsType", "getDeviceData"});
        // The home server names no other profile-manager server to move to.
        std::string home = QPRTest::kHomeServer;
        home.erase(home.find("<qprServer>"), home.find("<sipServer>") - home.find("<qprServer>"));
        m_service->Reply("getHomeServer", home, ns);
        m_service->Reply("getHomeCapabilities", QPRTest::kCapabilities, ns);
        m_service->Reply("getAllEndpointConfiguration", QPRTest::kEndpointConfiguration, ns);
        m_service->Reply("getPermissionsType", QPRTest::kPermissions, ns);
        m_service->Reply("getDeviceData", QPRTest::kDeviceData, ns);
        std::string error;
        if (!m_service->Start(error))
            QELTO_PEER_MISSING() << "SOAP service peer not available: " << error;
        m_configuration.SetApplicationDataPath(TestText::Wide(m_home.Path()));
        SetText(Param::EnableQprSipProxy, L"1");
        SetText(Param::ConfigurationServerSecureMode, L"0");
        SetText(Param::SipUserAccount, TestText::Wide(QPRTest::kAccount).GetString());
        SetText(Param::RDSInitialRetryAttempts, L"1");
        SetText(Param::RDSMaxRetryTime, L"2");

        m_adaptors.SetConfigurationManager(&m_configuration);
        ASSERT_TRUE(
            m_adaptors.Initialize(Utils::CArray<IConfigDataAdaptor*>(), Control::CAdaptorFeatures(), nullptr, nullptr));
        MSM::CPorts ports;
        ports.signalingManagerFactory = [this](int id) { return BuildServer(id); };
        ports.sharedControl = &m_sharedControl;
        ports.dataManager = &m_dataManager;
        m_msm->SetPorts(std::move(ports));
    }
    void TearDown() override
    {
        if (m_started)
            m_msm->Terminate();
        MasterFixture::TearDown();
        m_adaptors.Reset();
    }

    TempDir m_home;
    ScopedEnv m_homeVariable{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    std::unique_ptr<TestPeers::CSoapService> m_service;
    Control::CAdaptorManager m_adaptors;
    Control::CQPRDataManager m_qprData{m_configuration, ClientTexts};
    Control::CMasterQPRDataPort m_dataManager{m_qprData};
    TestBus::BusCapture m_bus;
    bool m_started = false;
};

TEST_F(MasterProfileServiceTest, ServedControllerBecomesTheMastersServer)
{
    // The endpoint gives the master the adaptor registered as "qpr".
    IBaseAdaptor* qpr = m_adaptors.GetAdaptor(L"qpr");
    ASSERT_NE(nullptr, qpr);
    ASSERT_TRUE(m_msm->Initialize(qpr, nullptr, nullptr));
    m_started = true;
    ASSERT_EQ(0, m_configuration.ConnectQprDataAdaptor());

    // As the master's login does once a server is known.
    m_dataManager.StartDownload(L"127.0.0.1", m_service->Port(), true);
    ASSERT_TRUE(WaitUntil([this] {
        for (const auto& ended : m_bus.Of<Msg::CRemoteDataDownloadEndedEvent>()) {
            if (ended->type == L"QPRDataInfo")
                return true;
        }
        return false;
    }));
    EXPECT_EQ(1u, m_bus.Of<Msg::CRemoteDataDownloadResponse>().size()) << "the adaptor manager answered";

    // The master builds its managers from the new list on its own thread.
    ASSERT_TRUE(WaitUntil([this] { return m_msm->GetSignalingManager(0) != nullptr; }));
    std::shared_ptr<SM> server = m_msm->GetSignalingManager(0);
    EXPECT_EQ(Utils::CStringW(L"sm1.example.org"), server->GetProxyServer());
    EXPECT_EQ(5060, server->GetTransportPort());
    EXPECT_EQ(1, server->GetTransportType()) << "TCP, as the service offers it";
    EXPECT_EQ(nullptr, m_msm->GetSignalingManager(1)) << "the service named one controller";
}

} // namespace
