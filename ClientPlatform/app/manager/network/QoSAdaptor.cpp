#include "manager/network/QoSAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/network/QoSRequest.h"

namespace Network {

namespace {

uint8_t Protocol(int transport)
{
    return transport == QOS_TRANSPORT_UDP ? IP_PROTOCOL_UDP : IP_PROTOCOL_TCP;
}

const wchar_t* ProtocolName(int transport)
{
    return transport == QOS_TRANSPORT_UDP ? L"UDP" : L"TCP";
}

} // namespace

bool CServiceQoSAdaptor::ResetQOS(const Utils::CHostAddress& source, const Utils::CHostAddress& destination,
                                  int transport)
{
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_QOS, L"CServiceQoSAdaptor::ResetQOS(%ls --> %ls, %ls)",
        source.ToString().GetString(), destination.ToString().GetString(), ProtocolName(transport));
    return m_client.ResetQOS(source.GetIPv4NetworkOrder(), source.GetPort(), destination.GetIPv4NetworkOrder(),
                             destination.GetPort(), Protocol(transport));
}

bool CServiceQoSAdaptor::SetQOSDSCP(const Utils::CHostAddress& source, const Utils::CHostAddress& destination,
                                    int dscp, int transport)
{
    Utils::CLogger::GetInstance()->LogDebug(Utils::LOG_CAT_QOS,
        L"CServiceQoSAdaptor::SetQOSDSCP(%ls --> %ls, DSCP %d, %ls)", source.ToString().GetString(),
        destination.ToString().GetString(), dscp, ProtocolName(transport));
    return m_client.SetQOSDSCP(source.GetIPv4NetworkOrder(), source.GetPort(), destination.GetIPv4NetworkOrder(),
                               destination.GetPort(), static_cast<uint8_t>(dscp & 0xff), Protocol(transport));
}

} // namespace Network
