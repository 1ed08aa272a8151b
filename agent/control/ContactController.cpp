// The contact controller's object, its start-up, the contact list in
// CONTACTLIST, the look-ups, the presence and the models' set-up.
#include "agent/control/ContactController.h"

#include "agent/control/ContactControllerSql.h"
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "manager/dialingrules/DialingRulesMgr.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace {

namespace Sql = ContactControllerSql;

// Selects the history list and model; list() in the class compares with the same number 1, so the
// two must change together.
constexpr int kHistoryMode = 1;
constexpr int kLockedDownUISetting = 696;

const QString kIconPath = ":/Icons/Resources/skins/default/icons/contacts/";
// The order matters: ContactTableStatement gives each position its SQL type, and LoadContactList
// reads the values back by position, one further on because oid comes first. Moving a name here
// means changing both.
const QStringList kContactColumns{"lastName",   "firstName",  "PRVId", "speedDial_w", "speedDial_m",
                                  "favorite_w", "favorite_m", "work",  "mobile"};
// The same nine names as kContactColumns in another order. This is harmless to the UPDATE, which
// assigns and binds each column by name.
const QStringList kUpdateColumns{"lastName",   "firstName",  "PRVId",       "mobile",     "work",
                                 "favorite_w", "favorite_m", "speedDial_w", "speedDial_m"};

// The statement can run before each insert because of IF NOT EXISTS. In SQLite an INTEGER PRIMARY
// KEY column is the row id itself, which is why lastInsertId yields the oid after an insert.
QString ContactTableStatement()
{
    return QString("CREATE TABLE IF NOT EXISTS CONTACTLIST (oid INTEGER PRIMARY KEY, %1 TEXT, %2 TEXT, "
                   "%3 INTEGER, %4 BOOLEAN, %5 BOOLEAN, %6 BOOLEAN, %7 BOOLEAN, %8 TEXT, %9 TEXT);")
        .arg(kContactColumns.at(0), kContactColumns.at(1), kContactColumns.at(2), kContactColumns.at(3),
             kContactColumns.at(4), kContactColumns.at(5), kContactColumns.at(6), kContactColumns.at(7),
             kContactColumns.at(8));
}

// Maps a presence status to its picture by exact, case-sensitive text. Any other text, the empty
// one included, gives unknown.svg, and LoadContactList relies on this for contacts whose presence
// has not been reported yet.
QString Icon(const QString& status)
{
    if (status == "Online")
        return kIconPath + "online.svg";
    if (status == "Offline" || status == "Out of office")
        return kIconPath + "offline.svg";
    if (status == "Busy")
        return kIconPath + "busy.svg";
    if (status == "Away")
        return kIconPath + "away.svg";
    if (status == "Do not disturb")
        return kIconPath + "dnd.svg";
    if (status == "On a phone call" || status == "On a conference call")
        return kIconPath + "on-a-phone.svg";
    return kIconPath + "unknown.svg";
}

} // namespace

