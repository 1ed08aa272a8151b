// The load and save steps of the Audio, Security, Advanced and Key Strokes
// pages' items that differ from the plain text of their setting: log levels,
// the log folder, the audio devices and voice processing, the language, the
// control device and headset integration, and the key strokes.
#include "ComboBoxFrame.h"
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "ConfigSettingReads.h"
#include "KeyStrokesFrame.h"
#include "RadioButtonsFrame.h"
#include "SettingsTransaction.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/WEQLogger.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

using namespace ConfigSettings;

namespace {

// Appended when the control device is loaded and removed when it is saved, so both sides must use
// this same text.
constexpr const char* kNotAvailable = "(Currently not available)";

// A stored level as one the combo offers: 3, 6 or 7.
int OfferedLevel(int level)
{
    // 2 becomes 3 and 5 becomes 6; anything else, negative values included, becomes 7.
    return level >= 0 && level <= 3 ? 3 : level >= 4 && level <= 6 ? 6 : 7;
}

// The stored language, else "en_US", else an added "English" for it.
void SelectLanguage(ComboBoxFrame* combo)
{
    int index = combo->findData(Text(769));
    if (index < 0)
        index = combo->findData(QString("en_US"));
    if (index < 0) {
        // With the entry added, the search below finds it, so setValue never gets -1.
        combo->addItem(ConfigDialogWindow::text("English"), QString("en_US"));
        index = combo->findData(QString("en_US"));
    }
    combo->setValue(index);
}

} // namespace

// True means the item is dealt with, even if nothing was set because it is not a combo; false
// means the id has no special load step here.
bool ConfigDialogWindow::loadPageItem(int id, CustomConfigFrame* item)
{
    switch (id) {
    case 457:
    case 746:
        item->setValue(OfferedLevel(Integer(id, 0)));
        return true;
    case 695: {
        // The "logpath" option, when given, is setting 695.
        QString folder = Text(695);
        // An empty setting shows the folder in use instead of a blank field.
        if (folder.isEmpty())
            folder = WEQConfigurationModule::LogsFolder();
        item->setValue(folder);
        return true;
    }
    case 725:
    case 726:
    case 727:
        // Each device setting has a partner three ids up: 725 goes with 728, 726 with 729 and 727
        // with 730. The save uses the same pairs.
        loadAudioDeviceData(id, id + 3, item);
        return true;
    case 769:
        if (auto* combo = qobject_cast<ComboBoxFrame*>(item))
            SelectLanguage(combo);
        return true;
    case 789:
        loadControlDevice(item);
        return true;
    default:
        return false;
    }
}

void ConfigDialogWindow::loadControlDevice(CustomConfigFrame* item)
{
    auto* combo = qobject_cast<ComboBoxFrame*>(item);
    if (!combo)
        return;
    const QStringList devices = services.controlDevices ? services.controlDevices() : QStringList();
    combo->addItems(devices);
    // Three cases follow: a device in the list is selected, a stored one that is absent is added
    // with the suffix and selected, and with nothing stored the combo is left as it is and the
    // headset choices are not updated.
    const QString stored = Text(789);
    if (combo->findText(stored) >= 0) {
        combo->setValue(combo->findText(stored));
        updateHeadsetIntegrationChoices();
    } else if (!stored.isEmpty()) {
        combo->addItem(stored + kNotAvailable);
        combo->setValue(combo->findText(stored + kNotAvailable));
        updateHeadsetIntegrationChoices();
    }
}

