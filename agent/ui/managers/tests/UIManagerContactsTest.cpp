// The full-window manager's contact routing over the real contact list and
// history views, the real bridge and the control layer's recording contact
// controller: the favourite and speed-dial flips, the edit of a local
// contact only, the table models and showing the contact list.
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/UpdateContact.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"

#include <QAbstractProxyModel>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kWorkKind = 2;
constexpr int kMobileKind = 5;

class UIManagerContactsTest : public UIManagerTesting::UIManagerTest {
protected:
    void SetUp() override
    {
        UIManagerTest::SetUp();
        Initialize();
        contacts = components.contacts;
        ASSERT_NE(contacts, nullptr);
        contacts->contacts = {MappedRecord{{"firstName", "Ann"}, {"lastName", "Lee"}, {"work", "2001"}}};
    }
    size_t Count(const char* prefix) const
    {
        return std::count_if(components.calls.begin(), components.calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }
    ControlTest::RecordingContactController* contacts = nullptr;
};

TEST_F(UIManagerContactsTest, FavouriteAndSpeedDialFlipsInvertTheFlagOfTheirNumberKind)
{
    struct Case {
        bool speedDial;
        int kind;
        const char* key;
    };
    for (const Case& c : {Case{false, kWorkKind, "favorite_w"}, Case{false, kMobileKind, "favorite_m"},
                          Case{true, kWorkKind, "speedDial_w"}, Case{true, kMobileKind, "speedDial_m"}}) {
        SCOPED_TRACE(c.key);
        const MappedRecord original = contacts->contacts.at(0);
        // A missing flag reads as false: the first flip sets it, the second
        // clears it.
        for (const bool expected : {true, false}) {
            const size_t refreshes = Count("FindContactListByCriteria");
            if (c.speedDial)
                manager->onUpdateContactSpeedDial(0, c.kind);
            else
                manager->onUpdateContactFavoritism(0, c.kind);
            EXPECT_EQ(contacts->lastUpdated.value(c.key), QVariant(expected));
            EXPECT_EQ(contacts->lastUpdated.size(), original.size() + 1);
            // Only a speed-dial flip refreshes the call panels' speed dials.
            EXPECT_EQ(Count("FindContactListByCriteria") - refreshes, c.speedDial ? 1u : 0u);
            contacts->contacts[0] = contacts->lastUpdated;
        }
        contacts->contacts[0] = original;
    }
}

TEST_F(UIManagerContactsTest, AnotherNumberKindWritesTheRecordBackUnchanged)
{
    const size_t updates = Count("UpdateContactListItem");
    manager->onUpdateContactFavoritism(0, 3);
    EXPECT_EQ(Count("UpdateContactListItem"), updates + 1);
    EXPECT_EQ(contacts->lastUpdated, contacts->contacts.at(0));
}

TEST_F(UIManagerContactsTest, OnlyALocalContactIsEdited)
{
    auto* list = Window()->findChild<ContactListDlg*>();
    ASSERT_NE(list, nullptr);
    contacts->contacts[0].insert("isLDAP", true);
    manager->onDisplayUpdateContactDialog(0);
    EXPECT_EQ(list->findChild<UpdateContact*>(), nullptr);

    contacts->contacts[0].insert("isLDAP", false);
    manager->onDisplayUpdateContactDialog(0);
    EXPECT_NE(list->findChild<UpdateContact*>(), nullptr);
}

TEST_F(UIManagerContactsTest, TableModelsGoToTheirViewAndOtherListsToNone)
{
    auto* list = Window()->findChild<ContactListDlg*>();
    auto* history = Window()->findChild<HistoryDialog*>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(history, nullptr);
    auto source = [](QWidget* view) {
        auto* proxy = qobject_cast<QAbstractProxyModel*>(view->findChild<QTableView*>()->model());
        return proxy ? proxy->sourceModel() : nullptr;
    };
    QAbstractItemModel* listModel = source(list);
    QAbstractItemModel* historyModel = source(history);
    ASSERT_NE(listModel, nullptr);
    QStandardItemModel other;
    manager->onSetTableModel(2, &other);
    EXPECT_EQ(source(list), listModel);
    EXPECT_EQ(source(history), historyModel);
    manager->onSetTableModel(1, &contacts->models[1]);
    EXPECT_EQ(source(history), &contacts->models[1]);
}

TEST_F(UIManagerContactsTest, ContactsArePassedToTheBridgeAndRefreshTheSpeedDials)
{
    MappedRecord record{{"firstName", "Bo"}, {"work", "2002"}};
    const size_t refreshes = Count("FindContactListByCriteria");
    manager->onAddContactListItem(record, ContactListContacts);
    manager->onUpdateContactListItem(record, 0, ContactListContacts);
    QList<int> rows{0, 2};
    manager->onRemoveContactListItem(rows, ContactListContacts);
    EXPECT_EQ(Count("FindContactListByCriteria") - refreshes, 3u);
    // A saved history record is added without a refresh.
    manager->onSaveHistory(record, ContactListHistory);
    EXPECT_EQ(Count("FindContactListByCriteria") - refreshes, 3u);
    const std::vector<std::string> expected{"AddContactListItem(2002,0)", "UpdateContactListItem(2002,0,0)",
                                            "RemoveContactListItem(2,0)", "RemoveContactListItem(0,0)",
                                            "AddContactListItem(2002,1)"};
    std::vector<std::string> passed;
    for (const std::string& call : components.calls) {
        if (call.rfind("AddContactListItem", 0) == 0 || call.rfind("UpdateContactListItem", 0) == 0 ||
            call.rfind("RemoveContactListItem", 0) == 0)
            passed.push_back(call);
    }
    EXPECT_EQ(passed, expected);
}

TEST_F(UIManagerContactsTest, AltCShowsTheContactListAndItsDockWidget)
{
    CDockWidget* dock = manager->dockManager()->findDockWidget("ContactListDialog");
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(dock->isClosed());
    QKeyEvent altC(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier);
    KeyStrokes::instance()->keyEvent(&altC);
    EXPECT_FALSE(dock->isClosed());
    EXPECT_TRUE(Window()->findChild<ContactListDlg*>()->isVisible());
}

TEST_F(UIManagerContactsTest, HidingTheInterfaceHidesTheWindowAndShowingItActivatesIt)
{
    manager->onHideInterface(true);
    EXPECT_FALSE(Window()->isVisible());
    manager->onHideInterface(false);
    EXPECT_TRUE(Window()->isVisible());
}

} // namespace
