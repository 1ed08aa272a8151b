// The contacts window's operations: the call menu's states, the transfer
// and conference choices, Observe, adding and editing through the editor,
// delete, copy, the menu's placement, the shortcuts, and directory rows
// that stay untouched.
#include "ContactsWindowTesting.h"

#include "agent/control/AgentFeatureManager.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/UpdateContact.h"
#include "agent/widgets/CustomLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

using ContactsTesting::Person;
using ContactOperations = ContactsTesting::ContactsWindowTest;

// Searches by object name through the whole window and gives null when the name is unknown. It
// takes the window as an argument because one test builds a second window.
QAction* Action(ContactListDlg& window, const QString& name)
{
    return window.findChild<QAction*>(name);
}

// Sets an application setting for the test's scope.
class ScopedSetting {
public:
    // Reads the old value before writing the new one. A result other than 0 from GetSetting means
    // there was nothing to read, and m_hadValue remembers that for the destructor.
    ScopedSetting(int32_t id, int32_t value) : m_id(id)
    {
        m_hadValue = WEQConfigurationModule::GetSetting(id, m_saved) == 0;
        EXPECT_EQ(WEQConfigurationModule::SetSetting(id, value), 0) << id;
    }
    // Writes back only what was really read; otherwise m_saved holds just its initial 0, which was
    // never a setting.
    ~ScopedSetting()
    {
        if (m_hadValue)
            WEQConfigurationModule::SetSetting(m_id, m_saved);
    }

private:
    int32_t m_id;
    int32_t m_saved = 0;
    bool m_hadValue = false;
};

TEST_F(ContactOperations, CallMenuStates)
{
    m_local = {Person("Ann", "Lee", "100", "200")};
    Refresh();
    Select(0, 1);
    // The first four fields go into the window; the last two say whether Call, and whether
    // Transfer and Conference, must be enabled.
    struct Case {
        bool canCall;
        bool dialingDisabled;
        int activeCallId;
        bool consultAllowed;
        bool call;
        bool withActiveCall;
    };
    // Call needs canCall and dialing not disabled. Transfer and Conference need both of these, an
    // allowed consult and an active call. Id 0 is a valid call and only -1 means none, so the last
    // case enables all three.
    const Case cases[] = {
        {true, false, 4, true, true, true},   {true, false, -1, true, true, false},
        {true, false, 4, false, true, false}, {false, false, 4, true, false, false},
        {true, true, 4, true, false, false},  {true, false, 0, true, true, true},
    };
    for (const Case& c : cases) {
        // The press comes first: it fixes the number the menu is for and raises
        // dialNumberMenuShow. prepareCallMenu then sets the actions' states and shows the menu.
        m_window->handlePressOnNumber(Cell(0, 1));
        m_window->disableNewCallDialing(c.dialingDisabled);
        m_window->prepareCallMenu(c.canCall, true, false, c.activeCallId, c.consultAllowed);
        const QString what = QString("canCall %1 disabled %2 call %3 consult %4")
                                 .arg(c.canCall)
                                 .arg(c.dialingDisabled)
                                 .arg(c.activeCallId)
                                 .arg(c.consultAllowed);
        EXPECT_TRUE(m_window->callMenu()->isVisible()) << what.toStdString();
        EXPECT_EQ(Action(*m_window, "ContactListDialog_ActCall")->isEnabled(), c.call) << what.toStdString();
        EXPECT_EQ(Action(*m_window, "ContactListDialog_ActTransfer")->isEnabled(), c.withActiveCall)
            << what.toStdString();
        EXPECT_EQ(Action(*m_window, "ContactListDialog_ActConference")->isEnabled(), c.withActiveCall)
            << what.toStdString();
        // A menu left open would let the next case's visibility check pass without being shown
        // again.
        m_window->callMenu()->hide();
    }
    EXPECT_EQ(SentNamed("dialNumberMenuShow").size(), std::size(cases));
    QAction* observe = Action(*m_window, "ContactListDialog_ActServiceObserving");
    EXPECT_TRUE(observe->isVisible());
    // The cases pass true and then false after canCall, which shows Observe but leaves it
    // disabled.
    EXPECT_FALSE(observe->isEnabled());
    EXPECT_TRUE(Action(*m_window, "m_pActContactEdit")->isEnabled());
    EXPECT_TRUE(Action(*m_window, "m_pActContactDelete")->isEnabled());
    EXPECT_TRUE(Action(*m_window, "m_pActNumberCopy")->isEnabled());
    // The number of the menu goes out with the action.
    Action(*m_window, "ContactListDialog_ActCall")->trigger();
    // Hiding the menu did not drop the number: the action still sends the 100 of the last press.
    // That last case left Call enabled.
    const auto calls = SentNamed("raisePerformTelephonyAction");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, QVariantList({-1, -1, int(TA_MAKE_CALL), "100", true}));
}

