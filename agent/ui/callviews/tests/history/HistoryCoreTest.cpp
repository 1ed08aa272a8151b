// The call history window over the real control layer and core: kamailio
// as the station's server and an auto-answering baresip agent (2001), in the
// test program's network namespace, with a temporary agent.db. Calls end in
// the call panels, whose history records reach the contact controller; the
// window shows them, calls back from them, and clears them from the
// database.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/ContactController.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/settings/DataFolder.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistoryDialogForm.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/BaresipPeer.h"
#include "testing/BusCapture.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SignalingAvailable.h"
#include "testing/TreePaths.h"

#include <QAction>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The same value goes to the server's subscriber list and to the station, so the two must stay
// equal or alice could not sign in.
constexpr const char* kStationPassword = "history-secret-741";
// An upper limit and not a delay: a wait ends as soon as its condition holds, so the full minute
// is spent only on a failure.
constexpr int kHistoryBoundMs = 60000;
constexpr int kBaresipBoundMs = 30000;
constexpr int kCallEstablished = 4;

// The stored history rows, read on a connection of the test's own.
int StoredHistoryRows()
{
    // Stays -1 if the database can't be opened or the query fails, so an unreadable table is never
    // mistaken for an empty one, which gives 0.
    int rows = -1;
    {
        // The inner block destroys the query and the connection handle before removeDatabase runs;
        // Qt warns that the connection is still in use if a handle outlives it. The connection's
        // own name leaves Qt's default connection alone.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "HistoryCoreTestReader");
        db.setDatabaseName(WEQConfigurationModule::DbFile());
        if (db.open()) {
            QSqlQuery query(db);
            rows = query.exec("SELECT COUNT(*) FROM CALLHISTORYLIST;") && query.next() ? query.value(0).toInt() : -1;
            db.close();
        }
    }
    // Frees the name, because the test calls this function several times and each call registers
    // it again.
    QSqlDatabase::removeDatabase("HistoryCoreTestReader");
    return rows;
}

