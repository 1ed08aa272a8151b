// The adaptor manager with the profile-manager adaptor against the kit's
// SOAP service: the downloads a remote-data request names, the volumes
// routed to the service, the contact and directory sources, and the
// protocol read when it stops.
#include "adaptor/data/local/LocalDataAdaptor.h"
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"
#include "adaptor/directorydata/ldapadaptor/WinLDAPAdaptor.h"
#include "core/base/RegistryKey.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/contact/ContactManager.h"
#include "manager/history/HistoryManager.h"
#include "manager/history/LocalHistoryAdaptor.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/onetouchdial/OneTouchDialManager.h"
#include "message/AudioMessages.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"

#include <filesystem>
#include <fstream>

namespace {

using TestThreads::WaitUntil;
namespace Param = Config::Param;

class AdaptorManagerQPR : public QPRTest::ServiceFixture {
protected:
    void SetUp() override
    {
        QPRTest::ServiceFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_contacts = std::make_unique<Contacts::CContactManager>(Contacts::CContactManagerPorts{m_config.get(), {}});
        m_adaptors.SetConfigurationManager(m_config.get());
        m_adaptors.SetContactManager(m_contacts.get());
        Utils::CArray<IConfigDataAdaptor*> sources;
        sources.Add(m_adaptor.get());
        ASSERT_TRUE(m_adaptors.Initialize(sources, Control::CAdaptorFeatures(), nullptr, nullptr));
        ASSERT_EQ(m_adaptor.get(), m_adaptors.GetQPRDataAdaptor());
    }
    void TearDown() override
    {
        m_adaptors.Reset();
        m_contacts.reset();
        QPRTest::ServiceFixture::TearDown();
    }

    // Posts the message and waits until the manager's listener has handled
    // everything before it: its answer to an LLDP start request follows.
    void Handled(Msg::CBaseMessage& message)
    {
        const size_t answered = m_bus.Of<Msg::CLLDPStartResponse>().size();
        GetMessageManager()->SendMessage(&message, 0);
        Msg::CLLDPStartRequest marker;
        GetMessageManager()->SendMessage(&marker, 0);
        ASSERT_TRUE(WaitUntil([&] { return m_bus.Of<Msg::CLLDPStartResponse>().size() > answered; }));
    }
    void Volume(const wchar_t* type, const wchar_t* name, int32_t volume)
    {
        Msg::CVolumeUpdatedEvent event;
        event.deviceType = type;
        event.deviceName = name;
        event.volume = volume;
        Handled(event);
    }
    // The value of one element of the n-th volume upload.
    std::string Sent(size_t upload, const char* element) const
    {
        const std::string envelope = m_service->Envelopes("setVolumeSettings").at(upload);
        const size_t end = envelope.find(std::string("</") + element + ">");
        if (end == std::string::npos)
            return "<missing>";
        const size_t start = envelope.rfind('>', end) + 1;
        return envelope.substr(start, end - start);
    }

    std::unique_ptr<Contacts::CContactManager> m_contacts;
    Control::CAdaptorManager m_adaptors;
};

TEST_F(AdaptorManagerQPR, RemoteDataRequestsQueueTheNamedDownloads)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    struct Case {
        std::vector<const wchar_t*> types;
        bool answered;
        std::vector<const char*> downloads;
    };
    const Case cases[] = {
        {{L"MaintenanceData"}, false, {}},
        {{L"Unknown"}, false, {}},
        {{}, false, {}},
        {{L"HomeServer", L"ServerCapabilities"}, true, {"HomeServer", "ServerCapabilities"}},
        {{L"MaintenanceData", L"EndpointInfo", L"AccessControlList"}, true, {"EndpointInfo", "AccessControlList"}},
    };
    for (const Case& c : cases) {
        m_bus.Clear();
        Msg::CRemoteDataDownloadRequest request;
        for (const wchar_t* type : c.types)
            request.type.Add(type);
        Handled(request);
        const auto responses = m_bus.Of<Msg::CRemoteDataDownloadResponse>();
        ASSERT_EQ(c.answered ? 1u : 0u, responses.size()) << c.types.size();
        if (!c.answered)
            continue;
        EXPECT_EQ(0u, responses[0]->statusCode);
        ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));
        for (const char* item : c.downloads)
            EXPECT_EQ(0, EndedStatus(item)) << item;
    }

    // A stop ends the downloads; the next request lifts it.
    m_adaptor->StopQPRDownloads();
    m_bus.Clear();
    Msg::CRemoteDataDownloadRequest again;
    again.type.Add(L"HomeServer");
    Handled(again);
    ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));
    EXPECT_EQ(0, EndedStatus("HomeServer"));
}

