/*
 * Keeps the start-up INI file and the settings database usable from one start to the next.
 * Recovery sorts a store and its backup into absent, sound or damaged, and that pair decides
 * whether to keep, restore, start afresh or set aside. RecoverDbFile runs RecoverIniFile first;
 * BackUpDbFile belongs after the program has loaded the database. The first-launch, licence and
 * version functions share the object behind StartupSettings, while the registry getters read a map
 * that UpdateValuesFromRegistry has to fill first.
 */
#include "agent/settings/StartupFile.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/FileSafety.h"
#include "agent/settings/SettingsLogText.h"
#include "agent/settings/WEQUtils.h"
#include "core/base/RegistryKey.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

namespace WEQConfigurationModule {

// Compared as exact text by IsNewAppVersion, so a lower version counts as a change just as a
// higher one does.
const char* const kProgramVersion = "2.0.6.26.3004";
const char* const kEulaVersion = "2020-06";

namespace {

// Recovery sets these two flags and nothing here clears them, so they describe the whole run of
// the process.
bool g_settingsReset = false;
bool g_databaseLost = false;
QMap<QString, QString> g_registryValues;

// Nothing there: a missing or empty file holds nothing to lose.
bool IsAbsent(const QString& path)
{
    const QFileInfo file(path);
    return !file.exists() || (file.isFile() && file.size() == 0);
}

// Valid: readable as INI and holding at least one key.
bool IsValidIni(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    return file.status() == QSettings::NoError && !file.allKeys().isEmpty();
}

// Absent is kept apart from Damaged so that a first start is not reported as a loss of settings.
enum class StoreState { Absent, Sound, Damaged };

StoreState IniState(const QString& path)
{
    return IsAbsent(path) ? StoreState::Absent : IsValidIni(path) ? StoreState::Sound : StoreState::Damaged;
}

// Judging can change the file, because CheckDbFile opens it read-write. A folder at this path is
// not absent and fails the check, so it counts as damaged.
StoreState DbState(const QString& path)
{
    return IsAbsent(path) ? StoreState::Absent : CheckDbFile(path) ? StoreState::Sound : StoreState::Damaged;
}

// The leading space lets callers append several names to a log text; a store that was not kept
// adds nothing.
QString Kept(const QString& aside)
{
    return aside.isEmpty() ? QString() : " " + aside;
}

// Held by pointer so that RecoverIniFile can drop the object and StartupSettings can build a new
// one.
std::unique_ptr<QSettings>& StartupSettingsObject()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

} // namespace

// The returned reference must not be stored: RecoverIniFile destroys the object, and so does the
// first call after the data folder has moved.
QSettings& StartupSettings()
{
    // The object follows the data folder (tests move it).
    std::unique_ptr<QSettings>& settings = StartupSettingsObject();
    if (!settings || settings->fileName() != StartupFile()) {
        // QSettings keeps the mode of the file it rewrites: the file is there,
        // the user's alone, before its first write.
        if (MakePrivateFolder(DataFolder()))
            MakePrivateFile(StartupFile());
        settings = std::make_unique<QSettings>(StartupFile(), QSettings::IniFormat);
    }
    return *settings;
}

// Ends in one of four ways: a sound original refreshes the backup, a sound backup replaces the
// original, two absent files mean a first start, and any other pair is set aside and reported as a
// reset.
void RecoverIniFile()
{
    const char* const function = "WEQConfigurationModule::RecoverIniFile";
    const QString startup = StartupFile();
    const QString backup = StartupBackupFile();
    // What the process wrote so far is on disk before the files are judged.
    if (StartupSettingsObject())
        StartupSettingsObject()->sync();
    const StoreState original = IniState(startup);
    // With a sound original the backup is not examined at all; Sound is then only a filler, as the
    // first branch below is taken anyway.
    const StoreState saved = original == StoreState::Sound ? StoreState::Sound : IniState(backup);
    if (original == StoreState::Sound) {
        WriteLog(function, kLogDebug, "Original ini files is valid.");
        RestrictToOwner(startup);
        CopyFileOver(startup, backup);
    } else if (saved == StoreState::Sound) {
        WriteLog(function, kLogWarning,
                 original == StoreState::Absent ? "The start-up file is missing or empty. Recovered from backup file."
                                                : "Original ini file is corrupted. Recovered from backup file.");
        CopyFileOver(backup, startup);
    } else if (original == StoreState::Absent && saved == StoreState::Absent) {
        // A first start: there is nothing to recover.
        WriteLog(function, kLogDebug, "No start-up file yet.");
        // Absent includes files of zero length, and these are what the two removals clear away.
        QFile::remove(startup);
        QFile::remove(backup);
    } else {
        WriteLog(function, kLogWarning,
                 original == StoreState::Damaged && saved == StoreState::Damaged
                     ? "Original and backup ini files are corrupted."
                     : original == StoreState::Damaged ? "Original ini file is corrupted and has no backup."
                                                       : "The start-up file is missing and its backup is corrupted.");
        const QString kept = Kept(SetAside(startup)) + Kept(SetAside(backup));
        if (!kept.isEmpty())
            WriteLog(function, kLogWarning, "Kept the damaged start-up files:" + kept);
        // Also set when the original is merely missing but its backup is damaged: a backup shows
        // that settings existed, so this is no first start.
        g_settingsReset = true;
    }
    // A fresh object over what the file now holds.
    StartupSettingsObject().reset();
}

// Runs before the program opens the database. Unlike the start-up file, a sound database does not
// refresh its backup here, since passing the integrity check does not yet show that the program
// can load it.
void RecoverDbFile()
{
    const char* const function = "WEQConfigurationModule::RecoverDbFile";
    RecoverIniFile();
    const QString db = DbFile();
    const QString backup = DbBackupFile();
    MakePrivateFolder(QFileInfo(db).path());
    // The database is judged as SQLite opens it: a write cut short is rolled
    // back from its journal first. The backup is replaced only once the
    // database loaded (BackUpDbFile).
    const StoreState original = DbState(db);
    const StoreState saved = original == StoreState::Sound ? StoreState::Sound : DbState(backup);
    if (original == StoreState::Sound) {
        WriteLog(function, kLogDebug, "Original db file is valid.");
    } else if (saved == StoreState::Sound) {
        WriteLog(function, kLogWarning,
                 original == StoreState::Absent ? "The settings database is missing or empty. Restored from backup file."
                                                : "Original db file is corrupted. Restored from backup file.");
        // The damaged database has to leave its name before the backup is copied there, or the
        // copy would overwrite the only evidence of what was lost.
        const QString kept = SetAsideDatabase(db);
        if (!CopyFileOver(backup, db))
            WriteLog(function, kLogError, "Cannot restore " + db + " from " + backup);
        else if (!kept.isEmpty())
            WriteLog(function, kLogInfo, "The damaged database is kept as " + kept);
    } else if (original == StoreState::Absent && saved == StoreState::Absent) {
        // A first start: there is nothing to recover.
        WriteLog(function, kLogDebug, "No settings database yet: a new one is made.");
        SetAsideDatabase(db);
        QFile::remove(backup);
    } else {
        WriteLog(function, kLogWarning,
                 original == StoreState::Damaged && saved == StoreState::Damaged
                     ? "Original and backup db files are corrupted."
                     : original == StoreState::Damaged ? "Original db file is corrupted and has no backup."
                                                       : "The settings database is missing and its backup is corrupted.");
        const QString keptDb = SetAsideDatabase(db);
        const QString keptBackup = SetAsideDatabase(backup);
        // The two flags differ: a missing database with a damaged backup sets only this one, while
        // a damaged database that was kept aside sets g_databaseLost as well.
        g_settingsReset = true;
        if (!keptDb.isEmpty()) {
            g_databaseLost = true;
            WriteLog(function, kLogError,
                     "The settings database is damaged and has no sound backup: kept as" + Kept(keptDb) +
                         Kept(keptBackup) + ", the settings start empty");
        } else if (!keptBackup.isEmpty()) {
            WriteLog(function, kLogWarning, "Kept the damaged backup of the settings database as " + keptBackup);
        }
    }
    // The user's alone from its first byte on: SQLite gives its journal the
    // database's mode.
    if (!MakePrivateFile(db))
        WriteLog(function, kLogError, "Cannot make " + db + " the user's alone");
    RestrictToOwner(backup);
}

// Each way of returning false comes before or from the copy itself, so a caller can go on running
// with the older backup.
bool BackUpDbFile()
{
    const char* const function = "WEQConfigurationModule::BackUpDbFile";
    const QString db = DbFile();
    // A journal is a write under way: the copy would not be sound.
    if (QFileInfo::exists(db + "-journal") || QFileInfo::exists(db + "-wal")) {
        WriteLog(function, kLogWarning, "A write of " + db + " is under way: its backup is kept as it was");
        return false;
    }
    // The check comes first and short-circuits the copy, so a database that has gone bad since the
    // start cannot replace the last good backup. Both failures share one log line.
    if (!CheckDbFile(db) || !CopyFileOver(db, DbBackupFile())) {
        WriteLog(function, kLogError, "Cannot back up " + db + " as " + DbBackupFile());
        return false;
    }
    WriteLog(function, kLogDebug, "The settings database loaded: its backup is replaced.");
    return true;
}

// Uses a connection of its own, apart from the program's, and leaves none registered when it
// returns.
bool CheckDbFile(const QString& path)
{
    // SQLite would create a missing file on opening and call an empty one "ok", so both are
    // refused before it is asked.
    if (IsAbsent(path) || !QFileInfo(path).isFile())
        return false;
    // The name is fixed, and adding a connection under a name in use replaces the earlier one, so
    // two calls must not overlap.
    const QString name = QStringLiteral("validation");
    bool ok = false;
    {
        // Read-write, as the program opens it: SQLite rolls a hot journal
        // (a write cut short by a crash) back before the first read, which a
        // read-only connection cannot do.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.isValid() && db.open()) {
            QSqlQuery query(db);
            // A sound database answers with the single row "ok"; otherwise the rows describe
            // problems, so the first row is enough to decide.
            ok = query.exec(QStringLiteral("PRAGMA integrity_check;")) && query.next() &&
                 query.value(0).toString() == QLatin1String("ok");
            query.finish();
            db.close();
        }
    }
    // Has to stay outside the block above: Qt wants the QSqlDatabase and QSqlQuery objects gone
    // before their connection is removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A missing key counts as a first launch, and the answer stays true on later calls until
// SetFirstStart(false) has stored the key.
bool IsFirstLaunch()
{
    WriteLog("WEQConfigurationModule::IsFirstLaunch", kLogDebug, "Enter");
    QSettings& settings = StartupSettings();
    if (settings.contains(QStringLiteral("FirstStart")) && !settings.value(QStringLiteral("FirstStart")).toBool())
        return false;
    WriteLog("WEQConfigurationModule::IsFirstLaunch", kLogInfo, "First launch detected");
    return true;
}

void SetFirstStart(bool value)
{
    StartupSettings().setValue(QStringLiteral("FirstStart"), value);
    // Written out at once, so that a crash later in the run does not bring the first launch back.
    StartupSettings().sync();
}

bool IsEulaAccepted()
{
    QSettings& settings = StartupSettings();
    if (!settings.contains(QStringLiteral("EulaAcceptance"))) {
        WriteLog("WEQConfigurationModule::IsEulaAccepted", kLogDebug, "Acceptance parameter doesn't exist");
        return false;
    }
    // Acceptance holds for one agreement version only: changing kEulaVersion makes every stored
    // acceptance of another version read as false.
    if (settings.value(QStringLiteral("EulaAcceptance")).toString() == QLatin1String(kEulaVersion))
        return true;
    WriteLog("WEQConfigurationModule::IsEulaAccepted", kLogDebug,
             "Acceptance version is not equal current eula version");
    return false;
}

void SetEulaAccepted()
{
    StartupSettings().setValue(QStringLiteral("EulaAcceptance"), QLatin1String(kEulaVersion));
    StartupSettings().sync();
}

// Asking uses the answer up: the version is stored before true is returned, so a second call gives
// false and the caller must keep the first result. A start-up file without the key also counts as
// new.
bool IsNewAppVersion()
{
    QSettings& settings = StartupSettings();
    if (settings.value(QStringLiteral("Version")).toString() == QLatin1String(kProgramVersion))
        return false;
    settings.setValue(QStringLiteral("Version"), QLatin1String(kProgramVersion));
    settings.sync();
    return true;
}

// Means something only after recovery has run; until then it is false.
bool WereSettingsReset()
{
    return g_settingsReset;
}

bool IsSettingsDatabaseLost()
{
    return g_databaseLost;
}

void UpdateValuesFromRegistry()
{
    WriteLog("WEQConfigurationModule::UpdateValuesFromRegistry", kLogDebug, "Enter");
    const CRegistryKey key(HKEY_LOCAL_MACHINE);
    // A marker default tells a value that does not exist from one stored as empty text; only the
    // former is left out of the map.
    const Utils::CStringW missing(L"\x01");
    // Cleared first, so that a value since removed from the registry does not survive a repeated
    // call.
    g_registryValues.clear();
    for (const wchar_t* name : {L"AutoconfigPath", L"Language"}) {
        const Utils::CStringW value = key.ReadString(L"SOFTWARE\\Qelto\\Qelto Agent", name, missing);
        if (value != missing)
            g_registryValues.insert(QString::fromWCharArray(name), ToQString(value));
    }
}

QString GetAutoconfigPath()
{
    return g_registryValues.value(QStringLiteral("AutoconfigPath"));
}

// A path stored as empty text counts as none, like a missing one.
bool HasAutoconfigPath()
{
    return !GetAutoconfigPath().isEmpty();
}

QString GetRegistryLanguage()
{
    return g_registryValues.value(QStringLiteral("Language"));
}

} // namespace WEQConfigurationModule
