// The reason-code list over a temporary agent.db: the defaults the load
// guarantees, duplicates, the flag rules, removal and the save.
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "core/base/Errors.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <thread>

namespace {

using ControlLayerDatabase::getDBConnection;

// Runs the reason-code list of a control layer against a real SQLite table, without init, core or
// controllers. SetUp opens the database in a temporary folder, maps the model's columns and
// creates an empty table; a test then inserts rows, loads them, edits the model and compares.
// Table() reads what is stored and Model() what is in memory, both in the same text form, so the
// two can be compared directly. In the flags, 4 marks the default of a type, and the lower bits 1
// and 2 decide whether a code may be removed or changed.
class ReasonCodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SQLite creates a missing file but not a missing folder, so this comes before openDB.
        QDir().mkpath(QString::fromStdString(home.Path()) + "/db");
        ControlLayerDatabase::openDB();
        control = std::make_unique<WEQAControlLayer>();
        // With this mapping a column number equals its field number: in updateReasonCode, column 2
        // is the value and column 4 the flags.
        QMap<int, int> columns; // column n shows field n
        for (int field = 0; field < 8; ++field)
            columns.insert(field, field);
        control->setReasonCodesModelMapping(columns);
        Exec("CREATE TABLE ReasonCodes (id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER, value TEXT, "
             "description TEXT, readOnly INTEGER)");
    }
    void TearDown() override { control.reset(); }

    void Exec(const QString& statement)
    {
        QSqlQuery query(getDBConnection());
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << query.lastError().text().toStdString();
    }
    // The description is "d" plus the value, so seeded rows are easy to tell from generated ones
    // such as "Aux 0".
    void Insert(const std::vector<std::tuple<int, QString, int>>& codes)
    {
        for (const auto& [type, value, flags] : codes) {
            QSqlQuery query(getDBConnection());
            query.prepare("INSERT INTO ReasonCodes (type, value, description, readOnly) VALUES (?, ?, ?, ?)");
            query.addBindValue(type);
            query.addBindValue(value);
            query.addBindValue("d" + value);
            query.addBindValue(flags);
            ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        }
    }
    // The rows as "type/value/description/flags", in id order.
    static std::string Table()
    {
        QSqlQuery query(getDBConnection());
        EXPECT_TRUE(query.exec("SELECT type, value, description, readOnly FROM ReasonCodes ORDER BY id"));
        QStringList rows;
        while (query.next()) {
            rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                query.value(3).toString()}
                        .join('/');
        }
        return rows.join(';').toStdString();
    }
    std::string Model() const
    {
        QStringList rows;
        for (const MappedRecord& record : control->getReasonCodesModel()->records()) {
            rows << QStringList{record.value("type").toString(), record.value("value").toString(),
                                record.value("description").toString(), record.value("readOnly").toString()}
                        .join('/');
        }
        return rows.join(';').toStdString();
    }
    std::vector<int> Flags() const
    {
        std::vector<int> flags;
        for (const MappedRecord& record : control->getReasonCodesModel()->records())
            flags.push_back(record.value("readOnly").toInt());
        return flags;
    }

    TempDir home;
    // Declared after home because its initialiser reads home.Path(). Members are destroyed in
    // reverse, so the variable is put back before the folder goes.
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    std::unique_ptr<WEQAControlLayer> control;
};

TEST_F(ReasonCodesTest, EmptyOrMissingTableGetsOneDefaultPerType)
{
    // The first pass starts with an empty table and the second with none at all; the load has to
    // create the table as well as its rows.
    for (bool dropped : {false, true}) {
        if (dropped)
            Exec("DROP TABLE ReasonCodes");
        control->loadReasonCodes();
        EXPECT_EQ(Table(), "0/0/Aux 0/6;1/0/Sign out 0/6;2/0/Call work 0/6");
        EXPECT_EQ(Model(), Table());
        // The defaults were written to the table during the load, so the model has nothing left to
        // save.
        EXPECT_FALSE(control->getReasonCodesModel()->isModified());
        EXPECT_EQ(control->getDefaultReasonCode(1).toStdString(), "0");
    }
}

