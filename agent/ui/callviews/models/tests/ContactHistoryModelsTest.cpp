// The contact and history tables: names, numbers with their flags and
// accessible texts, presence, the directory's rows below the contacts, and
// the history's durations, start times and remote users.
#include "agent/ui/callviews/models/ContactNumberInfo.h"
#include "agent/ui/callviews/models/ContactTableModel.h"
#include "agent/ui/callviews/models/HistoryTableModel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A fatal report ends the program at the first inconsistency, so a broken model can't pass
// unnoticed.
constexpr auto kStopOnFailure = QAbstractItemModelTester::FailureReportingMode::Fatal;
const QString kOnline = ":/Icons/Resources/skins/default/icons/contacts/online.svg";

// Each number is followed by its two flags, told apart by the suffix: _w for "work", _m for
// "mobile".
const QMap<int, QString> kContactKeys{{0, "firstName"},   {1, "lastName"}, {2, "work"},         {3, "favorite_w"},
                                      {4, "speedDial_w"}, {5, "mobile"},   {6, "favorite_m"},   {7, "speedDial_m"},
                                      {8, "isLDAP"},      {9, "presence"}, {10, "presenceNote"}};
// Field 4 has no key. The test records carry neither "name" nor "farEndAddress" at their top
// level; those sit inside "remoteUsers".
const QMap<int, QString> kHistoryKeys{{0, "incoming"}, {1, "duration"},      {2, "startTime"},
                                      {3, "name"},     {5, "farEndAddress"}, {6, "callWorkCodes"}};

// The member order matters. The model is handed pointers to the two lists, so they are declared
// before it and outlive it; the tester comes last, so it is attached before SetUp() loads anything
// and is gone before the model is destroyed.
class ContactTableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setDataMapping(kContactKeys);
        // Columns and fields differ from column 3 on: 3 shows field 5, the mobile number, 4 shows
        // field 9, the presence, and 5 shows field 11, the menu, which has no key in the data
        // mapping.
        model.setModelDataMapping({{0, 0}, {1, 1}, {2, 2}, {3, 5}, {4, 9}, {5, 11}});
        model.setPrimaryList(&contacts);
        model.setSecondaryList(&directory);
    }
    QVariant cell(int row, int column, int role) const { return model.data(model.index(row, column), role); }

    // The three contacts differ in their first name: given, empty, and without the key at all.
    BaseTableModel::RecordList contacts{{{"firstName", "Ann"},
                                         {"lastName", "Lee"},
                                         {"work", "100"},
                                         {"favorite_w", true},
                                         {"speedDial_w", false},
                                         {"mobile", "555"},
                                         {"speedDial_m", true},
                                         {"PRVId", 7},
                                         {"presence", kOnline},
                                         {"presenceNote", "Online (desk)"}},
                                        {{"firstName", ""}, {"lastName", "Solo"}},
                                        {{"lastName", "Third"}}};
    BaseTableModel::RecordList directory{{{"firstName", "Dir"}, {"lastName", "One"}, {"isLDAP", true}},
                                         {{"firstName", "Dir"}, {"lastName", "Two"}, {"work", "42"}, {"isLDAP", true}}};
    ContactTableModel model;
    QAbstractItemModelTester tester{&model, kStopOnFailure};
};

TEST_F(ContactTableModelTest, ContactsThenDirectoryRows)
{
    // Three contacts come first, then two directory entries, so directory row 0 is model row 3.
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(cell(0, 0, Qt::DisplayRole).toString(), "Ann Lee");
    EXPECT_EQ(cell(0, 1, Qt::AccessibleTextRole).toString(), "Ann Lee");
    // An empty or missing first name must not leave a space before the last name.
    EXPECT_EQ(cell(1, 0, Qt::DisplayRole).toString(), "Solo");
    EXPECT_EQ(cell(2, 0, ContactField::kSortRole).toString(), "Third");
    EXPECT_EQ(cell(3, 0, Qt::DisplayRole).toString(), "Dir One");
    EXPECT_EQ(cell(4, 0, Qt::DisplayRole).toString(), "Dir Two");
    EXPECT_EQ(cell(4, 2, ContactField::kSortRole).toString(), "42");
    // Row 5 is one past the end and gives an invalid value.
    EXPECT_FALSE(cell(5, 0, Qt::DisplayRole).isValid());
}

TEST_F(ContactTableModelTest, NumbersWithTheirFlags)
{
    // The display role of a number cell carries a ContactNumberInfo, not a text, so the flags
    // travel with the number.
    const auto work = cell(0, 2, Qt::DisplayRole).value<ContactNumberInfo>();
    EXPECT_EQ(work.number, "100");
    EXPECT_TRUE(work.favorite);
    EXPECT_FALSE(work.speedDial);
    const auto mobile = cell(0, 3, Qt::DisplayRole).value<ContactNumberInfo>();
    EXPECT_EQ(mobile.number, "555");
    // The record has no "favorite_m", and a missing flag reads as off.
    EXPECT_FALSE(mobile.favorite);
    EXPECT_TRUE(mobile.speedDial);
    // The expected text has no space between the number and the first sentence, nor before "To
    // make call".
    EXPECT_EQ(cell(0, 2, Qt::AccessibleTextRole).toString(),
              "100Favorite is on. Speeddial is off.To make call press enter, to open menu press space.");
    EXPECT_EQ(cell(0, 3, Qt::AccessibleTextRole).toString(),
              "555Favorite is off. Speeddial is on.To make call press enter, to open menu press space.");
    EXPECT_EQ(cell(0, 5, Qt::AccessibleTextRole).toString(), "Menu.Press space to open menu");
    EXPECT_EQ(cell(0, 5, Qt::DisplayRole).toString(), "");
}

