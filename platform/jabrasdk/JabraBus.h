#pragma once
// The stand-in's state: the attached devices, the registered callbacks, the
// first scan's thread, the forced results and the calls made. One lock.
#include "jabra_sdk.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace JabraSdk {

struct Device {
    unsigned short id;
    unsigned short productId;
    std::string name;
    std::string path;
};

struct Bus {
    std::mutex mutex;
    std::condition_variable scanGate;
    bool holdScan = false;
    bool initialized = false;
    bool initializeResult = true;
    int lockResult = 0;
    std::vector<Device> devices;
    std::vector<std::string> calls;
    std::thread scan;
    FirstScanForDevicesDoneFunc firstScanDone = nullptr;
    DeviceAttachedFunc attached = nullptr;
    DeviceRemovedFunc removed = nullptr;
    ButtonInDataTranslatedFunc button = nullptr;
};

Bus& TheBus();
// Ends the first scan's thread, if one runs (not under the lock).
void JoinScan();

} // namespace JabraSdk