// SetUp brings up the server, then the agent, then the application layers, and wires the views
// last. The signal handlers record what the hub reports, and the helper methods wait on those
// records instead of asking the core.
class HistoryCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kamailio.SetAddress("127.0.0.2");
        kamailio.AddSubscriber("alice", kStationPassword);
        kamailio.AddSubscriber("2001", "agent-a-secret");
        kamailio.AnswerAllOptions(200, "OK");
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        agent.RegisterWith(kamailio.Port(), "agent-a-secret", kamailio.Address());
        if (!agent.Start(error, "2001"))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(agentControl.Connect());
        // The layers haven't started yet, so the REGISTER answered here is the agent's. Without
        // this wait, a call to 2001 could reach the server before it knows where to find the
        // agent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return kamailio.RegistersAnswered() >= 1; }, kHistoryBoundMs))
            << kamailio.Log();

        station = std::make_unique<AppTestKit::AppStation>(kStationPassword);
        QeltoWidgets::InitResources();
        ASSERT_TRUE(layers->Start()) << coreLog.Text();
        // These three pointers are borrowed from the layers and are valid only until TearDown
        // resets them.
        hub = layers->hub;
        bridge = layers->bridge;
        control = layers->control;
        // The account and server must be set before the test calls StartExtensionLogin, which
        // signs in with them.
        ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice"));
        WireViews();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the views go first because their handlers call into the control
        // layer, which goes away with the layers.
        history.reset();
        container.reset();
        layers.reset();
        station.reset();
    }

    // The call panels and the history window, connected as the UI manager
    // connects them.
    void WireViews()
    {
        using Hub = WEQAUserInterfaceController;
        container = std::make_unique<CallPanelContainer>(&locks);
        container->setupUIWidgets();
        container->disableNewCallDialing(false, 0);
        // With receiver as the context object, a signal emitted on another thread is queued to the
        // thread that owns receiver. The handlers therefore run while a wait processes events, and
        // the plain vectors and the map need no lock.
        QObject::connect(hub, &Hub::setStationState, &receiver,
                         [this](UIStationState state) { stationStates.push_back(int(state)); });
        // Serves both the add and the update signal. Each id enters the added list once, in order
        // of first sight, while the map keeps the latest details: an add and two updates for call
        // 5 leave one entry 5 and the details of the last update.
        const auto update = [this](const SessionDetails& details) {
            if (std::find(added.begin(), added.end(), details.callId) == added.end())
                added.push_back(details.callId);
            calls[details.callId] = details;
            container->updateSession(details, nullptr, false, SOInfo());
        };
        QObject::connect(hub, &Hub::addSession, &receiver, update);
        QObject::connect(hub, &Hub::updateSession, &receiver, update);
        QObject::connect(hub, &Hub::removeSession, &receiver, [this](const SessionDetails& details) {
            removed.push_back(details.callId);
            container->removeSession(details);
        });
        QObject::connect(container.get(), &CallPanelContainer::raiseSaveHistory, &receiver,
                         [this](const HashMapData& record, ContactListMode mode) {
                             // The record arrives const, so a local copy is passed on and the
                             // sender's record stays as it was.
                             HashMapData copy = record;
                             control->addContactListItem(copy, mode);
                         });

        history = std::make_unique<HistoryDialog>(&locks);
        QObject::connect(hub, &Hub::setTableModel, &receiver, [this](int listId, QAbstractItemModel* model) {
            // The hub announces models for other lists through the same signal; only the history
            // model belongs in this window.
            if (listId == ContactListHistory)
                history->setListModel(model);
        });
        QObject::connect(history.get(), &HistoryDialog::raiseSetContactsModelMapping, &receiver,
                         [this](const IndexTypeMap& columns, ContactListMode mode) {
                             control->setContactListModelMapping(columns, mode);
                         });
        QObject::connect(history.get(), &HistoryDialog::raiseSetContactsHeaderData, &receiver,
                         [this](const QStringList& labels, ContactListMode mode) {
                             control->setContactListHeaderData(labels, mode);
                         });
        QObject::connect(history.get(), &HistoryDialog::raisePerformTelephonyAction, &receiver,
                         [this](int, int, TelephonyAction action, const QString& number, bool rules) {
                             // Other telephony actions from the window are ignored here, so a
                             // click that raised one of them would make AddedCall time out.
                             if (action == TA_MAKE_CALL)
                                 control->makeCall(number, rules);
                         });
        QObject::connect(
            history.get(), &HistoryDialog::raiseRemoveContactListItem, &receiver,
            [this](QList<int>& rows, ContactListMode mode) { control->removeContactListItem(rows, mode); });
        // Comes after the connections above, since a signal raised with nothing connected is lost.
        // The column mapping goes first, then the request for the model, which comes back through
        // setTableModel.
        history->setupModelMapping();
        control->callSetContactListModel(ContactListHistory);
        history->disableNewCallDialing(false);
    }

    // qWaitFor processes Qt events between checks, which delivers the queued hub signals; a plain
    // sleep would keep the condition from ever changing.
    bool Until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kHistoryBoundMs); }
    // The argument is the number of calls already seen, so 0 waits for the first call and 1 for
    // the second. Returns -1 if no further call appears in time.
    int AddedCall(size_t count)
    {
        return Until([&] { return added.size() > count; }) ? added[count] : -1;
    }
    bool Removed(int callId)
    {
        return Until([&] { return std::find(removed.begin(), removed.end(), callId) != removed.end(); });
    }
    // Counts rows of the proxy, which is what the window shows after sorting and filtering;
    // StoredHistoryRows counts what the database holds.
    int ShownRows() const { return history->proxyModel()->rowCount(); }
    QString Cell(int row, int column) const { return history->proxyModel()->index(row, column).data().toString(); }
    // Waits until the call is established and its panel has counted a
    // second, then ends it and waits for its history row.
    void TalkAndEnd(int callId, int rowsAfter)
    {
        // The count check comes first because operator[] on the map would insert an empty entry
        // for an unknown call.
        ASSERT_TRUE(Until([&] { return calls.count(callId) && calls[callId].callState == kCallEstablished; }))
            << Logs();
        // Looked up while the call is still up and not used after the disconnect, which leads to
        // the session's removal from the container.
        CallPanel* panel = container->getCallPanelBySessionId(callId);
        ASSERT_NE(panel, nullptr);
        // Makes sure the history row has a duration of at least a second, which the test checks
        // later.
        ASSERT_TRUE(Until([&] { return panel->getCallDuration() >= 1; }));
        control->disconnectCall(callId, -1);
        ASSERT_TRUE(Removed(callId)) << Logs();
        // rowsAfter is the total and not the increase: 1 after the first call, 2 after the second.
        // The row is awaited separately because the session's removal doesn't prove that the
        // record has reached the model.
        ASSERT_TRUE(Until([&] { return ShownRows() == rowsAfter; })) << ShownRows();
    }
    std::string Logs() const { return coreLog.Text() + kamailio.Log(); }

    // Declared first, so it is built before the peers and the layers and destroyed after them.
    AppTestKit::AppHome home{TestTree::SourcePath("config")};
    TestPeers::CKamailioPeer kamailio;
    TestPeers::CBaresipPeer agent;
    // Initialised from the agent's control port, so it must stay declared after the agent.
    TestPeers::CBaresipControl agentControl{agent.ControlPort()};
    LogCapture coreLog;
    TestBus::BusCapture bus;
    std::unique_ptr<AppTestKit::AppStation> station;
    std::unique_ptr<AppTestKit::AppLayers> layers = std::make_unique<AppTestKit::AppLayers>();
    QObject receiver;
    // The container and the window are given its address, so it is declared before them and
    // outlives them.
    CLockManager locks;
    std::vector<int> stationStates;
    std::vector<int> added;
    std::vector<int> removed;
    std::map<int, SessionDetails> calls;
    WEQAUserInterfaceController* hub = nullptr;
    CWEQAdaptor* bridge = nullptr;
    WEQAControlLayer* control = nullptr;
    std::unique_ptr<CallPanelContainer> container;
    std::unique_ptr<HistoryDialog> history;
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership, so
// nothing here deletes it.
testing::Environment* const g_historyLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

