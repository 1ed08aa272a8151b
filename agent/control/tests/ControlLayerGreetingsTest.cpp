// The greetings over a temporary agent.db and data folder: the choice of
// the greeting to play, the greeting files, the save and bad rows.
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/settings/DataFolder.h"
#include "core/base/Errors.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <thread>

namespace {

class GreetingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(QString::fromStdString(home.Path()) + "/db");
        ControlLayerDatabase::openDB();
        control = std::make_unique<WEQAControlLayer>();
        QMap<int, int> columns; // column n shows field n
        for (int field = 0; field < 11; ++field)
            columns.insert(field, field);
        control->setGreetingsModelMapping(columns);
        control->loadGreetings();
    }
    void TearDown() override { control.reset(); }

    // A rule: description, KXZ pattern, auto-play choice, file, order.
    void Rule(const QString& kxz, int autoPlay, const QString& file, int order, int duration = 1000)
    {
        QSqlQuery query(ControlLayerDatabase::getDBConnection());
        query.prepare("INSERT INTO Greetings (description, kxz, autoPlay, filePath, duration, orderId) "
                      "VALUES ('r', ?, ?, ?, ?, ?)");
        for (const QVariant& value :
             {QVariant(kxz), QVariant(autoPlay), QVariant(file), QVariant(duration), QVariant(order)})
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
    static void Touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static std::string Table()
    {
        QSqlQuery query(ControlLayerDatabase::getDBConnection());
        EXPECT_TRUE(query.exec("SELECT filePath, orderId FROM Greetings ORDER BY orderId"));
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + "/" + query.value(1).toString();
        return rows.join(';').toStdString();
    }

    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    std::unique_ptr<WEQAControlLayer> control;
};

TEST_F(GreetingsTest, ChoiceByTriggerAgentStateAndKXZ)
{
    struct Case {
        std::vector<std::tuple<QString, int, QString, int>> rules; // kxz, autoPlay, file, order
        int agentState;
        QString kxz;
        QString chosen;
    };
    const std::vector<std::tuple<QString, int, QString, int>> allAndSignedIn = {{"", 3, "all", 5},
                                                                                {"", 2, "signedIn", 2}};
    const std::vector<std::tuple<QString, int, QString, int>> ready = {{"", 1, "ready", 4}, {"sales*", 1, "kxz", 3}};
    const Case cases[] = {
        {allAndSignedIn, 1, "", "signedIn"},
        {allAndSignedIn, 2, "", "signedIn"},
        {allAndSignedIn, 0, "", "all"},
        {ready, 1, "SALES-1", "kxz"},
        {ready, 1, "support", "ready"},
        {ready, 1, "", "ready"},
        {ready, 2, "SALES-1", ""},
        {{{"", 3, "zero", 0}, {"", 0, "never", 1}}, 1, "", ""},
        {{}, 1, "x", ""},
    };
    for (const Case& c : cases) {
        QSqlQuery(ControlLayerDatabase::getDBConnection()).exec("DELETE FROM Greetings");
        for (const auto& [kxz, autoPlay, file, order] : c.rules)
            Rule(kxz, autoPlay, file, order);
        control->loadGreetings();
        control->m_agentState = c.agentState;
        EXPECT_EQ(control->getGreetingFilePathByKXZ(c.kxz), c.chosen) << c.agentState << " " << c.kxz.toStdString();
    }
}

TEST_F(GreetingsTest, FilesFromRulesAndFoldersListedOnce)
{
    const QString folder = WEQConfigurationModule::GreetingsFolder();
    for (const char* name : {"/a.lbc", "/b.lbc", "/notes.txt", "/KORP/c.lbc"})
        Touch(folder + name);
    Rule("", 0, folder + "/b.lbc", 1);
    Rule("", 0, "a.lbc", 2);       // relative to the greetings folder
    Rule("", 0, "missing.lbc", 3); // gone from the disk
    Rule("", 0, "KORP\\c.lbc", 4); // an older edition's separator
    control->loadGreetings();
    // One entry per file, in the form first found.
    const QStringList expected = {folder + "/b.lbc", "a.lbc", "KORP\\c.lbc"};
    EXPECT_EQ(control->getAvailableGreetingList(), expected);
    GreetingsListModel* files = control->getGreetingsListModel();
    EXPECT_EQ(files->rowCount(), 3);
    EXPECT_EQ(control->getRowGreetingsListByPath(folder + "/KORP/c.lbc"), 2);
    control->addGreetingPath("a.lbc");
    EXPECT_EQ(control->getRowGreetingsListByPath("a.lbc"), 3);
    EXPECT_EQ(control->getRowGreetingsListByPath(folder + "/./a.lbc"), 3);
    EXPECT_EQ(control->getRowGreetingsListByPath("A.lbc"), -1);
    EXPECT_EQ(control->getRowGreetingsListByPath(""), -1);
}

TEST_F(GreetingsTest, SaveDropsUnfinishedRules)
{
    Rule("", 3, "one", 1);
    control->loadGreetings();
    control->addGreeting(); // duration -1
    control->addGreeting({{"description", "d"}, {"kxz", "k"}, {"filePath", "two"}, {"duration", 5}});
    EXPECT_TRUE(control->hasEmptyGreetingFields());
    EXPECT_FALSE(control->saveGreetings());
    EXPECT_EQ(Table(), "one/1;two/3");
    EXPECT_FALSE(control->getGreetingsModel()->isModified());
    EXPECT_TRUE(control->saveGreetingsIfChanged()); // nothing to do
    control->loadGreetings();
    EXPECT_EQ(control->getGreetingsModel()->rowCount(), 2); // the order id, not the insert order, sorts
    EXPECT_EQ(control->getGreetingsModel()->records().at(0).value("filePath").toString(), "one");
}

TEST_F(GreetingsTest, RowsOutsideTheListThrow)
{
    Rule("", 3, "one", 1);
    control->loadGreetings();
    const std::vector<std::function<void()>> operations = {
        [this] { control->removeGreeting(-1); },
        [this] { control->removeGreeting(1); },
        [this] {
            control->updateGreeting(1, MappedRecord{{"filePath", "x"}});
        },
        [this] { control->updateGreeting(0, 11, "x"); },
        [this] { control->removeGreetingPath(0); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "no exception";
        } catch (const control_error& error) {
            EXPECT_STREQ(error.what(), "Invalid index");
        }
    }
    EXPECT_EQ(control->getGreetingsModel()->rowCount(), 1);
    EXPECT_FALSE(control->getGreetingsModel()->isModified());
}

TEST_F(GreetingsTest, ListenerReadsWhileTheDialogEdits)
{
    control->m_agentState = 1;
    control->addGreeting({{"autoPlay", 3}, {"filePath", "first"}, {"duration", 1}});
    std::thread listener([this] {
        for (int i = 0; i < 200; ++i)
            control->getGreetingFilePathByKXZ("kxz");
    });
    for (int i = 0; i < 50; ++i) {
        control->addGreeting({{"autoPlay", 3}, {"filePath", "later"}, {"duration", 1}});
        control->updateGreeting(0, 4, QString("first"));
    }
    listener.join();
    EXPECT_EQ(control->getGreetingFilePathByKXZ("kxz"), "first");
}

} // namespace
