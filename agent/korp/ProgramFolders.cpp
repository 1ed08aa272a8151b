// Kept apart from DataFolder.h, whose folder names the settings passes'
// certificates header also declares.
#include "agent/korp/ProgramServices.h"
#include "agent/settings/korp/KorpCertificates.h"
#include "agent/settings/korp/KorpLocalFile.h"

void RegisterKorpFolders(const std::string& certsFolder, const std::string& localValuesFile)
{
    WEQConfigurationModule::SetCertsFolder(certsFolder);
    WEQConfigurationModule::SetKorpLocalConfigFile(localValuesFile);
}
