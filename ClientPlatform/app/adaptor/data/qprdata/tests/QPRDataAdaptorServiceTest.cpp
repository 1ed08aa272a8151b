// The adaptor against the kit's profile-manager SOAP service: the served
// configuration reaches the configuration manager (the mapped parameters
// and the SIP controller list the signaling manager reads), a second start
// with the service down runs from the cache, a home server asked for during
// a pass is read from the cache by the next, a stop or a terminate ends a
// request the service never answers, and the end reaches an update thread
// that is about to sleep.
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"
#include "testing/OsThreads.h"

#include "manager/message/CoreMsgManager.h"
#include "manager/message/IMessageManagerHook.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using TestThreads::WaitUntil;
using Utils::CStringW;
namespace Param = Config::Param;

class QPRDataAdaptorServiceTest : public QPRTest::ServiceFixture {};

TEST_F(QPRDataAdaptorServiceTest, ServedConfigurationReachesTheConfigurationAndRunsFromTheCacheLater)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    RequestEverything();
    ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));
    EXPECT_EQ(0, EndedStatus("HomeServer"));
    EXPECT_EQ(0, EndedStatus("ServerCapabilities"));
    EXPECT_EQ(0, EndedStatus("EndpointInfo"));
    EXPECT_EQ(0, EndedStatus("AccessControlList"));
    EXPECT_EQ(CStringW(L"5.0"), m_adaptor->GetServerVersion());

    // The capability proxy is the controller list; the parameters the table
    // takes from this source are mapped as the service gave them.
    EXPECT_EQ(L"sm1.example.org:5060;transport=tcp", FromSource(Param::SipControllerList));
    EXPECT_EQ(L"5.0", FromSource(Param::ProxyServiceVersion));
    EXPECT_EQ(L"0", FromSource(Param::SelectRingingCallAppearanceOnOffHook));
    EXPECT_EQ(L"example.org", FromSource(Param::SipDomain));
    EXPECT_EQ(L"8000", FromSource(Param::MessagingAppPhoneNumber));
    EXPECT_EQ(L"8001@example.org", FromSource(Param::MessageWaitingExtension));
    EXPECT_EQ(L"1", FromSource(Param::UserEnableVideo));
    for (const char* file :
         {"HomeServer.soap", "HomeCapabilities.soap", "AllEndpointConfig.soap", "PermissionsType.soap"})
        EXPECT_TRUE(std::filesystem::exists(CacheFile(file))) << file;
    const std::vector<std::string> sent = m_service->Envelopes("getAllEndpointConfiguration");
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("ListOfEmergencyNumbers"));
    EXPECT_EQ(std::string::npos, sent[0].find("unknown"));

    // The message log holds the envelopes.
    m_adaptor->Terminate();
    const std::string messages = TestFiles::ReadFileText(m_home.Path() + "/QPRMessages.txt");
    EXPECT_NE(std::string::npos, messages.find("getAllEndpointConfiguration"));

    // A second start with the service gone: the cache pass gives the same
    // configuration, the server pass fails.
    m_service.reset();
    m_bus.Clear();
    StartConfiguration();
    EXPECT_EQ(L"", FromSource(Param::SipControllerList));
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    RequestEverything();
    ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));
    // Under the whole suite's load the cache's values were once not there
    // yet when the ended event came: they are waited for, with a bound.
    EXPECT_TRUE(WaitUntil([this] { return !FromSource(Param::SipControllerList).empty(); }));
    EXPECT_EQ(L"sm1.example.org:5060;transport=tcp", FromSource(Param::SipControllerList));
    EXPECT_EQ(L"0", FromSource(Param::SelectRingingCallAppearanceOnOffHook));
    EXPECT_NE(0, EndedStatus("HomeServer"));
}

// Records the set-up outcomes an adaptor reports.
class SetUpObserver : public IBaseDataObserver {
public:
    void OnDataAdaptorInitialized(int32_t result, CAdaptorInfo adaptor) override
    {
        results.push_back(result);
        adaptors.push_back(adaptor);
    }
    std::vector<int32_t> results;
    std::vector<CAdaptorInfo> adaptors;
};

std::vector<int32_t> FirstList(const IConfigDataAdaptor& adaptor, CConfigAdaptorDetails* details = nullptr)
{
    CConfigAdaptorDetails info;
    adaptor.GetAdaptorInfo(info);
    if (details)
        *details = info;
    std::vector<int32_t> numbers;
    for (unsigned i = 0; i < info.firstList.GetCount(); ++i)
        numbers.push_back(*info.firstList.GetAt(static_cast<int>(i)));
    return numbers;
}