TEST_F(AdaptorManagerQPR, VolumeUpdatesReachTheServiceByDevice)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    Msg::CRemoteDataDownloadRequest request;
    request.type.Add(L"EndpointInfo");
    Handled(request);
    ASSERT_TRUE(WaitUntil([this] { return DataInfoPosted(); }));

    // Neither a headset nor a capture device is a volume of the service;
    // the speaker alone leaves the ringer unknown, so nothing goes yet.
    Volume(L"playback", L"headset", 30);
    Volume(L"capture", L"handset", 40);
    Volume(L"playback", L"speaker", 100);
    Volume(L"ringer", L"", 50);
    ASSERT_TRUE(WaitUntil([this] { return WholeEnvelopes("setVolumeSettings") == 1; }));
    EXPECT_EQ("5", Sent(0, "RingerVolume"));
    EXPECT_EQ("8", Sent(0, "SpeakerVolume"));
    EXPECT_EQ("1", Sent(0, "ReceiverVolume")) << "the receiver volume was never set";

    Volume(L"playback", L"handset", 100);
    ASSERT_TRUE(WaitUntil([this] { return WholeEnvelopes("setVolumeSettings") == 2; }));
    EXPECT_EQ("8", Sent(1, "ReceiverVolume"));

    // The application's request for an upload sends the volumes as stored.
    Msg::CQPRVolumeUpdateEvent upload;
    Handled(upload);
    ASSERT_TRUE(WaitUntil([this] { return WholeEnvelopes("setVolumeSettings") == 3; }));
    EXPECT_EQ("5", Sent(2, "RingerVolume"));

    // A logout stops the downloads: no upload before the next endpoint
    // configuration.
    Msg::CLoginStatusEvent logout;
    logout.registered = false;
    Handled(logout);
    EXPECT_EQ(21, m_adaptor->BeginStoredVolumeSettings()) << "the downloads were stopped";
}

TEST_F(AdaptorManagerQPR, ContactsListRequestHasTheContactSourceReadAgain)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    m_contacts->SetContactDataSource(m_adaptor.get(), L"qpr");
    auto login = std::make_shared<Msg::CLoginStatusEvent>();
    login->registered = true;
    m_contacts->OnMessageReceived(login);
    ASSERT_FALSE(m_contacts->IsUpdateRequested());
    Msg::CRemoteDataDownloadRequest request;
    request.type.Add(L"ContactsList");
    Handled(request);
    const auto responses = m_bus.Of<Msg::CRemoteDataDownloadResponse>();
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(0u, responses[0]->statusCode);
    EXPECT_TRUE(WaitUntil([this] { return m_contacts->IsUpdateRequested(); }));
    m_contacts->SetContactDataSource(nullptr, Utils::CStringW());
}

// A login of another user than before removes the cached answers of the
// user before; the same user, a first login and an anonymous one keep them.
TEST_F(AdaptorManagerQPR, LoginOfAnotherUserRemovesTheCachedAnswersOfTheOneBefore)
{
    ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
    const std::string cached = TestText::Utf8(m_config->GetApplicationDataPath()) + "/alice@example.org";
    const struct {
        const wchar_t* user;
        const wchar_t* previous;
        bool removed;
    } cases[] = {
        {L"sip:alice@example.org", L"sip:alice@example.org", false},
        {L"sip:bob@example.org", L"", false},
        {L"sip:anonymous@example.org", L"alice@example.org", false},
        {L"sip:bob@example.org", L"alice@example.org", true},
    };
    for (const auto& c : cases) {
        std::filesystem::create_directories(cached);
        std::ofstream(cached + "/HomeServer.soap") << "x";
        Msg::CLoginStatusEvent login;
        login.registered = true;
        login.userName = c.user;
        login.prevUserName = c.previous;
        Handled(login);
        EXPECT_EQ(c.removed, !std::filesystem::exists(cached)) << TestText::Utf8(c.user);
        Msg::CLoginStatusEvent logout;
        logout.registered = false;
        Handled(logout);
    }
}

