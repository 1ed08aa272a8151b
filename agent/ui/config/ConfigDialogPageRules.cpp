// The rules of the Audio, Security, Advanced and Key Strokes pages: the
// headset choices that follow the control device, the QoS, remote-logging
// and SRTP switches, the certification modes' items, and one key
// combination per command.
#include "ComboBoxFrame.h"
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "KeyStrokesFrame.h"
#include "agent/main/keystrokes/Command.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace {

constexpr int kRulesError = 3;

QString PageItem(const char* suffix)
{
    return ConfigCatalogue::kPrefix + suffix;
}

// A choice the control device may not support: kept while it is, back to
// the stored one when support returns, `fallback` in its place otherwise.
void FollowSupport(ComboBoxFrame* combo, int choice, bool supported, int storedId, int fallback)
{
    // The stored value is read back only when support returns, that is when the choice is still
    // disabled from an earlier call. While it stays enabled, a choice the user has made but not
    // saved is left alone.
    if (supported && !combo->isItemEnabled(choice)) {
        int32_t stored = combo->getValue().toInt();
        WEQConfigurationModule::GetSetting(storedId, stored);
        combo->setValue(stored);
    } else if (!supported && combo->getValue().toInt() == choice) {
        // With `choice` 2 and `fallback` 1, a combo showing 2 moves to 1 when the new device lacks
        // support; one showing 0, 1 or 3 is not touched.
        combo->setValue(fallback);
    }
    // Set last, because the first test above needs the enabled state from before this call.
    combo->setItemEnabled(choice, supported);
}

} // namespace

// Returns whether a usable control device is selected and hands back the integration mode shown.
// `headsetIntegration` is written only if the headset item exists, so the caller must give it a
// starting value. The call can also change what both combos show.
bool ConfigDialogWindow::updateHeadsetChoices(int& headsetIntegration)
{
    auto* control = findChild<ComboBoxFrame*>(PageItem("AudioAdvanced_ControlDevice"));
    const QString name = control ? control->currentText() : QString();
    // A value of -1 counts as no device, and so does an entry whose text carries the "not
    // available" mark.
    const bool usable = control && control->getValue().toInt() != -1 && !name.contains("(Currently not available)");
    if (auto* headset = findChild<ComboBoxFrame*>(PageItem("AudioAdvanced_HeadsetIntegration"))) {
        // An empty std::function throws when called, so each service is tested first; without it
        // the choice counts as unsupported.
        FollowSupport(headset, 2, services.supportsAdvancedHeadset && services.supportsAdvancedHeadset(name), 800, 1);
        // Read after FollowSupport, so that a 2 just replaced by 1 is reported as 1.
        headsetIntegration = headset->getValue().toInt();
        updateHeadsetIntegrationChoices();
    }
    if (auto* button = findChild<ComboBoxFrame*>(PageItem("AudioAdvanced_CallButton")))
        FollowSupport(button, 2, services.supportsHold && services.supportsHold(name), 796, 0);
    return usable;
}

// The empty list refreshes the whole dialog. The refresh itself calls updateHeadsetChoices, so the
// new device's support is applied on the way.
void ConfigDialogWindow::onControlDeviceIndexChanged(int)
{
    updateAvailability({});
}

void ConfigDialogWindow::onHeadsetIntegrationChanged(int)
{
    updateAvailability({PageItem("AudioAdvanced")});
}

void ConfigDialogWindow::onEnableRemoteLogsToggled(bool)
{
    updateAvailability({PageItem("Logging")});
}

void ConfigDialogWindow::updateQoSEnabledState(bool)
{
    updateAvailability({PageItem("QoS")});
}

void ConfigDialogWindow::checkingForEmptyDSCP(bool boxIsChecked)
{
    checkingForEmpty(boxIsChecked, PageItem("QoS_AudioDSCP"));
}

void ConfigDialogWindow::checkingForEmpty802_1(bool boxIsChecked)
{
    checkingForEmpty(boxIsChecked, PageItem("QoS_Audio802"));
}

void ConfigDialogWindow::checkingForEmptySigDSCP(bool boxIsChecked)
{
    checkingForEmpty(boxIsChecked, PageItem("QoS_SigDSCP"));
}

