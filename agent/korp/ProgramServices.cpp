#include "agent/korp/ProgramServices.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/WEQUtils.h"

#include <QDir>

Utils::CStringW KorpPasswordStore::ReadPassword(int type)
{
    QString password;
    if (m_store)
        m_store->readPassword(type, password);
    return ToCString(password);
}

void KorpPasswordStore::WritePassword(int type, const Utils::CStringW& password)
{
    if (!m_store)
        return;
    if (password.IsEmpty())
        m_store->deletePassword(type);
    else
        m_store->writePassword(type, ToQString(password));
}

bool KorpPasswordStore::HasLoadError()
{
    return m_store && m_store->hasLoadError();
}

Utils::CStringW KorpStartupSettings::EulaAcceptance()
{
    return ToCString(WEQConfigurationModule::StartupSettings().value(QStringLiteral("EulaAcceptance")).toString());
}

void KorpStartupSettings::SetEulaAcceptance(const Utils::CStringW& date)
{
    WEQConfigurationModule::StartupSettings().setValue(QStringLiteral("EulaAcceptance"), ToQString(date));
}

KorpPassFolders ProgramKorpFolders()
{
    return {WEQConfigurationModule::CertsFolder().toStdString(),
            WEQConfigurationModule::GreetingsFolder().toStdString(),
            QDir(WEQConfigurationModule::CacheFolder()).filePath("KORPLocalConfig.xml").toStdString(),
            QDir(WEQConfigurationModule::DataFolder()).filePath("LockManager.xml").toStdString(),
            WEQConfigurationModule::MessagesFolder().toStdString()};
}