TEST_F(AdaptorManagerQPR, ContactSourcesAndTheDirectorySwitch)
{
    DIRDATA::CWinLDAPAdaptor* ldap = m_adaptors.GetLDAPAdaptor();
    ASSERT_NE(nullptr, ldap);
    EXPECT_EQ(static_cast<IBaseAdaptor*>(ldap), m_adaptors.GetAdaptor(L"WinLDAPAdaptor"));

    // In SIP mode with the environment operations on, the primary source
    // is not set here; the directory follows QeltoSearchDirectory.
    ASSERT_TRUE(m_adaptors.AssignAdaptorsToIM());
    Utils::CStringW name;
    EXPECT_EQ(nullptr, m_contacts->GetContactDataSource(name));
    EXPECT_FALSE(m_contacts->HasDirectoryDataSource(ldap));

    struct Case {
        CValue value;
        bool added;
    };
    std::vector<Case> cases(4);
    cases[0].value.boolValue.Set(true);
    cases[0].added = true;
    cases[1].value.intValue.Set(0);
    cases[1].added = false;
    cases[2].value.stringValue.Set(L"1");
    cases[2].added = true;
    cases[3].value.stringValue.Set(L"false");
    cases[3].added = false;
    for (const Case& c : cases) {
        Msg::CSetSettingsRequest request;
        CParameter other;
        other.name = L"SipDomain";
        other.value.boolValue.Set(!c.added);
        request.data.Add(other);
        CParameter parameter;
        parameter.name = L"QeltoSearchDirectory";
        parameter.value = c.value;
        request.data.Add(parameter);
        Handled(request);
        EXPECT_EQ(c.added, m_contacts->HasDirectoryDataSource(ldap));
    }

    // The discovered feature set makes the profile-manager adaptor, a
    // contact source, the primary one.
    Msg::CFeatureSetDiscovered features;
    Handled(features);
    EXPECT_EQ(static_cast<IContactDataAdaptor*>(m_adaptors.GetQPRDataAdaptor()),
              m_contacts->GetContactDataSource(name));
    EXPECT_EQ(Utils::CStringW(L"qpr"), name);

    // With the environment operations off, the local contacts are primary.
    m_contacts->SetContactDataSource(nullptr, Utils::CStringW());
    ASSERT_EQ(0, m_config->SetParameter(Param::EnableQeltoEnvironmentOperations, L"0", false, true));
    ASSERT_TRUE(m_adaptors.AssignAdaptorsToIM());
    EXPECT_NE(nullptr, m_contacts->GetContactDataSource(name));
    m_adaptors.Reset();
    EXPECT_EQ(nullptr, m_contacts->GetContactDataSource(name)) << "the deleted sources are let go";
    EXPECT_FALSE(m_contacts->HasDirectoryDataSource(ldap));
}

// The history manager gets the local history adaptor, the one-touch dial
// manager the profile-manager adaptor; both let go of them at Reset.
TEST_F(AdaptorManagerQPR, HistoryAndOneTouchDialSources)
{
    History::CHistoryManager history;
    OneTouchDial::COneTouchDialManager oneTouch;
    m_adaptors.SetHistoryManager(&history);
    m_adaptors.SetOneTouchDialManager(&oneTouch);
    ASSERT_NE(nullptr, m_adaptors.GetLocalHistoryAdaptor());
    EXPECT_EQ(static_cast<IBaseAdaptor*>(m_adaptors.GetLocalHistoryAdaptor()),
              m_adaptors.GetAdaptor(L"LocalHistoryAdaptor"));
    ASSERT_TRUE(m_adaptors.AssignAdaptorsToIM());
    EXPECT_EQ(static_cast<IHistoryDataAdaptor*>(m_adaptors.GetLocalHistoryAdaptor()), history.GetDataSource());
    EXPECT_EQ(static_cast<IOneTouchDialDataAdaptor*>(m_adaptor.get()), oneTouch.GetDataSource());
    m_adaptors.Reset();
    EXPECT_EQ(nullptr, history.GetDataSource());
    EXPECT_EQ(nullptr, oneTouch.GetDataSource());
}

TEST_F(AdaptorManagerQPR, StopReadsTheSignalProtocolFromTheRegistry)
{
    EXPECT_NE(Control::CAdaptorManager::kH323Protocol, m_adaptors.GetSignalingProtocol());
    EXPECT_TRUE(m_adaptors.Stop());
    EXPECT_EQ(0, m_adaptors.GetSignalingProtocol()) << "no registry value";
    ASSERT_EQ(0, CRegistryKey(HKEY_LOCAL_MACHINE)
                     .SetDword(m_config->GetRegistryKeyPath() + L"\\Settings", L"SignalProtocol", 1));
    EXPECT_TRUE(m_adaptors.Stop());
    EXPECT_EQ(Control::CAdaptorManager::kH323Protocol, m_adaptors.GetSignalingProtocol());
}

} // namespace
