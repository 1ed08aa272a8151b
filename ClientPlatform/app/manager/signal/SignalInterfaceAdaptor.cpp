// The adaptor a signal interface makes unless told otherwise: the SIP
// adaptor of the user agent.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"
#include "manager/signal/SignalInterface.h"

std::unique_ptr<ISipSignalAdaptor> CSignalInterface::MakeZHSIPAdaptor(ISipSignalObserver& observer,
                                                                      ISipSignalHelper& helper, int32_t managerId,
                                                                      Config::CConfigurationManager* configuration)
{
    auto adaptor = std::make_unique<CZHSIPAdaptor>(&observer, &helper, managerId);
    adaptor->SetConfigurationManager(configuration);
    return adaptor;
}
