#pragma once
// The agent feature manager as the control layer and the bridge see it:
// the feature list of the signed-in agent and the indexes of the features
// the bridge treats on its own. The program registers the process-wide one
// (SetInstance); without one the callers log one line and go on.
//
// Threads: waitForFeatures and waitForFeaturesUpdate block the calling
// worker thread; the indexes are read on the GUI thread.
class IAgentFeatureManager {
public:
    virtual ~IAgentFeatureManager() = default;
    // Blocks until the agent's feature list is known; false without one.
    virtual bool waitForFeatures() = 0;
    virtual void waitForFeaturesUpdate() = 0;
    // Below 0 when the feature is not configured.
    virtual int workCodeFeatureIndex() = 0;
    virtual int noHoldConferenceFeatureIndex() = 0;
    virtual int serviceObservingFeatureIndex() = 0;

    // Not owned; null clears it.
    static void SetInstance(IAgentFeatureManager* manager);
    static IAgentFeatureManager* Instance();
};
