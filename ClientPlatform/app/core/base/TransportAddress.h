#pragma once
// Utils::CTransportAddress: a host address with the transport to reach it
// over; the element of configured server lists.
#include "core/base/HostAddress.h"

namespace Utils {

class CTransportAddress : public CHostAddress {
public:
    CTransportAddress() = default;
    CTransportAddress(const CStringW& address, uint16_t port, int transport = 0)
        : CHostAddress(address, port), m_transport(transport)
    {
    }

    // Sets the address text and the port; the transport stays.
    void Set(const CStringW& address, uint16_t port)
    {
        static_cast<CHostAddress&>(*this) = CHostAddress(address, port);
    }

    int GetTransport() const { return m_transport; }
    void SetTransport(int transport) { m_transport = transport; }

private:
    int m_transport = 0;
};

} // namespace Utils