// The mappings tie a view column to a record key, so a key renamed here must also be renamed where
// the records are filled. The models receive pointers to the member lists, not copies; a change to
// a list therefore shows only after the model is refreshed through announce.
ContactController::ContactController(PasswordSource directoryPassword)
    : m_contactModel(std::make_unique<ContactTableModel>()), m_historyModel(std::make_unique<HistoryTableModel>()),
      m_directoryPassword(std::move(directoryPassword))
{
    m_contactModel->setDataMapping({{0, "firstName"},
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
    // Column 4 of the history has no record key in this mapping.
    m_historyModel->setDataMapping(
        {{0, "incoming"}, {1, "duration"}, {2, "startTime"}, {3, "name"}, {5, "farEndAddress"}, {6, "callWorkCodes"}});
    m_contactModel->setPrimaryList(&m_contactList);
    m_historyModel->setPrimaryList(&m_historyList);
}

ContactController::~ContactController()
{
    // Qt wants no handle or query of a connection alive when it is removed. The methods in this
    // class keep theirs as local variables for that reason.
    QSqlDatabase::removeDatabase(kConnectionName);
    // The models are declared before the lists and would by default be destroyed after them.
    // Resetting them here ends them while the lists they point to still exist.
    m_historyModel.reset();
    m_contactModel.reset();
}

// The default password source. The text starts empty, and UpdateDirectoryServerSettings leaves the
// password out of its request when it gets an empty one.
QString ContactController::DirectoryCredential()
{
    QString password;
    WEQAControlLayer::CredentialStore()->readPassword(SecurityStorageModule::Ldap, password);
    return password;
}

// The order counts: the locked-down flag decides whether history is loaded, the named connection
// must be added before Sql::Connection is used, the tables are prepared before they are read, and
// old history is deleted before loading so that it never reaches the list. If the database is
// invalid or does not open, the method stops with both lists as they were.
void ContactController::Init()
{
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Initializinng ContactController";
    bool lockedDown = false;
    WEQConfigurationModule::GetSetting(kLockedDownUISetting, lockedDown);
    m_lockedDownUI = lockedDown;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnectionName);
    if (!db.isValid()) {
        WEQ_TRACE().SetLevel(Sql::kInfo) << "Database is not valid";
        return;
    }
    db.setDatabaseName(WEQConfigurationModule::DbFile());
    if (!db.open()) {
        WEQ_TRACE().SetLevel(Sql::kInfo) << "Database was not opened, " << db.lastError().text();
        return;
    }
    Sql::KeepContactTableReadable(db);
    Sql::KeepHistoryTablesReadable(db);
    LoadContactList();
    CleanOldHistoryItemDB();
    // In the locked-down interface the stored history is not read, and AddContactListItem accepts
    // no new history entries either.
    if (!m_lockedDownUI)
        LoadContactHistory();
    // LoadContactList leaves the connection open, so it is closed here, after the last load.
    Sql::Connection().close();
}

// Replaces the contacts in memory with the rows of CONTACTLIST. The old list is cleared only once
// the SELECT has succeeded, so an unusable database or a failed query keeps it. The model and the
// snapshot are updated in either case.
void ContactController::LoadContactList()
{
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Load ContactList started";
    QSqlDatabase db = Sql::Connection();
    if (Sql::Usable(db)) {
        QSqlQuery query(db);
        query.prepare(QString("SELECT %1 FROM CONTACTLIST;").arg((QStringList{"oid"} + kContactColumns).join(", ")));
        if (query.exec()) {
            m_contactList.clear();
            while (query.next()) {
                HashMapData item;
                item["oid"] = query.value(0).toString();
                item["lastName"] = query.value(1).toString();
                item["firstName"] = query.value(2).toString();
                item["PRVId"] = query.value(3).toInt();
                // Query columns 4 to 7 are the four flags. Because oid takes column 0, column 4
                // belongs to kContactColumns.at(3), speedDial_w, and column 7 to at(6),
                // favorite_m.
                for (int column = 4; column < 8; ++column)
                    item[kContactColumns.at(column - 1)] = query.value(column).toBool();
                item["work"] = query.value(8).toString();
                item["mobile"] = query.value(9).toString();
                // These three keys are not in the table. isLDAP tells a local contact from a
                // directory result, which processSearchResponse marks true; presence begins as
                // unknown until UpdateContactPresence is called.
                item["isLDAP"] = false;
                item["presence"] = Icon(QString());
                item["presenceNote"] = "Unknown";
                m_contactList.append(item);
            }
        } else {
            WEQ_TRACE().SetLevel(Sql::kDebug) << "Select failed on CONTACTLIST: " << query.lastError().text();
        }
    }
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Load ContactList finished";
    m_contactModel->setPrimaryList(&m_contactList);
    contactsChanged();
}

// Inserts the contact as a new row and writes the row id back into the caller's item. Later
// updates and deletions find the row by that oid. The table is created here on first use, as Init
// does not create a missing one.
void ContactController::SaveContactListItemDB(HashMapData& item)
{
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Save ContactList item to database";
    QSqlDatabase db = Sql::Connection();
    if (!Sql::Usable(db)) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Failed to open database";
        return;
    }
    QSqlQuery create(db);
    if (!create.exec(ContactTableStatement())) {
        WEQ_TRACE().SetLevel(Sql::kDebug) << "Table CONTACTLIST has not been created: " << create.lastError().text();
        db.close();
        return;
    }
    QSqlQuery insert(db);
    insert.prepare(QString("INSERT INTO CONTACTLIST (%1) VALUES (%2);")
                       .arg(kContactColumns.join(", "), Sql::Placeholders(kContactColumns).join(", ")));
    for (const QString& column : kContactColumns)
        insert.bindValue(":" + column, item.value(column));
    if (insert.exec())
        item["oid"] = insert.lastInsertId().toLongLong();
    else
        WEQ_TRACE().SetLevel(Sql::kDebug) << "Insert failed on CONTACTLIST: " << insert.lastError().text();
    db.close();
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Save ContactList item to database is finished";
}

