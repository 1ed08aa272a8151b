// The greeting rules, the greeting files and the certificates: look-ups,
// cells and check marks.
#include "agent/settings/DataFolder.h"
#include "agent/ui/callviews/models/CertificatesListModel.h"
#include "agent/ui/callviews/models/GreetingsListModel.h"
#include "agent/ui/callviews/models/GreetingsTableModel.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Rule = std::tuple<QString, int, QString, int>; // kxz, autoPlay, filePath, orderId

// Builds records with just the four keys that the look-ups are tested on.
QList<MappedRecord> Rules(const std::vector<Rule>& rules)
{
    QList<MappedRecord> records;
    for (const auto& [kxz, autoPlay, file, order] : rules)
        records.append({{"kxz", kxz}, {"autoPlay", autoPlay}, {"filePath", file}, {"orderId", order}});
    return records;
}

// "-" sets an empty answer, no rule found, apart from a rule whose file path is empty.
QString Found(const MappedRecord& answer)
{
    return answer.isEmpty() ? "-" : answer.value("filePath").toString();
}

TEST(GreetingsTableModelTest, RuleOfATrigger)
{
    const QList<MappedRecord> rules =
        Rules({{"12*", 1, "pattern", 1}, {"", 1, "ready", 2}, {"", 3, "all-a", 9}, {"", 3, "all-b", 3}});
    // The first row has the same trigger but carries a pattern, so it is passed over for the rule
    // with an empty kxz.
    EXPECT_EQ(Found(GreetingsTableModel::getFilePathByTrigger(rules, 1)), "ready");
    const MappedRecord all = GreetingsTableModel::getFilePathByTrigger(rules, 3);
    EXPECT_EQ(Found(all), "all-a"); // the first row wins, whatever the order number
    EXPECT_EQ(all.value("orderId").toInt(), 9);
    // No rule has trigger 2, and the answer is an empty record.
    EXPECT_EQ(Found(GreetingsTableModel::getFilePathByTrigger(rules, 2)), "-");
}

class GreetingsKxzTest : public ::testing::Test {
protected:
    // The look-up by kxz depends on a configuration parameter, so the table has to be loaded
    // before the tests run. The static keeps it to one load per process, even if the suite is set
    // up again.
    static void SetUpTestSuite()
    {
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
    }
};

TEST_F(GreetingsKxzTest, WholeKxzMatchesTheWildcardPattern)
{
    // The two decoys come before the wanted rows: an empty pattern matches no kxz here, and the
    // first "12*" has trigger 3 instead of 1.
    const QList<MappedRecord> rules = Rules(
        {{"", 1, "empty", 1}, {"12*", 3, "other-trigger", 2}, {"12*", 1, "twelve", 3}, {"s?[lx]es", 1, "sales", 4}});
    // The pattern must cover the whole kxz and ignores case: "012345" fails on its leading 0 and
    // "sales1" on its last character, while "saxes" passes through [lx].
    const std::pair<QString, QString> cases[] = {
        {"12345", "twelve"}, {"12abc", "twelve"}, {"012345", "-"},
        {"SALES", "sales"},  {"saxes", "sales"},  {"sales1", "-"},
    };
    for (const auto& [kxz, file] : cases)
        EXPECT_EQ(Found(GreetingsTableModel::getFilePathByKXZ(rules, kxz)), file) << kxz.toStdString();
}

TEST_F(GreetingsKxzTest, FifteenCharacterKxzFindsLongerPatternUnderH323)
{
    // Both rules have the same pattern; the first has trigger 3 and must be skipped.
    const QList<MappedRecord> rules =
        Rules({{"SalesQueueNorthEast", 3, "not-ready", 1}, {"SalesQueueNorthEast", 1, "north-east", 2}});
    struct Case {
        int signaling;
        QString kxz;
        QString file;
    };
    // With signaling 1, a kxz of exactly 15 characters also matches a longer pattern that contains
    // it, at the start or further in, as "alesQueueNorthE" shows. With 14 characters, or with
    // signaling 2, it has to match in full.
    const Case cases[] = {
        {1, "SalesQueueNorth", "north-east"},
        {2, "SalesQueueNorth", "-"},
        {1, "SalesQueueNort", "-"},
        {1, "alesQueueNorthE", "north-east"},
    };
    for (const Case& c : cases) {
        // Lives for one turn of the loop, so each case runs under its own signaling value.
        TestConfig::ScopedParameter signaling(1, c.signaling);
        EXPECT_EQ(Found(GreetingsTableModel::getFilePathByKXZ(rules, c.kxz)), c.file)
            << c.signaling << " " << c.kxz.toStdString();
    }
}

// The variable takes its path from the temporary directory, so the directory is declared first;
// both exist before SetUp() asks for the greetings folder.
class GreetingsCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setDataMapping({{0, "id"},
                              {1, "kxz"},
                              {2, "description"},
                              {3, "autoPlay"},
                              {4, "filePath"},
                              {5, "duration"},
                              {7, "orderId"}});
        // The configuration dialog's columns.
        model.setModelMapping({{0, 9}, {1, 2}, {2, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 8}, {7, 10}});
        // QFile doesn't create missing folders, so the path is made before the file is opened.
        QDir().mkpath(WEQConfigurationModule::GreetingsFolder());
        QFile file(WEQConfigurationModule::GreetingsFolder() + "/here.lbc");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QVariant Cell(int row, int column, int role = Qt::DisplayRole) const { return model.index(row, column).data(role); }

    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    GreetingsTableModel model;
};

