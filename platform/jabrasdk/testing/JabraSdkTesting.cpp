#include "jabrasdk/testing/JabraSdkTesting.h"

#include "jabrasdk/JabraBus.h"

using namespace JabraSdk;

namespace JabraSdkTesting {

void Reset()
{
    HoldFirstScan(false);
    JoinScan();
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    bus.devices.clear();
    bus.calls.clear();
    bus.initialized = false;
    bus.initializeResult = true;
    bus.lockResult = 0;
}

void AttachDevice(unsigned short id, unsigned short productId, const std::string& name, const std::string& path)
{
    DeviceAttachedFunc attached = nullptr;
    {
        std::lock_guard<std::mutex> lock(TheBus().mutex);
        TheBus().devices.push_back({id, productId, name, path});
        attached = TheBus().attached;
    }
    if (attached) {
        std::thread([=] {
            Jabra_DeviceInfo info{id, productId, const_cast<char*>(name.c_str()), const_cast<char*>(path.c_str())};
            attached(info);
        }).join();
    }
}

void RemoveDevice(unsigned short id)
{
    DeviceRemovedFunc removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(TheBus().mutex);
        auto& devices = TheBus().devices;
        for (auto it = devices.begin(); it != devices.end();)
            it = it->id == id ? devices.erase(it) : it + 1;
        removed = TheBus().removed;
    }
    if (removed)
        std::thread([=] { removed(id); }).join();
}

void PressButton(unsigned short id, int code, bool value)
{
    ButtonInDataTranslatedFunc button = nullptr;
    {
        std::lock_guard<std::mutex> lock(TheBus().mutex);
        button = TheBus().button;
    }
    if (button)
        std::thread([=] { button(id, code, value); }).join();
}

void HoldFirstScan(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(TheBus().mutex);
        TheBus().holdScan = hold;
    }
    TheBus().scanGate.notify_all();
}

void ForceInitializeResult(bool result)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    TheBus().initializeResult = result;
}

void ForceLockResult(int code)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    TheBus().lockResult = code;
}

std::vector<std::string> Calls()
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    return TheBus().calls;
}

void ClearCalls()
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    TheBus().calls.clear();
}

} // namespace JabraSdkTesting
