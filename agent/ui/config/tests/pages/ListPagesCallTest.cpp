// Round trip through the real core with kamailio at 127.0.0.2 and a baresip
// agent (2001): a new rule and a new default aux code made in the dialog and
// saved; the controllers see them: the bridge gives the agent controller
// the new default, and a call from baresip to the station pops the new
// rule's page.
#include "ListPagesTesting.h"

#include "agent/ui/config/ConfigDialogWindow.h"
#include "agent/ui/config/CustomConfigFrame.h"
#include "agent/ui/config/CustomDelegate.h"
#include "testing/BaresipControl.h"
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

constexpr const char* kStationPassword = "list-pages-secret-168";
constexpr int kBoundMs = 60000;
constexpr int kBaresipMs = 30000;
constexpr int kRetryMs = 3000;
const QString kPopUrl = "http://127.0.0.1:9/crm";

TEST_F(ListPagesTest, SavedRuleAndDefaultCodeReachTheControllersAndACallPopsTheRulesPage)
{
    TestPeers::CKamailioPeer kamailio;
    kamailio.SetAddress("127.0.0.2");
    kamailio.AddSubscriber("alice", kStationPassword);
    kamailio.AddSubscriber("2001", "agent-a-secret");
    kamailio.AnswerAllOptions(200, "OK");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CBaresipPeer agent;
    agent.RegisterWith(kamailio.Port(), "agent-a-secret", kamailio.Address());
    if (!agent.Start(error, "2001"))
        QELTO_PEER_MISSING() << error;
    TestPeers::CBaresipControl agentControl{agent.ControlPort()};
    ASSERT_TRUE(agentControl.Connect());
    const auto until = [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kBoundMs); };
    ASSERT_TRUE(until([&] { return kamailio.RegistersAnswered() >= 1; })) << kamailio.Log();
    QStringList opened;
    QObject::connect(layers.hub, &WEQAUserInterfaceController::openUrl, &receiver,
                     [&opened](const QString& url, bool) { opened << url; });

    // The agent's edits in the dialog, saved.
    ConfigDialogServices services;
    services.state = [] { return ConfigDialogServices::State(); };
    services.showError = [this](const QString& message, QWidget*) { errors << message; };
    auto dialog = std::make_unique<ConfigDialogWindow>(nullptr, nullptr, services);
    dialog->findChild<QRadioButton*>("m_auxReasonCodeButton")->click();
    dialog->findChild<QPushButton*>("ConfigurationDialog_ReasonCodesTab_AddReasonCodeButton")->click();
    auto* codes = dialog->findChild<QTableView*>("ConfigurationDialog_ReasonCodesTab_TableView");
    codes->selectRow(1);
    const QModelIndex defaultCell = codes->model()->index(1, 2);
    emit qobject_cast<CustomDelegate*>(codes->itemDelegate())->updateModelData(defaultCell, 3 | 4);
    dialog->findChild<QRadioButton*>("m_screenPopPageButton")->click();
    dialog->findChild<QPushButton*>("m_pScreenPopAddBtn")->click();
    auto* url = dialog->findChild<CustomConfigFrame*>("ConfigurationDialog_SettingsTab_ScreenPopSettings_Url");
    ASSERT_NE(url, nullptr);
    QMetaObject::invokeMethod(url, "textEdited", Q_ARG(QString, kPopUrl));
    dialog->accept();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    dialog.reset();

    EXPECT_EQ(layers.bridge->GetDefaultReasonCode(0), "2");
    layers.control->loadReasonCodes();
    EXPECT_EQ(layers.bridge->GetDefaultReasonCode(0), "2") << "as stored";

    ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice"));
    AppTestKit::AppStation station(kStationPassword);
    layers.bridge->StartExtensionLogin();
    ASSERT_TRUE(until([&] {
        return kamailio.RegisterAnswered(
            [](const auto& entry) { return entry.contact.find("alice") != std::string::npos; });
    })) << kamailio.Log();
    // The station takes calls once its signaling is available after the
    // registration: the agent calls again while the station turns her away.
    const std::string stationUri = "sip:alice@" + kamailio.Address() + ":" + std::to_string(kamailio.Port());
    ASSERT_TRUE(until([&] {
        if (!opened.isEmpty())
            return true;
        agentControl.Command("hangup", "", kBaresipMs);
        agentControl.Command("dial", stationUri, kBaresipMs);
        return QTest::qWaitFor([&] { return !opened.isEmpty(); }, kRetryMs);
    })) << Pages().coreLog.Text()
        << agent.Log();
    EXPECT_EQ(opened, QStringList{kPopUrl});
    agentControl.Command("hangup", "", kBaresipMs);
}

} // namespace
