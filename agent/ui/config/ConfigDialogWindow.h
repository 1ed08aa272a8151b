#pragma once
// The settings dialog: a navigation tree of pages beside one scroll list of
// settings groups (the Server, Preferences, Dialing Rules, Directory, Audio,
// Security, Advanced, Key Strokes and Support pages), a search line, and
// Save and Cancel. Every item is bound to a
// setting id of the settings module (below 720 a core parameter, from 720
// an application setting); the dialog loads the items when it is built,
// checks them on Save and writes every one back, in page order and all or
// nothing. The rules between items (ConfigDialogRules.cpp) switch items
// off with a reason and hide or reset them; the lock manager's locks win
// over them. Built anew for each opening and deleted when finished. GUI
// thread only. Beside the scroll list, the pages of the reason codes and
// of the screen-pop rules (ConfigDialogListPages.cpp) edit the control
// layer's models, which Save stores and Cancel reloads.
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/config/ConfigDialogServices.h"
#include "agent/ui/config/DisableReason.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSize>
#include <QStringList>

#include <functional>

class CustomConfigFrame;
class QAbstractItemModel;
class QSslCertificate;
class CLockManager;
class GreetingsConfigDialog;
class GroupButton;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QRegExpValidator;
class QScrollArea;
class QTimer;

namespace WEQMedia {
class CWRTCAudioAdaptor;
}
class QVBoxLayout;
class ReasonCodesConfigDialog;
class ScreenPopConfigDialog;
class SettingsGroupFrame;
class SettingsTransaction;

class ConfigDialogWindow : public CConfigDialog {
    Q_OBJECT
public:
    ConfigDialogWindow(CLockManager* lockManager, QWidget* parent,
                       ConfigDialogServices services = ConfigDialogServices::Application());
    ~ConfigDialogWindow() override;

    // The item or group frame of that object name, or null (logged).
    CustomConfigFrame* getCustomFrameByName(const QString& name);
    // The sign-in type chosen in the dialog, else setting 743, else -1.
    int currentSignInType();
    // Recomputes the disable reasons and gives them to the named groups,
    // or to every group when the list is empty.
    void updateAvailability(const QStringList& names);
    // Also takes a sign-in type stored meanwhile (the configuration's
    // observers are told of it) unless the person chose one here.
    void updateItemsState(const QVariantList& items) override;
    void adjustToScreen();
    static void setMenuStyle(QWidget* widget, const QString& styleName);

    // A text of the dialog translated in the context "CConfigDialog".
    static QString text(const char* source);

public slots:
    void onDesktopResized(int screen) override;
    void onInputDeviceAvailabilityChanged(bool available) override;
    void accept() override;
    void reject() override;

private slots:
    void onPRVLoginTypeChanged(int type);
    void onLoginModeChanged(int index);
    void onSignalingChanged(int signaling);
    void onMWICheckBoxToggled(bool checked);
    void onTimedACWToggled(bool value);
    void onUseBrowserRegExpToggled(bool checked);
    void onEnableDialingRulesToggled(bool value);
    void onConsultConferenceCheckboxToggled(bool checked);
    void onLeftMenuButtonClicked(bool checked);
    void onLeftMenuHeaderButtonClicked(bool checked);
    void onSettingsSearchTextEdited(const QString& text);
    void onSettingsSearchTextCleared();
    void onSettingsFilterChanged(int id);
    void onValidationStateChanged(bool isValid);
    void onRestartRequiredSettingChanged();
    void onReasonCodesModelDataUpdated();

    // ConfigDialogAudio.cpp: the audio devices, volumes and tests.
    void onPlaybackDeviceChanged(const QString& deviceName);
    void onMicrophoneDeviceChanged(const QString& deviceName);
    void onRingerDeviceChanged(const QString& deviceName);
    void onAudioOutputVolumeChanged(int value);
    void onAudioInputVolumeChanged(int value);
    void onRingerOutputVolumeChanged(int value);
    void onAudioOutputTestPressed();
    void onAudioInputTestPressed();
    void onRingerOutputTestPressed();
    void onGainValueChanged();
    // ConfigDialogCertificates.cpp: the trusted certificates.
    void onThirdPartyCertsImport();
    void onThirdPartyCertsDeleteClicked();
    void onCertsDelete(int result);
    // ConfigDialogPageRules.cpp: the Audio, Security, Advanced and Key
    // Strokes pages' rules.
    void onControlDeviceIndexChanged(int value);
    void onHeadsetIntegrationChanged(int value);
    void onEnableRemoteLogsToggled(bool value);
    void updateQoSEnabledState(bool value);
    void checkingForEmptyDSCP(bool boxIsChecked);
    void checkingForEmpty802_1(bool boxIsChecked);
    void checkingForEmptySigDSCP(bool boxIsChecked);
    void checkingForEmptySig802_1(bool boxIsChecked);
    void checkingForEmpty(bool boxIsChecked, const QString& name);
    void onKeySequenceChanged(int key);
    void onSRTPEnabled(bool enabled);
    void onThirdPartyCertsModeChanged(int mode);
    void onIdentityCertModeChanged(int mode);

private:
    friend class ConfigCatalogue;

    // ConfigDialogWindow.cpp: the form and the navigation tree.
    void setupForm();
    void setupNavigation();
    void setupTabOrder();
    // The Server page shown, its sign-in type choice in focus.
    void showSignInTypeChoice();
    bool fitSizeLimits(const QSize& available);
    QList<SettingsGroupFrame*> groups() const;

