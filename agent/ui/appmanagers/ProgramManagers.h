#pragma once
// The program's registrations of the process-wide application managers
// with the layers below them that call them: the agent feature manager as
// the control layer's and the bridge's (IAgentFeatureManager) and as the
// core adaptor's hook, the service-observing manager as the core adaptor's
// other hook, the no-hold conference manager as the control layer's
// completion of a parked operation, the two managers as the listeners of
// their feature lamps, and the application bridge as theirs.
//
// The start-up makes it before the control layer starts the core, and adds
// the core adaptor's hooks once the core adaptor exists; the destructor
// takes every registration back. GUI thread.
#include "agent/ui/appmanagers/AdaptorBridge.h"

class CWEQAdaptor;

class ProgramManagers {
public:
    // The bridge outlives the object.
    explicit ProgramManagers(CWEQAdaptor& bridge);
    ~ProgramManagers();
    ProgramManagers(const ProgramManagers&) = delete;
    ProgramManagers& operator=(const ProgramManagers&) = delete;

    // The core adaptor's hooks, on the adaptor that exists (none: nothing).
    void RegisterAdaptorHooks();

private:
    CAdaptorBridge m_bridge;
};
