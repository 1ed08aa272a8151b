#include "JabraBus.h"

#include <cstring>

namespace JabraSdk {

Bus& TheBus()
{
    static Bus bus;
    return bus;
}

void JoinScan()
{
    std::thread scan;
    {
        std::lock_guard<std::mutex> lock(TheBus().mutex);
        scan.swap(TheBus().scan);
    }
    if (scan.joinable())
        scan.join();
}

} // namespace JabraSdk

using namespace JabraSdk;

namespace {

char* Copy(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

int Record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    TheBus().calls.push_back(call);
    return 0;
}

std::string Args(unsigned short id, bool value)
{
    return "(" + std::to_string(id) + "," + (value ? "true" : "false") + ")";
}

} // namespace

extern "C" {

void Jabra_GetVersion(char* version, int count)
{
    if (count > 0)
        std::strncpy(version, "stand-in 1.0", static_cast<size_t>(count - 1));
}

void Jabra_SetAppID(const char*) {}

bool Jabra_Initialize(FirstScanForDevicesDoneFunc firstScanDone, DeviceAttachedFunc attached, DeviceRemovedFunc removed,
                      RawHidInputFunc, ButtonInDataTranslatedFunc buttonTranslated, bool, const void*)
{
    JoinScan();
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    bus.calls.push_back("Initialize");
    if (!bus.initializeResult || bus.initialized)
        return false;
    bus.initialized = true;
    bus.firstScanDone = firstScanDone;
    bus.attached = attached;
    bus.removed = removed;
    bus.button = buttonTranslated;
    bus.scan = std::thread([firstScanDone] {
        Bus& b = TheBus();
        std::unique_lock<std::mutex> gate(b.mutex);
        b.scanGate.wait(gate, [&b] { return !b.holdScan; });
        gate.unlock();
        if (firstScanDone)
            firstScanDone();
    });
    return true;
}

bool Jabra_Uninitialize()
{
    JoinScan();
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    bus.calls.push_back("Uninitialize");
    const bool was = bus.initialized;
    bus.initialized = false;
    bus.firstScanDone = nullptr;
    bus.attached = nullptr;
    bus.removed = nullptr;
    bus.button = nullptr;
    return was;
}

int Jabra_ConnectToJabraApplication(const char*, const char*)
{
    return Record("Connect");
}

void Jabra_DisconnectFromJabraApplication()
{
    Record("Disconnect");
}

void Jabra_GetAttachedJabraDevices(int* count, Jabra_DeviceInfo* devices)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    int filled = 0;
    for (const Device& device : TheBus().devices) {
        if (filled >= *count)
            break;
        devices[filled++] = {device.id, device.productId, Copy(device.name), Copy(device.path)};
    }
    *count = filled;
}

void Jabra_FreeDeviceInfo(Jabra_DeviceInfo info)
{
    delete[] info.deviceName;
    delete[] info.usbDevicePath;
}

int Jabra_SetOffHook(unsigned short id, bool value)
{
    return Record("SetOffHook" + Args(id, value));
}

int Jabra_SetRinger(unsigned short id, bool value)
{
    return Record("SetRinger" + Args(id, value));
}

int Jabra_SetMute(unsigned short id, bool value)
{
    return Record("SetMute" + Args(id, value));
}

int Jabra_SetHold(unsigned short id, bool value)
{
    return Record("SetHold" + Args(id, value));
}

int Jabra_SetOnline(unsigned short id, bool value)
{
    return Record("SetOnline" + Args(id, value));
}

void Jabra_SetSoftphoneReady(bool ready)
{
    Record(std::string("SetSoftphoneReady(") + (ready ? "true" : "false") + ")");
}

int Jabra_GetLock(unsigned short id)
{
    Record("GetLock(" + std::to_string(id) + ")");
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    return TheBus().lockResult;
}

int Jabra_ReleaseLock(unsigned short id)
{
    return Record("ReleaseLock(" + std::to_string(id) + ")");
}

} // extern "C"
