#include "ScriptDataAdaptorTesting.h"

#include "testing/Bound.h"
#include "testing/HttpTestSettings.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TestFiles.h"
#include "security/digcert/NameCheckSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>

using namespace ScriptDataTesting;
using Config::CScriptDataAdaptor;

namespace {

class Adaptor : public CScriptDataAdaptor {
public:
    using CScriptDataAdaptor::CScriptDataAdaptor;
    using CScriptDataAdaptor::ResetUrlInUse;
};

class ScriptDataAdaptorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new ScriptServer;
        if (!server->Start(startError)) {
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!server)
            QELTO_PEER_MISSING() << startError;
        settings->trustedPemFiles = {server->CaFile()};
        ASSERT_TRUE(manager.Initialize(0, nullptr));
        adaptor.SetConfigDataObserver(&observer);
        adaptor.SetBusyPause(std::chrono::milliseconds(10));
        prefix = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : prefix)
            c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
        prefix += std::to_string(++runs) + "_";
    }

    // A folder of this test, as a server name and as a path below the root.
    std::wstring Host(const std::string& folder, bool secure) { return server->Server(prefix + folder, secure); }
    void Put(const std::string& path, const std::string& text) { server->Put(prefix + path, text); }
    std::vector<std::string> Requests() { return server->Requests(prefix); }
    std::string Path(const std::string& path) { return "/" + prefix + path; }

    // Runs a read and waits for its end: the observer's call, then the end
    // of the reader thread, which makes that call just before it ends (a
    // read started earlier would be refused). Its status.
    int Read(const Seed& seed)
    {
        if (adaptor.StartConfigDataRead(seed.Data()) != 0)
            return -2;
        const int status = observer.Wait();
        EXPECT_TRUE(LifecycleTesting::WaitUntil([this] { return !adaptor.IsBusy(); }));
        return status;
    }

    static ScriptServer* server;
    static std::string startError;
    static int runs;
    std::string prefix;
    TestHttp::CScopedSettings settings;
    LifecycleTesting::LifeManager manager{AdaptorRows(), kAdaptorRowCount};
    NullBus bus;
    ReadObserver observer;
    Adaptor adaptor{manager, bus};
};

ScriptServer* ScriptDataAdaptorTest::server = nullptr;
std::string ScriptDataAdaptorTest::startError;
int ScriptDataAdaptorTest::runs = 0;

TEST_F(ScriptDataAdaptorTest, MakeUrl)
{
    const struct {
        const wchar_t* port;
        const wchar_t* server;
        bool secure;
        const wchar_t* url;  // null: refused
    } cases[] = {
        {L"8080", L"files.example.test/base/dir", false, L"http://files.example.test:8080/base/dir/"},
        {L"8080", L"files.example.test:81/base", false, L"http://files.example.test:81/base/"},
        {L"8080", L"files.example.test", false, L"http://files.example.test:8080/"},
        {L"8080", L"files.example.test:81", false, L"http://files.example.test:81/"},
        {L"80", L"files.example.test/base", false, L"http://files.example.test/base/"},
        {L"0", L"files.example.test", false, L"http://files.example.test/"},
        {L"", L"files.example.test", false, L"http://files.example.test/"},
        {L"443", L"files.example.test", true, L"https://files.example.test/"},
        {L"8443", L"files.example.test/x", true, L"https://files.example.test:8443/x/"},
        {L"80", L"files.example.test", true, L"https://files.example.test:80/"},
        {L"8080", L"0.0.0.0", false, nullptr},
        {L"8080", L"", true, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, manager.SetParameter(c.secure ? 250 : 249, c.port, false, true));
        Utils::CStringW url;
        EXPECT_EQ(c.url != nullptr, adaptor.MakeUrl(url, c.server, c.secure)) << c.server;
        if (c.url) {
            EXPECT_EQ(std::wstring(c.url), url.GetString()) << c.port << " " << c.server;
        }
    }
}

