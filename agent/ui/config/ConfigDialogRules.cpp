// The rules between the settings dialog's items: the disable reasons
// computed from the values shown and the application's state, and the
// reactions of single items.
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "ReasonCodesConfigDialog.h"
#include "SettingsGroupFrame.h"
#include "TextEditFrame.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"

#include <QRegExpValidator>

namespace {

QString RuleItem(const char* suffix)
{
    return ConfigCatalogue::kPrefix + suffix;
}

} // namespace

// Collects all the reasons that hold now as one bit set. Values shown in the dialog go before
// stored ones, so unsaved edits count at once. It is not a pure query: updateHeadsetChoices may
// move the headset and call button combos to another value.
DisableReasons ConfigDialogWindow::currentReasons()
{
    QString lockedDown;
    WEQConfigurationModule::GetSettingString(696, lockedDown);
    // QString::toInt gives 0 for empty or non-numeric text, so only a non-zero number means
    // headless.
    const bool headless = lockedDown.toInt() != 0;
    const int signInType = currentSignInType();
    // The stored value is passed to itemValue as its fallback; the sign-in mode below is read in
    // the same way.
    int32_t storedSignaling = 0;
    WEQConfigurationModule::GetSetting(1, storedSignaling);
    const int signaling = itemValue(RuleItem("ServerSettings_Signaling"), storedSignaling).toInt();
    int32_t storedMode = 1;
    WEQConfigurationModule::GetSetting(169, storedMode);
    const int signInMode = itemValue(RuleItem("LoginMode_LoginMode"), storedMode).toInt();
    const bool mwi = itemValue(RuleItem("MWI_ShowMWI"), false).toBool();
    const bool timedAcw = itemValue(RuleItem("Agent_TimedACW"), false).toBool();
    // Without the state service the default State is used, in which all flags are false.
    const ConfigDialogServices::State app = services.state ? services.state() : ConfigDialogServices::State();
    const bool dialingRules = itemValue(RuleItem("DialingRules_EnableDialingRules"), false).toBool();
    const bool consultative = itemValue(RuleItem("Conference_Consultative"), false).toBool();
    const bool localQoS = itemValue(RuleItem("QoS_UseLocalQoS"), false).toBool();
    const bool remoteLogging = itemValue(RuleItem("Logging_EnableRemoteLogging"), false).toBool();
    const bool srtp = itemValue(RuleItem("SRTP_EnableSRTP"), false).toBool();
    int headsetIntegration = 0;
    const bool controlDevice = updateHeadsetChoices(headsetIntegration);

    DisableReasons set = 0;
    // Bits are only added, starting from an empty set, so the order of the calls below does not
    // matter.
    auto when = [&set](bool condition, DisableReason reason) {
        if (condition)
            set |= reason;
    };
    // Exactly one of these three holds. Type 3 sets NotInLocalConfiguration and, further down,
    // NotInNonDeviceServicesSignIn as well, since that one holds for all types but 4.
    when(signInType == 3, NotInLocalConfiguration);
    when(signInType == 4, NotInDeviceServicesSignIn);
    when(signInType != 3 && signInType != 4, NotInPRVConfiguration);
    when(app.deviceServicesSignedIn || app.deviceServicesSignInRunning, NotWhileConnectedToDeviceServices);
    when(app.controlManagerSignInRunning || app.controlManagerConnected, NotWhileConnectedToPRV);
    // Limited to types -1 to 2, so types 3 and 4 do not get this reason although no control
    // manager is connected.
    when(!app.controlManagerConnected && signInType >= -1 && signInType <= 2, NotWhileDisconnectedFromPRV);
    when(signInType != 4, NotInNonDeviceServicesSignIn);
    when(app.stationSignedIn, NotWhileStationSignedIn);
    when(headless, NotInHeadlessMode);
    // One of these three always holds: a mode other than 2 or 3 counts as the computer mode.
    when(signInMode == 3, NotInOtherPhoneMode);
    when(signInMode == 2, NotInDeskPhoneMode);
    when(signInMode != 2 && signInMode != 3, NotInMyComputerMode);
    when(app.stationSignInRunning, NotWhileSignInInProgress);
    when(signaling == 1, NotInH323Signaling);
    when(signaling != 1, NotInSIPSignaling);
    when(!mwi, NeedsMessageWaitingIndicator);
    when(!timedAcw, NeedsTimedAfterCallWork);
    when(app.passwordStorageFromCommandLine, PasswordStorageFromCommandLine);
    when(!dialingRules, NeedsDialingRules);
    when(consultative, NotForConsultativeConference);
    when(!localQoS, NeedsLocalQoS);
    when(!itemValue(RuleItem("QoS_EnableAudioDSCP"), false).toBool(), NeedsAudioDSCPTagging);
    when(!itemValue(RuleItem("QoS_EnableSigDSCP"), false).toBool(), NeedsSignalingDSCPTagging);
    when(!itemValue(RuleItem("QoS_EnableAudio802"), false).toBool(), NeedsAudio802Tagging);
    when(!itemValue(RuleItem("QoS_EnableSig802"), false).toBool(), NeedsSignaling802Tagging);
    when(!remoteLogging, NeedsRemoteLogging);
    when(!controlDevice, NeedsControlDevice);
    // Mode 1 sets none of these three reasons. If the headset item does not exist, the starting 0
    // remains and NeedsHeadsetIntegration is set.
    when(headsetIntegration == 0, NeedsHeadsetIntegration);
    when(headsetIntegration == 2, NotWithAdvancedHeadsetIntegration);
    when(headsetIntegration == 3, HeadsetIntegrationIsExternalAPI);
    when(!srtp, NeedsSRTP);
    return set;
}