// Mode 0 adds a contact and mode 1 a history entry, the latter only when the interface is not
// locked down. Unlike in list(), other modes are not treated as contacts: mode 2 adds nothing.
void ContactController::AddContactListItem(HashMapData& item, int mode)
{
    WEQ_TRACE() << "Add model item, mode " << mode;
    if (mode == 0) {
        // Saving comes before appending, so that the copy put into the list already carries the
        // oid of its new row.
        SaveContactListItemDB(item);
        m_contactList.append(item);
        contactsChanged();
        announce(*m_contactModel);
    } else if (mode == kHistoryMode && !m_lockedDownUI) {
        SaveCallHistoryItemDB(item);
        m_historyList.append(item);
        KeepHistoryWithinLimit();
        announce(*m_historyModel);
        if (NeedsRemoteUserLookup(item)) {
            // The list of remote users must not be empty here, since first() on an empty list is
            // undefined.
            const QVariantHash user = item.value("remoteUsers").toList().first().toHash();
            // The row is worked out after the trimming, which shifts indexes: if 101 entries were
            // cut to 100, the newest is at row 99, not 100.
            SearchRemoteContactsByPhone(user.value("farEndAddress").toString(), m_historyList.size() - 1);
        }
    }
}

// Replaces the item at a row. A contact is also written to the database, while a changed history
// entry stays in memory only. An invalid row changes nothing, yet the model is still refreshed.
void ContactController::UpdateContactListItem(HashMapData& item, int row, int mode)
{
    WEQ_TRACE() << "Update model item, row" << row << ", mode " << mode;
    ItemList& items = list(mode);
    if (row >= 0 && row < items.size()) {
        // Must run before the list item is overwritten: the old item supplies the oid, which a
        // successful update copies into the new one.
        if (mode != kHistoryMode)
            UpdateContactListItemDB(items.at(row), item);
        items[row] = item;
        if (mode != kHistoryMode)
            contactsChanged();
    }
    announce(model(mode));
}

void ContactController::UpdateContactListItemDB(const HashMapData& oldItem, HashMapData& newItem)
{
    WEQ_TRACE() << "Update contact list item in database";
    QSqlDatabase db = Sql::Connection();
    if (!Sql::Usable(db)) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Failed to open database";
        return;
    }
    // The table may be missing until the first contact has been saved, and then there is no row to
    // update.
    if (!db.tables().contains("CONTACTLIST")) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Tables do not exist";
        db.close();
        return;
    }
    QStringList assignments;
    // Builds pairs such as "work = :work"; the loop below binds a value to each of these
    // placeholders.
    for (const QString& column : kUpdateColumns)
        assignments << column + " = " + ":" + column;
    QSqlQuery update(db);
    // The row id is bound like every value.
    update.prepare(QString("UPDATE CONTACTLIST SET %1 WHERE ").arg(assignments.join(", ")) + "oid" + " = :oid;");
    for (const QString& column : kUpdateColumns)
        update.bindValue(":" + column, newItem.value(column));
    update.bindValue(":oid", oldItem.value("oid"));
    if (update.exec())
        newItem["oid"] = oldItem.value("oid");
    else
        WEQ_TRACE().SetLevel(Sql::kDebug) << "Update failed on CONTACTLIST: " << update.lastError().text();
    db.close();
}

