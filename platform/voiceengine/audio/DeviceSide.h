#pragma once
// One running direction of a sound device: it calls its transport with
// each 10 ms block (every 10 ms, or a 20 ms frame's two blocks at once)
// from a thread of its own between Start and Stop.
#include "voiceengine/audio/AudioDevice.h"

namespace qvoe {

class DeviceSide {
public:
    // Stops a running side.
    virtual ~DeviceSide() = default;
    // 0 once the side runs, -1 when the device cannot be opened.
    virtual int Start(AudioTransport& transport) = 0;
    // Stops and waits for the side's thread; false when what the side
    // leaves behind (an output file) could not be completed. Called on the
    // side's own thread it only asks the thread to end: the side must then
    // be stopped again, or destroyed, from another thread.
    virtual bool Stop() = 0;
    // Whether the caller is the side's own thread (inside the transport).
    virtual bool OnOwnThread() const = 0;
};

} // namespace qvoe
