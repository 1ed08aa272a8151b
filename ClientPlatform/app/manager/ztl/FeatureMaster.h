#pragma once
// Control::IFeatureMaster: what the feature manager asks of the master
// signaling manager. Without one bound the answers are the idle ones (no
// failover under way).
namespace Control {

class IFeatureMaster {
public:
    virtual ~IFeatureMaster() = default;

    // A failover to another call server is under way: the agent is not
    // logged out when the subscription ends.
    virtual bool IsFailoverInProgress() = 0;
    // Whether the station's agent association has the contact-centre
    // information subscription running; the feature manager sets it.
    virtual bool IsCCInfoActive() = 0;
    virtual void SetCCInfoActive(bool active) = 0;
};

} // namespace Control
