#pragma once
// The stand-in's state: the attached devices, the registered callbacks, the
// operations forced to fail and the calls made. One lock.
#include "spokes.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace SpokesRuntime {

struct Device {
    int vendorId;
    int productId;
    std::string path;
    std::string name;
};

struct State {
    std::mutex mutex;
    std::vector<Device> devices;
    std::set<std::string> failing;
    std::vector<std::string> calls;
    bool mute = false;
    Spokes::ISessionManagerEvents* managerCallback = nullptr;
    Spokes::IDeviceListenerCallback* deviceCallback = nullptr;
};

State& TheState();

} // namespace SpokesRuntime
