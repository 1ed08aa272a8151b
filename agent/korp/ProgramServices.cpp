#include "agent/korp/ProgramServices.h"

#include "agent/bridge/application/CWEQAdaptor.h"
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

KorpProgramServices::KorpProgramServices(SecurityStorageModule* store) : m_passwords(store)
{
    RegisterKorpFolders(WEQConfigurationModule::CertsFolder().toStdString(),
                        QDir(WEQConfigurationModule::CacheFolder()).filePath("KORPLocalConfig.xml").toStdString());
    WEQConfigurationModule::SetKorpPasswords(&m_passwords);
    WEQConfigurationModule::SetKorpStartupSettings(&m_startup);
    CWEQAdaptor::SetConfigServerClients(this);
}

KorpProgramServices::~KorpProgramServices()
{
    CWEQAdaptor::SetConfigServerClients(nullptr);
    WEQConfigurationModule::SetKorpStartupSettings(nullptr);
    WEQConfigurationModule::SetKorpPasswords(nullptr);
}