TEST_F(ContactOperations, TransferAndConferenceFollowTheSettings)
{
    m_local = {Person("Ann", "Lee", "100", "")};
    Refresh();
    Select(0, 1);
    m_window->handlePressOnNumber(Cell(0, 1));
    m_window->disableNewCallDialing(false);
    // Active call 3 with consult allowed enables Transfer and Conference. The loops below then
    // trigger the actions without opening the menu again.
    m_window->prepareCallMenu(true, false, false, 3, true);
    m_window->callMenu()->hide();
    // The index belongs to a singleton that outlives the test, so the test puts it back to -1 when
    // the conference cases are done.
    std::atomic<int>& noHoldFeature = CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex;
    // An action of -1 marks the case that starts the no-hold conference, whose signal carries no
    // telephony action.
    struct Case {
        int consultConference;
        bool noHoldType;
        int noHoldFeature;
        const char* signal;
        int action;
    };
    // Consult conference comes first and wins even with no-hold fully set up. No-hold needs both
    // its setting and a feature index other than -1; with either missing, the conference is a
    // blind one.
    const Case cases[] = {
        {1, true, 5, "raisePerformTelephonyActionWithActiveCall", TA_CONSULT_CONFERENCE},
        {0, true, 5, "raiseInitiateNoHoldConference", -1},
        {0, true, -1, "raisePerformTelephonyActionWithActiveCall", TA_BLIND_CONFERENCE},
        {0, false, 5, "raisePerformTelephonyActionWithActiveCall", TA_BLIND_CONFERENCE},
    };
    for (const Case& c : cases) {
        // Both settings go back at the end of each turn of the loop, so no case inherits the
        // values of the one before.
        ScopedSetting consult(739, c.consultConference);
        ScopedSetting noHold(713, c.noHoldType ? 1 : 0);
        noHoldFeature = c.noHoldFeature;
        // With the list empty before the trigger, a size of 1 proves that the action sent one
        // signal and not a second of another kind.
        m_sent.clear();
        Action(*m_window, "ContactListDialog_ActConference")->trigger();
        ASSERT_EQ(m_sent.size(), 1u) << c.consultConference << c.noHoldType << c.noHoldFeature;
        EXPECT_EQ(m_sent[0].signal, c.signal) << c.consultConference << c.noHoldType << c.noHoldFeature;
        // The signal for the active call has -1 and the action in front of the number; the no-hold
        // signal has only the number and the flag.
        if (c.action >= 0)
            EXPECT_EQ(m_sent[0].args, QVariantList({-1, c.action, "100", true}));
        else
            EXPECT_EQ(m_sent[0].args, QVariantList({"100", true}));
    }
    noHoldFeature = -1;
    // Transfer has only one choice to make: its setting picks consult or blind, and there is no
    // no-hold form.
    for (int consultTransfer : {0, 1}) {
        ScopedSetting consult(738, consultTransfer);
        m_sent.clear();
        Action(*m_window, "ContactListDialog_ActTransfer")->trigger();
        ASSERT_EQ(m_sent.size(), 1u);
        EXPECT_EQ(m_sent[0].args,
                  QVariantList({-1, int(consultTransfer ? TA_CONSULT_TRANSFER : TA_BLIND_TRANSFER), "100", true}));
    }
}

