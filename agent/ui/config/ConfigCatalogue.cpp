/*
 * Builds the dialog's settings groups one after another. Each create method calls begin, adds its
 * items and calls end, which puts them under a header in a new group frame. The heading, the name
 * and the item list are members shared by all groups, so one group must be finished before the
 * next begins.
 */
#include "ConfigCatalogue.h"

#include "ConfigCatalogueItems.h"
#include "HeaderFrame.h"
#include "SettingsGroupFrame.h"

const QString ConfigCatalogue::kPrefix = "ConfigurationDialog_SettingsTab_";

QList<SettingsGroupFrame*> ConfigCatalogue::BuildGroups()
{
    // The entries of a braced list are evaluated from first to last, so this order is both the
    // order of creation and that of the result.
    return {
        createPRVSettingsGroup(),
        createServerSettingsGroup(),
        createAgentGroup(),
        createCommonGroup(),
        createLoginModeGroup(),
        createMWIGroup(),
        createDTMFGroup(),
        createConferenceGroup(),
        createTransferGroup(),
        createDefaultAgentStateGroup(),
        createStartupMessageGroup(),
        createCallNotificationGroup(),
        createDialingRulesGroup(),
        createBrowserExtensionGroup(),
        createDirectorySettingsGroup(),
        createAudioDeviceGroup("Audio Output", "AudioOutput", 725),
        createAudioDeviceGroup("Ringer Output", "RingerOutput", 727),
        createAudioDeviceGroup("Audio Input", "AudioInput", 726),
        createAudioAdvancedGroup(),
        createPasswordStorageGroup(),
        createQPRGroup(),
        createThirdPartyCertGroup(),
        createCertRemoteHostGroup(),
        createIdentityCertGroup(),
        createSRTPGroup(),
        createExtendedValidationGroup(),
        createInternalBrowserGroup(),
        createPRVGroup(),
        createKORPGroup(),
        createSessionManagerGroup(),
        createLanguageGroup(),
        createLoggingGroup(),
        createQoSGroup(),
        createRTCPGroup(),
        createPresenceGroup(),
        createKeyStrokesGroup(),
        createLegalGroup(),
    };
}

void ConfigCatalogue::begin(const char* heading, const char* suffix)
{
    m_heading = ConfigDialogWindow::text(heading);
    // For the suffix "Logging" this gives "ConfigurationDialog_SettingsTab_Logging". Changing the
    // prefix renames the groups and the items named after them.
    m_groupName = kPrefix + suffix;
    m_items.clear();
}

SettingsGroupFrame* ConfigCatalogue::end(DisableReasons mask)
{
    auto* header = new HeaderFrame(m_parent);
    header->setHeaderText(m_heading);
    auto* group = new SettingsGroupFrame(header, m_items, m_parent);
    group->setObjectName(m_groupName);
    group->setDisableMask(mask);
    // Empties a list of pointers; the frames themselves live on in the group.
    m_items.clear();
    return group;
}
