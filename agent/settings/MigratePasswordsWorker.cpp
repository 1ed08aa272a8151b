#include "agent/settings/MigratePasswordsWorker.h"

#include "agent/settings/SecuritySettings.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingsLog.h"

#include <QUrl>

#include <exception>

namespace {

constexpr int kLoginModeSetting = 743;
constexpr int kLoginModeWithServer = 3;

void MigrationLog(const char* function, const QString& text)
{
    SettingsLog::Write(function, SettingsLog::DBG, text);
}

// Runs one settings read; a failing read leaves the value as it was.
template <typename Read>
void Guarded(Read read)
{
    try {
        read();
    } catch (const std::exception& e) {
        SettingsLog::Write("MigratePasswordsWorker::getOldStyledName", SettingsLog::ERR, e.what());
    } catch (...) {
        SettingsLog::Write("MigratePasswordsWorker::getOldStyledName", SettingsLog::CRT, "Unexpected exception");
    }
}

QString Text(ISecuritySettings* settings, int id)
{
    QString value;
    Guarded([&] {
        QString read;
        if (settings->getText(id, read) == 0)
            value = read;
    });
    return value;
}

QString HostOf(ISecuritySettings* settings, int id)
{
    return QUrl(Text(settings, id), QUrl::TolerantMode).host();
}

} // namespace

MigratePasswordsWorker::MigratePasswordsWorker(std::shared_ptr<SecurityStorageInterface> backend,
                                               ISecuritySettings* settings)
    : m_backend(std::move(backend))
{
    for (int type = 0; type <= 5; ++type) {
        Entry entry;
        entry.oldName = getOldStyledName(type, settings);
        entry.newName = SecurityStorageModule::getNewStyledName(type);
        entry.type = type;
        m_lCurrentPasswords.append(entry);
    }
}

QString MigratePasswordsWorker::getOldStyledName(int type, ISecuritySettings* settings)
{
    QString base;
    QString qualifier;
    QString user;
    int loginMode = -1;
    if (settings && (type == 0 || type == 1)) {
        Guarded([&] {
            int read = -1;
            if (settings->getInteger(kLoginModeSetting, read) == 0)
                loginMode = read;
        });
    }
    const bool withServer = loginMode == kLoginModeWithServer;
    switch (type) {
    case 0:
    case 1:
        base = type == 0 ? "QeltoAgent_Station" : "QeltoAgent_Agent";
        if (settings && withServer) {
            Guarded([&] { qualifier = settings->firstSipServerAddress(); });
            user = Text(settings, type == 0 ? 740 : 731);
        }
        break;
    case 2:
        base = "QeltoAgent_Brexn";
        if (settings) {
            qualifier = HostOf(settings, 754);
            user = Text(settings, 783);
        }
        break;
    case 3:
        base = "QeltoAgent_Ldap";
        if (settings) {
            qualifier = HostOf(settings, 757);
            user = Text(settings, 760);
        }
        break;
    case 4:
        base = "QeltoAgent_Korp";
        if (settings) {
            qualifier = HostOf(settings, 835);
            user = Text(settings, 814);
        }
        break;
    case 5:
        return "QeltoAgent_Korp_OAuth";
    default:
        return QString();
    }
    QString name = base;
    if (!qualifier.isEmpty())
        name += "_" + qualifier;
    if (!user.isEmpty())
        name += "_" + user;
    return name;
}

void MigratePasswordsWorker::doWork()
{
    if (checkForNewStyledCredentials() && collectPasswords()) {
        writePasswords();
        deleteOldPasswords();
    }
    emit finished();
}

bool MigratePasswordsWorker::checkForNewStyledCredentials()
{
    for (const Entry& entry : m_lCurrentPasswords) {
        MigrationLog("MigratePasswordsWorker::checkForNewStyledCredentials", "Enter");
        bool found = false;
        m_backend->readPassword(entry.newName, [&](int error, const QString&) {
            if (error == SecurityStorageInterface::NoError) {
                MigrationLog("MigratePasswordsWorker::onPasswordFound", "Password found for " + entry.newName);
                found = true;
                return;
            }
            MigrationLog("MigratePasswordsWorker::onPasswordFound", "Password not found for " + entry.newName +
                                                                        " (old name " + entry.oldName +
                                                                        "). Error = " + QString::number(error));
        });
        if (found)
            return false;
    }
    MigrationLog("MigratePasswordsWorker::checkForNewStyledCredentials", "m_CredIterator == m_lCurrentPasswords.end()");
    return true;
}

bool MigratePasswordsWorker::collectPasswords()
{
    for (auto it = m_lCurrentPasswords.begin(); it != m_lCurrentPasswords.end();) {
        MigrationLog("MigratePasswordsWorker::collectPasswords", "Enter");
        bool read = false;
        m_backend->readPassword(it->oldName, [&](int error, const QString& password) {
            if (error == SecurityStorageInterface::NoError) {
                MigrationLog("MigratePasswordsWorker::onPasswordRead", "Password read for " + it->oldName);
                it->password = password;
                read = true;
                return;
            }
            MigrationLog("MigratePasswordsWorker::onPasswordRead",
                         "Error = " + QString::number(error) + " occured while reading password");
        });
        it = read ? it + 1 : m_lCurrentPasswords.erase(it);
    }
    return !m_lCurrentPasswords.isEmpty();
}

void MigratePasswordsWorker::writePasswords()
{
    for (Entry& entry : m_lCurrentPasswords) {
        MigrationLog("MigratePasswordsWorker::writePasswords", "Enter");
        m_backend->writePassword(entry.newName, entry.password, [&](int error) {
            if (error == SecurityStorageInterface::NoError) {
                MigrationLog("MigratePasswordsWorker::onPasswordWritten", "Password created for " + entry.newName);
                entry.written = true;
                return;
            }
            MigrationLog("MigratePasswordsWorker::onPasswordWritten",
                         "Error = " + QString::number(error) + " occured while writing password");
        });
    }
}

void MigratePasswordsWorker::deleteOldPasswords()
{
    for (const Entry& entry : m_lCurrentPasswords) {
        MigrationLog("MigratePasswordsWorker::deleteOldPasswords", "Enter");
        if (!entry.written) {
            MigrationLog("MigratePasswordsWorker::deleteOldPasswords",
                         "Password kept under " + entry.oldName + ": it could not be written under " + entry.newName);
            continue;
        }
        m_backend->deletePassword(entry.oldName, [&](int error) {
            if (error == SecurityStorageInterface::NoError)
                MigrationLog("MigratePasswordsWorker::onPasswordPurged", "Password purged for " + entry.oldName);
            else
                MigrationLog("MigratePasswordsWorker::onPasswordPurged",
                             "Error = " + QString::number(error) + " occured while deleting password");
        });
    }
}