TEST_F(ContactOperations, ObserveSendsTheUserPartOnly)
{
    // The first number has two @ signs: the cut is at the first one, which leaves "123". A number
    // without @ goes out whole.
    m_local = {Person("Ann", "Lee", "123@host@x", ""), Person("Bob", "", "456", "")};
    Refresh();
    for (int row : {0, 1}) {
        Select(row, 1);
        m_window->handlePressOnNumber(Cell(row, 1));
        // The third argument is true here, unlike in the call menu test, so Observe is enabled.
        // The active call id of -1 does not stand in its way.
        m_window->prepareCallMenu(true, true, true, -1, true);
        m_window->callMenu()->hide();
        Action(*m_window, "ContactListDialog_ActServiceObserving")->trigger();
    }
    const auto observed = SentNamed("raiseCreateSOSession");
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_EQ(observed[0].args.at(0), QVariant("123"));
    EXPECT_EQ(observed[1].args.at(0), QVariant("456"));
}

// Object names in the editor are "UpdateContactDialog" plus the suffix, which has to name an
// existing field because the result is used at once. The line edit inside the custom widget is
// returned, as that is what takes the keys.
QLineEdit* EditorField(UpdateContact* editor, const char* suffix)
{
    return editor->findChild<CCustomLineEdit*>(QString("UpdateContactDialog") + suffix)->lineEdit();
}

TEST_F(ContactOperations, ASavedNewContactIsLocalWithUnknownPresence)
{
    m_window->addContact();
    UpdateContact* editor = m_window->updateContactDialog();
    ASSERT_NE(editor, nullptr);
    // The editor is a child of the window, so its geometry is in the window's coordinates and
    // equals rect(), not the window's place on the screen.
    EXPECT_EQ(editor->geometry(), m_window->rect()) << "the editor covers the window";
    m_window->resize(400, 280);
    EXPECT_EQ(editor->geometry(), QRect(0, 0, 400, 280)) << "and follows its size";
    QTest::keyClicks(EditorField(editor, "_ContactFirstNameLineEdit"), "Ann");
    QTest::keyClicks(EditorField(editor, "_ContactWorkPhoneLineEdit"), "4001");
    // Nothing is waited for after this: the add signal has gone out and the window has let go of
    // the editor when save returns.
    editor->save();
    const auto added = SentNamed("raiseAddContactListItem");
    ASSERT_EQ(added.size(), 1u);
    const MappedRecord record = added[0].args.at(0).toHash();
    EXPECT_EQ(record.value("isLDAP"), QVariant(false));
    EXPECT_EQ(record.value("presence"), QVariant(":/Icons/Resources/skins/default/icons/presence/unknown.svg"));
    EXPECT_EQ(record.value("presenceNote"), QVariant("Unknown"));
    EXPECT_EQ(record.value("work"), QVariant("4001"));
    // A pointer kept here would make the next addContact raise a closed editor instead of opening
    // a new one.
    EXPECT_EQ(m_window->updateContactDialog(), nullptr);
    EXPECT_TRUE(SentNamed("raiseUpdateContactListItem").empty());
}

