#pragma once
// The managers of subsystems the endpoint drives but that are built later:
// the H.323 signal manager, the instant-message manager, the
// external-application interface, the conference-resource manager and the
// conference builders every session manager needs. Each
// subsystem implements its interface and registers its object with the
// endpoint (CEndpoint::SetExtensions) before the core starts. A step that
// needs one that is not registered logs one line that it is skipped; the
// H.323 signal manager is the exception: without a registered one (a
// test's stand-in) the endpoint starts the station's own.
#include "manager/session/SessionManager.h"

namespace Media {
class CMediaManager;
}

class IH323SignalManager {
public:
    virtual ~IH323SignalManager() = default;
    // The result is not acted on: start-up goes on either way.
    virtual bool Initialize(Media::CMediaManager& mediaManager) = 0;
    // Ends the manager and releases it.
    virtual void End() = 0;
};

class IInstantMessageManager {
public:
    virtual ~IInstantMessageManager() = default;
    // The result is not acted on: start-up goes on either way.
    virtual bool Initialize() = 0;
    // Releases the manager at the core's teardown.
    virtual void Release() = 0;
};

class IExternalAppManager {
public:
    virtual ~IExternalAppManager() = default;
    virtual void StopInterface() = 0;
    virtual bool IsListenerRunning() = 0;
    // Starts the interface's listener thread; false when it cannot start.
    virtual bool StartListener() = 0;
    virtual void SetMediaManager(Media::CMediaManager* mediaManager) = 0;
    virtual int StartInterface() = 0;
};

class IConferenceResourceManager {
public:
    virtual ~IConferenceResourceManager() = default;
    // The result is not acted on: start-up goes on either way.
    virtual bool Initialize() = 0;
    // Ends the manager and deletes its instance.
    virtual void End() = 0;
};

// What the later subsystems registered; null where none did.
struct CEndpointExtensions {
    IH323SignalManager* h323 = nullptr;
    IInstantMessageManager* instantMessages = nullptr;
    IExternalAppManager* externalApps = nullptr;
    IConferenceResourceManager* conferenceResources = nullptr;
    // The conference factory and the CCMP adaptor of each session manager;
    // without a factory the endpoint builds its own (local conferences),
    // without an adaptor there are no server conferences.
    decltype(Control::CSessionManagerPorts::makeConferenceFactory) makeConferenceFactory;
    decltype(Control::CSessionManagerPorts::makeCCMPAdaptor) makeCCMPAdaptor;
};
