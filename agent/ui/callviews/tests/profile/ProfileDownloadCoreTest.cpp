// The profile download at sign-in, over the program's control layer and the
// real core: kamailio is the station's server and the kit's profile-manager
// SOAP service listens on port 80 of the configured profile-manager server,
// in the test program's network namespace. The station's sign-in downloads
// the home server and the capabilities, and the contact list that the
// service holds becomes the core's contacts.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/StoredConfiguration.h"
#include "testing/TreePaths.h"

#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Runs one station sign-in against a scripted SOAP service and a SIP peer, then checks which
// operations the service was asked for and which contacts the core holds. Serve loads the replies
// before the service starts, and the test stores the contacts setting before the layers start. The
// servers are set next, and only then does the login begin. From there the test just polls,
// reading the service's list of calls and CoreContacts until each shows what is expected or its
// time runs out.
testing::Environment* const g_profileLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

constexpr const char* kStationPassword = "profile-secret-562";
// The limit of each single wait, in milliseconds. The test has three waits in a row, so a slow run
// that still passes can take almost three minutes.
constexpr int kProfileBoundMs = 60000;

bool Set(int32_t id, const wchar_t* value)
{
    // SetParameter returns 0 on success; the comparison turns that into true, so callers can
    // assert on it directly.
    return Config::CConfigurationManager::GetInstance()->SetParameter(id, Utils::CStringW(value), Config::eCONFIG_XML,
                                                                      false, true) == 0;
}

// The service's operations a sign-in's download runs, with the contacts.
void Serve(TestPeers::CSoapService& service)
{
    const std::string ns = TestText::Utf8(QPR::kQPRNamespace);
    // Each operation described here has its reply below, under the same name and namespace. An
    // operation added to one list belongs in the other too.
    service.Describe(ns, {"getHomeServer", "getHomeCapabilities", "getAllEndpointConfiguration", "getPermissionsType",
                          "getDeviceData", "getContactList", "reportStatus"});
    service.Reply("getHomeServer", QPRTest::kHomeServer, ns);
    service.Reply("getHomeCapabilities", QPRTest::kCapabilities, ns);
    service.Reply("getAllEndpointConfiguration", QPRTest::kEndpointConfiguration, ns);
    service.Reply("getPermissionsType", QPRTest::kPermissions, ns);
    service.Reply("getDeviceData", QPRTest::kDeviceData, ns);
    service.Reply("getContactList", QPRTest::kContactList, ns);
    service.Reply("reportStatus", "", ns);
}

// Puts a space before each text, the first included. In the failure message this parts the list
// from the contact count printed just before it: 2 and {"a", "b"} come out as "2 a b".
std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += " " + text;
    return joined;
}

// The URIs of the core's contacts.
std::vector<std::string> CoreContacts()
{
    Utils::CArray<CContact> contacts;
    std::vector<std::string> uris;
    // A failed read gives an empty list, the same as a core without contacts. The test's wait for
    // three contacts then simply asks again.
    if (Contacts::CContactManager::GetInstance()->GetContacts(contacts, 0, 0) != 0)
        return uris;
    for (unsigned i = 0; i < contacts.GetCount(); ++i)
        uris.push_back(TestText::Utf8(contacts.GetAt(static_cast<int>(i))->URI));
    // The sorted order lets the test compare by index, whatever order the core keeps its contacts
    // in.
    std::sort(uris.begin(), uris.end());
    return uris;
}

TEST(ProfileDownloadCore, TheSignInDownloadsTheProfileAndItsContacts)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the service listens on port 80: needs root in the test's own network namespace";
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CKamailioPeer kamailio;
    kamailio.SetAddress("127.0.0.2");
    kamailio.AddSubscriber("alice", kStationPassword);
    kamailio.AnswerAllOptions(200, "OK");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSoapService service;
    service.UsePort(80);
    Serve(service);
    if (!service.Start(error))
        QELTO_PEER_MISSING() << "SOAP service peer not available: " << error;

    {
        // The core keeps contacts (read at its start).
        TestConfig::StoredConfiguration stored;
        // The block ends the stored configuration's life before the layers below start, so the
        // setting is in place when the core reads it.
        ASSERT_TRUE(stored.Started());
        ASSERT_EQ(stored.Manager().SetParameter(Config::Param::EnableContacts, L"1", false, true), 0);
    }
    LogCapture coreLog;
    TestBus::BusCapture bus;
    AppTestKit::AppStation station(kStationPassword);
    AppTestKit::AppLayers layers;
    ASSERT_TRUE(layers.Start()) << coreLog.Text();
    ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice"));
    namespace Param = Config::Param;
    ASSERT_TRUE(Set(Param::ConfigurationServerList, L"127.0.0.1"));
    ASSERT_TRUE(Set(Param::ConfigurationServerSecureMode, L"0"));
    // The station keeps kamailio, whatever server the service names.
    ASSERT_TRUE(Set(Param::EnableQprSipProxy, L"0"));

    // The login comes after all the settings, so that the sign-in meets the test's servers from
    // its first step.
    layers.bridge->StartExtensionLogin();
    const auto called = [&service](const std::string& operation) {
        // A fresh copy of the calls is taken at each poll. An operation called before its wait
        // began counts as well, so the waits don't depend on the order of the calls.
        const std::vector<std::string> calls = service.Calls();
        return std::find(calls.begin(), calls.end(), operation) != calls.end();
    };
    // The logs are read when this is called, and a failed assertion alone calls it, so the message
    // holds the text up to that moment.
    const auto logs = [&] { return coreLog.Text() + kamailio.Log(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return called("getHomeServer"); }, kProfileBoundMs)) << logs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return called("getHomeCapabilities"); }, kProfileBoundMs)) << logs();
    // The service's three contacts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CoreContacts().size() == 3; }, kProfileBoundMs))
        << logs() << CoreContacts().size() << Joined(service.Calls());
    const std::vector<std::string> uris = CoreContacts();
    for (size_t i = 0; i < uris.size(); ++i) {
        const char* address = std::array<const char*, 3>{"amy@example.org", "kari@example.org", "per@example.org"}[i];
        // The address may stand anywhere in the URI, so a scheme before it or parameters after it
        // don't matter. The expected addresses are in alphabetical order to match the sorted list.
        EXPECT_NE(uris[i].find(address), std::string::npos) << uris[i];
    }
    // This check comes last, once the contacts have arrived, so it covers what the core has logged
    // during the whole download.
    EXPECT_FALSE(coreLog.Contains("StartQPRDataDownload failed"));
}

} // namespace