// True means the id is handled, which includes leaving the stored value alone on purpose; false
// means it has no special step here. Values go into the transaction, while calls that change the
// running logger or audio engine wait in afterCommit, so they don't get ahead of the stored
// settings.
bool ConfigDialogWindow::savePageItem(int id, CustomConfigFrame* item, SettingsTransaction& save)
{
    const QVariant value = item->getValue();
    // A stored choice that no button offers checks none; it stays stored
    // rather than -1 being refused and undoing the whole save.
    if (qobject_cast<RadioButtonsFrame*>(item) && value.toInt() == -1) {
        // This test precedes the switch, so it also covers radio items whose id has no case there.
        WEQ_TRACE() << "No choice checked for setting " << id << ", the stored one is kept";
        return true;
    }
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor;
    // Fetches the adaptor on first use and fills the outer pointer as a side effect. It must be
    // called before adaptor is captured; the callbacks then hold their own shared_ptr copy, as the
    // local one is gone when this method returns.
    auto audio = [this, &adaptor] {
        if (!adaptor && services.audio)
            adaptor = services.audio();
        return adaptor.get();
    };
    switch (id) {
    case 202:
    case 203:
    case 204:
    case 205:
    case 710:
    case 711:
    case 766:
    case 767:
        // These values are written only while local QoS is ticked in the dialog. Otherwise the
        // stored ones stay, and true still reports the item as handled.
        if (itemValue(ConfigCatalogue::kPrefix + "QoS_UseLocalQoS", false).toBool())
            save.write(id, value.toInt());
        return true;
    case 274: {
        const QString server = value.toString().trimmed();
        save.write(id, server);
        save.afterCommit([server] { trc::CWEQLogger::Instance()->SetSyslogServer(server.toUtf8().constData()); });
        return true;
    }
    case 386: {
        // One trailing comma is dropped: "a,b," is stored as "a,b", while "a,b,," keeps one comma.
        QString parameters = value.toString();
        if (parameters.endsWith(','))
            parameters.chop(1);
        save.write(id, parameters);
        return true;
    }
    case 456: {
        const bool enabled = value.toBool();
        save.writeBool(id, enabled);
        save.afterCommit([enabled] { trc::CWEQLogger::Instance()->SetSyslogEnabled(enabled); });
        return true;
    }
    case 457: {
        const int level = value.toInt();
        save.write(id, level);
        save.afterCommit([level] { trc::CWEQLogger::Instance()->SetSyslogLevel(level); });
        return true;
    }
    case 725:
    case 726:
    case 727:
        saveAudioDeviceData(id, id + 3, item, save);
        return true;
    case 746: {
        const int level = value.toInt();
        save.write(id, level);
        // The capture calls audio() before it copies adaptor. Without an engine the pointer is
        // null, and the logger levels are still set.
        save.afterCommit([level, engine = audio() ? adaptor : nullptr] {
            WEQConfigurationModule::SetCPLogLevel(static_cast<unsigned>(level));
            trc::CWEQLogger::Instance()->SetLogLevel(level);
            if (engine)
                engine->SetWebRTCLogLevel(level);
            trc::CWEQLogger::Instance()->SetCoreLogLevel(4);
        });
        return true;
    }
    case 747: {
        const bool media = value.toBool();
        save.writeBool(id, media);
        if (audio())
            save.afterCommit([media, engine = adaptor] { engine->EnableWebRTCTrace(media); });
        return true;
    }
    case 776:
    case 777: {
        const bool enabled = value.toBool();
        // The old value is read before the write, so the engine is called only on a real change;
        // if the read fails, false is assumed.
        bool old = false;
        WEQConfigurationModule::GetSetting(id, old);
        save.writeBool(id, enabled);
        if (old != enabled && audio())
            save.afterCommit([id, enabled, engine = adaptor] {
                if (id == 776)
                    engine->SetAutoGainControl(0, enabled);
                else
                    engine->SetEchoCancelation(0, enabled);
            });
        return true;
    }
    case 778: {
        const int mode = value.toInt();
        // The fallback -1 makes a missing setting differ from mode 0, so the engine is told in
        // that case too. The mode is passed on as it is, and 0 also switches the suppression off.
        const int old = Integer(id, -1);
        save.write(id, mode);
        if (old != mode && audio())
            save.afterCommit([mode, engine = adaptor] { engine->SetNoiseSupression(mode, mode != 0); });
        return true;
    }
    case 786: {
        const int mode = value.toInt();
        // An unchanged mode writes nothing, so 787 keeps its value. A changed one resets 787 in
        // the same transaction, and the storage module hears of the new mode only after the
        // commit.
        if (mode != Integer(id, 0)) {
            save.writeBool(787, false);
            save.write(id, mode);
            save.afterCommit([mode] { SecurityStorageModule::instance()->setPendingStorageMode(mode); });
        }
        return true;
    }
    case 789:
        // Without the suffix an absent device is stored under its own name again, so saving while
        // it is unplugged does not lose the choice.
        if (auto* combo = qobject_cast<ComboBoxFrame*>(item))
            save.write(id, combo->currentText().remove(kNotAvailable));
        return true;
    case 800: {
        // Read at this step and not in the callback, so later changes to 717 don't alter what
        // headsetIntegrationChanged is given.
        const bool external = Integer(717, 0) != 0;
        const int mode = value.toInt();
        if (mode != Integer(id, 0)) {
            save.write(id, mode);
            // The callback captures this, so the dialog has to live until the commit.
            if (services.headsetIntegrationChanged)
                save.afterCommit([this, mode, external] { services.headsetIntegrationChanged(mode, external); });
        }
        return true;
    }
    case 832: {
        const int mode = value.toInt();
        save.write(id, mode);
        // There is no comparison with the old value here: the engine gets the mode after each
        // commit, changed or not.
        if (audio())
            save.afterCommit([mode, engine = adaptor] { engine->SetUseDirectSound(mode); });
        return true;
    }
    default:
        return false;
    }
}

// Frames without a command are skipped. The new sequences are all set first and then stored by a
// single save, outside the settings transaction.
void ConfigDialogWindow::saveKeyStrokes()
{
    for (KeyStrokesFrame* frame : findChildren<KeyStrokesFrame*>())
        if (Command* command = frame->keyStrokeCommand())
            command->setKeySequence(frame->keyCode());
    KeyStrokes::instance()->save();
}