void ConfigDialogWindow::checkingForEmptySig802_1(bool boxIsChecked)
{
    checkingForEmpty(boxIsChecked, PageItem("QoS_Sig802"));
}

// Unchecking a tagging box puts the default of the item's own setting back into the named item;
// checking it leaves the value as it is.
void ConfigDialogWindow::checkingForEmpty(bool boxIsChecked, const QString& name)
{
    auto* item = findChild<CustomConfigFrame*>(name);
    if (!item) {
        WEQ_TRACE().SetLevel(kRulesError) << "Could not retrieve frame for object : " << name;
        return;
    }
    if (boxIsChecked)
        return;
    Utils::CStringW value;
    if (!WEQConfigurationModule::GetDefaultValue(item->settingId(), value))
        WEQ_TRACE().SetLevel(kRulesError) << "Error getting default value from config data, id: " << item->settingId();
    item->setValue(ToQString(value));
}

// Keeps a key on one command only. If key 65 is given to one command while another holds it, the
// other frame loses both its text and its code. Owners are compared by command name, not by frame,
// so the sender keeps its key, as would a second frame for the same command.
void ConfigDialogWindow::onKeySequenceChanged(int key)
{
    auto* sender = qobject_cast<KeyStrokesFrame*>(this->sender());
    const QString owner = sender && sender->keyStrokeCommand() ? sender->keyStrokeCommand()->name() : QString();
    for (KeyStrokesFrame* frame : findChildren<KeyStrokesFrame*>()) {
        const QString name = frame->keyStrokeCommand() ? frame->keyStrokeCommand()->name() : QString();
        if (frame->keyCode() == key && name != owner) {
            frame->setValue(QString());
            frame->setKeyCode(0);
        }
    }
}

// Switching SRTP off also clears SRTCP; switching it on again does not restore it.
void ConfigDialogWindow::onSRTPEnabled(bool enabled)
{
    updateAvailability({PageItem("SRTP")});
    if (!enabled)
        setItemValue(PageItem("SRTP_SRTCP"), false);
}

// Both certificate modes share one remote host item, so it stays visible while either of them is
// 2. The modes are read from the items, which must already hold the new value when this runs.
void ConfigDialogWindow::updateCertRemoteHostVisibility()
{
    const bool remote = itemValue(PageItem("ThirdPartyCert_CertMode"), 0).toInt() == 2 ||
                        itemValue(PageItem("IdentityCert_IdentityCertMode"), 0).toInt() == 2;
    setItemVisible(PageItem("CertRemoteHost"), remote);
    updateAvailability({PageItem("CertRemoteHost")});
}

// Applies the mode without marking it as changed; onThirdPartyCertsModeChanged adds that mark.
void ConfigDialogWindow::applyThirdPartyCertsMode(int mode)
{
    setItemVisible(PageItem("ThirdPartyCert_CertList"), mode == 1);
    updateCertRemoteHostVisibility();
    updateAvailability({PageItem("ThirdPartyCert")});
}

void ConfigDialogWindow::onThirdPartyCertsModeChanged(int mode)
{
    applyThirdPartyCertsMode(mode);
    thirdPartyCertsModeChanged = true;
}

// The password is shown for all modes but 0, the path for mode 1 and the six items below for mode
// 3. Mode 2 thus shows the password and, through updateCertRemoteHostVisibility, the remote host.
void ConfigDialogWindow::onIdentityCertModeChanged(int mode)
{
    auto show = [this](const char* suffix, bool visible) {
        if (auto* item = findChild<CustomConfigFrame*>(PageItem(suffix)))
            item->setItemVisible(visible);
    };
    show("IdentityCert_IdentityCertPath", mode == 1);
    show("IdentityCert_IdentityCertPassword", mode != 0);
    for (const char* suffix : {"IdentityCert_CertificateAuthorityUrl", "IdentityCert_CertificateAuthorityPassword",
                               "IdentityCert_IdentityCommonName", "IdentityCert_IdentityDistName",
                               "IdentityCert_IdentityKeyLength", "IdentityCert_IgnoreSSLErrors"})
        show(suffix, mode == 3);
    updateCertRemoteHostVisibility();
    updateAvailability({PageItem("IdentityCert")});
}