// Between passes the update thread sleeps until a request comes: an idle
// adaptor does not wake it, and the next request is served at once.
TEST_F(QPRDataAdaptorServiceTest, TheUpdateThreadSleepsUntilARequestComes)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    RequestEverything();
    ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(1, TestThreads::CountOsThreadsNamed("tQPRUpdate"));
    const long before = TestThreads::WakeUpsOfThreadsNamed("tQPRUpdate");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_LE(TestThreads::WakeUpsOfThreadsNamed("tQPRUpdate") - before, 1);
    const size_t asked = m_service->Envelopes("getHomeCapabilities").size();
    ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
    EXPECT_TRUE(WaitUntil([&] { return m_service->Envelopes("getHomeCapabilities").size() == asked + 1; }));
}

TEST_F(QPRDataAdaptorServiceTest, SetUpIsReportedAndTheVolumeListFollowsTheServiceFeatures)
{
    SetUpObserver observer, removed;
    m_adaptor->AddConfigDataObserver(&observer);
    m_adaptor->AddConfigDataObserver(&observer);
    m_adaptor->AddConfigDataObserver(nullptr);
    m_adaptor->AddConfigDataObserver(&removed);
    m_adaptor->RemoveConfigDataObserver(&removed);
    CConfigAdaptorDetails details;
    EXPECT_TRUE(FirstList(*m_adaptor, &details).empty());
    EXPECT_EQ(16, details.kind);
    EXPECT_TRUE(details.enabled);
    EXPECT_TRUE(m_adaptor->IsUploadEnabled());

    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    EXPECT_EQ(std::vector<int32_t>{0}, observer.results) << "once, duplicates ignored";
    EXPECT_EQ(CAdaptorInfo(m_adaptor.get()), observer.adaptors.at(0));
    EXPECT_TRUE(removed.results.empty());
    EXPECT_EQ(std::vector<int32_t>{Param::PersonalRingTonePattern}, FirstList(*m_adaptor));

    // The fixture's service offers no volume settings; one that does puts
    // the ring pattern back.
    ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
    ASSERT_TRUE(WaitUntil([this] { return EndedStatus("ServerCapabilities") == 0; }));
    EXPECT_TRUE(FirstList(*m_adaptor).empty());
    std::string volumes = QPRTest::kCapabilities;
    volumes.replace(volumes.find("</ServiceFeatures>"), 0,
                    "<item><FeatureName>setVolumeSettings</FeatureName><FeatureVersion>1</FeatureVersion></item>");
    m_service->Reply("getHomeCapabilities", volumes, TestText::Utf8(QPR::kQPRNamespace));
    m_bus.Clear();
    ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
    ASSERT_TRUE(WaitUntil([this] { return EndedStatus("ServerCapabilities") == 0; }));
    EXPECT_EQ(std::vector<int32_t>{Param::PersonalRingTonePattern}, FirstList(*m_adaptor));
}

TEST_F(QPRDataAdaptorServiceTest, VolumesGoToTheServiceOnItsScalesOnceTheConfigurationIsProcessed)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    m_adaptor->SetRingerVolume(50);
    m_adaptor->SetSpeakerVolume(100);
    EXPECT_EQ(21, m_adaptor->BeginSetVolumeSettings(50, 100, -1, -1));
    ASSERT_EQ(0, m_adaptor->BeginUpdateEndpointConfiguration());
    ASSERT_EQ(0, m_adaptor->BeginRDDRequestProcessing());
    ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));
    EXPECT_EQ(10, m_adaptor->BeginSetVolumeSettings(-1, 100, -1, -1));
    ASSERT_EQ(0, m_adaptor->BeginSetVolumeSettings(50, 100, -1, -1));
    ASSERT_TRUE(WaitUntil([this] { return WholeEnvelopes("setVolumeSettings") == 1; }));
    const std::string sent = m_service->Envelopes("setVolumeSettings")[0];
    EXPECT_NE(std::string::npos, sent.find(">5</RingerVolume>")) << sent;
    EXPECT_NE(std::string::npos, sent.find(">8</SpeakerVolume>")) << sent;
}

