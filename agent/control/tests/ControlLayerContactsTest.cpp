// The contact operations over a recording contact controller: what each
// forwards, the list models handed to the windows, the presence of the
// contacts, and nothing without a contact controller.
#include "ControlLayerTesting.h"

namespace ControlTest {
namespace {

TEST_F(ControlLayerTest, ContactOperationsReachTheContactController)
{
    Initialised();
    MappedRecord contact{{"work", "100"}};
    control->addContactListItem(contact, 0);
    EXPECT_EQ(contact.value("oid"), "1") << "the record comes back as the controller filled it";
    control->updateContactListItem(contact, 2, 1);
    control->removeContactListItem({1, 3}, 0);
    control->getContactListItem(4, 1);
    control->findContactListByCriteria("work", QString("100"), 0);
    control->findContactListItemByPhone("200", 1);
    EXPECT_TRUE(control->searchContact("Ola", 2));
    control->stopContactsFetch();
    EXPECT_TRUE(control->removeRemotes());
    control->setContactListHeaderData({"First", "Last"}, 0);
    control->setContactListModelMapping({{0, 1}, {1, 0}}, 1);
    control->clearContactsPresence();
    control->loadContactList();
    control->loadContactHistory();
    control->initLDAP();
    EXPECT_TRUE(control->updateDirectoryServerSettings());
    control->cleanOldHistoryItemDB();
    EXPECT_EQ(components.calls,
              (Calls{"AddContactListItem(100,0)", "UpdateContactListItem(100,2,1)", "RemoveContactListItem(1 3,0)",
                     "GetContactListItem(4,1)", "FindContactListByCriteria(work,100,0)",
                     "FindContactListItemByPhone(200,1)", "SearchRemoteContactsByName(Ola,2)", "StopContactsFetch()",
                     "ClearRemoteContacts()", "SetHeaderData(First Last,0)", "SetModelDataMapping(2,1)",
                     "ClearContactsPresence(Unknown,)", "LoadContactList()", "LoadContactHistory()", "InitLDAP()",
                     "UpdateDirectoryServerSettings()", "CleanOldHistoryItemDB()"}));
    EXPECT_EQ(control->getContactListModel(), &components.contacts->contacts);
}

// A locked-down UI shows no call history: the reload does not load it.
TEST_F(ControlLayerTest, LockedDownUIReloadsNoHistory)
{
    Initialised();
    components.contacts->lockedDownUI = true;
    components.calls.clear();
    control->loadContactHistory();
    EXPECT_EQ(components.calls, Calls{});
}

TEST_F(ControlLayerTest, ListModelsOfTheThreeListIdsAndNullForOthers)
{
    Initialised();
    RecordingContactController& contacts = *components.contacts;
    for (int listId : {0, 1, 2, 3, -1})
        control->callSetContactListModel(listId);
    using Shown = std::vector<std::pair<int, QAbstractItemModel*>>;
    EXPECT_EQ(ui.tableModels, (Shown{{0, &contacts.models[0]},
                                     {1, &contacts.models[1]},
                                     {2, &contacts.models[2]},
                                     {3, nullptr},
                                     {-1, nullptr}}));
    EXPECT_EQ(components.calls, (Calls{"GetModel(0)", "GetModel(1)", "GetModel(2)"}));
}

TEST_F(ControlLayerTest, PresenceReachesTheContactsOfItsAddress)
{
    Initialised();
    RecordingContactController& contacts = *components.contacts;
    contacts.contacts = {{{"work", "100"}}, {{"work", "200"}, {"mobile", "100"}}, {{"work", "100"}}};
    control->onPresenceChanged("100", "Busy", "In a meeting");
    QStringList shown;
    for (const MappedRecord& contact : contacts.contacts)
        shown << contact.value("presence").toString() + "/" + contact.value("presenceNote").toString();
    EXPECT_EQ(shown, (QStringList{"Busy/In a meeting", "/", "Busy/In a meeting"}));
}

TEST_F(ControlLayerTest, ContactOperationsWithoutAContactControllerDoNothing)
{
    WEQAControlLayer bare;
    MappedRecord contact{{"work", "100"}};
    bare.addContactListItem(contact, 0);
    bare.callSetContactListModel(0);
    bare.onPresenceChanged("100", "Busy", "");
    bare.clearContactsPresence();
    EXPECT_TRUE(bare.getContactListItem(0, 0).isEmpty());
    EXPECT_TRUE(bare.findContactListByCriteria("work", QString("100"), 0).isEmpty());
    EXPECT_FALSE(bare.searchContact("Ola", 0));
    EXPECT_FALSE(bare.removeRemotes());
    EXPECT_FALSE(bare.updateDirectoryServerSettings());
    EXPECT_EQ(bare.getContactListModel(), nullptr);
    EXPECT_TRUE(ui.tableModels.empty());
}

} // namespace
} // namespace ControlTest