TEST_F(ContactOperations, AnEditorReopenedDuringAnEditDoesNotDuplicateTheContact)
{
    m_local = {Person("Ann", "Lee", "100", ""), Person("Bob", "Ray", "200", "")};
    Refresh();
    Select(1);
    // editContact only asks for the editor by signal and gives the contact's row. The test plays
    // the receiver and answers with showUpdateContactDialog and the record.
    m_window->editContact();
    const auto asked = SentNamed("raiseDisplayUpdateContactDialog");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].args.at(0), QVariant(1));
    m_window->showUpdateContactDialog(m_local.at(1));
    UpdateContact* editor = m_window->updateContactDialog();
    ASSERT_NE(editor, nullptr);
    // The add shortcut and another edit only raise the open editor.
    m_window->addContact();
    Select(0);
    m_window->editContact();
    m_window->showUpdateContactDialog(m_local.at(0));
    EXPECT_EQ(m_window->updateContactDialog(), editor);
    EXPECT_EQ(SentNamed("raiseDisplayUpdateContactDialog").size(), 1u);
    // The open editor keeps Bob although Ann's record was handed in, so what the user has typed
    // for Bob cannot end up in another contact.
    EXPECT_EQ(EditorField(editor, "_ContactFirstNameLineEdit")->text(), "Bob");
    // A contact arrives ahead of the edited one while the editor is open.
    m_local.prepend(Person("Al", "Ames", "300", ""));
    // Al moves Ann to row 1 and Bob to row 2. The row 1 that was current when the editor opened
    // now belongs to Ann, and saving by it would overwrite her.
    Refresh();
    EditorField(editor, "_ContactWorkPhoneLineEdit")->setText("201");
    // Saves with a real click on the button, so the way from the button to the window's handling
    // of the finished editor is covered too.
    QTest::mouseClick(editor->findChild<QPushButton*>("UpdateContactDialog_SaveBtn"), Qt::LeftButton);
    EXPECT_TRUE(SentNamed("raiseAddContactListItem").empty());
    const auto updated = SentNamed("raiseUpdateContactListItem");
    ASSERT_EQ(updated.size(), 1u) << "finished is handled once";
    EXPECT_EQ(updated[0].args.at(1), QVariant(2)) << "the row that holds the edited contact now";
    EXPECT_EQ(updated[0].args.at(0).toHash().value("work"), QVariant("201"));

    // An edited contact that is gone meanwhile is added, not written over another.
    Select(0);
    // Row 0 is Al, who is then removed from the list while his editor is open.
    m_window->editContact();
    m_window->showUpdateContactDialog(m_local.at(0));
    m_local.removeFirst();
    Refresh();
    m_window->updateContactDialog()->save();
    // Still the one update from Bob: no row matches Al any more, so his record goes out as an add.
    EXPECT_EQ(SentNamed("raiseUpdateContactListItem").size(), 1u);
    EXPECT_EQ(SentNamed("raiseAddContactListItem").size(), 1u);
}

