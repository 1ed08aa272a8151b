#pragma once
// ContactController: the agent's local contacts and call history, kept in
// memory and in the settings database (connection
// "ContactControllerConnection", tables CONTACTLIST, CALLHISTORYLIST and
// REMOTEUSERLIST), the directory (LDAP) search through the core, and the
// two table models the contact and history views show.
//
// A list mode of 1 selects the history list and model, any other the
// contacts; GetModel also knows 0 (contacts without the directory's
// results) and 2 (with them).
//
// Threads: everything runs on the GUI thread, the database included,
// except two entries of the core's listener "tCWEQAgent":
// OnSearchContacts copies the response and hands it to the GUI thread, and
// FindContactListItemByPhone on that thread reads a copy of the contacts
// taken under a mutex whenever the GUI thread changes them.
#include "agent/control/ControlComponents.h"
#include "agent/ui/callviews/models/ContactTableModel.h"
#include "agent/ui/callviews/models/HistoryTableModel.h"

#include <QMap>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

class QSqlDatabase;
class CContact;

class ContactController : public IContactController {
public:
    using HashMapData = MappedRecord;
    using ItemList = QList<HashMapData>;

    static constexpr const char* kConnectionName = "ContactControllerConnection";

    // The directory bind's password; by default the password of the
    // directory type in the control layer's credential store.
    using PasswordSource = std::function<QString()>;

    explicit ContactController(PasswordSource directoryPassword = DirectoryCredential);
    static QString DirectoryCredential();
    ~ContactController() override;

    void Init() override;

    // The contact list (CONTACTLIST).
    void LoadContactList() override;
    void SaveContactListItemDB(HashMapData& item);
    void AddContactListItem(HashMapData& item, int mode) override;
    void UpdateContactListItem(HashMapData& item, int row, int mode) override;
    void UpdateContactListItemDB(const HashMapData& oldItem, HashMapData& newItem);
    void RemoveContactListItem(const QList<int>& rows, int mode) override;
    void RemoveContactListItemDB(const HashMapData& item);
    HashMapData GetContactListItem(int row, int mode) override;
    ItemList FindContactListByCriteria(const QString& key, const QVariant& value, int mode) override;
    // The first item whose work, then mobile number equals the phone as
    // stored or after the dialing rules; then the same for the user part
    // of an address. Any thread for the contacts (mode other than 1).
    HashMapData FindContactListItemByPhone(const QString& phone, int mode) override;
    QAbstractItemModel* GetModel(int mode) override;
    ItemList& GetContactList() override { return m_contactList; }
    void ClearContactsPresence(const QString& status, const QString& note) override;
    void UpdateContactPresence(HashMapData& item, const QString& status, const QString& note) override;

    // The views' headers and column types.
    void SetHeaderData(const QStringList& headers, int mode) override;
    void SetModelDataMapping(const QMap<int, int>& mapping, int mode) override;

    // The call history (CALLHISTORYLIST with REMOTEUSERLIST).
    void LoadContactHistory() override;
    bool IsLockedDownUI() const override { return m_lockedDownUI; }
    void SaveCallHistoryItemDB(HashMapData& item);
    void SaveRemoteUserListDB(const HashMapData& item, QSqlDatabase& db);
    void RemoveContactHistoryItemDB(const HashMapData& item);
    // Keeps the stored entries with the newest start times, as many as
    // setting 838 says; nothing is deleted when it is unreadable or not
    // positive.
    void CleanOldHistoryItemDB() override;
    static bool NeedsRemoteUserLookup(const HashMapData& item);

    // The directory search.
    void InitLDAP() override;
    bool UpdateDirectoryServerSettings() override;
    // False when nothing was sent (a text shorter than 2 characters); a
    // non-zero isPageSearch asks for every page.
    bool SearchRemoteContactsByName(const QString& text, int isPageSearch) override;
    void SearchRemoteContactsByPhone(const QString& number, int row);
    void StopContactsFetch() override;
    bool ClearRemoteContacts() override;
    static void ContactToItem(const CContact& contact, HashMapData& item);
    void OnSearchContacts(Msg::CSearchContactsResponse* message) override;

    ContactController(const ContactController&) = delete;
    ContactController& operator=(const ContactController&) = delete;

private:
    ItemList& list(int mode) { return mode == 1 ? m_historyList : m_contactList; }
    BaseTableModel& model(int mode);
    static void announce(BaseTableModel& model) { model.refresh(); }
    // After every change of m_contactList on the GUI thread.
    void contactsChanged();
    static HashMapData FindByPhone(const ItemList& items, const QString& phone);
    void setRemoteContactsShown(bool shown);
    // Drops the oldest entries beyond the history's count (setting 838),
    // from the list and the store, so that a long run keeps no more
    // entries than that.
    void KeepHistoryWithinLimit();
    void processSearchResponse(const Msg::CSearchContactsResponse& response);

    std::unique_ptr<ContactTableModel> m_contactModel;
    std::unique_ptr<HistoryTableModel> m_historyModel;
    ItemList m_contactList;
    ItemList m_historyList;
    ItemList m_remoteContacts;
    int32_t m_searchRequestId = -1;
    // A page of the current search arrived: the core's first answer to a
    // paged search (no page, no contacts) may come after it.
    bool m_searchPageArrived = false;
    QMap<int32_t, int32_t> m_pendingPhoneLookups;
    bool m_lockedDownUI = false;
    const PasswordSource m_directoryPassword;
    // The contacts as the listener thread's look-ups see them.
    std::mutex m_snapshotMutex;
    ItemList m_contactSnapshot;
    // Lives on the GUI thread; the search responses are handed to it.
    QObject m_guiContext;
};