TEST_F(ContactTableModelTest, RolesOfTheCells)
{
    // The type role answers the field id, 5, and not the column, 3.
    EXPECT_EQ(cell(0, 3, ContactField::kTypeRole).toInt(), 5);
    EXPECT_EQ(cell(0, 0, ContactField::kPRVIdRole).toInt(), 7);
    // A record without "PRVId" answers 0.
    EXPECT_EQ(cell(3, 0, ContactField::kPRVIdRole).toInt(), 0);
    EXPECT_EQ(cell(0, 0, ContactField::kPresenceRole).toString(), kOnline);
    EXPECT_EQ(cell(0, 4, Qt::DisplayRole).toString(), kOnline);
    EXPECT_EQ(cell(0, 4, Qt::ToolTipRole).toString(), "Online (desk)");
    // A directory row has no presence.
    EXPECT_FALSE(cell(3, 0, ContactField::kPresenceRole).isValid());
    EXPECT_FALSE(cell(3, 0, Qt::ToolTipRole).isValid());
    // 128 is Qt::AlignVCenter; the presence cell below has no alignment of its own.
    EXPECT_EQ(cell(0, 2, Qt::TextAlignmentRole).toInt(), 128);
    EXPECT_FALSE(cell(0, 4, Qt::TextAlignmentRole).isValid());
    // The presence role is answered in column 0 but not in column 1, though both show the full
    // name.
    EXPECT_FALSE(cell(0, 1, ContactField::kPresenceRole).isValid());
}

TEST_F(ContactTableModelTest, HorizontalHeadersOnly)
{
    EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, "Name", Qt::DisplayRole));
    EXPECT_FALSE(model.setHeaderData(1, Qt::Vertical, "Row", Qt::DisplayRole));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    // The tool tip was never set, so the display title serves for it.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Name");
    EXPECT_NE(model.headerData(1, Qt::Vertical).toString(), "Row");
}

TEST(HistoryTableModelTest, Cells)
{
    const qint64 start = 1700000000;
    // The first call has a list of remote users; the second has the text "exists" in its place,
    // from which no name or address can be read.
    BaseTableModel::RecordList history{
        {{"incoming", "1"},
         {"duration", "125"},
         {"startTime", QString::number(start)},
         {"remoteUsers", QVariantList{QVariantHash{{"name", "Bob"}, {"farEndAddress", "200"}}}}},
        {{"duration", QString::number(25 * 3600)}, {"remoteUsers", "exists"}}};
    HistoryTableModel model;
    QAbstractItemModelTester tester(&model, kStopOnFailure);
    model.setDataMapping(kHistoryKeys);
    model.setModelDataMapping({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 7}, {6, 6}});
    model.setPrimaryList(&history);
    const auto cell = [&](int row, int column, int role) { return model.data(model.index(row, column), role); };

    // 125 seconds are 2 minutes and 5 seconds.
    EXPECT_EQ(cell(0, 1, Qt::DisplayRole).toString(), "00:02:05");
    // 25 hours come out as 01:00:00, since the duration is shown as a time of day.
    EXPECT_EQ(cell(1, 1, Qt::AccessibleTextRole).toString(), "01:00:00");
    // The expected texts are built with the machine's own time zone and locale, so the test
    // doesn't depend on either.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(start);
    // Sorting gets a real date and time, because the locale's short date text would not sort by
    // time.
    EXPECT_EQ(cell(0, 2, ContactField::kSortRole).toDateTime(), local);
    EXPECT_EQ(cell(0, 2, Qt::DisplayRole).toString(), QLocale::system().toString(local.date(), QLocale::ShortFormat) +
                                                          " " + local.time().toString(Qt::TextDate));
    EXPECT_EQ(cell(0, 3, Qt::DisplayRole).toString(), "Bob");
    // Column 4 shows field 5, the address of the remote user.
    EXPECT_EQ(cell(0, 4, ContactField::kSortRole).toString(), "200");
    EXPECT_FALSE(cell(1, 3, Qt::DisplayRole).isValid());
    EXPECT_FALSE(cell(1, 4, Qt::DisplayRole).isValid());
    EXPECT_EQ(cell(1, 5, Qt::DisplayRole).toString(), "Menu");
    EXPECT_EQ(cell(0, 0, Qt::DisplayRole).toString(), "1");
    // 132 is Qt::AlignCenter, horizontal and vertical together, while the duration cell is centred
    // vertically only.
    EXPECT_EQ(cell(0, 0, Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_EQ(cell(0, 1, Qt::TextAlignmentRole).toInt(), 128);
    EXPECT_EQ(cell(0, 6, ContactField::kTypeRole).toInt(), 6);
    EXPECT_FALSE(cell(0, 1, Qt::ToolTipRole).isValid());
}

} // namespace