// The first file: the HTTPS list in order, then the HTTP list unless
// AUTH_ONLY forbids it. 0.0.0.0 counts as a failed attempt without a
// request; a 304 and an empty answer are passed over; a duplicate server is
// asked twice.
TEST_F(ScriptDataAdaptorTest, AttemptOrder)
{
    Put("ok/start.txt", "# nothing\n");
    Put("notmod/start.txt", "# nothing\n");
    Put("empty/start.txt", "# nothing\n");
    const std::wstring tlsList = L"0.0.0.0;" + Host("none", true) + L"," + Host("notmod", true) + L"," +
                                 Host("empty", true) + L"," + Host("none", true);
    const struct {
        std::wstring authOnly;
        int status;
        std::vector<std::string> requests;
        std::wstring tlsInUse, httpInUse;
    } cases[] = {
        {L"1", 1,
         {"https " + Path("none/start.txt"), "https " + Path("notmod/start.txt"), "https " + Path("empty/start.txt"),
          "https " + Path("none/start.txt")},
         L"0.0.0.0", L""},
        {L"0", 0,
         {"https " + Path("none/start.txt"), "https " + Path("notmod/start.txt"), "https " + Path("empty/start.txt"),
          "https " + Path("none/start.txt"), "http " + Path("none/start.txt"), "http " + Path("ok/start.txt")},
         L"0.0.0.0", Host("ok", false)},
    };
    for (const auto& c : cases) {
        server->Script(prefix + "notmod/start.txt", {"304"});
        server->Script(prefix + "empty/start.txt", {"empty"});
        const size_t before = Requests().size();
        Seed seed;
        seed.tls = tlsList;
        seed.http = Host("none", false) + L"," + Host("ok", false);
        seed.authOnly = c.authOnly;
        EXPECT_EQ(c.status, Read(seed)) << c.authOnly;
        auto requests = Requests();
        requests.erase(requests.begin(), requests.begin() + static_cast<long>(before));
        EXPECT_EQ(c.requests, requests) << c.authOnly;
        EXPECT_EQ(c.tlsInUse, adaptor.GetTlsServerInUse().GetString());
        EXPECT_EQ(c.httpInUse, adaptor.GetHttpServerInUse().GetString());
    }
    // HTTPS success: the directory is normalised and HTTP is not asked.
    Put("ok/conf/start.txt", "# nothing\n");
    Seed seed;
    seed.tls = Host("ok", true);
    seed.tlsDir = L"/conf";
    seed.http = Host("ok", false);
    const size_t before = Requests().size();
    EXPECT_EQ(0, Read(seed));
    const auto requests = Requests();
    EXPECT_EQ(std::vector<std::string>({"https " + Path("ok/conf/start.txt")}),
              std::vector<std::string>(requests.begin() + static_cast<long>(before), requests.end()));
    EXPECT_EQ(Host("ok", true), adaptor.GetTlsServerInUse().GetString());
    EXPECT_TRUE(adaptor.GetHttpServerInUse().IsEmpty());
}

// A server answering 503 is asked again a few times; one that keeps
// answering 503 is given up for the next server.
TEST_F(ScriptDataAdaptorTest, BusyServerIsBounded)
{
    Put("busy/start.txt", "# nothing\n");
    Put("ok/start.txt", "# nothing\n");
    server->Script(prefix + "busy/start.txt", {"503", "503", "503", "503", "503", "503"});
    Seed seed;
    seed.tls = Host("busy", true) + L"," + Host("ok", true);
    EXPECT_EQ(0, Read(seed));
    const std::string busy = "https " + Path("busy/start.txt");
    const std::vector<std::string> expected{busy, busy, busy, busy, "https " + Path("ok/start.txt")};
    EXPECT_EQ(expected, Requests());
    EXPECT_EQ(Host("ok", true), adaptor.GetTlsServerInUse().GetString());

    // Two 503s, then the file from the same server.
    server->Script(prefix + "busy/start.txt", {"503", "503"});
    EXPECT_EQ(0, Read(seed));
    EXPECT_EQ(Host("busy", true), adaptor.GetTlsServerInUse().GetString());
    EXPECT_EQ(expected.size() + 3, Requests().size());
}

