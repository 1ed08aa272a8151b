/*
 * Lets a test set up the state behind the Spokes interfaces and play the runtime's part in firing
 * events. Setters and readers work under the state's lock. Event functions copy the callback
 * pointer under the lock, release it and only then call, because a callback may call the runtime
 * again and need the same lock.
 */
#include "spokes/testing/SpokesTesting.h"

#include <thread>

#include "spokes/SpokesRuntime.h"

using SpokesRuntime::TheState;

namespace SpokesTesting {

namespace {

// Joining keeps the lambdas' by-reference captures alive until the callback is done. A callback
// that waits for the calling thread would therefore hang.
template <typename Fire>
void OnRuntimeThread(Fire fire)
{
    std::thread(fire).join();
}

Spokes::ISessionManagerEvents* ManagerCallback()
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return TheState().managerCallback;
}

Spokes::IDeviceListenerCallback* DeviceCallback()
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return TheState().deviceCallback;
}

} // namespace

// Drops the registrations too, so events do nothing until a client registers again.
void Reset()
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().devices.clear();
    TheState().failing.clear();
    TheState().calls.clear();
    TheState().mute = false;
    TheState().managerCallback = nullptr;
    TheState().deviceCallback = nullptr;
}

// Fires no event. The order of attaching is the order getDevices reports.
void AttachDevice(int vendorId, int productId, const std::string& path, const std::string& name)
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().devices.push_back({vendorId, productId, path, name});
}

void RemoveDevice(const std::string& path)
{
    {
        // This scope ends the lock before ManagerCallback() takes it again. All devices with the
        // path go, and the event fires even if none matched.
        std::lock_guard<std::mutex> lock(TheState().mutex);
        auto& devices = TheState().devices;
        for (auto it = devices.begin(); it != devices.end();)
            it = it->path == path ? devices.erase(it) : it + 1;
    }
    if (auto* callback = ManagerCallback())
        OnRuntimeThread([&] { callback->onDeviceStateChanged(2, path.c_str()); });
}

void FireCallState(int code)
{
    if (auto* callback = ManagerCallback())
        OnRuntimeThread([&] { callback->onCallStateChanged(code); });
}

void PressButton(int button, int value)
{
    if (auto* callback = DeviceCallback())
        OnRuntimeThread([&] { callback->onHeadsetButtonPressed(button, value); });
}

void FireHeadsetState(int type, int value)
{
    if (auto* callback = DeviceCallback())
        OnRuntimeThread([&] { callback->onHeadsetStateChanged(type, value); });
}

// Takes the name without arguments and lasts until Reset().
void Fail(const std::string& operation)
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().failing.insert(operation);
}

std::vector<std::string> Calls()
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return TheState().calls;
}

// Keeps devices, forced failures and callbacks, unlike Reset().
void ClearCalls()
{
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().calls.clear();
}

} // namespace SpokesTesting