TEST_F(QPRDataAdaptorServiceTest, TerminalInformationGoesAsPublicDeviceDataToASecondVersionService)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    EXPECT_TRUE(m_adaptor->InitialVZRVersion(6.0)) << "the built-in version 6.010611023";
    EXPECT_FALSE(m_adaptor->InitialVZRVersion(7.0));
    ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
    ASSERT_TRUE(WaitUntil([this] { return EndedStatus("ServerCapabilities") == 0; }));
    m_adaptor->BeginSetTerminalInfo();
    ASSERT_TRUE(WaitUntil([this] { return WholeEnvelopes("setDeviceData") == 1; }));
    const std::string sent = m_service->Envelopes("setDeviceData")[0];
    for (const char* name : {"deviceVendor", "deviceType", "deviceModel", "deviceVersion", "contactURI", "public"})
        EXPECT_NE(std::string::npos, sent.find(name)) << name << " in " << sent;

    ASSERT_EQ(0, m_adaptor->ReportStatus(L"10.0.0.5", L"desk-5", L"onhook", false));
    const std::string status = m_service->Envelopes("reportStatus").at(0);
    EXPECT_NE(std::string::npos, status.find("<BriselExtension>1001</BriselExtension>")) << status;
    EXPECT_NE(std::string::npos, status.find("<PresenceStatus>Off</PresenceStatus>")) << status;
}

TEST_F(QPRDataAdaptorServiceTest, AnotherHomeServerCancelsWhatWasAskedOfThisOne)
{
    std::string other = QPRTest::kHomeServer;
    other.replace(other.find("127.0.0.1"), 9, "qpr2.example.org");
    m_service->Reply("getHomeServer", other, TestText::Utf8(QPR::kQPRNamespace));
    // The first answer is a 503 asking for two seconds: the requests below
    // are made while the home-server download waits.
    m_service->Script("getHomeServer", {"503 2"});
    m_adaptor->SetWaitStepMs(1000);
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    ASSERT_EQ(0, m_adaptor->BeginGetHomeServer());
    ASSERT_TRUE(WaitUntil([this] { return m_service->Envelopes("getHomeServer").size() == 1; }));
    ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
    ASSERT_EQ(0, m_adaptor->BeginUpdateEndpointConfiguration());
    ASSERT_TRUE(WaitUntil([this] { return EndedStatus("HomeServer") >= 0; }));
    EXPECT_EQ(0, EndedStatus("HomeServer"));
    EXPECT_EQ(7, EndedStatus("ServerCapabilities"));
    EXPECT_EQ(7, EndedStatus("EndpointInfo"));
    const auto homes = m_bus.Of<Msg::CHomeServerUpdatedEvent>();
    ASSERT_EQ(1u, homes.size());
    EXPECT_EQ(CStringW(L"qpr2.example.org"), homes[0]->qprServerAddress.Get());
    EXPECT_TRUE(m_service->Envelopes("getHomeCapabilities").empty());
}

// Calls `each` with every message put on the bus, on the posting thread,
// before the fixture's capture keeps it; gives the bus back to the capture
// when it goes.
class BusTap : public IMessageManagerHook {
public:
    BusTap(TestBus::BusCapture& capture, std::function<void(const Msg::MessagePtr&)> each)
        : m_capture(capture), m_each(std::move(each))
    {
        GetMessageManager()->SetMessageManagerHook(this);
    }
    ~BusTap() override { GetMessageManager()->SetMessageManagerHook(&m_capture); }
    bool OnMessage(Msg::MessagePtr message) override
    {
        m_each(message);
        return m_capture.OnMessage(std::move(message));
    }

private:
    TestBus::BusCapture& m_capture;
    std::function<void(const Msg::MessagePtr&)> m_each;
};

