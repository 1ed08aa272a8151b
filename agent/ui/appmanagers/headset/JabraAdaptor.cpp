/*
 * Runs one headset through the Jabra library. Call states come in through setHookState, are
 * reduced to off-hook, hold, ringer and mute, and the first three are sent only when they differ
 * from what was last sent. Library callbacks find the adaptor through a global pointer and queue
 * their events to its thread, where button input is weighed against the same call states and
 * becomes signals. Start and stop follow m_state, because the library can be asked to stop while
 * its first device scan is still running.
 */
#include "agent/ui/appmanagers/headset/JabraAdaptor.h"

#include <jabrasdk/jabra_sdk.h>

#include <QTimer>

#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/headset/HeadsetLog.h"
#include "agent/ui/appmanagers/headset/HeadsetVendors.h"

using namespace Headset;

namespace {

constexpr int kMaxDevices = 10;
constexpr int kRestoreMs = 400;
constexpr int32_t kCallControlLockSetting = 843; // ENABLE_JABRA_OOB_HEADSET_CALL_CONTROL
const char* const kAppId = "com.qelto.wendal.agent";
const char* const kAppGuid = "6f1c2a4e-9b3d-4e57-a0c8-2d5b7e913f40";
const char* const kAppName = "Qelto Wendal";

enum eButton : int {
    kOffHook = 1,
    kMute = 2,
    kFlash = 3,
    kRedial = 4,
    kKey0 = 5,
    kKey9 = 14,
    kKeyStar = 15,
    kKeyHash = 16,
    kKeyClear = 17,
    kOnline = 18,
    kLineBusy = 21,
};

// The callbacks are plain functions without a context argument, so they reach the adaptor through
// this pointer. It is atomic because they run on the library's threads.
std::atomic<JabraAdaptor*> g_adaptor{nullptr};

// Serves the log only. Codes 5 to 14 are the digits, so 7 gives "Key2"; an unlisted code gives an
// empty name, and onButtonPressed then logs nothing.
QString ButtonName(int code)
{
    if (code >= kKey0 && code <= kKey9)
        return "Key" + QString::number(code - kKey0);
    switch (code) {
    case kOffHook:
        return "OffHook";
    case kMute:
        return "Mute";
    case kFlash:
        return "Flash";
    case kRedial:
        return "Redial";
    case kKeyStar:
        return "Key*";
    case kKeyHash:
        return "Key#";
    case kKeyClear:
        return "KeyClear";
    case kOnline:
        return "Online";
    case kLineBusy:
        return "LineBusy";
    default:
        return QString();
    }
}

bool ReadLockSetting()
{
    bool enabled = false;
    // A setting that cannot be read counts as off, and the lock is then not taken.
    if (WEQConfigurationModule::GetSetting(kCallControlLockSetting, enabled) != 0)
        return false;
    return enabled;
}

struct AttachedDevice {
    unsigned short id;
    HeadsetDevice device;
};

QList<AttachedDevice> AttachedDevices()
{
    Jabra_DeviceInfo infos[kMaxDevices] = {};
    // In: the room in infos; out: the number of records filled.
    int count = kMaxDevices;
    Jabra_GetAttachedJabraDevices(&count, infos);
    QList<AttachedDevice> devices;
    for (int i = 0; i < count; ++i) {
        devices << AttachedDevice{infos[i].deviceID,
                                  {kJabraVendorId, infos[i].productID, QString::fromUtf8(infos[i].deviceName),
                                   QString::fromUtf8(infos[i].usbDevicePath)}};
        // The record's strings belong to the library, so they are copied into QStrings above
        // before they are freed here.
        Jabra_FreeDeviceInfo(infos[i]);
    }
    return devices;
}

const char* Bool(bool value)
{
    return value ? "true" : "false";
}

} // namespace

JabraAdaptor::JabraAdaptor(LockSetting lockSetting, QObject* parent)
    : HeadsetBase(parent), m_lockSetting(lockSetting ? std::move(lockSetting) : ReadLockSetting)
{
    g_adaptor = this;
}

JabraAdaptor::~JabraAdaptor()
{
    Jabra_ReleaseLock(m_deviceId);
    Jabra_SetSoftphoneReady(false);
    Jabra_DisconnectFromJabraApplication();
    if (m_state != 0)
        Jabra_Uninitialize();
    g_adaptor = nullptr;
}

