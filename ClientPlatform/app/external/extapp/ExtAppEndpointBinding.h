#pragma once
// The endpoint's handle on the external-application interface: it starts
// the process-wide manager when "EnableExternalAppInterface" is switched on
// and destroys it when it is switched off and at the core's shutdown.
#include "endpoint/EndpointExtensions.h"

namespace ExtAppAPI {

class CExtAppEndpointBinding : public IExternalAppManager {
public:
    void StopInterface() override;
    bool IsListenerRunning() override;
    bool StartListener() override;
    void SetMediaManager(Media::CMediaManager* mediaManager) override;
    int StartInterface() override;
};

} // namespace ExtAppAPI