TEST_F(ReasonCodesTest, LoadLeavesExactlyOneDefaultPerType)
{
    // Type 0 has none, type 1 three, type 2 one.
    Insert({{0, "1", 3}, {0, "2", 3}, {1, "1", 6}, {1, "2", 7}, {1, "3", 6}, {2, "4", 2}, {2, "5", 6}});
    control->loadReasonCodes();
    // Type 0 has no default, so its first code gains the 4 (3 becomes 7). Type 1 keeps its first
    // default and the others lose the 4 (7 becomes 3, 6 becomes 2). Type 2 is already right and
    // stays as it was.
    EXPECT_EQ(Flags(), (std::vector<int>{7, 3, 6, 3, 2, 2, 6}));
    EXPECT_EQ(control->getDefaultReasonCode(2).toStdString(), "5");
}

TEST_F(ReasonCodesTest, DuplicatesAreNumericWithinOneType)
{
    struct Case {
        std::vector<std::tuple<int, QString, int>> codes;
        QList<int> duplicateTypes;
    };
    // "05" and "5" are the same number and clash within type 0, while a 5 in each of three types
    // does not. In the last case type 2 is listed before type 1 because its 7 comes before the
    // first 1, although the pair of type 1 is complete earlier. Every case has one default per
    // type, so the load itself changes nothing else.
    const Case cases[] = {
        {{{0, "05", 6}, {0, "5", 3}, {1, "0", 6}, {2, "0", 6}}, {0}},
        {{{0, "5", 6}, {1, "5", 6}, {2, "5", 6}}, {}},
        {{{0, "0", 6}, {2, "7", 6}, {1, "1", 6}, {1, "001", 3}, {2, "07", 3}}, {2, 1}},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM ReasonCodes");
        Insert(c.codes);
        control->loadReasonCodes();
        SCOPED_TRACE(Model());
        EXPECT_EQ(control->getReasonCodeDuplicateTypes(), c.duplicateTypes);
        EXPECT_EQ(control->hasReasonCodeDuplicates(), !c.duplicateTypes.isEmpty());
        EXPECT_EQ(control->getReasonCodeDuplicateType(), c.duplicateTypes.value(0, -1));
        // Marking duplicates counts as a change.
        EXPECT_EQ(control->getReasonCodesModel()->isModified(), !c.duplicateTypes.isEmpty());
    }
}

TEST_F(ReasonCodesTest, AddProposesAFreeValueOfTheType)
{
    Insert({{0, "4", 6}, {1, "9", 6}, {2, "0", 6}});
    control->loadReasonCodes();
    control->addReasonCode(0);
    // The new code goes to the end with flags 3, so it is no default. The value 0 is free in type
    // 0 as well, but 1 is what gets proposed.
    EXPECT_EQ(Model(), "0/4/d4/6;1/9/d9/6;2/0/d0/6;0/1/Aux 1/3");
    EXPECT_TRUE(control->getReasonCodesModel()->isModified());
}

TEST_F(ReasonCodesTest, LockedDefaultBlocksUpdateUntilUnlocked)
{
    Insert({{0, "1", 4}, {0, "2", 3}, {1, "0", 6}, {2, "0", 6}});
    control->loadReasonCodes();
    // Column 4 shows the flags.
    control->updateReasonCode(1, 4, 7);
    EXPECT_EQ(Flags(), (std::vector<int>{4, 3, 6, 6}));
    EXPECT_FALSE(control->getReasonCodesModel()->isModified());

    // This way is not blocked by the lock: the 4 moves from the first code (4 becomes 0) to the
    // second (3 becomes 7).
    control->setDefaultReasonCode(2, 0);
    EXPECT_EQ(Flags(), (std::vector<int>{0, 7, 6, 6}));

    // Loading again drops the unsaved edit and brings back 4, 3, 6, 6.
    control->loadReasonCodes();
    // Unlocking adds both lower bits to the defaults only: 4 and 6 become 7, while the 3 is left
    // alone.
    control->unlockPRVReasonCode();
    EXPECT_EQ(Flags(), (std::vector<int>{7, 3, 7, 7}));
    control->updateReasonCode(1, 4, 7);
    // Type 0 may have only one default, so giving row 1 the value 7 turns row 0 from 7 into 3.
    EXPECT_EQ(Flags(), (std::vector<int>{3, 7, 7, 7}));

    control->updateReasonCode(4, 2, "9"); // outside the model: nothing changes
    // "02" is stored as typed but compares as 2, so it clashes with the second row.
    control->updateReasonCode(0, 2, "02");
    EXPECT_EQ(Model(), "0/02/d1/3;0/2/d2/7;1/0/d0/7;2/0/d0/7");
    EXPECT_TRUE(control->hasReasonCodeDuplicates());
}

