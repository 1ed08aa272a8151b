/*
 * Keeps passwords in a cache guarded by m_lock, in front of the vault; with m_useSettingsStore
 * set, reads and writes use sealed texts in the settings instead. Start-up runs a migration on its
 * own thread and then loads all types into the cache, while readPassword waits on a condition
 * variable for running loads. Asynchronous writes and deletes change the cache, and a worker's
 * result returns queued to the module's thread before it goes out as a signal. m_lock is not
 * recursive, so methods that take it, such as backend(), must be called without it.
 */
#include "agent/settings/SecurityStorageModule.h"

#include "agent/settings/MigratePasswordsWorker.h"
#include "agent/settings/PasswordWorkers.h"
#include "agent/settings/SecuritySettings.h"
#include "agent/settings/SecurityStorageLinux.h"
#include "agent/settings/SettingsLog.h"
#include "credentials/CredentialStore.h"

#include <QThread>
#include <QTimer>

#include <chrono>
#include <exception>

namespace {

// Ties a password type to its credential name in the vault, the setting that holds its text and
// the setting that says whether that text is saved. A setting id of -1 means that the type has no
// such setting and lives in the vault only.
struct PasswordTypeRow {
    int type;
    const char* name;
    int passwordSetting;
    int savePasswordSetting;
};

const PasswordTypeRow kTypes[] = {
    {SecurityStorageModule::Station, "QeltoAgentStation", 741, 793},
    {SecurityStorageModule::Agent, "QeltoAgentAgent", 732, 792},
    {SecurityStorageModule::Brexn, "QeltoAgentBrexn", 785, 794},
    {SecurityStorageModule::Ldap, "QeltoAgentLdap", 761, 795},
    {SecurityStorageModule::Korp, "QeltoAgentKorp", 815, 817},
    {SecurityStorageModule::KorpOAuth, "QeltoAgentKorpOAuth", -1, -1},
};

// Gives null for a type outside the table, so callers with an unchecked type must test the result.
const PasswordTypeRow* RowOfType(int type)
{
    for (const PasswordTypeRow& row : kTypes) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

// The types of the start-up load and of the purge. A new row in kTypes has to be added here too,
// or neither will cover it.
const QList<int> kAllTypes = {0, 1, 2, 3, 4, 5};

void ModuleLog(const char* function, const QString& text, int level = SettingsLog::DBG)
{
    SettingsLog::Write(function, level, text);
}

} // namespace

SecurityStorageModule* SecurityStorageModule::instance()
{
    // Never deleted, so workers that captured the module can still call it late in the program.
    // The thread of the first call becomes the module's thread; timers and queued results need its
    // event loop.
    static SecurityStorageModule* const module =
        new SecurityStorageModule(nullptr, [] { return std::make_shared<SecurityStorageLinux>(); });
    return module;
}

SecurityStorageModule::SecurityStorageModule(ISecuritySettings* settings, BackendFactory backendFactory, Timing timing)
    : m_settings(settings), m_backendFactory(std::move(backendFactory)), m_timing(timing)
{
}

SecurityStorageModule::~SecurityStorageModule() = default;

// The pointer is kept, not owned, so the object must outlive its use here. It has to be set before
// initialize, which hands it to the migration.
void SecurityStorageModule::setSettings(ISecuritySettings* settings)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_settings = settings;
}

std::shared_ptr<SecurityStorageInterface> SecurityStorageModule::backend()
{
    // The lock makes concurrent first callers share one backend. The factory runs under it and
    // must not call back into methods that take m_lock.
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_backend)
        m_backend = m_backendFactory();
    return m_backend;
}

template <typename Worker>
void SecurityStorageModule::startWorker(Worker* worker, const QString& threadName)
{
    auto* thread = new QThread;
    thread->setObjectName(threadName);
    // The worker must have no parent, as Qt refuses to move an object that has one. All
    // connections are made before start, so that neither started nor finished can be missed.
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &Worker::doWork);
    connect(worker, &Worker::finished, worker, &QObject::deleteLater);
    connect(worker, &Worker::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The thread object is deleted on the module's thread, whichever thread
    // started the work.
    thread->moveToThread(this->thread());
    thread->start(QThread::TimeCriticalPriority);
}

void SecurityStorageModule::initialize()
{
    ModuleLog("SecurityStorageModule::initialize", "Enter");
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_started) {
            lock.unlock();
            ModuleLog("SecurityStorageModule::initialize", "The credential store was started already");
            return;
        }
        // Tested and set under one lock, so that two concurrent calls start only one migration.
        m_started = true;
    }
    migratePasswordsAsync();
}

