// Kept apart from DataFolder.h, whose folder names the settings passes'
// headers also declare.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/korp/ProgramLists.h"
#include "agent/settings/korp/KorpLocalFile.h"
#include "agent/settings/korp/KorpSettings.h"

KorpPassRegistration::KorpPassRegistration(const KorpPassFolders& folders)
{
    WEQConfigurationModule::SetCertsFolder(folders.certs);
    WEQConfigurationModule::SetGreetingsFolder(folders.greetings);
    WEQConfigurationModule::SetKorpLocalConfigFile(folders.localValuesFile);
    WEQConfigurationModule::SetTranslationsFolder(folders.translations);
    WEQConfigurationModule::SetKorpLists(&m_lists);
    WEQConfigurationModule::SetKorpCertificates(&m_certificates);
    WEQConfigurationModule::SetKorpLockManager(&m_lockRules, folders.lockRulesFile);
}

KorpPassRegistration::~KorpPassRegistration()
{
    WEQConfigurationModule::SetKorpLockManager(nullptr, std::string());
    WEQConfigurationModule::SetKorpCertificates(nullptr);
    WEQConfigurationModule::SetKorpLists(nullptr);
}

KorpProgramServices::KorpProgramServices(SecurityStorageModule* store, Media::IBaseAudioAdaptor* media)
    : m_passwords(store), m_registration(std::make_unique<KorpPassRegistration>(ProgramKorpFolders()))
{
    WEQConfigurationModule::SetMediaAdaptor(media);
    WEQConfigurationModule::SetKorpPasswords(&m_passwords);
    WEQConfigurationModule::SetKorpStartupSettings(&m_startup);
    CWEQAdaptor::SetConfigServerClients(this);
}

KorpProgramServices::~KorpProgramServices()
{
    CWEQAdaptor::SetConfigServerClients(nullptr);
    WEQConfigurationModule::SetKorpStartupSettings(nullptr);
    WEQConfigurationModule::SetKorpPasswords(nullptr);
    WEQConfigurationModule::SetMediaAdaptor(nullptr);
}