void JabraAdaptor::installAdaptor()
{
    // A reset was asked for during the first scan but has not run yet. Going back to 1 cancels it,
    // and the library, still initialising, is not started twice.
    if (m_state == 3) {
        m_state = 1;
        return;
    }
    if (m_state != 0)
        return;
    char version[128] = {};
    Jabra_GetVersion(version, sizeof version);
    HEADSET_LOG(kInfo, QStringLiteral("Jabra SDK: ") + version);
    Jabra_SetAppID(kAppId);
    const bool initialized =
        Jabra_Initialize(&JabraFirstScanDoneFunc, &JabraDeviceAttachedFunc, &JabraDeviceRemovedFunc, nullptr,
                         &JabraButtonInDataFuncTranslated, false, nullptr);
    HEADSET_LOG(kInfo, QStringLiteral("Jabra SDK initialize: ") + Bool(initialized));
    // Setting the state after the call is early enough: the scan callback is queued, so
    // onFirstScanDone cannot run before this method has returned.
    if (initialized)
        m_state = 1;
    const int rc = Jabra_ConnectToJabraApplication(kAppGuid, kAppName);
    HEADSET_LOG(kInfo, "Jabra_ConnectToJabraApplication: rc = " + QString::number(rc));
}

void JabraAdaptor::onFirstScanDone()
{
    HEADSET_LOG(kDebug, "jabra adaptor state = " + QString::number(m_state));
    const int previous = m_state;
    // Must precede resetAdaptor: with the state still at 3 it would return without stopping the
    // library.
    m_state = 2;
    if (previous == 1)
        emit firstScanDone();
    else if (previous == 3)
        resetAdaptor();
}

void JabraAdaptor::resetAdaptor()
{
    HEADSET_LOG(kDebug, "jabra adaptor state = " + QString::number(m_state));
    // The stop is put off until the scan ends; onFirstScanDone sees the 3 and calls this method
    // again.
    if (m_state == 1) {
        m_state = 3;
        return;
    }
    if (m_state != 2)
        return;
    Jabra_ReleaseLock(m_deviceId);
    Jabra_DisconnectFromJabraApplication();
    const bool done = Jabra_Uninitialize();
    HEADSET_LOG(kInfo, QStringLiteral("Jabra SDK uninitialize: ") + Bool(done));
    // If the library refuses to stop, the state stays 2: installAdaptor then does nothing and a
    // later reset tries again.
    if (done)
        m_state = 0;
}

HeadsetDeviceList JabraAdaptor::getDeviceList()
{
    HeadsetDeviceList devices;
    for (const AttachedDevice& attached : AttachedDevices())
        devices << attached.device;
    return devices;
}

bool JabraAdaptor::setDevice(const HeadsetDevice& device)
{
    HEADSET_LOG(kDebug, "Enter");
    for (const AttachedDevice& attached : AttachedDevices()) {
        if (attached.device.name != device.name)
            continue;
        // From here on button input from any other device id is dropped. When no name matches, the
        // earlier id stays.
        m_deviceId = attached.id;
        Jabra_SetOffHook(attached.id, false);
        Jabra_SetRinger(attached.id, false);
        Jabra_SetMute(attached.id, false);
        Jabra_SetHold(attached.id, false);
        Jabra_SetOnline(attached.id, false);
        return true;
    }
    return false;
}

bool JabraAdaptor::setHookState(int connectionId, int state)
{
    // State 7 ends the call, so it no longer counts for any indicator.
    if (state == 7)
        m_callStates.erase(connectionId);
    else
        m_callStates[connectionId] = state;
    // The indicators sum up all calls. With one call in state 4 and another in 6, off-hook is true
    // and hold false; when the first reaches 7, off-hook goes false and hold true.
    const bool offHook =
        hasCallInState(4) || hasCallInState(5) || hasCallInState(15) || hasCallInState(12) || hasCallInState(11);
    if (offHook != m_offHookSent) {
        Jabra_SetOffHook(m_deviceId, offHook);
        // Makes onOffHook swallow the next off-hook input, so that the headset's echo of this
        // change is not taken for a button press. Input is queued to this thread, so setting the
        // flag after the call is in time.
        m_skipNextOffHook = true;
        m_offHookSent = offHook;
    }
    const bool hold = hasCallInState(6) && !hasCallInState(4);
    if (hold != m_holdSent) {
        Jabra_SetHold(m_deviceId, hold);
        m_holdSent = hold;
    }
    const bool ringer = hasCallInState(2);
    if (ringer != m_ringerSent) {
        Jabra_SetRinger(m_deviceId, ringer);
        m_ringerSent = ringer;
    }
    // The mute sent depends on off-hook, which may just have changed: a mute asked for while idle
    // reaches the headset only now.
    setMute(m_muted);
    return true;
}

bool JabraAdaptor::setMute(bool mute)
{
    m_muted = mute;
    Jabra_SetMute(m_deviceId, m_offHookSent && mute);
    return true;
}

void JabraAdaptor::restoreHookState(int state)
{
    HEADSET_LOG(kDebug, "Enter, state = " + QString::number(state));
    // The state passed in is not used; the indicators are read when the timer fires, so changes
    // made during the 400 ms are included. The timer is dropped if the adaptor is destroyed first.
    QTimer::singleShot(kRestoreMs, this, &JabraAdaptor::resendIndicators);
}

