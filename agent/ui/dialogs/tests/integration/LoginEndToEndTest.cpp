// The sign-in window over the real core with kamailio as the station's
// server, its signals wired as its owner wires them: Sign In with a station
// ID and password stores the input, the owner's login request through the
// core adaptor registers the station, and the window shows it signed in.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/tests/FakeVault.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/widgets/StatusLabel.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "manager/config/ConfigurationManager.h"
#include "message/LoginMessages.h"
#include "testing/AppHome.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>

namespace {

constexpr const char* kPassword = "dialog-e2e-secret";
constexpr int kBoundMs = 20000;

class StationObserver : public CClientPlatformObserverAdaptor {
public:
    void OnStartupStatusEvent(Msg::CStartupStatusEvent* /*message*/) override { started = true; }
    void OnLoginStatusEvent(Msg::CLoginStatusEvent* message) override
    {
        if (message->registered)
            registered = true;
    }
    std::atomic<bool> started{false};
    std::atomic<bool> registered{false};
};

QString StatusText(QWidget& dialog, const char* name)
{
    auto* status = dialog.findChild<CStatusLabel*>(QString::fromLatin1(name));
    if (!status)
        return QStringLiteral("<missing>");
    for (QLabel* label : status->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            return label->text();
    return QString();
}

TEST(LoginEndToEnd, StationSignInRegistersWithKamailioAndShowsSignedIn)
{
    // The application's settings come from its config-spec.xml in the
    // customer data folder.
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CKamailioPeer kamailio;
    // The configuration takes no server at 127.0.0.1.
    kamailio.SetAddress("127.0.0.2");
    kamailio.AddSubscriber("alice", kPassword);
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    LogCapture coreLog;
    StationObserver observer;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    adaptor->AddObserver(&observer);
    bool started = false;
    adaptor->Start(started);
    ASSERT_TRUE(started) << coreLog.Text();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return observer.started.load(); }));
    const std::string server = kamailio.Address() + ":" + std::to_string(kamailio.Port()) + ";transport=udp";
    ASSERT_EQ(Config::CConfigurationManager::GetInstance()->SetParameter(
                  257, Utils::MultiByteToWideString(server.c_str()), Config::eCONFIG_XML, false, true),
              0);

    auto vault = std::make_shared<FakeVault>();
    FakeSettings securitySettings;
    SecurityStorageModule store(&securitySettings, [vault] { return vault; });
    store.initialize();
    {
        LoginDialog dialog(nullptr, 3, nullptr, &store);
        // The owner: a station sign-in for window types 2 and 3 with the
        // stored ID and password, its progress reported back.
        QObject::connect(&dialog, &LoginDialog::loginFinished, &dialog, [&](int result) {
            if (result != 1 || (dialog.windowType() != 2 && dialog.windowType() != 3))
                return;
            QString stationId;
            WEQConfigurationModule::GetSettingString(740, stationId);
            QString password;
            store.readPassword(SecurityStorageModule::Station, password);
            dialog.startStationLoginAttempt(0);
            // As the control layer does before a station sign-in.
            Config::CConfigurationManager::GetInstance()->SetParameter(
                257, Utils::MultiByteToWideString(server.c_str()), Config::eCONFIG_XML, false, true);
            Msg::CLoginRequest login;
            login.username =
                Utils::MultiByteToWideString(("sip:" + stationId.toStdString() + "@" + kamailio.Address()).c_str());
            login.userId.Set(Utils::MultiByteToWideString(stationId.toUtf8().constData()).GetString());
            login.password = Utils::MultiByteToWideString(password.toUtf8().constData());
            // The bus carries the password scrambled.
            Utils::ScrambleText(login.password);
            adaptor->SendRequest(&login, false);
        });
        dialog.show();
        dialog.findChild<QLineEdit*>("LoginDialog_StationLoginLineEdit")->setText("alice");
        dialog.findChild<QLineEdit*>("LoginDialog_StationPasswordLineEdit")->setText(kPassword);
        auto* signIn = dialog.findChild<QPushButton*>("LoginDialog_StationSignInBtn");
        ASSERT_NE(signIn, nullptr);
        ASSERT_TRUE(signIn->isEnabled());
        signIn->click();
        EXPECT_EQ(StatusText(dialog, "m_pStationLoginStatusLabel"), "Signing in station (attempt 1) - signing in");
        ASSERT_TRUE(QTest::qWaitFor([&] { return observer.registered.load(); }, kBoundMs))
            << coreLog.Text() << kamailio.Log();
        bool startAgent = false;
        dialog.completeStationLogin(0, false, startAgent);
        EXPECT_EQ(StatusText(dialog, "m_pStationLoginStatusLabel"), "Signed in");
        EXPECT_FALSE(dialog.findChild<QPushButton*>("LoginDialog_StationSignInBtn")->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.findChild<QPushButton*>("LoginDialog_StationSignOutBtn")->isEnabled());
    }
    CClientPlatformAdaptor::Shutdown();
    EXPECT_EQ(coreLog.Text().find(kPassword), std::string::npos);
    QTest::qWait(50);
}

} // namespace