// One core per process: the calls, the call back and the clear in one test.
TEST_F(HistoryCoreTest, EndedCallsAreListedCalledBackAndCleared)
{
    // The core's own start-up sign-in is available first; the station's
    // sign-in takes it down and brings the signaling back.
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus); })) << Logs();
    // The number of reports so far is handed to the second wait below, so that the availability
    // from start-up can't satisfy it.
    const size_t startUp = TestBus::SignalingReports(bus);
    bridge->StartExtensionLogin();
    ASSERT_TRUE(Until([&] { return !stationStates.empty() && stationStates.back() == 2; })) << Logs();
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, startUp); })) << Logs();
    // The later row counts of 1 and 2 are absolute, so they hold only if the list starts empty.
    ASSERT_EQ(ShownRows(), 0);

    // A call to the agent: one row, outgoing, its number and duration.
    control->makeCall("2001", false);
    const int first = AddedCall(0);
    ASSERT_NE(first, -1) << Logs();
    TalkAndEnd(first, 1);
    EXPECT_EQ(Cell(0, 0), "O");
    EXPECT_EQ(Cell(0, 2), "2001");
    // Parses the duration text, so "00:00:03" gives three seconds after midnight. Unparsable text
    // gives an invalid time, which is why validity is checked before secsTo.
    const QTime talked = QTime::fromString(Cell(0, 4), "hh:mm:ss");
    ASSERT_TRUE(talked.isValid()) << Cell(0, 4).toStdString();
    EXPECT_GE(QTime(0, 0).secsTo(talked), 1);
    EXPECT_LT(QTime(0, 0).secsTo(talked), 120);
    EXPECT_EQ(StoredHistoryRows(), 1);

    // A click on the listed number calls the agent again.
    history->show();
    // The cell has a usable position for the click only once the window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history.get()));
    QTableView* table = history->form().m_pHistoryTableView;
    // The view takes item clicks on its viewport, and visualRect uses the viewport's coordinates.
    // Column 2 holds the number, as checked above.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(history->proxyModel()->index(0, 2)).center());
    const int callBack = AddedCall(1);
    ASSERT_NE(callBack, -1) << Logs();
    // The first call already produced one such event, so the second shows that the agent's side
    // answered the call back too.
    ASSERT_GT(agentControl.AwaitEvent("CALL_ESTABLISHED", 2, kBaresipBoundMs), 0) << agent.Log();
    TalkAndEnd(callBack, 2);

    EXPECT_EQ(Cell(0, 0), "O");
    EXPECT_EQ(Cell(1, 0), "O");
    EXPECT_EQ(Cell(0, 2), "2001");
    EXPECT_EQ(StoredHistoryRows(), 2);

    // Clearing all history removes the rows from agent.db too.
    history->form().m_pActClrHistory->trigger();
    // Stands in for the user's answer to the confirmation: 1 is the value of QDialog::Accepted.
    history->onClearConfirmClosed(1);
    EXPECT_TRUE(Until([&] { return ShownRows() == 0; }));
    EXPECT_EQ(StoredHistoryRows(), 0);
    // A controller started anew over the same database loads none of them.
    ContactController restarted([] { return QString(); });
    restarted.Init();
    ASSERT_NE(restarted.GetModel(ContactListHistory), nullptr);
    EXPECT_EQ(restarted.GetModel(ContactListHistory)->rowCount(), 0);
}

} // namespace
