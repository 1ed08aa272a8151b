// The contacts proxy: the favourite and speed-dial filters and the search
// over names and numbers.
#include "agent/ui/callviews/ContactListSortFilterProxyModel.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// The numbers are written as {number, favourite, speed dial}, so {"2", true, false} is a favourite
// without speed dial.
struct Contact {
    QString name;
    ContactNumberInfo work;
    ContactNumberInfo mobile;
};

// Columns: name (field type 0), work (2), mobile (5), menu (11); the menu
// cell holds a text the search must not see.
void Fill(QStandardItemModel& model, const std::vector<Contact>& contacts)
{
    model.clear();
    for (const Contact& contact : contacts) {
        QList<QStandardItem*> row;
        const int types[] = {0, 2, 5, 11};
        for (int type : types) {
            auto* item = new QStandardItem;
            // Each cell carries its field type under UserRole, apart from the text or number it
            // displays.
            item->setData(type, Qt::UserRole);
            row << item;
        }
        row[0]->setData(contact.name, Qt::DisplayRole);
        row[1]->setData(QVariant::fromValue(contact.work), Qt::DisplayRole);
        row[2]->setData(QVariant::fromValue(contact.mobile), Qt::DisplayRole);
        row[3]->setData("menu-secret", Qt::DisplayRole);
        model.appendRow(row);
    }
}

// Lists the names in the proxy's row order, so a comparison checks which rows are shown and also
// their order.
QStringList Shown(const ContactListSortFilterProxyModel& proxy)
{
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row)
        names << proxy.index(row, 0).data().toString();
    return names;
}

class ContactListProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Maps column to field type, for example column 1 to type 2. The search leaves out columns
        // without an entry, so the fixture lists all four, the menu column included.
        proxy.setFieldTypeMapping({{0, 0}, {1, 2}, {2, 5}, {3, 11}});
        proxy.setSourceModel(&source);
    }
    // The order of the members matters: the tester is built on the proxy, and destruction in
    // reverse order takes down the tester first, then the proxy, then the source.
    QStandardItemModel source;
    ContactListSortFilterProxyModel proxy;
    // Checks the proxy's rows and signals whenever it changes and aborts on the first
    // inconsistency, so the tests below also cover that without asking.
    QAbstractItemModelTester tester{&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ContactListProxyTest, FavouriteOrSpeedDialOnEitherNumber)
{
    Fill(source, {{"mobileFav", {"1", false, false}, {"2", true, false}},
                  {"none", {"3", false, false}, {"4", false, false}},
                  {"workFav", {"5", true, false}, {"6", false, false}},
                  {"mobileSpeed", {"7", false, false}, {"8", false, true}},
                  {"workSpeed", {"9", false, true}, {"0", false, false}}});
    // -1 and, further down, 0 both let every contact through; 1 keeps favourites and 2 speed
    // dials.
    proxy.setFilterType(-1);
    EXPECT_EQ(proxy.rowCount(), 5);
    proxy.setFilterType(1);
    EXPECT_EQ(Shown(proxy), (QStringList{"mobileFav", "workFav"}));
    proxy.setFilterType(2);
    EXPECT_EQ(Shown(proxy), (QStringList{"mobileSpeed", "workSpeed"}));
    proxy.setFilterType(0);
    EXPECT_EQ(proxy.rowCount(), 5);
}

TEST_F(ContactListProxyTest, SearchIsLiteralAnyCaseAnywhereButTheMenu)
{
    Fill(source, {{"Anna", {"01234", false, false}, {"", false, false}},
                  {"a.b(x", {"", false, false}, {"999", false, false}},
                  {"axb(", {"", false, false}, {"555", false, false}}});
    // "a.b(" must find "a.b(x" only. Read as a pattern, its dot would match "axb(" too and its
    // open bracket would be an error. "menu" is in each row's menu cell and still finds nothing.
    const std::pair<QString, QStringList> cases[] = {
        {"23", {"Anna"}},  {"aNN", {"Anna"}}, {"a.b(", {"a.b(x"}},
        {"99", {"a.b(x"}}, {"menu", {}},      {"", {"Anna", "a.b(x", "axb("}},
    };
    for (const auto& [text, names] : cases) {
        proxy.setFilterFixedString(text);
        EXPECT_EQ(Shown(proxy), names) << text.toStdString();
    }
    // "5" alone would show "axb(" through 555, but that contact is no favourite, so nothing is
    // left.
    proxy.setFilterFixedString("5");
    proxy.setFilterType(1); // both filters apply
    EXPECT_TRUE(Shown(proxy).isEmpty());
}

TEST_F(ContactListProxyTest, ColumnsMissingFromTheMapAreNotSearched)
{
    Fill(source, {{"Anna", {"01234", false, false}, {"777", false, false}}});
    // The source still has the 777, but column 2 has no entry now and the search passes over it,
    // while 012 is found in column 1.
    proxy.setFieldTypeMapping({{0, 0}, {1, 2}}); // the mobile column is not shown
    proxy.setFilterFixedString("777");
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.setFilterFixedString("012");
    EXPECT_EQ(proxy.rowCount(), 1);
    // Sorting uses a role of its own, since UserRole holds the field type and the numbers' display
    // data is a structure.
    EXPECT_EQ(proxy.sortRole(), Qt::UserRole + 3);
}

} // namespace
