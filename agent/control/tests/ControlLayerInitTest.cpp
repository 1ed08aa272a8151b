// The control layer's start-up results, its shutdown and the agent state.
#include "ControlLayerTesting.h"

#include "agent/control/ControlLayerDatabase.h"
#include "agent/settings/WEQUpdater.h"
#include "core/base/Errors.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace ControlTest {
namespace {

TEST_F(ControlLayerTest, InitSucceedsAndTheDestructorStopsTheCore)
{
    Initialised();
    EXPECT_TRUE(QSqlDatabase::contains(ControlLayerDatabase::kConnectionName));
    EXPECT_EQ(control->getReasonCodesModel()->rowCount(), 3);
    control.reset();
    EXPECT_EQ(core->shutdowns, 1);
    EXPECT_EQ(core->releases, 1);
    EXPECT_FALSE(QSqlDatabase::contains(ControlLayerDatabase::kConnectionName));
}

TEST_F(ControlLayerTest, CoreThatDoesNotStartGivesTwoWithTheControllersMade)
{
    MakeCore(false);
    control = std::make_unique<WEQAControlLayer>();
    EXPECT_EQ(control->init(hub), 2);
    EXPECT_EQ(components.calls, (Calls{"ContactController::Init()", "createStationStateMachine()", "AddListener()",
                                       "createAgentStateMachine()", "AddListener()"}));
    control.reset();
    EXPECT_EQ(core->shutdowns, 1);
}

TEST_F(ControlLayerTest, DatabaseThatCannotBeOpenedGivesOneEvenWhenTheUpgradeFailed)
{
    MakeCore(true);
    QDir().mkpath(s_home + "/db/agent.db"); // a folder: neither the upgrade nor the open can use it
    control = std::make_unique<WEQAControlLayer>();
    EXPECT_EQ(control->init(hub), 1);
}

TEST_F(ControlLayerTest, FailedUpgradeOfASoundDatabaseIsThrownAfterTheDatabaseOpened)
{
    MakeCore(true);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(s_home + "/db/agent.db");
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE Versions (name, version)"));
        ASSERT_TRUE(
            query.exec(QString("INSERT INTO Versions VALUES ('db', %1)").arg(WEQUpdater::kDatabaseVersion + 1)));
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    control = std::make_unique<WEQAControlLayer>();
    try {
        control->init(hub);
        FAIL() << "no upgrade_error";
    } catch (const upgrade_error& error) {
        EXPECT_NE(std::string(error.what()).find("outdated"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(QSqlDatabase::contains(ControlLayerDatabase::kConnectionName));
}

TEST_F(ControlLayerTest, DestroyedWithoutInitStartsNoShutdown)
{
    control = std::make_unique<WEQAControlLayer>();
    EXPECT_EQ(control->stopClientPlatform(), nullptr);
    control.reset();
    EXPECT_FALSE(QSqlDatabase::contains(ControlLayerDatabase::kConnectionName));
}

TEST(ControlLayerStateTest, PreviousAgentStateKeepsTheLastStateThatWasNotOffline)
{
    WEQAControlLayer control;
    control.setAgentState(1);
    control.setAgentState(0);
    EXPECT_EQ(control.m_previousAgentState, 1);
    control.setAgentState(2); // after 0: unchanged
    EXPECT_EQ(control.m_previousAgentState, 1);
    EXPECT_EQ(control.m_agentState, 2);
    EXPECT_EQ(control.m_requestedAgentState, -1);
}

} // namespace
} // namespace ControlTest