void SecurityStorageModule::migratePasswordsAsync()
{
    ModuleLog("SecurityStorageModule::migratePasswordsAsync", "Enter");
    ISecuritySettings* settings = nullptr;
    {
        // Scoped so that the lock is released before backend() takes it again.
        std::unique_lock<std::mutex> lock(m_lock);
        settings = m_settings;
    }
    auto* worker = new MigratePasswordsWorker(backend(), settings);
    // The load starts on the migration's thread (the connection's context is
    // the worker), also while the GUI thread waits in a synchronous read.
    connect(worker, &MigratePasswordsWorker::finished, worker, [this] { onMigratePasswordsFinished(); });
    startWorker(worker, "tMigratePasswordWorker");
}

void SecurityStorageModule::onMigratePasswordsFinished()
{
    ModuleLog("SecurityStorageModule::onMigratePasswordsFinished", "Enter");
    // The load follows the migration so that it reads what the migration has left in the vault.
    // The flag marks it as the start-up load, which is not added to the load count.
    readPasswordAsync(kAllTypes, true);
}

// Reads the types on a worker thread while a timer bounds the read; both share one progress
// object, which calls onReadPasswordFinished for each type and onReaderFinished once. Call it
// without m_lock, because backend() and this method take it.
void SecurityStorageModule::readPasswordAsync(const QList<int>& types, bool startUpLoad)
{
    ModuleLog("SecurityStorageModule::readPasswordAsync", "Enter");
    auto progress = std::make_shared<ReadPasswordProgress>(
        types, [this](int type, int error, const QString& password) { onReadPasswordFinished(type, error, password); },
        [this] { onReaderFinished(); });
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Counted before the worker starts, so that a readPassword call right after this one
        // waits. onReaderFinished takes one off for every load, the start-up load included, so
        // that one must be in the count already.
        if (!startUpLoad)
            ++m_loadsInProgress;
    }
    // The time-out's timer belongs to the module (it goes with it); it is
    // armed on the module's thread.
    auto arm = [this, progress] {
        // Taken once so that this thread's use of the progress follows its
        // making on the caller's thread, which released the lock after it
        // (Qt's queue, which may hand this call over, orders it unseen).
        { std::lock_guard<std::mutex> ordered(m_lock); }
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        // The timer is not stopped when the read ends early. It still fires, timeOut then does
        // nothing, and the timer and its hold on the progress go.
        connect(timer, &QTimer::timeout, this, [timer, progress] {
            progress->timeOut();
            timer->deleteLater();
        });
        timer->start(m_timing.readerTimeoutMs);
    };
    if (QThread::currentThread() == thread())
        arm();
    else
        QMetaObject::invokeMethod(this, arm, Qt::QueuedConnection);
    startWorker(new ReadPasswordWorker(backend(), progress), "tReadPasswordWorker");
}

// Called with the progress lock held and then takes m_lock. Code that holds m_lock must therefore
// never call into the progress, or the two locks could deadlock.
void SecurityStorageModule::onReadPasswordFinished(int type, int error, const QString& password)
{
    QString result;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (error == SecurityStorageInterface::NoError) {
            m_passwords[type] = password;
            m_loadedNames[type] = getNewStyledName(type);
            result = password;
        } else {
            // An error does not clear the cache: a password already held stays and is what the
            // signal carries. NotFound is normal for a password never stored, so only other
            // errors, the time-out's 7 included, mark the load as failed.
            result = m_passwords.value(type);
            if (error != SecurityStorageInterface::NotFound)
                m_loadError = true;
        }
    }
    ModuleLog("SecurityStorageModule::onReadPasswordFinished",
              "emit readPasswordFinished. type = " + QString::number(type) + ", error = " + QString::number(error) +
                  ", result is " + (result.isEmpty() ? "empty" : "not empty"));
    // Emitted without m_lock but before the load is counted as ended. A directly connected slot
    // that calls readPassword would wait for the very load that is reporting to it.
    emit readPasswordFinished(type, error, result);
}

void SecurityStorageModule::onReaderFinished()
{
    ModuleLog("SecurityStorageModule::onReaderFinished", "Enter");
    std::unique_lock<std::mutex> lock(m_lock);
    --m_loadsInProgress;
    // Wakes all waiters, since several threads may wait for different types.
    m_loadEnded.notify_all();
}