// The GET chain follows every file once: a script naming itself, a cycle
// and a missing file end; a long chain stops at the cap.
TEST_F(ScriptDataAdaptorTest, GetChainEnds)
{
    Put("s/start.txt", "GET start.txt\nGET a.txt\n");
    Put("s/a.txt", "GET start.txt\nGET a.txt\nGET missing.txt\nGET b.txt\n");
    Put("s/b.txt", "SET TRUSTCERTS from-b\nGET a.txt\n");
    Seed seed;
    seed.tls = Host("s", true);
    ASSERT_EQ(0, manager.SetParameter(Param::TrustCertType, L"2", false, true));
    EXPECT_EQ(0, Read(seed));
    const std::vector<std::string> expected{"https " + Path("s/start.txt"), "https " + Path("s/a.txt"),
                                            "https " + Path("s/missing.txt"), "https " + Path("s/b.txt")};
    EXPECT_EQ(expected, Requests());
    EXPECT_EQ(L"from-b", observer.Value(L"TRUSTCERTS"));

    // f0 names f1, f1 names f2, ...: the start file and the chain together
    // fetch at most the cap.
    const int files = CScriptDataAdaptor::kMaxChainFiles + 8;
    Put("long/start.txt", "GET f0.txt\n");
    for (int i = 0; i < files; ++i)
        Put("long/f" + std::to_string(i) + ".txt", "GET f" + std::to_string(i + 1) + ".txt\n");
    seed.tls = Host("long", true);
    const size_t before = Requests().size();
    EXPECT_EQ(0, Read(seed));
    EXPECT_EQ(static_cast<size_t>(CScriptDataAdaptor::kMaxChainFiles), Requests().size() - before);
}

