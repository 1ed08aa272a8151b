/*
 * Controls a Plantronics headset through the Spokes library. setDevice builds a chain of session
 * manager, device, session, call command and listener, and releaseDevice takes it down. Call
 * states passed to setHookState become Spokes call commands, chosen by the call's previous and new
 * state. In the other direction two callback objects queue the library's events to the adaptor's
 * thread, where a button press arms m_buttonPressed and the call event that follows is turned into
 * a telephony action. installAdaptor has to run before setDevice, which fails without the manager
 * callback.
 */
#include "agent/ui/appmanagers/headset/PlantronicsAdaptor.h"

#include "agent/ui/appmanagers/headset/HeadsetLog.h"

using namespace Headset;

namespace {

constexpr int kMaxSpokesDevices = 32;
const char* const kSessionName = "Qelto Wendal";
constexpr int kDeviceRemoved = 2;
constexpr int kMuteStateEvent = 2;
constexpr int kMutedValue = 5;
constexpr int kUnmutedValue = 6;

} // namespace

// Both callbacks only hand the event to the adaptor's thread.
class PlantronicsAdaptor::ManagerCallback : public Spokes::ISessionManagerEvents {
public:
    explicit ManagerCallback(PlantronicsAdaptor* adaptor) : m_adaptor(adaptor) {}
    virtual ~ManagerCallback() = default;
    int onCallStateChanged(int code) override
    {
        PlantronicsAdaptor* adaptor = m_adaptor;
        QMetaObject::invokeMethod(
            adaptor, [adaptor, code] { adaptor->onCallStateChanged(code); }, Qt::QueuedConnection);
        return 0;
    }
    int onDeviceStateChanged(int state, const char* devicePath) override
    {
        PlantronicsAdaptor* adaptor = m_adaptor;
        // Copied before queueing, because the library's buffer need not outlive this callback.
        const QString path = QString::fromUtf8(devicePath);
        QMetaObject::invokeMethod(
            adaptor, [adaptor, state, path] { adaptor->onDeviceStateChanged(state, path); }, Qt::QueuedConnection);
        return 0;
    }

private:
    PlantronicsAdaptor* m_adaptor;
};

class PlantronicsAdaptor::DeviceCallback : public Spokes::IDeviceListenerCallback {
public:
    explicit DeviceCallback(PlantronicsAdaptor* adaptor) : m_adaptor(adaptor) {}
    virtual ~DeviceCallback() = default;
    // The button's id is dropped; only the value travels on, and non-zero means a press.
    int onHeadsetButtonPressed(int, int value) override
    {
        PlantronicsAdaptor* adaptor = m_adaptor;
        QMetaObject::invokeMethod(
            adaptor, [adaptor, value] { adaptor->onButtonPressed(value); }, Qt::QueuedConnection);
        return 0;
    }
    int onHeadsetStateChanged(int type, int value) override
    {
        PlantronicsAdaptor* adaptor = m_adaptor;
        QMetaObject::invokeMethod(
            adaptor, [adaptor, type, value] { adaptor->onHeadsetStateChanged(type, value); }, Qt::QueuedConnection);
        return 0;
    }
    // Base and ATD events are acknowledged with 0 and otherwise ignored.
    int onBaseButtonPressed(int) override { return 0; }
    int onBaseStateChanged(int) override { return 0; }
    int onATDStateChanged(int) override { return 0; }

private:
    PlantronicsAdaptor* m_adaptor;
};

// The runtime lives as long as the adaptor, not from install to reset, so getDeviceList can be
// asked before installAdaptor.
PlantronicsAdaptor::PlantronicsAdaptor(QObject* parent) : HeadsetBase(parent)
{
    Spokes::InitSpokesRuntime();
}

PlantronicsAdaptor::~PlantronicsAdaptor()
{
    Spokes::ShutDownSpokesRuntime();
}

void PlantronicsAdaptor::installAdaptor()
{
    // Only creates the object; initDevice registers it with the session manager.
    m_managerCallback = std::make_unique<ManagerCallback>(this);
}

void PlantronicsAdaptor::resetAdaptor()
{
    // Must come first: it unregisters the manager callback, which has to be alive for that.
    releaseDevice();
    m_managerCallback.reset();
}

bool PlantronicsAdaptor::setDevice(const HeadsetDevice& device)
{
    releaseDevice();
    return initDevice(device.path);
}