// The settings path gives -1 when the type has no setting or no settings were handed over.
// Otherwise the result is 0, also when no password was found, so 0 alone does not prove that there
// is one.
int SecurityStorageModule::readPassword(int type, QString& password)
{
    ModuleLog("SecurityStorageModule::readPassword", "Enter. Type = " + QString::number(type));
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_useSettingsStore) {
        const int id = passwordTypeToSettingId(type);
        if (id == -1 || !m_settings)
            return -1;
        QString stored;
        try {
            if (m_settings->getText(id, stored) != 0)
                return 0;
        } catch (const std::exception& e) {
            ModuleLog("SecurityStorageModule::readPassword", e.what(), SettingsLog::ERR);
            // On a failed or throwing read the caller's string keeps its earlier content.
            return 0;
        } catch (...) {
            ModuleLog("SecurityStorageModule::readPassword", "Unexpected exception", SettingsLog::CRT);
            return 0;
        }
        std::string plain;
        // A default text (or a value stored by an older version) is not sealed.
        password = Credentials::OpenText(stored.toStdString(), plain) ? QString::fromStdString(plain) : stored;
        return 0;
    }
    // Fixed once before the loop, so that spurious wake-ups and the ends of other loads do not
    // lengthen the wait. This limit also holds when the caller blocks the module's thread and the
    // load's own timer cannot fire.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timing.waitMs);
    while (m_loadsInProgress > 0) {
        // The count is tested again after a timeout, because the last load may have ended just as
        // the deadline passed.
        if (m_loadEnded.wait_until(lock, deadline) == std::cv_status::timeout && m_loadsInProgress > 0) {
            ModuleLog("SecurityStorageModule::readPassword",
                      "Waited for ReadPassword operation to be completed for too long");
            break;
        }
    }
    // A wait that ran out leaves the count above 0, and the result is then empty even if the cache
    // holds an entry for the type.
    if (m_loadsInProgress == 0 && m_passwords.contains(type)) {
        ModuleLog("SecurityStorageModule::readPassword", "Password available. Type = " + QString::number(type));
        password = m_passwords.value(type);
        return 0;
    }
    ModuleLog("SecurityStorageModule::readPassword",
              "No such password in map. Often it means there's an error while loading password on startup. Returning "
              "empty password.");
    password.clear();
    return 0;
}

// With the vault, 0 means only that the write was started; its outcome comes with
// writePasswordFinished. With the settings store, -1 means that nothing was stored.
int SecurityStorageModule::writePassword(int type, const QString& password)
{
    ModuleLog("SecurityStorageModule::writePassword", "Enter. Type = " + QString::number(type));
    bool useSettingsStore = false;
    {
        // Copied under a short lock, because writePasswordAsync takes m_lock itself.
        std::unique_lock<std::mutex> lock(m_lock);
        useSettingsStore = m_useSettingsStore;
    }
    if (!useSettingsStore) {
        writePasswordAsync(type, password);
        return 0;
    }
    const int id = passwordTypeToSettingId(type);
    if (id == -1 || !m_settings)
        return -1;
    std::string sealed;
    // Sealed before any setting is touched, so that a failure leaves both the old text and its
    // saving rule as they were.
    if (!Credentials::SealText(password.toStdString(), sealed)) {
        ModuleLog("SecurityStorageModule::writePassword", "Cannot seal the password; nothing stored", SettingsLog::ERR);
        return -1;
    }
    // The saving rule is set first, so that it already applies when setText changes the value.
    includeOrExclude(id);
    try {
        m_settings->setText(id, QString::fromStdString(sealed));
    } catch (const std::exception& e) {
        ModuleLog("SecurityStorageModule::writePassword", e.what(), SettingsLog::ERR);
    } catch (...) {
        ModuleLog("SecurityStorageModule::writePassword", "Unexpected exception", SettingsLog::CRT);
    }
    return 0;
}

void SecurityStorageModule::writePasswordAsync(int type, const QString& password)
{
    ModuleLog("SecurityStorageModule::writePasswordAsync", "Enter. Type = " + QString::number(type));
    std::shared_ptr<SecurityStorageInterface> vault = backend();
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The cache changes before the vault does, so readers get the new password without waiting
        // for the write. The recorded name makes a later onKeyChangedForType skip the reload.
        m_loadedNames[type] = getNewStyledName(type);
        m_passwords[type] = password;
    }
    auto* worker = new WritePasswordWorker(vault, type, password);
    // Queued, so that the slot runs on the module's thread and not on the worker's.
    connect(worker, &WritePasswordWorker::writePasswordFinished, this, &SecurityStorageModule::onWritePasswordFinished,
            Qt::QueuedConnection);
    startWorker(worker, "tWritePasswordWorker_" + QString::number(type));
}

