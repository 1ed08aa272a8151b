#pragma once
// SecurityStorageModule: the user's passwords for the six kinds of sign-in,
// by password type (0 Station, 1 Agent, 2 Brexn, 3 Ldap, 4 Korp,
// 5 KorpOAuth). Callers read a password from an in-memory cache that is
// loaded from the vault (SecurityStorageInterface) after the start-up
// migration of old credential names (MigratePasswordsWorker); writes and
// deletes go to the vault on short-lived worker threads. In the settings-store
// mode (the non-secure store) each password lives in its setting instead,
// sealed under the user's key (platform/credentials), so that no clear
// password reaches a settings file.
//
// Threads: the module lives on the GUI thread; its public operations may be
// called from any thread. The cache, the loaded names and the flags are read
// and written under one mutex. A reader worker stores its results and ends
// the load on its own thread and then wakes every synchronous reader, so a
// read that waits for the load (on any thread, the GUI thread included)
// returns as soon as the load ends; the module's signals are emitted from
// the worker threads and reach receivers of other threads queued. The load
// after the migration is started on the migration's thread for the same
// reason.
//
// Log lines (DBG, "Enter" ...) name types and credential names, never a
// password. No exception leaves the module.
#include "agent/settings/SecurityStorageInterface.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class ISecuritySettings;

// How long the credential store waits.
struct SecurityStorageTiming {
    int readerTimeoutMs = 30000; // a reader ends at the latest then
    int waitMs = 30000;          // a synchronous read waits at most this for the load
};

class SecurityStorageModule : public QObject {
    Q_OBJECT
public:
    enum PasswordType : int {
        Station = 0,
        Agent = 1,
        Brexn = 2,
        Ldap = 3,
        Korp = 4,
        KorpOAuth = 5,
    };
    // The password-storage mode setting: 0 vault only, 1 vault unless it
    // failed while loading, 2 settings store only.
    static constexpr int kStorageModeSetting = 786;

    using Timing = SecurityStorageTiming;
    using BackendFactory = std::function<std::shared_ptr<SecurityStorageInterface>()>;

    // The process-wide module (thread-safe), over SecurityStorageLinux.
    static SecurityStorageModule* instance();

    // The backend is made by the factory on first need and kept.
    SecurityStorageModule(ISecuritySettings* settings, BackendFactory backendFactory, Timing timing = {});
    ~SecurityStorageModule() override;

    // The settings the settings-store mode and the migration use; the
    // program sets them once at start-up.
    void setSettings(ISecuritySettings* settings);

    // Runs the migration of old credential names, then loads all six types.
    // Only the first call starts them; a later one is logged and changes
    // nothing, so the cached passwords stay as loaded.
    void initialize();

    // Settings store: the setting's password, -1 for a type without one.
    // Vault: waits for the load, then the cached password (empty when the
    // type is not cached); 0.
    int readPassword(int type, QString& password);
    // Settings store: -1 for a type without a setting (or when the password
    // cannot be sealed), else stores it; vault: writePasswordAsync. 0.
    int writePassword(int type, const QString& password);
    void writePasswordAsync(int type, const QString& password);
    // Both stores, the vault on the calling thread; no signal.
    void deletePassword(int type);
    // Both stores, the vault on a worker; ends with deletePasswordFinished.
    void deletePasswordAsync(int type);
    // The address or user of the type's sign-in changed: unless the type was
    // loaded under its name, its cached password is emptied and reloaded.
    void onKeyChangedForType(int type);

    void setUseSettingsStore(bool useSettingsStore);
    bool hasLoadError();
    // Decides the store from the storage mode (kStorageModeSetting); a
    // fall-back to the settings store in mode 1 emits
    // nonSecureStorageInUse.
    void chooseStore(int storageMode);

    void setPendingStorageMode(int mode);
    // Deletes all six passwords from both stores when a storage mode other
    // than the one in effect is pending.
    void purgeIfStorageModeChanged();

    static int passwordTypeToSettingId(int type);
    static int settingIdToPasswordType(int settingId);
    static QString getNewStyledName(int type);
    // The save-password setting of a password setting; false for other ids.
    bool savePasswordInConfig(int settingId);
    // Puts the type's setting back to its default text.
    void deletePasswordFromConfig(int type);

signals:
    void readPasswordFinished(int type, int error, const QString& password);
    void writePasswordFinished(int type, int error);
    void deletePasswordFinished(int type, int error);
    // For the tray: the message and how long to show it.
    void nonSecureStorageInUse(const QString& message, int durationMs);

private slots:
    void onWritePasswordFinished(int type, int error);
    void onDeletePasswordFinished(int type, int error);

private:
    std::shared_ptr<SecurityStorageInterface> backend();
    void migratePasswordsAsync();
    void onMigratePasswordsFinished();
    void readPasswordAsync(const QList<int>& types, bool startUpLoad);
    // A reader's result and its end; on the reader's thread.
    void onReadPasswordFinished(int type, int error, const QString& password);
    void onReaderFinished();
    // The save-password setting tells the value sources to keep the setting
    // in their saved data or to leave it out.
    void includeOrExclude(int settingId);
    template <typename Worker>
    void startWorker(Worker* worker, const QString& threadName);

    ISecuritySettings* m_settings;
    const BackendFactory m_backendFactory;
    const Timing m_timing;
    std::mutex m_lock;
    std::condition_variable m_loadEnded;
    std::shared_ptr<SecurityStorageInterface> m_backend;
    QMap<int, QString> m_passwords;
    QMap<int, QString> m_loadedNames;
    bool m_useSettingsStore = false;
    bool m_loadError = false;
    bool m_started = false;
    // Loads running; the start-up load counts from construction.
    int m_loadsInProgress = 1;
    int m_pendingStorageMode = -1;
};
