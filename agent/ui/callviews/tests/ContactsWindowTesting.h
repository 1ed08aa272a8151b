/*
 * Gives each test a shown ContactListDlg wired to a live ContactTableModel, so the test can drive
 * the window and read back what it asked for. SetUp binds the model to two fixture lists, creates
 * the window, and attaches the recorder before the model is handed over and the window shown. From
 * there a test puts records made with Person into the lists, calls Refresh, picks a row through
 * Select, acts on the window and looks up the outcome with SentNamed. The recorder stores signals
 * and acts on none of them.
 */
#pragma once
// The contacts window over the real contact table model: local contacts
// and directory rows in lists the fixture owns, the model bound to the
// contact controller's keys, and every signal the window sends to the UI
// manager recorded in order.
#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/ui/callviews/models/ContactTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

namespace ContactsTesting {

// The keys match those the fixture maps, with the favorite and speed dial flags off. presence and
// presenceNote get no entry, so a test that needs them adds them to the returned record.
inline MappedRecord Person(const QString& first, const QString& last, const QString& work, const QString& mobile,
                           bool ldap = false)
{
    return {{"firstName", first},   {"lastName", last},     {"work", work},
            {"mobile", mobile},     {"favorite_w", false},  {"favorite_m", false},
            {"speedDial_w", false}, {"speedDial_m", false}, {"isLDAP", ldap}};
}

// What the window sent, one entry per signal: its name and its arguments.
struct Sent {
    QString signal;
    // Holds what the recorder chose to keep, not the full signature: ContactListMode is dropped,
    // and enums that are kept are stored as int.
    QVariantList args;
};

class ContactsWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_model.setDataMapping({{0, "firstName"},
                                {1, "lastName"},
                                {2, "work"},
                                {3, "favorite_w"},
                                {4, "speedDial_w"},
                                {5, "mobile"},
                                {6, "favorite_m"},
                                {7, "speedDial_m"},
                                {8, "isLDAP"},
                                {9, "presence"},
                                {10, "presenceNote"}});
        // The second number of a pair is a field number from the mapping above: {1, 2} leads to
        // "work" and {2, 5} to "mobile".
        m_model.setModelDataMapping({{0, 0}, {1, 2}, {2, 5}, {3, 11}});
        // The model is given the addresses of the lists, so they must outlive it. They are
        // declared before it and are therefore destroyed after it.
        m_model.setPrimaryList(&m_local);
        m_model.setSecondaryList(&m_remote);
        m_window = std::make_unique<ContactListDlg>(nullptr);
        // The header texts reach the model as the UI manager hands them on.
        QObject::connect(m_window.get(), &ContactListDlg::raiseSetContactsHeaderData,
                         [this](const QStringList& labels, ContactListMode) {
                             for (int section = 0; section < labels.size(); ++section)
                                 m_model.setHeaderData(section, Qt::Horizontal, labels.at(section), Qt::DisplayRole);
                         });
        // The header connection must exist by now, or labels raised during this call would be
        // lost. Record follows, so whatever this call raises stays out of m_sent, while signals
        // raised by setListModel or show are recorded.
        m_window->setupModelMapping();
        Record();
        m_window->resize(462, 300);
        m_window->setListModel(&m_model);
        m_window->show();
    }

    // Destroys the window while the model, the lists and m_sent are all alive. Left to member
    // destruction, m_sent would go first, and a signal raised while the window closes down would
    // be written to a dead vector.
    void TearDown() override { m_window.reset(); }

    void Refresh() { m_model.refresh(); }

    // Call it once per window: a second call would connect everything again and double each entry.
    void Record()
    {
        ContactListDlg* w = m_window.get();
        // The lambdas below copy add, which holds the fixture pointer, so they stay valid after
        // Record returns. The connections end with the window.
        auto add = [this](const QString& name, QVariantList args) { m_sent.push_back({name, args}); };
        QObject::connect(w, &ContactListDlg::dialNumberMenuShow, [=] { add("dialNumberMenuShow", {}); });
        QObject::connect(w, &ContactListDlg::raiseDisplayUpdateContactDialog,
                         [=](int row) { add("raiseDisplayUpdateContactDialog", {row}); });
        // The record arrives by reference; QVariant takes a copy, so the entry keeps the values as
        // they were when the signal was sent.
        QObject::connect(w, &ContactListDlg::raiseAddContactListItem, [=](MappedRecord& record, ContactListMode) {
            add("raiseAddContactListItem", {QVariant(record)});
        });
        QObject::connect(w, &ContactListDlg::raiseUpdateContactListItem,
                         [=](MappedRecord& record, int row, ContactListMode) {
                             add("raiseUpdateContactListItem", {QVariant(record), row});
                         });
        QObject::connect(w, &ContactListDlg::raiseUpdateContactFavoritism, [=](int row, int type) {
            add("raiseUpdateContactFavoritism", {row, type});
        });
        QObject::connect(w, &ContactListDlg::raiseUpdateContactSpeedDial, [=](int row, int type) {
            add("raiseUpdateContactSpeedDial", {row, type});
        });
        // The rows become the argument list itself, not one argument holding a list: removing rows
        // 2 and 5 gives args {2, 5}, and an empty selection gives empty args.
        QObject::connect(w, &ContactListDlg::raiseRemoveContactListItem, [=](QList<int>& rows, ContactListMode) {
            QVariantList list;
            for (int row : rows)
                list << row;
            add("raiseRemoveContactListItem", list);
        });
        QObject::connect(w, &ContactListDlg::raiseRemoveRemoteContacts, [=] { add("raiseRemoveRemoteContacts", {}); });
        QObject::connect(w, &ContactListDlg::raiseSearchLDAPContact, [=](const QString& text, bool all) {
            add("raiseSearchLDAPContact", {text, all});
        });
        QObject::connect(w, &ContactListDlg::raiseShowQuestonMessage,
                         [=](const QString& caption, MessageType, const QObject*, const char*, bool, QWidget*, bool,
                             bool) { add("raiseShowQuestonMessage", {caption}); });
        QObject::connect(
            w, &ContactListDlg::raiseShowErrorMessage,
            [=](const QString& caption, MessageType type, const QObject*, const char*, QWidget*, bool, bool) {
                add("raiseShowErrorMessage", {caption, int(type)});
            });
        QObject::connect(w, &ContactListDlg::raisePerformTelephonyAction,
                         [=](int session, int other, TelephonyAction action, const QString& number, bool rules) {
                             add("raisePerformTelephonyAction", {session, other, int(action), number, rules});
                         });
        // There is no session argument here, so the action sits at args index 1, not at 2 as in
        // raisePerformTelephonyAction.
        QObject::connect(w, &ContactListDlg::raisePerformTelephonyActionWithActiveCall,
                         [=](int other, TelephonyAction action, const QString& number, bool rules) {
                             add("raisePerformTelephonyActionWithActiveCall", {other, int(action), number, rules});
                         });
        QObject::connect(w, &ContactListDlg::raiseCreateSOSession,
                         [=](const QString& number) { add("raiseCreateSOSession", {number}); });
        QObject::connect(w, &ContactListDlg::raiseInitiateNoHoldConference, [=](const QString& number, bool flag) {
            add("raiseInitiateNoHoldConference", {number, flag});
        });
    }

    // The signals sent so far with that name.
    std::vector<Sent> SentNamed(const QString& name) const
    {
        // Returns copies in the order sent, empty if there were none. Signals sent later do not
        // show up in a result already taken.
        std::vector<Sent> found;
        for (const Sent& sent : m_sent)
            if (sent.signal == name)
                found.push_back(sent);
        return found;
    }

    QTableView* Table() const { return m_window->tableView(); }
    // Goes through the model the view has, so row and column are those of the view. A position
    // outside it gives an invalid index.
    QModelIndex Cell(int row, int column) const { return Table()->model()->index(row, column); }
    // Makes the view row current and selected.
    void Select(int row, int column = 0)
    {
        // Drops the former selection and selects the whole row; column merely decides which cell
        // becomes current.
        Table()->selectionModel()->setCurrentIndex(Cell(row, column),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    BaseTableModel::RecordList m_local;
    BaseTableModel::RecordList m_remote;
    ContactTableModel m_model;
    std::unique_ptr<ContactListDlg> m_window;
    std::vector<Sent> m_sent;
};

} // namespace ContactsTesting