// Applies the current reasons to the named items, or to all groups if `names` is empty. The
// reasons are worked out for the whole dialog in both cases; the names only limit who receives
// them. Locks, validation and the reason codes page are refreshed each time.
void ConfigDialogWindow::updateAvailability(const QStringList& names)
{
    const DisableReasons reasons = currentReasons();
    if (names.isEmpty()) {
        for (SettingsGroupFrame* group : groups())
            group->setDisabledFlags(reasons);
    } else {
        // A name without a frame is traced by getCustomFrameByName and skipped.
        for (const QString& name : names)
            if (CustomConfigFrame* frame = getCustomFrameByName(name))
                frame->setDisabledFlags(reasons);
    }
    // Runs after the flags are set and covers the whole dialog, even when only a few items were
    // named. The lock manager may be null.
    if (lockManager)
        lockManager->applyToWidgetTree(this);
    for (SettingsGroupFrame* group : groups())
        group->updateValidationState();
    if (reasonCodesPage)
        reasonCodesPage->setSignInType(currentSignInType());
}

// The sign-in type feeds several reasons used across the pages, so the whole dialog is refreshed.
void ConfigDialogWindow::onPRVLoginTypeChanged(int)
{
    updateAvailability({});
}

void ConfigDialogWindow::onLoginModeChanged(int)
{
    updateAvailability({});
    // The fallback of -1 keeps a missing item from matching. Mode 3 clears auto answer, and
    // leaving mode 3 does not set it again.
    if (itemValue(RuleItem("LoginMode_LoginMode"), -1).toInt() == 3)
        setItemValue(RuleItem("Common_AutoAnswer"), false);
}

// Signaling 2 shows one pair of server addresses and the Presence items, any other value the ZQ
// pair. With 1, for example, Presence is hidden and its switch set to 0, so it cannot stay on out
// of sight.
void ConfigDialogWindow::onSignalingChanged(int signaling)
{
    setItemVisible(RuleItem("ServerSettings_PrimaryAddress"), signaling == 2);
    setItemVisible(RuleItem("ServerSettings_SecondaryAddress"), signaling == 2);
    setItemVisible(RuleItem("ServerSettings_PrimaryZQAddress"), signaling != 2);
    setItemVisible(RuleItem("ServerSettings_SecondaryZQAddress"), signaling != 2);
    setItemVisible(RuleItem("Presence"), signaling == 2);
    if (signaling != 2)
        setItemValue(RuleItem("Presence_EnablePresence"), 0);
    // Comes after the Presence value is reset, so the reasons are applied to the final values.
    updateAvailability({});
}

// The argument is not needed, because currentReasons reads the check box itself. The other toggles
// that only refresh their own group work the same way.
void ConfigDialogWindow::onMWICheckBoxToggled(bool)
{
    updateAvailability({RuleItem("MWI")});
}

void ConfigDialogWindow::onTimedACWToggled(bool)
{
    updateAvailability({RuleItem("Agent")});
}

void ConfigDialogWindow::onUseBrowserRegExpToggled(bool checked)
{
    if (auto* expression = qobject_cast<TextEditFrame*>(getCustomFrameByName(RuleItem("BrowserExtension_RegExp")))) {
        // The one validator, which asks for at least one character, belongs to the dialog and is
        // used again at each check; null takes it off the field.
        expression->setValidator(checked ? regExpValidator : nullptr);
        expression->setValidationMessage(
            checked ? text("Please make sure the entered value satisfies the following rules:\n") +
                          text(" - The field should not be empty\n")
                    : QString());
    }
    // Must follow the validator change, as the refresh also updates the groups' validation state.
    updateAvailability({RuleItem("BrowserExtension")});
}

void ConfigDialogWindow::onEnableDialingRulesToggled(bool)
{
    updateAvailability({RuleItem("DialingRules")});
}

void ConfigDialogWindow::onConsultConferenceCheckboxToggled(bool)
{
    updateAvailability({RuleItem("Conference")});
}