// The values a read delivers: the trust settings only from the server's
// files and TRUSTCERTS only under TrustCertType 2, the other values from the
// device-services text; the SIP controller list of the script clears the
// controllers of every source; PhoneLockState goes back to its default
// unless ENABLE_PHONE_LOCK is 1.
TEST_F(ScriptDataAdaptorTest, SpecialValues)
{
    Put("s/start.txt", "SET TRUSTCERTS root.pem\nSET LETTERS from-server\nSET PKCS12URL id.p12\n");
    const struct {
        int trustCertType;
        bool permanentControllers;
        const char* phoneLock;  // ENABLE_PHONE_LOCK, null: not set
        const wchar_t* trustCerts;
        const wchar_t* sipInternal;   // SIP_CONTROLLER_LIST of the internal source afterwards
        const wchar_t* phoneLockState;
    } cases[] = {
        {2, true, "1", L"root.pem", L"", L"1"},
        {0, false, "0", L"<absent>", L"10.0.0.7", L"0"},
        {1, false, nullptr, L"<absent>", L"10.0.0.7", L"0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trustCertType);
        ASSERT_EQ(0, manager.SetParameter(Param::TrustCertType, std::to_wstring(c.trustCertType).c_str(), false, true));
        ASSERT_EQ(0, manager.SetParameter(Param::PhoneLockState, L"1", false, true));
        ASSERT_EQ(0, manager.SetParameter(Param::SipControllerList, L"10.0.0.7", false, true));
        ASSERT_EQ(0, manager.SetParameter(Param::PermSipControllerList, c.permanentControllers ? L"10.0.0.8" : L"",
                                          false, true));
        std::string text = "SET letters korp\nSET SIP_CONTROLLER_LIST 10.9.9.9\n";
        if (c.phoneLock)
            text += std::string("SET ENABLE_PHONE_LOCK ") + c.phoneLock + "\n";
        bool called = false;
        adaptor.ParseKORPConfigData(text.c_str(), [&](CConfigData& data, bool ok) {
            called = true;
            EXPECT_TRUE(ok);
            EXPECT_EQ(L"korp", LifecycleTesting::ValueIn(data, L"LETTERS"));
        });
        EXPECT_TRUE(called);
        Seed seed;
        seed.tls = Host("s", true);
        ASSERT_EQ(0, Read(seed));
        EXPECT_EQ(c.trustCerts, observer.Value(L"TRUSTCERTS"));
        EXPECT_EQ(L"id.p12", observer.Value(L"PKCS12URL"));
        EXPECT_EQ(L"korp", observer.Value(L"LETTERS"));
        EXPECT_EQ(L"10.9.9.9", observer.Value(L"SIP_CONTROLLER_LIST"));
        Utils::CStringW internal;
        manager.GetParameterValueFromSource(Param::SipControllerList, Config::eINTERNAL, internal);
        EXPECT_EQ(c.sipInternal, std::wstring(internal.GetString()));
        EXPECT_EQ(c.phoneLockState, manager.Value(Param::PhoneLockState));
    }
}

// A read without MODEL succeeds with nothing; a second start while a read
// runs is refused; destroying the adaptor ends a read stuck on a server.
TEST_F(ScriptDataAdaptorTest, ReadLifecycle)
{
    Seed seed;
    seed.model = false;
    seed.tls = Host("s", true);
    EXPECT_EQ(0, Read(seed));
    EXPECT_EQ(0u, observer.Count());
    EXPECT_TRUE(Requests().empty());

    Put("s/start.txt", "# nothing\n");
    server->Script(prefix + "s/start.txt", {"stall"});
    auto stuck = std::make_unique<Adaptor>(manager, bus);
    ReadObserver stuckObserver;
    stuck->SetConfigDataObserver(&stuckObserver);
    seed.model = true;
    ASSERT_EQ(0, stuck->StartConfigDataRead(seed.Data()));
    ASSERT_TRUE(LifecycleTesting::WaitUntil([&] { return !Requests().empty(); }));
    EXPECT_EQ(2, stuck->StartConfigDataRead(seed.Data()));
    stuck.reset();  // ends the read (bounded by the thread's end wait)
}

// The certificate library's settings, read from the manager.
class ManagerCertSettings : public ICertCheckSettings {
public:
    explicit ManagerCertSettings(Config::CConfigurationManager& manager) : m_manager(manager) {}
    bool GetInteger(int parameter, int& value) override
    {
        int32_t number = 0;
        const bool read = m_manager.GetParameter(parameter, number, false) == Config::CONFIG_SUCCESS;
        value = number;
        return read;
    }
    bool GetText(int, std::string&) override { return false; }

private:
    Config::CConfigurationManager& m_manager;
};

// The read's values reach the manager as values of the script source, and
// the servers in use are stored. Whether file servers must prove their
// identity reaches the certificate library's cached setting at once.
TEST_F(ScriptDataAdaptorTest, FullReadAppliedToTheManager)
{
    cmt_set_settings(std::make_shared<ManagerCertSettings>(manager));
    const struct Uninstall {
        ~Uninstall() { cmt_set_settings(nullptr); }
    } uninstall;
    ASSERT_TRUE(cmt_get_TlsServerIdRequired(0));  // the default, now cached
    Put("s/conf/sipupgrade.txt", "SET TRUSTCERTS root.pem\n");
    ASSERT_EQ(0, manager.SetParameter(Param::TrustCertType, L"2", false, true));
    ASSERT_EQ(0, manager.SetParameter(Param::FileServerTlsDownloadList, Host("s", true).c_str(), false, true));
    ASSERT_EQ(0, manager.SetParameter(Param::DirectoryForTlsDownload, L"conf", false, true));
    adaptor.ParseKORPConfigData("SET LETTERS xyz\nSET TLSSRVRID 0\n", [](CConfigData&, bool) {});
    manager.AddAdaptor(&adaptor);
    adaptor.SetConfigDataObserver(&manager);
    {
        // The manager waits for the read without a limit of its own.
        CBound bound(std::chrono::seconds(60), [this] { manager.Shutdown(); });
        ASSERT_TRUE(manager.CompleteInitialization());
    }
    EXPECT_EQ(L"root.pem", manager.Value(Param::TrustCerts));
    EXPECT_EQ(Config::eSCRIPT, manager.GetCurrentDataSource(Param::TrustCerts));
    EXPECT_EQ(L"xyz", manager.Value(ConfigurationManagerTesting::kTextLetters));
    EXPECT_EQ(Config::eSCRIPT, manager.GetCurrentDataSource(ConfigurationManagerTesting::kTextLetters));
    EXPECT_EQ(Host("s", true), manager.Value(Param::TLSFileServerInUse));
    EXPECT_EQ(L"0", manager.Value(Param::FileServerTlsIdentificationRequired));
    EXPECT_FALSE(cmt_get_TlsServerIdRequired(0));
    manager.Shutdown();
}

// Trust settings from a file over plain HTTP are warned about; the URL in
// use is the first text download's and stays.
TEST_F(ScriptDataAdaptorTest, PlainHttpTrustAndUrlInUse)
{
    Adaptor::ResetUrlInUse();
    Put("s/start.txt", "SET TRUSTCERTS root.pem\n");
    Put("t/start.txt", "SET TRUSTCERTS other.pem\n");
    const struct {
        bool secure;
        const char* folder;
        bool warned;
    } cases[] = {{true, "s", false}, {false, "t", true}};
    for (const auto& c : cases) {
        LogCapture log;
        Seed seed;
        (c.secure ? seed.tls : seed.http) = Host(c.folder, c.secure);
        EXPECT_EQ(0, Read(seed));
        EXPECT_EQ(c.warned, log.Text().find("TRUSTCERTS was set by a file downloaded over plain HTTP") !=
                                std::string::npos);
        EXPECT_EQ(L"https://" + Host("s", true) + L"/", CScriptDataAdaptor::GetUrlInUse().GetString());
    }
}

// The files the values name come from the server that gave the script:
// a language file through the HTTP object cache (an unchanged file is
// answered 304 and served from the local copy), ringer files, and a busy
// answer is never stored as a file. The upgrade observer sees the read.
TEST_F(ScriptDataAdaptorTest, FollowUpFiles)
{
    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    manager.SetCustomerDataPath(L"customer");  // below the data root
    Put("s/start.txt", "# nothing\n");
    Put("s/de.xml", "<Lang><item name=\"languageName\"><value>Deutsch</value></item></Lang>\n");
    Put("s/busy.xml", "<Ringer/>\n");
    Put("s/ring.xml", "<Ringer/>\n");
    UpgradeRecorder upgrades;
    adaptor.SetUpgradeObserver(&upgrades);
    adaptor.ParseKORPConfigData("SET LANGUAGES de.xml\nSET EXTEND_RINGTONE busy.xml,ring.xml\n",
                                [](CConfigData&, bool) {});
    Seed seed;
    seed.tls = Host("s", true);
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        server->Script(prefix + "s/busy.xml", {"503"});
        ASSERT_EQ(0, Read(seed));
        EXPECT_EQ("<Lang><item name=\"languageName\"><value>Deutsch</value></item></Lang>\n",
                  TestFiles::ReadFileText(home.Path() + "/customer/lang/de.xml"));
        EXPECT_TRUE(std::filesystem::exists(home.Path() + "/ringer/ring.xml"));
        EXPECT_FALSE(std::filesystem::exists(home.Path() + "/ringer/busy.xml"));
        EXPECT_FALSE(adaptor.IsApplicationUpgradeAvailable());
        EXPECT_EQ(L"English=res://mls/Mlf_English.xml,Deutsch=lang/de.xml",
                  manager.Value(Param::LanguagesResourceList));
    }
    const auto reports = upgrades.Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(L"2:2", reports.front());
    EXPECT_EQ(L"0:https://" + Host("s", true) + L"/start.txt", reports[1]);
    EXPECT_EQ(L"2:0", reports.back());
    // The list was published and emptied.
    EXPECT_FALSE(adaptor.IsApplicationUpgradeAvailable());
    EXPECT_EQ(L"", manager.Value(Param::LanguagesResourceList));
}