// Only logs and passes the result on; the cache keeps the new password whatever the vault
// answered.
void SecurityStorageModule::onWritePasswordFinished(int type, int error)
{
    ModuleLog("SecurityStorageModule::onWritePasswordFinished", "Enter");
    if (error != SecurityStorageInterface::NoError)
        ModuleLog("SecurityStorageModule::onWritePasswordFinished",
                  "Error while writting password to Security Storage, err = " + QString::number(error) +
                      " , type = " + QString::number(type));
    else
        ModuleLog("SecurityStorageModule::onWritePasswordFinished",
                  "Password was successfully saved to Security Storage; type = " + QString::number(type));
    emit writePasswordFinished(type, error);
}

// Blocks until the vault has answered and emits no deletePasswordFinished; its completion only
// logs. purgeIfStorageModeChanged relies on the deletion being over when this returns.
void SecurityStorageModule::deletePassword(int type)
{
    ModuleLog("SecurityStorageModule::deletePassword", "Enter");
    deletePasswordFromConfig(type);
    backend()->deletePassword(getNewStyledName(type), [](int) {
        ModuleLog("SecurityStorageModule::onDeletePasswordFinished", "Enter");
        ModuleLog("SecurityStorageModule::finishWork", "Enter");
    });
    std::unique_lock<std::mutex> lock(m_lock);
    m_passwords.remove(type);
}

void SecurityStorageModule::deletePasswordAsync(int type)
{
    ModuleLog("SecurityStorageModule::deletePasswordAsync", "Enter");
    deletePasswordFromConfig(type);
    auto* worker = new DeletePasswordWorker(backend(), type);
    connect(worker, &DeletePasswordWorker::deletePasswordFinished, this,
            &SecurityStorageModule::onDeletePasswordFinished, Qt::QueuedConnection);
    {
        // Removed before the worker starts, so that readPassword stops giving the old password
        // while the vault call is still running.
        std::unique_lock<std::mutex> lock(m_lock);
        m_passwords.remove(type);
    }
    startWorker(worker, "tDeletePasswordWorker_" + QString::number(type));
}

void SecurityStorageModule::onDeletePasswordFinished(int type, int error)
{
    ModuleLog("SecurityStorageModule::onDeletePasswordFinished", "Enter");
    if (error != SecurityStorageInterface::NoError) {
        ModuleLog("SecurityStorageModule::onDeletePasswordFinished",
                  "Error while deleting password from Security Storage, err = " + QString::number(error) +
                      " , type = " + QString::number(type));
    } else {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // Leaves an empty entry, so that readPassword finds the type in the cache instead of
            // logging it as missing.
            m_passwords[type] = QString();
        }
        ModuleLog("SecurityStorageModule::onDeletePasswordFinished",
                  "Password was successfully deleted from Security Storage; type = " + QString::number(type));
    }
    emit deletePasswordFinished(type, error);
}

void SecurityStorageModule::onKeyChangedForType(int type)
{
    ModuleLog("SecurityStorageModule::onKeyChangedForType", "Enter. Type = " + QString::number(type));
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // After a successful load or write the recorded name equals the current one and nothing is
        // read. A type never loaded has no recorded name, so it differs and is read; an unknown
        // type has no name on either side and is skipped.
        if (m_loadedNames.value(type) == getNewStyledName(type))
            return;
        // Blanked so that the old password is not served if the reload fails, since a failed read
        // keeps what the cache holds.
        m_passwords[type] = QString();
    }
    readPasswordAsync({type}, false);
}

void SecurityStorageModule::setUseSettingsStore(bool useSettingsStore)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_useSettingsStore = useSettingsStore;
}

bool SecurityStorageModule::hasLoadError()
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_loadError;
}

// Mode 2 selects the settings store, and mode 1 does so only after a load error; any other mode
// selects the vault. Only errors reported so far count, so the start-up load should have ended
// before this is called.
void SecurityStorageModule::chooseStore(int storageMode)
{
    const bool fallBack = storageMode == 1 && hasLoadError();
    setUseSettingsStore(storageMode == 2 || fallBack);
    if (fallBack)
        emit nonSecureStorageInUse("Qelto Agent is using non-secure storage to store passwords", 10000);
}

