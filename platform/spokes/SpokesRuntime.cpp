/*
 * Implements the Spokes interfaces with a handful of static objects that log operations by name in
 * TheState() and fail on demand, without touching hardware. A client goes from getSessionManager
 * to a session and its call command, and from the active device to its listener; each step hands
 * out a pointer to one of these objects. The callbacks registered on the way are only stored here;
 * they are called by the code that fires events. The mutex is not recursive, so a method has to
 * finish Call() before it takes the lock itself.
 */
#include "SpokesRuntime.h"

#include <cstring>

namespace SpokesRuntime {

// Built on first use, so it is ready whichever source file asks first, and C++ makes that first
// use thread-safe.
State& TheState()
{
    static State state;
    return state;
}

} // namespace SpokesRuntime

using namespace Spokes;
using SpokesRuntime::TheState;

namespace {

// Records the call; its result: 1 when forced to fail, else 0.
int Call(const std::string& name, const std::string& args = std::string())
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().calls.push_back(name + args);
    // Failure is looked up by the bare name, the log holds name and arguments: forcing "setMute"
    // fails both setMute(true) and setMute(false). A failed call is logged too.
    return TheState().failing.count(name) ? 1 : 0;
}

// Runs before Call() takes the lock, so getId() may itself use the runtime. The call must not be
// null.
std::string IdOf(ICall* call)
{
    return "(" + std::to_string(call->getId()) + ")";
}

struct CallCommand : ICallCommand {
    int incomingCall(ICall* call, const char*, int, int) override { return Call("incomingCall", IdOf(call)); }
    int outgoingCall(ICall* call, const char*, int) override { return Call("outgoingCall", IdOf(call)); }
    int terminateCall(ICall* call) override { return Call("terminateCall", IdOf(call)); }
    int answeredCall(ICall* call) override { return Call("answeredCall", IdOf(call)); }
    int holdCall(ICall* call) override { return Call("holdCall", IdOf(call)); }
    int resumeCall(ICall* call) override { return Call("resumeCall", IdOf(call)); }
    int muteCall(ICall* call, bool mute) override
    {
        return Call("muteCall", "(" + std::to_string(call->getId()) + (mute ? ",true)" : ",false)"));
    }
    void Release() override { Call("releaseCallCommand"); }
};

struct DeviceListener : IDeviceListener {
    int registerCallback(IDeviceListenerCallback* callback) override
    {
        // A forced failure leaves the earlier callback in place; success replaces it. The pointer
        // is not owned.
        if (Call("registerDeviceCallback"))
            return 1;
        std::lock_guard<std::mutex> lock(TheState().mutex);
        TheState().deviceCallback = callback;
        return 0;
    }
    // Neither logged nor open to forced failure, so reading the mute state leaves no trace in the
    // calls.
    int getMute(bool* mute) override
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        *mute = TheState().mute;
        return 0;
    }
    int setMute(bool mute) override
    {
        if (Call("setMute", mute ? "(true)" : "(false)"))
            return 1;
        std::lock_guard<std::mutex> lock(TheState().mutex);
        TheState().mute = mute;
        return 0;
    }
};

// One listener serves every request. Release() on the objects here only logs, so pointers stay
// usable for the life of the process.
DeviceListener g_listener;

struct Device : IDevice {
    int getDeviceListener(IDeviceListener** listener) override
    {
        if (Call("getDeviceListener"))
            return 1;
        *listener = &g_listener;
        return 0;
    }
    void Release() override { Call("releaseDevice"); }
};

Device g_device;
CallCommand g_command;

struct Session : ISession {
    int getCallCommand(ICallCommand** command) override
    {
        if (Call("getCallCommand"))
            return 1;
        *command = &g_command;
        return 0;
    }
    void Release() override { Call("releaseSession"); }
};

Session g_session;

struct SessionManager : ISessionManager {
    int registerCallback(ISessionManagerEvents* callback) override
    {
        if (Call("registerManagerCallback"))
            return 1;
        std::lock_guard<std::mutex> lock(TheState().mutex);
        TheState().managerCallback = callback;
        return 0;
    }
    // The argument is ignored and the device callback goes as well, so button and headset events
    // also stop. A forced failure has no effect here, as the result of Call() is dropped.
    int unregisterCallback(ISessionManagerEvents*) override
    {
        Call("unregisterManagerCallback");
        std::lock_guard<std::mutex> lock(TheState().mutex);
        TheState().managerCallback = nullptr;
        TheState().deviceCallback = nullptr;
        return 0;
    }
    int getActiveDevice(IDevice** device) override
    {
        if (Call("getActiveDevice"))
            return 1;
        std::lock_guard<std::mutex> lock(TheState().mutex);
        // Without an attached device this fails even when no failure was forced. With several, the
        // same g_device stands for them all.
        if (TheState().devices.empty())
            return 1;
        *device = &g_device;
        return 0;
    }
    int registerSession(const char* name, ISession** session) override
    {
        // The name is joined into a std::string and must not be null.
        if (Call("registerSession", std::string("(") + name + ")"))
            return 1;
        *session = &g_session;
        return 0;
    }
    int unregisterSession(ISession*) override { return Call("unregisterSession"); }
};

SessionManager g_manager;

struct DeviceManager : IDeviceManager {
    // On entry *count is the room in the array, on success the number filled: three devices and
    // room for two give two. A failure leaves both untouched.
    int getDevices(DeviceInfo* devices, int* count) override
    {
        if (Call("getDevices"))
            return 1;
        std::lock_guard<std::mutex> lock(TheState().mutex);
        int filled = 0;
        for (const auto& device : TheState().devices) {
            if (filled >= *count)
                break;
            DeviceInfo& info = devices[filled++];
            // The empty initialisers zero both texts. Copying at most 1023 characters then keeps
            // the last byte zero, so a longer path or name is cut but still terminated.
            info = DeviceInfo{device.vendorId, device.productId, {}, {}};
            std::strncpy(info.devicePath, device.path.c_str(), kTextSize - 1);
            std::strncpy(info.productName, device.name.c_str(), kTextSize - 1);
        }
        *count = filled;
        return 0;
    }
};

DeviceManager g_deviceManager;

} // namespace

namespace Spokes {

// Only logged: no state is set up, and the managers can be had without it.
void InitSpokesRuntime()
{
    Call("InitSpokesRuntime");
}

void ShutDownSpokesRuntime()
{
    Call("ShutDownSpokesRuntime");
}

// Writes *manager only on success.
int getSessionManager(ISessionManager** manager)
{
    if (Call("getSessionManager"))
        return 1;
    *manager = &g_manager;
    return 0;
}

int getDeviceManager(IDeviceManager** manager)
{
    if (Call("getDeviceManager"))
        return 1;
    *manager = &g_deviceManager;
    return 0;
}

} // namespace Spokes
