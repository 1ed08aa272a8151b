#pragma once
// The application parts that the core adaptor calls but that sit above it:
// they register themselves here at start-up (CClientPlatformAdaptor::SetHooks).
// A hook that is not registered is skipped with one DBG line.
#include <functional>

namespace Msg {
class CSMRedirectRequest;
}

// The service-observing manager.
class IServiceObservingHook {
public:
    virtual ~IServiceObservingHook() = default;
    // 1 while the observing feature is invoked and its call is awaited.
    virtual int GetState() = 0;
    virtual void dropSOSessionIfExists(int connectionId) = 0;
};

// The agent feature manager.
class IAgentFeatureHook {
public:
    virtual ~IAgentFeatureHook() = default;
    virtual void updateFACDownloadState() = 0;
    virtual void SMRedirectRequestReceived(Msg::CSMRedirectRequest* request) = 0;
    // The endpoint information is being downloaded.
    virtual void SetEndpointInfoDownload() = 0;
    // The QPR data download has ended: raises it to the user interface.
    virtual void QPRDownloadFinished() = 0;
};

struct CAdaptorHooks {
    IServiceObservingHook* serviceObserving = nullptr;
    IAgentFeatureHook* agentFeatures = nullptr;
    // Deletes the process-wide media-quality adaptor when it exists.
    std::function<void()> releaseMediaQuality;
};