// Puts the headset back into the state last sent to it.
void JabraAdaptor::resendIndicators()
{
    Jabra_SetOffHook(m_deviceId, m_offHookSent);
    Jabra_SetHold(m_deviceId, m_holdSent);
    Jabra_SetRinger(m_deviceId, m_ringerSent);
    Jabra_SetMute(m_deviceId, m_offHookSent && m_muted);
}

void JabraAdaptor::setSoftphoneReady(bool ready)
{
    if (m_state == 0)
        return;
    Jabra_SetSoftphoneReady(ready);
    // Without the lock setting m_locked is left alone; it starts as true, so off-hook input is
    // then handled without a lock.
    if (!m_lockSetting())
        return;
    const unsigned short id = m_deviceId;
    if (ready) {
        const int code = Jabra_GetLock(id);
        HEADSET_LOG(kInfo, "Jabra_GetLock(" + QString::number(id) + "): " + QString::number(code));
        m_locked = code == 0;
    } else {
        const int code = Jabra_ReleaseLock(id);
        HEADSET_LOG(kInfo, "Jabra_ReleaseLock(" + QString::number(id) + "): " + QString::number(code));
        // A failed release means that the lock is still held.
        m_locked = code != 0;
    }
}

void JabraAdaptor::onButtonPressed(int code, bool value)
{
    const QString name = ButtonName(code);
    if (!name.isEmpty())
        HEADSET_LOG(kDebug, name + ": " + Bool(value));
    switch (code) {
    case kOffHook:
        onOffHook(value);
        break;
    case kMute:
        emit mute(value);
        break;
    case kFlash:
        onFlash(value);
        break;
    case kRedial:
        emit changeHookState(TA_REDIAL);
        break;
    case kLineBusy:
        // A line-busy input withdraws the pending skip, so the next off-hook input counts again.
        m_skipNextOffHook = false;
        break;
    default:
        break;
    }
}

void JabraAdaptor::onOffHook(bool value)
{
    // Only off-hook input depends on the lock; mute, flash and redial are passed on without it.
    if (!m_locked) {
        HEADSET_LOG(kInfo, "Headset is not locked with Tumk; button action ignored");
        return;
    }
    // Reads and clears in one step, so one change sent swallows at most one input.
    if (m_skipNextOffHook.exchange(false))
        return;
    // A ringing call comes first, whatever the value: with calls in states 4 and 2, even an
    // on-hook input answers instead of hanging up.
    if (hasCallInState(2)) {
        emit changeHookState(TA_ANSWER);
        return;
    }
    if (value) {
        if (!hasCallInState(4) && !hasCallInState(15))
            emit changeHookState(TA_ANSWER);
    } else if (hasCallInState(4) || hasCallInState(5) || hasCallInState(15)) {
        emit changeHookState(TA_ON_HOOK);
    }
}

void JabraAdaptor::onFlash(bool value)
{
    // A flash with a call in 4 and another in 2 answers the second; otherwise true asks for hold.
    // False resumes a held call, but not while another rings.
    if (value)
        emit changeHookState(hasCallInState(4) && hasCallInState(2) ? TA_ANSWER : TA_HOLD);
    else if (hasCallInState(6) && !hasCallInState(2))
        emit changeHookState(TA_RESUME);
}

void JabraAdaptor::JabraFirstScanDoneFunc()
{
    if (JabraAdaptor* adaptor = g_adaptor)
        QMetaObject::invokeMethod(adaptor, &JabraAdaptor::onFirstScanDone, Qt::QueuedConnection);
}

void JabraAdaptor::JabraDeviceAttachedFunc(Jabra_DeviceInfo device)
{
    HEADSET_LOG(kInfo, "Jabra Device attached, ID = " + QString::number(device.deviceID) +
                           "; Path: " + QString::fromUtf8(device.usbDevicePath));
}

void JabraAdaptor::JabraDeviceRemovedFunc(unsigned short deviceId)
{
    HEADSET_LOG(kInfo, "Jabra Device Removed, ID = " + QString::number(deviceId));
}

void JabraAdaptor::JabraButtonInDataFuncTranslated(unsigned short deviceId, int code, bool value)
{
    HEADSET_LOG(kDebug, "Jabra Device data, ID = " + QString::number(deviceId));
    JabraAdaptor* adaptor = g_adaptor;
    // Runs on the library's thread, which is why m_deviceId is atomic; the call states are touched
    // only after the hand-over.
    if (!adaptor || deviceId != adaptor->m_deviceId)
        return;
    QMetaObject::invokeMethod(
        adaptor, [adaptor, code, value] { adaptor->onButtonPressed(code, value); }, Qt::QueuedConnection);
}