// Every step needs the one before it, and the first failure ends the chain with false. A getter
// that fails has its pointer set back to null, so that releaseDevice skips it; what was already
// obtained stays until the next releaseDevice.
bool PlantronicsAdaptor::initDevice(const QString& path)
{
    if (Spokes::getSessionManager(&m_sessionManager) != 0) {
        m_sessionManager = nullptr;
        return false;
    }
    if (!m_managerCallback || m_sessionManager->registerCallback(m_managerCallback.get()) != 0) {
        HEADSET_LOG(kDebug, "Could't register Session Manager callbacks");
        return false;
    }
    HEADSET_LOG(kDebug, "Session Manager callbacks registered");
    if (m_sessionManager->getActiveDevice(&m_device) != 0) {
        m_device = nullptr;
        HEADSET_LOG(kDebug, "Could't get device for path");
        return false;
    }
    HEADSET_LOG(kDebug, "Device for path retrieved");
    if (m_sessionManager->registerSession(kSessionName, &m_session) != 0) {
        m_session = nullptr;
        HEADSET_LOG(kDebug, "Could't register session");
        return false;
    }
    if (m_session->getCallCommand(&m_callCommand) != 0) {
        m_callCommand = nullptr;
        HEADSET_LOG(kDebug, "Could't get call command");
        return false;
    }
    HEADSET_LOG(kDebug, "Call command was got");
    if (m_device->getDeviceListener(&m_deviceListener) != 0) {
        m_deviceListener = nullptr;
        HEADSET_LOG(kDebug, "Could't get device listener");
        return false;
    }
    m_deviceCallback = std::make_unique<DeviceCallback>(this);
    if (m_deviceListener->registerCallback(m_deviceCallback.get()) != 0) {
        HEADSET_LOG(kDebug, "Could't register device listener callbacks");
        return false;
    }
    HEADSET_LOG(kDebug, "Device listener callbacks registered");
    // Set last, so a non-empty path means that the whole chain stands; changeHookStateIfDevice
    // relies on this.
    m_devicePath = path;
    return true;
}

// Takes the chain down after success or after a partly failed initDevice. Each pointer is tested
// and then cleared, so a repeated call finds nothing left to release.
void PlantronicsAdaptor::releaseDevice()
{
    // With the path empty, button actions are no longer passed on.
    m_devicePath.clear();
    if (m_callCommand) {
        m_callCommand->Release();
        m_callCommand = nullptr;
    }
    if (m_session) {
        // Needs the session manager, which is therefore let go last.
        m_sessionManager->unregisterSession(m_session);
        m_session->Release();
        m_session = nullptr;
    }
    m_deviceCallback.reset();
    m_deviceListener = nullptr;
    if (m_device) {
        m_device->Release();
        m_device = nullptr;
    }
    if (m_sessionManager) {
        if (m_managerCallback)
            m_sessionManager->unregisterCallback(m_managerCallback.get());
        m_sessionManager = nullptr;
    }
}

HeadsetDeviceList PlantronicsAdaptor::getDeviceList()
{
    HeadsetDeviceList devices;
    Spokes::IDeviceManager* manager = nullptr;
    if (Spokes::getDeviceManager(&manager) != 0) {
        HEADSET_LOG(kError, "Failed getDeviceManager()");
        return devices;
    }
    auto infos = std::make_unique<Spokes::DeviceInfo[]>(kMaxSpokesDevices);
    // In: the room in infos; out: the number of devices filled in. A failed query gives an empty
    // list, just as no devices would.
    int count = kMaxSpokesDevices;
    if (manager->getDevices(infos.get(), &count) != 0) {
        HEADSET_LOG(kError, "Failed getDeviceManager->getDevices()");
        return devices;
    }
    for (int i = 0; i < count; ++i) {
        devices << HeadsetDevice{infos[i].vendorId, infos[i].productId, QString::fromUtf8(infos[i].productName),
                                 QString::fromUtf8(infos[i].devicePath)};
    }
    return devices;
}

bool PlantronicsAdaptor::setHookState(int connectionId, int state)
{
    if (!m_device || !m_callCommand)
        return false;
    // A new call state ends a pending press. The Spokes call events that our own command below
    // sets off are then not taken for the user's button. This happens even when the state turns
    // out to be a repeat.
    if (m_buttonPressed) {
        HEADSET_LOG(kDebug, "Enter, button_pressed changed to false");
        m_buttonPressed = false;
    }
    // Only a direct repeat is dropped. After (1, 4), (2, 2) a second (1, 4) passes, but its
    // previous state is 4 too, so no command goes out.
    if (connectionId == m_lastConnectionId && state == m_lastState)
        return false;
    m_lastConnectionId = connectionId;
    m_lastState = state;
    // restoreHookState later acts on this same call object, that is, on the connection reported
    // last.
    m_call.setId(connectionId);
    // A connection not seen before gets the entry 0 here, so a call that starts directly in state
    // 4 matches no branch and is only recorded.
    const int previous = m_callStates[connectionId];
    // The command depends on the step: 2 to 4 answers, 4 to 6 holds, 6 to 4 resumes.
    if (state == 4 && (previous == 2 || previous == 5)) {
        m_callCommand->answeredCall(&m_call);
    } else if (state == 4 && previous == 6) {
        m_callCommand->resumeCall(&m_call);
    } else if (state == 6 && previous == 4) {
        m_callCommand->holdCall(&m_call);
    } else if (state == 7) {
        m_callCommand->terminateCall(&m_call);
        m_callStates.erase(connectionId);
        // Returns here because the assignment below would put the ended call back into the map.
        return true;
    } else if (state == 2) {
        m_callCommand->incomingCall(&m_call, nullptr, 0, 0);
    } else if (state == 5) {
        m_callCommand->outgoingCall(&m_call, nullptr, 0);
    }
    m_callStates[connectionId] = state;
    return true;
}

