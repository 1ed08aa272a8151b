#pragma once
// The adaptor's test fixture: the kit's profile-manager SOAP service with
// the home server, capabilities and endpoint configuration of a user, a
// configuration manager of the test's own holding the program's parameter
// table, and the adaptor registered with it as its "qpr" source.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/SoapServicePeer.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "testing/WaitUntil.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

namespace QPRTest {

inline const char kAccount[] = "1001@example.org";
// The user's password: no log line may hold it. It is a value no folder
// name, parameter name or log text of the adaptor contains by chance.
inline const char kPassword[] = "Qp-7731-kestrel";

inline const char kHomeServer[] = "<ServerInfo><qprServer>http://127.0.0.1/axis/services/QPR</qprServer>"
                                  "<sipServer>sip1.example.org</sipServer><sipDomain>example.org</sipDomain>"
                                  "<transportDataInfo><NoOfElements>2</NoOfElements><TransportList>"
                                  "<item><transportName>UDP</transportName><transportPort>5060</transportPort></item>"
                                  "<item><transportName>TLS</transportName><transportPort>5061</transportPort></item>"
                                  "</TransportList></transportDataInfo></ServerInfo>";

inline const char kCapabilities[] =
    "<ServerCapabilities><ServicesList>"
    "<item><ServiceName>qpr-features</ServiceName><ServiceFeatures>"
    "<item><FeatureName>FS-DeviceData</FeatureName><FeatureVersion>2</FeatureVersion></item>"
    "</ServiceFeatures></item>"
    "<item><ServiceName>proxy-server</ServiceName><ServiceURI>sm1.example.org</ServiceURI>"
    "<ServiceType>CoreSM</ServiceType><ServiceTransport>"
    "<item><transportName>TCP</transportName><transportPort>5060</transportPort></item>"
    "</ServiceTransport></item>"
    "</ServicesList></ServerCapabilities>";

inline const char kEndpointConfiguration[] =
    "<ConfigInfo><VMNumber>8000</VMNumber><MWExt>8001</MWExt>"
    "<LinePreferenceInfo><callAppPreference>y</callAppPreference></LinePreferenceInfo>"
    "<ListOfMaintenanceData><MaintenanceDataList>"
    "<item><MDScope>global</MDScope><MDName>FAILBACK_POLICY</MDName><MDValue>Auto</MDValue></item>"
    "</MaintenanceDataList></ListOfMaintenanceData></ConfigInfo>";

// The user's device data "Config": one changed setting, version 100.
inline const char kDeviceData[] =
    "<DeviceDataListInfo><DeviceIdentityList><item><DeviceDataList><item><DataCategory>Config</DataCategory>"
    "<DataName>XML</DataName><DataValue>&lt;ConfigData&gt;&lt;version&gt;100&lt;/version&gt;&lt;parameter&gt;"
    "&lt;name&gt;ToneVolume&lt;/name&gt;&lt;value&gt;3&lt;/value&gt;&lt;category&gt;Config&lt;/category&gt;"
    "&lt;/parameter&gt;&lt;/ConfigData&gt;</DataValue></item></DeviceDataList></item></DeviceIdentityList>"
    "</DeviceDataListInfo>";

inline const char kPermissions[] = "<permissionListInfo><defaultPolicy>allowAll</defaultPolicy></permissionListInfo>";

// The user's contact list: three contacts, in this order.
inline const char kContactList[] =
    "<ContactList><NoOfElements>3</NoOfElements><ContactInfo>"
    "<item><Address>kari@example.org</Address><Name>Nordmann, Kari</Name><Group>top</Group></item>"
    "<item><Address>per@example.org</Address><Name>Per Berg</Name><Group>friends</Group></item>"
    "<item><Address>amy@example.org</Address><Group>top</Group></item>"
    "</ContactInfo></ContactList>";

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartService();
        if (IsSkipped() || HasFatalFailure())
            return;
        StartConfiguration();
    }
    // The service with the table below on a fresh port; also a restart of
    // the service after the test stopped it.
    void StartService()
    {
        const std::string ns = TestText::Utf8(QPR::kQPRNamespace);
        m_service = std::make_unique<TestPeers::CSoapService>();
        m_service->Describe(ns, {"getHomeServer",      "getHomeCapabilities", "getAllEndpointConfiguration",
                                 "getDeviceData",      "setDeviceData",       "getInitialEndpointConfiguration",
                                 "setVolumeSettings",  "reportStatus",        "getPermissionsType",
                                 "setPermissionsType", "authorizeUser",       "blockUser",
                                 "removeUserFromList", "getContactList",      "addContact",
                                 "updateContact",      "deleteContact",       "searchContact",
                                 "searchUser",         "setOneTouchDialList"});
        m_service->Reply("getHomeServer", kHomeServer, ns);
        m_service->Reply("getHomeCapabilities", kCapabilities, ns);
        m_service->Reply("getAllEndpointConfiguration", kEndpointConfiguration, ns);
        m_service->Reply("getDeviceData", kDeviceData, ns);
        m_service->Reply("getPermissionsType", kPermissions, ns);
        m_service->Reply("getContactList", kContactList, ns);
        for (const char* empty :
             {"setDeviceData", "setVolumeSettings", "reportStatus", "setPermissionsType", "authorizeUser", "blockUser",
              "removeUserFromList", "addContact", "updateContact", "deleteContact", "setOneTouchDialList"})
            m_service->Reply(empty, "", ns);
        std::string error;
        if (!m_service->Start(error))
            QELTO_PEER_MISSING() << "SOAP service peer not available: " << error;
        m_port = m_service->Port();
    }
    void TearDown() override
    {
        m_adaptor.reset();
        EXPECT_FALSE(m_log.Contains(kPassword));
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
        ASSERT_EQ(0, m_config->SetParameter(Config::Param::EnableQprSipProxy, L"1", false, true));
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
        settings.credentials.password = TestText::Wide(kPassword);
        settings.serverAddress = L"127.0.0.1";
        settings.port = m_port;
        settings.retryAttempts = 1;
        settings.initialRetryTime = 1;
        settings.maxRetryTime = 1;
        settings.userAgent = L"Agent 1.0";
        settings.logDirectory = TestText::Wide(m_home.Path());
        return settings;
    }
    void RequestEverything()
    {
        ASSERT_EQ(0, m_adaptor->BeginGetHomeServer());
        ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
        ASSERT_EQ(0, m_adaptor->BeginUpdateEndpointConfiguration());
        ASSERT_EQ(0, m_adaptor->BeginUpdateAccessControlList());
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
    // The envelopes of the operation the peer has written out in full.
    size_t WholeEnvelopes(const char* operation) const
    {
        size_t count = 0;
        for (const std::string& envelope : m_service->Envelopes(operation))
            count += envelope.find("</soapenv:Envelope>") != std::string::npos ? 1 : 0;
        return count;
    }
    std::wstring FromSource(int32_t number)
    {
        Utils::CStringW value;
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

} // namespace QPRTest