    // ConfigDialogFilter.cpp: page filter, search and validation marks.
    void fillPageGroups();
    void applySearchText(const QString& text);
    void connectValidationSignals();
    void refreshValidationStates();
    bool pageValid(int page);

    // ConfigDialogData.cpp: load, check and save.
    void loadData();
    bool isParamOK();
    void saveData();
    int saveSignaling(SettingsTransaction& save);
    void clearCredentials(int id, SettingsTransaction& save);
    static QString sipServerEntryText(const QStringList& entry);
    void followStoredSignInType();
    // The server list text and the domain (SIP only) of the server items
    // for the signaling (1 H.323, 2 SIP).
    QPair<QString, QString> serverList(int signaling);
    void setItemVisible(const QString& name, bool visible);
    void setItemValue(const QString& name, const QVariant& value);
    QVariant itemValue(const QString& name, const QVariant& missing);

    // ConfigDialogListPages.cpp: the reason-code and screen-pop pages.
    void setupListPages(QVBoxLayout* navigation, QVBoxLayout* content);
    // Shows the page of a reason-code or screen-pop id; false for others.
    bool showListPage(int id);
    bool screenPopsValid();
    // False with the first type holding duplicates shown.
    bool reasonCodesValid();
    // The Save's last steps, in this order: the reason codes, the greetings
    // (saveGreetings), the screen pops.
    void saveReasonCodes();
    void saveScreenPops();
    void restoreListPages();

    // ConfigDialogRules.cpp.
    DisableReasons currentReasons();
    // The headset choices after the control device; whether it is usable.
    bool updateHeadsetChoices(int& headsetIntegration);

    // ConfigDialogAudio.cpp.
    void loadAudioDeviceData(int deviceId, int volumeId, CustomConfigFrame* item);
    void saveAudioDeviceData(int deviceId, int volumeId, CustomConfigFrame* item, SettingsTransaction& save);
    void stopAudioTests();
    void restoreAudio();
    void updateHeadsetIntegrationChoices();
    void stopMicrophoneTest();
    void setDevice(int kind, const QString& name);
    void setVolume(int kind, int value);
    void playTestSound(const std::function<uint32_t(WEQMedia::CWRTCAudioAdaptor&)>& play);

    // ConfigDialogCertificates.cpp.
    void loadCertificates();
    bool certificatesChecked(QString& message);
    void saveCertsRemoteHost(SettingsTransaction& save);
    void saveThirdPatyCertsData(bool remoteHostChanged, SettingsTransaction& save);
    void clearStoredIdentityCerts(SettingsTransaction& save);
    bool areCertsRemoteHostSettingsChanged();
    static bool defaultRemoteHost(int& protocol, QString& address, QString& port);
    bool identityRequestChanged();
    bool hasNewCertificate(const QList<QSslCertificate>& certificates);

    // ConfigDialogPageRules.cpp.
    void updateCertRemoteHostVisibility();
    void applyThirdPartyCertsMode(int mode);

    // ConfigDialogPageData.cpp: the load and save steps of the Audio,
    // Security, Advanced and Key Strokes pages' items; true when the id's
    // step was taken.
    bool loadPageItem(int id, CustomConfigFrame* item);
    bool savePageItem(int id, CustomConfigFrame* item, SettingsTransaction& save);
    void loadControlDevice(CustomConfigFrame* item);
    void saveKeyStrokes();

    // ConfigDialogGreetings.cpp: the greetings page (page 13), its entry
    // of the navigation tree, its check, save and cancel.
    void setupGreetingsPage();
    // Shows the page for page 13, hides it otherwise; true when shown.
    bool showGreetingsPage(int id);
    // False, with the message shown, while a rule is incomplete.
    bool greetingsChecked();
    void saveGreetings();
    void restoreGreetings();
    GreetingsConfigDialog* greetingsPage = nullptr;

    CLockManager* lockManager;
    ConfigDialogServices services;
    QButtonGroup* pageButtons;
    QMap<int, QStringList> pageGroups;
    QHash<QString, CustomConfigFrame*> frameCache;
    QRegExpValidator* regExpValidator;
    QSize baseMinimumSize{825, 670};
    QSize baseMaximumSize{1000, 16777215};
    QSize minimumSizeNow;
    QSize maximumSizeNow;
    bool saveDirectorySettings = true;
    QTimer* gainTimer;
    bool microphoneTestRunning = false;
    int testPlayId = -1;
    bool inputVolumeChanged = false;
    bool outputVolumeChanged = false;
    bool ringerVolumeChanged = false;
    bool thirdPartyCertsModeChanged = false;
    QAbstractItemModel* certificatesModel = nullptr;
    // The sign-in type shown by the load, or taken since from the store:
    // while the item still shows it, a type stored meanwhile is followed.
    QVariant loadedSignInType;

    QLineEdit* searchLine = nullptr;
    GroupButton* allSettingsEntry = nullptr;
    GroupButton* reasonCodesEntry = nullptr;
    ReasonCodesConfigDialog* reasonCodesPage = nullptr;
    ScreenPopConfigDialog* screenPopsPage = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollContents = nullptr;
    QLabel* noResultsLabel = nullptr;
    QLabel* restartLabel = nullptr;
    QRadioButton* supportEntry = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