// Each kind of file is refused as soon as it passes its largest size, here
// from answers that never end, long before the transfer's time-out: the
// first script (the next server then gives it), a file of the GET chain, and
// the language, ringer, plug-in and menu files the values name. Each is
// asked for once, and the files stored before stay as they were.
TEST_F(ScriptDataAdaptorTest, EndlessFilesAreRefused)
{
    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    manager.SetCustomerDataPath(L"customer");
    manager.SetApplicationDataPath(L"appdata");
    const std::string stored[] = {"/customer/lang/de.xml", "/ringer/ring.xml",
                                  "/appdata/plugins/com.qelto.endpoint/p.js"};
    for (const std::string& path : stored)
        TestFiles::WriteFileText(home.Path() + path, "stored before\n");
    // The menu's address is taken in lower case.
    std::string menu = prefix + "menu";
    std::transform(menu.begin(), menu.end(), menu.begin(), [](unsigned char c) { return std::tolower(c); });

    Put("s/start.txt", "GET chain.txt\n");
    const struct {
        std::string path;  // below the root
        int32_t bound;
    } endless[] = {
        {prefix + "big/start.txt", CScriptDataAdaptor::kMaxScriptFileBytes},
        {prefix + "s/chain.txt", CScriptDataAdaptor::kMaxScriptFileBytes},
        {prefix + "s/de.xml", CScriptDataAdaptor::kMaxLanguageFileBytes},
        {prefix + "s/ring.xml", CScriptDataAdaptor::kMaxRingerFileBytes},
        {prefix + "s/p.js", CScriptDataAdaptor::kMaxPluginScriptBytes},
        {menu + "/QeltoMenuAdmin.txt", CScriptDataAdaptor::kMaxAdminMenuFileBytes},
    };
    for (const auto& file : endless)
        server->Script(file.path, {"endless"});
    const std::wstring menuServer = server->Server(menu, false);
    adaptor.ParseKORPConfigData(("SET LANGUAGES de.xml\nSET EXTEND_RINGTONE ring.xml\nSET ECMA_SCRIPTS p.js\n"
                                 "SET AMADMIN http://" + std::string(menuServer.begin(), menuServer.end()) + "\n")
                                    .c_str(),
                                [](CConfigData&, bool) {});
    LogCapture log;
    Seed seed;
    seed.tls = Host("big", true) + L"," + Host("s", true);
    // Each endless file ends at its bound, long before the 900 s a transfer
    // may last: a bound that far off leaves room for a loaded machine.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(0, Read(seed));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(300));
    EXPECT_EQ(Host("s", true), adaptor.GetTlsServerInUse().GetString());
    const std::vector<std::string> requests = server->Requests("");
    for (const auto& file : endless) {
        SCOPED_TRACE(file.path);
        EXPECT_TRUE(log.Contains(file.path + " refused: larger than " + std::to_string(file.bound) + " bytes"))
            << log.Text();
        EXPECT_EQ(1, std::count_if(requests.begin(), requests.end(), [&file](const std::string& request) {
                      return request.substr(request.find(' ') + 2) == file.path;
                  }));
    }
    for (const std::string& path : stored)
        EXPECT_EQ("stored before\n", TestFiles::ReadFileText(home.Path() + path)) << path;
}

// The device-services text and a running read share the parser.
TEST_F(ScriptDataAdaptorTest, SettingsTextDuringARead)
{
    std::string chain = "GET c0.txt\n";
    for (int i = 0; i < 20; ++i)
        Put("s/c" + std::to_string(i) + ".txt", "SET TRUSTCERTS c" + std::to_string(i) + "\nGET c" +
                                                    std::to_string(i + 1) + ".txt\n");
    Put("s/start.txt", chain);
    Seed seed;
    seed.tls = Host("s", true);
    ASSERT_EQ(0, adaptor.StartConfigDataRead(seed.Data()));
    int calls = 0;
    for (int i = 0; i < 50; ++i)
        adaptor.ParseKORPConfigData("SET LETTERS x\nSET GROUP 4\n", [&calls](CConfigData& data, bool ok) {
            calls += ok && data.parameters.GetCount() == 2 ? 1 : 0;
        });
    EXPECT_EQ(50, calls);
    EXPECT_EQ(0, observer.Wait());
}

} // namespace