// A home server asked for while a pass runs (here by the capabilities read
// from the cache, on the update thread) is served by the next pass, from
// the cache first, not by this pass's server step alone.
TEST_F(QPRDataAdaptorServiceTest, AHomeServerAskedForDuringAPassIsReadFromTheCacheByTheNext)
{
    const std::string ns = TestText::Utf8(QPR::kQPRNamespace);
    const auto cached = [&ns](const char* operation, const std::string& inner) {
        return TestPeers::CSoapService::Envelope("<ns1:" + std::string(operation) + "Response xmlns:ns1=\"" + ns +
                                                 "\">" + inner + "</ns1:" + operation + "Response>");
    };
    std::string home = QPRTest::kHomeServer;
    home.replace(home.find("<sipDomain>example.org"), 22, "<sipDomain>cached.example.org");
    std::filesystem::create_directories(std::filesystem::path(CacheFile("HomeServer.soap")).parent_path());
    std::ofstream(CacheFile("HomeServer.soap")) << cached("getHomeServer", home);
    std::ofstream(CacheFile("HomeCapabilities.soap")) << cached("getHomeCapabilities", QPRTest::kCapabilities);
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    {
        std::atomic<bool> asked{false};
        BusTap tap(m_bus, [&](const Msg::MessagePtr& message) {
            if (std::dynamic_pointer_cast<const Msg::CCapabilitiesUpdatedEvent>(message) && !asked.exchange(true))
                EXPECT_EQ(0, m_adaptor->BeginGetHomeServer());
        });
        ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
        ASSERT_TRUE(WaitUntil([this] { return EndedStatus("HomeServer") >= 0; }));
        EXPECT_TRUE(asked);
        m_adaptor->Terminate();
    }
    EXPECT_EQ(0, EndedStatus("ServerCapabilities"));
    EXPECT_EQ(0, EndedStatus("HomeServer"));
    EXPECT_EQ(1u, m_service->Envelopes("getHomeServer").size());
    EXPECT_TRUE(m_log.Contains("QPR SIP Domain (cached.example.org)")) << "the cached home server was read";
}

// The end comes while the update thread has found nothing to do and is
// about to sleep (held there until the terminating thread waits, on the
// wake lock the thread holds or, were the end set without it, in the
// join): the thread still sees it, and Terminate returns.
TEST_F(QPRDataAdaptorServiceTest, TheEndReachesAnUpdateThreadAboutToSleep)
{
    // Shared with the probe, which the update thread may call after a
    // failed assertion has left this scope.
    struct SProbe {
        std::mutex lock;
        std::condition_variable changed;
        bool sleeping = false;
        bool ending = false;
    };
    const auto probe = std::make_shared<SProbe>();
    m_adaptor->SetSleepProbe([probe] {
        std::unique_lock<std::mutex> hold(probe->lock);
        if (probe->sleeping)
            return;
        probe->sleeping = true;
        probe->changed.notify_all();
        probe->changed.wait_for(hold, std::chrono::seconds(10), [&] { return probe->ending; });
        hold.unlock();
        WaitUntil([] { return TestThreads::OsThreadsNamedWaiting("qprEnder"); });
    });
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    {
        std::unique_lock<std::mutex> hold(probe->lock);
        ASSERT_TRUE(probe->changed.wait_for(hold, std::chrono::seconds(10), [&] { return probe->sleeping; }));
    }
    std::atomic<bool> ended{false};
    std::thread ender([&] {
        pthread_setname_np(pthread_self(), "qprEnder");
        {
            std::lock_guard<std::mutex> hold(probe->lock);
            probe->ending = true;
        }
        probe->changed.notify_all();
        m_adaptor->Terminate();
        ended = true;
    });
    const bool inTime = WaitUntil([&] { return ended.load(); }, std::chrono::seconds(10));
    if (!inTime)
        m_adaptor->BeginUpdateServerInfo(); // wakes a thread that missed the end, so the test can end
    ender.join();
    EXPECT_TRUE(inTime) << "Terminate waited for a thread that missed the end";
}

TEST_F(QPRDataAdaptorServiceTest, CacheRemovalWaitsForInitializeAndStaysInsideTheCachePath)
{
    const std::string folder = TestText::Utf8(m_config->GetApplicationDataPath()) + "/" + QPRTest::kAccount;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/HomeServer.soap") << "x";
    std::ofstream(m_home.Path() + "/keep.txt") << "x";
    m_adaptor->RemoveCachedResponses(TestText::Wide(QPRTest::kAccount));
    EXPECT_TRUE(std::filesystem::exists(folder + "/HomeServer.soap")) << "not initialised yet";
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    EXPECT_FALSE(std::filesystem::exists(folder));

    for (const wchar_t* name : {L"", L"..", L"../..", L"a/../.."})
        m_adaptor->RemoveCachedResponses(name);
    EXPECT_TRUE(std::filesystem::exists(m_home.Path() + "/keep.txt"));
    EXPECT_TRUE(std::filesystem::exists(TestText::Utf8(m_config->GetApplicationDataPath())));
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