// Removes the given rows from the database and the list. Rows may come in any order and those out
// of range are skipped, but they must be distinct: for 3 and 3, the second pass would remove the
// item that had moved up into row 3.
void ContactController::RemoveContactListItem(const QList<int>& rows, int mode)
{
    WEQ_TRACE() << "Remove model items, rows count " << rows.size() << ", mode " << mode;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    ItemList& items = list(mode);
    // Goes from the highest row down, so that a removal does not shift the rows still to come: for
    // 1 and 3, row 3 goes first and row 1 still means the same item.
    for (auto row = sorted.crbegin(); row != sorted.crend(); ++row) {
        if (*row < 0 || *row >= items.size())
            continue;
        // The database row is deleted first, since its oid is read from the list item that
        // removeAt then drops.
        if (mode == kHistoryMode)
            RemoveContactHistoryItemDB(items.at(*row));
        else
            RemoveContactListItemDB(items.at(*row));
        items.removeAt(*row);
    }
    if (mode != kHistoryMode)
        contactsChanged();
    announce(model(mode));
}

// Deletes by the oid alone, so an item whose other fields were edited still finds its row.
void ContactController::RemoveContactListItemDB(const HashMapData& item)
{
    WEQ_TRACE() << "Remove item from contact list database ";
    QSqlDatabase db = Sql::Connection();
    if (!Sql::Usable(db)) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Failed to open database";
        return;
    }
    if (!db.tables().contains("CONTACTLIST")) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Tables do not exist";
        db.close();
        return;
    }
    QSqlQuery remove(db);
    remove.prepare(QString("DELETE FROM CONTACTLIST WHERE ") + "oid" + " = :oid;");
    remove.bindValue(":oid", item.value("oid"));
    remove.exec();
    db.close();
}

// Returns a copy; an empty record stands for a row out of range. Changes to the copy take effect
// only through UpdateContactListItem.
ContactController::HashMapData ContactController::GetContactListItem(int row, int mode)
{
    WEQ_TRACE() << "Get model item, row" << row << ", mode " << mode;
    const ItemList& items = list(mode);
    return row >= 0 && row < items.size() ? items.at(row) : HashMapData();
}

// Returns copies of all matches in list order, or an empty list. Mode 2 searches the local
// contacts only, because list() does not reach the directory results.
ContactController::ItemList ContactController::FindContactListByCriteria(const QString& key, const QVariant& value,
                                                                         int mode)
{
    WEQ_TRACE() << "Find model item by criteria " << key << " = " << value.toString() << ", mode " << mode;
    ItemList found;
    for (const HashMapData& item : list(mode)) {
        if (item.value(key) == value)
            found << item;
    }
    return found;
}

ContactController::HashMapData ContactController::FindByPhone(const ItemList& items, const QString& phone)
{
    // Without this check an empty phone would equal the empty work or mobile field of the first
    // contact that lacks a number.
    if (phone.isEmpty())
        return HashMapData();
    Control::CDialingRulesMgr* rules = Control::CDialingRulesMgr::GetInstance();
    for (const HashMapData& item : items) {
        for (const char* key : {"work", "mobile"}) {
            const QString stored = item.value(key).toString();
            if (stored == phone)
                return item;
            // The rules are applied to the stored number, not to the phone, because the phone may
            // be in the form that dialing produced. Without a rules manager only the stored form
            // is compared.
            if (rules && ToQString(rules->ApplyDialingRulesToNumber(ToCString(stored))) == phone)
                return item;
        }
    }
    // For "1234@host" the whole text is tried on all items first, then "1234". The part before the
    // first '@' holds no other '@', so the call nests once at most; "@host" leaves an empty phone
    // and finds nothing.
    const int at = phone.indexOf('@');
    return at >= 0 ? FindByPhone(items, phone.left(at)) : HashMapData();
}

