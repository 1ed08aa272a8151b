#pragma once
// The settings dialog's groups of the Server, Preferences, Dialing Rules,
// Directory, Audio, Security, Advanced, Key Strokes and Support pages, built
// in the order the dialog shows them: every item's
// label, frame kind, object name, setting id, offered values, checks,
// disable reasons and the dialog slots its signals reach.
#include "DisableReason.h"

#include <QList>
#include <QString>

class ConfigDialogWindow;
class CustomConfigFrame;
class QWidget;
class SettingsGroupFrame;

class ConfigCatalogue {
public:
    ConfigCatalogue(ConfigDialogWindow& dialog, QWidget* parent) : m_dialog(dialog), m_parent(parent) {}

    QList<SettingsGroupFrame*> BuildGroups();

    static const QString kPrefix;

private:
    // ConfigCatalogueServer.cpp
    SettingsGroupFrame* createPRVSettingsGroup();
    SettingsGroupFrame* createServerSettingsGroup();
    SettingsGroupFrame* createDialingRulesGroup();
    SettingsGroupFrame* createBrowserExtensionGroup();
    SettingsGroupFrame* createDirectorySettingsGroup();
    // ConfigCataloguePreferences.cpp
    SettingsGroupFrame* createAgentGroup();
    SettingsGroupFrame* createCommonGroup();
    SettingsGroupFrame* createLoginModeGroup();
    SettingsGroupFrame* createMWIGroup();
    SettingsGroupFrame* createDTMFGroup();
    SettingsGroupFrame* createConferenceGroup();
    SettingsGroupFrame* createTransferGroup();
    SettingsGroupFrame* createDefaultAgentStateGroup();
    SettingsGroupFrame* createStartupMessageGroup();
    SettingsGroupFrame* createCallNotificationGroup();
    // ConfigCatalogueAudio.cpp
    SettingsGroupFrame* createAudioDeviceGroup(const char* heading, const char* suffix, int id);
    SettingsGroupFrame* createAudioAdvancedGroup();
    // ConfigCatalogueSecurity.cpp
    SettingsGroupFrame* createPasswordStorageGroup();
    SettingsGroupFrame* createQPRGroup();
    SettingsGroupFrame* createThirdPartyCertGroup();
    SettingsGroupFrame* createCertRemoteHostGroup();
    SettingsGroupFrame* createIdentityCertGroup();
    SettingsGroupFrame* createSRTPGroup();
    SettingsGroupFrame* createExtendedValidationGroup();
    SettingsGroupFrame* createInternalBrowserGroup();
    SettingsGroupFrame* createPRVGroup();
    SettingsGroupFrame* createKORPGroup();
    // ConfigCatalogueAdvanced.cpp
    SettingsGroupFrame* createSessionManagerGroup();
    SettingsGroupFrame* createLanguageGroup();
    SettingsGroupFrame* createLoggingGroup();
    SettingsGroupFrame* createQoSGroup();
    SettingsGroupFrame* createRTCPGroup();
    SettingsGroupFrame* createPresenceGroup();
    SettingsGroupFrame* createKeyStrokesGroup();
    SettingsGroupFrame* createLegalGroup();

    // An item of the group being built: label, empty explanatory line,
    // object name (group name + suffix), id (-1 none) and disable mask.
    template <class Frame>
    Frame* item(const char* label, const char* suffix, int id, DisableReasons mask = 0);
    // Starts a group: its heading and object name.
    void begin(const char* heading, const char* suffix);
    SettingsGroupFrame* end(DisableReasons mask = 0);

    ConfigDialogWindow& m_dialog;
    QWidget* m_parent;
    QString m_heading;
    QString m_groupName;
    QList<CustomConfigFrame*> m_items;
};
