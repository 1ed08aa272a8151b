#pragma once
// Audio-device arrival and removal. A monitor compares the voice engine's
// playback and recording device lists (the names exactly as the engine and
// the media adaptor give them) on a thread of its own each time the list of
// the engine's WAV-file devices changes, and reports each device that
// appeared (state Active) or disappeared (state Unplugged), with its
// direction. The engine keeps the system's device list of its first start
// (PortAudio enumerates once), so arrivals and removals are those of the
// engine's virtual devices (the WAV-file devices); between changes the
// thread sleeps.
#include "core/base/StringW.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {

enum Flow { Render = 0, Capture = 1, Other = -1 };
enum State { Active = 1, Disabled = 2, NotPresent = 4, Unplugged = 8 };

struct EndpointEvent {
    Utils::CStringW friendlyName;
    int flow = Other;
    int state = Active;
};

struct DeviceLists {
    std::vector<Utils::CStringW> playback;
    std::vector<Utils::CStringW> recording;
};

// The engine's device lists now.
DeviceLists EngineDeviceLists();

// What changed from `before` to `after`: each name present more often than
// before arrived, each present less often was removed (playback first, in
// list order, removals before arrivals).
std::vector<EndpointEvent> DiffDeviceLists(const DeviceLists& before, const DeviceLists& after);

class IEndpointMonitor {
public:
    virtual ~IEndpointMonitor() = default;
    // Calls `callback` on the monitor's thread for every change after the
    // start; false when it runs already.
    virtual bool Start(std::function<void(const EndpointEvent&)> callback) = 0;
    // Ends the thread; no callback runs after the return.
    virtual void Stop() = 0;
};

// A monitor over the engine's lists.
std::unique_ptr<IEndpointMonitor> CreateEndpointMonitor();

} // namespace platform::audio
