#pragma once
// Control::ISystemAdaptor: what the adaptor manager hands to the system
// adaptor the endpoint may supply. A supplied system adaptor that also
// implements this interface is given the network status and the updates of
// the SSH settings; one that does not is only registered.
namespace Msg {
class CConfigurationUpdatedEvent;
class CNetworkStatusEvent;
} // namespace Msg

namespace Control {

class ISystemAdaptor {
public:
    virtual ~ISystemAdaptor() = default;
    virtual void ProcessNetworkStatusEvent(const Msg::CNetworkStatusEvent& event) = 0;
    // The SSH settings changed (configuration category 32).
    virtual void ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event) = 0;
};

} // namespace Control