TEST_F(GreetingsCellsTest, TextsOfTheRuleCells)
{
    // The rows cover a pattern present, empty and missing, a trigger without a text (7), and
    // durations in milliseconds: 65000 shows as 01:05, -1 as invalid, and a full hour as 00:00
    // because only minutes and seconds are shown.
    model.setRecords({{{"description", "Welcome"}, {"kxz", "5*"}, {"autoPlay", 1}, {"duration", 65000}},
                      {{"description", "Welcome"}, {"kxz", ""}, {"autoPlay", 3}, {"duration", -1}},
                      {{"description", "Late"}, {"autoPlay", 7}, {"duration", 3600000}}});
    const std::tuple<int, int, QString> cells[] = {
        {0, 1, "Welcome (5*)"},
        {1, 1, "Welcome"},
        {0, 3, "When agent is in Ready Mode"},
        {1, 3, "For all incoming calls"},
        {2, 3, ""},
        {0, 5, "01:05"},
        {1, 5, "invalid"},
        {2, 5, "00:00"},
    };
    for (const auto& [row, column, text] : cells)
        EXPECT_EQ(Cell(row, column).toString(), text) << row << "," << column;
    // Editors get the stored values, without the pattern in brackets or the formatted time.
    EXPECT_EQ(Cell(0, 1, Qt::EditRole).toString(), "Welcome");
    EXPECT_EQ(Cell(0, 5, Qt::EditRole).toInt(), 65000);
    EXPECT_EQ(Cell(0, 4, Qt::UserRole).toInt(), 4);
    EXPECT_EQ(model.getAutoPlayList().size(), 4);
}

TEST_F(GreetingsCellsTest, MissingFileShownInRed)
{
    const QString folder = WEQConfigurationModule::GreetingsFolder();
    // A bare name is looked for in the greetings folder and a full path is taken as it is; both
    // show the file name alone.
    model.setRecords({{{"filePath", "here.lbc"}}, {{"filePath", folder + "/here.lbc"}}, {{"filePath", "gone.lbc"}}});
    for (int row : {0, 1}) {
        EXPECT_EQ(Cell(row, 4).toString(), "here.lbc");
        EXPECT_FALSE(Cell(row, 4, Qt::BackgroundRole).isValid()) << row;
    }
    EXPECT_EQ(Cell(2, 4).toString(), "gone.lbc");
    EXPECT_EQ(Cell(2, 4, Qt::BackgroundRole).value<QColor>(), QColor(255, 199, 206));
    EXPECT_EQ(Cell(2, 4, Qt::ForegroundRole).value<QColor>(), QColor(207, 45, 6));
    // The colours belong to the file cell, not to the whole row.
    EXPECT_FALSE(Cell(2, 5, Qt::BackgroundRole).isValid());
}

TEST_F(GreetingsCellsTest, SelectionColumnChecksAndOrderIds)
{
    EXPECT_EQ(model.getNextOrderId(), 1);
    model.setRecords({{{"orderId", 3}}, {{"orderId", 7}}, {{"orderId", 2}}});
    // The next id is the highest plus one, 7 + 1, and not the last row's plus one.
    EXPECT_EQ(model.getNextOrderId(), 8);
    // The selection column keeps its title for screen readers and shows none.
    model.setHeaderData(0, Qt::Horizontal, "Select", Qt::DisplayRole);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString(), "Select");

    EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Cell(2, 0, Qt::CheckStateRole).toInt(), Qt::Checked);
    // The spoken number is the row counted from 1, so row 2 is "Checkbox 3".
    EXPECT_EQ(Cell(2, 0, Qt::AccessibleTextRole).toString(), "Checkbox 3. checked");
    EXPECT_EQ(Cell(0, 0, Qt::AccessibleTextRole).toString(), "Checkbox 1. unchecked");
    EXPECT_FALSE(Cell(2, 7, Qt::CheckStateRole).isValid()); // the context-menu column
    EXPECT_EQ(Cell(2, 7, Qt::AccessibleTextRole).toString(), "Context menu. Press space to open context menu.");
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
    model.removeRecord(0);
    // The check mark belongs to the record: with row 0 gone, the checked row 2 has become row 1.
    EXPECT_EQ(model.getCheckedRows(), QList<int>{1});
}

TEST(GreetingsListModelTest, FileNameWithoutExtensionFullPathToEdit)
{
    GreetingsListModel model;
    model.setDataMapping({{4, "filePath"}});
    model.setModelMapping({{0, 4}});
    model.setRecords({{{"filePath", "/data/Greetings/abc.lbc"}}, {{"filePath", "ab"}}});
    EXPECT_EQ(model.index(0, 0).data().toString(), "abc");
    // Editing needs the stored full path, since the shown name has lost both folder and extension.
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toString(), "/data/Greetings/abc.lbc");
    EXPECT_EQ(model.index(1, 0).data().toString(), "");
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.index(0, 0).data(Qt::ToolTipRole).isValid());
}

} // namespace
