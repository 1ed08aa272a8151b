#pragma once
// How the core adaptor's start waits for the core's "started" (the last
// step of CClientPlatformAdaptor::Init, on the GUI thread). Without one the
// start blocks its thread; the program sets one that shows the start-up's
// steps in a window and keeps the windows drawn while it waits.
#include <QString>

#include <cstdint>

class IStartupWait {
public:
    virtual ~IStartupWait() = default;
    // On the starting thread: returns once started() has been called
    // (before or during the wait) or the bound has passed.
    virtual void wait(uint32_t boundMs) = 0;
    // From the adaptor's listener: a step of the start-up, the status text
    // of the core ("NetworkInit", "SecurityInit", ...) or a display text of
    // the certificate wait with its data ("display_wait_mycert", "2 secs").
    virtual void progress(const QString& text, const QString& data) = 0;
    // From the adaptor's listener: the core reported "started".
    virtual void started() = 0;
};
