#include "ConfigCatalogue.h"

#include "ConfigCatalogueItems.h"
#include "HeaderFrame.h"
#include "SettingsGroupFrame.h"

const QString ConfigCatalogue::kPrefix = "ConfigurationDialog_SettingsTab_";

QList<SettingsGroupFrame*> ConfigCatalogue::BuildGroups()
{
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
    };
}

void ConfigCatalogue::begin(const char* heading, const char* suffix)
{
    m_heading = ConfigDialogWindow::text(heading);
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
    m_items.clear();
    return group;
}