void SecurityStorageModule::setPendingStorageMode(int mode)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_pendingStorageMode = mode;
}

// Deletes every password when the pending mode differs from the one in effect: pending 2 with 1 in
// effect purges, pending 1 with 1 in effect does not. A pending value of -1 means that no change
// was announced.
void SecurityStorageModule::purgeIfStorageModeChanged()
{
    ModuleLog("SecurityStorageModule::purgeIfStorageModeChanged", "Enter");
    int pending = -1;
    ISecuritySettings* settings = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        pending = m_pendingStorageMode;
        settings = m_settings;
    }
    int inEffect = -1;
    try {
        // Reads the value in effect, because the newest stored value could already be the pending
        // one and the comparison would then find no change.
        if (pending == -1 || !settings || settings->getIntegerInEffect(kStorageModeSetting, inEffect) != 0 ||
            pending == inEffect)
            return;
    } catch (...) {
        ModuleLog("SecurityStorageModule::purgeIfStorageModeChanged", "Cannot read the storage mode", SettingsLog::ERR);
        return;
    }
    // m_lock is free again here, as deletePassword takes it for each type.
    for (int type : kAllTypes)
        deletePassword(type);
}

int SecurityStorageModule::passwordTypeToSettingId(int type)
{
    const PasswordTypeRow* row = RowOfType(type);
    if (!row || row->passwordSetting == -1) {
        ModuleLog("SecurityStorageModule::passwordTypeToSettingId", "No such setting id for password type.");
        return -1;
    }
    return row->passwordSetting;
}

int SecurityStorageModule::settingIdToPasswordType(int settingId)
{
    for (const PasswordTypeRow& row : kTypes) {
        // Without the test for -1, a lookup of -1 would match the KorpOAuth row. Setting 741 gives
        // Station, and an unknown id gives -1.
        if (row.passwordSetting != -1 && row.passwordSetting == settingId)
            return row.type;
    }
    return -1;
}

// The name depends on the type alone, and an unknown type gives a null string. The migration, the
// workers and the cache must agree on it, or a stored credential will not be found again.
QString SecurityStorageModule::getNewStyledName(int type)
{
    const PasswordTypeRow* row = RowOfType(type);
    return row ? QString(row->name) : QString();
}

bool SecurityStorageModule::savePasswordInConfig(int settingId)
{
    ModuleLog("SecurityStorageModule::savePasswordInConfig", "Enter. Type = " + QString::number(settingId));
    const int type = settingIdToPasswordType(settingId);
    if (type == -1 || !m_settings)
        return false;
    // Starts as false, so a read that fails without setting it keeps the password out of the saved
    // data.
    bool save = false;
    try {
        // The row cannot be null, because the type was just found in the same table.
        m_settings->getBool(RowOfType(type)->savePasswordSetting, save);
    } catch (...) {
        ModuleLog("SecurityStorageModule::savePasswordInConfig", "Cannot read the save-password setting",
                  SettingsLog::ERR);
        return false;
    }
    return save;
}

// Needs m_settings to be set; both callers check it first.
void SecurityStorageModule::includeOrExclude(int settingId)
{
    if (savePasswordInConfig(settingId))
        m_settings->includeInSaving(settingId);
    else
        m_settings->excludeFromSaving(settingId);
}

// Puts the default text back in place of the stored password. Types without a setting, such as
// KorpOAuth, return early and are deleted from the vault only.
void SecurityStorageModule::deletePasswordFromConfig(int type)
{
    ModuleLog("SecurityStorageModule::deletePasswordFromConfig", "Enter");
    const int id = passwordTypeToSettingId(type);
    if (id == -1 || !m_settings)
        return;
    try {
        QString text;
        if (!m_settings->getDefaultText(id, text))
            ModuleLog("SecurityStorageModule::deletePasswordFromConfig",
                      "Error getting default value from config data, id: " + QString::number(id), SettingsLog::ERR);
        includeOrExclude(id);
        // The default is stored unsealed; readPassword copes with that by returning a text that
        // OpenText rejects as it stands.
        m_settings->setText(id, text);
    } catch (const std::exception& e) {
        ModuleLog("SecurityStorageModule::deletePasswordFromConfig", e.what(), SettingsLog::ERR);
    } catch (...) {
        ModuleLog("SecurityStorageModule::deletePasswordFromConfig", "Unexpected exception", SettingsLog::CRT);
    }
}