TEST_F(ReasonCodesTest, RemovalKeepsDefaultsUnlessForced)
{
    Insert({{0, "0", 7}, {0, "1", 3}, {0, "2", 2}, {0, "3", 3}, {1, "0", 6}, {2, "0", 6}});
    control->loadReasonCodes();
    // Rows 1 and 3 have flags 3 and go; row 9 does not exist and is skipped.
    control->removeReasonCode({1, 3, 9}, false);
    EXPECT_EQ(Model(), "0/0/d0/7;0/2/d2/2;1/0/d0/6;2/0/d0/6");
    // Neither goes: row 0 is a default (7), and row 1 has flags 2, without the 1 that allows
    // removal.
    control->removeReasonCode({0, 1}, false);
    EXPECT_EQ(Model(), "0/0/d0/7;0/2/d2/2;1/0/d0/6;2/0/d0/6");
    // Clearing a type ignores the flags and takes its default too.
    control->clearReasonCodes(0);
    EXPECT_EQ(Model(), "1/0/d0/6;2/0/d0/6");
}

TEST_F(ReasonCodesTest, SaveThenLoadReversesTheOrder)
{
    control->loadReasonCodes();
    control->saveReasonCodesIfChanged(); // nothing changed: the table keeps its ids
    // A save would have reversed the rows, so the unchanged order shows that nothing was written.
    EXPECT_EQ(Table(), "0/0/Aux 0/6;1/0/Sign out 0/6;2/0/Call work 0/6");
    control->addReasonCode(1);
    control->saveReasonCodesIfChanged();
    EXPECT_FALSE(control->getReasonCodesModel()->isModified());
    // The rows are inserted from last to first, so the added code gets the lowest id. The next
    // load reads by id and the model takes on the reversed order.
    EXPECT_EQ(Table(), "1/2/Sign out 2/3;2/0/Call work 0/6;1/0/Sign out 0/6;0/0/Aux 0/6");
    control->loadReasonCodes();
    EXPECT_EQ(Model(), Table());
}

TEST_F(ReasonCodesTest, FailedInsertLeavesTableAndModel)
{
    control->loadReasonCodes();
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON ReasonCodes WHEN NEW.value = '13' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string before = Table();
    // Being written last, this row fails only after the other inserts have succeeded, so an
    // unchanged table shows that the whole save was undone.
    control->updateReasonCode(0, 2, "13"); // the first row, written last
    control->addReasonCode({{"type", 2}, {"value", "1"}, {"description", "x"}, {"readOnly", 3}});
    const std::string edited = Model();
    try {
        control->saveReasonCodes();
        ADD_FAILURE() << "no exception";
    } catch (const control_error& error) {
        EXPECT_STREQ(error.what(), "Failed to save some reason codes to DB");
    }
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(Model(), edited);
    // The edits stay in the model and still count as unsaved, so another save can be tried.
    EXPECT_TRUE(control->getReasonCodesModel()->isModified());
}

TEST_F(ReasonCodesTest, AuxReasonInfoFromAnotherThread)
{
    EXPECT_EQ(control->getZQDefaultAuxReasonCode().toStdString(), "0");
    std::thread listener([this] {
        for (int length : {1, 3, 2}) {
            CReasonInfo info;
            info.length = length;
            control->setAuxReasonInfo(info);
        }
    });
    // The results are not compared, since they depend on how far the other thread has got; the
    // loop is there to make reads and writes overlap.
    for (int i = 0; i < 50; ++i)
        control->getZQDefaultAuxReasonCode();
    listener.join();
    // After the join the last length written, 2, is certain to be in place, and the code is that
    // many zeros.
    EXPECT_EQ(control->getZQDefaultAuxReasonCode().toStdString(), "00");
}

} // namespace