// Replays a state on the last connection's call without touching m_callStates. m_outgoingReported
// remembers whether Spokes has been told of an outgoing call here: the first 4 reports one and a
// second 4 resumes it, while 3 followed by 4 resumes at once. State 7 clears the flag, so the next
// 4 reports again.
void PlantronicsAdaptor::restoreHookState(int state)
{
    if (!m_callCommand)
        return;
    switch (state) {
    case 0:
        // State 0 ends the call only if none was reported as outgoing; otherwise it just lifts the
        // call's mute.
        if (m_outgoingReported)
            m_callCommand->muteCall(&m_call, false);
        else
            m_callCommand->terminateCall(&m_call);
        break;
    case 2:
        m_callCommand->incomingCall(&m_call, nullptr, 0, 0);
        break;
    case 3:
        m_outgoingReported = true;
        m_callCommand->outgoingCall(&m_call, nullptr, 0);
        break;
    case 4:
        if (!m_outgoingReported) {
            m_outgoingReported = true;
            m_callCommand->outgoingCall(&m_call, nullptr, 0);
        } else {
            m_callCommand->resumeCall(&m_call);
        }
        break;
    case 6:
        m_callCommand->holdCall(&m_call);
        break;
    case 7:
        m_outgoingReported = false;
        m_callCommand->terminateCall(&m_call);
        break;
    case 12:
        m_callCommand->resumeCall(&m_call);
        break;
    default:
        break;
    }
}

bool PlantronicsAdaptor::setMute(bool mute)
{
    if (!m_device || !m_deviceListener)
        return false;
    bool current = false;
    m_deviceListener->getMute(&current);
    // False therefore means "nothing changed", not only failure: asking for mute on a muted
    // headset sends nothing.
    if (current == mute)
        return false;
    return m_deviceListener->setMute(mute) == 0;
}

void PlantronicsAdaptor::onButtonPressed(int value)
{
    // A value of 0 does not withdraw the press; it stays armed until onCallStateChanged uses it or
    // setHookState clears it.
    if (value != 0)
        m_buttonPressed = true;
}

void PlantronicsAdaptor::onHeadsetStateChanged(int type, int value)
{
    // Only event type 2 with value 5 or 6 becomes a mute change; everything else is dropped.
    if (type != kMuteStateEvent)
        return;
    if (value == kMutedValue)
        emit mute(true);
    else if (value == kUnmutedValue)
        emit mute(false);
}

void PlantronicsAdaptor::onDeviceStateChanged(int state, const QString& path)
{
    // Removal of another device leaves the chain standing. Once released, the path is empty and a
    // repeated removal of the same device no longer matches.
    if (state == kDeviceRemoved && path == m_devicePath)
        releaseDevice();
}

void PlantronicsAdaptor::changeHookStateIfDevice(TelephonyAction action)
{
    if (!m_devicePath.isEmpty())
        emit changeHookState(action);
}

void PlantronicsAdaptor::onCallStateChanged(int code)
{
    // Call events without a press before them are ignored. Code 32 is skipped without using up the
    // press, so the event after it can still act.
    if (code == 32 || !m_buttonPressed)
        return;
    switch (code) {
    case 3:
    case 5:
        // The order sets the priority: a held call is resumed before a ringing one is answered,
        // and an active one is put on hold only when neither exists. With no call in 6, 2 or 4 the
        // press redials.
        changeHookStateIfDevice(hasCallInState(6)   ? TA_RESUME
                                : hasCallInState(2) ? TA_ANSWER
                                : hasCallInState(4) ? TA_HOLD
                                                    : TA_REDIAL);
        break;
    case 4:
        changeHookStateIfDevice(TA_RESUME);
        break;
    case 6:
        changeHookStateIfDevice(TA_ANSWER);
        break;
    case 8:
    case 18:
    case 26:
        changeHookStateIfDevice(TA_ON_HOOK);
        // With one call in state 4 and another in 2, a single press gives TA_ON_HOOK and then
        // TA_ANSWER. The states are looked up after the first signal, so whatever its receivers
        // changed directly already counts.
        if (hasCallInState(2))
            changeHookStateIfDevice(TA_ANSWER);
        break;
    default:
        break;
    }
    // One press yields one reaction; a code without a case uses it up as well.
    m_buttonPressed = false;
}