TEST_F(ContactOperations, DeleteNeedsASelectionAndAConfirmation)
{
    // The list is still empty, which gives a message of its own. With contacts but no selection
    // the text asks the user to select one.
    m_window->deleteContact();
    ASSERT_EQ(SentNamed("raiseShowErrorMessage").size(), 1u);
    EXPECT_EQ(SentNamed("raiseShowErrorMessage")[0].args, QVariantList({"No contact(s) to delete", 5}));
    m_local = {Person("Ann", "", "1", ""), Person("Bob", "", "2", ""), Person("Cy", "", "3", "")};
    Refresh();
    m_window->deleteContact();
    ASSERT_EQ(SentNamed("raiseShowErrorMessage").size(), 2u);
    EXPECT_EQ(SentNamed("raiseShowErrorMessage")[1].args, QVariantList({"Please select a contact(s) to delete", 5}));
    m_window->editContact();
    EXPECT_EQ(SentNamed("raiseShowErrorMessage")[2].args.at(0), QVariant("Please select a contact to edit"));

    Select(2);
    // Adds row 0 to the selection after row 2, so two separate rows are chosen in this order.
    Table()->selectionModel()->select(Cell(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_window->deleteContact();
    ASSERT_EQ(SentNamed("raiseShowQuestonMessage").size(), 1u);
    EXPECT_EQ(SentNamed("raiseShowQuestonMessage")[0].args.at(0),
              QVariant("Are you sure you want to delete this contact(s)?"));
    // 0 declines and 1 confirms. Declining must keep the selection, because the next call still
    // removes both rows.
    m_window->onDeleteConfirmClosed(0);
    EXPECT_TRUE(SentNamed("raiseRemoveContactListItem").empty());
    m_window->onDeleteConfirmClosed(1);
    ASSERT_EQ(SentNamed("raiseRemoveContactListItem").size(), 1u);
    // Row 2 stands before row 0. Removed in this order, the first removal does not shift the row
    // that is still to go.
    EXPECT_EQ(SentNamed("raiseRemoveContactListItem")[0].args, QVariantList({2, 0}));
    EXPECT_FALSE(Table()->selectionModel()->hasSelection());
}

TEST_F(ContactOperations, CopyTakesTheMenuColumnOnceThenWholeContacts)
{
    m_local = {Person("Ann", "Lee", "100", "200"), Person("Bob", "Ray", "300", "400")};
    Refresh();
    Select(0, 2);
    Table()->selectionModel()->select(Cell(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The press makes the mobile column the menu's column, and the next copy takes only that one.
    m_window->handlePressOnNumber(Cell(0, 2));
    m_window->copyContact();
    // One number to a line for both selected rows, not just for the row that was pressed.
    EXPECT_EQ(QApplication::clipboard()->text(), "200\n400\n");
    m_window->copyContact();
    // The first copy used up the menu's column, so this one takes whole contacts with tabs between
    // the columns.
    EXPECT_EQ(QApplication::clipboard()->text(), "Ann Lee\t100\t200\nBob Ray\t300\t400\n");
    // Hides the work column; the copy below then leaves its numbers out, as only visible columns
    // are copied.
    Action(*m_window, "m_pActWorkPhoneColumn")->trigger();
    // Ctrl+C in the table copies and goes no further.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    // QObject declares eventFilter public, so the cast reaches the override whatever access the
    // window gives it.
    EXPECT_TRUE(static_cast<QObject*>(m_window.get())->eventFilter(Table(), &copy));
    EXPECT_EQ(QApplication::clipboard()->text(), "Ann Lee\t200\nBob Ray\t400\n");
    QKeyEvent conference(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // With Shift added it is another shortcut. The filter must return false, or the key would
    // never get past the table.
    EXPECT_FALSE(static_cast<QObject*>(m_window.get())->eventFilter(Table(), &conference));
}

TEST_F(ContactOperations, MenusOpenLeftAndUpNearTheScreensEdge)
{
    m_local = {Person("Ann", "Lee", "100", "200")};
    Refresh();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize menu = m_window->callMenu()->sizeHint();
    QCursor::setPos(screen.center());
    // Some platforms do not let a program move the cursor; without that the positions below would
    // mean nothing.
    ASSERT_EQ(QCursor::pos(), screen.center());
    EXPECT_EQ(m_window->menuPosition(), screen.center());
    const QPoint corner(screen.right() - 5, screen.bottom() - 5);
    QCursor::setPos(corner);
    // Five pixels from the corner the menu fits neither to the right nor below, so it moves by its
    // full size and its lower right corner meets the cursor.
    EXPECT_EQ(m_window->menuPosition(), corner - QPoint(menu.width(), menu.height()));
    const QPoint rightEdge(screen.right() - 5, screen.top() + 5);
    QCursor::setPos(rightEdge);
    // Near the top there is room below, so only the width is taken off.
    EXPECT_EQ(m_window->menuPosition(), rightEdge - QPoint(menu.width(), 0));
}

TEST_F(ContactOperations, ShortcutsActOnTheCurrentContactsWorkNumber)
{
    m_local = {Person("Ann", "Lee", "100", "200")};
    Refresh();
    QKeyEvent makeCall(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    // The event goes straight to the shared KeyStrokes object, so the test does not depend on
    // which widget has the focus.
    KeyStrokes::instance()->keyEvent(&makeCall);
    EXPECT_TRUE(SentNamed("raisePerformTelephonyAction").empty()) << "nothing without a selection";
    // The mobile cell is current, yet the shortcut dials 100, the work number: it goes by the row
    // and not by the column.
    Select(0, 2);
    KeyStrokes::instance()->keyEvent(&makeCall);
    ASSERT_EQ(SentNamed("raisePerformTelephonyAction").size(), 1u);
    EXPECT_EQ(SentNamed("raisePerformTelephonyAction")[0].args.at(3), QVariant("100"));
    QKeyEvent observe(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    KeyStrokes::instance()->keyEvent(&observe);
    EXPECT_EQ(SentNamed("raiseCreateSOSession").size(), 1u);
    QKeyEvent add(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    KeyStrokes::instance()->keyEvent(&add);
    EXPECT_NE(m_window->updateContactDialog(), nullptr);
}

// Directory rows are never edited; they are deleted and have their marks
// flipped only while remote contacts are editable (the start state).
TEST_F(ContactOperations, DirectoryRowsChangeOnlyWhileRemoteContactsAreEditable)
{
    // Both turns use the same window and list, so the signals are cleared and the switch is set
    // again at the start of each.
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable" : "not editable");
        m_sent.clear();
        m_window->setRemoteContactsEditable(editable);
        m_local = {Person("Ann", "Lee", "100", "")};
        // The last argument makes this a directory contact. It sorts after Ann, so row 0 is the
        // local contact and row 1 the directory one.
        m_remote = {Person("Dir", "Ectory", "900", "901", true)};
        Refresh();
        ASSERT_EQ(Table()->model()->rowCount(), 2);
        EXPECT_EQ(Cell(1, 0).data(ContactField::kRemoteRole), QVariant(1));
        EXPECT_EQ(Cell(0, 0).data(ContactField::kRemoteRole), QVariant(0));
        Select(1, 1);
        m_window->handlePressOnIcon(Cell(1, 1), FavoriteButton);
        m_window->handlePressOnIcon(Cell(1, 2), SpeedDialButton);
        // Neither the double click nor editContact may ask for the editor on a directory row, in
        // either turn; the check for raiseDisplayUpdateContactDialog below covers both.
        m_window->handleDoubleClick(Cell(1, 0));
        m_window->editContact();
        m_window->handlePressOnNumber(Cell(1, 1));
        m_window->prepareCallMenu(true, false, false, -1, true);
        EXPECT_EQ(Action(*m_window, "m_pActContactDelete")->isEnabled(), editable);
        EXPECT_EQ(Action(*m_window, "m_pActContactFavorite")->isEnabled(), editable);
        EXPECT_FALSE(Action(*m_window, "m_pActContactEdit")->isEnabled());
        // toggle() changes an action even when it is disabled, so in the second turn the handler
        // itself has to refuse the flip.
        Action(*m_window, "m_pActContactFavorite")->toggle();
        m_window->callMenu()->hide();
        m_window->showEditMenu();
        EXPECT_EQ(Action(*m_window, "ContactListDialog_ActDelete")->isEnabled(), editable);
        EXPECT_FALSE(Action(*m_window, "ContactListDialog_ActEdit")->isEnabled());
        m_window->editMenu()->hide();
        m_window->deleteContact();
        // Confirms even when the delete was refused and no question was asked; in the second turn
        // that must still remove nothing.
        m_window->onDeleteConfirmClosed(1);
        // While editable, one flip comes from the press on the icon and one from the menu's
        // action. Speed dial was pressed only once, on its icon.
        const size_t flips = editable ? 2u : 0u;
        EXPECT_EQ(SentNamed("raiseUpdateContactFavoritism").size(), flips) << "the icon and the menu's action";
        EXPECT_EQ(SentNamed("raiseUpdateContactSpeedDial").size(), editable ? 1u : 0u);
        EXPECT_TRUE(SentNamed("raiseDisplayUpdateContactDialog").empty());
        if (editable) {
            ASSERT_EQ(SentNamed("raiseRemoveContactListItem").size(), 1u);
            EXPECT_EQ(SentNamed("raiseRemoveContactListItem")[0].args, QVariantList({1}));
        } else {
            EXPECT_TRUE(SentNamed("raiseRemoveContactListItem").empty());
        }
        // A local row flips either way.
        m_window->handlePressOnIcon(Cell(0, 1), FavoriteButton);
        // One more than before: Ann's flip is sent in both turns, with her row 0.
        ASSERT_EQ(SentNamed("raiseUpdateContactFavoritism").size(), flips + 1);
        EXPECT_EQ(SentNamed("raiseUpdateContactFavoritism").back().args, QVariantList({0, 2}));
    }
}

} // namespace

namespace {

TEST_F(ContactOperations, LockedNamesRefuseTheEditorTheDeleteAndTheEditMenu)
{
    m_local = {ContactsTesting::Person("Ann", "Lee", "100", ""), ContactsTesting::Person("Bob", "Ray", "200", "")};
    Refresh();
    CLockManager locks;
    // A window of its own, built with a lock manager, on the fixture's model. locks is declared
    // first, so it is still there when the window is destroyed.
    ContactListDlg window(&locks);
    window.setListModel(&m_model);
    window.show();
    QTableView* table = window.tableView();
    table->selectionModel()->setCurrentIndex(table->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window.showEditMenu();
    ASSERT_TRUE(window.editMenu()->isVisible());
    EXPECT_TRUE(Action(window, "ContactListDialog_ActEdit")->isVisible()) << "one row selected";
    EXPECT_TRUE(Action(window, "ContactListDialog_ActDelete")->isEnabled());
    window.editMenu()->hide();
    // Adds the second row to the selection. Edit works on a single contact, so the menu hides it
    // for two.
    table->selectionModel()->select(table->model()->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.showEditMenu();
    EXPECT_FALSE(Action(window, "ContactListDialog_ActEdit")->isVisible()) << "two rows selected";
    window.editMenu()->hide();

    // The names are locked while the window is open, and the next showEditMenu has to take them
    // into account.
    locks.onPRVDisabledContolAdded({"ContactListDialog_BtnDeleteContact", "ContactListDialog_EditContactDialog"});
    window.showEditMenu();
    EXPECT_FALSE(Action(window, "ContactListDialog_ActDelete")->isEnabled());
    EXPECT_FALSE(Action(window, "ContactListDialog_ActEdit")->isEnabled());
    window.editMenu()->hide();
    window.addContact();
    // addContact opens the same editor as editing does, so a locked EditContactDialog blocks it as
    // well.
    EXPECT_EQ(window.updateContactDialog(), nullptr);
    // This name locks the menu as a whole, so showEditMenu must not open it.
    locks.onPRVDisabledContolAdded({"ContactListDialog_ContextMenu"});
    window.showEditMenu();
    EXPECT_FALSE(window.editMenu()->isVisible());
}

// The window's signals and slots keep their order: the UI manager and the
// accessibility tools know them by it.
TEST(ContactListDlgInterface, SignalsAndSlotsInTheirOrder)
{
    const QMetaObject& meta = ContactListDlg::staticMetaObject;
    // Skips the methods inherited from the base classes, so index 0 below is the first one
    // ContactListDlg declares.
    const int first = meta.methodOffset();
    // Qt lists signals before slots, with normalised types: const references lose both const and
    // &. A method with default arguments has one more entry for each argument that can be left
    // out. raiseShowQuestonMessage has four of these and so five entries, and lookLDAP has two.
    const char* const expected[] = {
        "contacts(bool)",
        "finished()",
        "dialNumberMenuShow()",
        "raiseSetContactsHeaderData(QStringList,ContactListMode)",
        "raiseSetContactsModelMapping(IndexTypeMap,ContactListMode)",
        "raiseDisplayUpdateContactDialog(int)",
        "raiseAddContactListItem(HashMapData&,ContactListMode)",
        "raiseUpdateContactListItem(HashMapData&,int,ContactListMode)",
        "raiseUpdateContactFavoritism(int,int)",
        "raiseUpdateContactSpeedDial(int,int)",
        "raiseRemoveContactListItem(QList<int>&,ContactListMode)",
        "raiseRemoveRemoteContacts()",
        "raiseSearchLDAPContact(QString,bool)",
        "raiseStopContactsFetch()",
        "raiseShowQuestonMessage(QString,MessageType,const QObject*,const char*,bool,QWidget*,bool,bool)",
        "raiseShowQuestonMessage(QString,MessageType,const QObject*,const char*,bool,QWidget*,bool)",
        "raiseShowQuestonMessage(QString,MessageType,const QObject*,const char*,bool,QWidget*)",
        "raiseShowQuestonMessage(QString,MessageType,const QObject*,const char*,bool)",
        "raiseShowQuestonMessage(QString,MessageType,const QObject*,const char*)",
        "raiseShowErrorMessage(QString,MessageType,const QObject*,const char*,QWidget*,bool,bool)",
        "raiseShowErrorMessage(QString,MessageType,const QObject*,const char*,QWidget*,bool)",
        "raiseShowErrorMessage(QString,MessageType,const QObject*,const char*,QWidget*)",
        "raiseShowErrorMessage(QString,MessageType,const QObject*,const char*)",
        "raiseShowErrorMessage(QString,MessageType,const QObject*)",
        "raiseShowErrorMessage(QString,MessageType)",
        "raisePerformTelephonyAction(int,int,TelephonyAction,QString,bool)",
        "raisePerformTelephonyActionWithActiveCall(int,TelephonyAction,QString,bool)",
        "raiseCreateSOSession(QString)",
        "raiseInitiateNoHoldConference(QString,bool)",
        "handlePhoneHover(QModelIndex)",
        "handleDoubleClick(QModelIndex)",
        "handleSectionSingleClick(int)",
        "handlePressOnIcon(QModelIndex,ContactListButtons)",
        "handlePressOnNumber(QModelIndex)",
        "showEditMenu()",
        "handlePhoneLeave()",
        "headerContextPopup(QPoint)",
        "addContact()",
        "deleteContact()",
        "editContact()",
        "copyContact()",
        "onUpdateContactClosed(int)",
        "onDeleteConfirmClosed(int)",
        "setFilterString(QString)",
        "lookLDAP(bool)",
        "lookLDAP()",
        "makeCall()",
        "onMakeCall(QModelIndex)",
        "onCallActionTriggered()",
        "onSOActionTriggered()",
        "onConferenceActionTriggered()",
        "onTransferActionTriggered()",
        "updateSearchResultLabel()",
        "sortTriggered(QAction*)",
        "filterTriggered(QAction*)",
        "columnTriggered(QAction*)",
        "ldapSearchStarted()",
        "startFetchAllContacts()",
        "stopFetchContacts()",
        "fetchEnded()",
        "searchCanceled()",
        "onSearchClicked()",
        "onSpeedDialActionToogled(bool)",
        "onFavoriteActionToogled(bool)"};
    // Compared first and fatal, so the loop cannot run past the class's methods, and a method
    // added at the end is noticed too.
    ASSERT_EQ(meta.methodCount() - first, int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i)
        EXPECT_EQ(meta.method(first + i).methodSignature().toStdString(), expected[i]) << i;
    // Index 61 is onSearchClicked, the last public slot; 62 is onSpeedDialActionToogled, the first
    // private one.
    EXPECT_EQ(meta.method(first + 61).access(), QMetaMethod::Public);
    EXPECT_EQ(meta.method(first + 62).access(), QMetaMethod::Private);
}

} // namespace

namespace {

TEST_F(ContactOperations, TableKeysDialOpenTheMenusAndRespectDisabledDialing)
{
    m_local = {ContactsTesting::Person("Ann", "Lee", "100", "")};
    Refresh();
    QObject* filter = m_window.get();
    Select(0, 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    filter->eventFilter(Table(), &enter);
    EXPECT_TRUE(SentNamed("raisePerformTelephonyAction").empty()) << "dialing starts disabled";
    // Disabled dialing has to stop both ways in: Return through the event filter and the slot
    // called directly.
    m_window->onMakeCall(Cell(0, 1));
    EXPECT_TRUE(SentNamed("raisePerformTelephonyAction").empty());
    m_window->disableNewCallDialing(false);
    filter->eventFilter(Table(), &enter);
    // Ann has no mobile number, so the one signal counted below is the one from Return.
    m_window->onMakeCall(Cell(0, 2));
    ASSERT_EQ(SentNamed("raisePerformTelephonyAction").size(), 1u) << "an empty number is not dialled";
    EXPECT_EQ(SentNamed("raisePerformTelephonyAction")[0].args, QVariantList({-1, -1, int(TA_MAKE_CALL), "100", true}));

    // Space opens the call menu at the cell, the menu cell the edit menu.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // On a number cell Space only raises dialNumberMenuShow; the menu appears once prepareCallMenu
    // answers.
    filter->eventFilter(Table(), &space);
    ASSERT_EQ(SentNamed("dialNumberMenuShow").size(), 1u);
    // The cell's lower left corner. The table's row positions start below its header, so the
    // header's height is added before the point is turned into screen coordinates.
    const QPoint cell = m_window->mapToGlobal(
        QPoint(Table()->columnViewportPosition(1),
               Table()->rowViewportPosition(0) + Table()->rowHeight(0) + Table()->horizontalHeader()->height()));
    m_window->prepareCallMenu(true, false, false, -1, true);
    EXPECT_LE((m_window->callMenu()->pos() - cell).manhattanLength(), 4) << "the menu's frame may sit a few pixels off";
    m_window->callMenu()->hide();
    // Column 3 is the menu cell, where Space opens the edit menu at once, with no signal to answer
    // first.
    Select(0, 3);
    filter->eventFilter(Table(), &space);
    EXPECT_TRUE(m_window->editMenu()->isVisible());
}

} // namespace