ContactController::HashMapData ContactController::FindContactListItemByPhone(const QString& phone, int mode)
{
    WEQ_TRACE() << "Find model item by phone " << phone << ", mode " << mode;
    // The history list has no lock or snapshot, so a caller on another thread gets an empty record
    // instead of reading it. The GUI thread is taken to be the one m_guiContext belongs to.
    if (mode == kHistoryMode)
        return QThread::currentThread() == m_guiContext.thread() ? FindByPhone(m_historyList, phone) : HashMapData();
    ItemList contacts;
    {
        // The lock covers only the copying; the search and the dialing rules run after it is
        // released, so they do not hold up contactsChanged.
        std::lock_guard<std::mutex> lock(m_snapshotMutex);
        contacts = m_contactSnapshot;
    }
    return FindByPhone(contacts, phone);
}

// Look-ups by phone read this copy and not m_contactList. A change to the list without this call
// would leave them answering from the old contacts.
void ContactController::contactsChanged()
{
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    m_contactSnapshot = m_contactList;
}

BaseTableModel& ContactController::model(int mode)
{
    if (mode == kHistoryMode)
        return *m_historyModel;
    return *m_contactModel;
}

// Not a plain getter: modes 0 and 2 return the same model object and switch the directory results
// off or on in it. The last call therefore decides for every view that shows this model. An
// unknown mode gives null.
QAbstractItemModel* ContactController::GetModel(int mode)
{
    switch (mode) {
    case 0:
        setRemoteContactsShown(false);
        return m_contactModel.get();
    case kHistoryMode:
        return m_historyModel.get();
    case 2:
        setRemoteContactsShown(true);
        return m_contactModel.get();
    default:
        return nullptr;
    }
}

// The model keeps a pointer to m_remoteContacts, or null to show local contacts alone. The refresh
// also makes newly appended results visible, which is why processSearchResponse calls this after
// each batch.
void ContactController::setRemoteContactsShown(bool shown)
{
    m_contactModel->setSecondaryList(shown ? &m_remoteContacts : nullptr);
    announce(*m_contactModel);
}

void ContactController::ClearContactsPresence(const QString& status, const QString& note)
{
    for (HashMapData& item : m_contactList)
        UpdateContactPresence(item, status, note);
}

// The item must be an element of m_contactList, as in ClearContactsPresence; for a copy, neither
// the snapshot nor the model would show the change. Presence is kept in memory only.
void ContactController::UpdateContactPresence(HashMapData& item, const QString& status, const QString& note)
{
    item["presence"] = Icon(status);
    // Status "Busy" with note "Lunch" gives "Busy (Lunch)"; without a note it gives "Busy". The
    // icon depends on the status alone.
    item["presenceNote"] = note.isEmpty() ? status : QString("%1 (%2)").arg(status, note);
    contactsChanged();
    announce(*m_contactModel);
}

void ContactController::SetHeaderData(const QStringList& headers, int mode)
{
    WEQ_TRACE() << "Set headers, mode " << mode;
    // The position in the list is the column number, so the headers must follow the column order
    // of the model's mapping.
    for (int section = 0; section < headers.size(); ++section)
        model(mode).setHeaderData(section, Qt::Horizontal, headers.at(section), Qt::DisplayRole);
}

void ContactController::SetModelDataMapping(const QMap<int, int>& mapping, int mode)
{
    WEQ_TRACE() << "Set model mapping, mode " << mode;
    model(mode).setModelDataMapping(mapping);
}

// Defined here because the statement and the column names are private to this file. A missing
// table is left alone, as the first saved contact creates it. The column list is the one
// LoadContactList selects.
void ContactControllerSql::KeepContactTableReadable(QSqlDatabase& db)
{
    if (db.tables().contains("CONTACTLIST"))
        ControlLayerDatabase::ensureReadableTable(db, "CONTACTLIST", ContactTableStatement(),
                                                  QStringList{"oid"} + kContactColumns);
}
