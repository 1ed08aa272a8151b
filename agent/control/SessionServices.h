#pragma once
// What the call sessions and their line displays ask of the application
// bridge, which sits above the control layer: the bridge registers itself at
// start-up (SetSessionServices). Until then every question gets the neutral
// answer of this base class.
class ISessionServices {
public:
    virtual ~ISessionServices() = default;
    // The agent state the control layer keeps; 0 while no agent is signed in.
    virtual int GetAgentState() { return 0; }
};

// Never null.
ISessionServices& SessionServices();
// Null restores the neutral answers. Not owned.
void SetSessionServices(ISessionServices* services);
