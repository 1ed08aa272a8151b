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

const char* const kProgramVersion = "2.0.6.26.3004";
const char* const kEulaVersion = "2020-06";

namespace {

bool g_settingsReset = false;
bool g_databaseLost = false;
QMap<QString, QString> g_registryValues;

// Valid: readable as INI and holding at least one key.
bool IsValidIni(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    return file.status() == QSettings::NoError && !file.allKeys().isEmpty();
}

QString Kept(const QString& aside)
{
    return aside.isEmpty() ? QString() : " " + aside;
}

std::unique_ptr<QSettings>& StartupSettingsObject()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

} // namespace

QSettings& StartupSettings()
{
    // The object follows the data folder (tests move it).
    std::unique_ptr<QSettings>& settings = StartupSettingsObject();
    if (!settings || settings->fileName() != StartupFile())
        settings = std::make_unique<QSettings>(StartupFile(), QSettings::IniFormat);
    return *settings;
}

void RecoverIniFile()
{
    const QString startup = StartupFile();
    const QString backup = StartupBackupFile();
    // What the process wrote so far is on disk before the files are judged.
    if (StartupSettingsObject())
        StartupSettingsObject()->sync();
    if (IsValidIni(startup)) {
        WriteLog("WEQConfigurationModule::RecoverIniFile", kLogDebug, "Original ini files is valid.");
        CopyFileOver(startup, backup);
    } else if (IsValidIni(backup)) {
        WriteLog("WEQConfigurationModule::RecoverIniFile", kLogWarning,
                 "Original ini file is corrupted. Recovered from backup file.");
        CopyFileOver(backup, startup);
    } else {
        WriteLog("WEQConfigurationModule::RecoverIniFile", kLogWarning, "Original and backup ini files are corrupted.");
        const QString kept = Kept(SetAside(startup)) + Kept(SetAside(backup));
        if (!kept.isEmpty())
            WriteLog("WEQConfigurationModule::RecoverIniFile", kLogWarning, "Kept the damaged start-up files:" + kept);
        g_settingsReset = true;
    }
    // A fresh object over what the file now holds.
    StartupSettingsObject().reset();
}

void RecoverDbFile()
{
    RecoverIniFile();
    const QString db = DbFile();
    const QString backup = DbBackupFile();
    if (CheckDbFile(db)) {
        WriteLog("WEQConfigurationModule::RecoverDbFile", kLogDebug, "Original db file is valid.");
        CopyFileOver(db, backup);
        return;
    }
    if (CheckDbFile(backup)) {
        WriteLog("WEQConfigurationModule::RecoverDbFile", kLogWarning,
                 "Original db file is corrupted. Restored from backup file.");
        const QString kept = SetAside(db);
        if (!CopyFileOver(backup, db))
            WriteLog("WEQConfigurationModule::RecoverDbFile", kLogError, "Cannot restore " + db + " from " + backup);
        else if (!kept.isEmpty())
            WriteLog("WEQConfigurationModule::RecoverDbFile", kLogInfo, "The damaged database is kept as " + kept);
        return;
    }
    WriteLog("WEQConfigurationModule::RecoverDbFile", kLogWarning, "Original and backup db files are corrupted.");
    const QString keptDb = SetAside(db);
    const QString keptBackup = SetAside(backup);
    g_settingsReset = true;
    if (!keptDb.isEmpty()) {
        g_databaseLost = true;
        WriteLog("WEQConfigurationModule::RecoverDbFile", kLogError,
                 "The settings database is damaged and has no sound backup: kept as" + Kept(keptDb) + Kept(keptBackup) +
                     ", the settings start empty");
    }
}

bool CheckDbFile(const QString& path)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
            return false;
    }
    const QString name = QStringLiteral("validation");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.isValid() && db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("PRAGMA integrity_check;")) && query.next() &&
                 query.value(0).toString() == QLatin1String("ok");
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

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
    StartupSettings().sync();
}

bool IsEulaAccepted()
{
    QSettings& settings = StartupSettings();
    if (!settings.contains(QStringLiteral("EulaAcceptance"))) {
        WriteLog("WEQConfigurationModule::IsEulaAccepted", kLogDebug, "Acceptance parameter doesn't exist");
        return false;
    }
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

bool IsNewAppVersion()
{
    QSettings& settings = StartupSettings();
    if (settings.value(QStringLiteral("Version")).toString() == QLatin1String(kProgramVersion))
        return false;
    settings.setValue(QStringLiteral("Version"), QLatin1String(kProgramVersion));
    settings.sync();
    return true;
}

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
    const Utils::CStringW missing(L"\x01");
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

bool HasAutoconfigPath()
{
    return !GetAutoconfigPath().isEmpty();
}

QString GetRegistryLanguage()
{
    return g_registryValues.value(QStringLiteral("Language"));
}

} // namespace WEQConfigurationModule
